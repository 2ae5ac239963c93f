// The game's half of `IngredientButton`: the id of a source, the work start ladder, the commit
// of ingredients and products to the worker's tray, the product minigame hand-off, the state
// hooks and blinks, the notify protocol (both sides), the stock hooks and products taken back.
//
// A product minigame hand-off holds the level's one `onMiniGameComplete` slot and the worker's
// blocking task until the minigame ends. When the level opens no minigame (an unknown id, a
// skipped story), the hand-off is undone at once: the blocking task ends, the worker shakes its
// head and nothing lands on the tray. A hand-off made while another is pending fails the same
// way, leaving the pending one as it is.
#include "platform/level/ingredient_button.h"

#include <array>

#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/sources/sources.h"

namespace lo {

namespace {

// Anything but a string gives the empty string, so parts can be joined without checking each one;
// a number is not turned into text.
std::string text(const Value& v) {
  return v.isString() ? v.str() : std::string();
}

// Tests for nil alone, so a declared false or 0 is kept.
void setDefault(Table& t, const char* key, const Value& v) {
  if (t.get(Value(key)).isNil()) t.set(Value(key), v);
}

// Nil when there is no level or the worker is not a table. Callers differ in what they make of
// that: allowIngredientWork lets the work go on, while onIngredientFinished gives up.
Value trayOf(const Value& worker) {
  Value level = currentLevelValue();
  return level.isTable() && worker.isTable() ? first(invoke(level, "getTray", worker)) : Value();
}

Value pm() {
  return global("productManager");
}

// Without a product manager no id counts as valid.
bool validProduct(const Value& id) {
  Value m = pm();
  return m.isTable() && first(invoke(m, "isValidProduct", id, true)).truthy();
}

// The field is filled in onLevelInitialized; whatever is not a table counts as having no notify
// object.
Value notifyOf(const Value& self) {
  Value n = self[K::notifyObject];
  return n.isTable() ? n : Value();
}

// --- ids ---------------------------------------------------------------------------------------

Values getIngredientNameFromResource(IngredientButton& source, Args a) {
  Value self(&source);
  // A resource passed in wins over the source's own. Otherwise the base and default animation
  // names are joined, and either one may be absent.
  std::string res = arg(a, 0).isString()
                        ? arg(a, 0).str()
                        : text(self[K::baseAnimation]) + text(self[K::defaultAnimation]);
  return {Value(ingredientIdFromResource(res))};
}

Values setIngredientAndResource(IngredientButton& source, Args a) {
  Table& o = source;
  if (arg(a, 0).isString()) o.set(K::ingredientName, arg(a, 0));
  // Builds the form that ingredientIdFromResource takes apart again: the id #milk gives
  // button#milk, which leads back to #milk.
  o.set(K::defaultAnimation, Value("button" + text(o.get(K::ingredientName))));
  // The two animation names are joined when the id is read back, so a leftover base would end up
  // in the resource name.
  o.set(K::baseAnimation, Value(""));
  return {};
}

// An empty string from the notify object is still an answer and is returned as it is. That is how
// notify_getIngredientNameForTrayIcon blanks the name; the source's own name serves only when no
// answer comes.
Values nameFor(Args a, const char* op) {
  Value self = arg(a, 0);
  if (Values r = askNotify(self, op, {self}); answered(r)) return {first(r)};
  return {self[K::ingredientName]};
}

// --- init and level fan-outs --------------------------------------------------------------------

Values init(IngredientButton& source, Args a) {
  Value self(&source);
  // Written into the declaration before the Object step receives it. The caller's table is changed
  // by this.
  if (Table* decl = arg(a, 0).asTable()) decl->set(K::hasWorkAvailable, true);
  callClassMethod("Object", "init", source, a);
  Table& o = source;
  Table* decl = arg(a, 0).asTable();
  auto declared = [&](const char* key) { return decl ? decl->get(Value(key)) : Value(); };
  // The -1 frame times make playStateAnimation fit the animation to the matching duration instead.
  const std::pair<const char*, Value> defaults[] = {{"prepareAnimation", "prepare"},
                                                    {"prepareFrameTime", -1},
                                                    {"prepareDuration", 0},
                                                    {"prepareCycles", -1},
                                                    {"decayAnimation", "decay"},
                                                    {"decayDuration", 1000},
                                                    {"decayDelay", -1},
                                                    {"decayFrameTime", -1},
                                                    {"decayCycles", 1},
                                                    {"inactiveFrameTime", 100},
                                                    {"worth", 1},
                                                    {"allowRestockOverload", false},
                                                    {"restockableFromTray", false},
                                                    {"amountOfRestock", 1},
                                                    {"ignoreCommitOnTray", false},
                                                    {"hideWhenStockEmpty", false}};
  for (const auto& [key, v] : defaults) setDefault(o, key, v);
  // Each flag ends up true unless the declaration or the object holds an explicit false; an absent
  // value counts as true.
  for (const char* flag : {"prepareVisible", "decayVisible", "blinkWhenAvailable"})
    o.set(Value(flag), Value(declared(flag) != Value(false) && o.get(Value(flag)) != Value(false)));
  // Made anew for each source, so that sources do not share one list.
  setDefault(o, "restockerObjects", Value(Table::make()));
  // Has to follow the Object step, since the name is derived from the animations held by the
  // object.
  if (!o.get(K::ingredientName).isString()) {
    std::string id = text(first(invoke(self, "getIngredientNameFromResource")));
    o.set(K::ingredientName, Value(id));
  }
  auto* node = dynamic_cast<GameNode*>(&o);
  // Falls back to the place the source has at this point, after the Object step.
  setDefault(o, "compoundPosition", pointValue(node ? node->x : 0, node ? node->y : 0));
  return {};
}

Values onLevelInitialized(IngredientButton& source, Args a) {
  Value self(&source);
  callClassMethod("Object", "onLevelInitialized", source, a);
  Value level = currentLevelValue();
  if (!level.isTable()) return {};
  Value n = first(invoke(level, "getSpriteExt", self[K::notifyObjectId]));
  source.set(K::notifyObject, n);
  // Links both ways: the source knows its notify object, and that object knows its restocker. When
  // several sources name the same object, the one initialized last is kept there.
  if (n.isTable()) n.asTable()->set(K::restocker, self);
  source.set(K::dependsOnIngredient,
             first(invoke(level, "getSpriteExt", self[K::dependsOnIngredientId])));
  return {};
}

Values onProductsInitialized(IngredientButton& source, Args a) {
  Value self(&source);
  callClassMethod("SpriteExt", "onProductsInitialized", source, a);
  // The start state is applied after the SpriteExt step, and only when one was declared.
  if (Value s = self[K::initialState]; !s.isNil()) invoke(self, "setIngredientState", s, false);
  return {};
}

// --- work start --------------------------------------------------------------------------------

Values allowWork(IngredientButton& source, Args a) {
  Value self(&source), actor = arg(a, 0);
  bool mine = true;
  if (Values r = askNotify(self, "notify_allowWork", {self, actor}); answered(r)) {
    if (Value pr = global("pr"); pr.isCallable()) pr("allow = ", first(r));
    mine = first(r).truthy();
  }
  // Both must agree. After a no from the notify object the Object step is not asked at all.
  return {mine && first(callClassMethod("Object", "allowWork", source, a)).truthy()};
}

bool trayHoldsProduct(const Value& tray, const Value& id) {
  Value products = first(invoke(tray, "getProducts", true));
  bool found = false;
  if (Table* list = products.asTable())
    list->forEach([&](const Value&, const Value& p) { found = found || p[K::name] == id; });
  return found;
}

// Decides from the ingredient and the tray whether the work makes sense: a named ingredient, then
// the product it depends on, then a product the tray can build. Without a tray the last two are
// not asked.
Values allowIngredientWork(IngredientButton& source, Args a) {
  Value self(&source), actor = arg(a, 0);
  Value id = self[K::ingredientName];
  if (!id.isString() || id.str().empty()) return {false};
  Value tray = trayOf(actor);
  if (!tray.isTable()) return {true};
  if (Value dep = self[K::dependsOnIngredient]; dep.isTable()) {
    if (!trayHoldsProduct(tray, dep[K::ingredientName])) {
      // Draws attention to the source that has to be used first.
      invoke(dep, "doAttentionBlink");
      return {false};
    }
  }
  // A source with a notify object skips this test, as its ingredient goes to that object's stock.
  // notifyOnWorkStart makes its own checks for that case.
  if (notifyOf(self).isNil() &&
      !first(invoke(tray, "makesValidProductOrStart", actor, id)).truthy())
    return {false};
  return {true};
}

Values checkTrayAvailable(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0);
  if (Values r = askNotify(self, "notify_checkTrayAvailable", {self, task}); answered(r))
    return {first(r)};
  Value actor = task[K::actor];
  Value tray = trayOf(actor);
  if (!tray.isTable() || !first(invoke(tray, "full")).truthy()) return {true};
  return {!first(invoke(tray, "makesValidProduct", actor, self[K::ingredientName])).truthy()};
}

Values startIngredient(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0);
  // Such a source leaves the tray out at both ends: nothing is shown there at the start, and
  // onIngredientFinished puts no product on it.
  if (self[K::ignoreCommitOnTray] == Value(true)) return {};
  Value actor = task[K::actor];
  if (Value tray = trayOf(actor); tray.isTable())
    invoke(tray, "startIngredient", actor, task[K::duration], self[K::compoundPosition],
           self[K::compoundTipType], false, self);
  return {};
}

