// Audio: one-shot and looping samples on nodes, the level's music with its mood, cross-fades,
// fades and pauses, and the overall volumes. The stand-in keeps this as state (what a mixer
// would be playing) and records every call; no sound device is needed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/recent_list.h"

namespace lo {

// A looping sample running on a node until it is stopped or its node leaves the tree.
struct SoundLoop {
  Ref<GameNode> node;
  std::string sample;
  double volume = 1;
};

// A change of track or mood: the music cross-fades over `ms`.
struct CrossFade {
  std::string fromMusic, toMusic, fromMood, toMood;
  double ms = 0;
};

inline constexpr double kQuickCrossFade = 250;  // ms, setMusicAndMood with quickFade
inline constexpr double kCrossFade = 1500;      // ms otherwise

struct AudioState {
  RecentList<std::string> samples;  // the latest one-shot samples played, in order
  std::map<std::string, size_t, std::less<>> sampleCounts;  // plays of each sample in the run
  double sampleVolume = 1, streamVolume = 1;
  std::string music;                        // the track playing ("" none)
  std::string mood;                         // its mood ("" the plain mix)
  double musicVolume = 1, musicFadeMs = 0;  // the volume the music is at or fading to, and how
  bool musicPaused = false;
  double pauseFadeMs = 0;
  std::vector<CrossFade> crossFades;  // every switch, in order
  std::vector<SoundLoop> loops;       // running loops, oldest first

  // The loop on node, or nullptr; loops of nodes gone from the tree count as stopped.
  const SoundLoop* loopOn(const GameNode* node);
  // The loops still running (those of removed nodes are dropped).
  const std::vector<SoundLoop>& runningLoops();
};

AudioState& audio();
void playSample(GameNode* node, const Value& sample);
// Starts (or replaces) the node's loop; sample is a path or a list {path, volume}.
void loopSample(GameNode* node, const Value& sample);
void stopLoopSample(GameNode* node);
// The level's music control: a name under "music/" switches the track, any other text sets the
// mood of the track playing ("" the plain mix), nil leaves both; either change cross-fades.
void setMusicAndMood(const Value& name, bool quickFade);
// QF.setOverallSampleVolume, QF.setOverallStreamVolume; playSample, loopSample and
// stopLoopSample on nodes; setMusicAndMood, fadeMusic and pauseMusic on the level (installed by
// installLevelAudio once the level classes exist).
void installAudio();
void installLevelAudio();

}  // namespace lo
