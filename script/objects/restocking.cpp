// Restocker (a work place whose finished work refills the stock of its sources) and StockingProxy
// (a notify object that sends the products made at its sources into its targets' stock).
#include <algorithm>
#include <string>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/sources/sources.h"
#include "script/super_call.h"

namespace lo {

namespace {

Value levelValue() {
  Value l = global("level");
  return l.isTable() ? l : Value();
}

// Fills only fields that are still nil; a declared false is a value and stays.
void defaults(Object& self, std::initializer_list<std::pair<Value, Value>> ds) {
  for (const auto& [key, v] : ds)
    if (self.get(key).isNil()) self.set(key, v);
}

// A missing stock or maxStock reads as 0, so a source with neither has no room: 0 < 0 is false.
bool hasRoom(const Value& source) {
  return source[K::stock].asNumber(0) < source[K::maxStock].asNumber(0);
}

// Walks a list from index 1 to its first nil; a value that is not a table counts as empty. Entries
// after a gap would be missed, which is why the lists built below use a counter that moves on only
// for entries found. The callback cannot end the walk early.
template <class F>
void eachOf(const Value& list, F f) {
  if (Table* t = list.asTable())
    for (int i = 1; !t->rawget(Value(i)).isNil(); ++i) f(t->rawget(Value(i)));
}

// Without a level, or without a location table, the location is returned as it is, unconverted.
Value globalLocation(const Value& node) {
  Value level = levelValue(), at = node[K::location];
  if (!level.isTable() || !at.isTable()) return at;
  return first(invoke(level, "toGlobal", at));
}

void restockerInit(Object& self, Args a) {
  callSuper("Restocker", K::init, self, a);
  defaults(self, {{K::restockObjectIds, Value(list({}))},
                  {K::restockAmount, 1},
                  {K::stockFullSound, "sound/gameplay/hero/shake_no"},
                  {K::showProgressBar, false},
                  {K::progressBarOffset, false}});
}

// Turns the declared ids into the list of sources that the work methods use, and gives each source
// a link back to this restocker. A source listed by two restockers keeps the link written last.
void restockerLevelInitialized(Object& self, Args) {
  Value level = levelValue(), me(&self);
  Value found = Value(list({}));
  int n = 0, names = 0;
  eachOf(self.get(K::restockObjectIds), [&](const Value& name) {
    ++names;
    Value source = level.isTable() ? first(invoke(level, "getObject", name)) : Value();
    if (!source.isTable()) return;
    found.asTable()->rawset(Value(++n), source);
    source.asTable()->set(K::restocker, me);
  });
  self.set(K::restockObjects, found);
  // names counts the declared ids and n the sources found, so a restocker whose ids match nothing
  // still becomes clickable.
  if (names > 0) self.set(K::clickable, true);
  if (!self.get(K::showProgressBar).truthy()) return;
  Value bar = first(invoke(me, "addChild", "progressbar_big"));
  if (GameNode* b = asNode(bar)) {
    Value at = self.get(K::progressBarOffset);
    b->x = at[K::x].asNumber(0);
    b->y = at[K::y].asNumber(0);
    invoke(bar, "setProgress", 0);
    b->visible = false;
  }
  self.set(K::progressBar, bar);
}

// Returns false when no source has room, after making the sources blink and playing the full
// sound. One source with room is enough: stocks of 3 of 3 and 1 of 3 let the work start.
Values restockerWorkStart(Object& self, Args a) {
  Value me(&self), task = arg(a, 0), worker = task[K::actor];
  bool room = false;
  eachOf(self.get(K::restockObjects), [&](const Value& s) { room = room || hasRoom(s); });
  if (!room) {
    eachOf(self.get(K::restockObjects), [](const Value& s) { invoke(s, "doAvailableBlink"); });
    invoke(me, "playSample", self.get(K::stockFullSound));
    return {false};
  }
  if (GameNode* bar = asNode(self.get(K::progressBar))) {
    bar->visible = true;
    invoke(self.get(K::progressBar), "setProgress", 0);
    self.set(K::progress, 0);
  }
  invoke(worker, "playAnimation", self.get(K::workAnimation), -1, self.get(K::workFrameTime));
  if (Table* w = worker.asTable()) w->set(Value("direction"), self.get(K::workDirection));
  // The task gets the same workDuration that restockerWorkUpdate divides by, which keeps the bar
  // in step with the work.
  if (Table* t = task.asTable()) t->set(K::duration, self.get(K::workDuration));
  return {true};
}

// Adds the elapsed time in argument 1 to progress: 1000 of a workDuration of 4000 shows 0.25. A
// duration of 0 shows a full bar instead of dividing by it. Without a bar nothing is counted.
void restockerWorkUpdate(Object& self, Args a) {
  if (!asNode(self.get(K::progressBar))) return;
  double p = self.get(K::progress).asNumber(0) + arg(a, 1).asNumber(0);
  self.set(K::progress, p);
  double d = self.get(K::workDuration).asNumber(0);
  invoke(self.get(K::progressBar), "setProgress", d > 0 ? p / d : 1);
}

void restockerWorkFinish(Object& self, Args a) {
  Value me(&self), level = levelValue();
  invoke(arg(a, 0)[K::actor], "playDefaultAnimation");
  if (GameNode* bar = asNode(self.get(K::progressBar))) bar->visible = false;
  Value from = globalLocation(me), layer = level.isTable() ? level[K::topLayer] : Value();
  eachOf(self.get(K::restockObjects), [&](const Value& source) {
    // Room is tested again for each source, since the start needed just one that had it; a full
    // source gets neither a thrown copy nor stock.
    if (!hasRoom(source)) return;
    Value copy = first(invoke(source, "throwCopy", from, globalLocation(source), layer));
    invoke(source, "incStock", self.get(K::restockAmount), false);
    tellProp(me, "restocks " + toText(source[K::name]));
    if (Value hints = global("hints"); hints.isTable()) invoke(hints, "revokeHint", "Restock", me);
    landStockedCopy(copy, source);
  });
}

void proxyInit(Object& self, Args a) {
  callSuper("StockingProxy", K::init, self, a);
  defaults(self, {{K::targetIDs, Value(list({}))}, {K::sharedCap, false}});
  // multiStock is overwritten from multiStockProxy, so a multiStock in the declaration has no
  // effect; a missing multiStockProxy gives false.
  self.set(K::multiStock, self.get(K::multiStockProxy).truthy());
}

void proxyLevelInitialized(Object& self, Args a) {
  callSuper("StockingProxy", K::onLevelInitialized, self, a);
  Value level = levelValue(), found = Value(list({}));
  int n = 0;
  eachOf(self.get(K::targetIDs), [&](const Value& name) {
    Value t = level.isTable() ? first(invoke(level, K::getSpriteExt, name)) : Value();
    if (t.isTable()) found.asTable()->rawset(Value(++n), t);
  });
  self.set(K::targets, found);
}

// Filters by ingredient alone; a full target is still listed.
Value stockTargets(Object& self, const Value& name) {
  Value out = Value(list({}));
  int n = 0;
  eachOf(self.get(K::targets), [&](const Value& t) {
    if (t[K::ingredientName] == name) out.asTable()->rawset(Value(++n), t);
  });
  return out;
}

// Returns a list of at most one target, the first with room, so proxyCommit can loop over it just
// as it does over the result of stockTargets. Stocks of 3 of 3, 1 of 3 and 0 of 3 give the second
// target.
Value availableTargets(Object& self) {
  Value out = Value(list({}));
  eachOf(self.get(K::targets), [&](const Value& t) {
    if (out.asTable()->rawget(Value(1)).isNil() && hasRoom(t)) out.asTable()->rawset(Value(1), t);
  });
  return out;
}

bool canStock(Object& self, const Value& name) {
  bool any = false;
  // With a shared cap the targets count as one store whose limit is the largest maxStock, and the
  // ingredient is ignored. Two targets with a maxStock of 4 that hold 3 and 1 total 4, and 4 < 4
  // refuses although each has room by itself.
  if (self.get(K::sharedCap).truthy()) {
    double cap = 0, total = 0;
    eachOf(self.get(K::targets), [&](const Value& t) {
      cap = std::max(cap, t[K::maxStock].asNumber(0));
      total += t[K::stock].asNumber(0);
    });
    return total < cap;
  }
  bool multi = self.get(K::multiStock).truthy();
  // Without a shared cap one target with room is enough; unless multiStock is on, it must also
  // hold this ingredient already.
  eachOf(self.get(K::targets), [&](const Value& t) {
    any = any || ((multi || t[K::ingredientName] == name) && hasRoom(t));
  });
  return any;
}

Values proxyWorkStart(Object& self, Args a) {
  Value source = arg(a, 0), task = arg(a, 1), worker = task[K::actor];
  bool verdict = canStock(self, source[K::ingredientName]);
  // Only an explicit false passes this test; a missing field is nil and starts nothing on the
  // tray.
  if (verdict && self.get(K::ignoreCommitOnTray) == Value(false)) {
    Value level = levelValue();
    Value tray = level.isTable() ? first(invoke(level, "getTray", worker)) : Value();
    qfAssert(tray.isTable(), "Actor '" + toText(worker) + "' does not have a tray!");
    if (tray.isTable())
      invoke(tray, "startIngredient", worker, task[K::duration], source["compoundPosition"],
             source["compoundTipType"], true, source);
  }
  return {verdict};
}

// The target, which must be a table, takes on the product's name, button image and animation path
// before it gains one unit. A product whose text is hat gives the baseAnimation buttonhat/. The
// result is the copy's mod, or nil without a copy, and proxyCommit reads nil as nothing stocked.
Values proxyCommitTo(Object&, Args a) {
  Value source = arg(a, 0), target = arg(a, 1), product = arg(a, 2), level = levelValue();
  Value from = first(invoke(source, "getProductGlobalPositionCenter"));
  Value to = first(invoke(target, "getProductGlobalPositionCenter"));
  Value copy =
      first(invoke(source, "throwCopy", from, to, level.isTable() ? level[K::topLayer] : Value()));
  Table& t = *target.asTable();
  t.set(K::ingredientName, product);
  invoke(target, "setImage",
         first(invoke(global("productManager"), "getProductButtonId", product)));
  t.set(Value("baseAnimation"), "button" + toText(product) + "/");
  invoke(target, "incStock", 1, false);
  landStockedCopy(copy, target);
  return {copy.isTable() ? copy[K::mod] : Value()};
}

Values proxyCommit(Object& self, Args a) {
  Value source = arg(a, 1), product = arg(a, 2), me(&self);
  bool multi = self.get(K::multiStock).truthy();
  bool any = false;
  // With multiStock the first target with room is served by this proxy's own commitTo; otherwise
  // the source's commitTo runs for each target that holds the product.
  eachOf(multi ? availableTargets(self) : stockTargets(self, product), [&](const Value& t) {
    Values r =
        multi ? invoke(me, "commitTo", source, t, product) : invoke(source, "commitTo", t, product);
    if (!first(r).isNil())
      tellProp(me, "stocks " + toText(t[K::name]) + " with " + toText(product));
    any = !first(r).isNil() || any;
  });
  return {any};
}

}  // namespace

void installRestocking() {
  scriptClass("Restocker", "Object")
      .method<Object>("init", restockerInit)
      .method<Object>("onLevelInitialized", restockerLevelInitialized)
      .method<Object>("onWorkStart", restockerWorkStart)
      .method<Object>("onWorkUpdate", restockerWorkUpdate)
      .method<Object>("onWorkFinish", restockerWorkFinish);
  scriptClass("StockingProxy", "Object")
      .method<Object>("init", proxyInit)
      .method<Object>("onLevelInitialized", proxyLevelInitialized)
      .method<Object>("getStockTargets",
                      [](Object& s, Args a) -> Values { return {stockTargets(s, arg(a, 0))}; })
      .method<Object>("getAvailableTargets",
                      [](Object& s, Args) -> Values { return {availableTargets(s)}; })
      .method<Object>("canStock",
                      [](Object& s, Args a) -> Values { return {canStock(s, arg(a, 0))}; })
      .method<Object>("notify_onWorkStart", proxyWorkStart)
      .method<Object>("notify_onWorkFinish", [](Object&, Args) {})
      .method<Object>("notify_onCommit", proxyCommit)
      .method<Object>("commitTo", proxyCommitTo);
}

}  // namespace lo
