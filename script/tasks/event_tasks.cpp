// The tasks of scripted side objectives, acting on the running scripted event `ActiveEvent`:
// AttentionBarTask (a request balloon over an object, answered by a click and work), ClickTask
// (enough clicks on objects in time), EventPassStep, EventFailStep and StartEventTask. The two
// request tasks take over the click and work handling of their objects while they run and give
// it back when they finish.

#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/level/object.h"
#include "platform/tasks/task.h"
#include "script/events/event_support.h"
#include "script/keys.h"
#include "script/super_call.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

const char* const kExclamation = "images/game_scene/exclamation_icon";

// A global that is not a table counts as no event.
Value activeEvent() {
  Value e = global("ActiveEvent");
  return e.isTable() ? e : Value();
}

// Without an active event the step is silently dropped.
void onActiveEvent(const Value& op) {
  if (Value e = activeEvent(); e.isTable()) invoke(e, op);
}

// Only nil is replaced; a stored false or 0 stays.
void setDefault(Task& t, const Value& key, const Value& v) {
  if (t.get(key).isNil()) t.set(key, v);
}

// A request balloon with one slot, the icon, over the object as its overhead, covering the one it
// shows until the task ends.
Value requestBalloon(const Value& object, const Value& icon) {
  // The answer is nil for an object that is not a node, and also when addChild makes no balloon.
  if (!asNode(object)) return {};
  Value balloon =
      first(invoke(object, K::addChild,
                   Value(record({{K::class_, "OrderBalloon"}, {K::showDuringStory, true}}))));
  if (!balloon.isTable()) return {};
  invoke(balloon, K::addSlot, icon);
  invoke(balloon, K::update, 1, false);
  // A balloon covered here has to be given to uncoverOverhead later, as both finish methods do
  // with theirs.
  coverOverhead(object, balloon);
  return balloon;
}

// Plays the animation unless one of this task's plays; the mark clears at its end.
void triggerAnimation(Task& t, const Value& id) {
  if (id.isNil() || t.get(K::playingAnimation).truthy()) return;
  // Raised before playing, so an animationEnded that comes during the call is not overwritten.
  // When no animation starts, nothing would ever clear the mark, so it is taken back.
  t.set(K::playingAnimation, true);
  if (!events::playAnimation(id, Value(&t), "animationEnded").isTable())
    t.set(K::playingAnimation, false);
}

// The finish effects run once; the base finish then ends the task.
bool firstFinish(Task& t) {
  // The mark is set at the first call, so a finish that is called again, even from within the
  // first, gets false.
  if (t.get(K::requestFinished).truthy()) return false;
  t.set(K::requestFinished, true);
  return true;
}

// cls must name the class whose finish is calling, not the task's own class, because the base is
// looked up from it. For a task of a class derived from ClickTask, its own class would lead back
// to ClickTask's finish and recurse.
void baseFinish(const char* cls, Task& t) {
  callSuper(cls, K::finish, t, {});
}

// Attention bar.

Task* attentionTaskOf(const Value& actor) {
  // Null once finishAttention has cleared the field; the click and work handlers then fall through
  // to the class's own hooks.
  return asTask(actor[K::attentionBarTask]);
}

Values initAttention(Task& t, Args) {
  setDefault(t, K::attentionBarTime, 0);
  t.set(K::showGreenRect, t.get(K::showGreenRect).truthy());
  double time = t.get(K::attentionBarTime).asNumber(0);
  // A time of 0 leaves nothing to count down, so only a click or work can end the request. A time
  // of 5000 with onlyFinishOnClick unset gives a timed one.
  t.set(K::onlyFinishOnClick, t.get(K::onlyFinishOnClick).truthy() || time == 0);
  t.set(K::onClickEventWorks, t.get(K::onClickEventWorks).truthy());
  setDefault(t, K::requestIcon, kExclamation);
  t.set(K::timeAttentionBarTaskTotal, time);
  t.set(K::timeAttentioBarTask, time);
  t.set(K::stopCounter, false);
  t.set(K::playingAnimation, false);
  return {};
}

