// `IngredientExchangeStation`: hands each visiting customer one product from a product button's
// stock, or (in return mode) takes one back from the customers that hold it.
#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/level/character.h"
#include "platform/level/station.h"
#include "script/keys.h"
#include "script/stations/register.h"

namespace lo {

namespace {

using namespace stations;

Values init(Station& self, Args a) {
  callSuper("IngredientExchangeStation", K::init, self, a);
  defaults(self, {{"returnInsteadOfReceive", false}});
  return {};
}

// The button stays nil when there is no level or no button name. receive then ends at once and
// giveBack does nothing.
Values onLevelInitialized(Station& self, Args a) {
  callSuper("IngredientExchangeStation", K::onLevelInitialized, self, a);
  Value level = global("level");
  Value name = self.get(K::ingredientButtonName);
  self.set(K::ingredientButton,
           level.isTable() && !name.isNil() ? first(invoke(level, "getSpriteExt", name)) : Value());
  return {};
}

// Read from the button on each call, so a later change of its ingredientName is followed.
Value productOf(Table& self) {
  Value button = self.get(K::ingredientButton);
  return button.isTable() ? button[K::ingredientName] : Value();
}

// When handing out, everyone is admitted even if the stock is empty, because the waiting happens
// later in receive. In return mode only a customer who holds the product gets in, and without a
// button nobody does. The nil test comes first, so hasProduct is not asked about a missing
// product.
Values mayOccupy(Station& self, Args a) {
  if (!self.get(K::returnInsteadOfReceive).truthy()) return {true};
  Value product = productOf(self);
  return {!product.isNil() && first(invoke(arg(a, 0), "hasProduct", product)).truthy()};
}

// The reverse of receive: the customer loses one product and the button gains one, so a stock of 2
// becomes 3. The button is read when the task runs, not when it is queued.
Values giveBack(Args a) {
  Value station = arg(a, 0), customer = arg(a, 1);
  Value button = station[K::ingredientButton];
  if (!button.isTable()) return {};
  invoke(customer, "removeProduct", button[K::ingredientName]);
  invoke(button, "incStock", 1, true);
  return {};
}

// Runs each frame until the button has stock, then throws one product to the customer. A station
// without a button ends it at once, giving nothing.
Values receive(Args a) {
  Value task = arg(a, 0);
  Value customer = task[K::actor], station = task[K::station];
  Value button = station.isTable() ? station[K::ingredientButton] : Value();
  if (!button.isTable()) return {true};
  if (!first(invoke(button, "checkStock")).truthy()) return {false};
  Value level = global("level");
  invoke(button, "throwCopyFromSelf", customer[K::location], level[K::topLayer], false, Value(),
         station[K::throwArriveSound]);
  // The stock falls and the customer gets the product in the same run as the throw, without
  // waiting for the copy to arrive. Returning true then ends the task, so one visit takes one
  // product.
  invoke(button, "decStock", 1, true);
  invoke(customer, "addProduct", button[K::ingredientName]);
  return {true};
}

// Nothing changes hands here; the exchange is queued on the customer as a task. The two modes use
// different task classes because giving back is a single call, while receiving may have to be
// repeated until there is stock.
Values behaviourOccupyTasks(Station& self, Args a) {
  Value customer = arg(a, 0);
  if (self.get(K::returnInsteadOfReceive).truthy()) {
    addActorTask(customer, Value(record({{K::class_, "CallTask"},
                                         {K::object, Value(&self)},
                                         {K::params, Value(list({customer}))},
                                         {K::func, fn(giveBack, "giveBack")}})));
  } else {
    // receive gets only the task, so the station has to be stored on it.
    addActorTask(customer, Value(record({{K::class_, "UpdateFuncTask"},
                                         {K::func, fn(receive, "receive")},
                                         {K::station, Value(&self)}})));
    // Queued after the receive task, so the pause of 500 follows the handover. Return mode adds no
    // such pause.
    addWait(customer, 500);
  }
  return {true};
}

}  // namespace

// shouldVisit uses the same test as mayOccupy, so in return mode a customer without the product is
// turned down by both.
void installIngredientExchangeStation() {
  scriptClass("IngredientExchangeStation", "Station")
      .method<Station>("init", init)
      .method<Station>("onLevelInitialized", onLevelInitialized)
      .method<Station>("mayOccupy", mayOccupy)
      .method<Station>("shouldVisit", [](Station& self, Args a) { return mayOccupy(self, a); })
      .method<Station>("behaviourOccupyTasks", behaviourOccupyTasks);
}

}  // namespace lo