// Acts only while the notify object uses stock and still has room, that is, while its stock is
// below maxStock.
void revokeRestockHint(const Value& self) {
  Value n = notifyOf(self);
  if (n.isTable() && n[K::usesStock].truthy() &&
      n[K::stock].asNumber(0) < n[K::maxStock].asNumber(0))
    if (Value hints = global("hints"); hints.isTable())
      invoke(hints, "revokeHint", "Restock", self);
}

// A ladder of checks in which the first refusal decides what the player sees. The order matters:
// stock, the notify object, the tray, the source's state, then the ingredient. Only the last rung
// starts the animation and the tray's progress.
Values onWorkStart(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0);
  Value actor = task[K::actor];
  Values base = callClassMethod("Object", "onWorkStart", source, a);
  if (!first(base).truthy()) return base;
  // Cleared before any rung below can start a new wrong animation.
  source.set(K::isDoingWrongAnimation, false);
  invoke(self, "stopLoopSample");
  if (!first(invoke(self, "checkStock")).truthy()) {
    invoke(self, "playSample", "sound/gameplay/hero/stock_empty");
    invoke(self, "doWrongAnimation", task);
    return {false};
  }
  // Asked once and kept, because asking may make another source blink. A refusal is not acted on
  // here: a full tray and an unavailable state are dealt with first.
  bool ingredientOk = first(invoke(self, "allowIngredientWork", actor)).truthy();
  if (ingredientOk) {
    // An answer, even false, ends the ladder. An accepting IngredientButton has already started
    // the restocker's work in notifyOnWorkStart, so going on would start it a second time. No
    // answer leads on to the ordinary path.
    if (Values r = invoke(self, "onWorkStart_doNotify", task); answered(r)) {
      if (first(r) == Value(true)) revokeRestockHint(self);
      return {first(r)};
    }
  }
  if (!first(invoke(self, "checkTrayAvailable", task)).truthy()) {
    invoke(self, "doWrongAnimation", task, "shakeno");
    if (Value tray = trayOf(actor); tray.isTable()) invoke(tray, "doBlink", true);
    return {false};
  }
  // Refused without a head shake, unlike the rungs around it.
  if (self[K::state] != Value("available")) return {false};
  if (!ingredientOk) {
    invoke(self, "doWrongAnimation", task);
    return {false};
  }
  invoke(self, "defaultOnWorkStart", task);
  invoke(self, "startIngredient", task);
  return {true};
}

