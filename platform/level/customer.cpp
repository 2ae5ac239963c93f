/*
 * Builds a group's members from their declarations and moves products from a worker's tray to a
 * customer. Work on a customer first asks onWorkStart whether the tray holds anything wanted;
 * onWorkFinish then matches again, hands the products over and counts them off the order. The
 * members share their state through the group table: the running order in orderTask, the list
 * deliveredProducts and the mood. The order's remaining list is what the matching, the order
 * queries and finishOrder all read.
 */
#include "platform/level/customer.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/script_services.h"
#include "platform/level/customer_walk.h"
#include "platform/level/level.h"
#include "platform/level/order_task.h"
#include "platform/tasks/task.h"

namespace lo {

namespace {

Table& products(Table& self) {
  return rawTableAt(self, K::products);
}

// Counts from 1 like the list itself, so 0 is free to mean not found. Of duplicates it gives the
// first.
int productIndex(Table& self, const Value& id) {
  Table& p = products(self);
  for (size_t i = 1; i <= p.length(); ++i)
    if (p.rawget(Value(double(i))) == id) return int(i);
  return 0;
}

// The members are made from the declarations in `customers` and stand on the game layer.
Values initGroup(CustomerGroup& self, Args a) {
  // The declarations are read out before the same field is overwritten with the made members, so
  // after this call customers holds nodes, not declarations.
  Value decls = self.rawget(K::customers);
  auto members = Table::make();
  Level* level = currentLevel();
  // Without a level or its game layer the members become children of the group itself.
  GameNode* floor = level && level->gameLayer ? level->gameLayer.get() : &self;
  if (Table* list = decls.asTable()) {
    for (size_t i = 1; i <= list->length(); ++i) {
      Table* decl = list->rawget(Value(double(i))).asTable();
      if (!decl) continue;
      Ref<Table> m = newChildFrom(*floor, decl, "Customer");
      if (!m) continue;
      m->set(K::group, Value(&self));
      if (auto* node = dynamic_cast<GameNode*>(m.get())) node->clickable = true;
      // This is the place in the declarations, not among the members: if the second of three
      // cannot be made, the members carry 1 and 3 while size is 2.
      m->set(K::customerIndex, double(i));
      members->push(Value(m));
    }
  }
  self.rawset(K::customers, Value(members));
  // The first member made becomes the main one; with no members main is nil and size is 0.
  self.rawset(K::main, members->rawget(Value(1)));
  self.rawset(K::size, double(members->length()));
  return {};
}

Value trayOf(const Value& worker) {
  Value level = global("level");
  return level.isTable() ? first(invoke(level, "getTray", worker)) : Value();
}

// The worker's tray products that the customer's running order still wants, each at most once.
std::vector<Value> matchingProducts(const Value& customer, const Value& worker) {
  std::vector<Value> out;
  Value order = customer[K::group].isTable() ? customer[K::group][K::orderTask] : Value();
  Value tray = trayOf(worker);
  if (!order.isTable() || !tray.isTable()) return out;
  // A copy of the order's list, so that crossing off matches below leaves the order itself
  // unchanged.
  std::vector<Value> wanted;
  if (Table* rem = order[K::remaining].asTable())
    for (size_t i = 1; i <= rem->length(); ++i) wanted.push_back(rem->rawget(Value(double(i))));
  Value products = first(invoke(tray, "getProducts", true));
  Table* list = products.asTable();
  for (size_t i = 1; list && i <= list->length(); ++i) {
    Value p = list->rawget(Value(double(i)));
    Value id = p.isTable() ? p[K::name] : p;
    auto it = std::find(wanted.begin(), wanted.end(), id);
    if (it == wanted.end()) continue;
    // Each tray product uses up one wanted entry. With cake, cake, tea wanted and cake, juice,
    // cake, cake on the tray, the result is two cakes; the third finds no entry left.
    wanted.erase(it);
    out.push_back(p);
  }
  return out;
}

// Work on a customer serves it: refused unless the worker carries something its order wants.
Values customerWorkStart(Customer& customer, Args a) {
  Value self(&customer), task = arg(a, 0);
  if (!matchingProducts(self, task[K::actor]).empty()) return {true};
  // The refusal still gives the customer a chance to react, if it has such a method.
  if (self[K::doWrongAnimation].isCallable()) invoke(self, K::doWrongAnimation, task);
  return {false};
}

// The minigames of the delivered products (their settings' `deliverMinigame`).
Ref<Table> deliveryMiniGames(const std::vector<Value>& ids) {
  // Gives one entry per delivered product that has a minigame, so two products with the same
  // minigame add it twice.
  Ref<Table> out = Table::make();
  Value settings = global("level.productSettings");
  for (const Value& id : ids) {
    Value entry = settings.isTable() ? settings[id] : Value();
    if (Value m = entry.isTable() ? entry[K::deliverMinigame] : Value(); !m.isNil()) out->push(m);
  }
  return out;
}

// Delivery: the level's `onDeliver` (the running event) may take it; else the matching tray
// products go to the customer, each checked by "CheckIfBadProduct", then "CheckLastProduct"
// with the customer, then the delivery minigames open. The order counts what it got at once; it
// stays open while a delivery minigame runs (the delivery state's `isMiniGameOnDeliveryRunning`,
// which a passed minigame clears and a failed one leaves set).
Values customerWorkFinish(Customer& customer, Args a) {
  Value self(&customer), task = arg(a, 0);
  Value worker = task[K::actor];
  // Matched anew, not carried over from the start of the work, so only what the tray and the order
  // hold now is delivered.
  std::vector<Value> products = matchingProducts(self, worker);
  Value group = self[K::group];
  Value order = group.isTable() ? group[K::orderTask] : Value();
  if (products.empty() || !order.isTable()) return {};
  Ref<Table> given = Table::make();
  for (const Value& p : products) given->push(p);
  Value level = global("level");
  // A truthy answer ends the delivery here, before this function has touched the tray, the order
  // or the group.
  if (level.isTable() &&
      first(protectedInvoke(level, "onDeliver", self, Value(given), worker)).truthy())
    return {};
  Value tray = trayOf(worker);
  Value em = global("eventManager");
  std::vector<Value> ids;
  // The tray gets the product as it listed it, while the customer, the order and the group get its
  // id. The event comes last, so its listeners already see this product counted.
  for (const Value& p : products) {
    Value id = p.isTable() ? p[K::name] : p;
    ids.push_back(id);
    invoke(tray, "removeProductsToTarget", p, self);
    invoke(self, "addProduct", id);
    deliverToOrder(order, id);
    rawTableAt(*group.asTable(), K::deliveredProducts).push(id);
    if (em.isTable()) protectedInvoke(em, "eventTrigger", "CheckIfBadProduct", id);
  }
  if (em.isTable()) protectedInvoke(em, "eventTrigger", "CheckLastProduct", self);
  Table* rem = order[K::remaining].asTable();
  // Counts only an order completed by a single delivery. With an orderSize of 3, three products at
  // once add 3; two and then one add nothing, because the last delivery has 1 product, not 3.
  if (rem && rem->length() == 0 && double(ids.size()) == order[K::orderSize].asNumber(0))
    group.asTable()->set(K::fullOrderProducts,
                         group[K::fullOrderProducts].asNumber(0) + double(ids.size()));
  if (level.isTable() && level[K::onOrderDelivered].isCallable())
    protectedInvoke(level, K::onOrderDelivered, self);
  Ref<Table> games = deliveryMiniGames(ids);
  if (games->length() > 0 && self[K::createMiniGameOnDelivery].isCallable()) {
    // Set just for the length of the call below and cleared after it, so the list does not linger
    // into a later delivery.
    self.asTable()->set(K::minigamesOnThisDelivery, Value(games));
    Value pos = self[K::deliverMiniGamesPosition];
    // The order and the minigame call share this one table, so a flag cleared through either is
    // seen by both. It is put on the order before the call, which may already look there.
    Ref<Table> state = record({{K::isMiniGameOnDeliveryRunning, true}});
    order.asTable()->set(K::deliveryState, Value(state));
    protectedInvoke(self, K::createMiniGameOnDelivery, Value(state), pos, Value());
    self.asTable()->set(K::minigamesOnThisDelivery, Value());
  }
  return {};
}

// The products the group's running order still waits for (empty without one).
Table* remainingOrder(Customer& self) {
  Value group = self.get(K::group);
  Value order = group.isTable() ? group[K::orderTask] : Value();
  return order.isTable() ? order[K::remaining].asTable() : nullptr;
}

// Every product still wanted arrives at once, as if delivered; the order ends in its next
// update. A finish that is not ok leaves the order open.
void finishOrder(Customer& self, Args a) {
  Table* rem = remainingOrder(self);
  if (!arg(a, 0).truthy() || !rem) return;
  Value group = self.get(K::group), order = group[K::orderTask];
  Table& delivered = rawTableAt(*group.asTable(), K::deliveredProducts);
  // Takes the first entry each round and relies on deliverToOrder to remove it from this same
  // table; if that stopped shortening the list, the loop would not end. No tray, event, level hook
  // or minigame is involved on this path.
  while (rem->length() > 0) {
    Value id = rem->rawget(Value(1));
    products(self).push(id);
    delivered.push(id);
    deliverToOrder(order, id);
  }
}

}  // namespace

void installCustomerClasses() {
  installOrderTask();
  installCustomerWalk();
  nativeClass<Customer>("Customer", "Character")
      .field("hasPaid", false)
      .field("isNextStationSame", false)
      .method<Customer>(
          "getThinkTime",
          [](Customer& self, Args) -> Values {
            // The walk writes customThinkTime on the main customer at each step it applies. A
            // number there wins, even 0; otherwise the customer's own thinkTime counts, or 0
            // without one.
            Value custom = self.get(K::customThinkTime);
            return {custom.isNumber() ? custom : Value(self.get(K::thinkTime).asNumber(0))};
          })
      .method<Customer>("getEatingTime",
                        [](Customer& self, Args) -> Values {
                          return {Value(self.get(K::eatingTime).asNumber(0))};
                        })
      .method<Customer>("onWorkStart", customerWorkStart)
      .method<Customer>("onWorkFinish", customerWorkFinish)
      .method<Customer>(
          "getWorkPos",
          [](Customer& self, Args) -> Values {
            // The worker stands 40 below the customer: for one at (100, 200) that is (100, 240).
            return {pointValue(self.get(K::x).asNumber(0), self.get(K::y).asNumber(0) + 40)};
          })
      .method<Customer>("setOrderStateThinking",
                        [](Customer& self, Args) { self.set(Value("orderState"), "thinking"); })
      .method<Customer>(
          "hasProduct",
          [](Customer& self, Args a) -> Values { return {productIndex(self, arg(a, 0)) > 0}; })
      .method<Customer>("addProduct",
                        [](Customer& self, Args a) { products(self).push(arg(a, 0)); })
      .method<Customer>("removeProduct",
                        [](Customer& self, Args a) -> Values {
                          Table& p = products(self);
                          int i = productIndex(self, arg(a, 0));
                          if (i == 0) return {false};
                          // Closes the gap so the list stays unbroken: removing a from a, b, c
                          // first gives b, c, c, and clearing the last place leaves b, c. Only the
                          // first of several equal products goes.
                          for (size_t k = size_t(i); k < p.length(); ++k)
                            p.rawset(Value(double(k)), p.rawget(Value(double(k + 1))));
                          p.rawset(Value(double(p.length())), Value());
                          return {true};
                        })
      .method<Customer>("hasOrder",
                        [](Customer& self, Args) -> Values {
                          // False both without a running order and when everything in it has been
                          // delivered.
                          Table* rem = remainingOrder(self);
                          return {rem && rem->length() > 0};
                        })
      .method<Customer>("getProductsFromACustomer",
                        [](Customer& self, Args) -> Values {
                          // A new list, so a caller can change it without altering what the order
                          // still waits for.
                          Ref<Table> out = Table::make();
                          Table* rem = remainingOrder(self);
                          for (size_t i = 1; rem && i <= rem->length(); ++i)
                            out->push(rem->rawget(Value(double(i))));
                          return {Value(out)};
                        })
      .method<Customer>("getFirstProductNameInOrder",
                        [](Customer& self, Args) -> Values {
                          Table* rem = remainingOrder(self);
                          return {rem ? rem->rawget(Value(1)) : Value()};
                        })
      .method<Customer>("finishOrder", finishOrder)
      .method<Customer>("onOrderDelivered",
                        [](Customer& self, Args) {
                          Value level = global("level");
                          if (level.isTable() && level[K::onOrderDelivered].isCallable())
                            protectedInvoke(level, K::onOrderDelivered, Value(&self));
                        })
      .method<Customer>("forceRevokeHint",
                        [](Customer& self, Args a) {
                          if (Value hints = global("hints"); hints.isTable())
                            protectedInvoke(hints, "revokeHint", arg(a, 0), Value(&self));
                        })
      .method<Customer>("changeMood", [](Customer& self, Args a) {
        // A grouped customer changes the mood that the whole group shares; one without a group
        // keeps its own. The amount may be negative.
        Value group = self.get(K::group);
        Table* holder = group.isTable() ? group.asTable() : &self;
        holder->set(K::mood, holder->get(K::mood).asNumber() + arg(a, 0).asNumber());
      });
  nativeClass<CustomerGroup>("CustomerGroup", "GameNode")
      .method<CustomerGroup>("init", initGroup)
      .method<CustomerGroup>("onInitialized",
                             [](CustomerGroup& self, Args) {
                               // A mood already given as a number is kept; otherwise the group
                               // begins at startMood. Mood and step are set before the observer
                               // hears of the group, so it sees both.
                               if (!self.get(K::mood).isNumber())
                                 self.set(K::mood, self.get(K::startMood).asNumber());
                               self.set(K::stepIndex, 1);
                               Level* level = currentLevel();
                               if (level && level->observer.groupSpawned)
                                 level->observer.groupSpawned(level->now(), Value(&self));
                             })
      .method<CustomerGroup>("setMoodDropEnabled", [](CustomerGroup& self, Args a) {
        // Stored as a plain true or false, because the mood drop stops only on an explicit false.
        // A call without an argument therefore stops it, while a group that was not told anything
        // keeps losing mood.
        self.set(Value("moodDropEnabled"), arg(a, 0).truthy());
      });
}

}  // namespace lo
