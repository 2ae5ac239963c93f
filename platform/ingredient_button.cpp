/*
 * Runs an ingredient source as a state machine on frame time: prepare, preparing, available,
 * decay, inactive. `advance` decides when a state is over, and each change goes through
 * `enterState`, which restarts the state clock, tells the level's observer and calls the script
 * hook. The countdown to decay sits in a table that scripts can read and change between frames.
 * Stock is kept twice, as the true count and as the count shown, which may lag behind.
 */
#include "platform/ingredient_button.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/animation.h"
#include "platform/level.h"
#include "platform/node_accessors.h"
#include "platform/script_services.h"

namespace lo {

namespace {

const Value kActive{"active"}, kTimeLeft{"clampedTimeLeft"}, kDuration{"duration"},
    kPrepareDuration{"prepareDuration"}, kDecayDuration{"decayDuration"}, kDecayDelay{"decayDelay"},
    kCalcValue{"calcValue"}, kOnStockChange{"onStockChange"}, kNeedsHintArrow{"needsHintArrow"},
    kMod{"mod"}, kAppearances{"appearances"}, kRemove{"remove"}, kCall{"call"},
    kOnLanded{"onLanded"};

constexpr double kThrowMs = 400;

// The script has the last word: the button's own value, or the fallback, is only the input to
// `calcValue`, and its result is what counts.
double valueOf(IngredientButton& b, const Value& key, double fallback) {
  Value own = b.get(key);
  Values r = protectedInvoke(Value(&b), kCalcValue, key, own.isNumber() ? own : Value(fallback));
  return first(r).asNumber(fallback);
}

// The script's `reset` on the timer table refills it from the stored `duration`, without asking
// `calcValue` again; a duration of 0 leaves it inactive.
Values resetTimerFields(Args a) {
  Table* t = arg(a, 0).asTable();
  if (!t) return {};
  t->rawset(kTimeLeft, t->rawget(kDuration));
  t->rawset(kActive, t->rawget(kDuration).asNumber(0) > 0);
  return {};
}

// Made on first use and then kept, so a script may hold on to the table: later resets write into
// the same one.
Table& timerOf(IngredientButton& b) {
  if (!b.timer) {
    b.timer = Table::make();
    b.timer->rawset(Value("reset"), fn(resetTimerFields, "reset"));
  }
  return *b.timer;
}

void resetTimer(IngredientButton& b) {
  // Called for its effect: it makes sure `b.timer` exists before the lines below use it.
  timerOf(b);
  // Without a delay the result is -1, which is stored as 0 and leaves the timer inactive, so the
  // button stays available. A delay of 3000 sets duration and time left to 3000 and starts the
  // countdown.
  double delay = valueOf(b, kDecayDelay, -1);
  b.timer->rawset(kDuration, std::max(0.0, delay));
  b.timer->rawset(kTimeLeft, std::max(0.0, delay));
  b.timer->rawset(kActive, delay > 0);
}

IngredientButton& self(Args a) {
  auto* b = dynamic_cast<IngredientButton*>(arg(a, 0).asTable());
  if (!b) throw ScriptError("IngredientButton expected");
  return *b;
}

double coord(const Value& p, const Value& key) {
  return p.isTable() ? p[key].asNumber(0) : 0;
}

// A landing copy calls its `onLanded` (copy), when it has one.
Values landCopy(Args a) {
  Value copy = arg(a, 0);
  if (copy.isTable() && copy[kOnLanded].isCallable()) copy[kOnLanded](copy);
  return {};
}

// A copy of the source's image flying between two global points on a layer; removed on landing.
Value throwCopy(IngredientButton& b, const Value& from, const Value& to, const Value& layer) {
  GameNode* host = asNode(layer);
  // With no layer given the copy flies on the level's top layer; with no level either, nothing is
  // thrown and the result is nil.
  if (!host) {
    Level* level = currentLevel();
    host = level ? level->topLayer.get() : nullptr;
  }
  if (!host) return {};
  Ref<GameNode> copy = makeNode("Sprite");
  copy->name = b.name + "_copy";
  copy->image = b.image;
  copy->frame = b.frame;
  copy->anchor = Value("center");
  copy->width = b.width;
  copy->height = b.height;
  host->addChild(copy);
  double fx = coord(from, K::x), fy = coord(from, K::y), tx = coord(to, K::x), ty = coord(to, K::y);
  // Both points come in global coordinates, but a child's position is relative to its parent, so
  // they are converted in place first.
  host->toLocal(fx, fy);
  host->toLocal(tx, ty);
  copy->x = fx;
  copy->y = fy;
  // Two steps in a row: the flight of 400 ms, then the landing call together with the removal.
  // `onLanded` is looked up only on landing, so the caller can still set it on the returned copy.
  Ref<ModifierRoot> mod =
      animateSteps(copy.get(), {Value(record({{K::x, tx}, {K::y, ty}, {kDuration, kThrowMs}})),
                                Value(record({{kCall, fn(landCopy, "landed")}, {kRemove, true}}))});
  copy->rawset(kMod, Value(mod));
  return Value(copy);
}

}  // namespace

void IngredientButton::enterState(const std::string& next) {
  // Setting the present state again does nothing: the clock runs on, no hook is called, and
  // "available" doesn't refill the timer.
  if (next == state) return;
  // State and clock are set before any outside code runs. A hook may enter another state itself,
  // and nothing after the hook overwrites that.
  state = next;
  stateTime = 0;
  Value me(this);
  Level* level = currentLevel();
  if (level && level->observer.sourceState)
    level->observer.sourceState(level->shiftTime, me, Value(next));
  if (next == "available") resetTimer(*this);
  // Only these three states have a hook; for others the pointer stays null and no script is
  // called.
  const char* hook = next == "preparing"  ? "onStartPreparing"
                     : next == "decay"    ? "onDecay"
                     : next == "inactive" ? "onDeactivate"
                                          : nullptr;
  if (hook) protectedInvoke(me, Value(hook));
}

void IngredientButton::advance(double dt) {
  // At most one branch runs per call, and time left over isn't carried on: with a preparation of
  // 1000 ms and frames of 300 ms, the button is available after 1200 ms and the countdown starts
  // in full.
  if (state == "prepare") {
    enterState("preparing");
  } else if (state == "preparing") {
    stateTime += dt;
    if (stateTime >= valueOf(*this, kPrepareDuration, 0)) enterState("available");
  } else if (state == "available") {
    Table& timer = timerOf(*this);
    if (timer.rawget(kActive).truthy()) {
      // Stops at 0: with 50 ms left, a frame of 80 ms gives 0 and starts the decay.
      double left = std::max(0.0, timer.rawget(kTimeLeft).asNumber(0) - dt);
      timer.rawset(kTimeLeft, left);
      if (left <= 0) {
        // Cleared before the state changes, because `onDecay` may make the button available again,
        // which restarts this timer; clearing it afterwards would stop the new countdown.
        timer.rawset(kActive, false);
        enterState("decay");
      }
    }
  } else if (state == "decay") {
    stateTime += dt;
    if (stateTime >= valueOf(*this, kDecayDuration, 1000)) enterState("inactive");
  }
  // Asked on each call in every state, but `hints` is called only when the answer differs from the
  // last one, so a lasting wish doesn't create an arrow per frame.
  if (get(kNeedsHintArrow).isCallable()) {
    bool wanted = first(protectedInvoke(Value(this), kNeedsHintArrow)).truthy();
    Value hints = global("hints");
    if (wanted != hintArrow && hints.isTable())
      invoke(hints, wanted ? "createArrowFor" : "removeArrow", Value(this));
    hintArrow = wanted;
  }
}

void IngredientButton::changeStock(double delta, bool visualsNow) {
  // The floor is 0: a stock of 2 changed by -5 becomes 0. The script hook runs even when the
  // number stays the same.
  stock = std::max(0.0, stock + delta);
  if (visualsNow) shownStock = stock;
  protectedInvoke(Value(this), kOnStockChange);
}

// The timer is held by a native member, not by a table entry, so it must be reported here as well.
void IngredientButton::traceRefs(const std::function<void(Table*)>& visit) const {
  Object::traceRefs(visit);
  if (timer) visit(timer.get());
}

void IngredientButton::clearRefs() {
  Object::clearRefs();
  timer = {};
}

void installIngredientButtonClass() {
  ClassDef d = nativeClass<IngredientButton>("IngredientButton", "Object");
  d.property<IngredientButton>(
      "state", [](IngredientButton& b) { return Value(b.state); },
      [](IngredientButton& b, const Value& v) {
        // Assigning `state` takes the same path as `setIngredientState`, hooks included; a value
        // that isn't a string is ignored.
        if (v.isString()) b.enterState(v.str());
      });
  flagField(d, "usesStock", &IngredientButton::usesStock);
  numberField(d, "stock", &IngredientButton::stock);
  numberField(d, "maxStock", &IngredientButton::maxStock);
  d.readOnly<IngredientButton>("shownStock",
                               [](IngredientButton& b) { return Value(b.shownStock); })
      .readOnly<IngredientButton>("timer", [](IngredientButton& b) { return Value(&timerOf(b)); })
      .readOnly<IngredientButton>("spriteCenter",
                                  [](IngredientButton&) { return pointValue(0, 0); })
      .readOnly<IngredientButton>("position",
                                  [](IngredientButton& b) { return pointValue(b.x, b.y); })
      .method<IngredientButton>("setIngredientState",
                                [](IngredientButton& b, Args a) -> Values {
                                  if (arg(a, 0).isString()) b.enterState(arg(a, 0).str());
                                  return {};
                                })
      .method<IngredientButton>(
          "checkStock",
          [](IngredientButton& b, Args) -> Values { return {!b.usesStock || b.stock > 0}; })
      .method<IngredientButton>("incStock",
                                [](IngredientButton& b, Args a) -> Values {
                                  // Adds 1 when no number is given; the shown count follows at
                                  // once only if the second argument is truthy, else on
                                  // `updateStockVisuals`.
                                  b.changeStock(arg(a, 0).asNumber(1), arg(a, 1).truthy());
                                  return {};
                                })
      .method<IngredientButton>("decStock",
                                [](IngredientButton& b, Args a) -> Values {
                                  // The flag works the other way round than in `incStock`: passing
                                  // false updates the shown count at once.
                                  b.changeStock(-1, arg(a, 0).isFalse());
                                  return {};
                                })
      .method<IngredientButton>("updateStockVisuals",
                                [](IngredientButton& b, Args) -> Values {
                                  b.shownStock = b.stock;
                                  return {};
                                })
      .method<IngredientButton>("throwCopy",
                                [](IngredientButton& b, Args a) -> Values {
                                  return {throwCopy(b, arg(a, 0), arg(a, 1), arg(a, 2))};
                                })
      .method<IngredientButton>("throwCopyFromSelf",
                                [](IngredientButton& b, Args a) -> Values {
                                  // The button's own origin, turned into a global point, is the
                                  // start of the flight.
                                  double x = 0, y = 0;
                                  b.toGlobal(x, y);
                                  return {throwCopy(b, pointValue(x, y), arg(a, 0), arg(a, 1))};
                                })
      .method<IngredientButton>("setAppearance",
                                [](IngredientButton& b, Args a) -> Values {
                                  rawTableAt(b, kAppearances).rawset(arg(a, 0), arg(a, 1));
                                  return {};
                                })
      .method<IngredientButton>("removeAppearance", [](IngredientButton& b, Args a) -> Values {
        rawTableAt(b, kAppearances).rawset(arg(a, 0), Value());
        return {};
      });
}

}  // namespace lo