// --- finish and commit -------------------------------------------------------------------------

Values onWorkFinish(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0);
  callClassMethod("Object", "onWorkFinish", source, a);
  invoke(self, "stopLoopSample");
  Value by = task[K::triggeredBy];
  // Work set off by some other object does not finish this ingredient; only its own task, or one
  // with no trigger recorded, goes on.
  if (by.isNil() || by == self) return invoke(self, "onIngredientFinished", task);
  return {};
}

// Turns finished work into a product: the tray takes the ingredient, each contributing source may
// change the product id and commit its share, and the product then goes to the tray or into its
// minigame. The tray's ingredients are cleared once something came of it.
Values onIngredientFinished(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0);
  Value actor = task[K::actor];
  // An IngredientButton as notify object gives no answer here, so restocking goes on to the commit
  // below.
  if (Values r = invoke(self, "onWorkFinish_doNotify", task); answered(r)) return {first(r)};
  Value tray = trayOf(actor);
  if (!tray.isTable()) return {false};
  Value level = currentLevelValue();
  if (level.isTable() && level[K::miniGameFailed].truthy()) {
    // The failure is used up by this one finish; left standing, it would also block the next.
    level.asTable()->set(K::miniGameFailed, false);
    return {false};
  }
  Value committed = first(invoke(tray, "commitIngredient", actor, self));
  if (!committed.truthy()) return {false};
  Value id;
  Ref<Table> sources = Table::make();
  // A source with dummyProducts commits alone under its own name. Otherwise the id and the list of
  // sources come from all that the tray has gathered for this worker.
  if (self[K::dummyProducts].truthy()) {
    id = self[K::ingredientName];
    sources->push(self);
  } else {
    id = first(invoke(tray, "getCurrentIngredients", actor));
    Value list = first(invoke(tray, "getCurrentIngredientList", actor));
    if (Table* l = list.asTable())
      for (size_t i = 1; i <= l->length(); ++i) sources->push(l->rawget(Value(double(i))));
    for (size_t i = 1; i <= sources->length(); ++i) {
      Value s = sources->rawget(Value(double(i)));
      if (!s["getProductToCommit"].isCallable()) continue;
      // The id runs through the sources in order, so each one sees what the earlier ones made of
      // it.
      if (Values r = invoke(s, "getProductToCommit", id); answered(r)) id = first(r);
    }
  }
  Value point = first(invoke(tray, "getProductGlobalPositionCenter", actor, self));
  Value result = committed;
  // At least one pass, with fractions cut off: 2.5 gives 2. An amount of 3 with 2 sources leads to
  // 6 onCommit calls.
  double passes = std::max(1.0, self[K::amountOfRestock].asNumber(1));
  size_t n = sources->length();
  for (int pass = 0; pass < int(passes); ++pass)
    for (size_t i = 1; i <= n; ++i) {
      Value s = sources->rawget(Value(double(i)));
      if (!s["onCommit"].isCallable()) continue;
      // Each call overwrites the result, so the last source that has onCommit decides. The final
      // argument marks the last source of a pass, which is the one that asks the notify object.
      result = first(invoke(s, "onCommit", task, id, point[K::x], point[K::y], i == n));
    }
  // Nil means that no onCommit took the product over, so it belongs on the tray. A restock returns
  // a value and skips this, which keeps the product from landing in both places.
  if (result.isNil() && validProduct(id)) {
    if (!self[K::ignoreCommitOnTray].truthy()) {
      // With a minigame the product is not committed here; miniGameComplete does that later from
      // the pending record.
      Value mg = first(invoke(pm(), "getProductMiniGame", id));
      if (!mg.isNil())
        invoke(self, "startMiniGameFromFinish", task, tray, id, point, mg,
               first(invoke(pm(), "getPosMiniGame", id)),
               first(invoke(pm(), "getAnchorMiniGame", id)));
      else
        invoke(tray, "commitProduct", actor, id, point, self);
    }
    // Set also when ignoreCommitOnTray kept the product off the tray, so that the gathered
    // ingredients are still cleared.
    result = Value(true);
  }
  if (result.truthy()) invoke(tray, "clearCurrentIngredients", actor);
  return {result};
}

