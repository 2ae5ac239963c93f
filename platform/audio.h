// Audio: one-shot and looping samples on nodes, level music moods and the overall volumes. The
// stand-in keeps the state (running loops, music, volumes) and records every call.
#pragma once

#include <map>
#include <string>

#include "platform/node.h"
#include "platform/recent_list.h"

namespace lo {

struct AudioState {
  RecentList<std::string> samples;  // the latest one-shot samples played, in order
  std::map<std::string, size_t, std::less<>> sampleCounts;  // plays of each sample in the run
  double sampleVolume = 1, streamVolume = 1;
  std::string music;
};

AudioState& audio();
void playSample(GameNode* node, const Value& sample);
// QF.setOverallSampleVolume, QF.setOverallStreamVolume; playSample, loopSample and
// stopLoopSample on nodes.
void installAudio();

}  // namespace lo
