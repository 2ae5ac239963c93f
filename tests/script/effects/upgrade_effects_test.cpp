// Upgrade effects on descriptions and objects, and the upgrade catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/profile/player.h"
#include "script/level/level_description.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Runs upgrade effects one at a time on small fixtures and checks both what changed and what
// stayed. Description effects write to the global `levelDesc`, which fixtureDesc fills; object
// effects act on the level that buildProps builds and keeps in `level`. Both are started by
// activate, which needs no purchase. One test goes the whole way instead, buying an upgrade and
// reading the descriptions built before and after. The last test leaves the fixture aside and
// checks the shape of the catalogue itself.
class UpgradeEffects : public LevelTest {
 protected:
  static Values activate(const char* effect, std::vector<Value> args) {
    Value e = global("effects")[Value(effect)];
    // The effect's own table goes first, as the self of a script method call, so the function
    // receives one value more than `args` holds.
    Values all{e};
    for (const Value& a : args) all.push_back(a);
    return e["activate"].call(Args(all.data(), all.size()));
  }
  // A description with two products, two behaviours of two steps, and values.
  static void fixtureDesc() {
    // Makes a new table at each call. With one shared table, a change to step 2 would show up in
    // step 1 as well, and the cases could not tell the steps apart.
    auto step = [] { return obj({{"waitTime", 1000}}); };
    setGlobal("levelDesc",
              obj({{"values", obj({{"maxTraySize", 4}, {"startMood", 2}})},
                   {"productSettings", obj({{"cake", obj({{"stock", 1}, {"price", 1}})},
                                            {"tea", obj({{"stock", 1}, {"price", 1}})}})},
                   {"customerBehaviours",
                    obj({{"slow", list({step(), step()})}, {"fast", list({step(), step()})}})}}));
  }
  // A field of `levelDesc` by its dotted path; a part of digits is a list index.
  static Value desc(const std::string& path) {
    Value v = global("levelDesc");
    for (size_t at = 0; at <= path.size();) {
      // For the last part find gives npos, which min turns into the path's length. With
      // "values.maxTraySize", 18 characters long, the first part ends at 6 and the second at 18;
      // `at` then becomes 19 and the loop stops.
      size_t dot = std::min(path.find('.', at), path.size());
      std::string part = path.substr(at, dot - at);
      // The first character alone decides: "2" is looked up as the number 2, the key under which a
      // list holds its second item.
      v = std::isdigit(part[0]) ? v[std::stod(part)] : v[Value(part)];
      at = dot + 1;
    }
    return v;
  }
  Ref<Level> level;
  Value named(const char* name) { return first(invoke(Value(level), "findChild", name)); }
  // Each call builds a new level whose three props all start with a workTime of 1000, so a case
  // does not see the changes made by the one before.
  void buildProps() {
    Ref<Table> d = baseDesc();
    auto prop = [](const char* name) {
      return obj({{"class", "Object"}, {"name", name}, {"x", 1}, {"y", 1}, {"workTime", 1000}});
    };
    d->rawset(Value("objects"), Value(list({prop("a"), prop("b"), prop("c")})));
    level = build(d);
  }
};

