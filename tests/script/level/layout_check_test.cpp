// The object declarations of every level resolve to built classes with the keys they need, and
// the check names each kind of fault it looks for.
#include "script/level/layout_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "script/level/level_registry.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(LayoutCheck, EveryLevelsObjectsResolveWithTheKeysTheyNeed) {
  quietGame();
  std::vector<LevelKey> keys = registeredLevels();
  ASSERT_GT(keys.size(), 60u);
  std::vector<std::string> faults = levelObjectFaults(keys);
  EXPECT_TRUE(faults.empty()) << joined(faults);
  faults = locationLayoutFaults();
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

Value decl(std::initializer_list<std::pair<const char*, Value>> fields) {
  Ref<Table> t = Table::make();
  for (const auto& [k, v] : fields) t->set(Value(k), v);
  return Value(t);
}

Value points(std::initializer_list<std::pair<double, double>> ps) {
  Ref<Table> t = Table::make();
  for (auto [x, y] : ps) t->push(decl({{"x", x}, {"y", y}}));
  return Value(t);
}

Value texts(std::initializer_list<const char*> ts) {
  Ref<Table> t = Table::make();
  for (const char* s : ts) t->push(Value(s));
  return Value(t);
}

TEST(LayoutCheck, NamesEachFaultOfABrokenDeclaration) {
  quietGame();
  struct Case {
    Value object;
    const char* fault;  // "" for a declaration without fault
  };
  const Value two = points({{0, 0}, {10, 0}}), one = points({{0, 0}});
  const Case cases[] = {
      {decl({{"class", "Mouse"}, {"name", "m"}, {"defaultAnimation", "mouse"}}), ""},
      {decl({{"class", "Mousee"}, {"name", "m"}}), "m (Mousee): no class of that name is built"},
      {decl({{"class", "Mouse"}, {"name", "m"}}), "m (Mouse): needs defaultAnimation"},
      {decl({{"class", "HiddenObjectAchievement"},
             {"name", "h"},
             {"achievement", "ACHIEVEMENT_99"}}),
       "achievement 'ACHIEVEMENT_99' is no achievement of the catalogue"},
      {decl({{"class", "PoseModel"}, {"name", "p"}, {"poseAmount", 2}, {"poses", texts({})}}),
       "poses must be a list of texts, not empty"},
      {decl({{"class", "Escalator"},
             {"name", "e"},
             {"jump1", decl({{"x", 5}, {"y", 1}})},
             {"jump2", decl({{"x", 5}, {"y", 9}})},
             {"speed", 100}}),
       "jump1 and jump2 at the same x"},
      {decl({{"class", "Escalator"},
             {"name", "e"},
             {"jump1", 3},
             {"jump2", decl({{"x", 5}, {"y", 9}})},
             {"speed", 100}}),
       "jump1 must be a point {x, y}"},
      {decl({{"class", "PigeonSpawner"},
             {"name", "s"},
             {"group1Start", one},
             {"group1End", two},
             {"group2Start", one},
             {"group2End", one}}),
       "group1Start, group1End differ in length"},
      // A derived class keeps the rules of its base: a swap must find its object.
      {decl({{"class", "FixableObjectAnimated"}, {"name", "f"}, {"swapObj", "nowhere"}}),
       "swapObj 'nowhere' names no object of the level"},
      {decl({{"class", "VendingMachine"}, {"name", "v"}, {"ingredientButtons", texts({"m", "x"})}}),
       "ingredientButtons 'x' names no object of the level"},
      {decl({{"class", "Restocker"}, {"name", "r"}, {"showProgressBar", true}}),
       "showProgressBar without a progressBarOffset point"},
      {decl({{"class", "CrowdController"}, {"name", "c"}, {"actorCount", 2}, {"spawnPoints", one}}),
       "spawnPoints has fewer points than actorCount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Beside a mouse "m" that the names may find; nested below a plain sprite.
    Value objects = Value(Table::make());
    objects.asTable()->push(decl({{"class", "Mouse"}, {"name", "m"}, {"defaultAnimation", "a"}}));
    Value holder =
        decl({{"class", "Sprite"}, {"name", "holder"}, {"objects", Value(Table::make())}});
    holder["objects"].asTable()->push(c.object);
    objects.asTable()->push(holder);
    std::vector<std::string> faults = declarationFaults(objects, "fixture");
    if (!*c.fault) {
      EXPECT_TRUE(faults.empty()) << joined(faults);
      continue;
    }
    ASSERT_EQ(faults.size(), 1u) << joined(faults);
    EXPECT_EQ(faults[0].rfind("fixture: ", 0), 0u) << faults[0];
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
  }
}

}  // namespace
}  // namespace lo::test
