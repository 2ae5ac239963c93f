// Playback: a level's timeline told headless, its seeds, members and the story around the shift.
#include "script/level/playback.h"

#include <cmath>

#include "level_test_support.h"
#include "platform/core/main_loop.h"

namespace lo::test {
namespace {

using Lines = std::vector<std::string>;

class Playbacks : public LevelTest {};

// A shift played through: a shuffle group of two, a pair with a male variant, fixed members,
// a "call" that fires a trigger of its own (told too), and the end of the shift.
TEST_F(Playbacks, ScenarioPlaysTheTimeline) {
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("autoStartShift"), true);
  desc->rawset(Value("customerBehaviours"), obj({{"b", Value(Table::make())}}));
  auto spawn = [](double delay, Value traits, double size, Value group = Value()) {
    return obj({{"trigger", "spawn"},
                {"delay", delay},
                {"behaviourID", "b"},
                {"traits", traits},
                {"groupSize", size},
                {"orderSize", 1},
                {"shuffleGroup", group}});
  };
  Value call = obj({{"trigger", "call"}, {"delay", 500}});
  call.asTable()->set(Value("func"), fn([](Args a) -> Values {
                        invoke(arg(a, 1), "fireTrigger", "spawn",
                               obj({{"customers", Value(list({"U"}))}, {"name", "Walk-in"}}));
                        return {};
                      }));
  desc->rawset(Value("triggers"),
               Value(list({spawn(1000, "U", 1, "s"), spawn(2000, "T", 2, "s"), call,
                           obj({{"trigger", "finishShift"}, {"delay", 4000}})})));
  scriptRandom({1});  // the pair comes first
  Playback p = playShift(desc, 100);
  EXPECT_EQ(p.lines,
            (Lines{"1000 trigger spawn",
                   "1000 group \"CustomerGroup 1\" behaviour \"b\": \"Group 1, Customer #1\" T, "
                   "\"Group 1, Customer #2\" Tman",
                   "3000 trigger spawn",
                   "3000 group \"CustomerGroup 2\" behaviour \"b\": \"Group 2, Customer #1\" U",
                   "3500 trigger call", "3500 trigger spawn",
                   "3500 group \"Walk-in\" behaviour -: \"Group 3, Customer #1\" U",
                   "7500 trigger finishShift", "7500 shift end"}));
  EXPECT_EQ(currentLevel()->systemLayer->children()[0]->get(Value("main"))["kind"].str(), "T");
  EXPECT_EQ(Value(currentLevel()->systemLayer->children()[0])["customers"][2]["kind"].str(),
            "Tman");
  EXPECT_TRUE(currentLevel()->levelEnded);
}

TEST_F(Playbacks, TheStoryAfterTheShiftPlaysBeforeTheLevelEnds) {
  Value postShift = obj({{"id", "postShift"},
                         {"idx", 1},
                         {"class", "TasksAnimation"},
                         {"name", ""},
                         {"actors", Value(Table::make())},
                         {"list", Value(list({obj({{"class", "Task"}, {"duration", 1000}})}))},
                         {"tree", Value(list({1}))}});
  setGlobal("animationsList", Value(list({postShift})));
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("autoStartShift"), true);
  desc->rawset(Value("triggers"), Value(list({obj({{"trigger", "finishShift"}, {"delay", 200}})})));
  Ref<Level> level = build(desc);
  double endedAt = -1;
  for (int i = 0; i < 200 && endedAt < 0; ++i) {
    mainLoop().tick(10);
    if (level->levelEnded) endedAt = mainLoop().now();
  }
  EXPECT_TRUE(level->get(Value("isPostShiftAnimLevel")).truthy());
  EXPECT_GE(endedAt, 1200);
  EXPECT_LE(endedAt, 1250);
}

// A duration that is no number of frames plays no frames and says the level did not end.
// A NaN duration is refused where the level is built, so the shift keeps its default length.
TEST_F(Playbacks, ANaNDurationPlaysTheDefaultShift) {
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("autoStartShift"), true);
  desc->rawget(Value("values")).asTable()->rawset(Value("levelDuration"), std::nan(""));
  Playback p = playShift(desc, 100);
  EXPECT_TRUE(p.error.empty()) << p.error;
  ASSERT_FALSE(p.lines.empty());
  EXPECT_EQ(p.lines.back(), "180000 shift end");
}

