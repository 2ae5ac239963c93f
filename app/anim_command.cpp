// `lorisa anim PATH ID [--tick MS]`: plays one descriptor of a descriptor file headless against
// stand-in actors and prints a line per task start and end, then "done" and the total time.
// Records of task classes not built yet stand in as plain timed tasks.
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
#include "platform/task_system.h"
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

// A stand-in lasts its record's duration, else the sum of its fade times.
void shapeStandIn(Task& task, Table& record) {
  if (record.get(Value("duration")).isNumber()) return;
  double total = 0;
  for (const char* key : {"fadeIn", "fadeDelay", "fadeOut"})
    total += record.get(Value(key)).asNumber(0);
  if (total > 0) task.set(Value("duration"), Value(total));
}

std::string actorName(const Value& actor) {
  if (actor.isString()) return " " + actor.str();
  Value name = actor.isTable() ? actor[K::name] : Value();
  return name.isString() ? " " + name.str() : "";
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
  ts.standInUnknownClasses = true;
  ts.onStandIn = shapeStandIn;
  Value animV = first(invoke(Value(&ts), "createAnimation", Value(id)));
  TasksAnimation* anim = asAnimation(animV);
  if (!anim) return fail("unknown animation id: " + id);
  // A frame's tasks end in tick order: its lines are printed in time order once it is over.
  std::vector<std::pair<double, std::string>> frame;
  auto line = [&](Task& t, double time, const char* what) {
    frame.emplace_back(time, std::string(what) + ' ' + toText(t.get(Value("animationID"))) + ' ' +
                                 t.recordClass + actorName(t.actor()));
  };
  ts.observer.taskStarted = [&](Task& t, double time) { line(t, time, "start"); };
  ts.observer.taskEnded = [&](Task& t, double time) { line(t, time, "end"); };
  for (double played = 0; !anim->finished && played < kLimit; played += tick) {
    ts.tick(tick);
    std::stable_sort(frame.begin(), frame.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [time, text] : frame)
      std::cout << numberText(time - anim->startTime) << ' ' << text << '\n';
    frame.clear();
  }
  ts.observer = {};
  if (!anim->finished)
    return fail("animation " + id + " did not end within " + numberText(kLimit) + " ms");
  std::cout << "done " << numberText(anim->endTime - anim->startTime) << '\n';
  return 0;
}

}  // namespace lo::app
