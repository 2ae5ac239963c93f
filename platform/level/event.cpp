/*
 * Drives level events from start through step counting to their end. `start` claims the level's
 * event slot if it is free; passed, failed and removed steps change counters, and `endWhenCounted`
 * ends the event once the added steps cover the total. Changes go out to the event's own script
 * hook, the level's observer and, for the event in the slot, the bar. `installEventClass` must run
 * first, since it registers the methods and fills the `classTick` value that `onTick` compares
 * with.
 */
#include "platform/level/event.h"

#include <string>

#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/keys.h"
#include "platform/core/node_walk.h"
#include "platform/core/script_services.h"
#include "platform/level/event_bar.h"
#include "platform/level/level.h"

namespace lo {

bool Event::running() const {
  return started && !get(K::ended).truthy();
}

namespace {

double countOf(Args a) {
  return arg(a, 0).isNumber() ? arg(a, 0).asNumber() : 1;
}

Level* levelOf() {
  return currentLevel();
}

bool isShown(const Event& e) {
  Level* level = levelOf();
  return level && level->get(K::event) == Value(const_cast<Event*>(&e));
}

// The ring of the in-level bar hears of the level's event; every call is recorded too.
void tellBar(Event& e, const char* op, const Value& v = Value()) {
  // Events that are not the level's are dropped here, so they are neither recorded nor drawn.
  if (!isShown(e)) return;
  const Value args[] = {Value(&e), v};
  recordCall("eventBar", op, Args(args, v.isNil() ? 1 : 2));
  Level* level = levelOf();
  if (!level) return;
  // The ring is made for the event when it is set up.
  if (std::string_view(op) == "onSetupEvent")
    createEventBar(*level, Value(&e));
  else
    callEventBar(*level, Value(op), v.isNil() ? Value(&e) : v);
}

void tellObserver(Event& e, const std::string& what) {
  Level* level = levelOf();
  if (level && level->observer.event) level->observer.event(level->now(), Value(&e), what);
}

// An event of 0 steps (one whose steps nothing counts) ends neither passed nor failed.
bool countsSteps(const Event& e) {
  return number(e, K::eventSteps) > 0;
}

// Every step passed: none failed, and the passed ones cover the steps.
bool allPassed(const Event& e) {
  // With 3 steps, 3 added and 3 passed this is true; 3 added and 2 passed gives false.
  double passed = number(e, K::eventStepsPassed);
  return countsSteps(e) && number(e, K::eventStepsAdded) == passed &&
         passed >= number(e, K::eventSteps);
}

void end(Event& e) {
  if (e.get(K::ended).truthy()) return;
  Ref<Table> keep(&e);
  // Set before the hook runs, so a script that counts steps or ends the event from `onEventEnded`
  // cannot enter `end` twice.
  e.set(K::ended, true);
  e.set(K::passed, allPassed(e));
  protectedInvoke(Value(&e), K::onEventEnded);
  // Read again after the hook, so a result the hook changed is the one reported.
  bool passed = e.get(K::passed).truthy();
  tellBar(e, "onEventEnd", passed);
  tellObserver(e, !countsSteps(e) ? "end" : passed ? "end passed" : "end failed");
}

void endWhenCounted(Event& e) {
  // Steps counted after the end still correct the result: 1 of 1 passed, then a late fail, makes 2
  // added against 1 passed, and `passed` turns false.
  if (e.get(K::ended).truthy()) {
    e.set(K::passed, allPassed(e));
    return;
  }
  double steps = number(e, K::eventSteps);
  if (steps > 0 && number(e, K::eventStepsAdded) >= steps) end(e);
}

void start(Event& e) {
  Level* level = levelOf();
  if (e.started || e.get(K::ended).truthy() || (level && level->shiftFinished)) return;
  Ref<Table> keep(&e);
  e.started = true;
  // The level's event, also the global `event` that balloon clicks are offered to.
  if (level && !level->get(K::event).isTable()) {
    level->set(K::event, Value(&e));
    setGlobal("event", Value(&e));
  }
  // Setup comes after the slot is taken, or `tellBar` would drop it, and before `onEventStart`,
  // which needs the ring it creates.
  tellBar(e, "onSetupEvent");
  tellBar(e, "onEventStart");
  tellObserver(e, "start");
  protectedInvoke(Value(&e), K::onEventStart);
}

// Counts steps: passed ones also add to the passed count; removed ones leave the event.
void count(Event& e, Args a, const char* what) {
  Ref<Table> keep(&e);
  // A missing or non-numeric count means 1.
  double n = countOf(a);
  std::string kind = what;
  if (kind == "remove") {
    // Removing can finish the event: with 3 steps and 2 passed, removing 1 leaves 2 of 2, which
    // ends it as passed. Removing down to 0 does not end it.
    e.set(K::eventSteps, number(e, K::eventSteps) - n);
    tellBar(e, "onStepsChanged");
  } else {
    e.set(K::eventStepsAdded, number(e, K::eventStepsAdded) + n);
    if (kind == "pass") e.set(K::eventStepsPassed, number(e, K::eventStepsPassed) + n);
  }
  tellObserver(e, kind);
  const Value hook = kind == "pass"   ? K::onPassStep
                     : kind == "fail" ? K::onFailStep
                                      : K::onRemoveStep;
  protectedInvoke(Value(&e), hook, n);
  tellBar(e, kind == "pass" ? "onPassStep" : kind == "fail" ? "onFailStep" : "onRemoveStep", n);
  // Checked last, so the step's own hook runs before `onEventEnded`.
  endWhenCounted(e);
}

// Progress is separate from the step counters and does not end the event, whatever its value.
void setProgress(Event& e, Args a) {
  Value f = arg(a, 0);
  e.set(K::progress, f);
  tellObserver(e, "progress " + toText(f));
  protectedInvoke(Value(&e), K::onSetProgress, f);
  tellBar(e, "onProgressChanged", f);
}

void tick(Event& e, Args a) {
  if (e.running()) protectedInvoke(Value(&e), K::onEventTick, arg(a, 0));
}

// The class's own `tick`: `onTick` runs it in place while an event's `tick` is still that one.
Value& classTick() {
  static Value f;
  return f;
}

void onTick(Args a) {
  Value obj = arg(a, 0);
  // A script that overrides `tick` fails this comparison and is called through `invoke` instead.
  if (auto* e = fastCast<Event>(obj.asTable()); e && obj[K::tick] == classTick())
    return tick(*e, a.subspan(1));
  invoke(obj, K::tick, arg(a, 1));
}

void init(Event& e, Args a) {
  Table* decl = arg(a, 0).asTable();
  // When a declaration table is passed, it alone is read; the event's own fields serve only
  // without one.
  auto declared = [&](const Value& key) { return decl ? decl->get(key) : e.get(key); };
  Value steps = declared(K::eventSteps);
  // An explicit 0 is kept, while a missing or non-numeric value becomes 1.
  e.set(K::eventSteps, steps.isNumber() ? steps : Value(1));
  e.set(K::shouldAutoStart, !declared(K::shouldAutoStart).isFalse());
  e.set(K::eventStepsPassed, 0);
  e.set(K::eventStepsAdded, 0);
  e.set(K::progress, 0);
  e.set(K::ended, false);
  e.set(K::passed, false);
}

// Happenings of the shop floor, kept in `requests` and broadcast to every running event.
void broadcast(Args a) {
  rawTableAt(selfTable(a), K::requests).push(Value(list({arg(a, 1), arg(a, 2)})));
  Level* level = levelOf();
  if (!level) return;
  // `running` is asked just before each call, so an event ended by an earlier handler is skipped.
  for (const Value& ev : eventsOf(*level))
    if (static_cast<Event*>(ev.asTable())->running())
      protectedInvoke(ev, K::onEventTrigger, arg(a, 1), arg(a, 2));
}

}  // namespace

// Returns a separate list, so hooks may change the node tree while callers loop over it.
std::vector<Value> eventsOf(const Level& level) {
  std::vector<Value> out;
  walkTree(level.gameLayer.get(), [&](Table* t) {
    if (dynamic_cast<Event*>(t) && !isObsolete(t)) out.emplace_back(t);
    return false;
  });
  return out;
}

void initializeEvents(Level& level) {
  setGlobal("event", Value());
  for (const Value& ev : eventsOf(level)) protectedInvoke(ev, K::onEventInitialize);
}

void autoStartEvents(Level& level) {
  for (const Value& ev : eventsOf(level))
    if (ev[K::shouldAutoStart].truthy()) start(*static_cast<Event*>(ev.asTable()));
}

void endEvents(Level& level) {
  // Events that never started are ended too, and `start` then refuses them.
  for (const Value& ev : eventsOf(level)) end(*static_cast<Event*>(ev.asTable()));
}

void installEventClass() {
  nativeClass<Event>("Event", "GameNode")
      .method<Event>("init", init)
      .method<Event>("start", [](Event& e, Args) { start(e); })
      .method<Event>("passStep", [](Event& e, Args a) { count(e, a, "pass"); })
      .method<Event>("failStep", [](Event& e, Args a) { count(e, a, "fail"); })
      .method<Event>("removeStep", [](Event& e, Args a) { count(e, a, "remove"); })
      .method<Event>("setProgress", setProgress)
      .method<Event>("tick", tick)
      .method("onTick", onTick)
      .readOnly<Event>("isRunning", [](Event& e) { return Value(e.running()); })
      .readOnly<Event>("hasStarted", [](Event& e) { return Value(e.started); });
  classTick() = getClass("Event")->rawget(K::tick);
  Ref<Table> em = Table::make();
  em->rawset(K::requests, Table::make());
  em->rawset(Value("eventTrigger"), fn([](Args a) { broadcast(a); }, "eventTrigger"));
  setGlobal("eventManager", Value(em));
}

}  // namespace lo
