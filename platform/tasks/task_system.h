// The engine's task runner (`TaskSystem`, the global `taskSystem`): per-actor task queues,
// task animations, ticks in start order, skipping, cancelling and the hooks it calls by name.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/tasks/task_system_animation.h"

namespace lo {

// What a headless run watches: every task and animation start and end, with the task-system
// time.
struct TaskObserver {
  std::function<void(Task&, double time)> taskStarted;
  std::function<void(Task&, double time)> taskEnded;
  std::function<void(TasksAnimation&, double time)> animationStarted;
  std::function<void(TasksAnimation&, double time)> animationFinished;
};

class TaskSystem : public Table {
 public:
  bool skipping = false;
  // Records of unregistered classes become plain timed tasks instead of being refused.
  bool standInUnknownClasses = false;
  std::function<void(Task&, Table& record)> onStandIn;  // shapes such a stand-in
  TaskObserver observer;

  // Makes a task from a record, or nil (with an assertion) when its class is not a task class.
  Ref<Task> makeTask(const Value& record, const std::string& where = "");
  // Queues a task on its actor; at the front, it holds back the running one until it ends.
  Ref<Task> addTask(const Value& record, bool atFront);
  void cancelTask(Task* task);
  void cancelAllTasksFor(const Value& actor);
  // True when the actor has tasks waiting behind the running one.
  bool hasTaskFor(const Value& actor) const;
  // The actor's queue, running task first.
  Ref<Table> tasksFor(const Value& actor) const;
  // Drives a task that something else holds (a step of a node animation): starts it, then
  // updates it; the time left over once it has ended, else a negative number.
  double runHosted(Task& task, double dt);
  static bool isTaskClassName(const Value& name);

  Ref<TasksAnimation> newAnimation(const Value& options, const Value& actors);
  // Skips an animation: each task is skipped (a false answer or `skippable` false refuses it),
  // following steps start and are skipped in turn; `skipping` is true meanwhile. Animations made
  // during the skip (by its tasks) are skipped with it, unless the flag that the skip honours
  // (`animSkippable` for the player's, `allowAutoSkip` for the engine's) is false on them.
  void skipAnimation(TasksAnimation* anim);
  // The player's skip: every running animation whose `animSkippable` is not false.
  void requestSkip();
  // The engine's automatic skip: every running animation whose `allowAutoSkip` is not false.
  void autoSkip();
  // Ends an animation at once: running tasks are cancelled, later steps never start.
  void removeAnimation(TasksAnimation* anim);
  void removeAnimationById(const Value& id);
  // A click goes to the running tasks' `click` in start order until one answers true (takes
  // it); true when one did.
  bool click();

  // Advances every running task by dt ms, then starts what was added since the last tick and
  // during this one, each at the moment it was made.
  void tick(double dt);
  double now() const { return now_; }
  // How long before the end of the frame the calls now running are: a step's start and finish
  // run at its start and end time, an update at the end of the frame (0), and so does every call
  // between frames.
  double leftoverNow() const { return ticking_ ? credit_ : 0; }
  bool idle() const;
  // A stand-in actor for runs without a level: one object per name, kept for the run.
  Value standInActor(const Value& name);
  const std::vector<Ref<TasksAnimation>>& animations() const { return animations_; }

  // Ends a running task: its `finish` (or `cancel`), then the hooks, then what follows it.
  void endTask(Task* task, double leftover, bool cancel = false);
  // Completes the end of a task whose finish has run (the base `finish` calls it).
  void completeEnd(Task* task, double leftover);

  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;

 private:
  friend class TasksAnimation;
  struct Pending {
    Ref<TasksAnimation> anim;
    int step = -1;
    Ref<Task> task;  // a queued task
    double leftover = 0;
  };
  // Made during a tick at a moment before the frame's end: started within the same tick.
  struct Fresh {
    Ref<TasksAnimation> anim;
    Value queue;
    double leftover = 0;
  };
  void schedule(Pending p);
  bool madeFresh() const;
  void startFresh();
  void drain();
  void startStep(TasksAnimation& anim, int step, double leftover);
  void startTask(Task& task, double leftover);
  void runUpdate(Task& task, double dt);
  void stepEnded(TasksAnimation& anim, int step, double leftover);
  void finishAnimation(TasksAnimation& anim, double leftover);
  void startAnimation(TasksAnimation& anim, double leftover);
  bool trySkip(Task& task);
  void skipWith(TasksAnimation* anim, const Value& exemptFlag);
  void skipAll(const Value& exemptFlag);
  void startQueueHead(const Value& key, double leftover);
  void hook(const char* name, const Value& arg);
  void cancelWhere(const std::function<bool(Task&)>& match);
  std::vector<Ref<Task>> runningInOrder() const;
  void resolveActor(Task& task);

  double now_ = 0;
  uint64_t seq_ = 0;
  bool draining_ = false;
  bool ticking_ = false;
  double credit_ = 0;      // see leftoverNow
  double startLimit_ = 0;  // what a fresh start makes must be made before this leftover
  size_t freshStarts_ = 0;
  std::deque<Pending> pending_;
  std::deque<Fresh> fresh_;
  std::vector<Ref<TasksAnimation>> animations_;
  std::vector<Ref<TasksAnimation>> waitingAnimations_;  // made since the last tick
  std::vector<Ref<TasksAnimation>> madeWhileSkipping_;
  int skipDepth_ = 0;
  std::vector<std::pair<Value, std::deque<Ref<Task>>>> queues_;
  std::vector<Value> waitingQueues_;  // queues whose head starts at the next tick
  Ref<Table> standIns_;
  friend void installTaskSystem();
  std::deque<Ref<Task>>* queueOf(const Value& key);
  const std::deque<Ref<Task>>* queueOf(const Value& key) const;
};

// The global `taskSystem` (made by installTaskSystem), or nullptr.
TaskSystem* taskSystem();
// Files TaskSystem, the task and animation classes and the engine tasks, and sets `taskSystem`.
void installTaskSystem();

}  // namespace lo
