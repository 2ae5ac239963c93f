#include "platform/customer.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/level.h"

namespace lo {

namespace {

const Value kGroup{"group"};
const Value kCustomers{"customers"};
const Value kMain{"main"};
const Value kSize{"size"};
const Value kProducts{"products"};
const Value kMood{"mood"};
const Value kCustomerIndex{"customerIndex"};

Table& products(Table& self) {
  return rawTableAt(self, kProducts);
}

int productIndex(Table& self, const Value& id) {
  Table& p = products(self);
  for (size_t i = 1; i <= p.length(); ++i)
    if (p.rawget(Value(double(i))) == id) return int(i);
  return 0;
}

// The members are made from the declarations in `customers` and stand on the game layer.
Values initGroup(CustomerGroup& self, Args a) {
  Value decls = self.rawget(kCustomers);
  auto members = Table::make();
  Level* level = currentLevel();
  GameNode* floor = level && level->gameLayer ? level->gameLayer.get() : &self;
  if (Table* list = decls.asTable()) {
    for (size_t i = 1; i <= list->length(); ++i) {
      Table* decl = list->rawget(Value(double(i))).asTable();
      if (!decl) continue;
      Ref<Table> m = newChildFrom(*floor, decl, "Customer");
      if (!m) continue;
      m->set(kGroup, Value(&self));
      m->set(kCustomerIndex, double(i));
      members->push(Value(m));
    }
  }
  self.rawset(kCustomers, Value(members));
  self.rawset(kMain, members->rawget(Value(1)));
  self.rawset(kSize, double(members->length()));
  return {};
}

}  // namespace

void installCustomerClasses() {
  nativeClass<Customer>("Customer", "Character")
      .field("hasPaid", false)
      .method("isNextStationSame", [](Args) -> Values { return {false}; })
      .method("getThinkTime", [](Args a) -> Values { return {arg(a, 0)["thinkTime"]}; })
      .method("getEatingTime", [](Args a) -> Values { return {arg(a, 0)["eatingTime"]}; })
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
                          for (size_t k = size_t(i); k < p.length(); ++k)
                            p.rawset(Value(double(k)), p.rawget(Value(double(k + 1))));
                          p.rawset(Value(double(p.length())), Value());
                          return {true};
                        })
      .method<Customer>("changeMood", [](Customer& self, Args a) {
        Value group = self.get(kGroup);
        Table* holder = group.isTable() ? group.asTable() : &self;
        holder->set(kMood, holder->get(kMood).asNumber() + arg(a, 0).asNumber());
      });
  nativeClass<CustomerGroup>("CustomerGroup", "GameNode")
      .method<CustomerGroup>("init", initGroup)
      .method<CustomerGroup>("onInitialized",
                             [](CustomerGroup& self, Args) {
                               if (!self.get(kMood).isNumber())
                                 self.set(kMood, self.get(Value("startMood")).asNumber());
                               Level* level = currentLevel();
                               if (level && level->observer.groupSpawned)
                                 level->observer.groupSpawned(level->shiftTime, Value(&self));
                             })
      .method<CustomerGroup>("setMoodDropEnabled", [](CustomerGroup& self, Args a) {
        self.set(Value("moodDropEnabled"), arg(a, 0).truthy());
      });
}

}  // namespace lo
