/*
 * Plays a story file's descriptors in a real level with nobody at the controls: it stages a level
 * description, switches to a scene of its own, builds the level, loads the animations and steps
 * the main loop until each animation reports that it is finished. The ids play one after another
 * in the same level, so each starts from the state the one before it left. What goes wrong is
 * written into the caller's result. The work goes through shared state (the levelDesc and scenes
 * globals, the task system, the main loop), so two plays must not be interleaved.
 */
#include "script/level/story_play.h"

#include <cmath>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"
#include "platform/level/level.h"
#include "platform/tasks/task_system.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/level_description.h"
#include "script/level/story_rows.h"
#include "script/tasks/animation_loader.h"

namespace lo {

namespace {

// Milliseconds of game time per tick. With kLongest this allows an id 600000 / 16 = 37500 ticks
// before it counts as stuck.
constexpr double kFrame = 16;
constexpr double kLongest = 600000;  // ms of game time a story id may take
constexpr const char* kStageScene = "storyCheck";
// The macros name the heroine and `kitty`; they play over the first shop with kitty beside her.
constexpr const char* kMacroLocation = "gameplay_chapter1_sebastian";

std::string point(double x, double y) {
  return "(" + numberText(x) + ", " + numberText(y) + ")";
}

GameNode* sprite(Level& level, const Value& name) {
  return asNode(first(invoke(Value(&level), "resolveSprite", name)));
}

// "" when the descriptor played to its end and left the level as a story must, else the fault.
std::string playToEnd(Level& level, const std::string& id) {
  TaskSystem& ts = *taskSystem();
  Value anim = first(protectedInvoke(Value(&ts), "createAnimation", Value(id)));
  auto* a = dynamic_cast<TasksAnimation*>(anim.asTable());
  // The cast gives null both for no table and for a table of another type, so both end in this one
  // fault.
  if (!a) return "play: no animation was made";
  BalloonAnswerer answer;
  double played = 0;
  for (; !a->finished && played < kLongest; played += kFrame) {
    // Balloons are answered before each tick; a message waiting for its click would otherwise hold
    // the animation until the limit.
    answer.frame(level.gameLayer.get());
    mainLoop().tick(kFrame);
  }
  if (!a->finished) return "play: did not end within " + numberText(kLongest) + " ms";
  // One more frame after the finish, before story mode and the task system are examined.
  mainLoop().tick(kFrame);
  if (level.get(K::inStoryMode).truthy()) return "play: story mode still on at the end";
  if (!ts.idle()) return "play: tasks still running at the end";
  return "";
}

// Checks only what the row's end state names. The parts are independent, so one call can add
// several mismatches.
void endState(Level& level, const Value& want, std::vector<std::string>& out) {
  if (!want.isTable()) return;
  if (Value outfit = want["outfit"]; outfit.isString()) {
    // Stays nil when the heroine is not found; nil differs from the row's string, so her absence
    // is reported as a wrong outfit.
    Value has;
    if (GameNode* heroine = sprite(level, Value("lorisa")))
      has = first(invoke(Value(heroine), "getAppearance", Value("outfit")));
    if (!(has == outfit))
      out.push_back("end: lorisa's outfit '" + toText(has) + "', row '" + outfit.str() + "'");
  }
  if (want["camera"] == Value("home")) {
    GameNode* camera = level.findChild("camera");
    if (camera && (camera->x != 1024 || camera->y != 768 || camera->scaleX != 1))
      out.push_back("end: camera at " + point(camera->x, camera->y) + " scale " +
                    numberText(camera->scaleX) + ", row home (1024, 768) scale 1");
  }
  if (const Table* at = want["at"].asTable())
    at->forEach([&](const Value& name, const Value& p) {
      GameNode* n = sprite(level, name);
      // A position is a list with x at 1 and y at 2. Each axis may be off by 1: for a row x of
      // 500, 501 passes and 501.5 is reported.
      double x = p[1].asNumber(0), y = p[2].asNumber(0);
      if (!n)
        out.push_back("end: no " + toText(name) + " to stand at " + point(x, y));
      else if (std::abs(n->x - x) > 1 || std::abs(n->y - y) > 1)
        out.push_back("end: " + toText(name) + " at " + point(n->x, n->y) + ", row " + point(x, y));
    });
  for (const char* key : {"hidden", "shown"})
    if (const Table* names = want[key].asTable())
      names->forEach([&](const Value&, const Value& name) {
        GameNode* n = sprite(level, name);
        // The std::string makes this a comparison of text, not of pointers.
        bool wantShown = key == std::string("shown");
        if (n && n->visible != wantShown)
          out.push_back("end: " + toText(name) + (n->visible ? " shown" : " hidden") + ", row " +
                        key);
      });
}

}  // namespace

Ref<Table> stageDescription(const StoryFileContext& c, std::vector<std::string>& faults) {
  // Starts from an empty table so that nothing of an earlier stage remains. The layers then run in
  // this order over the same global, and one that fails does not stop the next.
  setGlobal("levelDesc", Value(Table::make()));
  std::string layout = c.kind == StoryFileContext::Kind::Macros
                           ? wispPath("layoutPath", kMacroLocation)
                           : c.layoutPath;
  for (const std::string& path : {wispPath("valuesFile"), wispPath("typesFile"), layout})
    if (!path.empty())
      if (std::string m = runLayer(path); !m.empty()) faults.push_back("layout: " + m);
  Value desc = global("levelDesc");
  Ref<Table> out = desc.isTable() ? Ref<Table>(desc.asTable()) : Table::make();
  if (c.inLevel) keepLevelObjects(*out, c.key);
  if (c.kind == StoryFileContext::Kind::Macros) {
    Value objects = out->rawget(Value("objects"));
    if (Table* list = objects.asTable())
      list->push(Value(record({{"class", "Object"}, {"name", "kitty"}, {"x", 1200}, {"y", 900}})));
  }
  // Removes the entry, so that the level does not start a shift by itself while the stories play.
  out->rawset(Value("autoStartShift"), Value());
  return out;
}

void playStoryIds(const StoryFileContext& c, const Value& row, StoryFileResult& r) {
  // Macros keep the order of the results. A scene's ids follow the fixed order below, whatever the
  // file's order: Shift, other, preShift becomes preShift, Shift.
  std::vector<std::string> ids;
  if (c.kind == StoryFileContext::Kind::Macros) {
    for (const DescriptorResult& d : r.descriptors) ids.push_back(d.id);
  } else if (c.kind == StoryFileContext::Kind::Scene) {
    for (const char* id : {"preShift", "Shift", "postShift"})
      for (const DescriptorResult& d : r.descriptors)
        if (d.id == id) ids.push_back(id);
  }
  if (ids.empty()) return;
  std::vector<std::string> layoutFaults;
  Ref<Table> desc = stageDescription(c, layoutFaults);
  globalTable("scenes").rawset(Value(kStageScene), Value(record({{"class", "Scene"}})));
  scenes().switchTo(kStageScene);
  Ref<Level> level = buildLevel(desc);
  if (!level) {
    r.faults.push_back("play: no level could be built in the scene's location");
    return;
  }
  bool scene = c.kind == StoryFileContext::Kind::Scene;
  loadSceneAnimations(scene ? c.path : "", scene && c.inLevel ? c.levelFolder : "");
  for (const std::string& id : ids) {
    // The ids were taken from these same descriptors, so one is always found. If two share an id,
    // the last receives the results.
    DescriptorResult* d = nullptr;
    for (DescriptorResult& each : r.descriptors)
      if (each.id == id) d = &each;
    std::string fault = playToEnd(*level, id);
    if (!fault.empty()) d->faults.push_back(fault);
    // Compared at once, before Shift can move the actors on.
    if (id == "preShift") endState(*level, rowEntry(row, id)["endState"], d->mismatches);
  }
  level->endLevel();
  // The main loop outlives this level, so its ticker must not stay behind.
  mainLoop().removeTicker("level");
}

}  // namespace lo