void shakeNo(const Value& self, const Value& actor) {
  invoke(self, "doWrongAnimationOnCharacter", actor, "shakeno");
}

// Runs once when the product minigame ends (the level calls it, then clears it).
Values miniGameComplete(Args) {
  Value level = currentLevelValue();
  Value pending = level.isTable() ? level[K::pendingProduct] : Value();
  if (!pending.isTable()) return {};
  // Emptied before anything else happens, so a second call finds nothing to commit and a new
  // hand-off becomes possible.
  level.asTable()->set(K::pendingProduct, Value());
  Value self = pending[K::source], actor = pending[K::actor];
  if (level[K::miniGameFailed].truthy()) {
    shakeNo(self, actor);
    // Reset so that the failure of this minigame does not count against the next finished
    // ingredient.
    level.asTable()->set(K::miniGameFailed, false);
    return {};
  }
  // The tray is looked up afresh, because the pending record holds the worker and not the tray.
  if (Value tray = trayOf(actor); tray.isTable())
    invoke(tray, "commitProduct", actor, pending["id"], pending["point"], self);
  return {};
}

// The arguments are task, tray, id, point, minigame, position and anchor; the tray is not read
// here. A position of nil falls back to the source's own.
Values startMiniGameFromFinish(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0), id = arg(a, 2), point = arg(a, 3);
  Value actor = task[K::actor];
  Value level = currentLevelValue();
  if (!level.isTable()) return {};
  if (level[K::pendingProduct].isTable()) {
    shakeNo(self, actor);
    return {};
  }
  Value where = arg(a, 5).isNil() ? self["position"] : arg(a, 5);
  invoke(self, "createMiniGameIngredient", arg(a, 4), where, arg(a, 6));
  // Whether a minigame opened shows in this field, so it must be read after
  // createMiniGameIngredient.
  if (self[K::activeMiniGame].isNil()) {
    if (auto* blocking = asTask(global("MainTaskForIngredients")); blocking && taskSystem())
      taskSystem()->cancelTask(blocking);
    // The global is cleared even when it held no task to cancel, so that no stale blocking task
    // stays behind.
    setGlobal("MainTaskForIngredients", Value());
    shakeNo(self, actor);
    return {};
  }
  // Recorded only once the minigame is known to be open. The presence of this table is what marks
  // a hand-off as pending.
  level.asTable()->set(
      K::pendingProduct,
      Value(record({{K::source, self}, {K::actor, actor}, {"id", id}, {"point", point}})));
  level.asTable()->set(K::onMiniGameComplete, fn(miniGameComplete, "onMiniGameComplete"));
  return {};
}

Values onCommit(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0), id = arg(a, 1);
  // With several sources in one product, the notify object is asked just for the last, so that it
  // is stocked once per pass. When it answers, defaultOnCommit is left to its side; commitTo calls
  // it for the restocker.
  if (arg(a, 4).truthy() && notifyOf(self)["notify_onCommit"].isCallable())
    if (Values r = askNotify(self, "notify_onCommit", {task, self, id, arg(a, 2), arg(a, 3)});
        answered(r))
      return {first(r)};
  // Returning nothing tells onIngredientFinished that the product is still to be put on the tray.
  if (validProduct(id)) invoke(self, "defaultOnCommit", id, arg(a, 2), arg(a, 3));
  return {};
}

Values defaultOnCommit(IngredientButton& source, Args) {
  Value self(&source);
  if (self[K::deactivateOnWorkFinish].truthy()) source.set(K::state, "inactive");
  // A stock at 0 is not lowered further.
  if (!self[K::usesStock].truthy() || self[K::stock].asNumber(0) <= 0) return {};
  Value worker = first(invoke(self, "getWorkCharacter"));
  Value tray = trayOf(worker);
  // While the tray reports a compound in the making, the stock is left alone here.
  if (tray.isTable() && first(invoke(tray, "isMakingCompound")).truthy()) return {};
  invoke(self, "decStock", true);
  return {};
}

