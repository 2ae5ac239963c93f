/*
 * Binds customers and customer groups to script. A group builds its members from declarations and
 * gives each one a link back to itself; a customer's mood changes then go through that link, so
 * the members share one mood. The products of a customer are a script list without holes, searched
 * by value.
 */
#include "platform/customer.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/keys.h"
#include "platform/level.h"

namespace lo {

namespace {

Table& products(Table& self) {
  return rawTableAt(self, K::products);
}

// Gives the position of the first entry equal to `id`, or 0 when there is none; 0 can't clash with
// a position because script lists start at 1.
int productIndex(Table& self, const Value& id) {
  Table& p = products(self);
  for (size_t i = 1; i <= p.length(); ++i)
    if (p.rawget(Value(double(i))) == id) return int(i);
  return 0;
}

// The members are made from the declarations in `customers` and stand on the game layer.
Values initGroup(CustomerGroup& self, Args a) {
  // Read before the end of this function puts the built members under the same key; a second run
  // would take those members for declarations.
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
      // This is the place in the declarations, which can differ from the place in `members`: if
      // entry 2 of 3 is no table, the third customer gets index 3 but is member 2.
      m->set(K::customerIndex, double(i));
      members->push(Value(m));
    }
  }
  self.rawset(K::customers, Value(members));
  // With no members built, `main` is nil and `size` is 0.
  self.rawset(K::main, members->rawget(Value(1)));
  self.rawset(K::size, double(members->length()));
  return {};
}

}  // namespace

void installCustomerClasses() {
  nativeClass<Customer>("Customer", "Character")
      .field("hasPaid", false)
      .method("isNextStationSame", [](Args) -> Values { return {false}; })
      .method<Customer>("getThinkTime",
                        [](Customer& self, Args) -> Values { return {self.get(K::thinkTime)}; })
      .method<Customer>("getEatingTime",
                        [](Customer& self, Args) -> Values { return {self.get(K::eatingTime)}; })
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
                          // Closes the gap so that `length` and the search still see every entry:
                          // removing a from {a, b, c} moves b to 1 and c to 2, then clears slot 3.
                          // Only the first of equal entries goes.
                          for (size_t k = size_t(i); k < p.length(); ++k)
                            p.rawset(Value(double(k)), p.rawget(Value(double(k + 1))));
                          p.rawset(Value(double(p.length())), Value());
                          return {true};
                        })
      .method<Customer>("changeMood", [](Customer& self, Args a) {
        Value group = self.get(K::group);
        Table* holder = group.isTable() ? group.asTable() : &self;
        holder->set(K::mood, holder->get(K::mood).asNumber() + arg(a, 0).asNumber());
      });
  nativeClass<CustomerGroup>("CustomerGroup", "GameNode")
      .method<CustomerGroup>("init", initGroup)
      .method<CustomerGroup>("onInitialized",
                             [](CustomerGroup& self, Args) {
                               // A numeric mood set beforehand wins over `startMood`.
                               if (!self.get(K::mood).isNumber())
                                 self.set(K::mood, self.get(Value("startMood")).asNumber());
                               // The observer hears of the group last, when its mood is sure to be
                               // a number.
                               Level* level = currentLevel();
                               if (level && level->observer.groupSpawned)
                                 level->observer.groupSpawned(level->shiftTime, Value(&self));
                             })
      .method<CustomerGroup>("setMoodDropEnabled", [](CustomerGroup& self, Args a) {
        self.set(Value("moodDropEnabled"), arg(a, 0).truthy());
      });
}

}  // namespace lo