TEST_F(UpgradeEffects, DescriptionEffectsChangeTheNamedFieldsOnly) {
  struct Case {
    const char* effect;
    std::vector<Value> args;
    std::vector<std::pair<const char*, Value>> expect;
  } cases[] = {
      {"ValueModify", {"maxTraySize", 6}, {{"values.maxTraySize", 6}, {"values.startMood", 2}}},
      {"MoodIncrease", {}, {{"values.startMood", 4}, {"values.maxTraySize", 4}}},
      {"ProductSettingModify",
       {Value(list({"cake", "tea"})), "stock", 5},
       {{"productSettings.cake.stock", 5},
        {"productSettings.tea.stock", 5},
        {"productSettings.cake.price", 1}}},
      {"ProductSettingModify",
       {"cake", Value(list({"stock", "price"})), 7},
       {{"productSettings.cake.stock", 7},
        {"productSettings.cake.price", 7},
        {"productSettings.tea.stock", 1}}},
      {"BehaviorValueModify",
       {Value(list({"slow", "fast"})), 2, "waitTime", 9},
       {{"customerBehaviours.slow.2.waitTime", 9},
        {"customerBehaviours.fast.2.waitTime", 9},
        {"customerBehaviours.slow.1.waitTime", 1000}}},
      {"BehaviorValueModify",
       {"none", 1, "waitTime", 9},
       {{"customerBehaviours.slow.1.waitTime", 1000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    // Effects write into the global description in place, so it is filled again for each case.
    fixtureDesc();
    activate(c.effect, c.args);
    // Besides the changed fields, a case lists a neighbour that must keep its fixture value, such
    // as the tea's stock of 1 when only the cake is named. The unknown behaviour "none" must leave
    // the steps as they were.
    for (const auto& [path, v] : c.expect) EXPECT_EQ(desc(path), v) << path;
  }
}

TEST_F(UpgradeEffects, ObjectEffectsSetAddAndMultiplyAndSkipMissingNames) {
  struct Case {
    const char* effect;
    Value names;
    // The workTime expected of props a, b and c. The operand is 5 throughout, so the result shows
    // the operation: 5 when set, 1005 when added, 5000 when multiplied, and 1000 for a prop not
    // named.
    double a, b, c;
    bool returnsFalse;
  } cases[] = {
      {"ObjectValueModify", Value(list({"a", "c"})), 5, 1000, 5, false},
      {"ObjectValueAdd", Value("b"), 1000, 1005, 1000, false},
      {"ObjectValueMultiply", Value(list({"a", "missing", "c"})), 5000, 1000, 5000, false},
      {"ObjectValueMultiply", Value("missing"), 1000, 1000, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    buildProps();
    Values r = activate(c.effect, {c.names, "workTime", 5});
    // False comes back only when no name was found: "missing" between a and c is passed over,
    // "missing" alone gives false. An effect may also return nothing, hence the test for an empty
    // list.
    EXPECT_EQ(!r.empty() && r[0] == Value(false), c.returnsFalse);
    EXPECT_EQ(named("a")["workTime"], Value(c.a));
    EXPECT_EQ(named("b")["workTime"], Value(c.b));
    EXPECT_EQ(named("c")["workTime"], Value(c.c));
  }
}

TEST_F(UpgradeEffects, MouseShowMultiplyActsOnlyOnTheLevelsMouse) {
  buildProps();
  activate("MouseShowMultiply", {2});  // no mouse: nothing happens
  Value mouse = obj({{"mouseShowTime", 3000}});
  Value(level).asTable()->set(Value("mouse"), mouse);
  activate("MouseShowMultiply", {2});
  // One doubling of 3000. The local value and the level refer to the same table, so the change is
  // visible here.
  EXPECT_EQ(mouse["mouseShowTime"], Value(6000));
}

// The bought upgrade changes the next description of its chapter, not another chapter's, and
// not a description built for a profile that has not bought it.
TEST_F(UpgradeEffects, ABoughtUpgradeChangesItsChaptersNextDescriptionOnly) {
  // Builds a new description at each call, because a purchase shows in descriptions built after
  // it. The second number of the key is the chapter.
  auto share = [](LevelKey k) {
    return buildLevelDescription(k).desc->get(Value("values"))["actorWorkDurationMultiplier"];
  };
  ASSERT_EQ(global("upgradesv2.chapter01.upgrade01.onActive")[1]["effect"], Value("ValueModify"));
  EXPECT_EQ(share({2, 1, 2, 0}), Value(1));
  // Chapter and upgrade count from 0 here, so this buys chapter01.upgrade01.
  ASSERT_TRUE(buyWithCoins(0, 0));
  EXPECT_EQ(share({2, 1, 2, 0}), Value(0.75));
  EXPECT_EQ(share({2, 2, 1, 0}), Value(1));
  // Purchases belong to a profile: under this one the same level has its plain value of 1 again.
  loadPlayer(2);
  EXPECT_EQ(share({2, 1, 2, 0}), Value(1));
}

TEST(UpgradeCatalogue, HoldsSevenUpgradesPerChapterWithChapterOnesArgumentCounts) {
  quietGame();
  for (int c = 1; c <= 6; ++c)
    for (int n = 1; n <= 7; ++n) {
      std::string path =
          "upgradesv2.chapter0" + std::to_string(c) + ".upgrade0" + std::to_string(n);
      Value u = global(path.c_str());
      ASSERT_TRUE(u["price"].isNumber()) << path;
      ASSERT_TRUE(u["order"].isNumber()) << path;
      // Looks up the first effect's name in `effects`, so a misspelt name fails here.
      EXPECT_TRUE(global("effects")[u["onActive"][1]["effect"]].isTable()) << path;
    }
  auto args = [](const char* u, int i) {
    return global(("upgradesv2.chapter01." + std::string(u)).c_str())["onActive"][i]["args"]
        .asTable()
        ->length();
  };
  EXPECT_GE(args("upgrade02", 1), 3u);
  EXPECT_GE(args("upgrade03", 1), 3u);
  EXPECT_GE(args("upgrade03", 2), 3u);
  // A behaviour effect reads four arguments: the behaviours, the step, the field and the new
  // value.
  EXPECT_GE(args("upgrade06", 1), 4u);
}

}  // namespace
}  // namespace lo::test
