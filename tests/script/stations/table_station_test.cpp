// The table station through a playing level: seating a group only when all have reached their
// chairs, the eating time, and the dirt that keeps the next group out until a worker cleans.
#include "tests/script/stations/station_fixture.h"

namespace lo::test {
namespace {

class TableStationLevel : public StationLevel {
 protected:
  Ref<Level> playTable(Extra seatStep, double groups) {
    std::vector<Value> spawns;
    for (int i = 0; i < groups; ++i) spawns.push_back(spawn(100 + 50 * i, 2));
    Value seat = step("seat");
    for (const auto& [k, v] : seatStep) seat.asTable()->rawset(k, v);
    return play(
        {place("TableStation", "table", 400, 600,
               {{"queue", "seat"},
                {"eatingOnly", true},
                {"eatingMultiplier", 2},
                {"chairsIds", Value(list({Value("far"), Value("near")}))}}),
         place("Chair", "far", 800, 700,
               {{"workPos", pointValue(800, 700)}, {"clickable", false}, {"worldFloor", 2}}),
         place("Chair", "near", 200, 700,
               {{"workPos", pointValue(200, 700)}, {"clickable", false}, {"worldFloor", 1}})},
        {seat}, spawns);
  }
};

TEST_F(TableStationLevel, AGroupSitsOnlyWhenBothHaveReachedTheirChairs) {
  Ref<Level> level = playTable({}, 1);
  Value table = object(*level, "table");
  EXPECT_EQ(table["maxOccupants"], Value(2));
  EXPECT_EQ(table["chairs"][1], object(*level, "near"));  // smallest worldFloor first
  ASSERT_TRUE(runUntil([&] { return table["occupantsAtTable"] == Value(1); }));
  for (const Value& c : customers(*level)) EXPECT_TRUE(c["chair"].isNil());
  ASSERT_TRUE(runUntil([&] { return table["occupantsAtTable"] == Value(2); }));
  for (const Value& c : customers(*level)) EXPECT_TRUE(c["chair"].isTable());
}

TEST_F(TableStationLevel, EatingLastsTheEatingTimeTimesTheMultiplier) {
  const struct {
    Value custom;
    double lasts;
  } cases[] = {{Value(), 6000}, {Value(0), 0}, {Value(500), 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(toText(c.custom));
    SetUp();
    Ref<Level> level = playTable({{"customEatingTime", c.custom}}, 1);
    Value table = object(*level, "table");
    // An eating time of 0 seats, eats and leaves within the one frame.
    ASSERT_TRUE(runUntil(
        [&] { return table["occupantsAtTable"] == Value(2) || table["isDirty"].truthy(); }));
    double seated = mainLoop().now();
    ASSERT_TRUE(runUntil([&] { return table["isDirty"].truthy(); }));
    EXPECT_NEAR(mainLoop().now() - seated, c.lasts, 50);
  }
}

TEST_F(TableStationLevel, TheNextGroupIsRefusedUntilAWorkerHasCleanedTheTable) {
  Ref<Level> level = playTable({}, 2);
  Value table = object(*level, "table");
  ASSERT_TRUE(runUntil([&] { return table["isDirty"].truthy(); }));
  ASSERT_TRUE(runUntil([&] { return table["currentGroup"].isNil(); }));
  run(3000);
  EXPECT_TRUE(table["currentGroup"].isNil());  // the dirt keeps the second group out
  EXPECT_EQ(happenings("DirtyStation"), 1);
  clickOn(table);
  double started = mainLoop().now();
  ASSERT_TRUE(runUntil([&] { return !table["isDirty"].truthy(); }));
  EXPECT_NEAR(mainLoop().now() - started, 2000, 300);  // the walk, then 2000 ms of cleaning
  EXPECT_EQ((*level)["cleanChain"], Value(1));
  ASSERT_TRUE(runUntil([&] { return table["currentGroup"].isTable(); }));
  EXPECT_EQ(happenings("CleanStation"), 1);
}

}  // namespace
}  // namespace lo::test
