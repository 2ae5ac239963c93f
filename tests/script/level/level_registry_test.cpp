// The level registry: the path rule, shared records, the catalogue, and per-chapter level hooks.
#include "script/level/level_registry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/main_loop.h"
#include "script/level/level_description.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Checks how level paths become keys, how the registry files and classifies levels, and what real
// levels do once built. Most tests take one route: a LevelKey of season, chapter, level and bonus
// goes to buildLevelDescription, the result to buildLevelInScene, and the nodes are then found by
// name under gameLayer. State set beforehand, such as a purchase or the player's currentLevel, has
// to be in place before the build. LevelTest prepares a fresh game for each test, and tests that
// loop over purchases call quietGame again on each pass.
class Registry : public LevelTest {};

TEST_F(Registry, PathRule) {
  // A part that doesn't match yields 0 and leaves the others alone: "level1" lacks the second
  // digit, so its level is 0 while season 2 and chapter 1 are still read. Without a season folder
  // the chapter is 0 too, yet level 3 is found.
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
  // Starting from an empty table means the record read back can come only from the two calls
  // below.
  setGlobal("seasonsChapters", Value(Table::make()));
  addLevelSpec("chapters/season02/chapter01/level10/level", rec({{"id", "story"}}));
  addLevelSpec("chapters/season02/chapter01/level10_bonus01/level", rec({{"id", "bonus"}}));
  Value record = global("seasonsChapters")[2][1][10];
  EXPECT_EQ(record["normal"]["id"].str(), "story");
  EXPECT_EQ(record["bonus"]["id"].str(), "bonus");
}

TEST_F(Registry, CatalogueOverTheSeason) {
  Value gi = global("gameInfo");
  // 90 is 6 chapters times 15 entries: 10 story levels plus the 5 bonus levels listed in the loop.
  ASSERT_EQ(registeredLevels().size(), 90u);
  for (int chapter = 1; chapter <= 6; ++chapter)
    for (int level = 1; level <= 10; ++level) {
      bool bonus = level == 2 || level == 4 || level == 7 || level == 9 || level == 10;
      // The bonus key is asked for even where no bonus exists, such as level 1; both bonus
      // predicates must then answer false.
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
    // An assertion rather than an expectation, because the lines below read d.desc.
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
  // Written after the build and still seen by calcValue, so the level reads the description's own
  // values table and not a copy.
  global("levelDesc.values").asTable()->rawset(Value("maxTraySize"), 6);
  EXPECT_EQ(first(invoke(Value(level), "calcValue", "maxTraySize")).asNumber(), 6);
  // Replacing the whole table under the key is not seen: the level holds on to the table it was
  // built with, so the answer stays 6.
  global("levelDesc").asTable()->rawset(Value("values"), Value(Table::make()));
  EXPECT_EQ(first(invoke(Value(level), "calcValue", "maxTraySize")).asNumber(), 6);
}

TEST_F(Registry, ChangesToSharedStateEndWithTheLevel) {
  setGlobal("texts", rec({{"HELLO", "hello"}}));
  Table* cls = getClass("TorLevel");
  Value own = cls->rawget(Value("onLevelStart"));
  LevelDescription d = buildLevelDescription({2, 4, 1, 0});
  // Both changes fall between building the description and building the level, and endLevel still
  // undoes them. The state to return to is therefore taken no later than buildLevelDescription.
  global("texts").asTable()->rawset(Value("HELLO"), "changed");
  cls->rawset(Value("onLevelStart"), fn([](Args) {}, "replaced"));
  Ref<Level> level = buildLevelInScene(d);
  level->endLevel();
  EXPECT_EQ(global("texts")["HELLO"].str(), "hello");
  EXPECT_EQ(cls->rawget(Value("onLevelStart")), own);
}

TEST_F(Registry, ChapterSixDressSourcesMoveUpWithoutTheUpgrade) {
  for (bool bought : {false, true}) {
    // A fresh game on each pass, with the purchase made before the build, which is when the node's
    // y is settled.
    quietGame();
    if (bought) buyWithCoins(5, 3);
    Ref<Level> level = buildLevelInScene(buildLevelDescription({2, 6, 3, 0}));
    Table* d1 = findNodeByName(level->gameLayer.get(), "d1_p");
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->get(Value("y")).asNumber(), bought ? 700 : 680);
  }
}

