/*
 * Plays a level as a chain of scenes, each either a story or the gameplay shift. Entering
 * GameScene starts a ticker that drives one shared Flow record through its phases: playScene
 * clears the level before, builds the next and sets the phase, and tick waits for the story, shift
 * or results to end before it moves on. After the last scene the player is saved and the map
 * opens. When the flow ends or its scene is left, stop drops the references and removes the
 * ticker.
 */
#include "script/scenes/level_flow.h"

#include <string>

#include "engine/class_registry.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"
#include "platform/tasks/task_system.h"
#include "script/level/level_description.h"
#include "script/level/level_registry.h"
#include "script/level/level_result.h"
#include "script/tasks/animation_loader.h"

namespace lo {

namespace {

const char* const kTicker = "levelFlow";

struct Flow {
  enum class Phase { Starting, Story, Shift, Results, Done };
  Phase phase = Phase::Done;
  Ref<Scene> scene;
  LevelKey key;
  Value spec;
  int index = 1;
  std::string sceneName;
  Ref<Table> story;  // the running story or results animation
  Ref<Level> level;
  LevelObserver observer;
  // Keeps the shift start to one line per shift, since tick sees shiftStarted on each later frame
  // too.
  bool shiftNoted = false;
};

Flow& flow() {
  static Flow f;
  return f;
}

void note(const std::string& what) {
  scenes().flow.push_back(numberText(mainLoop().now()) + " " + what);
}

Value player() {
  return global("player");
}

// A spec without a scene list counts as 0 scenes, which sends playScene back to the map.
size_t sceneCount() {
  Value scenesList = flow().spec["scenes"];
  return scenesList.isTable() ? scenesList.asTable()->length() : 0;
}

// An empty reference, or a table that is no TasksAnimation, counts as done, so the flow does not
// wait on something that cannot finish.
bool animationDone(const Ref<Table>& a) {
  auto* anim = dynamic_cast<TasksAnimation*>(a.get());
  return !anim || anim->finished;
}

// The key, index and observer stay, but the spec is cleared, so callers must read what they need
// from it first.
void stop() {
  Flow& f = flow();
  f.phase = Flow::Phase::Done;
  f.scene = {};
  f.story = {};
  f.level = {};
  f.spec = Value();
  mainLoop().removeTicker(kTicker);
}

void backToMap() {
  note("level " + levelName(flow().key) + " done");
  invoke(player(), "saveToDisk");
  stop();
  global("QF.setTransition")(Value("splashTransition"));
  global("QF.createAndGotoScene")(Value("map"));
}

void playScene(int index);

// A story scene plays over a level of its location: the layout's objects for this level (its
// cast and props), no shift.
void playStory(const std::string& name) {
  Flow& f = flow();
  std::string folder = levelFolder(f.key);
  std::string file = folder + "/" + name + "_animations";
  // A story without an animations file is passed over, and the next scene is tried at once, until
  // one plays or the list ends.
  if (!descriptorFileExists(file)) {
    note(name + " without story");
    return playScene(f.index + 1);
  }
  LevelDescription d =
      buildStageDescription(stageLayoutPath(folder, locationOfScene(f.spec, name)), f.key);
  for (const std::string& m : d.messages) note(m);
  d.scene = {file, folder};
  f.level = buildLevelHere(d, f.observer);
  note(name + (f.level->preShift ? " story" : " without story"));
  // The level is already built at this point; playScene removes it again before the next one.
  if (!f.level->preShift) return playScene(f.index + 1);
  f.story = f.level->preShift;
  f.phase = Flow::Phase::Story;
}

void playGameplay(const std::string& name) {
  Flow& f = flow();
  LevelDescription d = buildLevelDescription(f.key);
  for (const std::string& m : d.messages) note(m);
  if (!d.error.empty()) {
    qfAssert(false, d.error);
    return backToMap();
  }
  invoke(player(), "setChapterLevelScene", levelInfoOf(f.key), f.index);
  // The wrapper goes on a copy, so the flow's own observer stays as it was set and wrappers do not
  // pile up over several shifts.
  LevelObserver observer = f.observer;
  auto shiftEnded = observer.shiftEnded;
  observer.shiftEnded = [name, shiftEnded](LevelTime at) {
    note(name + " shift end");
    if (shiftEnded) shiftEnded(at);
  };
  f.shiftNoted = false;
  f.level = buildLevelHere(d, observer);
  f.phase = Flow::Phase::Shift;
}

// The level of the scene before ends and leaves the scene.
void clearLevel() {
  Flow& f = flow();
  Ref<Level> old = std::move(f.level);
  if (!old) return;
  old->endLevel();
  old->remove();
  // The global is cleared only if it still names this level, so a level that has taken its place
  // is kept.
  if (currentLevel() == old.get()) setGlobal("level", Value());
}

// Scenes count from 1; an index below that or past the list leads to the map. The old level goes
// first, before the new one is built.
void playScene(int index) {
  Flow& f = flow();
  f.index = index;
  f.story = {};
  clearLevel();
  if (index < 1 || size_t(index) > sceneCount()) return backToMap();
  invoke(player(), "setChapterLevelScene", levelInfoOf(f.key), index);
  std::string name = toText(f.spec["scenes"][index]["name"]);
  f.sceneName = name;
  if (name == gameplaySceneOf(f.spec))
    playGameplay(name);
  else
    playStory(name);
}

// The result is read while the flow still holds the finished level. Without a task system the
// story stays empty, and the next tick moves straight on to the following scene.
void showResults() {
  Flow& f = flow();
  LevelResult r = resultOf(Value(f.level));
  recordLevelResult(player(), f.key, r);
  note(f.sceneName + " result score " + numberText(r.score) + " stars " + std::to_string(r.stars));
  Value ts = global("taskSystem");
  Value anim = ts.isTable()
                   ? first(invoke(ts, "newAnimation", Value(record({{"name", "levelDone"}})),
                                  Value(Table::make())))
                   : Value();
  if (anim.isTable()) invoke(anim, "add", Value(record({{"class", "LevelDoneDialogTask"}})));
  f.story = anim.isTable() ? Ref<Table>(anim.asTable()) : Ref<Table>();
  f.phase = Flow::Phase::Results;
}

void start() {
  Flow& f = flow();
  // A scene whose level was built by whoever entered it runs that level alone.
  if (Level* built = currentLevel(); built && !built->deleted) return stop();
  f.key = keyOfLevelInfo(player()["currentLevel"]);
  f.spec = levelSpec(f.key);
  note("level " + levelName(f.key));
  if (!f.spec.isTable()) {
    qfAssert(false, "No level " + levelName(f.key) + " in the level registry");
    return backToMap();
  }
  // A player without a sceneID starts at scene 1.
  playScene(int(player()["sceneID"].asNumber(1)));
}

void tick(double) {
  Flow& f = flow();
  // This check precedes the phases, so once another scene is current the flow builds nothing more.
  if (scenes().current() != f.scene.get()) return stop();
  switch (f.phase) {
    case Flow::Phase::Starting:
      start();
      break;
    case Flow::Phase::Story:
      if (animationDone(f.story)) playScene(f.index + 1);
      break;
    case Flow::Phase::Shift: {
      // The level starts its shift by its own rule (Level::followStory).
      Level& level = *f.level;
      if (level.shiftStarted && !f.shiftNoted) {
        f.shiftNoted = true;
        note(f.sceneName + " shift start");
      }
      // showResults changes the phase, so the result is recorded once per shift.
      if (level.levelEnded) showResults();
      break;
    }
    case Flow::Phase::Results:
      if (animationDone(f.story)) playScene(f.index + 1);
      break;
    case Flow::Phase::Done:
      break;
  }
}

}  // namespace

void setLevelFlowObserver(LevelObserver observer) {
  flow().observer = std::move(observer);
}

void installLevelFlow() {
  stop();
  flow().observer = {};
  ClassDef(getClass("GameScene"))
      .method<Scene>("onEnter",
                     [](Scene& s, Args) {
                       Flow& f = flow();
                       f.scene = Ref<Scene>(&s);
                       // The start waits for the first tick, so a level built by whoever entered
                       // the scene is there for start to find.
                       f.phase = Flow::Phase::Starting;
                       mainLoop().addTicker(kTicker, tick);
                     })
      .method<Scene>("retryLevelClicked", [](Scene&, Args) {
        Flow& f = flow();
        if (f.phase == Flow::Phase::Done) return;
        int gameplay = 1;
        // Finds the gameplay scene by name, so a retry skips the stories before it; with no match
        // scene 1 is used. This has to come before stop, which clears the spec.
        for (size_t i = 1; i <= sceneCount(); ++i)
          if (toText(f.spec["scenes"][i]["name"]) == gameplaySceneOf(f.spec)) gameplay = int(i);
        note("level " + levelName(f.key) + " retry");
        invoke(player(), "setChapterLevelScene", levelInfoOf(f.key), gameplay);
        stop();
        global("QF.setTransition")(Value("splashTransition"));
        global("QF.createAndGotoScene")(Value("game"));
      });
}

}  // namespace lo
