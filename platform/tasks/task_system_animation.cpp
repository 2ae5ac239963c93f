/*
 * Keeps an animation as a flat list of steps that refer to one another by index, and gives scripts
 * the methods that add to it. Step 0 is the top group and step 1 the body inside it. Placing a
 * step files it with its container's members and in the start or end list of the step that
 * triggers it; the task system follows those lists as steps start and end. Steps may be added
 * while the animation runs. Indexes stay valid as the list grows, but references to steps do not.
 */
#include "platform/tasks/task_system_animation.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/tasks/task_system.h"

namespace lo {

namespace {

constexpr int kTop = 0;

// Where a handle places its steps: the animation, a group of it, or a task of it.
struct Anchor {
  TasksAnimation* anim = nullptr;
  int step = -1;  // -1: the animation itself
};

// A queued task, or a handle whose animation has finished and let go of it, gives a null anim,
// which placeFrom refuses.
Anchor anchorOf(const Value& self) {
  if (auto* a = as<TasksAnimation>(self)) return {a, -1};
  if (auto* g = as<TaskGroup>(self)) return {g->animation.get(), g->step};
  if (Task* t = as<Task>(self)) return {t->animation.get(), t->animation ? t->node : -1};
  return {};
}

// On a group, Add goes inside and Also beside it; on a task both start along with it. On the
// animation itself both go into the body.
enum class Placing { Add, Also, AtEnd };

Value placeFrom(const Value& self, Placing how, const Value& record, bool group) {
  Anchor at = anchorOf(self);
  if (!at.anim) {
    qfAssert(false, "Cannot place a task: the handle belongs to no running animation");
    return {};
  }
  TasksAnimation& anim = *at.anim;
  if (at.step < 0) {
    if (how != Placing::AtEnd)
      return anim.place(anim.body, StepTrigger::GroupStart, -1, record, group);
    Value made = anim.place(kTop, StepTrigger::AfterEnd, anim.tail, record, group);
    // Moving tail makes the next atEnd on the animation follow this step, so two calls in a row
    // play one after the other.
    if (!made.isNil()) anim.tail = int(anim.steps.size()) - 1;
    return made;
  }
  const AnimationStep& step = anim.steps[size_t(at.step)];
  if (how == Placing::Add && step.isGroup) {
    return anim.place(at.step, StepTrigger::GroupStart, -1, record, group);
  }
  StepTrigger trigger = how == Placing::AtEnd ? StepTrigger::AfterEnd : StepTrigger::WithStart;
  // Read before place, which appends to the list and can leave the reference to step dangling.
  int container = step.container;
  Value made = anim.place(container, trigger, at.step, record, group);
  // A step placed after the tail becomes the tail, or the next atEnd on the animation would start
  // alongside it.
  if (!made.isNil() && container == kTop && trigger == StepTrigger::AfterEnd &&
      anim.tail == at.step)
    anim.tail = int(anim.steps.size()) - 1;
  return made;
}

void definePlacing(ClassDef def) {
  struct Op {
    const char* name;
    Placing how;
    bool group;
  };
  static const Op ops[] = {
      {"add", Placing::Add, false},       {"also", Placing::Also, false},
      {"atEnd", Placing::AtEnd, false},   {"addGroup", Placing::Add, true},
      {"alsoGroup", Placing::Also, true}, {"atEndGroup", Placing::AtEnd, true}};
  for (const Op& op : ops) {
    // Copied for the lambda, which outlives the loop.
    Placing how = op.how;
    bool group = op.group;
    def.method(op.name, [how, group](Args a) -> Values {
      return {placeFrom(arg(a, 0), how, arg(a, 1), group)};
    });
  }
}

}  // namespace

TasksAnimation::TasksAnimation() {
  steps.resize(2);
  steps[kTop].isGroup = true;
  steps[1].isGroup = true;
  steps[1].container = kTop;
  // As a member the body keeps the top group open until it ends; as an onStart entry it starts
  // along with it.
  steps[kTop].members.push_back(1);
  steps[kTop].onStart.push_back(1);
}

Value TasksAnimation::place(int container, StepTrigger trigger, int ref, const Value& record,
                            bool group) {
  if (finished) {
    qfAssert(false,
             "Cannot place a task on the animation '" + toText(get(K::id)) + "': it has ended");
    return {};
  }
  AnimationStep step;
  step.container = container;
  Value handle;
  if (group) {
    Table* cls = getClass("TaskGroup");
    Ref<Table> g = instantiate(cls);
    auto* tg = static_cast<TaskGroup*>(g.get());
    tg->animation = Ref<TasksAnimation>(this);
    tg->step = int(steps.size());
    step.group = Ref<TaskGroup>(tg);
    step.isGroup = true;
    handle = Value(g);
  } else {
    TaskSystem* ts = taskSystem();
    if (!ts) return {};
    Ref<Task> task = ts->makeTask(record, " (animation '" + toText(get(K::id)) + "')");
    if (!task) return {};
    task->animation = Ref<TasksAnimation>(this);
    // Read after makeTask, whose init call may have placed steps of its own: the index has to
    // match the push_back below.
    task->node = int(steps.size());
    step.task = task;
    handle = Value(task);
  }
  int idx = int(steps.size());
  steps.push_back(std::move(step));
  steps[size_t(container)].members.push_back(idx);
  // Tells whether the trigger has already passed. The lists are read just once, when a step starts
  // or ends, so a late entry would never be picked up from them.
  bool due = false;
  switch (trigger) {
    case StepTrigger::GroupStart:
      steps[size_t(container)].onStart.push_back(idx);
      due = steps[size_t(container)].started;
      break;
    case StepTrigger::WithStart:
      steps[size_t(ref)].onStart.push_back(idx);
      due = steps[size_t(ref)].started;
      break;
    case StepTrigger::AfterEnd:
      steps[size_t(ref)].onEnd.push_back(idx);
      due = steps[size_t(ref)].done;
      break;
  }
  // A late step starts at the moment of the call: placed from a finish that runs 5 ms before the
  // frame's end, it starts with a leftover of 5.
  if (due && started)
    if (TaskSystem* ts = taskSystem())
      ts->schedule({Ref<TasksAnimation>(this), idx, {}, ts->leftoverNow()});
  return handle;
}

// The copy holds its tasks, so callers can end them while walking it.
std::vector<Ref<Task>> TasksAnimation::runningTasks() const {
  std::vector<Ref<Task>> out;
  for (const AnimationStep& s : steps)
    if (s.task && s.task->running()) out.push_back(s.task);
  std::sort(out.begin(), out.end(),
            [](const Ref<Task>& a, const Ref<Task>& b) { return a->seq < b->seq; });
  return out;
}

void TasksAnimation::traceRefs(const std::function<void(Table*)>& visit) const {
  for (const AnimationStep& s : steps) {
    if (s.task) visit(s.task.get());
    if (s.group) visit(s.group.get());
  }
  if (actors) visit(actors.get());
}

void TasksAnimation::clearRefs() {
  steps.clear();
  actors = {};
}

void TaskGroup::traceRefs(const std::function<void(Table*)>& visit) const {
  if (animation) visit(animation.get());
}

// The descriptor's fields that the animation carries (the steps are built separately).
void setupAnimationFrom(TasksAnimation& anim, const Value& desc) {
  Table* d = desc.asTable();
  if (!d) return;
  d->forEach([&](const Value& k, const Value& v) {
    if (k == K::class_ || k == K::list || k == K::tree) return;
    // A second setup overwrites fields of the same name and leaves the others.
    anim.set(k, v);
  });
}

void installAnimationClasses() {
  auto animClass = nativeClass<TasksAnimation>("TasksAnimation");
  definePlacing(animClass);
  animClass
      .method<TasksAnimation>("setup",
                              [](TasksAnimation& a, Args args) -> Values {
                                setupAnimationFrom(a, arg(args, 0));
                                return {};
                              })
      .method<TasksAnimation>("getActors",
                              [](TasksAnimation& a, Args) -> Values {
                                if (!a.actors) a.actors = Table::make();
                                return {Value(a.actors)};
                              })
      .readOnly<TasksAnimation>("isFinished",
                                [](TasksAnimation& a) -> Value { return Value(a.finished); });
  definePlacing(nativeClass<TaskGroup>("TaskGroup"));
  // Adds the methods to the existing class, so Task has to be filed before this runs.
  definePlacing(ClassDef(getClass("Task")));
}

}  // namespace lo
