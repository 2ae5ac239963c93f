// Plays a level's shift headless with no player input and tells each happening as one line with
// its time in ms since the level was built (the shift time when the shift starts with the level).
// The shop's props tell their own happenings as "prop <name> <what>" ("prop posemodel photo").
// A level with stations ends on "<ms> score S stars N served G lost L coins C mice M": the groups
// that paid and that left unserved, the money the shift made (its score) and the mice found.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/table.h"
#include "platform/level/level.h"

namespace lo {

struct Playback {
  std::vector<std::string> lines;
  std::string dump;                   // the visible tree, when one was asked for
  std::string error;                  // set when the level could not be built
  std::vector<std::string> messages;  // content the level's description missed
};

struct LevelKey;

// "<dialog id>=yes" or "<dialog id>=no" into the answers; false for any other form.
bool addBalloonAnswer(std::map<std::string, std::string>& answers, const std::string& option);

// The reader of a headless run's balloons, through the main loop's input queue. A yes/no balloon
// is answered once, when it has opened, by a click on its button (the balloon's click route):
// the answer given for its dialog id ("yes" or "no"), else "no". A balloon whose story task
// waits for a click is clicked away a second after it opened, as a reader would.
class BalloonAnswers {
 public:
  BalloonAnswers() = default;
  explicit BalloonAnswers(std::map<std::string, std::string> byId) : byId_(std::move(byId)) {}
  // No reader: a run played by an input file, which holds the clicks that answered.
  static BalloonAnswers none() {
    BalloonAnswers off;
    off.off_ = true;
    return off;
  }
  // Queues the click of each newly opened yes/no balloon of the level's floor (when there is a
  // level) and of a story message that has waited long enough.
  void frame(Level* level);
  // "<id>=yes" or "<id>=no" into the answers; false for any other form.
  bool add(const std::string& option);

 private:
  std::map<std::string, std::string> byId_;
  std::set<const Table*> answered_;
  std::map<const Table*, double> waiting_;  // story messages by the loop time they were seen
  bool off_ = false;
};

// Called before each frame of the shift (a player looking at the floor); a line it answers goes
// into the timeline at that frame's time. Each input the game gets is a line of the timeline too,
// in the form of an input file's lines, with the name of the node a press lands on.
using FrameHook = std::function<std::string(Level&)>;
// Called once the level is built, before its first frame (an input file starts on its clock).
using BuiltHook = std::function<void()>;

// When to dump the visible tree: at a shift time in ms, or (a negative time) when the level ends.
struct DumpRequest {
  bool wanted = false;
  double atMs = -1;
};

// Builds the level from the description in the running game (in the scene, when given) and
// plays it to the end: the story before the shift, the shift, the story after it.
Playback playShift(const Ref<Table>& desc, double stepMs = 16, const GameplayScene& scene = {},
                   DumpRequest dump = {}, const FrameHook& hook = {}, BalloonAnswers answers = {},
                   const BuiltHook& built = {});
// The same with the level made by `build`, which the observer is handed to.
Playback playBuiltShift(const std::function<Ref<Level>(LevelObserver)>& build, double stepMs = 16,
                        DumpRequest dump = {}, const FrameHook& hook = {},
                        BalloonAnswers answers = {}, const BuiltHook& built = {});
// Boots the game with the seed, loads the level description at the content path and plays it
// in its gameplay scene: the scene's descriptors come from "<folder>/<gameplayScene>_animations"
// when the description names a `gameplayScene`, with the folder's gameplay_animations. A
// description that names a `location` is the last layer over that shop interior's layers.
Playback playLevelPath(const std::string& path, uint64_t seed, DumpRequest dump = {},
                       const FrameHook& hook = {}, const BalloonAnswers& answers = {},
                       const BuiltHook& built = {});
// Boots the game with the seed, builds the registered level's description through its layers
// and plays it in the gameplay scene "game".
Playback playLevelKey(const LevelKey& key, uint64_t seed, DumpRequest dump = {},
                      const FrameHook& hook = {}, const BalloonAnswers& answers = {},
                      const BuiltHook& built = {});

}  // namespace lo