// --- state hooks -------------------------------------------------------------------------------

// Plays the source's animation for a state, fitted to a duration value when no frame time is set.
void playStateAnimation(const Value& self, const char* prefix, const Value& whenFinished) {
  // The prefix picks the group of fields: prepare reads prepareFrameTime, prepareAnimation,
  // prepareCycles and prepareDuration.
  std::string p = prefix;
  Value frameTime = self[Value(p + "FrameTime")];
  invoke(self, "playAnimation", self[Value(p + "Animation")], self[Value(p + "Cycles")], frameTime,
         whenFinished, false);
  // A frame time of 0 or more is used as it is. When it is absent or negative, the duration goes
  // through calcValue and the frame time is matched to it, after the animation has been started.
  if (frameTime.asNumber(-1) < 0) {
    Value key(p + "Duration");
    invoke(self, "matchFrameTimeTo", first(invoke(self, "calcValue", key, self[key])));
  }
}

Values onStartPreparing(IngredientButton& source, Args) {
  Value self(&source);
  // Only an explicit false turns the animation off; an unset field plays it. The visibility is set
  // either way.
  if (self["doPrepareAnimation"] != Value(false)) playStateAnimation(self, "prepare", Value());
  source.set(K::visible, self["prepareVisible"]);
  return {};
}

Values onDecay(IngredientButton& source, Args) {
  Value self(&source);
  if (self["doDecayAnimation"] != Value(false)) playStateAnimation(self, "decay", Value("stay"));
  source.set(K::visible, self["decayVisible"]);
  // Sent for information; the answer is not looked at.
  askNotify(self, "notify_onDecay", {});
  return {};
}

Values onDeactivate(IngredientButton& source, Args) {
  Value self(&source);
  askNotify(self, "notify_onDeactivate", {});
  // Unlike the prepare and decay animations, this one has to be asked for: an unset field plays
  // nothing and leaves the visibility alone.
  if (self["doInactiveAnimation"].truthy()) {
    invoke(self, "playAnimation", "inactive", 0, self["inactiveFrameTime"]);
    source.set(K::visible, true);
  }
  return {};
}

// --- the stocked side of the notify protocol ----------------------------------------------------

Values allowIngredientWorkForNotifyObject(IngredientButton& source, Args a) {
  Value restocker(&source), stocked = arg(a, 0), worker = arg(a, 1);
  std::string mine = text(restocker[K::ingredientName]), theirs = text(stocked[K::ingredientName]);
  Value tray = trayOf(worker);
  // Restocking with the very same ingredient needs nothing from the tray, so what the worker had
  // gathered there is dropped.
  if (mine == theirs) {
    if (tray.isTable()) invoke(tray, "clearCurrentIngredients", worker);
    return {true};
  }
  if (!tray.isTable()) return {false};
  std::string current = text(first(invoke(tray, "getCurrentIngredients", worker)));
  // Otherwise the gathered ingredients followed by this one must spell the stocked id, in that
  // order: #milk on the tray and #cocoa here fit #milk#cocoa, but not #cocoa#milk. An empty tray
  // does not qualify.
  return {!current.empty() && current + mine == theirs};
}

// Runs on the stocked object, with the restocker as first argument. A refusal shakes off the
// restocker's task and answers false, which ends the restocker's own onWorkStart.
Values notifyOnWorkStart(IngredientButton& source, Args a) {
  Value stocked(&source), restocker = arg(a, 0), task = arg(a, 1);
  Value worker = task[K::actor];
  // The restocker's state is tested first because the question after it can clear the tray. Stock
  // counts as full at maxStock: with a maximum of 5, a stock of 4 still passes, and
  // allowRestockOverload lifts the limit.
  bool ok =
      restocker[K::state] == Value("available") &&
      first(invoke(restocker, "allowIngredientWork_forNotifyObject", stocked, worker)).truthy() &&
      !(stocked[K::usesStock].truthy() && !stocked[K::allowRestockOverload].truthy() &&
        stocked[K::stock].asNumber(0) >= stocked[K::maxStock].asNumber(0));
  if (!ok) {
    invoke(restocker, "doWrongAnimation", task);
    return {false};
  }
  invoke(restocker, "defaultOnWorkStart", task);
  if (stocked[K::ignoreCommitOnTray] != Value(true)) {
    Value tray = trayOf(worker);
    qfAssert(tray.isTable(), "Actor '" + toText(worker) + "' does not have a tray!");
    // The tray shows progress only when the ingredient leads to a product there; the restocking
    // itself goes ahead regardless.
    if (tray.isTable() &&
        first(invoke(tray, "makesValidProductOrStart", worker, restocker[K::ingredientName]))
            .truthy())
      invoke(tray, "startIngredient", worker, task[K::duration], restocker[K::compoundPosition],
             restocker[K::compoundTipType], true, restocker);
  }
  return {true};
}

