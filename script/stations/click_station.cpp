// `ClickStation`: admits customer groups only after the player has clicked its target object, a
// given number of groups per click.
#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/level/station.h"
#include "script/keys.h"
#include "script/stations/register.h"

namespace lo {

namespace {

using namespace stations;

Values init(Station& self, Args a) {
  callSuper("ClickStation", K::init, self, a);
  Table* decl = arg(a, 0).asTable();
  auto declared = [&](const Value& key) { return decl ? decl->get(key) : Value(); };
  // The declared target name is kept under targetObjects; onLevelInitialized looks it up and
  // stores the object itself under targetObject.
  self.set(K::targetObjects, declared(K::targetObject));
  self.set(K::animationOnClick, declared(K::targetOnClickAnimation));
  Value amount = declared(K::amountOfCustomersIn);
  // An absent amount means one group per click. A declared 0 stays 0, and mayOccupy then refuses
  // everyone even after a click.
  self.set(K::amountOfCustomers, amount.isNil() ? Value(1) : amount);
  self.set(K::counter, 0);
  self.set(K::currentGroup, Value());
  self.set(K::playingAnimation, false);
  return {};
}

// The target's click refills the admissions (it does not add to them); the target itself takes
// no work. The target holds its station as `clickStation`.
Values targetClick(Args a) {
  Value station = arg(a, 0)[K::clickStation];
  if (!station.isTable()) return {};
  // With an amount of 3 and one admission left, a click gives 3, not 4.
  station.asTable()->set(K::counter, station[K::amountOfCustomers]);
  invoke(station, "OnPlayAnimation");
  return {true};
}

Values onLevelInitialized(Station& self, Args a) {
  callSuper("ClickStation", K::onLevelInitialized, self, a);
  Value name = self.get(K::targetObjects);
  Value target = levelObject(name);
  qfAssert(target.isTable(), "Failed to get object " + toText(name));
  // Without a target no click handler is installed, so the counter stays at the 0 set by init and
  // nobody is admitted.
  if (!target.isTable()) return {};
  Table& t = *target.asTable();
  self.set(K::targetObject, target);
  // targetClick is a plain function that finds its station only through this field, so the link
  // must be set along with onClick.
  t.set(K::clickStation, Value(&self));
  t.set(K::clickable, true);
  t.set(K::onClick, fn(targetClick, "onClick"));
  t.set(K::allowWork, fn([](Args) -> Values { return {false}; }, "allowWork"));
  return {};
}

// The first customer to ask makes its group the current one, and members of that group are let in
// without using up an admission. The counter drops when a different group asks: with counter 2 and
// group A current, a customer of B is refused once, the counter becomes 1 and the current group is
// cleared, so the next to ask can claim it. At 0 all are refused until the next click.
Values mayOccupy(Station& self, Args a) {
  if (self.get(K::counter).asNumber(0) <= 0) return {false};
  Value group = arg(a, 0)[K::group];
  if (self.get(K::currentGroup).isNil()) self.set(K::currentGroup, group);
  if (self.get(K::currentGroup) == group) return {true};
  self.set(K::counter, self.get(K::counter).asNumber(0) - 1);
  self.set(K::currentGroup, Value());
  return {false};
}

}  // namespace

void installClickStation() {
  scriptClass("ClickStation", "Station")
      .method<Station>("init", init)
      .method<Station>("onLevelInitialized", onLevelInitialized)
      .method<Station>("mayOccupy", mayOccupy)
      .method<Station>("behaviourComeInTasks", [](Station&, Args) -> Values { return {true}; })
      .method<Station>("OnPlayAnimation", [](Station& self, Args) {
        playAnimationOnce(Value(&self), self.get(K::animationOnClick), "");
      });
}

}  // namespace lo
