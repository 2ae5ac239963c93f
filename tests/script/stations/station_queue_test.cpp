// Who gets a station, and when: a freed station goes to the group that has waited longest for
// it, and the members of a group leave the entrance one after another.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/level/level.h"
#include "tests/script/stations/station_fixture.h"

namespace lo::test {
namespace {

using StationQueue = StationLevel;

// One seat group and, every 2.5 s, a counter group that nobody serves and that gives up after a
// few seconds: the one register is always asked for by a group that came in after the seat group.
TEST_F(StationQueue, AServedGroupGetsTheRegisterBeforeGroupsThatCameLater) {
  auto objects = list(
      {place("EntranceStation", "entrance", 100, 800,
             {{"queue", "in"}, {"spawnPositions", Value(list({pointValue(100, 800)}))}}),
       place("TableStation", "seat", 400, 600,
             {{"queue", "seat"}, {"chairsIds", Value(list({Value("chair")}))}}),
       place("Chair", "chair", 400, 700, {{"workPos", pointValue(400, 700)}, {"clickable", false}}),
       place("OrderingStation", "register", 700, 800, {{"queue", "register"}, {"maxOccupants", 1}}),
       place("ExitStation", "exit", 900, 800, {{"queue", "out"}}),
       place("IngredientButton", "dresses", 1000, 1000, {{"ingredientName", "#d1"}})});
  Value order = rec({{"mandatory", Value(list({Value("dress")}))}});
  auto seat = list({step("in"), step("seat", {{"order", order}}),
                    step("register", {{"placeOrder", false}}), step("out", {{"mandatory", true}})});
  auto counter =
      list({step("in"), step("register", {{"order", order}}), step("out", {{"mandatory", true}})});
  auto triggers = list({rec({{"trigger", "spawn"},
                             {"delay", 100},
                             {"behaviourID", "seat"},
                             {"traits", "regular"},
                             {"orderSize", 1}})});
  for (int i = 0; i < 24; ++i)
    triggers->push(rec({{"trigger", "spawn"},
                        {"delay", 2500},
                        {"behaviourID", "counter"},
                        {"traits", "hurried"},
                        {"orderSize", 1}}));
  auto desc =
      record({{"autoStartShift", true},
              {"objects", Value(objects)},
              {"values", rec({{"startMood", 3}, {"maxTraySize", 4}, {"levelDuration", 90000}})},
              {"characterTypes", rec({{"default", rec({{"thinkTime", 1000},
                                                       {"eatingTime", 2000},
                                                       {"width", 80},
                                                       {"height", 80},
                                                       {"moodDropTime", 100000}})},
                                      {"regular", rec({})},
                                      {"hurried", rec({{"moodDropTime", 2000}})}})},
              {"customerBehaviours", rec({{"seat", Value(seat)}, {"counter", Value(counter)}})},
              {"productGroups", rec({{"dress", Value(list({Value("#d1")}))}})},
              {"productSettings", rec({{"#d1", rec({})}})},
              {"triggers", Value(triggers)}});
  double servedAt = -1, paidAt = -1;
  LevelObserver observer;
  observer.customer = [&](LevelTime at, const Value& c, const std::string& what) {
    life.push_back(numberText(at.shift) + " " + toText(c["name"]) + " " + what);
    bool seated = c["behaviourID"] == Value("seat") || c["group"]["behaviourID"] == Value("seat");
    if (seated && what == "served") servedAt = at.shift;
    if (seated && what.rfind("pay", 0) == 0) paidAt = at.shift;
  };
  Ref<Level> level = buildLevel(desc, observer);
  Value seatTable = object(*level, "seat");
  ASSERT_TRUE(runUntil([&] {
    Value guest = seatTable["occupants"][1];
    return guest.isTable() && guest["orderBalloon"].isTable();
  }));
  Value guest = seatTable["occupants"][1];
  clickOn(object(*level, "dresses"));
  Value tray = first(invoke(Value(level), "getDefaultTray"));
  ASSERT_TRUE(runUntil([&] { return first(invoke(tray, "getProductCount")) == Value(1); }));
  clickOn(guest);
  ASSERT_TRUE(runUntil([&] { return servedAt >= 0; }));
  ASSERT_TRUE(runUntil([&] { return paidAt >= 0; }, 60000)) << ::testing::PrintToString(life);
  EXPECT_LE(paidAt - servedAt, 16000) << ::testing::PrintToString(life);
}

// With a spawn delay of 200 ms the members of a group of three wait 200, 400 and 600 ms at the
// entrance: each walks on when its own wait ends, not when the last one's does.
TEST_F(StationQueue, TheMembersOfAGroupLeaveTheEntranceOneAfterAnother) {
  Ref<Level> level = play({place("WaitStation", "spot", 700, 800, {{"queue", "spot"}})},
                          {step("spot")}, {spawn(100, 3)});
  ASSERT_TRUE(runUntil([&] { return customers(*level).size() == 3; }));
  std::vector<Value> members = customers(*level);
  // which members have left the entrance (x 100) at 300, 500 and 700 ms after the spawn
  const std::map<double, std::vector<bool>> moved = {
      {300, {true, false, false}}, {500, {true, true, false}}, {700, {true, true, true}}};
  double at = 0;
  for (const auto& [ms, expected] : moved) {
    run(ms - at);
    at = ms;
    for (size_t i = 0; i < members.size(); ++i)
      EXPECT_EQ(members[i]["x"].asNumber() > 100, expected[i]) << ms << " ms, member " << i + 1;
  }
}

// Three groups for one register: the second and third wait in a line beside it, inside the shop,
// in the order they came; each steps up as the one ahead is taken, and they are served in turn.
TEST_F(StationQueue, GroupsRefusedAHeldRegisterWaitInALineBesideIt) {
  Value order = rec({{"mandatory", Value(list({Value("dress")}))}});
  Ref<Level> level = play(
      {place("OrderingStation", "register", 700, 800, {{"queue", "register"}, {"maxOccupants", 1}}),
       place("IngredientButton", "dresses", 1000, 1000, {{"ingredientName", "#d1"}})},
      {step("register", {{"order", order}})}, {spawn(100), spawn(1500), spawn(1500)});
  Value reg = object(*level, "register");
  Value tray = first(invoke(Value(level), "getDefaultTray"));
  auto at = [&](const std::string& what) {
    std::vector<std::string> found;
    for (const std::string& l : life)
      if (l.find(what) != std::string::npos) found.push_back(l.substr(l.find(' ') + 1));
    return found;
  };
  auto ordering = [&] {
    Value guest = reg["occupants"][1];
    return guest.isTable() && guest["orderBalloon"].isTable() ? guest : Value();
  };
  for (int served = 0; served < 3; ++served) {
    ASSERT_TRUE(runUntil([&] { return ordering().isTable(); })) << ::testing::PrintToString(life);
    Value guest = ordering();
    if (served == 0) {
      // The others stand in line while the first orders: place 1 beside the register, place 2
      // behind it, both between the entrance (x 100) and the register.
      ASSERT_TRUE(runUntil([&] { return customers(*level).size() == 3; }));
      run(4000);
      std::vector<Value> all = customers(*level);
      for (size_t i : {1u, 2u}) {
        double x = all[i]["x"].asNumber();
        EXPECT_NEAR(x, 700 - 120.0 * double(i), 1) << "group " << i + 1;
        EXPECT_EQ(all[i]["y"], Value(800)) << "group " << i + 1;
        // the mood falls in line as it does while waiting anywhere
        EXPECT_LT(all[i]["group"]["mood"].asNumber(), 3) << "group " << i + 1;
      }
    }
    clickOn(object(*level, "dresses"));
    ASSERT_TRUE(runUntil([&] { return first(invoke(tray, "getProductCount")) == Value(1); }));
    clickOn(guest);
    ASSERT_TRUE(runUntil([&] { return ordering() != guest; })) << ::testing::PrintToString(life);
  }
  EXPECT_EQ(at("occupy register"),
            (std::vector<std::string>{"Group 1, Customer #1 occupy register",
                                      "Group 2, Customer #1 occupy register",
                                      "Group 3, Customer #1 occupy register"}));
  // the third group steps up to place 1 once the second is taken
  EXPECT_EQ(at("line register"),
            (std::vector<std::string>{"Group 2, Customer #1 line register 1",
                                      "Group 3, Customer #1 line register 2",
                                      "Group 3, Customer #1 line register 1"}));
}

// A group too big for the room a station has left waits, and does not hold up a smaller group
// that asks after it: one that fits, to the last place, takes the station; one as big waits too.
struct RoomCase {
  double size;
  bool takes;
};
void PrintTo(const RoomCase& c, std::ostream* os) {
  *os << c.size << (c.takes ? " takes" : " waits");
}
class StationRoom : public StationLevel, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(StationRoom, AGroupTooBigForTheRoomLeftDoesNotHoldUpAGroupBehindItThatFits) {
  const RoomCase& c = GetParam();
  Ref<Level> level =
      play({place("WaitStation", "spot", 700, 800, {{"queue", "spot"}, {"maxOccupants", 2}})},
           {step("spot")}, {spawn(100, 3), spawn(1500, c.size)});
  run(6000);
  auto occupying = [&](const std::string& group) {
    int n = 0;
    for (const std::string& l : life)
      if (l.find(group + ", ") != std::string::npos && l.find("occupy spot") != std::string::npos)
        ++n;
    return n;
  };
  EXPECT_EQ(occupying("Group 1"), 0) << ::testing::PrintToString(life);
  EXPECT_EQ(occupying("Group 2"), c.takes ? int(c.size) : 0) << ::testing::PrintToString(life);
}

INSTANTIATE_TEST_SUITE_P(SecondGroupSizes, StationRoom,
                         ::testing::Values(RoomCase{1, true}, RoomCase{2, true},
                                           RoomCase{3, false}),
                         [](const auto& info) {
                           return "OfSize" + std::to_string(int(info.param.size));
                         });

}  // namespace
}  // namespace lo::test
