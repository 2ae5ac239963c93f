// The effects of bought upgrades. `effects` maps an effect's name to a table whose
// `activate(effect, ...)` takes the arguments of an application {effect = name, args = {...}}.
// Description effects change `levelDesc` once the level's gameplay file has run; object effects
// act on the built level once its `onLevelInitialized` has returned (the level's
// `applyUpgradeEffects`). Both apply the bought upgrades of the chapter of the level's key
// (`upgradesv2.chapter0N.upgrade0M.onActive`), in catalogue order.
#include <string>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/level/level.h"
#include "script/effects/register.h"
#include "script/keys.h"

namespace lo {

namespace {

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
  effectsTable().set(Value(name), Value(record({{K::activate, fn(std::move(activate), name)},
                                                {K::objectEffect, objectEffect}})));
}

// An argument that may be one value or a list of them.
template <class F>
void eachOf(const Value& v, F f) {
  Table* list = v.asTable();
  if (!list || list->length() == 0) return f(v);
  for (size_t i = 1; i <= list->length(); ++i) f(list->rawget(Value(double(i))));
}

// The shared functions: a change function, the target or targets, the keys and the value.
void modifyObject(const Value& change, const Value& target, const Value& keys, const Value& v) {
  eachOf(keys, [&](const Value& key) { change(target, key, v); });
}

void modify(const Value& change, const Value& targets, const Value& keys, const Value& v) {
  eachOf(targets, [&](const Value& target) { modifyObject(change, target, keys, v); });
}

bool modifyLevelObject(const Value& change, const Value& name, const Value& keys, const Value& v) {
  Value level = global("level");
  Value node = level.isTable() ? first(invoke(level, "findChild", name)) : Value();
  if (!node.isTable()) return false;
  modifyObject(change, node, keys, v);
  return true;
}

// For one name the result of `modifyLevelObject`; for a list, nothing.
Values modifyLevelObjects(const Value& change, const Value& names, const Value& keys,
                          const Value& v) {
  Table* list = names.asTable();
  if (!list || list->length() == 0) {
    if (!modifyLevelObject(change, names, keys, v)) return {false};
    return {};
  }
  eachOf(names, [&](const Value& name) { modifyLevelObject(change, name, keys, v); });
  return {};
}

Table* descTable(const Value& key) {
  return global("levelDesc")[key].asTable();
}

Values valueModify(Args a) {
  if (Table* values = descTable(K::values)) values->set(arg(a, 1), arg(a, 2));
  return {};
}

Values moodIncrease(Args) {
  if (Table* values = descTable(K::values)) values->set(K::startMood, 4);
  return {};
}

Values productSettingModify(Args a) {
  Value change = fn(
      [](Args c) {
        if (Table* settings = descTable(K::productSettings))
          if (Table* entry = settings->get(arg(c, 0)).asTable()) entry->set(arg(c, 1), arg(c, 2));
      },
      "ProductSettingModify");
  modify(change, arg(a, 1), arg(a, 2), arg(a, 3));
  return {};
}

Values behaviorValueModify(Args a) {
  Table* behaviours = descTable(K::customerBehaviours);
  eachOf(arg(a, 1), [&](const Value& id) {
    Value step = behaviours ? behaviours->get(id)[arg(a, 2)] : Value();
    if (Table* s = step.asTable()) s->set(arg(a, 3), arg(a, 4));
  });
  return {};
}

// An object effect through `modifyLevelObjects` with the change of a field's value.
Function::Fn objectEffect(const char* name, double (*change)(double field, double by)) {
  Value set = fn(
      [change](Args c) {
        Value field = arg(c, 0)[arg(c, 1)];
        if (!change) return arg(c, 0).asTable()->set(arg(c, 1), arg(c, 2));
        if (field.isNumber() && arg(c, 2).isNumber())
          arg(c, 0).asTable()->set(arg(c, 1), change(field.asNumber(), arg(c, 2).asNumber()));
      },
      name);
  return [set](Args a) { return modifyLevelObjects(set, arg(a, 1), arg(a, 2), arg(a, 3)); };
}

Values mouseShowMultiply(Args a) {
  Value mouse = global("level")[K::mouse];
  Value time = mouse[K::mouseShowTime];
  if (mouse.isTable() && time.isNumber() && arg(a, 1).isNumber())
    mouse.asTable()->set(K::mouseShowTime, time.asNumber() * arg(a, 1).asNumber());
  return {};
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

void apply(const Value& application, bool objectPhase) {
  Value effect = global("effects")[application[K::effect]];
  if (!effect.isTable() || effect[K::objectEffect].truthy() != objectPhase) return;
  Values args{effect};
  if (Table* list = application[K::args].asTable())
    for (size_t i = 1; i <= list->length(); ++i) args.push_back(list->rawget(Value(double(i))));
  effect[K::activate].call(args);
}

std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// Applies one phase's effects of the bought upgrades of the chapter.
void applyBought(int chapter, bool objectPhase) {
  Value manager = global("player.upgradeManager");
  Value upgrades = global("upgradesv2")[Value("chapter" + twoDigits(chapter))];
  if (!manager.isTable() || !upgrades.isTable()) return;
  for (int n = 1; n <= 7; ++n) {
    if (!first(invoke(manager, "isUpgradeUnlocked", chapter - 1, n - 1)).truthy()) continue;
    Table* onActive = upgrades[Value("upgrade" + twoDigits(n))][K::onActive].asTable();
    for (size_t i = 1; onActive && i <= onActive->length(); ++i)
      apply(onActive->rawget(Value(double(i))), objectPhase);
  }
}

// The chapter of the level being built, set by its builder.
int buildingChapter = 0;

Values applyUpgradeEffects(Level&, Args) {
  if (buildingChapter > 0) applyBought(buildingChapter, true);
  return {};
}

}  // namespace

UpgradeChapterScope::UpgradeChapterScope(int chapter) : outer_(buildingChapter) {
  buildingChapter = chapter;
}

UpgradeChapterScope::~UpgradeChapterScope() {
  buildingChapter = outer_;
}

void applyDescriptionEffects(int chapter) {
  applyBought(chapter, false);
}

void installUpgradeEffects() {
  addEffect("ValueModify", false, valueModify);
  addEffect("MoodIncrease", false, moodIncrease);
  addEffect("ProductSettingModify", false, productSettingModify);
  addEffect("BehaviorValueModify", false, behaviorValueModify);
  addEffect("ObjectValueModify", true, objectEffect("ObjectValueModify", nullptr));
  addEffect("ObjectValueAdd", true,
            objectEffect("ObjectValueAdd", [](double f, double by) { return f + by; }));
  addEffect("ObjectValueMultiply", true,
            objectEffect("ObjectValueMultiply", [](double f, double by) { return f * by; }));
  addEffect("MouseShowMultiply", true, mouseShowMultiply);
  addEffect("HelperEnable", true, helperEnable);
  Table& effects = effectsTable();
  effects.set(
      Value("modifyLevelObjects"),
      fn([](Args a) { return modifyLevelObjects(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)); },
         "modifyLevelObjects"));
  effects.set(Value("modifyLevelObject"),
              fn(
                  [](Args a) -> Values {
                    return {modifyLevelObject(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3))};
                  },
                  "modifyLevelObject"));
  effects.set(Value("modify"),
              fn([](Args a) { modify(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)); }, "modify"));
  effects.set(
      Value("modifyObject"),
      fn([](Args a) { modifyObject(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)); }, "modifyObject"));
  ClassDef(getClass("TorLevel")).method<Level>("applyUpgradeEffects", applyUpgradeEffects);
}

}  // namespace lo