// Runs on the restocker: a copy of the stocked object flies over to it, the stock rises by the
// restocker's worth, and the restocker then does its own commit.
Values commitTo(IngredientButton& source, Args a) {
  Value restocker(&source), stocked = arg(a, 0), id = arg(a, 1);
  Value level = currentLevelValue();
  Value from = first(invoke(restocker, "getProductGlobalPositionCenter"));
  Value to = first(invoke(stocked, "getProductGlobalPositionCenter"));
  Value copy =
      first(invoke(stocked, "throwCopy", from, to, level.isTable() ? level[K::topLayer] : Value()));
  qfAssert(stocked[K::ingredientName] == id,
           "To facilitate hints, please use the same ingredient name for the restocker " +
               toText(id) + " and the to be stocked ingredient " +
               toText(stocked[K::ingredientName]) + ".");
  // The count rises at once, while the visuals wait for the copy to land. A check of the stock
  // during the flight therefore already sees the new amount.
  invoke(stocked, "incStock", restocker[K::worth], false);
  Value mod = copy.isTable() ? copy[K::mod] : Value();
  if (Table* c = copy.asTable()) {
    // The landing callback captures nothing and finds the stocked object through the copy, which
    // it gets as its argument.
    c->rawset(Value("stocked"), stocked);
    c->rawset(Value("onLanded"), fn(
                                     [](Args l) -> Values {
                                       Value s = arg(l, 0)["stocked"];
                                       invoke(s, "onReceiveNotifyCommit");
                                       invoke(s, "updateStockVisuals");
                                       return {};
                                     },
                                     "onLanded"));
  } else {
    // With no copy in flight there is no landing to wait for, so both calls are made right away.
    invoke(stocked, "onReceiveNotifyCommit");
    invoke(stocked, "updateStockVisuals");
  }
  invoke(restocker, "defaultOnCommit", id, arg(a, 2), arg(a, 3));
  // Must not be nil, since nil would make onIngredientFinished put the product on the tray as
  // well.
  return {mod.isNil() ? Value(true) : mod};
}

// --- stock hooks and products taken back -------------------------------------------------------

Values onStockChange(IngredientButton& source, Args) {
  Value self(&source);
  double stock = self[K::stock].asNumber(0);
  // An absent stock reads as 0 and so counts as empty too.
  if (stock == 0) invoke(self, "onStockEmpty");
  // With hideWhenStockEmpty the state follows the stock both ways: 0 makes the source inactive,
  // and the first item back makes it available again.
  if (self[K::hideWhenStockEmpty].truthy())
    source.set(K::state, stock > 0 ? "available" : "inactive");
  return {};
}

// removeTrayHandler can be the word self, the name of a sprite, or the handling object itself. All
// three are resolved to an object before it is asked.
Values onRemoveProductFromTray(IngredientButton& source, Args a) {
  Value self(&source), tray = arg(a, 0), product = arg(a, 1);
  Value handler = self[K::removeTrayHandler];
  Value level = currentLevelValue();
  if (handler == Value("self"))
    handler = self;
  else if (handler.isString() && level.isTable())
    handler = first(invoke(level, "resolveSprite", handler));
  Value value(false);
  if (handler.isTable() && handler["handleRemoveProductFromTray"].isCallable())
    value = first(invoke(handler, "handleRemoveProductFromTray", tray, product));
  // The source takes the product as well, unless it was already the handler; a second call would
  // add to the stock twice. Its own answer replaces the handler's only when truthy.
  if (self[K::restockableFromTray].truthy() && handler != self)
    if (Value own = first(invoke(self, "handleRemoveProductFromTray", tray, product)); own.truthy())
      value = own;
  return {value, false};
}

Values handleRemoveProductFromTray(IngredientButton& owner, Args a) {
  Value self(&owner), tray = arg(a, 0), product = arg(a, 1);
  invoke(tray, "removeProductsToTarget", tray, Value(list({product})), self);
  if (self[K::usesStock].truthy()) {
    // The stock gets back what the product's source is worth: a source with worth 3 returns 3. A
    // product with no source table counts as 1.
    Value source = product[K::source];
    invoke(self, "incStock", source.isTable() ? source[K::worth] : Value(1), true);
  }
  // A source that had gone inactive is set to prepare, not straight to available.
  if (self[K::state] == Value("inactive")) owner.set(K::state, "prepare");
  return {true};
}

}  // namespace

