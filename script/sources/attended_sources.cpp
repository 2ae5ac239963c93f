// `AttendIngredient` (a source that spoils and must be attended, watching up to three others)
// and `Grow` (a source used up by each collect that grows again, perhaps after a product brought).
#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/node.h"
#include "platform/level/ingredient_button.h"
#include "script/keys.h"
#include "script/sources/sources.h"

namespace lo {

namespace {

// The two states in which a visit revives the source instead of collecting from it.
bool spoiled(const Value& self) {
  return self[K::state] == Value("inactive") || self[K::state] == Value("decay");
}

bool watchesOthers(const Value& self) {
  Table* l = self[K::ingredientsToAttend].asTable();
  return l && l->length() > 0;
}

// Walks the list from 1, script style. Callers use `w.asTable()` unchecked, so each entry must be
// a table; `attendProductsInitialized` adds nothing else.
void eachWatched(const Value& self, const std::function<void(const Value&)>& f) {
  if (Table* l = self[K::ingredientsToAttend].asTable())
    for (size_t i = 1; i <= l->length(); ++i) f(l->rawget(Value(double(i))));
}

// The three strings are names of fields on the source, not values. Without an overhead id nothing
// happens, not even the sound; the frame time is applied only when an overhead was really created.
void showOverhead(const Value& self, const char* overhead, const char* sound, const char* ft) {
  Value id = self[Value(overhead)];
  if (id.isNil()) return;
  Value o = first(invoke(self, "createOverhead", Value(record({{"id", id}, {"parent", self}}))));
  if (Value s = self[Value(sound)]; s.isString()) invoke(self, "playSample", s);
  if (Value f = self[Value(ft)]; o.isTable() && !f.isNil()) o.asTable()->set(Value("frameTime"), f);
}

// Undoes the alert raised by `attendTick`. Clearing `attendAlertActive` is what lets a later tick
// raise it again, so starting work, cancelling it and preparing all come through here.
Values cancelAttendAppearance(IngredientButton& source, Args) {
  Value self(&source);
  invoke(self, "removeOverhead", true);
  source.set(K::attendAlertActive, false);
  if (!self["attendAlertLoop"].isNil()) invoke(self, "stopLoopSample");
  return {};
}

Values attendInit(IngredientButton& source, Args a) {
  callClassMethod("IngredientButton", "init", source, a);
  Table& o = source;
  // Filled in after the base `init` and only where the field is nil, so values already set win.
  const std::pair<const char*, Value> defaults[] = {
      {"attendAlertTime", 5000},       {"actorPrepareAnimation", "work"},
      {"actorPrepareCycles", -1},      {"actorPrepareFrameTime", 100},
      {"actorPrepareDirection", "up"}, {"actorPrepareDuration", 1000}};
  for (const auto& [k, v] : defaults)
    if (o.get(Value(k)).isNil()) o.set(Value(k), v);
  // Anything but an explicit false counts as true, a missing field included.
  o.set(Value("showInactiveButton"), o.get(Value("showInactiveButton")) != Value(false));
  o.set(K::attendAlertActive, false);
  o.set(K::isPreparing, false);
  o.set(K::workingOnMe, false);
  return {};
}

Values attendProductsInitialized(IngredientButton& source, Args a) {
  Value self(&source);
  callClassMethod("SpriteExt", "onProductsInitialized", source, a);
  Value level = currentLevelValue();
  // A table already set is kept and added to; otherwise the list starts empty, which makes
  // `watchesOthers` false.
  Value list =
      self[K::ingredientsToAttend].isTable() ? self[K::ingredientsToAttend] : Value(Table::make());
  // A name that gives no table is skipped without leaving a gap: with the first and third found,
  // the list has length 2. With no level the loop does not run.
  for (int i = 1; i <= 3 && level.isTable(); ++i)
    if (Value w = first(
            invoke(level, "getObject", self[Value("ingredientToAttend" + std::to_string(i))]));
        w.isTable())
      list.asTable()->push(w);
  source.set(K::ingredientsToAttend, list);
  source.set(K::state, "available");
  return {};
}

Values attendTick(IngredientButton& source, Args a) {
  Value self(&source);
  invoke(self, "tick", arg(a, 0));
  Value timer = self[K::timer];
  // Raises the alert once, for an available source with no tasks whose active timer is nearly out.
  // The limit is strict: with the default 5000, a time left of 5000 does nothing and 4999 raises
  // it.
  if (self[K::attendAlertActive].truthy() || self[K::state] != Value("available") ||
      self["workTaskCount"].asNumber(0) > 0 || self[K::isPreparing].truthy() || !timer.isTable() ||
      !timer["active"].truthy() ||
      timer["clampedTimeLeft"].asNumber(0) >= self["attendAlertTime"].asNumber(0))
    return {};
  showOverhead(self, "attendAlertOverhead", "attendAlertSound", "attendAlertOverheadFrameTime");
  if (!self["attendAlertAnimation"].isNil())
    invoke(self, "playAnimationWithKeyword", "attendAlert");
  // Without this flag the overhead and the sound would come again on each tick while the time left
  // is under the limit.
  source.set(K::attendAlertActive, true);
  return {};
}

// Chooses between preparing and collecting. A source that watches others takes the preparing
// branch whatever its state; one that watches none takes it only when spoiled, and otherwise
// collects through the base class. `attendWorkFinish` tells the two apart by `isPreparing`.
Values attendWorkStart(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0);
  if (watchesOthers(self) || spoiled(self)) {
    // Must be read before `state` becomes "prepare", since it picks the duration below.
    bool wasSpoiled = spoiled(self);
    invoke(self, "cancelAttendAppearance");
    source.set(K::state, "prepare");
    source.set(K::isPreparing, true);
    Value worker = task["actor"];
    Value key = wasSpoiled ? Value("actorPrepareDuration") : Value("prepareDuration");
    // The worker's multiplier scales the source's duration: a base of 1000 with a multiplier of
    // 0.5 takes 500. With no worker, or one without `calcValue`, the factor is 1.
    double mult =
        worker.isTable() && worker["calcValue"].isCallable()
            ? first(invoke(worker, "calcValue", "actorWorkDurationMultiplier", 1)).asNumber(1)
            : 1;
    double base = first(invoke(self, "calcValue", key, self[key])).asNumber(0);
    invoke(self, "defaultOnWorkStart", task, "actorPrepare", base * mult);
    return {true};
  }
  // When the base class refuses the work, the alert stays up and `workingOnMe` is left as it was.
  Values r = callClassMethod("IngredientButton", "onWorkStart", source, a);
  if (first(r).truthy()) {
    invoke(self, "cancelAttendAppearance");
    source.set(K::workingOnMe, true);
  }
  return r;
}

Values attendWorkFinish(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0);
  // End of a preparation: the source is available again but nothing is collected, so neither the
  // timer reset below nor the base `onWorkFinish` runs.
  if (self[K::isPreparing].truthy()) {
    source.set(K::isPreparing, false);
    source.set(K::state, "available");
    invoke(self, "defaultOnWorkFinish", task);
    return {};
  }
  source.set(K::workingOnMe, false);
  if (Value t = self[K::timer]; t.isTable()) invoke(t, "reset");
  return callClassMethod("IngredientButton", "onWorkFinish", source, a);
}

