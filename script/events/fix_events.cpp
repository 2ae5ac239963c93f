// FixEvent drives fixable objects that break and are repaired; SabotageEvent has a saboteur
// sneak up and sabotage, failing a step each time, unless a worker shoos it away first.
#include "platform/core/node.h"
#include "platform/level/character.h"
#include "script/events/event_support.h"
#include "script/events/register.h"

namespace lo {

namespace {

using namespace events;

// The list of objects starts empty here and is filled by onFixInitialize, which also sets the step
// count, so the init alone leaves the event with nothing to forward to.
void initFix(Event& event, Args a) {
  callSuper("FixEvent", K::init, event, a);
  Value s(&event);
  event.set(K::fixObjectNames, listOr(s[K::fixObjectNames]));
  event.set(K::fixObjects, Table::make());
}

// The steps are the sum of fixAmount over the objects found: amounts of 2 and 3 give 5 steps. A
// name that finds no object is skipped and adds nothing.
void onFixInitialize(Event& event, Args) {
  Value s(&event), names = s[K::fixObjectNames];
  Table& objects = *s[K::fixObjects].asTable();
  double steps = 0;
  for (double i = 1; i <= listLength(names); ++i) {
    Value obj = events::levelCall("getObject", at(names, i));
    if (!obj.isTable()) continue;
    invoke(obj, K::onEventInitialize, s);
    objects.push(obj);
    // Read after the object's own onEventInitialize, so an amount set there is counted. An object
    // without a number adds 0 but still gets the forwarded calls.
    steps += obj[K::fixAmount].asNumber(0);
  }
  event.set(K::eventSteps, steps);
}

Value saboteur(const Value& s) {
  return s[K::sabotagingObject];
}

void setClickable(const Value& node, bool on) {
  if (GameNode* n = asNode(node)) n->clickable = on;
}

void initSabotage(Event& event, Args a) {
  callSuper("SabotageEvent", K::init, event, a);
  Value s(&event);
  Table& t = event;
  t.set(K::sabotageDuration, number(s, K::sabotageDuration, 5000));
  // With the default of -1 the countdown in failStep moves away from 0, so the sabotage repeats
  // without a limit.
  t.set(K::sabotageAmount, number(s, K::sabotageAmount, -1));
  t.set(K::shooAnimation, keyOr(s, K::shooAnimation, ""));
  t.set(K::shooCycles, number(s, K::shooCycles, -1));
  t.set(K::shooDuration, number(s, K::shooDuration, 1000));
  t.set(K::shooFrametime, number(s, K::shooFrametime, 150));
  // By default the worker stands 50 less in x and 20 more in y than the saboteur.
  t.set(K::shooPositionOffset,
        keyOr(s, K::shooPositionOffset, Value(record({{K::x, -50}, {K::y, 20}}))));
}

// The saboteur's click: it stops being clickable and its class's click sends a worker.
Values saboteurClick(Args a) {
  Value me = arg(a, 0);
  // Switched off before the worker is sent, so that further clicks do not send more workers while
  // the first is on its way.
  setClickable(me, false);
  // The click is taken from the class because the object's own onClick is this very function;
  // reading it from the object would make it call itself.
  Table* cls = classOf(me.asTable());
  Value own = cls ? Value(cls)[K::onClick] : Value();
  return own.isCallable() ? own.call(a) : Values{};
}

// The task's function gets the worker as its first argument and the event from params as its
// second. The saboteur's place and the shoo settings are read when the task runs, not when it is
// queued.
Value shooTask(const Value& worker, const Value& event) {
  return Value(
      record({{K::class_, "CallTask"},
              {K::object, worker},
              {K::params, Value(list({event}))},
              {K::func, fn(
                            [](Args a) -> Values {
                              Value worker = arg(a, 0), s = arg(a, 1);
                              // This comes first because the end of the sneak animation leads on
                              // to the sabotage; it must be stopped before the worker starts
                              // walking.
                              invoke(s, K::cancelSneakSequence);
                              Value target = saboteur(s), offset = s[K::shooPositionOffset];
                              GameNode* n = asNode(target);
                              double x = (n ? n->x : 0) + offset[K::x].asNumber(0);
                              double y = (n ? n->y : 0) + offset[K::y].asNumber(0);
                              // A worker placed at a greater x than the saboteur is mirrored: an
                              // offset of 30 flips the animation, the default of -50 does not.
                              bool mirrored = offset[K::x].asNumber(0) > 0;
                              Value rest = callTask(s, "startSneakSequence");
                              // The records stand in reverse order, as each goes to the front of
                              // the queue: the worker walks up, plays the shoo, returns to its
                              // default animation, and then startSneakSequence lets the saboteur
                              // try again.
                              for (const Value& rec :
                                   {rest, Value(record({{K::class_, "PlayDefaultAnimationTask"}})),
                                    Value(record({
                                        {K::class_, "PlayAnimationTask"},
                                        {K::animation, s[K::shooAnimation]},
                                        {K::duration, s[K::shooDuration]},
                                        {K::cycles, s[K::shooCycles]},
                                        {K::frameTime, s[K::shooFrametime]},
                                        {K::flipHorizontal, mirrored},
                                    })),
                                    Value(record({{K::class_, "WalkToTask"},
                                                  {K::target, pointValue(x, y)}}))})
                                addActorTask(worker, rec, true);
                              return {};
                            },
                            "shoo")}}));
}

// A worker sent to the saboteur gets a shoo at the end of its queue instead of a work task.
Values saboteurWorkTask(Args a) {
  Value me = arg(a, 0), worker = arg(a, 1);
  return {addActorTask(worker, shooTask(worker, me[K::sabotageEvent]), false)};
}

void onSabotageInitialize(Event& owner, Args) {
  Value s(&owner);
  Table& t = owner;
  Value id = s[K::sabotagingObjectID];
  Value who = events::levelCall("getObject", id);
  qfAssert(who.isTable(), "Saboteur '" + toText(id) + "' of the sabotage event '" +
                              toText(s[K::name]) + "' could not be found.");
  t.set(K::sabotagingObject, who);
  // The product is optional. Without it failStep leaves out the source's part and the saboteur's
  // wait, but still counts the sabotage.
  if (Value source = s[K::sabotagedProductID]; !source.isNil())
    t.set(K::sabotagedProduct, events::levelCall("getObject", source));
  GameNode* n = asNode(who);
  if (!n) return;
  // Taken before the first sneak, since walkBack sends the saboteur to this point each time.
  t.set(K::startPosition, pointValue(n->x, n->y));
  // Both handlers below belong to this one object, not its class. saboteurWorkTask finds the event
  // through this field.
  who.asTable()->set(K::sabotageEvent, s);
  who.asTable()->set(K::onClick, fn(saboteurClick, "onClick"));
  who.asTable()->set(K::addWorkTaskFor, fn(saboteurWorkTask, "addWorkTaskFor"));
}

// The animation names startSabotageSequence as its follow-up, and its handle is kept so that
// cancelSneakSequence can remove it. The check for an ended event matters because a queued shoo
// can call this late.
void startSneakSequence(Event& event, Args) {
  Value s(&event);
  if (s[K::ended].truthy() || !saboteur(s).isTable()) return;
  event.set(K::currentAnimation,
            playAnimation(s[K::sneakAnimation], s, "startSabotageSequence", saboteur(s)));
  setClickable(saboteur(s), true);
}

// Past this point the sabotage can't be shooed away: the click is off and the handle is cleared,
// so cancelSneakSequence has no animation to remove. The animation's follow-up is failStep.
void startSabotageSequence(Event& event, Args) {
  Value s(&event);
  setClickable(saboteur(s), false);
  event.set(K::currentAnimation, Value());
  playAnimation(s[K::sabotageAnimation], s, "failStep", saboteur(s));
}

// With no sneak running this just clears the handle and the click, so callers need not check the
// state first.
void cancelSneakSequence(Event& event, Args) {
  Value s(&event);
  Value ts = global("taskSystem");
  if (ts.isTable() && s[K::currentAnimation].isTable())
    invoke(ts, K::removeAnimation, s[K::currentAnimation]);
  event.set(K::currentAnimation, Value());
  setClickable(saboteur(s), false);
}

Value walkBack(const Value& s) {
  return Value(record({{K::class_, "WalkToTask"}, {K::target, s[K::startPosition]}}));
}

Value wait(double ms) {
  return Value(record({{K::class_, "Task"}, {K::duration, ms}}));
}

// The source comes back after the sabotage's duration, blinking as available.
Values sourceBack(Args a) {
  Value source = arg(a, 0);
  invoke(source, K::doAvailableBlink);
  if (GameNode* n = asNode(source)) {
    // The image goes back if one was saved; clearing the field then lets the next sabotage save a
    // fresh one.
    if (Value before = source[K::imageBeforeSabotage]; before.isString()) n->image = before.str();
    source.asTable()->set(K::imageBeforeSabotage, Value());
    n->clickable = true;
  }
  return {};
}

void failStep(Event& event, Args a) {
  callSuper("SabotageEvent", K::failStep, event, a);
  Value s(&event), source = s[K::sabotagedProduct];
  double duration = s[K::sabotageDuration].asNumber(5000);
  if (GameNode* n = asNode(source)) {
    n->clickable = false;
    // A source already out of use keeps the image it had before the first sabotage.
    if (source[K::imageBeforeSabotage].isNil())
      source.asTable()->set(K::imageBeforeSabotage, n->image);
    if (Value image = s[K::sabotagedImage]; image.isString()) n->image = image.str();
    // The wait is queued ahead of the call, so sourceBack runs once the duration is over.
    addActorTask(source, wait(duration));
    addActorTask(source, Value(record({{K::class_, "CallTask"},
                                       {K::object, source},
                                       {K::params, Value(Table::make())},
                                       {K::func, fn(sourceBack, "sourceBack")}})));
  }
  // An amount of 2 leaves 1 after the first sabotage and goes on, then 0 after the second, and the
  // saboteur is not sent again.
  double left = s[K::sabotageAmount].asNumber(-1) - 1;
  event.set(K::sabotageAmount, left);
  if (left == 0) return;
  invoke(s, K::cancelSneakSequence);
  addActorTask(saboteur(s), walkBack(s), true);
  // Put in front of the walk back, so the saboteur first waits for as long as the source is out of
  // use.
  if (asNode(source)) addActorTask(saboteur(s), wait(duration), true);
  invoke(s, K::startSneakSequence);
}

// Steps not yet counted are passed at the end: with 5 steps and 3 added, passStep runs twice. The
// number is worked out before the loop, so changes made by passStep don't shorten it. The saboteur
// walks back if the event was passed.
void onSabotageEnded(Event& event, Args) {
  Value s(&event);
  double left = s[K::eventSteps].asNumber(0) - s[K::eventStepsAdded].asNumber(0);
  for (double i = 0; i < left; ++i) invoke(s, K::passStep);
  if (!s[K::passed].truthy() || !saboteur(s).isTable()) return;
  invoke(s, K::cancelSneakSequence);
  addActorTask(saboteur(s), walkBack(s), true);
}

}  // namespace

void installFixEvents() {
  scriptClass("FixEvent", "Event")
      .method<Event>("init", initFix)
      .method<Event>("onEventInitialize", onFixInitialize)
      .method("onEventStart", forwardToListed(K::fixObjects, K::onEventStart))
      .method("onEventTick", forwardToListed(K::fixObjects, K::onEventTick))
      .method("onEventEnded", forwardToListed(K::fixObjects, K::onEventEnded));
  // The quoted names are what invoke, callTask and playAnimation use to reach these methods, so a
  // renamed method must be changed there too.
  scriptClass("SabotageEvent", "Event")
      .method<Event>("init", initSabotage)
      .method<Event>("onEventInitialize", onSabotageInitialize)
      .method<Event>("onEventStart",
                     [](Event& event, Args) { invoke(Value(&event), K::startSneakSequence); })
      .method<Event>("onEventEnded", onSabotageEnded)
      .method<Event>("failStep", failStep)
      .method<Event>("startSneakSequence", startSneakSequence)
      .method<Event>("startSabotageSequence", startSabotageSequence)
      .method<Event>("cancelSneakSequence", cancelSneakSequence);
}

}  // namespace lo