Values attentionClick(Args a) {
  Value actor = arg(a, 0);
  Task* t = attentionTaskOf(actor);
  // The object's own onClick may still be this function, so the class's hook is called instead.
  // The first argument is cut off because callClassHook puts the object in front itself.
  if (!t) return callClassHook(actor, K::onClick, a.subspan(1));
  if (t->get(K::onlyFinishOnClick).truthy()) {
    // In click-only mode the click ends the request only with onClickEventWorks; otherwise it is
    // an ordinary click, and attentionWorkStart ends the request.
    if (!t->get(K::onClickEventWorks).truthy())
      return callClassHook(actor, K::onClick, a.subspan(1));
    triggerAnimation(*t, t->get(K::onPassedAnimation));
    invoke(Value(t), K::finish);
    return {true};
  }
  // In timed mode a click does not finish the task. It stops the countdown, passes the click on
  // and blocks further clicks; attentionWorkStart then finishes the request and passes the step.
  t->set(K::stopCounter, true);
  triggerAnimation(*t, t->get(K::onPassedAnimation));
  callClassHook(actor, K::onClick, a.subspan(1));
  actor.asTable()->set(K::clickable, false);
  return {true};
}

Values attentionWorkStart(Args a) {
  Value actor = arg(a, 0), work = arg(a, 1);
  Task* t = attentionTaskOf(actor);
  if (!t) return callClassHook(actor, K::onWorkStart, a.subspan(1));
  // finish clears the actor's attentionBarTask, which may be the last hold on the task, so it is
  // kept alive for the rest of this call.
  Ref<Task> keep(t);
  if (t->get(K::onlyFinishOnClick).truthy()) {
    triggerAnimation(*t, t->get(K::onPassedAnimation));
    invoke(Value(t), K::finish);
    return {false};
  }
  invoke(actor, K::defaultOnWorkStart, work);
  callClassHook(actor, K::onWorkStart, a.subspan(1));
  triggerAnimation(*t, t->get(K::onPassedAnimation));
  // finish gives the object its handlers back before the event moves on, so whatever passStep
  // starts finds the object restored.
  invoke(Value(t), K::finish);
  onActiveEvent(K::passStep);
  return {true};
}

Values startAttention(Task& t, Args) {
  Value actor = t.get(K::actor);
  Table* a = actor.asTable();
  if (!asNode(actor)) {
    qfAssert(false, "AttentionBarTask needs an actor.");
    return {Value(false)};
  }
  t.set(K::customer, actor);
  Value balloon = requestBalloon(actor, t.get(K::requestIcon));
  t.set(K::orderBalloon, balloon);
  if (t.get(K::showGreenRect).truthy()) invoke(balloon, K::showTimeBar);
  // The old values are saved on the actor before the new ones go in, as finishAttention restores
  // from these fields. clickable is saved as a boolean, so an unset one comes back as false.
  a->set(K::previous_onClick, actor[K::onClick]);
  a->set(K::previous_onWorkStart, actor[K::onWorkStart]);
  a->set(K::previous_allowWork, actor[K::allowWork]);
  a->set(K::orig_clickable, actor[K::clickable].truthy());
  a->set(K::clickable, true);
  a->set(K::attentionBarTask, Value(&t));
  a->set(K::onClick, fn(attentionClick, "onClick"));
  a->set(K::onWorkStart, fn(attentionWorkStart, "onWorkStart"));
  a->set(K::allowWork, fn([](Args) -> Values { return {true}; }, "allowWork"));
  return {};
}

Values updateAttention(Task& t, Args a) {
  // Click-only requests have no countdown. The answer is false throughout, since the end comes
  // from calling finish and not from update's result.
  if (t.get(K::onlyFinishOnClick).truthy() || !t.running()) return {Value(false)};
  double total = t.get(K::timeAttentionBarTaskTotal).asNumber(0);
  if (!t.get(K::stopCounter).truthy()) {
    // With a total of 4000, a first tick of 1000 leaves 3000 and sets the bar to 0.75.
    double left = t.get(K::timeAttentioBarTask).asNumber(0) - arg(a, 0).asNumber(0);
    t.set(K::timeAttentioBarTask, left);
    if (t.get(K::showGreenRect).truthy() && total > 0)
      invoke(t.get(K::orderBalloon), K::SetFraction, left / total);
  }
  // Exactly 0 does not fail yet. A counter stopped by a click keeps its last value, so a request
  // answered in time does not fail later.
  if (t.get(K::timeAttentioBarTask).asNumber(0) < 0) {
    triggerAnimation(t, t.get(K::onFailedAnimation));
    invoke(Value(&t), K::finish);
  }
  return {Value(false)};
}

