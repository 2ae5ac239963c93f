// Events that run a meter or a clock on every frame: MeasureEvent (changes of watched fields fill
// a meter), TimerEvent (a clock that the targets' actions set back), WalkEvent (the heroine
// slows down while she walks), TrayEvent (the tray loses places) and SleepEvent (the heroine
// grows sleepy and a click in time wakes her).
#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "platform/animation.h"
#include "platform/node.h"
#include "script/events/event_support.h"
#include "script/events/register.h"

namespace lo {

namespace {

using namespace events;

const Value kLevelTarget{"level"};

Value level() {
  Value l = global("level");
  return l.isTable() ? l : Value();
}

// The key a target's snapshot is stored under: "level" for the level, else its name.
Value targetKey(const Value& target) {
  return target == level() ? kLevelTarget : target[K::name];
}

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
  Value names = s[K::targetObjects];
  Ref<Table> found = Table::make();
  for (double i = 1; i <= listLength(names); ++i) {
    Value name = at(names, i);
    Value target = levelAllowed && name == kLevelTarget ? level() : levelCall("getObject", name);
    qfAssert(target.isTable(), "target object " + toText(name) +
                                   " could not be found in the level for function event '" +
                                   toText(s[K::name]) + "'.");
    if (!target.isTable()) continue;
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
  Value targets = s[K::targetObjects], fields = s[K::targetValuesNames];
  for (double i = 1; i <= listLength(targets); ++i) {
    Value target = at(targets, i);
    Value snap = s[K::previousValues][targetKey(target)];
    if (!snap.isTable()) continue;
    for (double j = 1; j <= listLength(fields); ++j) {
      Value field = at(fields, j), now = target[field], before = snap[field];
      if (now == before) continue;
      snap.asTable()->set(field, now);
      changed(s, now.isNumber() && before.isNumber() ? std::abs(now.asNumber() - before.asNumber())
                                                     : 0.0);
    }
  }
}

void setProgress(const Value& s, double fraction) {
  invoke(s, K::setProgress, fraction);
}

// Measure event.

void initMeasure(Args a) {
  callSuper("MeasureEvent", K::init, a);
  Value s = arg(a, 0);
  Table& t = self(a);
  t.set(K::targetObjects, listOr(s[K::targetObjects]));
  t.set(K::targetValuesNames, listOr(s[K::targetValuesNames]));
  t.set(K::maxLimit, numberOr(s, K::maxLimitParam, 30000));
  t.set(K::reverse, s[K::reverseBar].truthy());
  t.set(K::counter, t.get(K::reverse).truthy() ? t.get(K::maxLimit) : Value(0));
  t.set(K::previousValues, Table::make());
}

double counterFraction(const Value& s) {
  return s[K::counter].asNumber(0) / s[K::maxLimit].asNumber(30000);
}

void moveBar(Args a) {
  Value s = arg(a, 0);
  double change = arg(a, 1).asNumber(0);
  double counter = s[K::counter].asNumber(0) + (s[K::reverse].truthy() ? -change : change);
  self(a).set(K::counter, counter);
  if (counter >= s[K::maxLimit].asNumber(30000))
    invoke(s, K::passStep);
  else
    setProgress(s, counterFraction(s));
}

void measureTick(Args a) {
  Value s = arg(a, 0);
  invoke(s, K::CompareValues);
  if (s[K::reverse].truthy() && s[K::counter].asNumber(0) < 0) invoke(s, K::MeasureEventFails);
}

void measureCompare(Args a) {
  compareValues(arg(a, 0), [](const Value& s, double change) {
    invoke(s, K::MoveBarAccordingToPresets, change);
  });
}

// What went beyond the limit is lost.
void measurePassStep(Args a) {
  if (!arg(a, 0)[K::reverse].truthy()) self(a).set(K::counter, 0);
}

void measureFails(Args a) {
  Value s = arg(a, 0);
  invoke(s, K::failStep);
  self(a).set(K::counter, s[K::maxLimit]);
}

// Timer event.

void initTimer(Args a) {
  callSuper("TimerEvent", K::init, a);
  Value s = arg(a, 0);
  Table& t = self(a);
  t.set(K::reverseTimer, s[K::reverseTimer].truthy());
  t.set(K::eventTimeLimit, numberOr(s, K::eventTimeLimit, 30000));
  t.set(K::targetObjects, listOr(s[K::targetObjects]));
  t.set(K::targetFunction, keyOr(s, K::targetFunction, ""));
  t.set(K::targetValuesNames, listOr(s[K::targetValuesNames]));
  t.set(K::eventTimer, t.get(K::reverseTimer).truthy() ? t.get(K::eventTimeLimit) : Value(0));
  t.set(K::previousValues, Table::make());
}

// The watched function of a timer target: the target's own function as it was, then the clock
// of its event is set back.
Values timedCall(Args a) {
  Value target = arg(a, 0);
  Value own = target[K::orignalTimerEventFunction];
  Values r = own.isCallable() ? own(target, arg(a, 1), arg(a, 2), arg(a, 3)) : Values{};
  if (Value event = target[K::timerEvent]; event.isTable()) invoke(event, K::resetTimer);
  return r;
}

void replaceTargetFunction(const Value& s, const Value& target) {
  Value name = s[K::targetFunction];
  if (!name.isString() || name.str().empty()) return;
  Table& t = *target.asTable();
  t.set(K::orignalTimerEventFunction, target[name]);
  t.set(K::timerEvent, s);
  t.set(name, fn(timedCall, name.str()));
}

void resetTimer(Args a) {
  Value s = arg(a, 0);
  self(a).set(K::eventTimer, s[K::reverseTimer].truthy() ? s[K::eventTimeLimit] : Value(0));
}

double timerFraction(const Value& s) {
  return s[K::eventTimer].asNumber(0) / s[K::eventTimeLimit].asNumber(30000);
}

void reverseTimerTick(Args a) {
  Value s = arg(a, 0);
  double timer = s[K::eventTimer].asNumber(0);
  if (timer > 0) {
    self(a).set(K::eventTimer, timer - arg(a, 1).asNumber(0));
    setProgress(s, timerFraction(s));
  } else {
    invoke(s, K::TimerEventFails);
  }
}

void timerTick(Args a) {
  Value s = arg(a, 0);
  self(a).set(K::eventTimer, s[K::eventTimer].asNumber(0) + arg(a, 1).asNumber(0));
  setProgress(s, timerFraction(s));
}

void timerEventTick(Args a) {
  Value s = arg(a, 0);
  invoke(s, s[K::reverseTimer].truthy() ? K::OnEventReverseTimer : K::OnEventTimer, arg(a, 1));
  invoke(s, K::CompareValues);
}

void timerFails(Args a) {
  invoke(arg(a, 0), K::failStep);
  invoke(arg(a, 0), K::resetTimer);
}

// Walk event.

void initWalk(Args a) {
  callSuper("WalkEvent", K::init, a);
  Value s = arg(a, 0);
  for (const Value& key : {K::walkspeedMin, K::walkspeedMax, K::walkingModifier})
    qfAssert(s[key].isNumber(),
             "The walk event '" + toText(s[K::name]) + "' needs " + key.str() + ".");
  qfAssert(
      numberOr(s, K::walkspeedMax, 0) > numberOr(s, K::walkspeedMin, 0),
      "The walk event '" + toText(s[K::name]) + "' needs walkspeedMax greater than walkspeedMin.");
  self(a).set(K::currentWalkSpeed, numberOr(s, K::walkspeedMax, 0));
}

Value heroLocation() {
  GameNode* hero = asNode(global("hero"));
  return hero ? pointValue(hero->x, hero->y) : Value();
}

void walkStart(Args a) {
  Value s = arg(a, 0), hero = global("hero");
  self(a).set(K::previousLocation, heroLocation());
  if (hero.isTable()) hero.asTable()->set(K::walkSpeed, s[K::walkspeedMax]);
  setProgress(s, 1);
}

// The speed changes by the same step on every frame, whatever the frame's length.
void walkTick(Args a) {
  Value s = arg(a, 0), hero = global("hero"), now = heroLocation(), before = s[K::previousLocation];
  if (!hero.isTable() || !now.isTable()) return;
  double low = numberOr(s, K::walkspeedMin, 0), high = numberOr(s, K::walkspeedMax, 0);
  double step = numberOr(s, K::walkingModifier, 0);
  bool moved = !before.isTable() || before[K::x] != now[K::x] || before[K::y] != now[K::y];
  double speed = s[K::currentWalkSpeed].asNumber(high);
  speed = moved ? std::max(low, speed - step) : std::min(high, speed + step);
  self(a).set(K::currentWalkSpeed, speed);
  hero.asTable()->set(K::walkSpeed, speed);
  self(a).set(K::previousLocation, now);
  if (high > low) setProgress(s, (speed - low) / (high - low));
}

// Tray event.

void initTray(Args a) {
  callSuper("TrayEvent", K::init, a);
  Value s = arg(a, 0);
  Table& t = self(a);
  t.set(K::breakTime, numberOr(s, K::breakTime, 10000));
  t.set(K::minBreakLevel, numberOr(s, K::minBreakLevel, 1));
  t.set(K::timer, t.get(K::breakTime));
}

void trayTick(Args a) {
  Value s = arg(a, 0), tray = s[K::targetTray];
  if (!tray.isTable()) return;
  double places = tray[K::maxSize].asNumber(0);
  if (places <= s[K::minBreakLevel].asNumber(1)) return;
  double timer = s[K::timer].asNumber(0) - arg(a, 1).asNumber(0);
  self(a).set(K::timer, timer);
  if (timer > 0) return;
  self(a).set(K::timer, s[K::breakTime]);
  places -= 1;
  tray.asTable()->set(K::maxSize, places);
  Value products = first(invoke(tray, K::getProducts));
  if (listLength(products) > places) {
    Value last = at(products, listLength(products));
    invoke(tray, K::createDropProductEffect, last);
    invoke(tray, K::clearCurrentIngredients, global("hero"));
    invoke(tray, K::destroyProduct, last);
  }
  invoke(tray, K::doBlink);
  if (Value sound = s[K::breakSound]; sound.isString()) invoke(tray, K::playSample, sound);
}

// Sleep event.

void initSleep(Args a) {
  callSuper("SleepEvent", K::init, a);
  Value s = arg(a, 0);
  Table& t = self(a);
  t.set(K::awakeTime, numberOr(s, K::awakeTime, 5000));
  t.set(K::sleepyTime, numberOr(s, K::sleepyTime, 2000));
  t.set(K::sleepingTime, numberOr(s, K::sleepingTime, 4000));
  for (const Value& key : {K::sleepyAnimation, K::sleepingAnimation})
    qfAssert(s[key].isString(),
             "The sleep event '" + toText(s[K::name]) + "' needs " + key.str() + ".");
  t.set(K::eventState, "awake");
  t.set(K::eventTimer, t.get(K::awakeTime));
}

void sleepInitialize(Args a) {
  Value s = arg(a, 0), hero = global("hero");
  if (!hero.isTable()) return;
  Table& t = self(a);
  t.set(K::originalHeroTick, hero[K::onTick]);
  t.set(K::originalHeroClick, hero[K::onClick]);
  t.set(K::originalAnimation, hero[K::defaultAnimation]);
  invoke(s, K::createProgressBar);
}

void createProgressBar(Args a) {
  Value s = arg(a, 0), l = level();
  Value bar =
      l.isTable() ? first(invoke(l[K::gameLayer], K::addChild, "progressbar_big")) : Value();
  if (!bar.isTable()) return;
  self(a).set(K::progressBar, bar);
  invoke(s, K::positionEventBar);
  if (GameNode* n = asNode(bar)) n->alpha = 0;
  invoke(bar, K::setProgress, 1);
}

void positionEventBar(Args a) {
  Value bar = arg(a, 0)[K::progressBar], hero = global("hero");
  GameNode *n = asNode(bar), *h = asNode(hero);
  if (!n || !h) return;
  n->x = h->x;
  n->y = h->y - 350;
  bar.asTable()->set(K::worldFloor,
                     hero[K::worldFloor].asNumber(0) - bar[K::worldY].asNumber(0) + 1);
}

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

Values heroTick(Args a) {
  Value event = arg(a, 0)[K::sleepEvent];
  return event.isTable() ? invoke(event, K::HeroTick, arg(a, 1)) : Values{};
}

void loop(const Value& hero, const Value& animation) {
  if (animation.isString()) invoke(hero, K::playAnimation, animation, -1);
}

void makeSleepy(Args a) {
  Value s = arg(a, 0), hero = global("hero");
  Table& t = self(a);
  t.set(K::eventState, "sleepy");
  t.set(K::eventTimer, s[K::sleepyTime]);
  if (Table* h = hero.asTable()) {
    h->set(K::sleepEvent, s);
    h->set(K::onTick, fn(heroTick, "onTick"));
    h->set(K::onClick, fn(heroClick, "onClick"));
    h->set(K::clickable, true);
    t.set(K::originalAnimation, hero[K::currentAnimation]);
    loop(hero, s[K::sleepyAnimation]);
  }
  invoke(s, K::showProgressBar);
}

void makeAsleep(Args a) {
  Value s = arg(a, 0), hero = global("hero");
  Table& t = self(a);
  t.set(K::eventState, "sleeping");
  t.set(K::eventTimer, s[K::sleepingTime]);
  if (Table* h = hero.asTable()) h->set(K::clickable, false);
  loop(hero, s[K::sleepingAnimation]);
  invoke(s, K::failStep);
  invoke(s, K::hideProgressBar);
}

void makeAwake(Args a) {
  Value s = arg(a, 0), hero = global("hero");
  Table& t = self(a);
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

void sleepTick(Args a) {
  Value s = arg(a, 0);
  Value state = s[K::eventState];
  if (state == Value("finished")) return;
  double timer = s[K::eventTimer].asNumber(0) - arg(a, 1).asNumber(0);
  self(a).set(K::eventTimer, timer);
  if (state == Value("awake")) {
    if (timer <= 0) invoke(s, K::makeHeroSleepy);
  } else if (state == Value("sleepy")) {
    invoke(s[K::progressBar], K::setProgress, timer / s[K::sleepyTime].asNumber(2000));
    invoke(s, K::positionEventBar);
    if (timer <= 0) invoke(s, K::makeHeroAsleep);
  } else if (state == Value("sleeping")) {
    if (timer <= 0) invoke(s, K::makeHeroAwake);
  }
}

void sleepEnded(Args a) {
  invoke(arg(a, 0), K::makeHeroAwake);
  self(a).set(K::eventState, "finished");
}

}  // namespace

void installMeterEvents() {
  scriptClass("MeasureEvent", "Event")
      .method("init", initMeasure)
      .method("onEventInitialize", [](Args a) { findTargets(arg(a, 0), true, nullptr); })
      .method("onEventStart", [](Args a) { setProgress(arg(a, 0), counterFraction(arg(a, 0))); })
      .method("onEventTick", measureTick)
      .method("onPassStep", measurePassStep)
      .method("CompareValues", measureCompare)
      .method("MoveBarAccordingToPresets", moveBar)
      .method("MeasureEventFails", measureFails);
  scriptClass("TimerEvent", "Event")
      .method("init", initTimer)
      .method("onEventInitialize",
              [](Args a) { findTargets(arg(a, 0), false, replaceTargetFunction); })
      .method("onEventTick", timerEventTick)
      .method("OnEventTimer", timerTick)
      .method("OnEventReverseTimer", reverseTimerTick)
      .method("CompareValues",
              [](Args a) {
                compareValues(arg(a, 0), [](const Value& s, double) { invoke(s, K::resetTimer); });
              })
      .method("resetTimer", resetTimer)
      .method("TimerEventFails", timerFails);
  scriptClass("WalkEvent", "Event")
      .method("init", initWalk)
      .method("onEventStart", walkStart)
      .method("onEventTick", walkTick);
  scriptClass("TrayEvent", "Event")
      .method("init", initTray)
      .method("onEventInitialize",
              [](Args a) { self(a).set(K::targetTray, levelCall("getDefaultTray")); })
      .method("onEventTick", trayTick);
  scriptClass("SleepEvent", "Event")
      .method("init", initSleep)
      .method("onEventInitialize", sleepInitialize)
      .method("onEventTick", sleepTick)
      .method("onEventEnded", sleepEnded)
      .method("makeHeroAwake", makeAwake)
      .method("makeHeroSleepy", makeSleepy)
      .method("makeHeroAsleep", makeAsleep)
      .method("HeroTick", [](Args) {})
      .method("HeroClick",
              [](Args a) {
                invoke(arg(a, 0), K::passStep);
                invoke(arg(a, 0), K::makeHeroAwake);
              })
      .method("createProgressBar", createProgressBar)
      .method("positionEventBar", positionEventBar)
      .method("showProgressBar", [](Args a) { fadeBar(arg(a, 0), 1); })
      .method("hideProgressBar", [](Args a) { fadeBar(arg(a, 0), 0); });
}

}  // namespace lo