Values onlyShow(Args a) {
  selfTable(a).set(K::visible, true);
  return {};
}

// Spoils the watched sources along with this one. `clickable` is set after the base call, so it
// holds whatever that call left there.
Values attendDecay(IngredientButton& source, Args a) {
  Value self(&source);
  callClassMethod("IngredientButton", "onDecay", source, a);
  showOverhead(self, "attendOverhead", "attendSound", "attendOverheadFrameTime");
  source.set(K::clickable, true);
  bool keepShown = self["showInactiveButton"].truthy();
  eachWatched(self, [&](const Value& w) {
    w.asTable()->set(K::state, "decay");
    // Stored on the watched object itself, this takes the place of its class's `onDeactivate` for
    // that object alone. The choice comes from this source's `showInactiveButton`, not the watched
    // one's.
    if (keepShown) w.asTable()->rawset(Value("onDeactivate"), fn(onlyShow, "onDeactivate"));
  });
  return {};
}

// --- Grow ----------------------------------------------------------------------------------------

Value requiredId(const Value& self) {
  // Product names are compared with the `#` in front: a requirement of "apple" is matched as
  // "#apple".
  return Value("#" + toText(self[K::growRequirement]));
}

Values growInit(IngredientButton& source, Args a) {
  callClassMethod("IngredientButton", "init", source, a);
  Table& o = source;
  if (o.get(Value("timeBeforeGrow")).isNil()) o.set(Value("timeBeforeGrow"), 2000);
  if (o.get(Value("growTime")).isNil()) o.set(Value("growTime"), 2000);
  for (const char* flag : {"startGrown", "scaleGrow"})
    o.set(Value(flag), o.get(Value(flag)) != Value(false));
  bool grown = o.get(Value("startGrown")).truthy();
  bool requirement = !o.get(K::growRequirement).isNil();
  // Three starts. Grown: available and visible at once. Not grown with a requirement: visible but
  // waiting for the product. Not grown without one: hidden, its requirement counted as met, and
  // growing from `onLevelStart`.
  o.set(K::available, grown);
  o.set(K::RequirementMet, grown || !requirement);
  o.set(K::visible, grown || requirement);
  return {};
}