Values finishAttention(Task& t, Args) {
  bool first = firstFinish(t);
  // The base finish runs on repeated calls too; only the restoring below is limited to the first.
  baseFinish("AttentionBarTask", t);
  if (!first) return {};
  Value balloon = t.get(K::orderBalloon);
  invoke(balloon, K::SetFraction, 0);
  invoke(balloon, K::hide);
  uncoverOverhead(t.get(K::customer), balloon);
  if (Table* a = t.get(K::customer).asTable()) {
    a->set(K::clickable, a->get(K::orig_clickable));
    a->set(K::onClick, a->get(K::previous_onClick));
    a->set(K::onWorkStart, a->get(K::previous_onWorkStart));
    a->set(K::allowWork, a->get(K::previous_allowWork));
    // The field is cleared only while it still points to this task, so another task that has taken
    // the object keeps its mark.
    if (asTask(a->get(K::attentionBarTask)) == &t) a->set(K::attentionBarTask, Value());
  }
  return {};
}

// Click request.

Values initClick(Task& t, Args) {
  setDefault(t, K::amountOfClicks, 10);
  setDefault(t, K::timeToClick, 3000);
  setDefault(t, K::requestIcon, kExclamation);
  double amount = t.get(K::amountOfClicks).asNumber(10);
  Value event = activeEvent();
  // Progress already made counts as clicks: 0.3 of 10 starts the counter at 3. Without an event it
  // starts at 1.
  t.set(K::clickCounter, event.isTable() ? amount * event[K::progress].asNumber(0) : 1);
  // One time limit for all the clicks together; a click does not restart it.
  t.set(K::clickTimer, t.get(K::timeToClick));
  t.set(K::playingAnimation, false);
  return {};
}

Values clickTaskClick(Args a) {
  Task* t = asTask(arg(a, 0)[K::clickTask]);
  // The click is answered with true even when the task is absent or not running, so it does not go
  // on to the object's former handler.
  if (!t || !t->running()) return {true};
  invoke(Value(t), K::IncreaseBar);
  triggerAnimation(*t, t->get(K::onClickAnimation));
  return {true};
}

Values startClick(Task& t, Args) {
  Value ids = events::listOr(t.get(K::requestObjectsIDs));
  Ref<Table> objects = Table::make();
  for (double i = 1; i <= events::listLength(ids); ++i) {
    Value id = events::at(ids, i), obj = events::levelCall("getObject", id);
    // A missing object is reported and left out; the others still take part.
    qfAssert(obj.isTable(), "request object " + toText(id) +
                                " could not be found in the level for function event '" +
                                toText(t.get(K::name)) + "'.");
    if (!obj.isTable()) continue;
    // Only tables get into this list, which is why finishClick can use its entries unchecked.
    objects->push(obj);
    Table& o = *obj.asTable();
    // The state to restore lives on the object itself, and has to be saved before the two fields
    // are replaced.
    o.set(K::oldOnClick, obj[K::onClick]);
    o.set(K::oldClickableValue, obj[K::clickable].truthy());
    o.set(K::clickable, true);
    o.set(K::clickBalloon, requestBalloon(obj, t.get(K::requestIcon)));
    o.set(K::clickTask, Value(&t));
    o.set(K::onClick, fn(clickTaskClick, "onClick"));
  }
  t.set(K::requestObjects, Value(objects));
  return {};
}

Values increaseBar(Task& t, Args) {
  // The count goes up even without an event; with one, its progress becomes the share reached, so
  // 4 clicks of 10 set 0.4.
  double count = t.get(K::clickCounter).asNumber(0) + 1;
  t.set(K::clickCounter, count);
  if (Value e = activeEvent(); e.isTable())
    invoke(e, K::setProgress, count / t.get(K::amountOfClicks).asNumber(10));
  return {};
}

