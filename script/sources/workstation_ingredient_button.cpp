// WorkstationIngredientButton: a source beside a creation station; a click sends the station's
// worker to the station with the button as the trigger, and the finished work restocks the
// button's notify object from the station.
#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/ingredient_button.h"
#include "platform/node.h"
#include "script/keys.h"
#include "script/sources/register.h"
#include "script/sources/sources.h"

namespace lo {

namespace {

const Value kWorkstationName{"workstationName"}, kCreationStation{"creationStation"},
    kOriginalMinigameID{"originalMinigameID"}, kWorkMiniGameID{"workMiniGameID"},
    kStockFullSound{"stockFullSound"}, kNotifyObject{"notifyObject"}, kStock{"stock"},
    kMaxStock{"maxStock"}, kDummyProducts{"dummyProducts"}, kWorth{"worth"},
    kTriggeredBy{"triggeredBy"}, kTopLayer{"topLayer"}, kMod{"mod"}, kStocked{"stocked"},
    kOnLanded{"onLanded"};

Value topLayer() {
  Value level = currentLevelValue();
  return level.isTable() ? level[kTopLayer] : Value();
}

Value globalLocation(const Value& node) {
  Value level = currentLevelValue(), at = node[K::location];
  if (!level.isTable() || !at.isTable()) return at;
  return first(invoke(level, "toGlobal", at));
}

Values init(IngredientButton& source, Args a) {
  callClassMethod("Object", "init", source, a);
  Value(&source).asTable()->set(kDummyProducts, true);
  return {};
}

Values onLevelInitialized(IngredientButton& source, Args a) {
  callClassMethod("IngredientButton", "onLevelInitialized", source, a);
  Value self(&source), level = currentLevelValue();
  Value station =
      level.isTable() ? first(invoke(level, "getObject", self[kWorkstationName])) : Value();
  qfAssert(station.isTable(), "WorkstationIngredientButton '" + toText(self[K::name]) +
                                  "': no station named '" + toText(self[kWorkstationName]) + "'");
  self.asTable()->set(kCreationStation, station);
  self.asTable()->set(kOriginalMinigameID, station.isTable() ? station[kWorkMiniGameID] : Value());
  return {};
}

Values getWorkCharacter(IngredientButton& source, Args) {
  Value station = source[kCreationStation];
  return station.isTable() ? invoke(station, "getWorkCharacter") : Values{};
}

Values onClick(IngredientButton& source, Args) {
  Value self(&source), station = self[kCreationStation];
  if (!station.isTable()) return {false};
  Value worker = first(invoke(station, "getWorkCharacter"));
  if (!first(invoke(station, "allowWork", worker)).truthy()) return {false};
  Value task = first(invoke(station, "onClickAddWorkTask"));
  if (!task.isTable()) return {false};
  task.asTable()->set(kTriggeredBy, self);
  return {true};
}

Values onWorkStart(Args a) {
  Value self = arg(a, 0), task = arg(a, 1), station = self[kCreationStation];
  // The station's lock is checked: a second worker cannot work through a station held by another.
  if (!first(invoke(station, "canOrStartWorkOnBy", task[K::actor])).truthy()) return {false};
  Value stocked = self[kNotifyObject];
  if (stocked.isTable() && stocked[kStock].asNumber(0) >= stocked[kMaxStock].asNumber(0)) {
    if (stocked["doAvailableBlink"].isCallable()) invoke(stocked, "doAvailableBlink");
    if (Value s = self[kStockFullSound]; s.isString()) invoke(self, "playSample", s);
    return {false};
  }
  Value own = self[kWorkMiniGameID];
  station.asTable()->set(kWorkMiniGameID, own.isNil() ? self[kOriginalMinigameID] : own);
  invoke(self, "throwCopy", globalLocation(self), globalLocation(station), topLayer());
  return {true};
}

Values onWorkFinish(IngredientButton& source, Args a) {
  invoke(Value(&source), "onIngredientFinished", arg(a, 0));
  return {};
}

Values commitTo(IngredientButton& source, Args a) {
  Value self(&source), stocked = arg(a, 0), station = self[kCreationStation];
  Value from = first(invoke(station, "getThrowPosition"));
  Value to = first(invoke(stocked, "getProductGlobalPositionCenter"));
  Value copy = first(invoke(self, "throwCopy", from, to, topLayer()));
  Value worth = self[kWorth];
  qfAssert(worth.isNumber(), "WorkstationIngredientButton '" + toText(self[K::name]) +
                                 "' declares no worth; it restocks 0");
  invoke(stocked, "incStock", worth.isNumber() ? worth : Value(0), false);
  Value mod = copy.isTable() ? copy[kMod] : Value();
  landStockedCopy(copy, stocked);
  invoke(self, "defaultOnCommit", self[K::ingredientName]);
  Value manager = global("player")["achievementManager"];
  if (manager.isTable()) invoke(manager, "addProgress", "restock_dresses");
  return {mod.isNil() ? Value(true) : mod};
}

}  // namespace

void landStockedCopy(const Value& copy, const Value& stocked) {
  Table* c = copy.asTable();
  if (!c || c->rawget(kMod).isNil()) {
    invoke(stocked, "onReceiveNotifyCommit");
    invoke(stocked, "updateStockVisuals");
    return;
  }
  c->rawset(kStocked, stocked);
  c->rawset(kOnLanded, fn(
                           [](Args l) -> Values {
                             Value s = arg(l, 0)[kStocked];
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
