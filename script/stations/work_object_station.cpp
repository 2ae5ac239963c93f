// `WorkObjectStation`: a customer there asks, for a limited time, to use a work object; when the
// player clicks the customer, a worker first works on the station, coins show, and then the
// customer works on the object. An answered request revokes its hint as a timed-out one does.
#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/level/character.h"
#include "platform/level/station.h"
#include "script/keys.h"
#include "script/stations/register.h"

namespace lo {

namespace {

using namespace stations;

// Shared by request and revoke, because the id has to be the same in both.
const char* const kHint = "WorkStationOccupy";

// The state goes from "empty" to "requesting" when a customer arrives, then to "working" after a
// click or back to "empty" on a timeout. Finished work also ends in "empty".
Values init(Station& self, Args a) {
  callSuper("WorkObjectStation", K::init, self, a);
  defaults(self, {{"objectName", ""}, {"requestTime", 5000}, {"score", 0}});
  self.set(K::state, "empty");
  self.set(K::timer, 0);
  return {};
}

Values onLevelInitialized(Station& self, Args a) {
  callSuper("WorkObjectStation", K::onLevelInitialized, self, a);
  Value name = self.get(K::objectName);
  Value object = levelObject(name);
  // The code below still checks the object, so a nil one gives no icon instead of a failed lookup.
  qfAssert(object.isTable(), "Failed to get object " + toText(name));
  self.set(K::workObject, object);
  Value product = object.isTable() ? object[K::ingredientName] : Value();
  Value pm = global("productManager");
  // A declared icon wins; otherwise the icon is that of the product named by the work object's
  // `ingredientName`.
  if (self.get(K::balloonIcon).isNil() && product.isString() && pm.isTable())
    self.set(K::balloonIcon, first(invoke(pm, "getProductIconId", product)));
  return {};
}

// The requesting customer's click answers the request.
Values answerClick(Args a) {
  Value station = arg(a, 0)[K::station];
  if (!station.isTable()) return {};
  // The click handler is put back before the work begins, so a second click cannot answer the same
  // request again.
  invoke(station, "resetCharacterOnClick");
  invoke(station, "allowCharacterWork");
  return {true};
}

// Opens the request: balloon, timer, hint and a temporary click handler on the customer. What is
// replaced on the customer is saved first for resetCharacterOnClick.
Values behaviourOccupyTasks(Station& self, Args a) {
  Value me(&self), customer = arg(a, 0);
  Table& c = *customer.asTable();
  Value balloon = first(invoke(customer, "addChild", "timed_order_balloon"));
  if (Table* b = balloon.asTable()) {
    // Placed one customer height above the origin, over the customer's head.
    b->set(K::y, -customer[K::height].asNumber(0));
    if (Value icon = self.get(K::balloonIcon); !icon.isNil() && balloon[K::icon].isTable())
      balloon[K::icon].asTable()->set(K::image, icon);
    invoke(balloon, "show");
  }
  c.set(K::balloon, balloon);
  self.set(K::state, "requesting");
  self.set(K::timer, self.get(K::requestTime));
  self.set(K::character, customer);
  requestHint(kHint, customer);
  // Read raw, so only a handler set on this customer itself is saved. If it has none, nil is
  // saved, and writing nil back uncovers the inherited handler again.
  self.set(K::originalCharacterClick, c.rawget(K::onClick));
  self.set(K::originalCharacterClickable, customer[K::clickable]);
  c.set(K::clickable, true);
  c.rawset(K::onClick, fn(answerClick, "onClick"));
  // As long as the request timer, so a customer whose request times out moves on by itself. The
  // task is kept because an answered request must replace it.
  Value wait = Value(record({{K::class_, "Task"}, {K::duration, self.get(K::requestTime)}}));
  self.set(K::waitTask, addActorTask(customer, wait));
  return {true};
}

Values onTick(Station& self, Args a) {
  Value customer = self.get(K::character);
  // Only an open request counts down; after a click the state is "working" and the timer rests.
  if (self.get(K::state) != Value("requesting") || !customer.isTable()) return {};
  double timer = self.get(K::timer).asNumber(0) - arg(a, 0).asNumber(0);
  self.set(K::timer, timer);
  Value balloon = customer[K::balloon];
  double total = self.get(K::requestTime).asNumber(0);
  // The balloon shows the share of time left: 2000 of 5000 ms gives 0.4. A total of 0 gives 0 and
  // avoids the division.
  invoke(balloon, "setFraction", total > 0 ? timer / total : 0);
  if (timer > 0) return {};
  invoke(balloon, "hide");
  // The time is up without a click: the station is free again, and the click handler and hint are
  // taken back as they are for an answered request.
  self.set(K::state, "empty");
  invoke(Value(&self), "resetCharacterOnClick");
  revokeHint(kHint, customer);
  return {};
}

Values resetCharacterOnClick(Station& self, Args) {
  Table* c = self.get(K::character).asTable();
  if (!c) return {};
  // Written raw, as it was saved, so the value lands on the customer itself.
  c->rawset(K::onClick, self.get(K::originalCharacterClick));
  c->set(K::clickable, self.get(K::originalCharacterClickable));
  return {};
}

// Runs once the request is answered. It holds the customer in place and sends the worker, whose
// queue later starts the customer's own work.
Values allowCharacterWork(Station& self, Args) {
  Value me(&self), customer = self.get(K::character);
  self.set(K::state, "working");
  invoke(customer[K::balloon], "hide");
  revokeHint(kHint, customer);
  Value timed = self.get(K::waitTask);
  Value endless = Value(record({{K::class_, "Task"}, {K::duration, -1}}));
  // The endless wait is put in front before the timed one is cancelled. In the other order the
  // customer could go on to its next task between the two calls.
  self.set(K::waitTask, addActorTask(customer, endless, true));
  cancelTask(timed);
  Value worker = first(invoke(me, "getWorkCharacter"));
  if (!worker.isTable()) return {};
  invoke(me, "addWorkTaskFor", worker);
  // Added behind the station work, so the customer's part starts only when the worker is done. The
  // worker then stays for another 500 ms.
  addActorTask(worker, callTask(me, "onStartWorkingAtObject"));
  addWait(worker, 500);
  return {};
}

Values onStartWorkingAtObject(Station& self, Args) {
  Value me(&self), customer = self.get(K::character), object = self.get(K::workObject);
  // The customer's tasks go before its endless wait, whose end then starts them.
  Value endless = self.get(K::waitTask);
  double score = self.get(K::score).asNumber(0);
  Value fm = global("floaterManager");
  if (score > 0 && object.isTable() && fm.isTable()) {
    // The floater starts at the object's origin, converted to global coordinates.
    Value at = first(invoke(object, "toGlobal", pointValue(0, 0)));
    invoke(fm, "createScoreFloater",
           Value(record(
               {{K::score, score}, {K::startLocation, at}, {K::x, at[K::x]}, {K::y, at[K::y]}})));
  }
  if (object.isTable() && customer.isTable() &&
      first(invoke(object, "canOrStartWorkOnBy", customer)).truthy()) {
    // Both go to the front, so they are added in reverse: the work on the object runs first and
    // the finishing call after it.
    addActorTask(customer, callTask(me, "onFinishedWorkingAtObject"), true);
    invoke(object, "addWorkTaskFor", customer, true);
  }
  // Cancelled even when the object refuses the customer, who would otherwise wait here without
  // end.
  cancelTask(endless);
  return {};
}

}  // namespace

// onFinishedWorkingAtObject sets the state back to "empty" and is reached through the task queued
// in onStartWorkingAtObject.
void installWorkObjectStation() {
  scriptClass("WorkObjectStation", "Station")
      .method<Station>("init", init)
      .method<Station>("onLevelInitialized", onLevelInitialized)
      .method<Station>("behaviourOccupyTasks", behaviourOccupyTasks)
      .method<Station>("onTick", onTick)
      .method<Station>("resetCharacterOnClick", resetCharacterOnClick)
      .method<Station>("allowCharacterWork", allowCharacterWork)
      .method<Station>("onStartWorkingAtObject", onStartWorkingAtObject)
      .method<Station>("onFinishedWorkingAtObject",
                       [](Station& self, Args) { self.set(K::state, "empty"); });
}

}  // namespace lo
