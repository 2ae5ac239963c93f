// The map's flamingo: shown only while chapter 1's level 9 bonus level is open, every 5 to 15 s
// for about 1950 ms; a click starts that level with the flamingo bonus on.
#include <string>
#include <vector>

#include "platform/core/node_builder.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Checks when the map's flamingo appears and what a click on it starts. Each test builds the node
// on its own, without a map, and ticks it by hand next to the main loop. Whether it may show
// depends on the player's level statistics, which must be changed before the node is built, and
// its waiting times come from scripted draws. A global flag carries the bonus choice into the
// level; building another flamingo clears it.
class Flamingo : public LevelTest {
 protected:
  static Ref<GameNode> make() {
    return buildNode(record({{"class", "FlamingoEasterEgg"},
                             {"name", "flamingo"},
                             {"image", "images/animals/flamingo/easteregg"},
                             {"defaultAnimation", "pop"},
                             {"clickable", true}})
                         .get());
  }
  static void openBonusLevel() {
    // The completion state is set on the level with bonusID 0; the click later starts the same
    // level with bonusID 1.
    Value story = rec({{"seasonID", 2}, {"chapterID", 1}, {"levelID", 9}, {"bonusID", 0}});
    Value stats = first(invoke(global("player"), "getLevelStats", story));
    stats.asTable()->set(Value("completionState"), 1);
  }
  // Ticks the flamingo for ms in 10 ms steps, noting when it turns visible or hidden.
  static std::vector<std::string> watch(GameNode& f, double ms) {
    std::vector<std::string> seen;
    bool was = f.visible;
    for (double t = 10; t <= ms; t += 10) {
      mainLoop().tick(10);
      invoke(Value(static_cast<Table*>(&f)), "onTick", 10);
      if (f.visible != was) seen.push_back(numberText(t) + (f.visible ? " show" : " hide"));
      was = f.visible;
    }
    return seen;
  }
};

TEST_F(Flamingo, ShowsOnlyWhileTheBonusLevelIsOpenAtItsDrawnTimes) {
  EXPECT_TRUE(global("UseFlamingoEasterEgg").isNil()) << "unset before any flamingo";
  scriptRandom({3000, 10000, 1});
  Ref<GameNode> locked = make();
  EXPECT_EQ(global("UseFlamingoEasterEgg"), Value(false));
  EXPECT_FALSE(Value(static_cast<Table*>(locked.get()))["shouldShow"].truthy());
  // 30 seconds is twice the longest possible wait, so an unlocked flamingo would have shown by
  // then.
  EXPECT_TRUE(watch(*locked, 30000).empty());

  openBonusLevel();
  scriptRandom({3000, 10000, 1});
  Ref<GameNode> f = make();
  Value o(static_cast<Table*>(f.get()));
  // The wait is 5000 plus a draw of up to 10000, here 5000 + 3000. The second draw gives 15000,
  // counted from the show at 8010, so it has passed at the step of 23020.
  EXPECT_EQ(o["timer"], Value(8000));
  EXPECT_EQ(draws.front(), std::vector<double>{10000});
  // Shown once 8000 ms have passed; the next timer (15000) runs from then; 1950 ms shown.
  EXPECT_EQ(watch(*f, 26000),
            (std::vector<std::string>{"8010 show", "9960 hide", "23020 show", "24970 hide"}));
  EXPECT_EQ(o["currentAnimation"], Value("pop"));
  EXPECT_NE(f->findChild("leafExplosion"), nullptr);
}

TEST_F(Flamingo, AClickOnItsButtonStartsTheBonusLevelWithTheFlagUntilTheNextFlamingo) {
  globalTable("scenes").rawset(Value("game"), obj({{"class", "Scene"}}));
  Ref<GameNode> f = make();
  Value button = Value(static_cast<Table*>(f.get()))["clickButton"];
  ASSERT_TRUE(button.isTable());
  EXPECT_EQ(button["anchor"], Value("bottom"));
  // Width and height are packed into one number, so a single check covers 200 by 250.
  EXPECT_EQ(button["width"].asNumber() * 1000 + button["height"].asNumber(), 200250);
  invoke(button, "onClick");
  EXPECT_EQ(global("UseFlamingoEasterEgg"), Value(true));
  Value player = global("player");
  EXPECT_EQ(player["currentLevel"]["levelID"], Value(9));
  EXPECT_EQ(player["currentLevel"]["bonusID"], Value(1));
  EXPECT_EQ(player["sceneID"], Value(1));
  mainLoop().runFor(2000);
  std::string flow;
  // Each step loses the text before its first space but keeps the space itself, hence the leading
  // blanks in the expected text. A step without a space would make substr throw.
  for (const std::string& step : scenes().flow) flow += step.substr(step.find(' ')) + ";";
  EXPECT_NE(flow.find(" transition splashTransition; scene game;"), std::string::npos) << flow;
  make();
  EXPECT_EQ(global("UseFlamingoEasterEgg"), Value(false));
}

}  // namespace
}  // namespace lo::test
