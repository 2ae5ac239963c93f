// The engine's plain task: an object made from a task record, with the life the task system
// drives (init, start, update, finish, skip, click) and the base timer of `duration`.
#pragma once

#include <cstdint>
#include <string>

#include "engine/cast.h"
#include "engine/table.h"

namespace lo {

class TasksAnimation;
class TaskSystem;

class Task : public Table {
 public:
  static constexpr double kUntilEnded = -1;
  enum class State : uint8_t { Created, Running, Ending, Done };
  Task();
  ~Task() override;

  State state = State::Created;
  bool cancelled = false;
  bool suspended = false;  // a queued task held back by one added at the front of its queue
  double elapsed = 0;      // the base timer, in ms
  int updates = 0;
  uint64_t seq = 0;      // start order, for updates in tick order
  double startTime = 0;  // task-system time of start and end
  double endTime = 0;
  double endLeftover = 0;         // the part of its last update's time it did not use
  double unusedTime = -1;         // set by an update that ends early within its dt
  std::string recordClass;        // the class the record named
  Ref<TasksAnimation> animation;  // the animation holding the task, while it runs
  int node = -1;                  // its step in that animation
  Value queueKey;                 // the actor queue holding the task, when queued

  bool running() const { return state == State::Running; }
  bool done() const { return state == State::Done; }
  // The `duration` field as every task reads it: kUntilEnded (-1) lasts until the task is
  // ended; any other value below 0 ends at once, as 0 does and as a field that is no number
  // does; a number that is not finite asserts once and counts as 0.
  double duration() const;
  bool lastsUntilEnded() const { return duration() == kUntilEnded; }
  // Elapsed share of the duration: 1 for a duration of 0, 0 until ended.
  double fraction() const;
  double clampedFraction() const;
  Value actor() const;

  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;
};

// The timer object a task shows as `timer`: duration, elapsed, fraction, clampedFraction.
class TaskTimer : public Table {
 public:
  Ref<Task> task;
  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override { task = {}; }
};

// What the base `finish` does: a running task that finishes itself ends now.
void endSelf(Task& task);

// The task an object is, or nullptr.
inline Task* asTask(const Value& v) {
  return as<Task>(v);
}

// Files Task, ScriptTask and the timer class with their base hooks.
void installTaskClasses();

}  // namespace lo