Values createOrderBalloon(IngredientButton& source, Args) {
  Value self(&source);
  Value balloon = first(invoke(self, "addChild", "order_balloon_products"));
  // `orderBalloon` stays unset here, so the next `checkRequirements` tries to create the balloon
  // again.
  if (!balloon.isTable()) return {};
  Value pos = self["overheadPosition"];
  if (Table* b = balloon.asTable()) {
    b->set(K::x, pos[K::x].asNumber(0));
    b->set(K::y, pos[K::y].asNumber(0));
    b->set(K::clickable, true);
    b->set(K::visible, true);
  }
  invoke(balloon, "addSlot",
         first(invoke(global("productManager"), "getProductIconId", requiredId(self))));
  invoke(balloon, "update", 1, false);
  invoke(balloon, "show");
  // Kept so that `growWorkStart` can hide it and `checkRequirements` can show it again instead of
  // making a second one.
  source.set(K::orderBalloon, balloon);
  return {};
}

// Puts the source back to ungrown and queues its growth. Passing false stops after the reset; any
// other argument, or none, also starts the growth, provided the source is a node.
Values resetGrow(IngredientButton& source, Args a) {
  Value self(&source);
  Table& o = source;
  auto* node = asNode(self);
  bool requirement = !self[K::growRequirement].isNil();
  o.set(K::available, false);
  o.set(K::visible, requirement);
  o.set(K::clickable, requirement);
  double frames = self[K::frameCount].asNumber(1);
  bool multi = frames > 1;
  // The scale is 1 only when frames alone show the growth: several frames and `scaleGrow` off.
  // Otherwise it starts at 0 and the growing step brings it to 1.
  double s = multi && !self["scaleGrow"].truthy() ? 1 : 0;
  if (node) node->scaleX = node->scaleY = s;
  if (arg(a, 0) == Value(false) || !node) return {};
  double growTime = self["growTime"].asNumber(2000);
  // Last step of the animation. The source becomes available only here, so `hasWorkAvailableFor`
  // gives false through the whole delay and growth.
  Ref<Table> grown = record({{"call", fn(
                                          [](Args c) -> Values {
                                            Value me = arg(c, 0);
                                            me.asTable()->set(K::clickable, true);
                                            me.asTable()->set(K::available, true);
                                            me.asTable()->set(K::state, "available");
                                            if (me["blinkWhenAvailable"].truthy())
                                              invoke(me, "doAvailableBlink");
                                            return {};
                                          },
                                          "grown")}});
  Ref<Table> growing;
  if (multi) {
    // Frames count from 0: with 5 frames and a `growTime` of 2000, frames 0 to 4 last 400 each.
    growing = record({{"visible", true},
                      {"startframe", 0},
                      {"endframe", frames - 1},
                      {"frametime", growTime / frames},
                      {"duration", growTime}});
    if (self["scaleGrow"].truthy()) growing->set(K::scale, 1);
  } else {
    growing = record({{"visible", true}, {K::scale, 1}, {"duration", growTime}});
  }
  animateSteps(node, {Value(record({{"delay", self["timeBeforeGrow"].asNumber(2000)}})),
                      Value(growing), Value(grown)});
  if (multi) o.set(K::frame, frames);
  return {};
}

