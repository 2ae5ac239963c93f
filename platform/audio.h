// Audio: one-shot and looping samples on nodes, level music moods and the overall volumes. The
// stand-in keeps the state (running loops, music, volumes) and records every call.
#pragma once

#include <string>
#include <vector>

#include "platform/node.h"

namespace lo {

struct AudioState {
  std::vector<std::string> samples;  // every one-shot sample played, in order
  double sampleVolume = 1, streamVolume = 1;
  std::string music;
};

AudioState& audio();
void playSample(GameNode* node, const Value& sample);
// QF.setOverallSampleVolume, QF.setOverallStreamVolume; playSample, loopSample and
// stopLoopSample on nodes.
void installAudio();

}  // namespace lo
