/*
 * Runs tasks on one clock, whether they sit in a queue, in the steps of a TasksAnimation or in a
 * host that calls runHosted. A task goes from Created through Running and Ending to Done, and its
 * end releases what follows: the next steps or the new queue head. Moments travel as leftovers,
 * the time still to go to the frame's end, so a follower starts when its predecessor ended and not
 * at the frame boundary. Followers pass through pending_ and drain; what is made inside a frame
 * goes through fresh_, the rest waits for the next tick.
 */
#include "platform/tasks/task_system.h"

#include <algorithm>
#include <limits>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/main_loop.h"
#include "platform/core/script_services.h"
#include "platform/tasks/actor_state.h"
#include "platform/tasks/walk_to_task.h"

namespace lo {

namespace {

// At most this many starts a tick of what the tick itself made; the rest wait for the next
// frame, so animations that make one another at ever smaller leftovers cannot hold up a frame.
constexpr size_t kMaxFreshStarts = 1000;

Ref<TaskSystem> gTaskSystem;

// Sets the moment of the calls made in a scope (see leftoverNow), restoring it on leaving.
class AtMoment {
 public:
  AtMoment(double& credit, double leftover) : credit_(credit), saved_(credit) { credit = leftover; }
  ~AtMoment() { credit_ = saved_; }
  AtMoment(const AtMoment&) = delete;
  AtMoment& operator=(const AtMoment&) = delete;

