// `lorisa anim PATH ID [--tick MS]`: plays one descriptor of a descriptor file headless on a
// stage (a level in a scene, with the camera and a level object for each actor the level lacks)
// and prints a line per task start and end, the balloons as they open and close (actor and text
// id), the camera where a camera task ends and each fade's times, then "done" and the total
// time. A balloon waiting for a click is clicked once it has been open a second, through the
// input path. Records of task classes not built yet stand in as plain timed tasks.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/balloon_dialog.h"
#include "platform/level/level.h"
#include "platform/tasks/task_system.h"
#include "script/game.h"
#include "script/tasks/animation_loader.h"

namespace lo::app {

namespace {

constexpr double kDefaultTick = 16;
constexpr double kLimit = 600000;  // ms of animation time before the run gives up

int fail(const std::string& message) {
  std::cerr << message << '\n';
  return 1;
}

// The frame time of --tick: a finite number of ms from 1 to 1000, else 0.
double tickMs(const std::string& text) {
  double ms = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), ms);
  bool whole = err == std::errc() && end == text.data() + text.size();
  return whole && ms >= 1 && ms <= 1000 ? ms : 0;
}

std::string actorName(const Value& actor) {
  if (actor.isString()) return " " + actor.str();
  Value name = actor.isTable() ? actor[K::name] : Value();
  return name.isString() ? " " + name.str() : "";
}

constexpr double kClickAfter = 1000;  // ms a balloon waits before the run clicks it

// A trigger task's line names its trigger, so that the order of the triggers shows.
std::string triggerName(Task& t) {
  Value trigger = t.recordClass == "TriggerTask" ? t.get(Value("trigger")) : Value();
  return trigger.isString() ? " " + trigger.str() : "";
}

// A level in a plain scene holding the camera and one level object per named actor it lacks.
void buildStage(const Value& desc) {
  Ref<Table> objects = Table::make();
  objects->push(
      Value(record({{K::class_, "Camera"}, {K::name, "camera"}, {K::x, 1024}, {K::y, 768}})));
  Value actors = desc.isTable() ? desc[Value("actors")] : Value();
  if (Table* names = actors.asTable())
    names->forEach([&](const Value&, const Value& name) {
      if (name.isString() && name.str() != "lorisa")
        objects->push(
            Value(record({{K::class_, "Object"}, {K::name, name}, {K::x, 1024}, {K::y, 900}})));
    });
  globalTable("scenes").rawset(Value("anim"), Value(record({{K::class_, "Scene"}})));
  scenes().switchTo("anim");
  Ref<Level> level = buildLevel(record({{Value("objects"), Value(objects)}}));
  if (Scene* scene = scenes().current(); scene && level) scene->addChild(Ref<GameNode>(level));
}

struct OpenBalloon {
  Ref<GameNode> balloon;
  std::string what;  // owner name and text id
  double openedAt;
};

// The balloons open in the level now, printing those that closed, then those that opened,
// since `before`.
std::vector<OpenBalloon> noteBalloons(const std::vector<OpenBalloon>& before,
                                      const std::string& at) {
  std::vector<OpenBalloon> now;
  std::vector<std::string> opened;
  Level* level = currentLevel();
  GameNode* root = level ? level->gameLayer.get() : nullptr;
  for (GameNode* n = root; n; n = n->getNext(root)) {
    if (!dynamic_cast<BalloonDialog*>(n) || n->deleted || !n->parent()) continue;
    auto was = std::find_if(before.begin(), before.end(),
                            [&](const OpenBalloon& o) { return o.balloon.get() == n; });
    if (was != before.end()) {
      now.push_back(*was);
      continue;
    }
    std::string what = n->parent()->name + ' ' + toText(Value(n)[Value("description")]["textId"]);
    opened.push_back(what);
    now.push_back({Ref<GameNode>(n), what, mainLoop().now()});
  }
  for (const OpenBalloon& o : before)
    if (std::none_of(now.begin(), now.end(),
                     [&](const OpenBalloon& b) { return b.balloon == o.balloon; }))
      std::cout << at << " balloon close " << o.what << '\n';
  for (const std::string& what : opened) std::cout << at << " balloon open " << what << '\n';
  return now;
}

std::string cameraLine() {
  Level* level = currentLevel();
  GameNode* camera = level ? level->findChild("camera") : nullptr;
  if (!camera) return "camera none";
  return "camera " + numberText(camera->x) + ' ' + numberText(camera->y) + " scale " +
         numberText(camera->scaleX);
}

std::string fadeLine(Task& t) {
  std::string out = "fade";
  for (const char* key : {"fadeIn", "fadeDelay", "fadeOut"})
    out += std::string(" ") + key + ' ' + numberText(t.get(Value(key)).asNumber(0));
  return out;
}

}  // namespace

int animCommand(const Options& options, const Arguments& args) {
  Arguments plain;
  double tick = kDefaultTick;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--tick") {
      tick = i + 1 < args.size() ? tickMs(args[++i]) : 0;
    } else {
      plain.push_back(args[i]);
    }
  }
  if (plain.size() != 2 || tick == 0)
    return fail("usage: lorisa anim PATH ID [--tick MS] (MS a number from 1 to 1000)");
  const std::string& path = plain[0];
  const std::string& id = plain[1];
  bootGame(options.seed);
  rt().quiet = options.quiet;
  if (!descriptorFileExists(path)) return fail("unknown animation file: " + path);
  setGlobal("animationsDesc", Value(Table::make()));
  if (ContentResult r = doContent(path); !r.ok) return fail(r.error);
  buildAnimationsList();

  TaskSystem& ts = *taskSystem();
  Value ts_(&ts);
  buildStage(first(invoke(ts_, "getAnimationDesc", Value(id))));
  Value animV = first(invoke(ts_, "createAnimation", Value(id)));
  TasksAnimation* anim = asAnimation(animV);
  if (!anim) return fail("unknown animation id: " + id);
  // A frame's tasks end in tick order: its lines are printed in time order once it is over.
  std::vector<std::pair<double, std::string>> frame;
  auto line = [&](Task& t, double time, const char* what) {
    frame.emplace_back(time, std::string(what) + ' ' + toText(t.get(Value("animationID"))) + ' ' +
                                 t.recordClass + actorName(t.actor()) + triggerName(t));
    if (t.recordClass == "FadeScreenTask" && what == std::string("start"))
      frame.emplace_back(time, fadeLine(t));
    if (t.recordClass == "CameraTask" && what == std::string("end"))
      frame.emplace_back(time, cameraLine());
  };
  ts.observer.taskStarted = [&](Task& t, double time) { line(t, time, "start"); };
  ts.observer.taskEnded = [&](Task& t, double time) { line(t, time, "end"); };
  std::vector<OpenBalloon> shown;
  MainLoop& loop = mainLoop();
  double origin = loop.now();
  for (double played = 0; !anim->finished && played < kLimit; played += tick) {
    loop.tick(tick);
    std::stable_sort(frame.begin(), frame.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [time, text] : frame)
      std::cout << numberText(time - anim->startTime) << ' ' << text << '\n';
    frame.clear();
    shown = noteBalloons(shown, numberText(loop.now() - origin));
    if (!shown.empty() && loop.now() - shown.back().openedAt >= kClickAfter) {
      loop.queueClick(loop.now(), 1, 1);
      shown.back().openedAt = loop.now();
    }
  }
  ts.observer = {};
  if (!anim->finished)
    return fail("animation " + id + " did not end within " + numberText(kLimit) + " ms");
  std::cout << "done " << numberText(anim->endTime - anim->startTime) << '\n';
  return 0;
}

}  // namespace lo::app
