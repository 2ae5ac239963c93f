// The sewing machine's bar, work position and mimic layer, and a refused start.
#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

class Sewing : public LevelTest {
 protected:
  // Besides the machine the layout holds the mimic layer that sewingHandsID names and a button
  // whose own 600 ms can be added to the machine's 400. The extra fields are set last and so can
  // replace the defaults.
  Value machine(std::initializer_list<std::pair<Value, Value>> extra = {}) {
    Ref<Table> m = record({{"class", "SewingMachine"},
                           {"name", "sew"},
                           {"sewingHandsID", "hands"},
                           {"workDuration", 400},
                           {"workPos", obj({{"x", 1000}, {"y", 1000}})}});
    for (const auto& [k, v] : extra) m->rawset(k, v);
    playObjects({Value(m), obj({{"class", "SpriteExtMimic"}, {"name", "hands"}}),
                 obj({{"class", "Object"}, {"name", "button"}, {"workDuration", 600}})});
    return first(invoke(global("level"), "getObject", "sew"));
  }
  static Value get(const char* n) { return first(invoke(global("level"), "getSpriteExt", n)); }
};

TEST_F(Sewing, TheBarFillsOverBothDurationsAndTheMimicCopiesTheWorker) {
  Value sew = machine();
  Value hero = global("hero"), hands = get("hands");
  Value bar = sew["progressBar"];
  ASSERT_TRUE(bar.isTable());
  EXPECT_FALSE(bar["visible"].truthy());
  EXPECT_FALSE(hands["visible"].truthy());
  // A known hair entry replaces the hero's appearances, so the copy on the mimic can be recognised
  // later.
  hero.asTable()->set(Value("appearances"), obj({{"hair", "long"}}));
  Value task =
      first(invoke(hero, "addTask",
                   rec({{"class", "WorkTask"}, {"target", sew}, {"triggeredBy", get("button")}})));
  mainLoop().runFor(500);  // she walks there
  // The machine is taken only once the work has started, so the checks that follow rely on this
  // one.
  ASSERT_EQ(sew["beingWorkedOnBy"], hero);
  EXPECT_EQ(task["duration"].asNumber(), 1000) << "400 of the machine + 600 of the button";
  EXPECT_TRUE(bar["visible"].truthy());
  EXPECT_TRUE(hands["visible"].truthy());
  EXPECT_EQ(hands["x"], hero["x"]);
  EXPECT_EQ(shown(hands["appearances"]["arms"]), "arms");
  // The arms belong to the mimic alone; had it shared the hero's table, they would show up here
  // too.
  EXPECT_TRUE(hero["appearances"]["arms"].isNil()) << "a copy, not the worker's table";
  EXPECT_EQ(hands["appearances"]["hair"], Value("long"));
  // 2000 ms is well past the 1000 ms of work, so the finish must have hidden both the bar and the
  // layer.
  mainLoop().runFor(2000);
  EXPECT_FALSE(bar["visible"].truthy());
  EXPECT_FALSE(hands["visible"].truthy());
}

TEST_F(Sewing, AMinigameMachineHasNoBarAndOffsetsMoveTheWorkPosition) {
  Value sew = machine({{"workMiniGameID", "sewing"}});
  EXPECT_TRUE(sew["isMinigameActive"].truthy());
  EXPECT_TRUE(sew["progressBar"].isNil());
  Value hero = global("hero");
  EXPECT_EQ(shown(first(invoke(sew, "getWorkPos", hero))), "{x=1000,y=1000}");
  // The worker's offset is added to the machine's position: 1000 + 5 and 1000 - 10 give 1005 and
  // 990.
  hero.asTable()->set(Value("sewingMachineWorkOffset"), obj({{"x", 5}, {"y", -10}}));
  EXPECT_EQ(shown(first(invoke(sew, "getWorkPos", hero))), "{x=1005,y=990}");
  // A position of 0, 0 counts as none. The hero's offset is still set, yet the answer is nil and
  // not 5, -10.
  sew.asTable()->set(Value("workPos"), obj({{"x", 0}, {"y", 0}}));
  EXPECT_TRUE(first(invoke(sew, "getWorkPos", hero)).isNil());
  // A refused start leaves the layer hidden.
  sew.asTable()->set(Value("beingWorkedOnBy"), obj({{"name", "other"}}));
  EXPECT_FALSE(first(invoke(sew, "onWorkStart", rec({{"actor", hero}}))).truthy());
  EXPECT_FALSE(get("hands")["visible"].truthy());
}

}  // namespace
}  // namespace lo::test
