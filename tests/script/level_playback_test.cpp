/*
 * Plays whole levels on the simulated clock and compares what happened, and when, with expected
 * lines. playShift runs a description built in the test, while playLevelPath loads a level by path
 * with a random seed; both return a Playback with its lines and, for a failed load, an error. The
 * story test ticks the main loop itself, because it needs the moment at which levelEnded turns
 * true. Random draws are scripted or seeded, without which the order within a shuffle group could
 * differ between runs.
 */
#include "script/level_playback.h"

#include "level_test_support.h"
#include "platform/main_loop.h"

namespace lo::test {
namespace {

using Lines = std::vector<std::string>;

class Playbacks : public LevelTest {};

// A shift played through: a shuffle group of two, a pair with a male variant, fixed members,
// a "call" that fires a trigger of its own, and the end of the shift.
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
                        // The entry lists its customers and has no behaviourID, hence the "-" in
                        // the expected line. The name it gives replaces the numbered
                        // "CustomerGroup".
                        invoke(arg(a, 1), "fireTrigger", "spawn",
                               obj({{"customers", Value(list({"U"}))}, {"name", "Walk-in"}}));
                        return {};
                      }));
  desc->rawset(Value("triggers"),
               Value(list({spawn(1000, "U", 1, "s"), spawn(2000, "T", 2, "s"), call,
                           obj({{"trigger", "finishShift"}, {"delay", 4000}})})));
  // Shuffling moves the groups but not the delays: the pair, written with 2000, arrives at 1000,
  // and the single customer at 1000 + 2000 = 3000. The call follows at 3500 and the end at 3500 +
  // 4000 = 7500.
  scriptRandom({1});  // the pair comes first
  Playback p = playShift(desc, 100);
  EXPECT_EQ(
      p.lines,
      (Lines{"1000 trigger spawn",
             "1000 group \"CustomerGroup 1\" behaviour \"b\": \"Group 1, Customer #1\" T, "
             "\"Group 1, Customer #2\" T",
             "3000 trigger spawn",
             "3000 group \"CustomerGroup 2\" behaviour \"b\": \"Group 2, Customer #1\" U",
             "3500 trigger call", "3500 group \"Walk-in\" behaviour -: \"Group 3, Customer #1\" U",
             "7500 trigger finishShift", "7500 shift end"}));
  EXPECT_EQ(currentLevel()->systemLayer->children()[0]->get(Value("main"))["kind"].str(), "T");
  // Script lists count from 1, so this is the pair's second customer. It has the male variant as
  // its kind, though the line above prints its trait, T.
  EXPECT_EQ(Value(currentLevel()->systemLayer->children()[0])["customers"][2]["kind"].str(),
            "Tman");
  EXPECT_TRUE(currentLevel()->levelEnded);
}

TEST_F(Playbacks, TheStoryAfterTheShiftPlaysBeforeTheLevelEnds) {
  // A story of one task lasting 1000 ms, in the form the animations list holds.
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
  // At most 200 frames of 10 ms, so a level that never ends fails the checks below instead of
  // hanging the test.
  for (int i = 0; i < 200 && endedAt < 0; ++i) {
    mainLoop().tick(10);
    if (level->levelEnded) endedAt = mainLoop().now();
  }
  EXPECT_TRUE(level->get(Value("isPostShiftAnimLevel")).truthy());
  // The shift finishes at 200 ms and the story takes 1000, so the end is due at 1200. The 50 ms on
  // top leave room for five frames.
  EXPECT_GE(endedAt, 1200);
  EXPECT_LE(endedAt, 1250);
}

TEST_F(Playbacks, SamePathAndSeedSameLines) {
  Playback a = playLevelPath("tests/fixture_level", 7);
  Playback b = playLevelPath("tests/fixture_level", 7);
  // Stops here if the level did not load, since back() on an empty list is undefined.
  ASSERT_TRUE(a.error.empty()) << a.error;
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_EQ(a.lines.back(), "20032 shift end");
  EXPECT_EQ(a.lines.size(), 12u);
  // A failed load is reported in the result, with the path in its text and no lines played.
  Playback missing = playLevelPath("tests/no_such_level", 7);
  EXPECT_TRUE(missing.lines.empty());
  EXPECT_NE(missing.error.find("tests/no_such_level"), std::string::npos);
}

}  // namespace
}  // namespace lo::test