// The diver's click plays one animation, chosen by the level, the upgrade and the watched source.
TEST_F(Registry, ChapterFiveDiverClick) {
  struct Case {
    LevelKey key;
    bool bought, full;
    const char *diver, *watched, *animation;
  } cases[] = {
      {{2, 5, 4, 1}, false, true, "challenge2_diverStocker", "c2-2", "challenge2_swim_shakeno"},
      {{2, 5, 4, 1}, true, false, "challenge2_diverStocker", "c2-2", "challenge2_swim"},
      {{2, 5, 1, 0}, true, false, "diverStocker", "s7", "swimfast"},
      {{2, 5, 1, 0}, false, false, "diverStocker", "s7", "swim"},
      {{2, 5, 1, 0}, false, true, "diverStocker", "s7", "swim_shakeno"},
      {{2, 5, 6, 0}, false, true, "diverStocker", "c2-2", "swim_shakeno"},
  };
  for (const Case& c : cases) {
    std::string label = levelName(c.key) + " " + c.animation;
    quietGame();
    if (c.bought) buyWithCoins(4, 0);
    global("player").asTable()->set(Value("currentLevel"), levelInfoOf(c.key));
    Ref<Level> level = buildLevelInScene(buildLevelDescription(c.key));
    // The streamed front() is evaluated only when the expectation fails, that is, when the list
    // has an entry.
    EXPECT_TRUE(rt().assertions.empty()) << label << ": " << rt().assertions.front();
    std::vector<std::string> played;
    // Replaced after the build, so played holds just what the click asks for; argument 0 is the
    // task system and argument 1 the animation's name.
    global("taskSystem").asTable()->set(Value("createAnimation"), fn([&](Args a) -> Values {
                                          played.push_back(toText(arg(a, 1)));
                                          return {};
                                        }));
    Table* watched = findNodeByName(level->gameLayer.get(), c.watched);
    Table* diver = findNodeByName(level->gameLayer.get(), c.diver);
    ASSERT_TRUE(watched && diver) << label;
    // The other source stays full, so only the watched one decides.
    for (const char* name : {"s7", "c2-2"})
      if (Table* s = findNodeByName(level->gameLayer.get(), name)) s->set(Value("stock"), 3);
    // Has to follow the loop, which fills the watched source as well.
    watched->set(Value("stock"), c.full ? 3 : 1);
    invoke(Value(diver), "onClick");
    EXPECT_EQ(played, std::vector<std::string>{c.animation}) << label;
    level->endLevel();
  }
}

// Each leg ends on the side of home the fish faced, within roamX and 30 of its home.
TEST_F(Registry, ChapterFiveFishLegsAlternateWithinBounds) {
  global("player").asTable()->set(Value("currentLevel"), levelInfoOf({2, 5, 1, 0}));
  Ref<Level> level = buildLevelInScene(buildLevelDescription({2, 5, 1, 0}));
  for (auto [name, range] : {std::pair{"fish1", 100}, {"fish2", 200}, {"fish4", 250}}) {
    Table* fish = findNodeByName(level->gameLayer.get(), name);
    ASSERT_TRUE(fish) << name;
    EXPECT_EQ(fish->get(Value("roamX")).asNumber(), range) << name;
    double homeX = fish->get(Value("originalX")).asNumber();
    double homeY = fish->get(Value("originalY")).asNumber();
    double roamX = fish->get(Value("roamX")).asNumber();
    bool facing = fish->get(Value("flipHorizontal")).truthy();
    int legs = 0;
    double worstY = 0;
    std::string sides;
    // At most 64 seconds of game time per fish. The fish share one level, so the later ones have
    // already been swimming when their turn comes and their first leg may be a partial one.
    for (int frame = 0; frame < 4000 && legs < 6; ++frame) {
      mainLoop().tick(16);
      bool now = fish->get(Value("flipHorizontal")).truthy();
      // A flip marks the end of a leg, so the x read in this frame is the turning point. Until it
      // is updated below, facing still describes the finished leg: for fish1 with facing true, dx
      // must lie from -100 to just under 0.
      if (now == facing) continue;
      double dx = fish->get(Value("x")).asNumber() - homeX;
      sides += facing ? "L" : "R";
      EXPECT_TRUE(facing ? dx < 0 && dx >= -roamX : dx > 0 && dx <= roamX) << name << " " << dx;
      worstY = std::max(worstY, std::abs(fish->get(Value("y")).asNumber() - homeY));
      facing = now;
      ++legs;
    }
    EXPECT_EQ(legs, 6) << name;
    EXPECT_TRUE(sides == "LRLRLR" || sides == "RLRLRL") << name << " " << sides;
    EXPECT_LE(worstY, 30) << name;
  }
  level->endLevel();
}

}  // namespace
}  // namespace lo::test
