/*
 * Holds the base task's timer arithmetic and files the `Task`, `ScriptTask` and `TaskTimer`
 * classes. The base `update` adds the time passed to `elapsed` and reports when the duration is
 * reached, and `finish` ends the task through `endSelf`. A timer object stores no times: it refers
 * to its task and reads them on each access.
 */
#include "platform/tasks/task.h"

#include <algorithm>
#include <cmath>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/tasks/task_system.h"

namespace lo {

namespace {

Values none() {
  return {};
}

}  // namespace

Task::Task() = default;
Task::~Task() = default;

double Task::duration() const {
  Value v = get(K::duration);
  if (!v.isNumber()) return 0;
  double d = v.asNumber();
  if (!std::isfinite(d)) {
    qfAssert(false, "Task duration is not finite: " + toText(v));
    // Overwriting the field is what keeps later reads from asserting again; the cast is needed
    // because this method is const.
    const_cast<Task*>(this)->set(K::duration, 0);
    return 0;
  }
  return d == kUntilEnded ? d : std::max(d, 0.0);
}

double Task::fraction() const {
  double d = duration();
  // Both special durations must be handled before the division, which would otherwise divide by 0
  // or give a negative share.
  if (d == 0) return 1;
  if (d == kUntilEnded) return 0;
  // May pass 1: 150 ms of 100 gives 1.5, which `clampedFraction` cuts to 1.
  return elapsed / d;
}

double Task::clampedFraction() const {
  return std::clamp(fraction(), 0.0, 1.0);
}

Value Task::actor() const {
  return get(K::actor);
}

// Reports the tables held in C++ members. A new member that holds one belongs both here and in
// `clearRefs`.
void Task::traceRefs(const std::function<void(Table*)>& visit) const {
  if (animation) visit(animation.get());
  if (Table* k = queueKey.asTable()) visit(k);
}

void Task::clearRefs() {
  animation = {};
  queueKey = Value();
}

void TaskTimer::traceRefs(const std::function<void(Table*)>& visit) const {
  if (task) visit(task.get());
}

void endSelf(Task& task) {
  // Makes a call on a task that is already ending or done harmless.
  if (!task.running()) return;
  if (TaskSystem* ts = taskSystem()) ts->completeEnd(&task, ts->leftoverNow());
}

void installTaskClasses() {
  auto timerClass = nativeClass<TaskTimer>("TaskTimer");
  // Gives null for a receiver that is no timer or whose task was cleared; the getters then answer
  // nil.
  auto owner = [](Args a) -> Task* {
    auto* t = as<TaskTimer>(arg(a, 0));
    return t ? t->task.get() : nullptr;
  };
  timerClass.getter("duration", [owner](Args a) -> Values {
    Task* t = owner(a);
    return {t ? Value(t->duration()) : Value()};
  });
  timerClass.getter("elapsed", [owner](Args a) -> Values {
    Task* t = owner(a);
    return {t ? Value(t->elapsed) : Value()};
  });
  timerClass.getter("fraction", [owner](Args a) -> Values {
    Task* t = owner(a);
    return {t ? Value(t->fraction()) : Value()};
  });
  timerClass.getter("clampedFraction", [owner](Args a) -> Values {
    Task* t = owner(a);
    return {t ? Value(t->clampedFraction()) : Value()};
  });
  Table* timerCls = timerClass.table();

  nativeClass<Task>("Task")
      .method("init", [](Args) { return none(); })
      .method("start", [](Args) { return none(); })
      .method<Task>("update",
                    [](Task& t, Args a) -> Values {
                      t.elapsed += arg(a, 0).asNumber();
                      double d = t.duration();
                      // With a duration of 0 the first update already returns true; with -1 it
                      // returns false however much time has passed.
                      return {Value(d != Task::kUntilEnded && t.elapsed >= d)};
                    })
      .method<Task>("finish",
                    [](Task& t, Args) -> Values {
                      endSelf(t);
                      return {};
                    })
      .method("skip", [](Args) { return none(); })
      .method("click", [](Args) { return none(); })
      .readOnly<Task>("timer",
                      [timerCls](Task& t) -> Value {
                        // Each read makes a new timer, so two reads give different objects that
                        // follow the same task.
                        Ref<Table> timer = instantiate(timerCls);
                        static_cast<TaskTimer*>(timer.get())->task = Ref<Task>(&t);
                        return Value(timer);
                      })
      .readOnly<Task>("isRunning", [](Task& t) -> Value { return Value(t.running()); })
      .readOnly<Task>("isFinished", [](Task& t) -> Value { return Value(t.done()); });
  nativeClass<Task>("ScriptTask", "Task");
}

}  // namespace lo
