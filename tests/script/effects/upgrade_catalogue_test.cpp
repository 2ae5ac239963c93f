// The catalogue against the levels it acts in: every effect application of every chapter names
// values, products, behaviours, objects and staff that each level of its chapter has; and each
// kind of effect changes a real level when its upgrade is bought, and not otherwise.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/level/level.h"
#include "script/level/level_description.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

std::string two(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

Value upgrade(int c, int n) {
  return global("upgradesv2")[Value("chapter" + two(c))][Value("upgrade" + two(n))];
}

// One value or the items of a list.
std::vector<Value> items(const Value& v) {
  Table* t = v.asTable();
  if (!t || t->length() == 0) return {v};
  std::vector<Value> out;
  for (size_t i = 1; i <= t->length(); ++i) out.push_back(t->rawget(Value(double(i))));
  return out;
}

Value found(Level& level, const Value& name) {
  return first(invoke(Value(&level), "findChild", name));
}

// "" when the application acts on the built level, else what it misses. Object names of a list
// found here go to `seen`.
std::string misses(Level& level, const Value& app, std::set<std::string>& seen) {
  std::string effect = toText(app["effect"]);
  Value a = app["args"], desc = global("levelDesc");
  auto arg = [&](int i) { return a[Value(double(i))]; };
  if (effect == "ValueModify")
    return desc["values"][arg(1)].isNil() ? "no value " + toText(arg(1)) : "";
  if (effect == "MoodIncrease") return desc["values"]["startMood"].isNil() ? "no startMood" : "";
  if (effect == "ProductSettingModify") {
    for (const Value& p : items(arg(1)))
      if (!level.get(Value("productSettings"))[p].isTable()) return "no product " + toText(p);
    return "";
  }
  if (effect == "BehaviorValueModify") {
    for (const Value& b : items(arg(1)))
      if (!level.get(Value("customerBehaviours"))[b][arg(2)].isTable())
        return "no step " + toText(arg(2)) + " of " + toText(b);
    return "";
  }
  if (effect == "HelperEnable")
    return first(invoke(Value(&level), "resolveActor", arg(1))).isTable()
               ? ""
               : "no staff " + toText(arg(1));
  if (effect == "MouseShowMultiply")
    return level.get(Value("mouse")).isTable() && desc["values"]["mouseShowTime"].isNil()
               ? ""
               : "no mouse of its own time";
  bool numeric = effect != "ObjectValueModify", any = false;
  for (const Value& name : items(arg(1))) {
    Value obj = found(level, name);
    if (!obj.isTable()) continue;
    any = true;
    seen.insert(toText(name));
    for (const Value& key : items(arg(2)))
      if (numeric && !obj[key].isNumber()) return toText(name) + " has no number " + toText(key);
  }
  return any ? "" : "no object of " + toText(arg(1));
}

TEST(UpgradeCatalogue, EveryEffectActsInEveryLevelOfItsChapter) {
  quietGame();
  std::vector<LevelKey> keys = registeredLevels();
  int live = 0;
  for (int c = 1; c <= 6; ++c) {
    std::map<int, std::string> dead;
    std::set<std::string> seen;
    for (const LevelKey& k : keys) {
      if (k.chapter != c) continue;
      Ref<Level> level = buildLevelInScene(buildLevelDescription(k));
      for (int n = 1; n <= 7; ++n) {
        Table* apps = upgrade(c, n)["onActive"].asTable();
        if (!apps || apps->length() == 0) dead[n] = "no effect";
        for (size_t i = 1; apps && i <= apps->length(); ++i)
          if (std::string m = misses(*level, apps->rawget(Value(double(i))), seen); !m.empty())
            dead[n] = levelName(k) + ": " + m;
      }
    }
    // Each object a list names stands in some level of the chapter.
    for (int n = 1; n <= 7; ++n)
      for (const Value& app : items(upgrade(c, n)["onActive"]))
        if (toText(app["effect"]).rfind("Object", 0) == 0)
          for (const Value& name : items(app["args"][1]))
            if (!seen.count(toText(name))) dead[n] = "no level has " + toText(name);
    for (const auto& [n, why] : dead) ADD_FAILURE() << "upgrade " << c << "." << n << ": " << why;
    live += 7 - int(dead.size());
  }
  std::cout << "live upgrades: " << live << "\n";
  EXPECT_EQ(live, 42);
}

// Each kind of effect, in a level of its chapter: the probe reads the built level without the
// upgrade and with it.
TEST(UpgradeCatalogue, EachKindOfEffectChangesItsLevelOnlyWhenBought) {
  using Probe = Value (*)(Level&);
  struct Case {
    const char* kind;
    int chapter, upgrade;
    const char* level;
    Probe probe;
    Value without, with;
  } cases[] = {
      {"ValueModify", 1, 1, "1-2",
       [](Level&) {
         return first(invoke(global("hero"), "calcValue", "actorWorkDurationMultiplier", 1));
       },
       1, 0.75},
      {"MoodIncrease", 3, 4, "3-1", [](Level& l) { return l.get(Value("values"))["startMood"]; }, 3,
       4},
      {"ProductSettingModify", 2, 2, "2-1",
       [](Level& l) { return l.get(Value("productSettings"))["#d1"]["points"]; }, 10, 20},
      {"BehaviorValueModify", 1, 6, "1-3",
       [](Level& l) { return l.get(Value("customerBehaviours"))["fitting"][2]["checkoutBonus"]; },
       Value(), 25},
      {"ObjectValueModify", 1, 3, "1-2",
       [](Level& l) { return Value(asNode(found(l, Value("sewingmachine_upgrade")))->visible); },
       false, true},
      {"ObjectValueAdd", 1, 5, "1-4", [](Level& l) { return found(l, Value("d1"))["maxStock"]; }, 4,
       6},
      {"ObjectValueMultiply", 2, 3, "2-1",
       [](Level& l) { return found(l, Value("p1"))["workDuration"]; }, 500, 250},
      {"HelperEnable", 3, 7, "3-1",
       [](Level& l) {
         return Value(found(l, Value("helper_cleaner"))["stationaryActive"].truthy());
       },
       false, true},
  };
  for (const Case& c : cases)
    for (bool bought : {false, true}) {
      SCOPED_TRACE(std::string(c.kind) + (bought ? " bought" : " not bought"));
      quietGame();
      if (bought) ASSERT_TRUE(buyWithCoins(c.chapter - 1, c.upgrade - 1));
      Ref<Level> level = buildLevelInScene(buildLevelDescription(parseLevelName(c.level)));
      EXPECT_EQ(c.probe(*level), bought ? c.with : c.without);
    }
}

}  // namespace
}  // namespace lo::test