// The stand-in services keep what a level asked of them only until the next level is built.
TEST_F(Playbacks, TheSecondLevelInAProcessStartsWithEmptyRecords) {
  auto records = [] {
    std::string out;
    for (const char* name : {"productManager", "eventManager", "floaterManager", "hints"})
      out += std::string(name) + " " +
             std::to_string(global(name)["requests"].asTable()->length()) + " ";
    return out;
  };
  const std::string empty = "productManager 0 eventManager 0 floaterManager 0 hints 0 ";
  auto shift = [](bool asks) {
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("autoStartShift"), true);
    Value call = obj({{"trigger", "call"}, {"delay", 500}});
    call.asTable()->set(Value("func"), fn([asks](Args) -> Values {
                          if (!asks) return {};
                          invoke(global("floaterManager"), "addFloater", obj({{"score", 5}}));
                          invoke(global("hints"), "requestHint", "DirtyStation");
                          invoke(global("eventManager"), "eventTrigger", "Served", 1);
                          global("productManager")["requests"].asTable()->push(Value(1));
                          return {};
                        }));
    desc->rawset(Value("triggers"),
                 Value(list({call, obj({{"trigger", "finishShift"}, {"delay", 1000}})})));
    return desc;
  };
  playShift(shift(true), 100);
  EXPECT_EQ(records(), "productManager 1 eventManager 1 floaterManager 1 hints 1 ");
  std::string atStart;
  playShift(shift(false), 100, {}, {}, {}, {}, [&] { atStart = records(); });
  EXPECT_EQ(atStart, empty);
}

TEST_F(Playbacks, SamePathAndSeedSameLines) {
  Playback a = playLevelPath("tests/fixture_level", 7);
  Playback b = playLevelPath("tests/fixture_level", 7);
  ASSERT_TRUE(a.error.empty()) << a.error;
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_EQ(a.lines.back(), "23040 shift end");
  EXPECT_EQ(a.lines.size(), 16u);
  Playback missing = playLevelPath("tests/no_such_level", 7);
  EXPECT_TRUE(missing.lines.empty());
  EXPECT_NE(missing.error.find("tests/no_such_level"), std::string::npos);
}

// The shuffle groups and the male variants of members from the third on draw from the seed.
TEST_F(Playbacks, TwoSeedsTellDifferentShifts) {
  Playback a = playLevelPath("tests/fixture_level", 7);
  Playback b = playLevelPath("tests/fixture_level", 8);
  ASSERT_TRUE(a.error.empty() && b.error.empty()) << a.error << b.error;
  EXPECT_NE(a.lines, b.lines);
  EXPECT_EQ(a.lines[1], b.lines[1]);  // the first entry is in no group and draws nothing
}

// Each member is told by the type it was made from: the male variant for the second member,
// the flamingo variant while the easter egg is on.
TEST_F(Playbacks, MembersAreToldByTheirActualType) {
  auto linesFor = [&](Value traits) {
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("autoStartShift"), true);
    desc->rawset(Value("customerBehaviours"), obj({{"b", Value(Table::make())}}));
    desc->rawset(Value("triggers"),
                 Value(list({obj({{"trigger", "spawn"},
                                  {"delay", 0},
                                  {"behaviourID", "b"},
                                  {"traits", traits},
                                  {"groupSize", 2}}),
                             obj({{"trigger", "finishShift"}, {"delay", 100}})})));
    return playShift(desc, 50).lines;
  };
  const std::string members = " group \"CustomerGroup 1\" behaviour \"b\": ";
  EXPECT_EQ(linesFor("T")[1],
            "0" + members + "\"Group 1, Customer #1\" T, \"Group 1, Customer #2\" Tman");
  EXPECT_EQ(linesFor("U")[1],
            "0" + members + "\"Group 1, Customer #1\" U, \"Group 1, Customer #2\" U");
  setGlobal("UseFlamingoEasterEgg", true);
  EXPECT_EQ(linesFor("T")[1], "0" + members +
                                  "\"Group 1, Customer #1\" T_flamingo, \"Group 1, Customer #2\" "
                                  "T_flamingo");
}

// A level whose gameplay scene has a story: its descriptors load when the level is built, the
// "preShift" plays on the level's heroine before the shift starts and "postShift" after it.
TEST_F(Playbacks, TheGameplaySceneTellsItsStoryAroundTheShift) {
  Playback p = playLevelPath("tests/fixture_story_level", 1);
  ASSERT_TRUE(p.error.empty()) << p.error;
  EXPECT_EQ(p.lines, (Lines{"0 animation preShift start", "1200 animation preShift end",
                            "2208 trigger spawn",
                            "2208 group \"CustomerGroup 1\" behaviour \"counter\": \"Group 1, "
                            "Customer #1\" regular",
                            "4208 trigger finishShift", "4208 shift end",
                            "4208 animation postShift start", "5008 animation postShift end"}));
  EXPECT_EQ(global("hero")["direction"].str(), "right");  // the level's heroine, not a stand-in
  Table* loaded = global("animationsList").asTable();
  ASSERT_NE(loaded, nullptr);
  EXPECT_GT(loaded->length(), 2u);  // the scene's two, then the macros
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

}  // namespace
}  // namespace lo::test
