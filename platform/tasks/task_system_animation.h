// A running task animation (`TasksAnimation`) and its group handles (`TaskGroup`): steps that
// start with their holder, together with another step, or when another step or group has ended.
#pragma once

#include <vector>

#include "platform/tasks/task.h"

namespace lo {

class TaskGroup;

// How a step is placed: at the start of its group, with another step's start, after its end.
enum class StepTrigger : uint8_t { GroupStart, WithStart, AfterEnd };

struct AnimationStep {
  Ref<Task> task;        // null for a group
  Ref<TaskGroup> group;  // the group's handle (none for the animation's own two groups)
  bool isGroup = false;
  int container = -1;  // the group holding the step (-1 for the outermost)
  bool started = false;
  bool done = false;
  std::vector<int> members;  // a group's steps
  size_t doneMembers = 0;
  double lastEnd = 0;        // a group's latest member end so far, in task-system time
  std::vector<int> onStart;  // steps that start when this one starts
  std::vector<int> onEnd;    // steps that start when this one has ended
};

class TasksAnimation : public Table {
 public:
  std::vector<AnimationStep> steps;
  int body = 1;  // the group that add and also fill
  int tail = 1;  // the step that atEnd of the animation chains to
  bool started = false;
  bool finished = false;
  bool skipping = false;
  bool removing = false;
  double startTime = 0;
  double endTime = 0;
  Ref<Table> actors;  // the resolved actors (getActors)
  uint64_t seq = 0;

  TasksAnimation();
  // Places a record (a task) or a new group; gives the new task or group handle, or nil.
  Value place(int container, StepTrigger trigger, int ref, const Value& record, bool group);
  // Running tasks in start order.
  std::vector<Ref<Task>> runningTasks() const;

  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;
};

class TaskGroup : public Table {
 public:
  Ref<TasksAnimation> animation;
  int step = -1;
  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override { animation = {}; }
};

inline TasksAnimation* asAnimation(const Value& v) {
  return as<TasksAnimation>(v);
}
// Takes over a descriptor's or option table's fields, all but `class`, `list` and `tree`.
void setupAnimationFrom(TasksAnimation& anim, const Value& desc);

// Files TasksAnimation and TaskGroup with add, also, atEnd, addGroup, alsoGroup, atEndGroup,
// setup and getActors; tasks get the same placing operations.
void installAnimationClasses();

}  // namespace lo
