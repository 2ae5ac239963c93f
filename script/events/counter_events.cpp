// Events that count steps from the shop floor: GamePlayEvents (any named happening passes, fails
// or removes a step), BadProductEvent, EndlessLevelEvent, TimedTriggerEvent (dirty target
// stations cleaned in time) and FunctionEvent (calls of named functions of target objects).
#include <string>

#include "engine/table_ops.h"
#include "platform/core/node.h"
#include "script/events/event_support.h"
#include "script/events/register.h"

namespace lo {

namespace {

using namespace events;

// A value that is not a table counts as an empty list.
bool inList(const Value& list, const Value& v) {
  return list.isTable() && tableContains(list, v);
}

void initCounter(Event& event, Args a) {
  // The parent's init runs first; the rules below are then built from keys read off the event
  // itself.
  callSuper("GamePlayEvents", K::init, event, a);
  Value s(&event);
  const std::pair<Value, std::pair<Value, Value>> rules[] = {
      {K::pass, {K::triggerTypePass, K::optionalValuePass}},
      {K::fail, {K::triggerTypeFail, K::optionalValueFail}},
      {K::remove, {K::triggerTypeRemove, K::optionalValueRemove}}};
  const char* actions[] = {"passStep", "failStep", "removeStep"};
  // Counts along with the loop, so the order of actions must match the order of rules: pass takes
  // passStep, fail takes failStep, remove takes removeStep.
  int i = 0;
  for (const auto& [rule, keys] : rules)
    event.set(rule, Value(record({{K::type, s[keys.first]},
                                  {K::optional, s[keys.second]},
                                  {K::trigger, actions[i++]},
                                  {K::uniqueTable, Value(Table::make())}})));
  event.set(K::uniqueValues, s[K::uniqueValues].truthy());
}

// The first rule whose happening this is handles it.
void onCounterTrigger(Event& event, Args a) {
  Value s(&event), name = arg(a, 0);
  // The order sets the priority: when pass and fail name the same happening, only the pass rule
  // handles it.
  for (const Value& key : {K::pass, K::fail, K::remove}) {
    Value rule = s[key];
    // A rule whose trigger type was not declared has a nil type. It is skipped here so that a call
    // without a name cannot match it.
    if (rule.isTable() && !rule[K::type].isNil() && rule[K::type] == name) {
      invoke(s, K::processTrigger, rule, arg(a, 1));
      return;
    }
  }
}

// Decides whether a matched happening counts. With uniqueValues, each argument counts once per
// rule and the rule's optional value is ignored. Otherwise the optional value, when there is one,
// must equal the argument.
void processTrigger(Event& event, Args a) {
  Value s(&event), rule = arg(a, 0), argument = arg(a, 1);
  bool acts;
  if (s[K::uniqueValues].truthy()) {
    Table& seen = *rule[K::uniqueTable].asTable();
    // A happening without an argument counts every time and is not remembered. With arguments "a",
    // "b", "a" the step runs twice.
    acts = argument.isNil() || !tableContains(Value(&seen), argument);
    if (!argument.isNil() && acts) seen.push(argument);
  } else {
    Value optional = rule[K::optional];
    // Both sides are compared as text, so a number and a string that read the same match. A rule
    // with an optional value rejects a happening without an argument.
    acts = optional.isNil() || (!argument.isNil() && toText(optional) == toText(argument));
  }
  // The trigger is a method name looked up on the event, so a method replaced at run time is the
  // one called.
  if (acts) invoke(s, rule[K::trigger]);
}

// The argument differs by happening: a product for CheckIfBadProduct, which fails a step, but an
// order object for CheckLastProduct, which finishes that order and leaves the steps alone.
void onBadProductTrigger(Event& event, Args a) {
  Value s(&event), name = arg(a, 0), argument = arg(a, 1);
  Value bad = s[K::badProducts];
  if (name == Value("CheckIfBadProduct")) {
    if (!argument.isNil() && listLength(bad) > 0 && inList(bad, argument)) invoke(s, K::failStep);
  } else if (name == Value("CheckLastProduct") && argument.isTable()) {
    if (inList(bad, first(invoke(argument, K::getFirstProductNameInOrder))))
      invoke(argument, K::finishOrder, true, 1);
  }
}

void initTimed(Event& event, Args a) {
  callSuper("TimedTriggerEvent", K::init, event, a);
  Value s(&event);
  // The time each new entry starts with, and the full length its bar is measured against.
  event.set(K::eventTime, number(s, K::eventTimer, 20000));
  event.set(K::timers, Table::make());
}

// targetObjects holds names, so the object is matched by its name field.
bool isTarget(const Value& s, const Value& object) {
  return object.isTable() && inList(s[K::targetObjects], object[K::name]);
}

// The callback may change an entry but must not remove one: the entry behind it would move up and
// be skipped.
void forEntriesOf(const Value& s, const Value& station, const std::function<void(Table&)>& f) {
  Value timers = s[K::timers];
  for (double i = 1; i <= listLength(timers); ++i)
    if (Value e = at(timers, i); e[K::target] == station) f(*e.asTable());
}

// Carries an entry through its life: a dirty station adds one with the full time, an assigned
// worker stops its countdown, and cleaning passes a step if time is left.
void onTimedTrigger(Event& event, Args a) {
  Value s(&event), name = arg(a, 0), station = arg(a, 1);
  if (!isTarget(s, station)) return;
  if (name == Value("DirtyStation")) {
    Value balloon = station[K::orderBalloon];
    invoke(balloon, K::showTimeBar);
    s[K::timers].asTable()->push(Value(record({{K::target, station},
                                               {K::time, s[K::eventTime]},
                                               {K::overheadSign, balloon},
                                               {K::playerAssigned, false}})));
  } else if (name == Value("onCharacterWorkAssigned")) {
    // The tick skips entries marked this way, so the time left stays as it was at the assignment.
    forEntriesOf(s, station, [](Table& e) { e.set(K::playerAssigned, true); });
  } else if (name == Value("CleanStation")) {
    Table& timers = *s[K::timers].asTable();
    // The index advances in the body, because removing an entry moves the next one into its place.
    // After entry 1 of 3 goes, the old entry 2 is read at index 1.
    for (double i = 1; i <= double(timers.length());) {
      Value e = timers.rawget(Value(i));
      // An entry whose time has run out earns no step and stays in the list.
      if (e[K::target] != station || e[K::time].asNumber(0) <= 0) {
        ++i;
        continue;
      }
      bool leaves = e[K::overheadSign].isTable();
      if (leaves) {
        invoke(e[K::overheadSign], K::hide);
        events::removeAt(timers, i);
      } else {
        ++i;
      }
      invoke(s, K::passStep);
    }
  }
}

// The elapsed time must be in the same unit as eventTime. With a total of 20000, an entry at 5000
// and a tick of 1000, the entry drops to 4000 and the bar shows 0.2.
void onTimedTick(Event& event, Args a) {
  Value s(&event), timers = s[K::timers];
  double dt = arg(a, 0).asNumber(0), total = s[K::eventTime].asNumber(20000);
  for (double i = 1; i <= listLength(timers); ++i) {
    Value e = at(timers, i);
    if (!e[K::time].isNumber() || e[K::playerAssigned].truthy()) continue;
    double time = e[K::time].asNumber() - dt;
    e.asTable()->set(K::time, time);
    Value balloon = e[K::overheadSign];
    if (time < 0) invoke(balloon, K::hideTimeBar);
    invoke(balloon, K::SetFraction, time / total);
  }
}

// Fills in the defaults once, so the later hooks can rely on a list, on function names that are
// never nil, and on plain true or false flags.
void initFunction(Event& event, Args a) {
  callSuper("FunctionEvent", K::init, event, a);
  Value s(&event);
  Table& t = event;
  t.set(K::targetObjects, listOr(s[K::targetObjects]));
  // An empty name means that this outcome watches no function.
  for (const Value& key : {K::targetPassFunction, K::targetFailFunction, K::targetRemoveFunction})
    t.set(key, keyOr(s, key, ""));
  t.set(K::addExclamationMark, s[K::addExclamationMark].truthy());
  t.set(K::keepExclamationBetweenSteps, s[K::keepExclamationBetweenSteps].truthy());
}

void putUpExclamation(const Value& target) {
  invoke(target, K::createOverhead, Value(record({{K::id, "exclamation"}, {K::parent, target}})));
}

// The target's function as it was, then the step; a passed step takes the overhead down and
// puts the mark up again when it is kept between steps.
Value counting(const Value& own, const std::string& step) {
  // The wrapper stands in for a method, so its first argument is the target. It hands on the
  // target and three more arguments, and returns the earlier function's results.
  return fn(
      [own, step](Args a) -> Values {
        Value target = arg(a, 0);
        Values r;
        // A name the target had no function for still works: the wrapper then only counts, and
        // returns nothing.
        if (own.isCallable()) {
          const Value args[] = {target, arg(a, 1), arg(a, 2), arg(a, 3)};
          r = own.call(Args(args, 4));
        }
        // The event is read from the target at each call instead of being captured. Without it the
        // earlier function still runs, but nothing is counted.
        Value event = target[K::functionEvent];
        if (!event.isTable()) return r;
        invoke(event, Value(step));
        if (step != "passStep") return r;
        // The old overhead comes down before a new mark goes up; the other way round, the fresh
        // mark would be removed. The ended flag is read after passStep has run, so a pass that
        // ends the event leaves no mark behind.
        if (target[K::removeOverhead].isCallable()) invoke(target, K::removeOverhead, true);
        if (event[K::addExclamationMark].truthy() &&
            event[K::keepExclamationBetweenSteps].truthy() && !event[K::ended].truthy())
          putUpExclamation(target);
        return r;
      },
      step);
}

// Links each named target to this event and wraps its watched functions. This needs a level in
// which the targets can already be looked up by name.
void onFunctionInitialize(Event& owner, Args) {
  Value s(&owner), names = s[K::targetObjects];
  for (double i = 1; i <= listLength(names); ++i) {
    Value name = at(names, i);
    Value target = events::levelCall("getObject", name);
    qfAssert(target.isTable(), "target object " + toText(name) +
                                   " could not be found in the level for function event '" +
                                   toText(s[K::name]) + "'.");
    if (!target.isTable()) continue;
    // The wrappers find their event through this field.
    target.asTable()->set(K::functionEvent, s);
    const std::pair<Value, const char*> outcomes[] = {{K::targetPassFunction, "passStep"},
                                                      {K::targetFailFunction, "failStep"},
                                                      {K::targetRemoveFunction, "removeStep"}};
    for (const auto& [key, step] : outcomes) {
      Value function = s[key];
      if (!function.isString() || function.str().empty()) continue;
      // The current function is read before it is replaced, so wrappers can nest. If pass and fail
      // name the same function, one call runs the original, then passStep, then failStep.
      target.asTable()->set(function, counting(target[function], step));
    }
    if (s[K::addExclamationMark].truthy() && target[K::createOverhead].isCallable())
      putUpExclamation(target);
    // For an event that has already ended, the mark just put up comes down again.
    if (s[K::ended].truthy()) invoke(target, K::removeOverhead, true);
  }
}

}  // namespace

// The class names must match those the init functions hand to callSuper.
void installCounterEvents() {
  scriptClass("GamePlayEvents", "Event")
      .method<Event>("init", initCounter)
      .method<Event>("onEventTrigger", onCounterTrigger)
      .method<Event>("processTrigger", processTrigger);
  scriptClass("BadProductEvent", "Event")
      .method<Event>("init",
                     [](Event& event, Args a) {
                       callSuper("BadProductEvent", K::init, event, a);
                       // The declared badProduct list is kept under badProducts, the key the
                       // trigger reads; anything but a table becomes an empty list.
                       event.set(K::badProducts, listOr(event[K::badProduct]));
                     })
      .method<Event>("onEventTrigger", onBadProductTrigger);
  scriptClass("EndlessLevelEvent", "Event")
      .method<Event>("onEventTrigger", [](Event& event, Args a) {
        // Every group that leaves counts as one step, whatever arguments come with the happening.
        if (arg(a, 0) == Value("CustomerGroupLeave")) invoke(Value(&event), K::passStep);
      });
  scriptClass("TimedTriggerEvent", "Event")
      .method<Event>("init", initTimed)
      .method<Event>("onEventTrigger", onTimedTrigger)
      .method<Event>("onEventTick", onTimedTick);
  scriptClass("FunctionEvent", "Event")
      .method<Event>("init", initFunction)
      .method<Event>("onEventInitialize", onFunctionInitialize);
}

}  // namespace lo
