// PlayAnimationEvent plays the level's scripted sequences one after another, with a pause
// between them, while it is the global `ActiveEvent` that the sequences' story tasks pass and
// fail steps of; SequentialEvent runs other events one after another as one event.
#include <string>

#include "script/events/event_support.h"
#include "script/events/register.h"

namespace lo {

namespace {

using namespace events;

void initScripted(Event& event, Args a) {
  callSuper("PlayAnimationEvent", K::init, event, a);
  Value s(&event);
  Table& t = event;
  Value ids = s[K::StartAnimationIDs];
  qfAssert(ids.isTable(),
           "PlayAnimationEvent '" + toText(s[K::name]) + "' has no list of 'StartAnimationIDs'");
  t.set(K::playStartAnimationIDs, ids.isTable() ? ids : Value(Table::make()));
  t.set(K::successAnimationID, s[K::SuccessAnimationID]);
  t.set(K::failAnimationID, s[K::FailAnimationID]);
  t.set(K::makeRandom, s[K::pickupRandom].truthy());
  t.set(K::totalTimer, number(s, K::requestInterval, 5000));
  t.set(K::eventTimer, t.get(K::totalTimer));
  t.set(K::idx, 1);
  t.set(K::playingAnim, false);
  t.set(K::isEventFinished, false);
}

// The end of one of the event's animations frees it for the next count.
Value animationDone() {
  return fn(
      [](Args a) -> Values {
        if (Table* t = arg(a, 0).asTable()) {
          // onEventTick counts again from here. Clearing eventAnimation as well keeps onEventEnded
          // from skipping an animation that is already over.
          t->set(K::playingAnim, false);
          t->set(K::eventAnimation, Value());
        }
        return {};
      },
      "animationDone");
}

// Plays the id with the event marked playing until its end; false when nothing can play.
bool play(const Value& s, const Value& id, bool keep) {
  Value anim = events::playAnimation(id);
  if (!anim.isTable()) return false;
  // The end task has the event as its object, so animationDone finds it in argument 0 and params
  // can stay empty.
  invoke(anim, K::atEnd,
         Value(record({{K::class_, "CallTask"},
                       {K::object, s},
                       {K::params, Value(Table::make())},
                       {K::func, animationDone()}})));
  s.asTable()->set(K::playingAnim, true);
  // The success or fail animation is the event's last: the level's end waits for it.
  s.asTable()->set(keep ? K::eventAnimation : K::endAnimation, anim);
  return true;
}

void startAnimation(Event& event, Args a) {
  Value s(&event);
  play(s, at(s[K::playStartAnimationIDs], arg(a, 0).asNumber(0)), true);
}

void onEventTick(Event& event, Args a) {
  Value s(&event);
  // The pause counts only while nothing plays: with 5000, the next sequence starts 5000 after the
  // previous one ended, not after it began.
  if (s[K::isEventFinished].truthy() || s[K::playingAnim].truthy()) return;
  double timer = s[K::eventTimer].asNumber() - arg(a, 0).asNumber(0);
  event.set(K::eventTimer, timer);
  if (timer > 0) return;
  Value index = s[K::makeRandom].truthy() ? first(invoke(s, K::giveMeRandom)) : s[K::idx];
  invoke(s, K::startAnimation, index);
  // The timer is reset even when nothing could play, so the next try comes a full interval later.
  event.set(K::eventTimer, s[K::totalTimer]);
}

void onEventStart(Event& event, Args) {
  setGlobal("ActiveEvent", Value(&event));
  event.set(K::isEventFinished, false);
}

// Cuts off the running sequence first, then starts the success or fail animation, which play
// stores in endAnimation, out of reach of this skip. The global is read before it is cleared,
// since its ended and passed fields choose the animation.
void onEventEnded(Event& event, Args) {
  Value s(&event);
  Value running = s[K::eventAnimation];
  Value ts = global("taskSystem");
  if (running.isTable() && ts.isTable()) invoke(ts, K::skipAnimation, running);
  Value active = global("ActiveEvent");
  if (active.isTable() && active[K::ended].truthy()) {
    event.set(K::isEventFinished, true);
    invoke(s, active[K::passed].truthy() ? K::startPassedAnimation : K::startFailAnimation);
  }
  setGlobal("ActiveEvent", Value());
}

void initSequential(Event& event, Args a) {
  callSuper("SequentialEvent", K::init, event, a);
  Value s(&event);
  Table& t = event;
  t.set(K::eventNames, listOr(s[K::eventNames]));
  t.set(K::events, Table::make());
  // The number of the last sub-event started; 0 means none yet.
  t.set(K::currentEvent, 0);
  t.set(K::totalEventSteps, 0);
}

// A hook of a sub-event that runs the sub-event's own hook first, then passes the same on to
// the sequential event with the operation named.
Value relay(const Value& saved, std::string op) {
  // The function captures both values by copy, as it runs after this call has returned. The
  // sub-event's own hook gets the full arguments; the sequence gets argument 1, or nothing for
  // startNextEvent.
  return fn(
      [saved, op](Args a) -> Values {
        Value event = arg(a, 0);
        if (Value own = event[saved]; own.isCallable()) own.call(a);
        Value sequence = event[K::sequentialEvent];
        if (!sequence.isTable()) return {};
        if (op == "startNextEvent") return invoke(sequence, Value(op));
        return invoke(sequence, Value(op), arg(a, 1));
      },
      op);
}

void onSequenceInitialize(Event& event, Args) {
  Value s(&event);
  Table& t = event;
  Table& found = *s[K::events].asTable();
  Value names = s[K::eventNames];
  double total = 0;
  for (double i = 1; i <= listLength(names); ++i) {
    Value ev = events::levelCall("getObject", at(names, i));
    // A name that finds no object is left out of both the list and the total.
    if (!ev.isTable()) continue;
    found.push(ev);
    Table& e = *ev.asTable();
    // The sequence starts its sub-events itself, one at a time.
    e.set(K::shouldAutoStart, false);
    double steps = ev[K::eventSteps].asNumber(0);
    // An event without steps counts as one: steps of 3, 0 and 2 give a total of 6.
    total += steps == 0 ? 1 : steps;
    e.set(K::sequentialEvent, s);
    const std::pair<Value, std::pair<Value, const char*>> hooks[] = {
        {K::onPassStep, {K::originalOnPassStep, "passStep"}},
        {K::onFailStep, {K::originalOnFailStep, "failStep"}},
        {K::onRemoveStep, {K::originalOnRemoveStep, "removeStep"}},
        {K::onSetProgress, {K::originalOnSetProgress, "setProgress"}},
        {K::onEventEnded, {K::originalEventEnded, "startNextEvent"}}};
    for (const auto& [hook, replacement] : hooks) {
      // The sub-event's own hook is saved before it is replaced. In reverse order the saved hook
      // would be the relay itself, calling itself without end.
      e.set(replacement.first, ev[hook]);
      e.set(hook, relay(replacement.first, replacement.second));
    }
  }
  t.set(K::totalEventSteps, total);
  // A declared eventSteps is overwritten, as the steps relayed from the sub-events are counted
  // against this total.
  t.set(K::eventSteps, total);
}

void startNextEvent(Event& event, Args) {
  Value s(&event);
  Value list = s[K::events];
  double current = s[K::currentEvent].asNumber(0);
  // The end of the last sub-event also calls this, and then there is nothing left to start.
  if (current >= listLength(list)) return;
  // The number is raised before the start: should the sub-event end during its own start, the
  // relayed call already goes on to the one after it.
  event.set(K::currentEvent, current + 1);
  invoke(at(list, current + 1), K::start);
}

}  // namespace

void installScriptedEvents() {
  // Only onPassStep moves idx on, so after a failed step the same sequence plays again; with
  // makeRandom idx has no part in the choice.
  scriptClass("PlayAnimationEvent", "Event")
      .method<Event>("init", initScripted)
      .method<Event>("onEventStart", onEventStart)
      .method<Event>("onEventTick", onEventTick)
      .method<Event>("onPassStep",
                     [](Event& event, Args) { event.set(K::idx, event[K::idx].asNumber(1) + 1); })
      .method<Event>("onEventEnded", onEventEnded)
      .method<Event>("startAnimation", startAnimation)
      .method<Event>(
          "startPassedAnimation",
          [](Event& event, Args) { play(Value(&event), event[K::successAnimationID], false); })
      .method<Event>(
          "startFailAnimation",
          [](Event& event, Args) { play(Value(&event), event[K::failAnimationID], false); })
      .method<Event>("giveMeRandom", [](Event& event, Args) -> Values {
        return {events::drawIndex(listLength(event[K::playStartAnimationIDs]))};
      });
  // The start and the relayed hooks drive this event; its empty onEventEnded and onEventTick do no
  // work of their own.
  scriptClass("SequentialEvent", "Event")
      .method<Event>("init", initSequential)
      .method<Event>("onEventInitialize", onSequenceInitialize)
      .method<Event>("onEventStart",
                     [](Event& event, Args) { invoke(Value(&event), K::startNextEvent); })
      .method("onEventEnded", [](Args) {})
      .method("onEventTick", [](Args) {})
      .method<Event>("startNextEvent", startNextEvent);
}

}  // namespace lo
