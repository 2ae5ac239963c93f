/*
 * Carries a customer's order from drawing its products to the end of the task. `start` fixes the
 * products, copies them into `remaining`, links the task to the customer's group and shows the
 * balloon. Deliveries come in from outside through `deliverToOrder`, which only shortens
 * `remaining`; the next `update` reports whether the order is served. `finish` and `cancel` both
 * go through `end`, which takes the balloon and the group's link away again.
 */
#include "platform/level/order_task.h"

#include <cmath>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/node_walk.h"
#include "platform/core/script_services.h"
#include "platform/level/customer_walk.h"
#include "platform/level/level.h"
#include "platform/tasks/task.h"

namespace lo {

namespace {

double random(const Value& lo, const Value& hi) {
  Value r = global("math.Random");
  // Without a callable `math.Random` this gives 0, below the range asked for, so the callers raise
  // the result to at least 1.
  return r.isCallable() ? first(r(lo, hi)).asNumber(0) : 0;
}

double chanceOf(const Value& id) {
  Value entry = global("level.productSettings");
  entry = entry.isTable() ? entry[id] : Value();
  Value chance = entry.isTable() ? entry[K::chance] : Value();
  // The level's default applies only when the product has no chance of its own. A chance that is
  // no number then counts as 1, and a negative one as 0.
  if (chance.isNil()) {
    Value defaults = global("level.defaultProductSettings");
    chance = defaults.isTable() ? defaults[K::chance] : Value();
  }
  return chance.isNumber() ? std::max(chance.asNumber(), 0.0) : 1;
}

// A product of the category by weight, or nil when none can be drawn.
Value drawFrom(const Value& category) {
  Value groups = global("level.productGroups");
  Table* ids = groups.isTable() ? groups[category].asTable() : nullptr;
  if (!ids) return {};
  double total = 0;
  for (size_t i = 1; i <= ids->length(); ++i) total += chanceOf(ids->rawget(Value(double(i))));
  if (total <= 0) return {};
  // The draw is rounded up to a whole bound and cut back to the total: a total of 2.5 draws from 1
  // to 3, and 3 becomes 2.5.
  double r = random(1, std::ceil(total));
  double pick = std::min(std::max(r, 1.0), total);
  double acc = 0;
  for (size_t i = 1; i <= ids->length(); ++i) {
    Value id = ids->rawget(Value(double(i)));
    double c = chanceOf(id);
    acc += c;
    // The first running sum to reach the pick wins. With chances 1 and 3 a pick of 1 takes the
    // first product, and 2, 3 or 4 the second. A chance of 0 is skipped explicitly.
    if (c > 0 && pick <= acc) return id;
  }
  return {};
}

Table& remainingOf(Task& t) {
  return rawTableAt(t, K::remaining);
}

void removeBalloon(Task& t) {
  Value actor = t.actor();
  Value balloon = actor.isTable() ? actor[K::orderBalloon] : Value();
  if (auto* node = asNode(balloon)) node->remove();
  // Clearing the property makes `showMood` stop addressing the removed balloon.
  if (Table* a = actor.asTable()) a->set(K::orderBalloon, Value());
}

void showBalloon(Task& t, Table& products) {
  Value actor = t.actor();
  auto* node = asNode(actor);
  if (!node) return;
  // The actor's own `overheadPosition` is used when it is a table; otherwise the balloon sits one
  // actor height above its origin.
  Value over = actor[K::overheadPosition];
  double x = over.isTable() ? over[K::x].asNumber(0) : 0;
  double y = over.isTable() ? over[K::y].asNumber(0) : -node->height;
  Ref<GameNode> balloon = newChildFrom(
      *node,
      record({{K::class_, "OrderBalloon"}, {K::name, "orderBalloon"}, {K::x, x}, {K::y, y}}).get(),
      "OrderBalloon");
  if (!balloon) return;
  Value b(balloon);
  Value pm = global("productManager");
  for (size_t i = 1; i <= products.length(); ++i) {
    Value id = products.rawget(Value(double(i)));
    // Without a product manager the product id itself serves as the icon.
    invoke(b, "addSlot", pm.isTable() ? first(invoke(pm, "getProductIconId", id)) : id);
  }
  // Laying out has to wait until all slots are in, as `addSlot` does not place them.
  invoke(b, "update", 1);
  invoke(b, "showTimeBar");
  actor.asTable()->set(K::orderBalloon, b);
}

void showMood(Task& t) {
  Value actor = t.actor();
  Value group = actor[K::group];
  Value balloon = actor[K::orderBalloon];
  double start = group[K::startMood].asNumber(0);
  // The bar shows the mood as a share of the starting mood: 3 out of 4 gives 0.75. Without a
  // positive starting mood nothing is sent, which also avoids dividing by zero.
  if (balloon.isTable() && start > 0)
    invoke(balloon, "SetFraction", std::clamp(group[K::mood].asNumber(0) / start, 0.0, 1.0));
}

std::string joined(Table& ids) {
  std::string out;
  for (size_t i = 1; i <= ids.length(); ++i)
    out += (i > 1 ? "," : "") + toText(ids.rawget(Value(double(i))));
  return out;
}

Values start(Task& t, Args) {
  Value actor = t.actor();
  Value group = actor[K::group];
  Value given = t.get(K::products);
  // Products set on the task beforehand take precedence, and nothing is drawn then, so the group's
  // one-time `orderProducts` stay unused.
  Value products = given.isTable() ? given : drawOrder(group, currentStep(group));
  Ref<Table> remaining = Table::make();
  Table* list = products.asTable();
  // Deliveries shorten the copy, while `products` keeps the whole order.
  for (size_t i = 1; list && i <= list->length(); ++i)
    remaining->push(list->rawget(Value(double(i))));
  t.set(K::products, products);
  t.set(K::remaining, Value(remaining));
  t.set(K::orderSize, double(remaining->length()));
  t.set(K::deliveries, 0);
  if (Table* g = group.asTable()) {
    g->set(K::served, false);
    g->set(K::orderTask, Value(&t));
  }
  noteCustomer(actor, "order " + joined(*remaining));
  Value level = global("level");
  // The hook runs after the task and group are filled in, so it can already read the order, but
  // before the balloon exists.
  if (level.isTable() && level[K::onOrderPlaced].isCallable())
    protectedInvoke(level, K::onOrderPlaced, actor);
  // An empty order returns false without showing a balloon. The length is read after the hook, so
  // a change the hook made to `remaining` counts.
  if (remaining->length() == 0) return {Value(false)};
  showBalloon(t, *remaining);
  return {};
}

// Everything delivered, and no delivery minigame still to pass.
bool served(Task& t) {
  Value delivery = t.get(K::deliveryState);
  return remainingOf(t).length() == 0 &&
         !(delivery.isTable() && delivery[K::isMiniGameOnDeliveryRunning].truthy());
}

Values update(Task& t, Args a) {
  t.elapsed += arg(a, 0).asNumber();
  showMood(t);
  return {Value(served(t))};
}

void end(Task& t, bool served) {
  removeBalloon(t);
  Value actor = t.actor();
  Value group = actor[K::group];
  if (Table* g = group.asTable()) {
    g->set(K::orderTask, Value());
    // `start` set this to false, so a cancelled order, or one finished before everything was
    // delivered, leaves it false.
    if (served) g->set(K::served, true);
  }
  if (served) noteCustomer(actor, "served");
  endSelf(t);
}

}  // namespace

Value drawOrder(const Value& group, const Value& step) {
  Ref<Table> out = Table::make();
  Value main = group[K::main];
  // The customer's preset products are handed out once per group, whole and without regard to any
  // order size; the mark on the group sends later calls on to the drawing below.
  if (!group[K::orderProductsUsed].truthy() && main.isTable() && main[K::orderProducts].isTable()) {
    group.asTable()->set(K::orderProductsUsed, true);
    Table& given = *main[K::orderProducts].asTable();
    for (size_t i = 1; i <= given.length(); ++i) out->push(given.rawget(Value(double(i))));
    return Value(out);
  }
  Value order = step.isTable() ? step[K::order] : Value();
  // A step without an order table, or with `placeOrder` set to false, gives an empty list rather
  // than nil.
  if (!order.isTable() || step[K::placeOrder].isFalse()) return Value(out);
  Value sizeV = step[K::stationOrderSize];
  if (!sizeV.isNumber()) sizeV = main.isTable() ? main[K::orderSize] : Value();
  // The size is cut to a whole number and never negative: 2.9 gives 2 and -1 gives 0.
  size_t size = size_t(std::max(sizeV.asNumber(1), 0.0));
  Table* mandatory = order[K::mandatory].asTable();
  // Mandatory categories are bound by the size too: with three of them and size 2, the third is
  // reached only if an earlier one yields nothing, since a failed draw takes no place.
  for (size_t i = 1; mandatory && i <= mandatory->length() && out->length() < size; ++i)
    if (Value id = drawFrom(mandatory->rawget(Value(double(i)))); !id.isNil()) out->push(id);
  Table* optional = order[K::optional].asTable();
  size_t n = optional ? optional->length() : 0;
  // Every category may be empty: a bounded number of tries.
  for (size_t tries = 0; n > 0 && out->length() < size && tries < size * 8; ++tries) {
    // Each try picks a category anew. Size 2 allows 16 tries, after which the order may stay
    // shorter than asked.
    double k = random(1, double(n));
    // The clamp keeps the index within the list even when the random source returns 0.
    Value cat = optional->rawget(Value(std::clamp(std::floor(k), 1.0, double(n))));
    if (Value id = drawFrom(cat); !id.isNil()) out->push(id);
  }
  return Value(out);
}

bool deliverToOrder(const Value& task, const Value& product) {
  Task* t = asTask(task);
  if (!t) return false;
  Table& rem = remainingOf(*t);
  for (size_t i = 1; i <= rem.length(); ++i) {
    // Only the first match is taken off, so an order holding a product twice needs two deliveries
    // of it.
    if (rem.rawget(Value(double(i))) != product) continue;
    // Later products move down one place, so the list stays without a gap and its length stays
    // right: taking a from {a, b, a} leaves {b, a}.
    for (size_t k = i; k < rem.length(); ++k)
      rem.rawset(Value(double(k)), rem.rawget(Value(double(k + 1))));
    rem.rawset(Value(double(rem.length())), Value());
    return true;
  }
  return false;
}

void installOrderTask() {
  nativeClass<Task>("OrderTask", "Task")
      .method<Task>("start", start)
      .method<Task>("update", update)
      .method<Task>("finish",
                    [](Task& t, Args) -> Values {
                      // Whether the order counts as served is worked out before `end` changes the
                      // group.
                      end(t, served(t));
                      return {};
                    })
      .method<Task>("cancel", [](Task& t, Args) -> Values {
        end(t, false);
        return {};
      });
}

}  // namespace lo
