#include "script/level/level_registry.h"

#include "script/level/level_description.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

class Registry : public LevelTest {};

TEST_F(Registry, PathRule) {
  struct Case {
    const char* path;
    int season, chapter, level, bonus;
  } cases[] = {{"chapters/season02/chapter01/level10_bonus01/level", 2, 1, 10, 1},
               {"chapters/season02/chapter02/level09/level", 2, 2, 9, 0},
               {"chapters\\season02\\chapter03\\level04\\level", 2, 3, 4, 0},
               {"chapters/season02/chapter01/level1/level", 2, 1, 0, 0},
               {"chapters/chapter05/level03/level", 0, 0, 3, 0}};
  for (const Case& c : cases) {
    LevelKey k = levelKeyOfPath(c.path);
    EXPECT_EQ((std::vector<int>{k.season, k.chapter, k.level, k.bonus}),
              (std::vector<int>{c.season, c.chapter, c.level, c.bonus}))
        << c.path;
  }
}

TEST_F(Registry, StoryAndBonusShareOneRecord) {
  setGlobal("seasonsChapters", Value(Table::make()));
  addLevelSpec("chapters/season02/chapter01/level10/level", rec({{"id", "story"}}));
  addLevelSpec("chapters/season02/chapter01/level10_bonus01/level", rec({{"id", "bonus"}}));
  Value record = global("seasonsChapters")[2][1][10];
  EXPECT_EQ(record["normal"]["id"].str(), "story");
  EXPECT_EQ(record["bonus"]["id"].str(), "bonus");
}

TEST_F(Registry, CatalogueOverTheSeason) {
  Value gi = global("gameInfo");
  ASSERT_EQ(registeredLevels().size(), 90u);
  for (int chapter = 1; chapter <= 6; ++chapter)
    for (int level = 1; level <= 10; ++level) {
      bool bonus = level == 2 || level == 4 || level == 7 || level == 9 || level == 10;
      Value story = levelInfoOf({2, chapter, level, 0}), b = levelInfoOf({2, chapter, level, 1});
      EXPECT_EQ(first(invoke(gi, "getHighestBonusID", story)).asNumber(), bonus ? 1 : 0);
      EXPECT_EQ(first(invoke(gi, "isEndlessLevel", b)).truthy(), level == 10);
      EXPECT_EQ(first(invoke(gi, "isChallengeLevel", b)).truthy(), bonus && level != 10);
    }
  EXPECT_EQ(first(invoke(gi, "getLocationName", levelInfoOf({2, 1, 10, 0}), 4)).str(),
            "location_fran_outside");
  EXPECT_EQ(gameplaySceneOf(levelSpec({2, 3, 10, 1})), "scene_01");
}

// Every level builds its description and its level; the only message names its gameplay file.
TEST_F(Registry, EveryLevelBuilds) {
  for (const LevelKey& k : registeredLevels()) {
    LevelDescription d = buildLevelDescription(k);
    ASSERT_TRUE(d.error.empty()) << d.error;
    for (const std::string& m : d.messages)
      EXPECT_NE(m.find(levelFolder(k) + "/gameplay"), std::string::npos) << m;
    EXPECT_TRUE(d.desc->rawget(Value("values")).isTable()) << levelName(k);
    Ref<Level> level = buildLevelInScene(d);
    EXPECT_EQ(global("scene")["className"].str(), "GameScene");
    EXPECT_EQ(level->get(Value("customerBehaviours")), d.desc->rawget(Value("customerBehaviours")));
    level->endLevel();
  }
}

TEST_F(Registry, SharedTablesAndWholeKeys) {
  LevelDescription d = buildLevelDescription({2, 5, 1, 0});
  Ref<Level> level = buildLevelInScene(d);
  global("levelDesc.values").asTable()->rawset(Value("maxTraySize"), 6);
  EXPECT_EQ(first(invoke(Value(level), "calcValue", "maxTraySize")).asNumber(), 6);
  global("levelDesc").asTable()->rawset(Value("values"), Value(Table::make()));
  EXPECT_EQ(first(invoke(Value(level), "calcValue", "maxTraySize")).asNumber(), 6);
}

TEST_F(Registry, ChangesToSharedStateEndWithTheLevel) {
  setGlobal("texts", rec({{"HELLO", "hello"}}));
  Table* cls = getClass("TorLevel");
  Value own = cls->rawget(Value("onLevelStart"));
  LevelDescription d = buildLevelDescription({2, 4, 1, 0});
  global("texts").asTable()->rawset(Value("HELLO"), "changed");
  cls->rawset(Value("onLevelStart"), fn([](Args) {}, "replaced"));
  Ref<Level> level = buildLevelInScene(d);
  level->endLevel();
  EXPECT_EQ(global("texts")["HELLO"].str(), "hello");
  EXPECT_EQ(cls->rawget(Value("onLevelStart")), own);
}

TEST_F(Registry, ChapterSixDressSourcesMoveUpWithoutTheUpgrade) {
  for (bool bought : {false, true}) {
    quietGame();
    if (bought) invoke(global("player.upgradeManager"), "buyUpgrade", 5, 3);
    Ref<Level> level = buildLevelInScene(buildLevelDescription({2, 6, 3, 0}));
    Table* d1 = findNodeByName(level->gameLayer.get(), "d1_p");
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->get(Value("y")).asNumber(), bought ? 700 : 680);
  }
}

TEST_F(Registry, ChapterFiveFishAndDiver) {
  Ref<Level> level = buildLevelInScene(buildLevelDescription({2, 5, 4, 1}));
  EXPECT_TRUE(findNodeByName(level->gameLayer.get(), "challenge2_diverStocker"));
  EXPECT_FALSE(findNodeByName(level->gameLayer.get(), "diverStocker"));
  Table* fish2 = findNodeByName(level->gameLayer.get(), "fish2");
  ASSERT_TRUE(fish2);
  EXPECT_EQ(fish2->get(Value("roamX")).asNumber(), 200);
  EXPECT_EQ(fish2->get(Value("roamY")).asNumber(), 30);
}

}  // namespace
}  // namespace lo::test
