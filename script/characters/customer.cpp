// The game's half of `Customer`: a click on any member is a click on the group's main customer,
// whom a helper character at its station may serve; and the minigames that deliveries open.
//
// A delivery minigame blocks the heroine until the first of them closes. When none of its ids
// names a minigame, nothing opens and the heroine is not blocked. A passed one ends the
// delivery's minigame flag; a failed one plays the customer's refusal on the heroine and leaves
// the flag set, so the order stays open.
#include "platform/level/customer.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/level/character.h"
#include "platform/level/customer_walk.h"
#include "platform/tasks/task_system.h"
#include "script/characters/register.h"
#include "script/keys.h"

namespace lo {

namespace {

std::vector<Value> idsOf(const Value& list) {
  std::vector<Value> out;
  if (Table* t = list.asTable())
    for (size_t i = 1; i <= t->length(); ++i) out.push_back(t->rawget(Value(double(i))));
  return out;
}

// Opens each minigame of the list; the customer's `activeMiniGame` keeps the last one made.
bool openMiniGames(Customer& self, const Value& ids, const Value& location, const Value& anchor) {
  Value level = global("level");
  bool made = false;
  for (const Value& id : idsOf(ids)) {
    Value dialog = level.isTable() ? first(invoke(level, "createMiniGame", id, location, anchor,
                                                  self.get(K::traitsCustomer)))
                                   : Value();
    if (!dialog.isTable()) continue;
    self.set(K::activeMiniGame, dialog);
    made = true;
  }
  return made;
}

// Step 2 of a click: a helper that helps customers at the station serves the customer; without
// one the customer's own worker comes back. A customer without a worker of its own keeps false.
void chooseWorker(Customer& self) {
  Value station = self.get(K::station);
  Value helper = station.isTable() ? station[K::workCharacter] : Value();
  Value kept = self.get(K::originalWorkCharacter);
  if (helper.isTable() && helper[K::helpCustomers].truthy()) {
    if (kept.isNil()) {
      Value own = self.get(K::workCharacter);
      self.set(K::originalWorkCharacter, own.isNil() ? Value(false) : own);
    }
    self.set(K::workCharacter, helper);
  } else if (!kept.isNil()) {
    self.set(K::workCharacter, kept.isFalse() ? Value() : kept);
    self.set(K::originalWorkCharacter, Value());
  }
}

Values onClick(Customer& self, Args a) {
  if (groupLeaving(Value(&self))) return {};  // a group on its way out takes no clicks
  Value group = self.get(K::group);
  Value main = group.isTable() ? group[K::main] : Value();
  if (main.isTable() && main.asTable() != &self) {
    invoke(main, K::onClick);
    return {};
  }
  chooseWorker(self);
  std::vector<Value> all{Value(&self)};
  all.insert(all.end(), a.begin(), a.end());
  return Value(getClass("Character"))[K::onClick].call(Args(all));
}

// The level's one-shot hook after a delivery minigame: the pending delivery is on the level.
Values deliveryMiniGameComplete(Args a) {
  Value level = arg(a, 0);
  Value pending = level[K::pendingDelivery];
  if (!pending.isTable()) return {true};
  level.asTable()->set(K::pendingDelivery, Value());
  Value customer = pending[K::customer];
  if (TaskSystem* ts = taskSystem(); ts && asTask(pending[K::task]))
    ts->cancelTask(asTask(pending[K::task]));
  if (level[K::miniGameFailed].truthy()) {
    invoke(customer, "doWrongAnimationOnCharacter", global("hero"), "shakeno");
    level.asTable()->set(K::miniGameFailed, false);
  } else if (Table* state = pending[K::state].asTable()) {
    state->set(K::isMiniGameOnDeliveryRunning, false);
  }
  return {true};
}

Values createMiniGameOnDelivery(Customer& self, Args a) {
  Value ids = self.get(K::minigamesOnThisDelivery);
  if (!ids.isTable()) return {};
  Value state = arg(a, 0), hero = global("hero");
  Value blocking =
      hero.isTable()
          ? addActorTask(hero, Value(record({{K::class_, "Task"}, {K::duration, -1}})), true)
          : Value();
  self.set(K::minigameBlockingTask, blocking);
  Value level = global("level");
  if (!openMiniGames(self, ids, arg(a, 1), arg(a, 2)) || !level.isTable()) {
    if (TaskSystem* ts = taskSystem(); ts && asTask(blocking)) ts->cancelTask(asTask(blocking));
    if (Table* s = state.asTable()) s->set(K::isMiniGameOnDeliveryRunning, false);
    return {false};
  }
  level.asTable()->set(
      K::pendingDelivery,
      Value(record({{K::customer, Value(&self)}, {K::state, state}, {K::task, blocking}})));
  level.asTable()->set(K::onMiniGameComplete, fn(deliveryMiniGameComplete, "onMiniGameComplete"));
  return {false};
}

}  // namespace

void installCustomerScripts() {
  ClassDef(getClass("Customer"))
      .method<Customer>("onClick", onClick)
      .method<Customer>("createWorkMiniGame",
                        [](Customer& self, Args) -> Values {
                          Value ids = self.get(K::minigamesThisDelivery);
                          if (!ids.isTable()) return {false};
                          openMiniGames(self, ids, self.get(K::deliverMiniGamesPosition), Value());
                          return {true};
                        })
      .method<Customer>(
          "setPositionDeliverMiniGames",
          [](Customer& self, Args a) { self.set(K::deliverMiniGamesPosition, arg(a, 1)); })
      .method<Customer>("setCustomerTraitForMinigame",
                        [](Customer& self, Args a) { self.set(K::traitsCustomer, arg(a, 1)); })
      .method<Customer>("createMiniGameOnDelivery", createMiniGameOnDelivery);
}

}  // namespace lo
