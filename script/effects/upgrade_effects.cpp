// The effects of bought upgrades. `effects` maps an effect's name to a table whose
// `activate(effect, ...)` takes the arguments of an application {effect = name, args = {...}}.
// The object effects act on the built level: the level's `applyUpgradeEffects`, which the engine
// calls once the level's `onLevelInitialized` has returned, applies those of every upgrade of the
// level's chapter the player has bought (`upgradesv2.chapter0N.upgrade0M.onActive`, in order).
#include <string>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "script/effects/register.h"
#include "script/keys.h"

namespace lo {

namespace {

const Value kActivate{"activate"}, kEffect{"effect"}, kArgs{"args"}, kOnActive{"onActive"},
    kObjectEffect{"objectEffect"}, kChapterID{"chapterID"};

Table& effectsTable() {
  Value effects = global("effects");
  if (!effects.isTable()) {
    effects = Value(Table::make());
    setGlobal("effects", effects);
  }
  return *effects.asTable();
}

// Files an effect under its name; object effects act on the built level.
void addEffect(const char* name, bool objectEffect, Function::Fn activate) {
  effectsTable().set(
      Value(name),
      Value(record({{kActivate, fn(std::move(activate), name)}, {kObjectEffect, objectEffect}})));
}

// Turns a staff member on: it takes part from now on, and its level-initialised hook runs again.
Values helperEnable(Args a) {
  Value level = global("level");
  if (!level.isTable()) return {};
  Value actor = first(invoke(level, K::resolveActor, arg(a, 1)));
  if (!actor.isTable()) return {};
  actor.asTable()->set(K::stationaryActive, true);
  invoke(actor, "onLevelInitialized");
  return {};
}

void apply(const Value& application) {
  Value effect = global("effects")[application[kEffect]];
  if (!effect.isTable() || !effect[kObjectEffect].truthy()) return;
  Values args{effect};
  if (Table* list = application[kArgs].asTable())
    for (size_t i = 1; i <= list->length(); ++i) args.push_back(list->rawget(Value(double(i))));
  effect[kActivate].call(args);
}

std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

Values applyUpgradeEffects(Args a) {
  Value level = arg(a, 0);
  Value manager = global("player.upgradeManager");
  Value catalogue = global("upgradesv2");
  Value chapterId = level[kChapterID];
  if (!manager.isTable() || !catalogue.isTable() || !chapterId.isNumber()) return {};
  int chapter = int(chapterId.asNumber());
  Value upgrades = catalogue[Value("chapter" + twoDigits(chapter))];
  for (int n = 1; n <= 7 && upgrades.isTable(); ++n) {
    if (!first(invoke(manager, "isUpgradeUnlocked", chapter - 1, n - 1)).truthy()) continue;
    Table* onActive = upgrades[Value("upgrade" + twoDigits(n))][kOnActive].asTable();
    for (size_t i = 1; onActive && i <= onActive->length(); ++i)
      apply(onActive->rawget(Value(double(i))));
  }
  return {};
}

}  // namespace

void installUpgradeEffects() {
  addEffect("HelperEnable", true, helperEnable);
  ClassDef(getClass("TorLevel")).method("applyUpgradeEffects", applyUpgradeEffects);
}

}  // namespace lo
