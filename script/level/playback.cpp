#include "script/level/playback.h"

#include <algorithm>
#include <set>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "platform/core/input.h"
#include "platform/core/input_script.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_walk.h"
#include "platform/core/scene.h"
#include "platform/core/scene_dump.h"
#include "platform/core/script_services.h"
#include "platform/level/balloon_dialog.h"
#include "platform/level/customer_walk.h"
#include "platform/level/level.h"
#include "platform/level/shift_score.h"
#include "platform/tasks/task.h"
#include "platform/tasks/task_system.h"
#include "script/game.h"
#include "script/level/level_description.h"

namespace lo {

namespace {

// A headless run plays an hour of shift at most, and ten minutes of story before it and after.
constexpr double kLongestShift = 3600000;
constexpr double kLongestStory = 600000;
constexpr const char* kTimeline = "timeline";

std::string ms(double t) {
  return numberText(t);
}

std::string quoted(const Value& v) {
  return "\"" + toText(v) + "\"";
}

std::string groupLine(const std::string& t, const Value& group) {
  Value behaviour = group["behaviourID"];
  std::string line = t + " group " + quoted(group["name"]) + " behaviour " +
                     (behaviour.isNil() ? std::string("-") : quoted(behaviour)) + ":";
  Value members = group["customers"];
  for (size_t i = 1; members.isTable() && i <= members.asTable()->length(); ++i) {
    Value m = members[i];
    line +=
        std::string(i > 1 ? "," : "") + " " + quoted(m["name"]) + " " + toText(m["customerType"]);
  }
  return line;
}

// The gameplay scene of the level at the content path: the folder holds the level, and the
// description's `gameplayScene` names the scene whose descriptor file is
// "<folder>/<gameplayScene>_animations".
GameplayScene sceneOf(const std::string& path, const Value& desc) {
  size_t cut = path.find_last_of("/\\");
  std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
  Value scene = desc["gameplayScene"];
  std::string file;
  if (scene.isString() && !scene.str().empty())
    file = (folder.empty() ? "" : folder + "/") + scene.str() + "_animations";
  return {file, folder};
}

// The scene the level is in, else the level alone.
std::string visibleTree(const Level& level) {
  std::string scene = dumpScene();
  return scene.empty() ? dumpNodeTree(level) : scene;
}

constexpr double kReadMs = 1000;

// The shown balloons under the root, in walk order: shown and not hiding, reached through nodes
// that are visible and not deleted, none of them a balloon (a balloon's own are not read).
void balloonsUnder(GameNode* root, std::vector<BalloonDialog*>& out) {
  for (BalloonDialog* b : nodesUnder<BalloonDialog>(root)) {
    bool reached = b->shown && !b->hiding;
    for (GameNode* n = b; reached; n = n->parent()) {
      reached = !n->deleted && n->visible && (n == b || !fastCast<BalloonDialog>(n));
      if (n == root) break;
    }
    if (reached) out.push_back(b);
  }
}

}  // namespace

bool addBalloonAnswer(std::map<std::string, std::string>& answers, const std::string& option) {
  size_t eq = option.rfind('=');
  if (eq == std::string::npos || eq == 0) return false;
  std::string answer = option.substr(eq + 1);
  if (answer != "yes" && answer != "no") return false;
  answers[option.substr(0, eq)] = answer;
  return true;
}

bool BalloonAnswers::add(const std::string& option) {
  return addBalloonAnswer(byId_, option);
}

void BalloonAnswers::frame(Level* level) {
  if (off_) return;
  double now = mainLoop().now();
  if (TaskSystem* ts = taskSystem())
    for (const Ref<TasksAnimation>& a : ts->animations())
      for (const Ref<Task>& t : a->runningTasks()) {
        if (t->recordClass != "MessageTask" || !t->get(Value("needsClick")).truthy()) continue;
        auto [seen, added] = waiting_.try_emplace(t.get(), now);
        // Anywhere: the story task that waits takes the click before any object.
        if (now - seen->second >= kReadMs) {
          mainLoop().queueClick(now + 16, 1, 1);
          seen->second = now + 16;
        }
      }
  std::vector<BalloonDialog*> open;
  if (level && !level->deleted) balloonsUnder(level->gameLayer.get(), open);
  for (BalloonDialog* b : open) {
    if (!b->findChild("yes") || !b->findChild("no") || !answered_.insert(b).second) continue;
    Value id = Value(static_cast<Table*>(b))["description"]["dialogId"];
    auto it = byId_.find(toText(id));
    GameNode* button = b->findChild(it == byId_.end() ? "no" : it->second);
    double x = 0, y = 0;
    button->toGlobal(x, y);
    mainLoop().queueClick(now + 16, x, y);
  }
}

Playback playShift(const Ref<Table>& desc, double stepMs, const GameplayScene& scene,
                   DumpRequest dump, const FrameHook& hook, BalloonAnswers answers,
                   const BuiltHook& built) {
  return playBuiltShift(
      [&](LevelObserver observer) { return buildLevel(desc, std::move(observer), scene); }, stepMs,
      dump, hook, std::move(answers), built);
}

Playback playBuiltShift(const std::function<Ref<Level>(LevelObserver)>& build, double stepMs,
                        DumpRequest dump, const FrameHook& hook, BalloonAnswers answers,
                        const BuiltHook& built) {
  Playback out;
  // One clock for every line: the main loop's, from the moment the level is built (the shift's
  // stands still while an event pauses it).
  double origin = mainLoop().now();
  auto atLoop = [&](double loop) { return ms(loop - origin); };
  auto at = [&] { return atLoop(mainLoop().now()); };
  LevelObserver observer;
  observer.triggerFired = [&](LevelTime t, const Value& name, const Value&) {
    bool unnamed = name.isNil() || name == Value("");
    out.lines.push_back(atLoop(t.loop) + " trigger " + (unnamed ? std::string("-") : toText(name)));
  };
  observer.groupSpawned = [&](LevelTime t, const Value& g) {
    out.lines.push_back(groupLine(atLoop(t.loop), g));
  };
  std::set<Table*> served, lost;
  observer.customer = [&](LevelTime t, const Value& c, const std::string& what) {
    out.lines.push_back(atLoop(t.loop) + " customer " + quoted(c["name"]) + " " + what);
    if (what.rfind("pay ", 0) == 0) served.insert(c["group"].asTable());
    if (what == "unserved") lost.insert(c["group"].asTable());
  };
  observer.shiftEnded = [&](LevelTime t) { out.lines.push_back(atLoop(t.loop) + " shift end"); };
  observer.note = [&](LevelTime t, const std::string& what) {
    out.lines.push_back(atLoop(t.loop) + " " + what);
  };
  observer.work = [&](LevelTime t, const char* what, const Value& worker, const Value& object) {
    out.lines.push_back(atLoop(t.loop) + " work " + what + " " + toText(worker["name"]) + " " +
                        toText(object["name"]));
  };
  observer.trayChanged = [&](LevelTime t, const Value& worker, char sign, const Value& product) {
    out.lines.push_back(atLoop(t.loop) + " tray " + toText(worker["name"]) + " " + sign + " " +
                        toText(product));
  };
  observer.sourceState = [&](LevelTime t, const Value& source, const Value& state) {
    out.lines.push_back(atLoop(t.loop) + " source " + toText(source["name"]) + " " + toText(state));
  };
  observer.event = [&](LevelTime t, const Value& event, const std::string& what) {
    out.lines.push_back(atLoop(t.loop) + " event " + toText(event["name"]) + " " + what);
  };
  TaskSystem* ts = taskSystem();
  // An animation's start and end are told at their own times, which leftovers of frames move:
  // the task system's time, taken back to the main loop's clock.
  double taskOrigin = ts ? ts->now() : 0;
  auto animationLine = [&](const char* what) {
    return [&, what](TasksAnimation& a, double time) {
      if (Value id = a.get(Value("id")); id.isString())
        out.lines.push_back(ms(time - taskOrigin) + " animation " + id.str() + " " + what);
    };
  };
  if (ts) {
    ts->observer.animationStarted = animationLine("start");
    ts->observer.animationFinished = animationLine("end");
  }
  // Each input as it reaches the game, with the node a press lands on: the same lines whether
  // the scripted player or an input file gave it.
  mainLoop().addInputListener(kTimeline, [&](const InputEvent& e) {
    std::string line = inputLine(e, origin);
    if (e.kind == InputEvent::Kind::Click || e.kind == InputEvent::Kind::MouseDown) {
      GameNode* hit = hitTestScene(e.x, e.y);
      line += " " + (hit && !hit->name.empty() ? hit->name : std::string("-"));
    }
    out.lines.push_back(line);
  });
  Ref<Level> level = build(observer);
  if (built) built();
  // The level starts its shift by its own rule: with autoStartShift once its story before the
  // shift has ended, else on the story's "startShift". A level with neither would never start:
  // the harness stands in for the story it lacks.
  if (!level->shiftStarted && !level->preShift)
    protectedInvoke(Value(level), "fireTrigger", "startShift", Value(Table::make()));
  // A frame: the balloons read, the player (during the shift, and before it while a tutorial
  // waits for its presses), the loop.
  auto frame = [&] {
    answers.frame(level.get());
    if (hook && (level->shiftStarted || level->get(Value("tutorialActive")).truthy()))
      if (std::string line = hook(*level); !line.empty()) out.lines.push_back(at() + " " + line);
    mainLoop().tick(stepMs);
  };
  long storyFrames = toInteger<long>(kLongestStory / stepMs);
  for (long f = 0; !level->shiftStarted && f < storyFrames; ++f) frame();
  // The shift, then ten minutes at most for the story after it.
  long frames =
      toInteger<long>((std::min(level->levelDuration, kLongestShift) + kLongestStory) / stepMs);
  bool dumpDue = dump.wanted && dump.atMs >= 0;
  for (long f = 0; f < frames && !level->levelEnded; ++f) {
    frame();
    if (dumpDue && level->shiftTime >= dump.atMs) {
      out.dump = visibleTree(*level);
      dumpDue = false;
    }
  }
  if (dump.wanted && out.dump.empty()) out.dump = visibleTree(*level);
  if (hasStations(*level)) {
    double score = level->get(Value("score")).asNumber(0);
    out.lines.push_back(at() + " score " + numberText(score) + " stars " +
                        std::to_string(starsFor(*level, score)) + " served " +
                        std::to_string(served.size()) + " lost " + std::to_string(lost.size()) +
                        " coins " + numberText(score) + " mice " +
                        numberText(level->get(Value("miceFound")).asNumber(0)));
  }
  if (!level->levelEnded) out.error = "The level did not end after its shift";
  level->observer = {};
  if (ts) ts->observer = {};
  mainLoop().removeInputListener(kTimeline);
  return out;
}

Playback playLevelPath(const std::string& path, uint64_t seed, DumpRequest dump,
                       const FrameHook& hook, const BalloonAnswers& answers,
                       const BuiltHook& built) {
  bootGame(seed);
  setGlobal("levelDesc", Value());
  ContentResult loaded = doContent(path);
  if (!loaded.ok) return {{}, {}, loaded.error, {}};
  Value desc = first(loaded.values);
  if (!desc.isTable()) desc = global("levelDesc");
  if (!desc.isTable()) return {{}, {}, "No level description at '" + path + "'", {}};
  if (Value location = desc["location"]; location.isString()) {
    LevelDescription d = buildLocationDescription(location.str(), path);
    Playback out = playBuiltShift(
        [&](LevelObserver observer) { return buildLevelInScene(d, std::move(observer)); }, 16, dump,
        hook, answers, built);
    out.messages = d.messages;
    return out;
  }
  scenes().switchTo("game");
  return playShift(Ref<Table>(desc.asTable()), 16, sceneOf(path, desc), dump, hook, answers, built);
}

Playback playLevelKey(const LevelKey& key, uint64_t seed, DumpRequest dump, const FrameHook& hook,
                      const BalloonAnswers& answers, const BuiltHook& built) {
  bootGame(seed);
  LevelDescription d = buildLevelDescription(key);
  if (!d.error.empty()) return {{}, {}, d.error, {}};
  Playback out = playBuiltShift(
      [&](LevelObserver observer) { return buildLevelInScene(d, std::move(observer)); }, 16, dump,
      hook, answers, built);
  out.messages = d.messages;
  return out;
}

}  // namespace lo