std::string ingredientIdFromResource(const std::string& resource) {
  std::string id = resource;
  // The markers are tried in this order, so button# wins over icon# even when icon# stands earlier
  // in the name.
  for (const char* marker : {"button#", "product#", "icon#"}) {
    size_t at = resource.find(marker);
    if (at == std::string::npos) continue;
    // The - 1 keeps the # as part of the id. In images/button#milk_prepare the marker is found at
    // 7, the cut is at 7 + 7 - 1 = 13, and #milk_prepare is left.
    id = resource.substr(at + std::string(marker).size() - 1);
    // The suffix is cut after the marker, so #milk_prepare becomes #milk. A resource without a
    // marker comes back whole, suffix included.
    for (const std::string suffix : {"_prepare", "_decay"})
      if (id.size() >= suffix.size() &&
          id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
        id.resize(id.size() - suffix.size());
    break;
  }
  return id;
}

// Looks the method up in the named class and not in the object's own, so an override can run its
// base step without calling itself again. A method the class lacks gives an empty result.
Values callClassMethod(const char* className, const char* method, Args a) {
  Value f = Value(getClass(className))[Value(method)];
  return f.isCallable() ? f.call(a) : Values{};
}

Values callClassMethod(const char* className, const char* method, Table& self, Args rest) {
  std::vector<Value> all{Value(&self)};
  all.insert(all.end(), rest.begin(), rest.end());
  return callClassMethod(className, method, Args(all.data(), all.size()));
}

// Asks the notify object with itself as the receiver, ahead of the given arguments. No notify
// object and no such method both give an empty result, so callers test it with answered before
// using it.
Values askNotify(const Value& source, const char* op, std::initializer_list<Value> args) {
  Value n = notifyOf(source);
  Value f = n.isTable() ? n[Value(op)] : Value();
  if (!f.isCallable()) return {};
  std::vector<Value> call{n};
  call.insert(call.end(), args.begin(), args.end());
  return f.call(Args(call));
}

// False is an answer; an empty result or a leading nil is not. Callers rely on this to tell a
// refusal from no opinion.
bool answered(const Values& r) {
  return !r.empty() && !r[0].isNil();
}

void playBlink(const Value& object, const char* key) {
  // Read through the object, so a source can carry its own blink in place of the class's.
  Value blink = object[Value(key)];
  GameNode* node = asNode(object);
  if (!blink.isTable() || !node) return;
  animateSteps(node, {Value(record({{"blink", blink}}))});
}

Value currentLevelValue() {
  Value l = global("level");
  return l.isTable() ? l : Value();
}

void installIngredientButtonScripts() {
  Table* cls = getClass("IngredientButton");
  // The blink records sit on the class and are shared by its sources. This one fades out
  // completely.
  cls->rawset(
      Value("availableBlink"),
      Value(record(
          {{"startAlpha", 1}, {"endAlpha", 0}, {"fadeIn", 75}, {"fadeOut", 75}, {"loops", 4}})));
  // Fades only down to a quarter, so the source stays visible while it asks for attention.
  cls->rawset(Value("attentionBlink"), Value(record({{"startAlpha", 1},
                                                     {"endAlpha", 0.25},
                                                     {"fadeIn", 200},
                                                     {"fadeOut", 200},
                                                     {"loops", 3}})));
  ClassDef(cls)
      .method<IngredientButton>("init", init)
      .method<IngredientButton>("onLevelInitialized", onLevelInitialized)
      .method<IngredientButton>("onProductsInitialized", onProductsInitialized)
      .method(
          "getProductGlobalPositionCenter",
          [](Args a) -> Values { return invoke(arg(a, 0), "toGlobal", arg(a, 0)["spriteCenter"]); })
      .method<IngredientButton>("setIngredientAndResource", setIngredientAndResource)
      .method<IngredientButton>("getIngredientNameFromResource", getIngredientNameFromResource)
      .method<IngredientButton>("listPossibleIngredients",
                                [](IngredientButton& source, Args) -> Values {
                                  // A list with one entry in each case; a source without a name
                                  // yields an empty string, not an empty list.
                                  Value id = source[K::ingredientName];
                                  return {Value(list({id.isString() ? id : Value("")}))};
                                })
      .method<IngredientButton>(
          "getNotifyObject",
          [](IngredientButton& source, Args) -> Values { return {source[K::notifyObject]}; })
      .method("getIngredientNameForLogic",
              [](Args a) { return nameFor(a, "notify_getIngredientNameForLogic"); })
      .method("getIngredientNameForTrayIcon",
              [](Args a) { return nameFor(a, "notify_getIngredientNameForTrayIcon"); })
      .method("getIngredientNameForHints",
              [](Args a) { return nameFor(a, "notify_getIngredientNameForHints"); })
      .method<IngredientButton>("onStartPreparing", onStartPreparing)
      .method<IngredientButton>("onDecay", onDecay)
      .method<IngredientButton>("onDeactivate", onDeactivate)
      .method<IngredientButton>("doAvailableBlink",
                                [](IngredientButton& source, Args) -> Values {
                                  playBlink(Value(&source), "availableBlink");
                                  return {};
                                })
      .method<IngredientButton>("doAttentionBlink",
                                [](IngredientButton& source, Args) -> Values {
                                  playBlink(Value(&source), "attentionBlink");
                                  return {};
                                })
      .method<IngredientButton>("onClick",
                                [](IngredientButton& source, Args a) -> Values {
                                  Value self(&source);
                                  // Any answer from the notify object, false included, replaces
                                  // the normal click handling. The click counts as handled either
                                  // way.
                                  if (!answered(askNotify(self, "notify_onClick", {self})))
                                    callClassMethod("Object", "onClick", source, a);
                                  return {true};
                                })
      .method<IngredientButton>(
          "hasWorkAvailableFor",
          [](IngredientButton& source, Args) -> Values {
            Value self(&source);
            // A source that does not use stock does not run out.
            return {!self[K::usesStock].truthy() || self[K::stock].asNumber(0) > 0};
          })
      .method<IngredientButton>("allowWork", allowWork)
      .method<IngredientButton>("allowIngredientWork", allowIngredientWork)
      .method<IngredientButton>("checkTrayAvailable", checkTrayAvailable)
      .method<IngredientButton>("startIngredient", startIngredient)
      .method<IngredientButton>("onWorkStart", onWorkStart)
      .method<IngredientButton>(
          "onWorkStart_doNotify",
          [](IngredientButton& source, Args a) {
            // The answer is passed on unwrapped, so that onWorkStart can still tell no answer from
            // false.
            return askNotify(Value(&source), "notify_onWorkStart", {Value(&source), arg(a, 0)});
          })
      .method(
          "onWorkUpdate",
          [](Args a) {
            return askNotify(arg(a, 0), "notify_onWorkUpdate", {arg(a, 0), arg(a, 1), arg(a, 2)});
          })
      .method<IngredientButton>("onWorkFinish", onWorkFinish)
      .method<IngredientButton>(
          "onWorkFinish_doNotify",
          [](IngredientButton& source, Args a) {
            return askNotify(Value(&source), "notify_onWorkFinish", {Value(&source), arg(a, 0)});
          })
      .method<IngredientButton>("onIngredientFinished", onIngredientFinished)
      .method<IngredientButton>("startMiniGameFromFinish", startMiniGameFromFinish)
      .method<IngredientButton>("onCommit", onCommit)
      .method<IngredientButton>("defaultOnCommit", defaultOnCommit)
      .method<IngredientButton>("isValidProductForCommit",
                                [](IngredientButton& source, Args a) -> Values {
                                  Values r =
                                      askNotify(Value(&source), "notify_isValidProductForCommit",
                                                {arg(a, 0), Value(&source), arg(a, 1)});
                                  // Without an answer the product is refused; a notify object of
                                  // this same class accepts it.
                                  return {answered(r) ? first(r) : Value(false)};
                                })
      // Answers as a notify object of a restocker.
      .method("notify_getIngredientNameForLogic",
              [](Args a) -> Values { return {arg(a, 1)[K::ingredientName]}; })
      .method("notify_getIngredientNameForTrayIcon", [](Args) -> Values { return {Value("")}; })
      .method("notify_getIngredientNameForHints",
              [](Args a) -> Values { return {arg(a, 1)[K::ingredientName]}; })
      .method<IngredientButton>("notify_allowWork",
                                [](IngredientButton& source, Args) -> Values {
                                  Value self(&source);
                                  double max = self[K::maxStock].asNumber(0);
                                  // A maxStock of 0 or less means no limit. At the limit the
                                  // stocked object itself blinks, showing the player why the work
                                  // is refused.
                                  bool ok = max <= 0 || self[K::stock].asNumber(0) < max;
                                  if (!ok) invoke(self, "doAttentionBlink");
                                  return {ok};
                                })
      .method<IngredientButton>("notify_onWorkStart", notifyOnWorkStart)
      .method("notify_onWorkFinish", [](Args) -> Values { return {}; })
      .method("notify_isValidProductForCommit", [](Args) -> Values { return {true}; })
      .method<IngredientButton>("notify_onCommit",
                                [](IngredientButton& source, Args a) {
                                  // Turns the call round: the restocker becomes the receiver and
                                  // this stocked object its first argument. The task is dropped,
                                  // since commitTo does not take one.
                                  return invoke(arg(a, 1), "commitTo", Value(&source), arg(a, 2),
                                                arg(a, 3), arg(a, 4));
                                })
      .method<IngredientButton>("allowIngredientWork_forNotifyObject",
                                allowIngredientWorkForNotifyObject)
      .method<IngredientButton>("commitTo", commitTo)
      .method("onReceiveNotifyCommit", [](Args) -> Values { return {}; })
      .method<IngredientButton>("onStockChange", onStockChange)
      .method("onStockEmpty", [](Args) -> Values { return {}; })
      .method<IngredientButton>("onCompoundInterrupt",
                                [](IngredientButton& source, Args) -> Values {
                                  // One item goes back into stock when a compound is broken off,
                                  // whatever the source's worth.
                                  if (source[K::usesStock].truthy())
                                    invoke(Value(&source), "incStock", 1, true);
                                  return {};
                                })
      .method<IngredientButton>("onRemoveProductFromTray", onRemoveProductFromTray)
      .method<IngredientButton>("handleRemoveProductFromTray", handleRemoveProductFromTray);
}

}  // namespace lo
