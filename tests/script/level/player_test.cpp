// Player: its fields and operations, the unlock rule, and gameInfo from the shape or the registry.
#include "platform/profile/player.h"

#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Fixture for the tests of the player and gameInfo globals. Operations are invoked by name on the
// global tables, and level keys are passed as plain tables.
class PlayerProfile : public LevelTest {
 protected:
  // A bonus of 0 stands for the ordinary level. The season is fixed at 2, so a registry set up by
  // a test must hold its chapters under 2 to be found.
  static Value key(double chapter, double level, double bonus = 0) {
    return obj({{"seasonID", 2}, {"chapterID", chapter}, {"levelID", level}, {"bonusID", bonus}});
  }
  void SetUp() override {
    LevelTest::SetUp();
    player = global("player");
  }
  Value player;
};

TEST_F(PlayerProfile, FieldsAndOperations) {
  EXPECT_EQ(player["className"].str(), "TorPlayer");
  EXPECT_EQ(player["coins"].asNumber(), 0);
  EXPECT_FALSE(player["skipAllStory"].truthy());
  player.asTable()->set(Value("coins"), 100);
  EXPECT_EQ(first(invoke(player, "removeCoins", 30)), Value(true));
  // A price above the balance is refused whole: 100 - 30 leaves 70, and asking for 300 changes
  // nothing.
  EXPECT_EQ(first(invoke(player, "removeCoins", 300)), Value(false));
  EXPECT_EQ(player["coins"].asNumber(), 70);
  invoke(player, "addDiamonds", 2);
  EXPECT_EQ(player["diamonds"].asNumber(), 2);
  invoke(player, "setChapterLevelScene", key(3, 4, 1), 2);
  EXPECT_EQ(player["currentLevel"]["chapterID"].asNumber(), 3);
  EXPECT_EQ(player["sceneID"].asNumber(), 2);
  EXPECT_EQ(first(invoke(player, "endlessSpinReady")), Value(true));
  invoke(player, "resetEndlessSpinTime");
  // The same question gives the opposite answer after the reset, so the order of these calls
  // matters. The wait is then a full day, 24 * 60 * 60 = 86400 seconds.
  EXPECT_EQ(first(invoke(player, "endlessSpinReady")), Value(false));
  EXPECT_EQ(first(invoke(player, "timeToEndlessReset")).asNumber(), 86400);
  Value stats = first(invoke(player, "getLevelStats", key(1, 2)));
  EXPECT_EQ(stats["completionState"].asNumber(), 0);
  // key() builds a new table for each call, so the stats are found by the key's contents and not
  // by its identity.
  EXPECT_EQ(first(invoke(player, "getLevelStats", key(1, 2))), stats);
  EXPECT_TRUE(player["achievementManager"].isTable());
}

TEST_F(PlayerProfile, UnlockRule) {
  player.asTable()->set(Value("unlockedLevel"), key(2, 3));
  EXPECT_EQ(first(invoke(player, "canPlayLevel", key(1, 10))), Value(true));
  // Chapters compare before levels, and the unlocked level itself is included: 1-10 lies before
  // 2-3 although 10 > 3, while 2-4 lies just past it.
  EXPECT_EQ(first(invoke(player, "canPlayLevel", key(2, 3))), Value(true));
  EXPECT_EQ(first(invoke(player, "canPlayLevel", key(2, 4))), Value(false));
  EXPECT_EQ(first(invoke(player, "canPlayLevel", key(1, 2, 1))), Value(false));
  // A bonus level has a rule of its own. 1-2 is already within reach, yet its bonus opens only
  // once the stats of the ordinary 1-2 reach completionState 2. The write must land in the stored
  // stats table for the next call to see it.
  first(invoke(player, "getLevelStats", key(1, 2))).asTable()->set(Value("completionState"), 2);
  EXPECT_EQ(first(invoke(player, "canPlayLevel", key(1, 2, 1))), Value(true));
}

TEST_F(PlayerProfile, GameInfoFromTheShapeOrTheRegistry) {
  Value gi = global("gameInfo");
  auto ask = [&](const char* op, Value k) { return first(invoke(gi, op, k)); };
  EXPECT_EQ(ask("isValidLevel", key(6, 10, 1)), Value(true));
  EXPECT_EQ(ask("isValidLevel", key(7, 1)), Value(false));
  EXPECT_EQ(ask("isEndlessLevel", key(2, 10, 1)), Value(true));
  EXPECT_EQ(ask("isChallengeLevel", key(1, 4, 1)), Value(true));
  EXPECT_EQ(ask("isChallengeLevel", key(1, 4)), Value(false));
  EXPECT_EQ(ask("getDisplayLevelIdentifier", key(2, 5, 1)).str(), "2-5B");
  // Chapter 3, level 4 is number 24: two chapters of ten levels come before it, 2 * 10 + 4.
  EXPECT_EQ(first(invoke(gi, "getLevelNumber", 2, 3, 4)).asNumber(), 24);
  Value spec = obj({{"challenge", true},
                    {"scenes", Value(list({obj({{"name", "scene_01"}, {"location", "shop"}})}))}});
  // The registry nests season, chapter, level and then "bonus". Once it is set it decides: 1-4
  // with a bonus was a challenge level above, but has no entry here and is no longer valid.
  setGlobal("seasonsChapters", obj({{2, obj({{1, obj({{3, obj({{"bonus", spec}})}})}})}}));
  EXPECT_EQ(ask("isValidLevel", key(1, 3, 1)), Value(true));
  EXPECT_EQ(ask("isValidLevel", key(1, 4, 1)), Value(false));
  EXPECT_EQ(ask("isChallengeLevel", key(1, 3, 1)), Value(true));
  // The scene number counts from 1, so 1 picks the only scene in the list.
  EXPECT_EQ(first(invoke(gi, "getLocationName", key(1, 3, 1), 1)).str(), "shop");
}

}  // namespace
}  // namespace lo::test
