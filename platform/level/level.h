// The engine's level runtime: the `Level`/`TorLevel` object built from a level description, its
// layers and objects by name, level values, trays, the shift clock and the timed trigger list.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/node_walk.h"

namespace lo {

// The two clocks of a moment a level reports, in ms. `shift` runs from the shift's start and
// stands still before it, after it and while an event pauses the shift (the trigger timeline's
// clock, `Level::shiftTime`); `loop` is the main loop's, which never stands still (the clock of
// input files, recorded runs and the task system).
struct LevelTime {
  double shift = 0;
  double loop = 0;
};

// What a run of a level reports, as it happens, each at both clocks: an observer reads the one
// it means.
struct LevelObserver {
  // Every trigger the level fires: from its timeline, from code and from the story.
  std::function<void(LevelTime at, const Value& name, const Value& entry)> triggerFired;
  std::function<void(LevelTime at, const Value& group)> groupSpawned;
  std::function<void(LevelTime at)> shiftEnded;
  // A worker starts, finishes, is refused or cancels work ("start", "finish", "refuse",
  // "cancel") on an object.
  std::function<void(LevelTime at, const char* what, const Value& worker, const Value& object)>
      work;
  // A step in a customer's life: "enter", "occupy <station>", "order <products>", "served",
  // "pay <amount>", "leave", "unserved".
  std::function<void(LevelTime at, const Value& customer, const std::string& what)> customer;
  // A product lands on ('+') or leaves ('-') a worker's tray.
  std::function<void(LevelTime at, const Value& worker, char sign, const Value& product)>
      trayChanged;
  // A product source enters a state.
  std::function<void(LevelTime at, const Value& source, const Value& state)> sourceState;
  // An event starts, counts a step ("pass", "fail", "remove"), sets a progress ("progress
  // <fraction>") or ends ("end passed", "end failed").
  std::function<void(LevelTime at, const Value& event, const std::string& what)> event;
  // A line a level's own script tells (the tutorial's states and analytics).
  std::function<void(LevelTime at, const std::string& what)> note;
};

// The gameplay scene a level is built in: its descriptor file and the level's folder (which
// may hold gameplay_animations). Empty for a level built outside a scene.
struct GameplayScene {
  std::string animations;
  std::string levelFolder;
  bool empty() const { return animations.empty() && levelFolder.empty(); }
};

// Each trigger entry fires `delay` ms after the one before it fired; endless levels play
// `triggerWaves` one after another (then from the first again), the clock running faster by
// "endlessTimeSpeedIncreasePerWave" with each wave. The shift ends when the clock reaches the
// level value "levelDuration" ("endlessTime" in endless levels), or on "finishShift"; a list whose
// delays add up to more than "levelDuration" ends that long after its last entry plus
// `kLastArrivalServeTime`.
class Tray;

inline constexpr double kLastArrivalServeTime = 30000;
// The longest the level's end waits for the events' success and fail animations (their
// `endAnimation`) that the shift's end started: one that never ends holds the level no longer.
inline constexpr double kEndAnimationWaitLimit = 10000;

class Level : public GameNode {
 public:
  // Layers, made by the engine's init.
  Ref<GameNode> gameLayer, guiLayer, topLayer, systemLayer;
  LevelObserver observer;

  bool shiftStarted = false;
  bool shiftFinished = false;  // finishShift ran
  bool levelEnded = false;     // onLevelEnd fanned out
  double shiftTime = 0;        // ms since the shift started (the trigger timeline's clock)
  double elapsedTime = 0;      // the shift clock shown to the player (runs faster in endless)
  double levelDuration = 0;
  bool pausedForEvent = false;  // the scene's pauseForEvent holds the shift and its objects
  Ref<Table> preShift;          // the scene's "preShift" animation, when the level's scene has one
  bool inScene = false;         // built in a gameplay scene, whose "Shift" plays with the shift
  // Runs once, after onLevelEnd has fanned out.
  std::function<void()> whenEnded;
  // The customer walk's seekers (groups, or members that take stations one by one) with their
  // place in the queues of waiters, in the order they began to wait.
  std::vector<std::pair<Ref<Table>, double>> waiters;

  // Calls `onTick(dt)` on every object of the game layer that has one, from the end of the
  // level's build on, whether the shift runs or not.
  void tickObjects(double dt);
  // Advances the shift by dt ms: the clock, the trigger timeline and the end of the shift.
  void tick(double dt);
  // Calls `onTick(dt)` of the in-level bar (`guiBar`) and of the running event's ring.
  void tickInterface(double dt);
  // Files a worker's tray; the bar's tray (`isDefaultTray`) takes the heroine's place, and the
  // tray made for her at the build leaves the gui layer.
  void addTray(Tray& tray);
  void startShift();
  // Once a frame until the shift runs: with `autoStartShift` the shift starts once the scene's
  // "preShift" has ended (at once when there is none); without it only the trigger
  // "startShift" starts it. Then the scene's "Shift", once, when both the shift has begun and
  // "preShift" has ended.
  void followStory();
  // Ends the shift and its events; once the animations the events' ends started have run, the
  // story after the shift plays, or the level ends.
  void finishShift();
  // Hands the end of the level to the engine: onLevelEnd fans out once.
  void endLevel();
  // This moment at the shift's clock and the main loop's, as the observer hears it.
  LevelTime now() const;
  // Tells the observer of a trigger that `fireTrigger` is routing.
  void noteTrigger(const Value& name, const Value& entry);

  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;

 private:
  friend void installLevelClass();
  void initFromDescription(Table* desc);
  void fireDueTriggers();
  bool nextList();
  bool endAnimationsRunning() const;
  void afterShift();
  Ref<Table> list_;      // the trigger list now playing
  size_t cursor_ = 1;    // the next entry of list_
  size_t wave_ = 0;      // position in triggerWaves, 0 when playing `triggers`
  double lastFire_ = 0;  // shift time of the last firing
  double clockSpeed_ = 1;
  bool sceneShiftPlayed_ = false;
  bool awaitingEndAnimations_ = false;
  double endAnimationWait_ = 0;
  std::vector<std::pair<Ref<Table>, Ref<Table>>> trays_;  // worker, tray
};

// The running level (global `level`), or nullptr.
Level* currentLevel();
// Builds the level from the description in the order the engine promises: the scene's
// animations (`taskSystem:loadSceneAnimations`, when a scene is given), copy of its keys, init,
// preInitializeLevel, initializeLevel, onProductsInitialized, onLevelInitialized,
// applyUpgradeEffects (the object effects of bought upgrades), the scene's
// "preShift" animation, then the shift at once when autoStartShift is set. Sets the globals
// `level` and `levelDesc`; the observer hears everything from the start.
Ref<Level> buildLevel(const Ref<Table>& desc, LevelObserver observer = {},
                      const GameplayScene& scene = {});
// Files Level, TorLevel, the tray and the level's services.
void installLevelClass();

}  // namespace lo
