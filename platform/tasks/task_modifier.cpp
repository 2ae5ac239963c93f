/*
 * Puts tasks into node animations: the factory wraps a task in a modifier, which passes each time
 * step to runHosted, so the task sits in no queue and no TasksAnimation.
 */
#include "platform/tasks/task_modifier.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "platform/core/animation.h"
#include "platform/tasks/task_system.h"

namespace lo {

namespace {

class TaskModifier : public Modifier {
 public:
  Ref<Task> task;

  void traceRefs(const std::function<void(Table*)>& visit) const override {
    Modifier::traceRefs(visit);
    if (task) visit(task.get());
  }

 protected:
  double advanceBody(double dt) override {
    TaskSystem* ts = taskSystem();
    if (!ts || !task) return dt;
    if (finishRequested_ && task->running()) ts->endTask(task.get(), dt);
    double left = ts->runHosted(*task, dt);
    // endTask ignores a task that is not running, so one whose finish was requested before its
    // start is first started by runHosted and ended here. left is then still negative, and the
    // whole dt is handed back as unused.
    if (!task->done() && finishRequested_) ts->endTask(task.get(), dt);
    return task->done() ? (left < 0 ? dt : left) : -1;
  }
};

}  // namespace

void installTaskModifiers() {
  nativeClass<TaskModifier>("TaskModifier", "Modifier");
  setModifierFactory([](Table* record, GameNode*) -> Ref<Modifier> {
    TaskSystem* ts = taskSystem();
    if (!ts || !TaskSystem::isTaskClassName(record->rawget(K::class_))) return {};
    Ref<Task> task = ts->makeTask(Value(record));
    if (!task) return {};
    Ref<Table> obj = instantiate(getClass("TaskModifier"));
    Ref<TaskModifier> m(static_cast<TaskModifier*>(obj.get()));
    m->task = task;
    return m;
  });
}

}  // namespace lo
