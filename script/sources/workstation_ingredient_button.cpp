// WorkstationIngredientButton: a source beside a creation station; a click sends the station's
// worker to the station with the button as the trigger, and the finished work restocks the
// button's notify object from the station.
#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/level/ingredient_button.h"
#include "script/keys.h"
#include "script/sources/register.h"
#include "script/sources/sources.h"

namespace lo {

namespace {

// Reads the current level on each call and gives nil when there is none, so throwCopy then gets
// nil as its layer argument.
Value topLayer() {
  Value level = currentLevelValue();
  return level.isTable() ? level[K::topLayer] : Value();
}

// Turns a node's location into level coordinates through the level's own toGlobal. Without a
// level, or when the location is not a table, the raw value comes back unchanged. onWorkStart uses
// it for both ends of the flight, so start and target share one coordinate space.
Value globalLocation(const Value& node) {
  Value level = currentLevelValue(), at = node[K::location];
  if (!level.isTable() || !at.isTable()) return at;
  return first(invoke(level, "toGlobal", at));
}

Values init(IngredientButton& source, Args a) {
  callClassMethod("Object", "init", source, a);
  Value(&source).asTable()->set(K::dummyProducts, true);
  return {};
}

// Resolves workstationName once and keeps the result for the other methods. Both fields are
// written even when the lookup fails; they are then nil, which getWorkCharacter and onClick test
// for before they call the station.
Values onLevelInitialized(IngredientButton& source, Args a) {
  callClassMethod("IngredientButton", "onLevelInitialized", source, a);
  Value self(&source), level = currentLevelValue();
  Value station =
      level.isTable() ? first(invoke(level, "getObject", self[K::workstationName])) : Value();
  qfAssert(station.isTable(), "WorkstationIngredientButton '" + toText(self[K::name]) +
                                  "': no station named '" + toText(self[K::workstationName]) + "'");
  self.asTable()->set(K::creationStation, station);
  // onWorkStart overwrites the station's workMiniGameID, so the station's own value is saved here,
  // before work begins. If the station has A, one button declares B and another declares nothing,
  // work through the first sets B and work through the second puts A back.
  self.asTable()->set(K::originalMinigameID,
                      station.isTable() ? station[K::workMiniGameID] : Value());
  return {};
}

Values getWorkCharacter(IngredientButton& source, Args) {
  Value station = source[K::creationStation];
  return station.isTable() ? invoke(station, "getWorkCharacter") : Values{};
}

// Returns true only when the station really made a task. allowWork is asked before
// onClickAddWorkTask, so a refused worker leaves no task behind.
Values onClick(IngredientButton& source, Args) {
  Value self(&source), station = self[K::creationStation];
  if (!station.isTable()) return {false};
  Value worker = first(invoke(station, "getWorkCharacter"));
  if (!first(invoke(station, "allowWork", worker)).truthy()) return {false};
  Value task = first(invoke(station, "onClickAddWorkTask"));
  if (!task.isTable()) return {false};
  // The task is made by the station, so this field is what ties it to the button that was clicked.
  task.asTable()->set(K::triggeredBy, self);
  return {true};
}

// Installed without a native type, so the button arrives as argument 0 and the task as argument 1;
// in the typed methods the button is a separate parameter and the arguments start after it.
Values onWorkStart(Args a) {
  Value self = arg(a, 0), task = arg(a, 1), station = self[K::creationStation];
  // The station's lock is checked: a second worker cannot work through a station held by another.
  if (!first(invoke(station, "canOrStartWorkOnBy", task[K::actor])).truthy()) return {false};
  Value stocked = self[K::notifyObject];
  // Missing numbers count as 0, so an object with neither field is full (0 >= 0). With maxStock 3,
  // a stock of 2 goes on and a stock of 3 is refused. A button without a notify object skips this
  // check.
  if (stocked.isTable() && stocked[K::stock].asNumber(0) >= stocked[K::maxStock].asNumber(0)) {
    if (stocked["doAvailableBlink"].isCallable()) invoke(stocked, "doAvailableBlink");
    if (Value s = self[K::stockFullSound]; s.isString()) invoke(self, "playSample", s);
    return {false};
  }
  Value own = self[K::workMiniGameID];
  // Written on every accepted start, so a value set by another button of the same station does not
  // carry over.
  station.asTable()->set(K::workMiniGameID, own.isNil() ? self[K::originalMinigameID] : own);
  invoke(self, "throwCopy", globalLocation(self), globalLocation(station), topLayer());
  return {true};
}

Values onWorkFinish(IngredientButton& source, Args a) {
  invoke(Value(&source), "onIngredientFinished", arg(a, 0));
  return {};
}

// Sends the copy from the station's throw position to the stocked object and raises the stock in
// the same call. The visual refresh may come later, because landStockedCopy can tie it to the
// landing.
Values commitTo(IngredientButton& source, Args a) {
  Value self(&source), stocked = arg(a, 0), station = self[K::creationStation];
  Value from = first(invoke(station, "getThrowPosition"));
  Value to = first(invoke(stocked, "getProductGlobalPositionCenter"));
  Value copy = first(invoke(self, "throwCopy", from, to, topLayer()));
  Value worth = self[K::worth];
  qfAssert(worth.isNumber(), "WorkstationIngredientButton '" + toText(self[K::name]) +
                                 "' declares no worth; it restocks 0");
  invoke(stocked, "incStock", worth.isNumber() ? worth : Value(0), false);
  Value mod = copy.isTable() ? copy[K::mod] : Value();
  landStockedCopy(copy, stocked);
  invoke(self, "defaultOnCommit", self[K::ingredientName]);
  Value manager = global("player")["achievementManager"];
  if (manager.isTable()) invoke(manager, "addProgress", "restock_dresses");
  // The caller gets the copy's mod when there is one, and plain true otherwise.
  return {mod.isNil() ? Value(true) : mod};
}

}  // namespace

// Runs the receive and refresh calls on the stocked object at once when there is no copy or the
// copy has no mod, since no landing is to be waited for. Otherwise it leaves the same two calls to
// the copy's onLanded.
void landStockedCopy(const Value& copy, const Value& stocked) {
  Table* c = copy.asTable();
  if (!c || c->rawget(K::mod).isNil()) {
    invoke(stocked, "onReceiveNotifyCommit");
    invoke(stocked, "updateStockVisuals");
    return;
  }
  // The stocked object travels on the copy, and the callback reads it back from its first
  // argument, so the function captures nothing. Both fields have to be set together.
  c->rawset(K::stocked, stocked);
  c->rawset(K::onLanded, fn(
                             [](Args l) -> Values {
                               Value s = arg(l, 0)[K::stocked];
                               invoke(s, "onReceiveNotifyCommit");
                               invoke(s, "updateStockVisuals");
                               return {};
                             },
                             "onLanded"));
}

void installWorkstationIngredientButton() {
  scriptClass("WorkstationIngredientButton", "IngredientButton")
      .method<IngredientButton>("init", init)
      .method<IngredientButton>("onLevelInitialized", onLevelInitialized)
      .method<IngredientButton>("getWorkCharacter", getWorkCharacter)
      .method<IngredientButton>("onClick", onClick)
      .method("onWorkStart", onWorkStart)
      .method<IngredientButton>("onWorkFinish", onWorkFinish)
      .method<IngredientButton>("commitTo", commitTo);
}

}  // namespace lo
