// Events that run a meter or a clock on every frame: MeasureEvent (changes of watched fields fill
// a meter), TimerEvent (a clock that the targets' actions set back), WalkEvent (the heroine
// slows down while she walks), TrayEvent (the tray loses places) and SleepEvent (the heroine
// grows sleepy and a click in time wakes her).
#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/node.h"
#include "script/events/event_support.h"
#include "script/events/register.h"
#include "script/keys.h"

namespace lo {

namespace {

using namespace events;

// Gives nil when there is no level table, which lets callers test the result with isTable.
Value level() {
  Value l = global("level");
  return l.isTable() ? l : Value();
}

// The key a target's snapshot is stored under: "level" for the level, else its name.
Value targetKey(const Value& target) {
  return target == level() ? K::level : target[K::name];
}

// Fields that are nil are left out. If one gets a value later, compareValues sees it as changed
// from nil.
void snapshot(const Value& s, const Value& target) {
  Ref<Table> values = Table::make();
  Value fields = s[K::targetValuesNames];
  for (double i = 1; i <= listLength(fields); ++i)
    if (Value v = target[at(fields, i)]; !v.isNil()) values->set(at(fields, i), v);
  s[K::previousValues].asTable()->set(targetKey(target), Value(values));
}

// Looks up the targets (the level itself for "level" when allowed), asserting each one, and
// takes their first snapshots; `targetObjects` becomes the targets found.
void findTargets(const Value& s, bool levelAllowed, void (*each)(const Value& s, const Value& t)) {
  // On entry targetObjects holds names and on return it holds the objects themselves, so this must
  // run once per event, after the init has made previousValues.
  Value names = s[K::targetObjects];
  Ref<Table> found = Table::make();
  for (double i = 1; i <= listLength(names); ++i) {
    Value name = at(names, i);
    // Where the level is not allowed, "level" is looked up like any other object name.
    Value target = levelAllowed && name == K::level ? level() : levelCall("getObject", name);
    qfAssert(target.isTable(), "target object " + toText(name) +
                                   " could not be found in the level for function event '" +
                                   toText(s[K::name]) + "'.");
    if (!target.isTable()) continue;
    // Runs before the snapshot, so a function that replaceTargetFunction swaps in is already part
    // of it and is not taken for a change.
    if (each) each(s, target);
    snapshot(s, target);
    found->push(target);
  }
  s.asTable()->set(K::targetObjects, Value(found));
}

// Calls `changed(s, difference)` for every watched field of every target that differs from its
// snapshot, which then takes the new value.
template <typename F>
void compareValues(const Value& s, F changed) {
  // Targets are matched to their snapshots by targetKey, so their names must differ; two with the
  // same name would share one snapshot.
  Value targets = s[K::targetObjects], fields = s[K::targetValuesNames];
  for (double i = 1; i <= listLength(targets); ++i) {
    Value target = at(targets, i);
    Value snap = s[K::previousValues][targetKey(target)];
    if (!snap.isTable()) continue;
    for (double j = 1; j <= listLength(fields); ++j) {
      Value field = at(fields, j), now = target[field], before = snap[field];
      if (now == before) continue;
      // Stored before the callback runs, so one change is reported once even if the callback leads
      // to another comparison.
      snap.asTable()->set(field, now);
      // The difference has no sign: going from 10 to 7 and from 7 to 10 both give 3. A change that
      // is not between two numbers is still reported, with 0.
      changed(s, now.isNumber() && before.isNumber() ? std::abs(now.asNumber() - before.asNumber())
                                                     : 0.0);
    }
  }
}

void setProgress(const Value& s, double fraction) {
  invoke(s, K::setProgress, fraction);
}

// Measure event.

void initMeasure(Event& event, Args a) {
  callSuper("MeasureEvent", K::init, event, a);
  Value s(&event);
  Table& t = event;
  t.set(K::targetObjects, listOr(s[K::targetObjects]));
  t.set(K::targetValuesNames, listOr(s[K::targetValuesNames]));
  // The level's setting is maxLimitParam; the rest of the event reads the limit from maxLimit.
  t.set(K::maxLimit, number(s, K::maxLimitParam, 30000));
  t.set(K::reverse, s[K::reverseBar].truthy());
  // A reversed meter starts full and is drained by changes; a normal one starts at 0 and fills.
  t.set(K::counter, t.get(K::reverse).truthy() ? t.get(K::maxLimit) : Value(0));
  t.set(K::previousValues, Table::make());
}

// A counter of 7500 with a limit of 30000 gives 0.25.
double counterFraction(const Value& s) {
  return s[K::counter].asNumber(0) / s[K::maxLimit].asNumber(30000);
}

// With a limit of 100, a counter at 90 and a change of 25, the counter reaches 115 and a step is
// passed instead of the bar being moved. Below the limit the bar is set to the new fraction. In
// reverse the change is subtracted.
void moveBar(Event& event, Args a) {
  Value s(&event);
  double change = arg(a, 0).asNumber(0);
  double counter = s[K::counter].asNumber(0) + (s[K::reverse].truthy() ? -change : change);
  event.set(K::counter, counter);
  if (counter >= s[K::maxLimit].asNumber(30000))
    invoke(s, K::passStep);
  else
    setProgress(s, counterFraction(s));
}

// Changes are applied first, so the check below sees this frame's counter. A reversed meter fails
// below 0; at exactly 0 it goes on.
void measureTick(Event& event, Args) {
  Value s(&event);
  invoke(s, K::CompareValues);
  if (s[K::reverse].truthy() && s[K::counter].asNumber(0) < 0) invoke(s, K::MeasureEventFails);
}

// Two fields changed in the same frame move the bar twice, each by its own difference.
void measureCompare(Event& event, Args) {
  compareValues(Value(&event), [](const Value& s, double change) {
    invoke(s, K::MoveBarAccordingToPresets, change);
  });
}

// What went beyond the limit is lost.
void measurePassStep(Event& event, Args) {
  if (!event[K::reverse].truthy()) event.set(K::counter, 0);
}

// The meter is refilled after the failure; left below 0, it would fail again on the next tick.
void measureFails(Event& event, Args) {
  Value s(&event);
  invoke(s, K::failStep);
  event.set(K::counter, s[K::maxLimit]);
}

// Timer event.

void initTimer(Event& event, Args a) {
  callSuper("TimerEvent", K::init, event, a);
  Value s(&event);
  Table& t = event;
  t.set(K::reverseTimer, s[K::reverseTimer].truthy());
  t.set(K::eventTimeLimit, number(s, K::eventTimeLimit, 30000));
  t.set(K::targetObjects, listOr(s[K::targetObjects]));
  t.set(K::targetFunction, keyOr(s, K::targetFunction, ""));
  t.set(K::targetValuesNames, listOr(s[K::targetValuesNames]));
  // A reversed clock starts at the limit and runs down, a normal one starts at 0 and runs up.
  // resetTimer goes back to the same values.
  t.set(K::eventTimer, t.get(K::reverseTimer).truthy() ? t.get(K::eventTimeLimit) : Value(0));
  t.set(K::previousValues, Table::make());
}

// The watched function of a timer target: the target's own function as it was, then the clock
// of its event is set back.
Values timedCall(Args a) {
  Value target = arg(a, 0);
  Value own = target[K::orignalTimerEventFunction];
  // The target is passed on with up to three more arguments. The results are kept until the clock
  // is set back and then returned, so the caller gets what the own function gave.
  Values r = own.isCallable() ? own(target, arg(a, 1), arg(a, 2), arg(a, 3)) : Values{};
  if (Value event = target[K::timerEvent]; event.isTable()) invoke(event, K::resetTimer);
  return r;
}

// An empty name, the default, wraps nothing, and the clock is then set back by changes of the
// watched fields alone.
void replaceTargetFunction(const Value& s, const Value& target) {
  Value name = s[K::targetFunction];
  if (!name.isString() || name.str().empty()) return;
  Table& t = *target.asTable();
  // The own function must be saved before its name is overwritten, or timedCall would find itself
  // here and call itself without end.
  t.set(K::orignalTimerEventFunction, target[name]);
  t.set(K::timerEvent, s);
  t.set(name, fn(timedCall, name.str()));
}

void resetTimer(Event& event, Args) {
  Value s(&event);
  event.set(K::eventTimer, s[K::reverseTimer].truthy() ? s[K::eventTimeLimit] : Value(0));
}

double timerFraction(const Value& s) {
  return s[K::eventTimer].asNumber(0) / s[K::eventTimeLimit].asNumber(30000);
}

// The failure comes on the tick after the clock runs out: with 10 left, a frame of 16 leaves -6,
// and the next tick calls TimerEventFails.
void reverseTimerTick(Event& event, Args a) {
  Value s(&event);
  double timer = s[K::eventTimer].asNumber(0);
  if (timer > 0) {
    event.set(K::eventTimer, timer - arg(a, 0).asNumber(0));
    setProgress(s, timerFraction(s));
  } else {
    invoke(s, K::TimerEventFails);
  }
}

// The clock that runs up only feeds the bar; reaching the limit neither passes nor fails a step
// here.
void timerTick(Event& event, Args a) {
  Value s(&event);
  event.set(K::eventTimer, s[K::eventTimer].asNumber(0) + arg(a, 0).asNumber(0));
  setProgress(s, timerFraction(s));
}

// The clock moves before the fields are compared, so a change seen in this frame sets back a clock
// that has already advanced. On the tick where a reversed clock fails, such a change comes too
// late to prevent it.
void timerEventTick(Event& event, Args a) {
  Value s(&event);
  invoke(s, s[K::reverseTimer].truthy() ? K::OnEventReverseTimer : K::OnEventTimer, arg(a, 0));
  invoke(s, K::CompareValues);
}

// The clock is set back after the failure so that the next tick starts a new round instead of
// failing again.
void timerFails(Event& event, Args) {
  invoke(Value(&event), K::failStep);
  invoke(Value(&event), K::resetTimer);
}

// Walk event.

void initWalk(Event& owner, Args a) {
  callSuper("WalkEvent", K::init, owner, a);
  Value s(&owner);
  for (const Value& key : {K::walkspeedMin, K::walkspeedMax, K::walkingModifier})
    qfAssert(s[key].isNumber(),
             "The walk event '" + toText(s[K::name]) + "' needs " + key.str() + ".");
  // walkTick divides by the difference of the two speeds, so they must not be equal.
  qfAssert(
      number(s, K::walkspeedMax, 0) > number(s, K::walkspeedMin, 0),
      "The walk event '" + toText(s[K::name]) + "' needs walkspeedMax greater than walkspeedMin.");
  owner.set(K::currentWalkSpeed, number(s, K::walkspeedMax, 0));
  owner.set(K::eventSteps, 0);  // it counts no steps
}

// Nil without a hero node; walkTick then leaves the speed as it is.
Value heroLocation() {
  GameNode* hero = asNode(global("hero"));
  return hero ? pointValue(hero->x, hero->y) : Value();
}

// The place is stored here so the first tick has something to compare with; were it nil, that tick
// would count as a move.
void walkStart(Event& event, Args) {
  Value s(&event), hero = global("hero");
  event.set(K::previousLocation, heroLocation());
  if (hero.isTable()) hero.asTable()->set(K::walkSpeed, s[K::walkspeedMax]);
  setProgress(s, 1);
}

// The speed changes by the same step on every frame, whatever the frame's length.
void walkTick(Event& event, Args) {
  Value s(&event), hero = global("hero"), now = heroLocation(), before = s[K::previousLocation];
  if (!hero.isTable() || !now.isTable()) return;
  double low = number(s, K::walkspeedMin, 0), high = number(s, K::walkspeedMax, 0);
  double step = number(s, K::walkingModifier, 0);
  bool moved = !before.isTable() || before[K::x] != now[K::x] || before[K::y] != now[K::y];
  double speed = s[K::currentWalkSpeed].asNumber(high);
  // With speeds from 100 to 200 and a modifier of 5, a frame of walking goes from 200 to 195 and
  // the bar to 0.95; a frame of standing still goes back to 200, where the upper limit holds it.
  speed = moved ? std::max(low, speed - step) : std::min(high, speed + step);
  event.set(K::currentWalkSpeed, speed);
  hero.asTable()->set(K::walkSpeed, speed);
  event.set(K::previousLocation, now);
  if (high > low) setProgress(s, (speed - low) / (high - low));
}

// Tray event.

void initTray(Event& event, Args a) {
  callSuper("TrayEvent", K::init, event, a);
  Value s(&event);
  Table& t = event;
  readNumbers(t, {{K::breakTime, 10000}, {K::minBreakLevel, 1}});
  // The first place is lost after a full breakTime, not at the start.
  t.set(K::timer, t.get(K::breakTime));
  t.set(K::eventSteps, 0);  // it counts no steps
}

void trayTick(Event& event, Args a) {
  Value s(&event), tray = s[K::targetTray];
  if (!tray.isTable()) return;
  double places = tray[K::maxSize].asNumber(0);
  // Leaving before the timer is touched stops the clock while the tray is at its lowest size; if
  // the tray grows again, the time left carries on from there.
  if (places <= s[K::minBreakLevel].asNumber(1)) return;
  double timer = s[K::timer].asNumber(0) - arg(a, 0).asNumber(0);
  event.set(K::timer, timer);
  if (timer > 0) return;
  // The clock starts from the full time again, so whatever the frame ran over is dropped.
  event.set(K::timer, s[K::breakTime]);
  places -= 1;
  tray.asTable()->set(K::maxSize, places);
  Value products = first(invoke(tray, K::getProducts));
  // A tray of 4 places holding 4 products shrinks to 3 and loses its last product; one holding 3
  // loses a place but no product. At most one product goes per break.
  if (listLength(products) > places) {
    Value last = at(products, listLength(products));
    // The effect is made from the product, so it has to come before destroyProduct.
    invoke(tray, K::createDropProductEffect, last);
    invoke(tray, K::clearCurrentIngredients, global("hero"));
    invoke(tray, K::destroyProduct, last);
  }
  invoke(tray, K::doBlink);
  if (Value sound = s[K::breakSound]; sound.isString()) invoke(tray, K::playSample, sound);
}

// Sleep event.

void initSleep(Event& owner, Args a) {
  callSuper("SleepEvent", K::init, owner, a);
  Value s(&owner);
  Table& t = owner;
  readNumbers(t, {{K::awakeTime, 5000}, {K::sleepyTime, 2000}, {K::sleepingTime, 4000}});
  for (const Value& key : {K::sleepyAnimation, K::sleepingAnimation})
    qfAssert(s[key].isString(),
             "The sleep event '" + toText(s[K::name]) + "' needs " + key.str() + ".");
  t.set(K::eventState, "awake");
  // From here sleepTick leads through the states in a circle: by default 5000 awake, 2000 sleepy,
  // 4000 sleeping, then awake again. A click while sleepy goes straight back to awake.
  t.set(K::eventTimer, t.get(K::awakeTime));
}

// The hero's handlers are saved here, before makeSleepy replaces them; makeAwake writes these
// copies back.
void sleepInitialize(Event& event, Args) {
  Value s(&event), hero = global("hero");
  if (!hero.isTable()) return;
  Table& t = event;
  t.set(K::originalHeroTick, hero[K::onTick]);
  t.set(K::originalHeroClick, hero[K::onClick]);
  t.set(K::originalAnimation, hero[K::defaultAnimation]);
  invoke(s, K::createProgressBar);
}

void createProgressBar(Event& event, Args) {
  Value s(&event), l = level();
  Value bar =
      l.isTable() ? first(invoke(l[K::gameLayer], K::addChild, "progressbar_big")) : Value();
  if (!bar.isTable()) return;
  event.set(K::progressBar, bar);
  invoke(s, K::positionEventBar);
  // The bar is made once, full and invisible; showProgressBar and hideProgressBar later fade this
  // same bar in and out.
  if (GameNode* n = asNode(bar)) n->alpha = 0;
  invoke(bar, K::setProgress, 1);
}

void positionEventBar(Event& event, Args) {
  Value bar = event[K::progressBar], hero = global("hero");
  GameNode *n = asNode(bar), *h = asNode(hero);
  if (!n || !h) return;
  n->x = h->x;
  n->y = h->y - 350;
  // Chosen so that the bar's worldFloor plus its worldY is one more than the hero's worldFloor:
  // with 400 for the hero and a worldY of 50, it becomes 351.
  bar.asTable()->set(K::worldFloor,
                     hero[K::worldFloor].asNumber(0) - bar[K::worldY].asNumber(0) + 1);
}

// Without a number in barFadeDuration the step carries no duration and the animation code decides.
// If no bar was made, nothing happens.
void fadeBar(const Value& s, double alpha) {
  GameNode* n = asNode(s[K::progressBar]);
  if (!n) return;
  Ref<Table> step = record({{K::alpha, alpha}});
  if (Value d = s[K::barFadeDuration]; d.isNumber()) step->set(K::duration, d);
  animateSteps(n, {Value(step)});
}

Values heroClick(Args a) {
  Value event = arg(a, 0)[K::sleepEvent];
  if (event.isTable()) invoke(event, K::HeroClick);
  return {true};
}

// Stands in for the hero's own tick from the moment she gets sleepy until she wakes. The HeroTick
// method registered below is empty, so her usual tick is suspended for that time.
Values heroTick(Args a) {
  Value event = arg(a, 0)[K::sleepEvent];
  return event.isTable() ? invoke(event, K::HeroTick, arg(a, 1)) : Values{};
}

// An animation that is not a string is skipped, which covers a hero who had none to go back to.
void loop(const Value& hero, const Value& animation) {
  if (animation.isString()) invoke(hero, K::playAnimation, animation, -1);
}

void makeSleepy(Event& event, Args) {
  Value s(&event), hero = global("hero");
  Table& t = event;
  t.set(K::eventState, "sleepy");
  t.set(K::eventTimer, s[K::sleepyTime]);
  if (Table* h = hero.asTable()) {
    // heroTick and heroClick find the event through this field, so it is set before they are
    // installed.
    h->set(K::sleepEvent, s);
    h->set(K::onTick, fn(heroTick, "onTick"));
    h->set(K::onClick, fn(heroClick, "onClick"));
    h->set(K::clickable, true);
    // Must be read before the sleepy animation starts, so that waking returns her to what she was
    // playing rather than to the sleepy loop. It replaces the default saved at the start.
    t.set(K::originalAnimation, hero[K::currentAnimation]);
    loop(hero, s[K::sleepyAnimation]);
  }
  invoke(s, K::showProgressBar);
}

// The click is switched off first, as it now comes too late. The replaced handlers stay in place
// until makeAwake.
void makeAsleep(Event& event, Args) {
  Value s(&event), hero = global("hero");
  Table& t = event;
  t.set(K::eventState, "sleeping");
  t.set(K::eventTimer, s[K::sleepingTime]);
  if (Table* h = hero.asTable()) h->set(K::clickable, false);
  loop(hero, s[K::sleepingAnimation]);
  invoke(s, K::failStep);
  invoke(s, K::hideProgressBar);
}

// Reached when the sleeping time is over, by a click in time, and at the end of the event. It can
// run on a hero who was not sleepy, and then puts back the handlers saved at the start.
void makeAwake(Event& event, Args) {
  Value s(&event), hero = global("hero");
  Table& t = event;
  t.set(K::eventState, "awake");
  if (Table* h = hero.asTable()) {
    h->set(K::onTick, s[K::originalHeroTick]);
    h->set(K::onClick, s[K::originalHeroClick]);
    h->set(K::clickable, false);
  }
  t.set(K::eventTimer, s[K::awakeTime]);
  loop(hero, s[K::originalAnimation]);
  invoke(s, K::hideProgressBar);
}

// Each change of state sets its own timer, so time run over in one state is not carried into the
// next.
void sleepTick(Event& event, Args a) {
  Value s(&event);
  Value state = s[K::eventState];
  if (state == Value("finished")) return;
  double timer = s[K::eventTimer].asNumber(0) - arg(a, 0).asNumber(0);
  event.set(K::eventTimer, timer);
  if (state == Value("awake")) {
    if (timer <= 0) invoke(s, K::makeHeroSleepy);
  } else if (state == Value("sleepy")) {
    // With 500 of 2000 left the bar stands at 0.25. It is also moved each tick so that it follows
    // the hero.
    invoke(s[K::progressBar], K::setProgress, timer / s[K::sleepyTime].asNumber(2000));
    invoke(s, K::positionEventBar);
    if (timer <= 0) invoke(s, K::makeHeroAsleep);
  } else if (state == Value("sleeping")) {
    if (timer <= 0) invoke(s, K::makeHeroAwake);
  }
}

void sleepEnded(Event& event, Args) {
  invoke(Value(&event), K::makeHeroAwake);
  // Has to come after makeHeroAwake, which sets the state to "awake"; in the other order later
  // ticks would start the circle again.
  event.set(K::eventState, "finished");
}

}  // namespace

void installMeterEvents() {
  scriptClass("MeasureEvent", "Event")
      .method<Event>("init", initMeasure)
      .method<Event>("onEventInitialize",
                     [](Event& event, Args) { findTargets(Value(&event), true, nullptr); })
      .method<Event>(
          "onEventStart",
          [](Event& event, Args) { setProgress(Value(&event), counterFraction(Value(&event))); })
      .method<Event>("onEventTick", measureTick)
      .method<Event>("onPassStep", measurePassStep)
      .method<Event>("CompareValues", measureCompare)
      .method<Event>("MoveBarAccordingToPresets", moveBar)
      .method<Event>("MeasureEventFails", measureFails);
  // Unlike the measure event, the level can't be a target here, and each target has its function
  // wrapped.
  scriptClass("TimerEvent", "Event")
      .method<Event>("init", initTimer)
      .method<Event>(
          "onEventInitialize",
          [](Event& event, Args) { findTargets(Value(&event), false, replaceTargetFunction); })
      .method<Event>("onEventTick", timerEventTick)
      .method<Event>("OnEventTimer", timerTick)
      .method<Event>("OnEventReverseTimer", reverseTimerTick)
      .method<Event>("CompareValues",
                     [](Event& event, Args) {
                       // The size of the difference is ignored: any change of a watched field sets
                       // the clock back, even one between values that are not numbers.
                       compareValues(Value(&event),
                                     [](const Value& s, double) { invoke(s, K::resetTimer); });
                     })
      .method<Event>("resetTimer", resetTimer)
      .method<Event>("TimerEventFails", timerFails);
  scriptClass("WalkEvent", "Event")
      .method<Event>("init", initWalk)
      .method<Event>("onEventStart", walkStart)
      .method<Event>("onEventTick", walkTick);
  scriptClass("TrayEvent", "Event")
      .method<Event>("init", initTray)
      .method<Event>(
          "onEventInitialize",
          [](Event& event, Args) { event.set(K::targetTray, levelCall("getDefaultTray")); })
      .method<Event>("onEventTick", trayTick);
  // The registered names differ from the functions' names, such as makeHeroSleepy for makeSleepy;
  // the tick reaches them by the registered ones.
  scriptClass("SleepEvent", "Event")
      .method<Event>("init", initSleep)
      .method<Event>("onEventInitialize", sleepInitialize)
      .method<Event>("onEventTick", sleepTick)
      .method<Event>("onEventEnded", sleepEnded)
      .method<Event>("makeHeroAwake", makeAwake)
      .method<Event>("makeHeroSleepy", makeSleepy)
      .method<Event>("makeHeroAsleep", makeAsleep)
      .method("HeroTick", [](Args) {})
      .method<Event>("HeroClick",
                     [](Event& event, Args) {
                       // The step is passed before the hero is woken, while the state is still
                       // "sleepy".
                       invoke(Value(&event), K::passStep);
                       invoke(Value(&event), K::makeHeroAwake);
                     })
      .method<Event>("createProgressBar", createProgressBar)
      .method<Event>("positionEventBar", positionEventBar)
      .method<Event>("showProgressBar", [](Event& event, Args) { fadeBar(Value(&event), 1); })
      .method<Event>("hideProgressBar", [](Event& event, Args) { fadeBar(Value(&event), 0); });
}

}  // namespace lo
