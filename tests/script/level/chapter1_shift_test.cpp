// The 180 s chapter 1 shift of the fixture, on the interior's real layout, played by the
// scripted player through the one input path, and the same shift left alone.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/runtime.h"
#include "engine/table.h"
#include "platform/level.h"
#include "platform/main_loop.h"
#include "platform/scene.h"
#include "platform/shift_score.h"
#include "platform/station.h"
#include "script/level/level_description.h"
#include "tests/script/game_test_support.h"
#include "tests/support/scripted_player.h"

namespace lo::test {
namespace {

struct Shift {
  std::string timeline;
  double score = 0, payments = 0, cleanBonuses = 0;
  size_t groups = 0, paid = 0, unserved = 0;
  int stars = 0;
  long leftBehind = 0;  // tables still alive after the level ended, beyond those before it
};

Shift play(bool withPlayer, uint64_t seed = 3) {
  quietGame(seed);
  scenes().switchTo("game");
  collectCycles();
  long before = long(Table::liveCount());
  Shift s;
  {
    LevelDescription d =
        buildLocationDescription("gameplay_chapter1_sebastian", "tests/fixture_shift_chapter1");
    EXPECT_TRUE(d.messages.empty()) << d.messages.front();
    Value values = d.desc->rawget(Value("values"));
    double cleanBonus = values["cleanBonus"].asNumber(0);
    double comboAdd = values["cleanBonusComboAdd"].asNumber(0);
    std::ostringstream out;
    std::set<Table*> groups, paid, unserved;
    int chain = 0;
    LevelObserver observer;
    observer.customer = [&](double t, const Value& c, const std::string& what) {
      out << t << " customer " << toText(c["name"]) << " " << what << "\n";
      Table* g = c["group"].asTable();
      if (what == "enter") groups.insert(g);
      if (what.rfind("pay ", 0) == 0) {
        paid.insert(g);
        s.payments += std::stod(what.substr(4));
      }
      if (what == "unserved") unserved.insert(g);
    };
    // The cleaning chain, counted from the work as the player sees it.
    observer.work = [&](double t, const char* what, const Value& worker, const Value& object) {
      out << t << " work " << what << " " << toText(worker["name"]) << " "
          << toText(object["name"]) << "\n";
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
    for (const ScriptedClick& c : player.clicks())
      out << c.time << " click " << c.x << " " << c.y << " " << c.object << "\n";
    s.timeline = out.str();
    s.score = (*level)["score"].asNumber(0);
    s.stars = starsFor(*level, s.score);
    s.groups = groups.size();
    s.paid = paid.size();
    s.unserved = unserved.size();
  }
  collectCycles();
  s.leftBehind = long(Table::liveCount()) - before;
  return s;
}

TEST(ChapterOneShift, ThePlayerServesAndEveryGroupEndsPaidOrUnserved) {
  Shift s = play(true);
  EXPECT_GE(s.groups, 30u);
  EXPECT_EQ(s.paid + s.unserved, s.groups) << s.timeline;  // nobody is stuck
  EXPECT_GT(s.paid, 0u);
  EXPECT_EQ(s.score, s.payments + s.cleanBonuses) << s.timeline;
  EXPECT_GE(s.stars, 1) << s.score;
  EXPECT_EQ(play(true).timeline, s.timeline);
}

TEST(ChapterOneShift, LeftAloneEveryGroupIsLostAndNothingStaysBehind) {
  Shift s = play(false);
  EXPECT_GE(s.groups, 30u);
  EXPECT_EQ(s.unserved, s.groups) << s.timeline;
  EXPECT_EQ(s.paid, 0u);
  EXPECT_EQ(s.score, 0);
  EXPECT_EQ(s.leftBehind, 0);
}

}  // namespace
}  // namespace lo::test
