// The game's half of the level's life cycle: shuffle groups of the trigger list, completion of
// the product settings, the fan-outs of the life-cycle hooks, deliveries and click listeners.
#include <cmath>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/keys.h"
#include "platform/core/node_walk.h"
#include "platform/core/script_services.h"
#include "platform/level/level.h"
#include "script/keys.h"
#include "script/level/level_support.h"
#include "script/level/register.h"

namespace lo {

namespace {

// Positions count from 1, as in the script's lists.
Value at(Table& t, size_t i) {
  return t.rawget(Value(double(i)));
}

// Exchanges the entries at positions a and b after exchanging their delays, so that every
// position keeps its delay.
void swapKeepingDelays(Table& t, size_t a, size_t b) {
  Value ea = at(t, a), eb = at(t, b);
  // With A (delay 5) at position 1 and B (delay 20) at position 2, B ends up first with delay 5
  // and A second with delay 20. Unless both entries are tables, they change places and no delay is
  // touched.
  if (ea.isTable() && eb.isTable()) {
    Value da = ea[K::delay];
    ea.asTable()->set(K::delay, eb[K::delay]);
    eb.asTable()->set(K::delay, da);
  }
  t.rawset(Value(double(a)), eb);
  t.rawset(Value(double(b)), ea);
}

// The positions of each shuffle group, groups in the order of their first entry. nil and false
// name no group, nor does NaN, which equals no other group.
std::vector<std::vector<size_t>> shuffleGroups(Table& t) {
  std::vector<std::vector<size_t>> groups;
  auto index = Table::make();  // group -> its place in groups
  size_t n = t.length();
  // Entries with the groups x, none, y, x give {1, 4} and {3}.
  for (size_t p = 1; p <= n; ++p) {
    Value entry = at(t, p);
    Value group = entry.isTable() ? entry[K::shuffleGroup] : Value();
    if (group.isNil() || group.isFalse() || (group.isNumber() && std::isnan(group.asNumber())))
      continue;
    Value place = index->rawget(group);
    if (place.isNil()) {
      // Taken before the new group is appended, so the size is the zero-based index the group is
      // about to get.
      place = Value(double(groups.size()));
      index->rawset(group, place);
      groups.emplace_back();
    }
    groups[size_t(place.asNumber())].push_back(p);
  }
  return groups;
}

// One Fisher-Yates pass over each group's positions, from the top down.
void shuffleTriggers(Level& self) {
  Table* t = self.get(K::triggers).asTable();
  if (!t) return;
  for (const std::vector<size_t>& members : shuffleGroups(*t)) {
    // Each draw picks among the first k members and fixes the k-th. For positions {2, 5, 7}, a
    // draw of 1 at k = 3 exchanges 7 and 2; k = 2 then chooses between 2 and 5. Entries outside
    // the group stay where they are.
    for (size_t k = members.size(); k >= 2; --k) {
      Value bound{double(k)};
      double r = mathRandom(Args(&bound, 1)).asNumber();
      // A draw of k leaves the entry in place. The range test comes before the index is formed, so
      // a number outside the group cannot reach past the vector.
      if (r != double(k) && r >= 1 && r <= double(members.size()))
        swapKeepingDelays(*t, members[k - 1], members[size_t(r) - 1]);
    }
  }
}

// Gives each product its settings in two passes: products the level lists get the defaults
// combined with their own record, then possible products it does not list get a copy of the
// defaults.
void initializeLevel(Level& level) {
  if (level.get(K::closeDelay).isNil()) level.set(K::closeDelay, 4000);
  Table& ps = tableAt(level, K::productSettings);
  Value defaults = level.get(K::defaultProductSettings);
  // A product listed with a value that is no record gets the full record of the defaults.
  std::vector<std::pair<Value, Value>> records;
  // Collected first because the loop below writes to the same table, which should not change while
  // it is being walked.
  ps.forEach([&](const Value& id, const Value& r) { records.emplace_back(id, r); });
  for (const auto& [id, own] : records) {
    Ref<Table> merged = defaults.isTable() ? copyTable(defaults, Value(true)) : Table::make();
    // The level is asked for a value only when the defaults carry no points, and this happens
    // before the product's own record is copied in.
    if (merged->rawget(K::points).isNil())
      merged->rawset(K::points, first(invoke(Value(&level), K::calcValueI, "defaultProductValue")));
    if (own.isTable()) copyInto(merged, own, Value(true), Value(true));
    ps.rawset(id, Value(merged));
  }
  Value pm = global("productManager");
  // Without a product manager there are no further ids, and only the listed products have
  // settings.
  Value possible = pm.isTable() ? first(invoke(pm, "possibleProducts")) : Value();
  Table* ids = possible.asTable();
  for (size_t i = 1; ids && i <= ids->length(); ++i) {
    Value id = at(*ids, i);
    // Products from the first pass already have a record here and keep it.
    if (id.isNil() || !ps.rawget(id).isNil()) continue;
    // Every product gets a table of its own, so setting a field for one does not change another.
    // Points are not calculated in this pass.
    ps.rawset(id, Value(defaults.isTable() ? copyTable(defaults, Value()) : Table::make()));
  }
}

void onLevelInitialized(Level& self) {
  // The fan-out and the level's own hook run before the hero is touched, so the lock below takes
  // the location they leave the hero at.
  fanOut(Value(&self), "onLevelInitialized");
  invoke(Value(&self), K::onInitialized);
  Value hero = global("hero");
  if (!hero.isTable()) return;
  hero.asTable()->set(K::doWalkToLock, true);
  hero.asTable()->set(K::positionLock, hero[K::location]);
}

// Adding and calling listeners both go through here, so they work on the same table of the level.
Table& clickListeners(Level& self) {
  return tableAt(self, K::onClickListeners);
}

}  // namespace

void installTorLevel() {
  ClassDef(getClass("TorLevel"))
      .method<Level>("init",
                     [](Level& self, Args a) {
                       Value(getClass("TorLevel"))[K::superInit](Value(&self), arg(a, 0));
                       // The superclass init has run by now. A listener table that is already
                       // present is kept, while the mini game queue and the active mini game are
                       // reset on every init.
                       if (!self.get(K::onClickListeners).isTable())
                         self.set(K::onClickListeners, Value(Table::make()));
                       self.set(K::miniGameQueue, Value(Table::make()));
                       self.set(K::activeMiniGame, Value());
                     })
      .method<Level>("preInitializeLevel",
                     [](Level& self, Args) {
                       if (self.get(K::triggers).isTable())
                         invoke(Value(&self), K::shuffleTriggers);
                     })
      .method<Level>("shuffleTriggers", [](Level& self, Args) { shuffleTriggers(self); })
      .method<Level>("initializeLevel", [](Level& self, Args) { initializeLevel(self); })
      .method<Level>("onProductsInitialized",
                     [](Level& self, Args) {
                       walkTree(self.get(K::gameLayer).asTable(), [&](Table* node) {
                         // Skipping the level keeps this method from calling itself again if the
                         // walk meets it. The protected call keeps an error in one node from
                         // ending the walk for the others.
                         if (node != &self && !isObsolete(node) &&
                             node->get(K::onProductsInitialized).isCallable())
                           protectedInvoke(Value(node), K::onProductsInitialized);
                         return false;
                       });
                     })
      .method<Level>("onLevelInitialized", [](Level& self, Args) { onLevelInitialized(self); })
      .method<Level>("onLevelStart",
                     [](Level& self, Args) { fanOut(Value(&self), "onLevelStart"); })
      .method<Level>("onLevelEnd", [](Level& self, Args) { fanOut(Value(&self), "onLevelEnd"); })
      .method("onDeliver",
              [](Args a) -> Values {
                // This method is registered without a self type, so argument 0 is the receiver and
                // the delivery's own arguments are 1 to 3. An answer that is not truthy is
                // returned as no value at all.
                Value event = global("event");
                if (!event.isTable() || !event[K::onDeliver].isCallable()) return {};
                Value r = first(invoke(event, K::onDeliver, arg(a, 1), arg(a, 2), arg(a, 3)));
                return r.truthy() ? Values{r} : Values{};
              })
      .method("shouldCreateTrigger", [](Args) -> Values { return {}; })
      .method<Level>("addOnClickListener",
                     [](Level& self, Args a) {
                       Table& listeners = clickListeners(self);
                       Value obj = arg(a, 0);
                       // Only objects with a callable onClicked get in, so handleClick calls them
                       // without testing again. An object added twice is called twice.
                       if (obj.isTable() && obj[K::onClicked].isCallable()) listeners.push(obj);
                     })
      .method<Level>("handleClick", [](Level& self, Args a) {
        Table& listeners = clickListeners(self);
        // Works on a copy, because a listener may change the list while it is being called. One
        // added during a click first hears the next click.
        std::vector<Value> now;
        for (size_t i = 1; i <= listeners.length(); ++i) now.push_back(at(listeners, i));
        for (const Value& l : now) invoke(l, K::onClicked, arg(a, 0), arg(a, 1), arg(a, 2));
      });
  setGlobal("Tray", Value(getClass("Tray")));
}

}  // namespace lo
