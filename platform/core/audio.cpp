/*
 * Keeps what is playing in one static AudioState, which the free functions change and the script
 * methods reach. installAudio replaces that state with a fresh one before it defines the volume
 * functions on QF and the sample methods on GameNode; installLevelAudio adds the music methods to
 * Level and leaves the state as it is. playSample records its own call, while for loops and music
 * the script wrappers do the recording, so C++ code that calls those functions directly adds
 * nothing to the call log.
 */
#include "platform/core/audio.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/keys.h"

namespace lo {

namespace {

bool isMusicPath(const std::string& name) {
  // With position 0, rfind can match only at the very start, so "old/music/a" is not a music path.
  return name.rfind("music/", 0) == 0;
}

// Pruning is lazy: the entry of a deleted node, and the Ref it holds, stays in the list until a
// query runs this or the loop is stopped.
void dropStopped(std::vector<SoundLoop>& loops) {
  std::erase_if(loops, [](const SoundLoop& l) { return !l.node || l.node->deleted; });
}

}  // namespace

// The pointer leads into the loops vector, so it holds only until a loop is next added or removed.
const SoundLoop* AudioState::loopOn(const GameNode* node) {
  dropStopped(loops);
  for (const SoundLoop& l : loops)
    if (l.node.get() == node) return &l;
  return nullptr;
}

const std::vector<SoundLoop>& AudioState::runningLoops() {
  dropStopped(loops);
  return loops;
}

AudioState& audio() {
  static AudioState state;
  return state;
}

void playSample(GameNode* node, const Value& sample) {
  std::string name = toText(sample.isTable() ? sample.asTable()->get(K::sound) : sample);
  // The count comes before the push, which moves name away.
  ++audio().sampleCounts[name];
  audio().samples.push_back(std::move(name));
  // A null node is passed on as nil, so the sample stays the second argument.
  const Value args[] = {node ? Value(static_cast<Table*>(node)) : Value(), sample};
  recordCall("audio", "playSample", Args(args, 2));
}

void loopSample(GameNode* node, const Value& sample) {
  if (!node) return;
  // Stopping first keeps at most one loop per node, which is why loopOn can return its first
  // match.
  stopLoopSample(node);
  SoundLoop loop{Ref<GameNode>(node), toText(sample), 1};
  if (Table* t = sample.asTable()) {
    // For {"a", 0.5} this gives sample "a" at volume 0.5; without a second item the volume is 1.
    loop.sample = toText(t->rawget(Value(1)));
    loop.volume = t->rawget(Value(2)).asNumber(1);
  }
  audio().loops.push_back(std::move(loop));
}

void stopLoopSample(GameNode* node) {
  std::erase_if(audio().loops, [node](const SoundLoop& l) { return l.node.get() == node; });
}

void setMusicAndMood(const Value& name, bool quickFade) {
  AudioState& a = audio();
  std::string music = a.music, mood = a.mood;
  if (name.isString() && isMusicPath(name.str()))
    music = name.str();
  else if (name.isString())
    mood = name.str();
  // Asking again for what is already playing adds no cross-fade.
  if (music == a.music && mood == a.mood) return;
  // The switch is noted before the state changes, because its "from" half is read from the state.
  a.crossFades.push_back({a.music, music, a.mood, mood, quickFade ? kQuickCrossFade : kCrossFade});
  a.music = music;
  a.mood = mood;
}

void installAudio() {
  audio() = AudioState();
  Table& qf = globalTable("QF");
  defineFunction(qf, "setOverallSampleVolume", [](Args a) {
    audio().sampleVolume = arg(a, 0).asNumber(1);
    recordCall("audio", "setOverallSampleVolume", a);
  });
  defineFunction(qf, "setOverallStreamVolume", [](Args a) {
    audio().streamVolume = arg(a, 0).asNumber(1);
    recordCall("audio", "setOverallStreamVolume", a);
  });
  ClassDef node(getClass("GameNode"));
  node.method<GameNode>("playSample", [](GameNode& n, Args a) { playSample(&n, arg(a, 0)); });
  // Here the node is argument 0 and is recorded with the rest; the Level methods drop their object
  // from the record with subspan(1).
  node.method("loopSample", [](Args a) {
    loopSample(asNode(arg(a, 0)), arg(a, 1));
    recordCall("audio", "loopSample", a);
  });
  node.method("stopLoopSample", [](Args a) {
    stopLoopSample(asNode(arg(a, 0)));
    recordCall("audio", "stopLoopSample", a);
  });
  node.readOnly<GameNode>("loopingSample", [](GameNode& n) {
    const SoundLoop* l = audio().loopOn(&n);
    return l ? Value(l->sample) : Value();
  });
}

// The level's `musicMood` follows the mood; its own `music` is what PlayMusicTask falls back on.
void installLevelAudio() {
  ClassDef(getClass("Level"))
      .method("setMusicAndMood",
              [](Args a) {
                setMusicAndMood(arg(a, 1), arg(a, 2).truthy());
                // The level gets the mood now in force, even if this call changed only the track
                // or nothing.
                if (Table* level = arg(a, 0).asTable()) level->set(K::musicMood, audio().mood);
                recordCall("audio", "setMusicAndMood", a.subspan(1));
              })
      .method("fadeMusic",
              [](Args a) {
                // A call without a volume keeps the present one and sets just the fade time.
                audio().musicVolume = arg(a, 1).asNumber(audio().musicVolume);
                audio().musicFadeMs = std::max(0.0, arg(a, 2).asNumber(0));
                recordCall("audio", "fadeMusic", a.subspan(1));
              })
      .method("pauseMusic", [](Args a) {
        audio().musicPaused = !arg(a, 1).isFalse();
        audio().pauseFadeMs = std::max(0.0, arg(a, 2).asNumber(0));
        recordCall("audio", "pauseMusic", a.subspan(1));
      });
}

}  // namespace lo
