// The 180 s chapter 1 shift of the fixture, on the interior's real layout, played by the
// scripted player through the one input path, and the same shift left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "engine/table.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/customer.h"
#include "platform/level/level.h"
#include "platform/level/shift_score.h"
#include "platform/level/station.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/level_description.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

struct Shift {
  std::string timeline;
  double score = 0, payments = 0, cleanBonuses = 0, mouseBonuses = 0;
  // ended: paid or unserved; a group served in part that runs out of patience is both, as it
  // pays for what it got on its way out
  size_t groups = 0, paid = 0, unserved = 0, ended = 0;
  int stars = 0;
  double longestWaitToPay = 0;  // ms from a group's first service to its payment
  std::string refusedServed;    // work refused on members of groups that were served
};

// The services' logs of what was asked (hints, events, floaters) are the stand-ins' records,
// not the level's: emptied before each count.
void forgetRequests() {
  const Value requests("requests");
  globals().forEach([&](const Value&, const Value& service) {
    if (Table* t = service.asTable(); t && t->rawget(requests).isTable())
      t->rawset(requests, Value(Table::make()));
  });
}

// Plays the fixture's shift in the running game to its end, and lets what the end started (the
// staff's walk home) run out.
Shift playShift(bool withPlayer) {
  Shift s;
  LevelDescription d =
      buildLocationDescription("gameplay_chapter1_sebastian", "tests/fixture_shift_chapter1");
  EXPECT_TRUE(d.messages.empty()) << d.messages.front();
  Value values = d.desc->rawget(Value("values"));
  double cleanBonus = values["cleanBonus"].asNumber(0);
  double comboAdd = values["cleanBonusComboAdd"].asNumber(0);
  double mouseBonus = values["mouseBonus"].asNumber(0);
  std::ostringstream out;
  std::set<Table*> groups, paid, unserved;
  std::map<Table*, double> servedAt;
  std::vector<std::pair<Table*, std::string>> refusals;  // group, timeline line
  int chain = 0;
  LevelObserver observer;
  observer.customer = [&](LevelTime at, const Value& c, const std::string& what) {
    out << at.shift << " customer " << toText(c["name"]) << " " << what << "\n";
    Table* g = c["group"].asTable();
    if (what == "enter") groups.insert(g);
    if (what == "served") servedAt[g] = at.shift;
    if (what.rfind("pay ", 0) == 0) {
      paid.insert(g);
      s.payments += std::stod(what.substr(4));
      if (servedAt.count(g))
        s.longestWaitToPay = std::max(s.longestWaitToPay, at.shift - servedAt[g]);
    }
    if (what == "unserved") unserved.insert(g);
  };
  // The cleaning chain, counted from the work as the player sees it.
  observer.work = [&](LevelTime at, const char* what, const Value& worker, const Value& object) {
    out << at.shift << " work " << what << " " << toText(worker["name"]) << " "
        << toText(object["name"]) << "\n";
    if (std::string(what) == "refuse" && dynamic_cast<Customer*>(object.asTable()))
      refusals.emplace_back(object["group"].asTable(),
                            std::to_string(at.shift) + " " + toText(object["name"]) + "\n");
    if (std::string(what) != "finish") return;
    if (!dynamic_cast<Station*>(object.asTable())) {
      chain = 0;
      return;
    }
    s.cleanBonuses += cleanBonus + comboAdd * chain++;
  };
  Ref<Level> level = buildLevelInScene(d, observer);
  ScriptedPlayer player(*level);
  playWith(*level, withPlayer ? &player : nullptr, 200000);
  EXPECT_TRUE(level->levelEnded);
  for (int i = 0; i < 1000 && !taskSystem()->idle(); ++i) mainLoop().tick(16);
  for (const ScriptedClick& c : player.clicks())
    out << c.time << " click " << c.x << " " << c.y << " " << c.object << "\n";
  s.timeline = out.str();
  s.score = (*level)["score"].asNumber(0);
  s.mouseBonuses = mouseBonus * (*level)["miceFound"].asNumber(0);
  s.stars = starsFor(*level, s.score);
  s.groups = groups.size();
  s.paid = paid.size();
  s.unserved = unserved.size();
  for (Table* g : groups) s.ended += paid.count(g) || unserved.count(g);
  for (const auto& [g, line] : refusals)
    if (servedAt.count(g)) s.refusedServed += line;
  return s;
}

// Leaves the ended level as the scene flow does (a new scene, no current level) and counts the
// tables still alive.
long liveAfterLeaving() {
  for (const char* name : {"level", "hero", "levelDesc"}) setGlobal(name, Value());
  scenes().switchTo("game");
  forgetRequests();
  collectCycles();
  return long(Table::liveCount());
}

TEST(ChapterOneShift, ThePlayerServesAndEveryGroupEndsPaidOrUnserved) {
  quietGame(3);
  Shift s = playShift(true);
  EXPECT_GE(s.groups, 30u);
  EXPECT_EQ(s.ended, s.groups) << s.timeline;  // nobody is stuck
  EXPECT_GT(s.paid, 0u);
  EXPECT_EQ(s.score, s.payments + s.cleanBonuses + s.mouseBonuses) << s.timeline;
  EXPECT_GE(s.stars, 1) << s.score;
  quietGame(3);
  EXPECT_EQ(playShift(true).timeline, s.timeline);
}

// A served group pays soon: a freed register goes to the group that has waited longest for it,
// not to the counter groups that keep coming in after it. The wait holds the group's time at its
// seat after the service and, at worst, one counter group's whole visit to the one register.
TEST(ChapterOneShift, AServedGroupPaysWithinFortySeconds) {
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    quietGame(seed);
    Shift s = playShift(true);
    EXPECT_LE(s.longestWaitToPay, 40000) << "seed " << seed << "\n" << s.timeline;
  }
}

// Clicks on a served group's members wait for their work; none of them is refused, whatever the
// seed.
TEST(ChapterOneShift, NoWorkIsRefusedOnAMemberOfAServedGroup) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    quietGame(seed);
    Shift s = playShift(true);
    EXPECT_EQ(s.refusedServed, "") << "seed " << seed;
  }
}

// The first shift also loads what the game keeps once loaded (the product catalogue) and a
// second replaces what the first left as the latest; from then on no shift leaves more tables
// alive than the one before it, so nothing of a level stays behind it.
TEST(ChapterOneShift, LeftAloneEveryGroupIsLostAndNothingStaysBehind) {
  quietGame(3);
  Shift s = playShift(false);
  liveAfterLeaving();
  playShift(false);
  long afterSecond = liveAfterLeaving();
  EXPECT_GE(s.groups, 30u);
  EXPECT_EQ(s.unserved, s.groups) << s.timeline;
  EXPECT_EQ(s.paid, 0u);
  EXPECT_EQ(s.score, 0);
  playShift(false);
  EXPECT_LE(liveAfterLeaving(), afterSecond);
}

}  // namespace
}  // namespace lo::test
