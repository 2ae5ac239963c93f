// The object declarations of every level resolve to built classes with the keys they need, and
// the check names each kind of fault it looks for.
#include "script/level/layout_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "script/level/level_description.h"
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

struct Box {
  std::string name;
  double left, top, right, bottom;
  bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// The click area a declaration gives: its size about its anchor, at its place (a mouse's place
// is its show point).
bool boxOf(const Value& d, Box& b) {
  double w = d["width"].asNumber(0), h = d["height"].asNumber(0);
  if (w <= 0 || h <= 0) return false;
  Value at = d["targetPos"].isTable() ? d["targetPos"] : d;
  double fx = 0.5, fy = 0.5;
  if (Value a = d["anchor"]; a.isString()) {
    const std::string& s = a.str();
    if (s.find("eft") != s.npos) fx = 0;
    if (s.find("ight") != s.npos) fx = 1;
    if (s.find("op") != s.npos) fy = 0;
    if (s.find("ottom") != s.npos) fy = 1;
  }
  double x = at["x"].asNumber(0) - fx * w, y = at["y"].asNumber(0) - fy * h;
  b = {toText(d["name"]), x, y, x + w, y + h};
  return true;
}

// The mice and hidden objects lie above the floor's objects: one over a clickable object would
// take its presses (a mouse only while it shows), so none overlaps one in any level.
TEST(LayoutCheck, NoCollectableLiesOverAClickableObjectOfItsLevel) {
  quietGame();
  std::string faults;
  for (const LevelKey& key : registeredLevels()) {
    LevelDescription d = buildLevelDescription(key);
    std::vector<Box> collectables, clickables;
    Table* objects = d.desc ? d.desc->rawget(Value("objects")).asTable() : nullptr;
    if (!objects) continue;
    // Nested declarations keep their floor places (the dress rail's).
    std::function<void(Table*)> sort = [&](Table* list) {
      list->forEach([&](const Value&, const Value& o) {
        if (!o.isTable()) return;
        if (Table* nested = o["objects"].asTable()) sort(nested);
        Box b;
        if (!boxOf(o, b)) return;
        Value cls = o["class"];
        if (cls == Value("Mouse") || cls == Value("HiddenObjectAchievement"))
          collectables.push_back(b);
        else if (o["clickable"].truthy() && o["visible"] != Value(false))
          clickables.push_back(b);
      });
    };
    sort(objects);
    for (const Box& c : collectables)
      for (const Box& o : clickables)
        if (c.overlaps(o)) faults += levelName(key) + ": " + c.name + " over " + o.name + "\n";
  }
  EXPECT_EQ(faults, "");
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
