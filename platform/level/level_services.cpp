/*
 * Builds tables that scripts reach as globals and whose named operations do no work beyond logging
 * each call in a `requests` list. The product manager starts from the same recorder with no logged
 * operations and gets two computing ones, which scan the level's product tables and name icons. No
 * C++ pointer to a service is kept: clearing looks each one up again by its global name.
 */
#include "platform/level/level_services.h"

#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/level/product_manager.h"

namespace lo {

namespace {

// A service object whose named operations append their arguments to its `requests` list.
Ref<Table> recordingService(std::initializer_list<const char*> ops) {
  auto svc = Table::make();
  svc->rawset(K::requests, Table::make());
  for (const char* op : ops) {
    std::string name = op;
    svc->rawset(Value(name), fn(
                                 [name](Args a) {
                                   Table& self = selfTable(a);
                                   auto call = list({Value(name)});
                                   // Argument 0 is the service itself, so it is skipped and the
                                   // operation's name takes its place: `addFloater` called with x
                                   // and y is logged as {"addFloater", x, y}.
                                   for (size_t i = 1; i < a.size(); ++i)
                                     call->rawset(Value(double(i + 1)), a[i]);
                                   rawTableAt(self, K::requests).push(Value(call));
                                 },
                                 name));
  }
  return svc;
}

}  // namespace

void installLevelServices() {
  // The products the level can order: a list given in `products`, else every id of the level's
  // product groups and product settings, first seen first.
  Ref<Table> pm = recordingService({});
  defineFunction(*pm, "possibleProducts", [](Args a) -> Values {
    Value given = arg(a, 0)[K::products];
    // A given list is returned as it stands, without the filtering and duplicate check below.
    if (given.isTable()) return {given};
    auto out = Table::make();
    auto seen = Table::make();
    auto take = [&](const Value& id) {
      // `seen` serves as a set: an id found in two groups, or in a group and the settings, is
      // listed once, and ids that are not strings are dropped.
      if (!id.isString() || seen->rawhas(id)) return;
      seen->rawset(id, true);
      out->push(id);
    };
    Value groups = global("level.productGroups");
    if (groups.isTable())
      groups.asTable()->forEach([&](const Value&, const Value& ids) {
        if (ids.isTable()) ids.asTable()->forEach([&](const Value&, const Value& id) { take(id); });
      });
    Value ps = global("level.productSettings");
    // In the settings the id is the key, while in the groups it is the value.
    if (ps.isTable()) ps.asTable()->forEach([&](const Value& k, const Value&) { take(k); });
    return {Value(out)};
  });
  pm->rawset(
      Value("getProductIconId"),
      fn([](Args a) -> Values { return {Value("icon" + toText(arg(a, 1)))}; }, "getProductIconId"));
  setGlobal("productManager", Value(pm));
  installProductManager();

  setGlobal("floaterManager",
            Value(recordingService({"addFloater", "createFloater", "createScoreFloater"})));
  setGlobal("FloaterCoinScore", Value(record({{K::class_, "FloaterCoinScore"}})));
  setGlobal(
      "hints",
      Value(recordingService({"requestHint", "revokeHint", "createArrowFor", "removeArrow"})));
}

void clearLevelServiceRecords() {
  for (const char* name : {"productManager", "eventManager", "floaterManager", "hints"}) {
    Value svc = global(name);
    // A global that is no table or has no `requests` table is passed over, so this can run before
    // every service exists.
    if (Table* requests = svc.isTable() ? svc[K::requests].asTable() : nullptr) requests->clear();
  }
}

}  // namespace lo