Values updateClick(Task& t, Args a) {
  if (!t.running()) return {Value(false)};
  // finish drops the objects' references to the task, so this one keeps it valid until the call
  // returns.
  Ref<Task> keep(&t);
  t.set(K::clickTimer, t.get(K::clickTimer).asNumber(0) - arg(a, 0).asNumber(0));
  // The count has to exceed the amount: starting from 1 with an amount of 10, the tenth click
  // makes 11 and passes. It is tested before the timer, so reaching it on the tick in which time
  // runs out still passes.
  if (t.get(K::clickCounter).asNumber(0) > t.get(K::amountOfClicks).asNumber(10)) {
    invoke(Value(&t), K::finish);
    onActiveEvent(K::passStep);
  } else if (t.get(K::clickTimer).asNumber(0) < 0) {
    // Running out of time only finishes the task; the event gets neither passStep nor failStep
    // from here.
    invoke(Value(&t), K::finish);
  }
  return {Value(false)};
}

Values finishClick(Task& t, Args) {
  if (firstFinish(t)) {
    Value objects = t.get(K::requestObjects);
    for (double i = 1; i <= events::listLength(objects); ++i) {
      Value obj = events::at(objects, i);
      Table& o = *obj.asTable();
      o.set(K::onClick, o.get(K::oldOnClick));
      o.set(K::clickable, o.get(K::oldClickableValue));
      if (asTask(o.get(K::clickTask)) == &t) o.set(K::clickTask, Value());
      Value balloon = o.get(K::clickBalloon);
      // The object's former overhead is uncovered first, then the balloon is removed from the
      // scene, and last the field is emptied so that the object does not hold on to it.
      uncoverOverhead(obj, balloon);
      if (GameNode* b = asNode(balloon)) b->remove();
      o.set(K::clickBalloon, Value());
    }
  }
  baseFinish("ClickTask", t);
  return {};
}

Values startEvent(Task& t, Args) {
  Value id = t.get(K::eventID);
  Value event = events::levelCall("getSpriteExt", id);
  qfAssert(event.isTable(), "Event with ID '" + toText(id) + "' could not be found.");
  // An unknown ID starts nothing; the assertion above reports it.
  if (event.isTable()) invoke(event, K::start);
  return {};
}

// Registered as animationEnded, the name triggerAnimation hands to playAnimation, so the next
// trigger can play again.
void clearAnimationMark(Task& t, Args) {
  t.set(K::playingAnimation, false);
}

}  // namespace

void installEventTasks() {
  taskClass("AttentionBarTask")
      .method<Task>("init", initAttention)
      .method<Task>("start", startAttention)
      .method<Task>("update", updateAttention)
      .method<Task>("finish", finishAttention)
      .method<Task>("animationEnded", clearAnimationMark)
      .method<Task>("triggerAnimation",
                    [](Task& task, Args a) {
                      if (Task* t = asTask(Value(&task))) triggerAnimation(*t, arg(a, 0));
                    })
      .method<Task>("addBalloonForAttentionBar", [](Task& task, Args a) -> Values {
        Task* t = asTask(Value(&task));
        return {requestBalloon(arg(a, 0), t ? t->get(K::requestIcon) : Value(kExclamation))};
      });
  taskClass("ClickTask")
      .method<Task>("init", initClick)
      .method<Task>("start", startClick)
      .method<Task>("update", updateClick)
      .method<Task>("finish", finishClick)
      .method<Task>("IncreaseBar", increaseBar)
      .method<Task>("animationEnded", clearAnimationMark);
  // The two classes share one start that differs only in the operation. It is copied into the
  // lambda, which is called after the loop and its variables are gone.
  for (const auto& [cls, op] :
       {std::pair{"EventPassStep", K::passStep}, std::pair{"EventFailStep", K::failStep}})
    taskClass(cls).method("start", [op](Args) -> Values {
      onActiveEvent(op);
      return {};
    });
  taskClass("StartEventTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      t.set(K::duration, 0);
                      t.set(K::skippable, false);
                    })
      .method<Task>("start", startEvent);
}

}  // namespace lo