// Runs at level start for an ungrown source and after each collect. With no requirement the source
// grows again directly; with one it shows the balloon and waits, and growth starts from
// `growWorkFinish` once the product is brought.
Values checkRequirements(IngredientButton& source, Args) {
  Value self(&source);
  if (self[K::growRequirement].isNil()) return invoke(self, "resetGrow");
  if (!self[K::orderBalloon].isTable())
    invoke(self, "createOrderBalloon");
  else
    invoke(self[K::orderBalloon], "show");
  source.set(K::available, false);
  source.set(K::RequirementMet, false);
  source.set(K::frame, 0);
  return {};
}

// More than a test: a match is taken off the tray, so one successful call spends one product. Of
// several equal products only the first goes, and the loop returns right after the removal, before
// the list is read again.
Values hasRequiredProductOnTray(IngredientButton& source, Args) {
  Value self(&source);
  Value level = currentLevelValue();
  Value tray = level.isTable() ? first(invoke(level, "getTray", global("hero"))) : Value();
  if (!tray.isTable()) return {false};
  Value products = first(invoke(tray, "getProducts", true));
  Value id = requiredId(self);
  if (Table* l = products.asTable())
    for (size_t i = 1; i <= l->length(); ++i) {
      Value p = l->rawget(Value(double(i)));
      if (p[K::name] != id) continue;
      invoke(tray, "removeIconToTarget", p, self);
      invoke(tray, "removeProduct", p);
      return {true};
    }
  return {false};
}

// Handles two kinds of visit: the delivery, while `RequirementMet` is false, and the collect, once
// the source has grown. The delivery goes through `Object`'s `onWorkStart`; `IngredientButton`'s
// is kept for the collect.
Values growWorkStart(IngredientButton& source, Args a) {
  Value self(&source);
  if (!self[K::RequirementMet].truthy() &&
      first(callClassMethod("Object", "onWorkStart", source, a)).truthy()) {
    if (first(invoke(self, "hasRequiredProductOnTray")).truthy()) {
      if (Value b = self[K::orderBalloon]; b.isTable()) invoke(b, "hide");
      return {true};
    }
    // The worker came without the product: the work is ended for that actor and the balloon is not
    // hidden.
    invoke(self, "endWorkOnBy", arg(a, 0)["actor"]);
    return {false};
  }
  if (self[K::available].truthy())
    return callClassMethod("IngredientButton", "onWorkStart", source, a);
  return {false};
}

Values growWorkFinish(IngredientButton& source, Args a) {
  Value self(&source);
  // End of a delivery. `RequirementMet` turns true so that the next finish counts as a collect,
  // and the growth starts now.
  if (!self[K::RequirementMet].truthy()) {
    source.set(K::RequirementMet, true);
    invoke(self, "endWorkOnBy", arg(a, 0)["actor"]);
    invoke(self, "resetGrow");
    return {};
  }
  callClassMethod("IngredientButton", "onWorkFinish", source, a);
  invoke(self, "checkRequirements");
  return {};
}

}  // namespace

