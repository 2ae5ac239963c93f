// Trigger routing: `fireTrigger` offers a trigger to the running event, the task system and the
// level in turn; the level's `handleTrigger` answers every name the game knows.
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/keys.h"
#include "platform/level/level.h"
#include "script/keys.h"
#include "script/level/register.h"

namespace lo {

namespace {

// Takes the handler from the Level class itself. Calling it by name on self would find the
// TorLevel handler again and recurse without end.
Values engineHandleTrigger(const Value& self, const Value& name, const Value& entry) {
  Value base = Value(getClass("Level"))[K::handleTrigger];
  return base.isFunction() ? base(self, name, entry) : Values{};
}

Values fireTrigger(Level& level, Args a) {
  Value self(&level);
  Values rest(a.begin(), a.end());
  // Handlers can count on a name and an entry: missing arguments are filled with nil, and a nil
  // entry becomes an empty table. Further arguments are passed on unchanged.
  if (rest.empty()) rest.emplace_back();
  if (rest.size() < 2) rest.resize(2);
  if (rest[1].isNil()) rest[1] = Value(Table::make());
  // Noted before anyone is asked, so a trigger that the event or the task system takes is recorded
  // too.
  level.noteTrigger(rest[0], rest[1]);
  Value event = self[K::event];
  // The first truthy answer ends the routing; the level's handler runs only when both the event
  // and the task system decline.
  if (event.isTable())
    if (Value r = first(callMethod(event, K::handleTrigger, rest)); r.truthy()) return {r};
  Value tasks = global("taskSystem");
  if (tasks.isTable())
    if (Value r = first(callMethod(tasks, K::handleTrigger, rest)); r.truthy()) return {r};
  return callMethod(self, K::handleTrigger, rest);
}

void spawn(const Value& self, const Value& entry) {
  Table& e = *entry.asTable();
  if (Value params = e.get(K::params); params.isString()) {
    Value tryParse = global("tryParse");
    Value parsed = tryParse.isFunction() ? first(tryParse(params)) : Value();
    // The parsed parameters go into the entry itself, so they are still there after this call.
    if (parsed.isTable()) copyInto(Ref<Table>(&e), parsed, Value(), Value(true));
  }
  // Tested after the merge, so a clockSprite given in the parameters also ends the spawn here.
  if (e.get(K::clockSprite).truthy()) return;
  Value group = first(invoke(self, "spawnCustomerGroup", entry));
  if (group.isTable()) invoke(group, "onInitialized");
}

void fadeHeroTray(const Value& self, const Value& entry, double alpha) {
  Value hero = global("hero");
  Value tray = first(invoke(self, "getTray", hero));
  if (!tray.isTable()) {
    qfAssert(false, "Actor '" + toText(hero) + "' does not have a tray!");
    return;
  }
  Value d = entry[K::duration];
  // Without a numeric duration the change takes 0.
  invoke(tray, "animate", Value(record({{"alpha", alpha}, {K::duration, d.isNumber() ? d : 0}})));
}

void spawnMouse(const Value& self) {
  Value mice = self["mice"];
  if (mice.isTable() && mice.asTable()->length() > 0) {
    // The draw runs from 1 to the length, which fits the list's positions. The single `mouse`
    // below is used only when there is no filled `mice` list.
    Value n{double(mice.asTable()->length())};
    Value mouse = mice[mathRandom(Args(&n, 1))];
    if (mouse.isTable()) invoke(mouse, "doShow");
    return;
  }
  if (Value mouse = self["mouse"]; mouse.isTable()) invoke(mouse, "doShow");
}

void forwardToObject(const Value& self, const Value& name, const Value& entry) {
  Value target = entry[K::name];
  if (target.isNil()) {
    // An entry without a name is left to the engine's handler, while a name that resolves to no
    // object is dropped.
    engineHandleTrigger(self, name, entry);
    return;
  }
  Value obj = first(invoke(self, "resolveSprite", target));
  if (!obj.isTable() || !obj[K::handleTrigger].isCallable()) return;
  Value type = entry[K::type];
  // The object receives the entry's type as its trigger name: type "open" calls its handler with
  // "open", and no type calls it with "object".
  invoke(obj, K::handleTrigger, type.isNil() ? Value("object") : type, entry);
}

Values handleTrigger(Level& level, Args a) {
  Value self(&level), name = arg(a, 0), entry = arg(a, 1);
  const std::string& n = name.str();
  // These three read fields of the entry, so they are turned away early. The tray triggers accept
  // a missing entry and use an empty table instead.
  if (!entry.isTable() && (n == "spawn" || n == "call" || n == "object")) {
    qfAssert(false, "Trigger '" + n + "' needs an entry table");
    return {};
  }
  if (n == "spawn") {
    spawn(self, entry);
  } else if (n == "call") {
    Value f = entry[K::func];
    if (f.isCallable())
      f(entry, self);
    else
      qfAssert(false, "Trigger 'call' has no callable 'func'");
  } else if (n == "object") {
    forwardToObject(self, name, entry);
  } else if (n == "startShift") {
    invoke(self, "shiftStart");
  } else if (n == "finishShift") {
    invoke(self, "finishShift");
  } else if (n == "showTray" || n == "hideTray") {
    fadeHeroTray(self, entry.isTable() ? entry : Value(Table::make()), n == "showTray" ? 1 : 0);
  } else if (n == "spawnMouse") {
    spawnMouse(self);
  } else {
    engineHandleTrigger(self, name, entry);
  }
  // Returns nothing for every name, including those handed to the engine.
  return {};
}

// The source of the product, then the running event; a set flag ends the search.
Values onRemoveProductFromTray(Level& level, Args a) {
  Value self(&level), tray = arg(a, 0), product = arg(a, 1);
  Value last;
  // If the source answers 5 with a truthy second value, 5 is returned and the event is not asked.
  // Without that flag the event is asked too, and its answer replaces the 5; if it has no such
  // handler, the 5 stands.
  for (Value asked : {product.isTable() ? product["source"] : Value(), self[K::event]}) {
    if (!asked.isTable() || !asked[K::onRemoveProductFromTray].isCallable()) continue;
    Values r = invoke(asked, K::onRemoveProductFromTray, tray, product);
    last = first(r);
    if (r.size() > 1 && r[1].truthy()) return {last};
  }
  return {last};
}

}  // namespace

void installLevelTriggers() {
  ClassDef(getClass("Level"))
      .method<Level>("fireTrigger", fireTrigger)
      .method<Level>("onRemoveProductFromTray", onRemoveProductFromTray);
  // Goes on TorLevel and not on Level, so that the Level class keeps its own handler for
  // engineHandleTrigger to fall back on.
  ClassDef(getClass("TorLevel")).method<Level>("handleTrigger", handleTrigger);
}

}  // namespace lo
