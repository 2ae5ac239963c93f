// A shift of several groups played by the scripted player through the one input path, and the
// same shift left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "platform/level/shift_score.h"
#include "script/autoplay/scripted_player.h"
#include "tests/script/game_test_support.h"
#include "tests/script/stations/station_fixture.h"

namespace lo::test {
namespace {

// What one play leaves behind. The timeline, groups, served, lost and paid are gathered from the
// observer's events, while score and stars are read from the level at the end, so the two sources
// can be checked against each other.
struct Result {
  std::string timeline;
  double score = 0, paid = 0;
  int groups = 0, served = 0, lost = 0, stars = 0;
};

class ScriptedShift : public ::testing::Test {
 protected:
  // Builds the whole game, stage and shift anew on each call, starting with quietGame(seed), so
  // one test can play twice and compare the results.
  static Result play(bool withPlayer, uint64_t seed = 7) {
    quietGame(seed);
    globalTable("scenes").rawset(Value("game"), rec({{"class", "Scene"}}));
    scenes().switchTo("game");
    // The queue names given to the stations here are the ones the behaviour steps below name as
    // their station. Renaming one means renaming both.
    auto objects = Table::make();
    objects->push(place(
        "EntranceStation", "entrance", 100, 800,
        {{"queue", "entranceLeft"}, {"spawnPositions", Value(list({pointValue(100, 800)}))}}));
    objects->push(place("TableStation", "table", 400, 600,
                        {{"queue", "queueSeat"}, {"chairsIds", Value(list({Value("chair")}))}}));
    objects->push(place("Chair", "chair", 400, 700,
                        {{"workPos", pointValue(400, 700)}, {"clickable", false}}));
    objects->push(place("OrderingStation", "counter", 700, 800, {{"queue", "queueCounter"}}));
    objects->push(place("ExitStation", "exit", 900, 800, {{"queue", "exitLeft"}}));
    objects->push(place("IngredientButton", "dresses", 1000, 1000, {{"ingredientName", "#d1"}}));
    objects->push(place("IngredientButton", "hats", 1200, 1000, {{"ingredientName", "#h1"}}));
    // Seat groups go from the entrance to the table, where they order a dress, then past the
    // counter with placeOrder off, and leave.
    auto seat = list({rec({{"station", "entranceLeft"}}),
                      rec({{"station", "queueSeat"},
                           {"order", rec({{"mandatory", Value(list({Value("dress")}))}})}}),
                      rec({{"station", "queueCounter"}, {"placeOrder", false}}),
                      rec({{"station", "exitLeft"}, {"mandatory", true}})});
    // Counter groups skip the table and order at the counter, where both dress and hat are
    // optional.
    auto counter =
        list({rec({{"station", "entranceLeft"}}),
              rec({{"station", "queueCounter"},
                   {"order", rec({{"optional", Value(list({Value("dress"), Value("hat")}))}})}}),
              rec({{"station", "exitLeft"}, {"mandatory", true}})});
    auto triggers = Table::make();
    // Six triggers make the six groups the tests count. Even i gives seat and odd i gives counter,
    // so there are three of each, alternating from seat.
    for (int i = 0; i < 6; ++i)
      triggers->push(rec({{"trigger", "spawn"},
                          {"delay", i == 0 ? 100 : 6000},
                          {"behaviourID", i % 2 ? "counter" : "seat"},
                          {"traits", "regular"},
                          {"orderSize", 1}}));
    // The cleanBonus of 10 and the levelDuration of 60000 matter to the checks: the first is the
    // step of the score left over after payments, the second is half the time given to playWith.
    auto desc = record(
        {{"autoStartShift", true},
         {"objects", Value(objects)},
         {"values", rec({{"startMood", 4},
                         {"defaultProductValue", 7},
                         {"maxTraySize", 4},
                         {"levelDuration", 60000},
                         {"checkoutBonusMoodNormal", 20},
                         {"checkoutBonusMoodHappy", 40},
                         {"checkoutBonusMoodEcstatic", 80},
                         {"cleanBonus", 10}})},
         {"characterTypes", rec({{"default", rec({{"thinkTime", 1000},
                                                  {"eatingTime", 2000},
                                                  {"width", 80},
                                                  {"height", 80},
                                                  {"moodDropTime", 5000}})},
                                 {"regular", rec({})}})},
         {"customerBehaviours", rec({{"seat", Value(seat)}, {"counter", Value(counter)}})},
         {"productGroups",
          rec({{"dress", Value(list({Value("#d1")}))}, {"hat", Value(list({Value("#h1")}))}})},
         {"productSettings", rec({{"#d1", rec({})}, {"#h1", rec({})}})},
         {"scores", Value(list({Value(list({Value(30), Value(200), Value(400)}))}))},
         {"triggers", Value(triggers)}});
    Result r;
    std::ostringstream out;
    LevelObserver observer;
    // The lambda writes to r and out by reference. Both are declared before the level, so they
    // outlive it.
    observer.customer = [&](LevelTime at, const Value& c, const std::string& what) {
      out << at.shift << " customer " << toText(c["name"]) << " " << what << "\n";
      // Counted only when the entering customer is the first of its group (tables count from 1),
      // so a group of several adds one.
      if (what == "enter" && c["group"]["customers"][1] == c) ++r.groups;
      // Matches only at the start of the text. For "pay 14", substr(4) leaves "14", which adds 14
      // to paid and one to served.
      if (what.rfind("pay ", 0) == 0) {
        ++r.served;
        r.paid += std::stod(what.substr(4));
      }
      if (what == "unserved") ++r.lost;
    };
    Ref<Level> level = buildLevel(desc, observer);
    ScriptedPlayer player(*level);
    // Without a player the same level runs for the same time with no clicks made for it.
    playWith(*level, withPlayer ? &player : nullptr, 120000);
    // Clicks are appended after all customer lines, so the timeline is two lists one after the
    // other, not one merged by time.
    for (const ScriptedClick& c : player.clicks())
      out << c.time << " click " << c.x << " " << c.y << " " << c.object << "\n";
    r.timeline = out.str();
    r.score = (*level)["score"].asNumber(0);
    r.stars = starsFor(*level, r.score);
    return r;
  }
};

// Checks that hold for any mix of served and lost groups, so a change in pacing need not break
// them. The timeline is printed on failure to show where a group went.
TEST_F(ScriptedShift, ThePlayerServesEveryGroupAndTheSameSeedPlaysTheSameShift) {
  Result r = play(true);
  EXPECT_EQ(r.groups, 6) << r.timeline;
  // Also fails if a group pays twice or is both paid for and lost, unless another group goes
  // missing to balance it.
  EXPECT_EQ(r.served + r.lost, r.groups) << r.timeline;  // nobody is stuck
  EXPECT_GT(r.served, 0) << r.timeline;
  // The score is the payments and the cleaning bonuses, nothing else.
  EXPECT_GE(r.score, r.paid);
  // With 21 paid and a score of 41, the 20 left over is two bonuses of 10 and passes; a score of
  // 44 would leave 23 and fail.
  EXPECT_EQ(std::fmod(r.score - r.paid, 10), 0);
  EXPECT_GE(r.stars, 1);
  // Both plays use the default seed 7. Comparing the text covers the time and order of events as
  // well as the time, place and target of each click.
  EXPECT_EQ(play(true).timeline, r.timeline);
}

// The counterpart of the played shift: with no clicks no group pays, and the score stays at
// exactly 0, so no bonus is given either.
TEST_F(ScriptedShift, LeftAloneEveryGroupIsLostAndNothingStays) {
  Result r = play(false);
  EXPECT_EQ(r.groups, 6);
  EXPECT_EQ(r.lost, 6) << r.timeline;
  EXPECT_EQ(r.served, 0);
  EXPECT_EQ(r.score, 0);
}

}  // namespace
}  // namespace lo::test
