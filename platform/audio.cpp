/*
 * Keeps audio state in one shared AudioState and passes each script call on to the call log.
 * Volume setters change that state, one-shot samples are counted and listed there, and loops are
 * marked on the node's own table.
 */
#include "platform/audio.h"

#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/call_log.h"
#include "platform/keys.h"

namespace lo {

AudioState& audio() {
  static AudioState state;
  return state;
}

void playSample(GameNode* node, const Value& sample) {
  std::string name = toText(sample);
  // Counted before the next line moves the name away.
  ++audio().sampleCounts[name];
  audio().samples.push_back(std::move(name));
  const Value args[] = {node ? Value(static_cast<Table*>(node)) : Value(), sample};
  recordCall("audio", "playSample", Args(args, 2));
}

void installAudio() {
  // Installing again starts with empty counts and full volumes.
  audio() = AudioState();
  Table& qf = globalTable("QF");
  defineFunction(qf, "setOverallSampleVolume", [](Args a) {
    // A missing or non-numeric argument means volume 1.
    audio().sampleVolume = arg(a, 0).asNumber(1);
    recordCall("audio", "setOverallSampleVolume", a);
  });
  defineFunction(qf, "setOverallStreamVolume", [](Args a) {
    audio().streamVolume = arg(a, 0).asNumber(1);
    recordCall("audio", "setOverallStreamVolume", a);
  });
  ClassDef node(getClass("GameNode"));
  node.method<GameNode>("playSample", [](GameNode& n, Args a) { playSample(&n, arg(a, 0)); });
  node.method("loopSample", [](Args a) {
    if (Table* t = arg(a, 0).asTable()) t->rawset(K::__loopingSample, arg(a, 1));
    recordCall("audio", "loopSample", a);
  });
  node.method("stopLoopSample", [](Args a) {
    // Storing nil clears the loop mark.
    if (Table* t = arg(a, 0).asTable()) t->rawset(K::__loopingSample, Value());
    recordCall("audio", "stopLoopSample", a);
  });
}

}  // namespace lo