// The functions above reach several of these methods by name through `invoke`, so a rename has to
// be made in both places.
void installAttendIngredient() {
  ClassDef(deriveScriptClass("AttendIngredient", "IngredientButton").get())
      .method<IngredientButton>("init", attendInit)
      .method<IngredientButton>("onProductsInitialized", attendProductsInitialized)
      .method<IngredientButton>("onTick", attendTick)
      .method<IngredientButton>("cancelAttendAppearance", cancelAttendAppearance)
      .method<IngredientButton>("getIngredientNameForTrayIcon",
                                [](IngredientButton& source, Args a) -> Values {
                                  // Must stay the same test as in `attendWorkStart`: such a visit
                                  // prepares the source and collects no ingredient.
                                  if (watchesOthers(Value(&source)) || spoiled(Value(&source)))
                                    return {Value("")};
                                  return callClassMethod("IngredientButton",
                                                         "getIngredientNameForTrayIcon", source, a);
                                })
      .method<IngredientButton>("onWorkStart", attendWorkStart)
      .method<IngredientButton>("onWorkFinish", attendWorkFinish)
      .method<IngredientButton>("onWorkCancel",
                                [](IngredientButton& source, Args a) -> Values {
                                  callClassMethod("IngredientButton", "onWorkCancel", source, a);
                                  if (Value t = source[K::timer]; t.isTable()) invoke(t, "reset");
                                  invoke(Value(&source), "cancelAttendAppearance");
                                  return {};
                                })
      .method<IngredientButton>(
          "onStartPreparing",
          [](IngredientButton& source, Args a) -> Values {
            callClassMethod("IngredientButton", "onStartPreparing", source, a);
            invoke(Value(&source), "cancelAttendAppearance");
            // Watched sources that are in decay, for instance, move on to "prepare"; those already
            // preparing or available are left as they are.
            eachWatched(Value(&source), [](const Value& w) {
              if (w[K::state] != Value("preparing") && w[K::state] != Value("available"))
                w.asTable()->set(K::state, "prepare");
            });
            return {};
          })
      .method<IngredientButton>("onDecay", attendDecay)
      .method<IngredientButton>("onDeactivate",
                                [](IngredientButton& source, Args) -> Values {
                                  // The base class is not called: a spoiled source has to stay
                                  // visible and clickable so that a worker can still be sent to
                                  // revive it.
                                  source.set(K::visible, true);
                                  source.set(K::clickable, true);
                                  return {};
                                })
      .method<IngredientButton>("needsHintArrow", [](IngredientButton& source, Args) -> Values {
        // One task on the source is enough to drop the hint.
        return {source[K::state] == Value("inactive") && source["workTaskCount"].asNumber(0) == 0};
      });
}

void installGrow() {
  ClassDef(deriveScriptClass("Grow", "IngredientButton").get())
      .method<IngredientButton>("init", growInit)
      .method<IngredientButton>(
          "onLevelStart",
          [](IngredientButton& source, Args a) -> Values {
            callClassMethod("Object", "onLevelStart", source, a);
            if (!source["startGrown"].truthy())
              invoke(Value(&source), "checkRequirements");
            else
              source.set(K::frame, source[K::frameCount]);
            if (source["startGrown"].truthy() && !source[K::growRequirement].isNil())
              invoke(Value(&source), "createOrderBalloon");
            return {};
          })
      .method(
          "hasWorkAvailableFor",
          [](Args a) -> Values {
            Value self = arg(a, 0);
            // A growing source is neither available nor waiting for its product, so it falls to
            // the second test and gives false.
            if (self[K::available].truthy()) return {true};
            return {!self[K::RequirementMet].truthy() &&
                    first(callClassMethod("IngredientButton", "hasWorkAvailableFor", a)).truthy()};
          })
      .method<IngredientButton>("onWorkStart", growWorkStart)
      .method<IngredientButton>("onWorkFinish", growWorkFinish)
      .method<IngredientButton>("hasRequiredProductOnTray", hasRequiredProductOnTray)
      .method<IngredientButton>("createOrderBalloon", createOrderBalloon)
      .method<IngredientButton>("checkRequirements", checkRequirements)
      .method<IngredientButton>("resetGrow", resetGrow);
}

}  // namespace lo
