/*
 * Times a product source through its states, counts its stock and throws flying copies of its
 * image. Level::tickObjects calls advance once a frame; advance, a write to `state` and
 * `setIngredientState` all go through enterState, so the observer, the timer restart and the hooks
 * act alike for each of them. Stock is kept apart from the state: changeStock alters the count at
 * once, while `shownStock` follows either with it or at a later `updateStockVisuals`. A thrown
 * copy is a sprite of its own and changes neither state nor stock.
 */
#include "platform/level/ingredient_button.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/keys.h"
#include "platform/core/node_accessors.h"
#include "platform/core/script_services.h"
#include "platform/level/level.h"

namespace lo {

namespace {

constexpr double kThrowMs = 400;

// Passes the source's own number for the key through its `calcValue` hook, so the hook can adjust
// it. The fallback serves twice: as the base when the source has no number, and as the answer when
// the hook returns none.
double valueOf(IngredientButton& b, const Value& key, double fallback) {
  Value own = b.get(key);
  Values r = protectedInvoke(Value(&b), K::calcValue, key, own.isNumber() ? own : Value(fallback));
  return first(r).asNumber(fallback);
}

// The `reset` scripts can call on the timer. It refills from the stored `duration` and does not
// ask `calcValue` again, as resetTimer does; a missing or zero duration leaves the timer inactive.
Values resetTimerFields(Args a) {
  Table* t = arg(a, 0).asTable();
  if (!t) return {};
  t->rawset(K::clampedTimeLeft, t->rawget(K::duration));
  t->rawset(K::active, t->rawget(K::duration).asNumber(0) > 0);
  return {};
}

// The table is made on first use, because a script may read `timer` before the source has entered
// "available". Until its fields are filled, `active` is unset and advance does not count it down.
Table& timerOf(IngredientButton& b) {
  if (!b.timer) {
    b.timer = Table::make();
    b.timer->rawset(Value("reset"), fn(resetTimerFields, "reset"));
  }
  return *b.timer;
}

// A delay of 5000 gives a duration of 5000 and an active timer; the default of -1 is stored as 0
// and leaves the timer inactive.
void resetTimer(IngredientButton& b) {
  timerOf(b);
  double delay = valueOf(b, K::decayDelay, -1);
  b.timer->rawset(K::duration, std::max(0.0, delay));
  b.timer->rawset(K::clampedTimeLeft, std::max(0.0, delay));
  b.timer->rawset(K::active, delay > 0);
}

double coord(const Value& p, const Value& key) {
  return p.isTable() ? p[key].asNumber(0) : 0;
}

// A landing copy calls its `onLanded` (copy), when it has one.
Values landCopy(Args a) {
  Value copy = arg(a, 0);
  if (copy.isTable() && copy[K::onLanded].isCallable()) copy[K::onLanded](copy);
  return {};
}

// A copy of the source's image flying between two global points on a layer; removed on landing.
Value throwCopy(IngredientButton& b, const Value& from, const Value& to, const Value& layer) {
  // Without a usable layer the copy goes on the current level's top layer; without a level there
  // is no host and the answer is nil.
  GameNode* host = asNode(layer);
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
  // Both ends come in as global points, but the copy's x and y count from its host, so each pair
  // is converted in place before it is used. This needs the host chosen above.
  double fx = coord(from, K::x), fy = coord(from, K::y), tx = coord(to, K::x), ty = coord(to, K::y);
  host->toLocal(fx, fy);
  host->toLocal(tx, ty);
  copy->x = fx;
  copy->y = fy;
  Ref<ModifierRoot> mod = animateSteps(
      copy.get(), {Value(record({{K::x, tx}, {K::y, ty}, {K::duration, kThrowMs}})),
                   Value(record({{K::call, fn(landCopy, "landed")}, {K::remove, true}}))});
  copy->rawset(K::mod, Value(mod));
  return Value(copy);
}

}  // namespace

// Entering the state the source is already in does nothing, so writing "available" to an available
// source does not restart its timer. The new state and the zeroed time are stored before the
// observer and the hook are told, so both see the new state and a hook may itself change the state
// again.
void IngredientButton::enterState(const std::string& next) {
  if (next == state) return;
  state = next;
  stateTime = 0;
  Value me(this);
  Level* level = currentLevel();
  if (level && level->observer.sourceState)
    level->observer.sourceState(level->now(), me, Value(next));
  if (next == "available") resetTimer(*this);
  const char* hook = next == "preparing"  ? "onStartPreparing"
                     : next == "decay"    ? "onDecay"
                     : next == "inactive" ? "onDeactivate"
                                          : nullptr;
  if (hook) protectedInvoke(me, Value(hook));
}

// At most one state branch runs per call, and entering a state zeroes its time, so time left over
// is dropped. With a `prepareDuration` of 1000 and frames of 300 ms, the source turns "available"
// on the fourth frame at 1200, and the extra 200 is not taken off the decay delay.
void IngredientButton::advance(double dt) {
  if (state == "prepare") {
    enterState("preparing");
  } else if (state == "preparing") {
    stateTime += dt;
    // The duration is asked for again each frame, so a change to it takes effect while the source
    // is still preparing.
    if (stateTime >= valueOf(*this, K::prepareDuration, 0)) enterState("available");
  } else if (state == "available") {
    Table& timer = timerOf(*this);
    if (timer.rawget(K::active).truthy()) {
      double left = std::max(0.0, timer.rawget(K::clampedTimeLeft).asNumber(0) - dt);
      timer.rawset(K::clampedTimeLeft, left);
      if (left <= 0) {
        // Stopped before the state changes, so `onDecay` already finds an inactive timer.
        timer.rawset(K::active, false);
        enterState("decay");
      }
    }
  } else if (state == "decay") {
    stateTime += dt;
    if (stateTime >= valueOf(*this, K::decayDuration, 1000)) enterState("inactive");
  }
  // The wish is asked for each frame, but `hints` is called only when the answer differs from the
  // last one.
  if (get(K::needsHintArrow).isCallable()) {
    bool wanted = first(protectedInvoke(Value(this), K::needsHintArrow)).truthy();
    Value hints = global("hints");
    if (wanted != hintArrow && hints.isTable())
      invoke(hints, wanted ? "createArrowFor" : "removeArrow", Value(this));
    hintArrow = wanted;
  }
}

// The count stops at 0, so taking 1 from an empty source leaves 0, and `maxStock` plays no part
// here. `onStockChange` runs even when the count stayed the same. The level's `onStockIncrease`
// needs a real rise, compared after that hook, so a change of stock made inside the hook counts
// too.
void IngredientButton::changeStock(double delta, bool visualsNow) {
  double before = stock;
  stock = std::max(0.0, stock + delta);
  if (visualsNow) shownStock = stock;
  protectedInvoke(Value(this), K::onStockChange);
  if (Level* level = currentLevel(); level && stock > before)
    if (Value lv(level); lv["onStockIncrease"].isCallable())
      protectedInvoke(lv, "onStockIncrease", Value(this));
}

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
                                  // Without a number the count rises by 1; `shownStock` waits for
                                  // `updateStockVisuals` unless the second argument is truthy.
                                  b.changeStock(arg(a, 0).asNumber(1), arg(a, 1).truthy());
                                  return {};
                                })
      .method<IngredientButton>("decStock",
                                [](IngredientButton& b, Args a) -> Values {
                                  // The flag works the other way round from `incStock`: only an
                                  // explicit false updates `shownStock` at once.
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
                                  double x = 0, y = 0;
                                  // Turns the source's own origin into a global point, the form
                                  // throwCopy expects for its start.
                                  b.toGlobal(x, y);
                                  return {throwCopy(b, pointValue(x, y), arg(a, 0), arg(a, 1))};
                                })
      .method<IngredientButton>("setAppearance",
                                [](IngredientButton& b, Args a) -> Values {
                                  rawTableAt(b, K::appearances).rawset(arg(a, 0), arg(a, 1));
                                  return {};
                                })
      .method<IngredientButton>("removeAppearance", [](IngredientButton& b, Args a) -> Values {
        rawTableAt(b, K::appearances).rawset(arg(a, 0), Value());
        return {};
      });
}

}  // namespace lo