 private:
  double& credit_;
  double saved_;
};

// No return value is not a refusal: a method that returns nothing lets the start or the skip go
// on.
bool answeredFalse(const Values& r) {
  return !r.empty() && r[0].isFalse();
}

bool isDeleted(const Value& actor) {
  Table* t = actor.asTable();
  return t && t->get(K::__deleted).truthy();
}

// Walks up the base classes, so Task itself and its descendants pass, while a null class fails.
bool isTaskClass(Table* cls) {
  Table* task = getClass("Task");
  for (const ClassInfo* c = cls ? cls->classInfo() : nullptr; c; c = c->baseInfo())
    if (c->self == task) return true;
  return false;
}

}  // namespace

TaskSystem* taskSystem() {
  return gTaskSystem.get();
}

Ref<Task> TaskSystem::makeTask(const Value& record, const std::string& where) {
  Table* rec = record.asTable();
  if (!rec) {
    qfAssert(false, "A task record must be a table, not " + toText(record) + where);
    return {};
  }
  Value className = rec->rawget(K::class_);
  // A record without a class name makes a plain Task.
  std::string name = className.isString() ? className.str() : "Task";
  Table* cls = getClass(name);
  if (!isTaskClass(cls)) {
    if (!standInUnknownClasses) {
      qfAssert(false, "Unknown task class '" + name + "'" + where);
      return {};
    }
    cls = getClass("Task");
  }
  // Differs just when Task was put in place of the record's class above, since an accepted class
  // is the one its name looks up.
  bool standIn = cls != getClass(name);
  Ref<Table> obj = instantiate(cls);
  Ref<Task> task(dynamic_cast<Task*>(obj.get()));
  if (!task) {
    qfAssert(false, "Task class '" + name + "' is not built as a task" + where);
    return {};
  }
  task->rawset(K::class_, Value(cls));
  task->recordClass = name;
  copySetupTable(task.get(), rec);
  if (standIn && onStandIn) onStandIn(*task, *rec);
  // Runs last, so init finds the class and the record's fields already on the task; it is handed
  // the record itself as well.
  protectedInvoke(Value(task), K::init, record);
  return task;
}

// The pointer is good only until queues_ gains or loses an entry, because the queues live inside a
// vector.
std::deque<Ref<Task>>* TaskSystem::queueOf(const Value& key) {
  for (auto& [k, q] : queues_)
    if (k == key) return &q;
  return nullptr;
}

const std::deque<Ref<Task>>* TaskSystem::queueOf(const Value& key) const {
  for (const auto& [k, q] : queues_)
    if (k == key) return &q;
  return nullptr;
}

Ref<Task> TaskSystem::addTask(const Value& record, bool atFront) {
  Ref<Task> task = makeTask(record);
  if (!task) return {};
  Value actor = task->actor();
  // Only a table actor shares a queue. A task whose actor is a name or nothing is its own key and
  // waits behind no other; a name is resolved later, in startTask, and the key stays as it is.
  Value key = actor.isTable() ? actor : Value(task);
  task->queueKey = key;
  auto* q = queueOf(key);
  if (!q) {
    queues_.emplace_back(key, std::deque<Ref<Task>>());
    q = &queues_.back().second;
  }
  if (atFront) {
    // The old head stays Running but gets no updates from tick while suspended; startQueueHead
    // clears the flag when it is at the front again.
    if (!q->empty() && q->front()->running()) q->front()->suspended = true;
    q->push_front(task);
  } else {
    q->push_back(task);
  }
  if (q->front() != task) return task;
  // Made at a moment before the frame's end, the queue starts within this tick with credit_ as its
  // leftover; otherwise its key waits for the next tick.
  if (madeFresh())
    fresh_.push_back({{}, key, credit_});
  else
    waitingQueues_.push_back(key);
  return task;
}

// The head is either new and gets scheduled, or was held back by a task put in front of it and
// goes on. Two calls for one key start nothing twice, because startTask checks for Created again.
void TaskSystem::startQueueHead(const Value& key, double leftover) {
  auto* q = queueOf(key);
  if (!q || q->empty()) return;
  Ref<Task> head = q->front();
  if (head->state == Task::State::Created) {
    schedule({{}, -1, head, leftover});
  } else if (head->running()) {
    head->suspended = false;
  }
}

// Counts tasks not yet started, so a lone head that waits for its first tick counts too, while a
// suspended one does not.
bool TaskSystem::hasTaskFor(const Value& actor) const {
  const auto* q = queueOf(actor);
  if (!q) return false;
  return std::any_of(q->begin(), q->end(),
                     [](const Ref<Task>& t) { return t->state == Task::State::Created; });
}

Ref<Table> TaskSystem::tasksFor(const Value& actor) const {
  Ref<Table> out = Table::make();
  if (const auto* q = queueOf(actor))
    for (const Ref<Task>& t : *q) out->push(Value(t));
  return out;
}

// The first call starts the task, and startTask already gives it an update with dt, so it loses no
// frame. The answer is the endLeftover that completeEnd stored.
double TaskSystem::runHosted(Task& task, double dt) {
  Ref<Task> keep(&task);
  if (task.state == Task::State::Created) {
    startTask(task, dt);
    drain();
  } else if (task.running()) {
    runUpdate(task, dt);
  }
  return task.done() ? task.endLeftover : -1;
}

bool TaskSystem::isTaskClassName(const Value& name) {
  return name.isString() && isTaskClass(getClass(name.str()));
}

// A running task ends through endTask and lets its followers on. One still Created leaves its
// queue and gets the onTaskCancel hook, but neither its cancel nor its finish is called.
void TaskSystem::cancelTask(Task* task) {
  if (!task || task->done()) return;
  if (task->running()) {
    endTask(task, leftoverNow(), true);
    return;
  }
  // A task in Ending is already inside its finish or cancel, so a second cancel changes nothing.
  if (task->state != Task::State::Created) return;
  Ref<Task> keep(task);
  task->state = Task::State::Done;
  task->cancelled = true;
  if (auto* q = task->queueKey.isNil() ? nullptr : queueOf(task->queueKey)) {
    q->erase(std::remove(q->begin(), q->end(), keep), q->end());
  }
  task->queueKey = Value();
  hook("onTaskCancel", Value(keep));
  // A cancelled step that has not started passes on at once when its turn comes.
}

// Goes over a copied list and asks running() again, because one cancel can end tasks further on.
void TaskSystem::cancelWhere(const std::function<bool(Task&)>& match) {
  for (const Ref<Task>& t : runningInOrder())
    if (t->running() && match(*t)) cancelTask(t.get());
}

void TaskSystem::cancelAllTasksFor(const Value& actor) {
  if (auto* q = queueOf(actor)) {
    // Were the head cancelled first, completeEnd would start the next task just for it to be
    // cancelled in turn.
    std::vector<Ref<Task>> tasks(q->rbegin(), q->rend());  // waiting ones first
    for (const Ref<Task>& t : tasks) cancelTask(t.get());
  }
  // Animations run tasks on the actor outside its queue; these are found by their actor. Steps
  // that have not started keep their turn.
  cancelWhere([&](Task& t) { return t.actor() == actor; });
}

Ref<TasksAnimation> TaskSystem::newAnimation(const Value& options, const Value& actors) {
  Ref<Table> obj = instantiate(getClass("TasksAnimation"));
  Ref<TasksAnimation> anim(static_cast<TasksAnimation*>(obj.get()));
  setupAnimationFrom(*anim, options);
  // Never left null, because resolveActor indexes this table.
  anim->actors = actors.isTable() ? Ref<Table>(actors.asTable()) : Table::make();
  animations_.push_back(anim);
  if (madeFresh())
    fresh_.push_back({anim, {}, credit_});
  else
    waitingAnimations_.push_back(anim);
  // skipWith collects these once its own animation is through, so the skip reaches what the
  // skipped tasks made.
  if (skipDepth_ > 0) madeWhileSkipping_.push_back(anim);
  return anim;
}

void TaskSystem::schedule(Pending p) {
  pending_.push_back(std::move(p));
  drain();
}

// Made now during a tick, before the end of its frame, and within the bounds of startFresh.
bool TaskSystem::madeFresh() const {
  // At credit_ 0 no time is left in the frame. startLimit_ is infinite until startFresh sets it to
  // the leftover of the start under way: below a start at leftover 10, something made at 4 starts
  // in this tick and something made at 10 waits.
  return ticking_ && credit_ > 0 && credit_ < startLimit_ && freshStarts_ < kMaxFreshStarts;
}

// What one of these starts makes at its own moment or later waits for the next frame, so a loop
// of animations that make one another at no cost in time plays a round or two a frame.
void TaskSystem::startFresh() {
  while (!fresh_.empty()) {
    Fresh f = std::move(fresh_.front());
    fresh_.pop_front();
    ++freshStarts_;
    // The bound stays in force through drain, since the steps that follow run there and make
    // things too.
    double saved = std::exchange(startLimit_, f.leftover);
    if (f.anim)
      startAnimation(*f.anim, f.leftover);
    else
      startQueueHead(f.queue, f.leftover);
    drain();
    startLimit_ = saved;
  }
}

// Only the outermost call loops; a nested one returns at once and leaves its entries to that loop.
// Long chains of instant steps thus use the queue and not the call stack, and start first in,
// first out.
void TaskSystem::drain() {
  if (draining_) return;
  draining_ = true;
  while (!pending_.empty()) {
    // Taken out before it runs, as the start may append to pending_.
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    if (p.anim) {
      if (!p.anim->finished) startStep(*p.anim, p.step, p.leftover);
    } else if (p.task) {
      startTask(*p.task, p.leftover);
    }
  }
  draining_ = false;
}

void TaskSystem::startAnimation(TasksAnimation& anim, double leftover) {
  if (anim.started || anim.finished) return;
  Ref<TasksAnimation> keep(&anim);
  anim.started = true;
  // With now_ at 1000 and a leftover of 4, the animation began at 996.
  anim.startTime = now_ - leftover;
  anim.seq = ++seq_;
  if (observer.animationStarted) observer.animationStarted(anim, anim.startTime);
  // Until the scope ends leftoverNow gives this leftover, so whatever the hook makes dates from
  // the animation's start.
  AtMoment at(credit_, leftover);
  hook("onAnimationStarted", Value(keep));
  // Step 0 is the top group and its start lets in the rest. Steps placed by the hook are already
  // in the lists by now, and if the hook removed the animation, drain drops this entry.
  schedule({keep, 0, {}, leftover});
}

void TaskSystem::startStep(TasksAnimation& anim, int step, double leftover) {
  AnimationStep& s = anim.steps[size_t(step)];
  if (s.started) return;
  s.started = true;
  // Queued before the step itself runs, so companions come ahead of anything the step's end
  // releases.
  for (int next : std::vector<int>(s.onStart)) pending_.push_back({Ref(&anim), next, {}, leftover});
  if (s.isGroup) {
    // An empty group ends the moment it starts, since there is no member whose end could do it.
    if (s.members.empty()) stepEnded(anim, step, leftover);
    return;
  }
  // Copied out of the step, because script calls under startTask can place steps and so move the
  // vector's elements.
  Ref<Task> task = s.task;
  if (task->done()) {
    stepEnded(anim, step, leftover);  // cancelled before its turn
    return;
  }
  startTask(*task, leftover);
}

void TaskSystem::resolveActor(Task& task) {
  Value actor = task.actor();
  if (!actor.isString()) return;
  Value actors = task.animation ? Value(task.animation->actors) : Value();
  if (task.animation) {
    Value names = task.animation->get(K::actors);
    if (Table* list = names.asTable()) {
      for (size_t i = 1; i <= list->length(); ++i) {
        // The names in the animation's actors field pair up by position with the tables given to
        // newAnimation: with names a and b, actor b takes the second table. A match without a
        // table is passed over and the search goes on.
        if (list->rawget(Value(double(i))) != actor) continue;
        Value resolved = task.animation->actors->rawget(Value(double(i)));
        if (resolved.isTable()) {
          task.set(K::actor, resolved);
          return;
        }
      }
    }
  }
  Value resolved = first(protectedInvoke(Value(this), K::resolveActorName, actor, actors));
  // Without a table in the answer the actor stays a name.
  if (resolved.isTable()) task.set(K::actor, resolved);
}

void TaskSystem::startTask(Task& task, double leftover) {
  if (task.state != Task::State::Created) return;
  Ref<Task> keep(&task);
  AtMoment at(credit_, leftover);
  resolveActor(task);
  // Set before the hook, because endTask ignores a task that is not running and the hook may want
  // to end this one.
  task.state = Task::State::Running;
  task.seq = ++seq_;
  task.startTime = now_ - leftover;
  if (observer.taskStarted) observer.taskStarted(task, task.startTime);
  hook("onTaskStart", Value(keep));
  // The hook and start may each end or cancel the task, so its state is asked again after both.
  if (!task.running()) return;
  Values started = protectedInvoke(Value(keep), K::start);
  if (!task.running()) return;
  if (answeredFalse(started)) {
    // A start that answers false takes no time: the whole leftover passes to what follows.
    endTask(&task, leftover);
    return;
  }
  // Steps let in by a skip are started and skipped in turn; one that refuses runs on like any
  // other.
  if (task.animation && task.animation->skipping && trySkip(task)) return;
  // The rest of the frame goes to a first update: a task started 4 ms before the frame's end gets
  // a dt of 4 and does not wait for the next tick.
  if (!task.suspended) runUpdate(task, leftover);
}

void TaskSystem::runUpdate(Task& task, double dt) {
  Ref<Task> keep(&task);
  Value actor = task.actor();
  if (isDeleted(actor)) {
    // The whole queue goes at once, or the tasks behind would start one after another on the
    // deleted actor.
    if (task.queueKey == actor)
      cancelAllTasksFor(actor);
    else
      cancelTask(&task);
    return;
  }
  double before = task.elapsed;
  bool first = task.updates++ == 0;
  Values r;
  {
    // An update counts as run at the frame's end, so what it makes waits for the next tick.
    AtMoment at(credit_, 0);
    r = protectedInvoke(Value(keep), K::update, dt);
  }
  // A truthy answer ends the task, unless the update has already ended it by other means.
  if (!task.running() || r.empty() || !r[0].truthy()) return;
  double d = task.duration();
  double leftover = 0;
  // A task may state the time it did not need, capped at dt. Otherwise the overshoot counts, but
  // only in the update that crosses the duration: with d 100, before 90 and elapsed 106, the
  // follower gets 6. A task that answers later than that passes on 0. For d 0 the first update
  // counts as the crossing, as before can't be below 0.
  if (task.unusedTime >= 0)
    leftover = std::min(task.unusedTime, dt);
  else if (d != Task::kUntilEnded && task.elapsed >= d && (before < d || (first && d == 0)))
    leftover = std::clamp(task.elapsed - d, 0.0, dt);
  endTask(&task, leftover);
}

void TaskSystem::endTask(Task* task, double leftover, bool cancel) {
  if (!task || !task->running()) return;
  Ref<Task> keep(task);
  // Bars a second endTask from inside finish or cancel, while completeEnd still accepts the task.
  task->state = Task::State::Ending;
  task->cancelled = cancel;
  AtMoment at(credit_, leftover);
  Value self(keep);
  // A cancelled task without a cancel method gets finish instead.
  if (cancel && self[K::cancel].isCallable())
    protectedInvoke(self, K::cancel);
  else
    protectedInvoke(self, K::finish);
  // Serves classes whose finish does not complete the end itself; if it has done so, the task is
  // Done and this returns at once.
  completeEnd(task, leftover);
}

void TaskSystem::completeEnd(Task* task, double leftover) {
  if (!task || task->done() || task->state == Task::State::Created) return;
  Ref<Task> keep(task);
  // Set before the observer and the hook, so calls that come back from them find the task over.
  task->state = Task::State::Done;
  task->endTime = now_ - leftover;
  task->endLeftover = leftover;
  if (observer.taskEnded) observer.taskEnded(*task, task->endTime);
  hook(task->cancelled ? "onTaskCancel" : "onTaskFinish", Value(keep));
  // A hosted task has neither animation nor queue, so nothing follows it here; its host reads
  // endLeftover.
  if (Ref<TasksAnimation> anim = task->animation) {
    stepEnded(*anim, task->node, leftover);
  } else if (!task->queueKey.isNil()) {
    Value key = task->queueKey;
    if (auto* q = queueOf(key)) {
      // Only the head's end lets the next task on. A suspended task cancelled further back must
      // leave the front alone.
      bool wasHead = !q->empty() && q->front() == keep;
      q->erase(std::remove(q->begin(), q->end(), keep), q->end());
      if (wasHead) startQueueHead(key, leftover);
    }
    task->queueKey = Value();
  }
  drain();
}

void TaskSystem::stepEnded(TasksAnimation& anim, int step, double leftover) {
  AnimationStep& s = anim.steps[size_t(step)];
  if (s.done) return;
  s.done = true;
  // Cancelling the tasks of a removed animation must not let in their followers.
  if (!anim.removing)
    for (int next : std::vector<int>(s.onEnd)) pending_.push_back({Ref(&anim), next, {}, leftover});
  int container = s.container;
  // A negative container marks the outermost step, whose end is the end of the animation.
  if (container < 0) {
    finishAnimation(anim, leftover);
    return;
  }
  // A group ends with its last member: members that end in one frame end in tick order, not in
  // time order.
  AnimationStep& c = anim.steps[size_t(container)];
  double end = now_ - leftover;
  // Kept as a time on the clock, because leftovers of different frames cannot be compared. With
  // now_ at 1000, members ending at leftovers 2 and then 7 give 998 and 993; 998 stays, and the
  // group passes on 2.
  c.lastEnd = c.doneMembers++ == 0 ? end : std::max(c.lastEnd, end);
  // A member placed while the group is open raises the count, so the group waits for it too.
  if (c.started && !c.done && c.doneMembers >= c.members.size())
    stepEnded(anim, container, now_ - c.lastEnd);
}

void TaskSystem::finishAnimation(TasksAnimation& anim, double leftover) {
  if (anim.finished) return;
  Ref<TasksAnimation> keep(&anim);
  anim.finished = true;
  anim.endTime = now_ - leftover;
  for (AnimationStep& s : anim.steps) {
    // Animation and task hold each other, so one link must go for either to be freed. A running
    // task keeps its link, which completeEnd follows.
    if (s.task && !s.task->running()) s.task->animation = {};
    if (s.group) s.group->animation = {};
  }
  if (!anim.started) return;  // removed before its first tick: it never began, so never ends
  AtMoment at(credit_, leftover);
  hook("onAnimationFinished", Value(keep));
  if (observer.animationFinished) observer.animationFinished(anim, anim.endTime);
}

// True means the task is no longer running and must not be updated. The skippable field is asked
// before the skip method, so a task that has it false never sees the call.
bool TaskSystem::trySkip(Task& task) {
  if (!task.running() || task.get(K::skippable).isFalse()) return false;
  Ref<Task> keep(&task);
  Values answer = protectedInvoke(Value(keep), K::skip);
  if (!task.running()) return true;
  if (answeredFalse(answer)) return false;
  // A skipped task ends through finish, not cancel.
  endTask(&task, leftoverNow());
  return true;
}

void TaskSystem::skipAnimation(TasksAnimation* anim) {
  skipWith(anim, Value());
}

void TaskSystem::skipWith(TasksAnimation* anim, const Value& exemptFlag) {
  if (!anim || anim->finished) return;
  Ref<TasksAnimation> keep(anim);
  // Skips nest, so the outer value is put back at the end.
  bool saved = skipping;
  skipping = true;
  anim->skipping = true;
  ++skipDepth_;
  // A skip from inside a step's start: the steps it lets follow start now, to be skipped too.
  bool wasDraining = std::exchange(draining_, false);
  if (!anim->started) {
    std::erase(waitingAnimations_, keep);
    // An animation that has not begun is started now with skipping set, so its steps run through
    // instead of being dropped.
    startAnimation(*anim, leftoverNow());
  } else {
    // The list is a copy of what runs now. Tasks that start during the loop are missing from it,
    // but startTask has already tried to skip them.
    for (const Ref<Task>& t : anim->runningTasks()) trySkip(*t);
  }
  drain();
  draining_ = wasDraining;
  anim->skipping = false;
  // Each round takes the list and leaves an empty one, until a round makes nothing new. With a nil
  // flag no animation is exempt.
  while (!madeWhileSkipping_.empty())
    for (const Ref<TasksAnimation>& made : std::exchange(madeWhileSkipping_, {}))
      if (exemptFlag.isNil() || !made->get(exemptFlag).isFalse()) skipWith(made.get(), exemptFlag);
  --skipDepth_;
  skipping = saved;
}

void TaskSystem::skipAll(const Value& exemptFlag) {
  // Walks a copy, as a skip can add animations; one that has finished meanwhile is passed over by
  // skipWith.
  for (const Ref<TasksAnimation>& a : std::vector(animations_))
    if (!a->get(exemptFlag).isFalse()) skipWith(a.get(), exemptFlag);
}

void TaskSystem::requestSkip() {
  skipAll(K::animSkippable);
}

void TaskSystem::autoSkip() {
  skipAll(K::allowAutoSkip);
}

void TaskSystem::removeAnimation(TasksAnimation* anim) {
  if (!anim || anim->finished) return;
  Ref<TasksAnimation> keep(anim);
  // Must come before the cancels, since stepEnded reads it to hold back the followers.
  anim->removing = true;
  std::erase(waitingAnimations_, keep);
  for (const Ref<Task>& t : anim->runningTasks()) cancelTask(t.get());
  // If the last cancel already ended the top group, this returns at once.
  finishAnimation(*anim, leftoverNow());
}

// Removes each match, not just the first, as ids need not be unique.
void TaskSystem::removeAnimationById(const Value& id) {
  for (const Ref<TasksAnimation>& a : std::vector(animations_))
    if (!a->finished && a->get(K::id) == id) removeAnimation(a.get());
}

// Queue and animation tasks draw seq from one counter, so sorting by it gives the start order
// across both. Hosted tasks are in neither list; their host drives them.
std::vector<Ref<Task>> TaskSystem::runningInOrder() const {
  std::vector<Ref<Task>> out;
  for (const Ref<TasksAnimation>& a : animations_)
    for (const AnimationStep& s : a->steps)
      if (s.task && s.task->running()) out.push_back(s.task);
  for (const auto& [key, q] : queues_)
    for (const Ref<Task>& t : q)
      if (t->running()) out.push_back(t);
  std::sort(out.begin(), out.end(),
            [](const Ref<Task>& a, const Ref<Task>& b) { return a->seq < b->seq; });
  return out;
}

bool TaskSystem::click() {
  for (const Ref<Task>& t : runningInOrder()) {
    // An earlier task's click may have ended or suspended this one.
    if (!t->running() || t->suspended) continue;
    Values r = protectedInvoke(Value(t), K::click);
    if (!r.empty() && r[0].truthy()) return true;
  }
  return false;
}

void TaskSystem::tick(double dt) {
  // A negative step counts as 0, so the clock does not run back.
  dt = std::max(dt, 0.0);
  now_ += dt;
  // Made between frames: started at the beginning of this one.
  std::vector<Ref<TasksAnimation>> made = std::exchange(waitingAnimations_, {});
  std::vector<Value> queues = std::exchange(waitingQueues_, {});
  ticking_ = true;
  credit_ = 0;
  startLimit_ = std::numeric_limits<double>::infinity();
  freshStarts_ = 0;
  // The list is taken before the new starts below, whose first update comes from startTask;
  // otherwise they would be updated twice in this tick.
  for (const Ref<Task>& t : runningInOrder())
    if (t->running() && !t->suspended) runUpdate(*t, dt);
  // Started with the whole dt, as if made at the frame's beginning: with dt 16 their first update
  // gets 16.
  for (const Ref<TasksAnimation>& a : made) startAnimation(*a, dt);
  for (const Value& key : queues) startQueueHead(key, dt);
  drain();
  startFresh();
  ticking_ = false;
  advanceActorAnimations(dt);
  // Dropped at the end of the tick, once the loops above are done with them.
  std::erase_if(animations_, [](const Ref<TasksAnimation>& a) { return a->finished; });
  std::erase_if(queues_, [](const auto& entry) { return entry.second.empty(); });
}

// Finished animations and empty queues leave only in tick, so this turns true after the tick that
// saw the last end. Waiting queue keys need no test, as their queues are in queues_.
bool TaskSystem::idle() const {
  return animations_.empty() && queues_.empty() && waitingAnimations_.empty() && fresh_.empty();
}

Value TaskSystem::standInActor(const Value& name) {
  if (!standIns_) standIns_ = Table::make();
  Value actor = standIns_->rawget(name);
  if (actor.isNil()) {
    actor = Value(instantiate(getClass("StandInActor")));
    actor.asTable()->set(K::name, name);
    actor.asTable()->set(K::x, Value(0));
    actor.asTable()->set(K::y, Value(0));
    standIns_->rawset(name, actor);
  }
  return actor;
}

void TaskSystem::hook(const char* name, const Value& arg) {
  protectedInvoke(Value(this), Value(name), arg);
}

// A reference kept in a new container belongs in this walk and in clearRefs.
void TaskSystem::traceRefs(const std::function<void(Table*)>& visit) const {
  for (const auto& a : animations_) visit(a.get());
  for (const auto& a : waitingAnimations_) visit(a.get());
  for (const auto& a : madeWhileSkipping_) visit(a.get());
  for (const auto& [key, q] : queues_) {
    if (Table* k = key.asTable()) visit(k);
    for (const auto& t : q) visit(t.get());
  }
  if (standIns_) visit(standIns_.get());
  for (const Pending& p : pending_) {
    if (p.anim) visit(p.anim.get());
    if (p.task) visit(p.task.get());
  }
  for (const Fresh& f : fresh_) {
    if (f.anim) visit(f.anim.get());
    if (Table* q = f.queue.asTable()) visit(q);
  }
}

void TaskSystem::clearRefs() {
  animations_.clear();
  waitingAnimations_.clear();
  madeWhileSkipping_.clear();
  queues_.clear();
  waitingQueues_.clear();
  pending_.clear();
  fresh_.clear();
  standIns_ = {};
}

void installTaskSystem() {
  nativeClass<Table>("StandInActor");

  using TS = TaskSystem;
  nativeClass<TS>("TaskSystem")
      .method<TS>("addTask", [](TS& ts, Args a) { return Values{ts.addTask(arg(a, 0), false)}; })
      .method<TS>("addTaskAtFront",
                  [](TS& ts, Args a) { return Values{ts.addTask(arg(a, 0), true)}; })
      .method<TS>("cancelTask", [](TS& ts, Args a) { ts.cancelTask(asTask(arg(a, 0))); })
      .method<TS>("cancelAllTasksFor", [](TS& ts, Args a) { ts.cancelAllTasksFor(arg(a, 0)); })
      .method<TS>("getTasksFor", [](TS& ts, Args a) { return Values{ts.tasksFor(arg(a, 0))}; })
      .method<TS>("hasTaskFor", [](TS& ts, Args a) { return Values{ts.hasTaskFor(arg(a, 0))}; })
      .method<TS>("newAnimation",
                  [](TS& ts, Args a) { return Values{ts.newAnimation(arg(a, 0), arg(a, 1))}; })
      .method<TS>("skipAnimation", [](TS& ts, Args a) { ts.skipAnimation(asAnimation(arg(a, 0))); })
      .method<TS>("removeAnimation",
                  [](TS& ts, Args a) {
                    // Takes an animation object or, failing that, an id.
                    if (TasksAnimation* anim = asAnimation(arg(a, 0)))
                      ts.removeAnimation(anim);
                    else
                      ts.removeAnimationById(arg(a, 0));
                  })
      .method<TS>("requestSkip", [](TS& ts, Args) { ts.requestSkip(); })
      .method<TS>("autoSkip", [](TS& ts, Args) { ts.autoSkip(); })
      .method<TS>("click", [](TS& ts, Args) { return Values{Value(ts.click())}; })
      .method<TS>("standInActor", [](TS& ts, Args a) { return Values{ts.standInActor(arg(a, 0))}; })
      .method<TS>("tick", [](TS& ts, Args a) { ts.tick(arg(a, 0).asNumber()); })
      .property<TaskSystem>(
          "skipping", [](TaskSystem& ts) { return Value(ts.skipping); },
          [](TaskSystem& ts, const Value& v) { ts.skipping = v.truthy(); });
  Ref<Table> obj = instantiate(getClass("TaskSystem"));
  gTaskSystem = Ref<TaskSystem>(static_cast<TaskSystem*>(obj.get()));
  setGlobal("taskSystem", Value(obj));
  // Looks the system up on each tick instead of capturing it, so the ticker does nothing when
  // there is none.
  mainLoop().addTicker("taskSystem", [](double dt) {
    if (TaskSystem* ts = taskSystem()) ts->tick(dt);
  });
}

}  // namespace lo
