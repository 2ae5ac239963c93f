// The collectables of the shop interiors in real shifts: a level of each interior played by the
// scripted player through the one input path shows its mice and catches them, finds the
// interior's hidden achievement objects (their achievements won), counts the mice in its result
// and leaves no mouse out at its end; the endless levels' "spawnMouse" entries show a mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/level_registry.h"
#include "script/level/level_result.h"
#include "script/level/playback.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

struct Hidden {
  const char* name;
  const char* achievement;
};

struct Interior {
  const char* level;
  std::vector<Hidden> hidden;
};

std::ostream& operator<<(std::ostream& os, const Interior& i) {
  return os << i.level;
}

struct Played {
  Playback p;
  std::string timeline;
  double miceFound = -1;  // the level's count at its last frame
};

Played autoplay(const std::string& key, uint64_t seed = 1) {
  std::unique_ptr<ScriptedPlayer> player;
  Played r;
  r.p = playLevelKey(parseLevelName(key), seed, {}, [&](Level& level) -> std::string {
    if (!player) player = std::make_unique<ScriptedPlayer>(level);
    player->frame();
    r.miceFound = level.get(Value("miceFound")).asNumber(-1);
    return "";
  });
  for (const std::string& l : r.p.lines) r.timeline += l + "\n";
  return r;
}

bool endsWith(const std::string& line, const std::string& tail) {
  return line.size() >= tail.size() &&
         line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

// The mice's own lines: how many were found, and whether each show ends in a found or a hide.
struct MouseLines {
  int shown = 0, found = 0;
  bool allBackIn = true;
};

MouseLines mouseLines(const std::vector<std::string>& lines) {
  MouseLines m;
  std::vector<std::string> out;  // the mice showing now
  for (const std::string& l : lines) {
    size_t at = l.find(" mouse ");
    if (at == std::string::npos) continue;
    std::string rest = l.substr(at + 7), name = rest.substr(0, rest.find(' '));
    std::string what = rest.substr(name.size() + 1);
    auto it = std::find(out.begin(), out.end(), name);
    if (what == "show") {
      ++m.shown;
      EXPECT_EQ(it, out.end()) << name << " shows while it is out: " << l;
      out.push_back(name);
    } else if (what == "found" || what == "hide") {
      m.found += what == "found";
      EXPECT_NE(it, out.end()) << name << " goes in without having shown: " << l;
      if (it != out.end()) out.erase(it);
    }
  }
  m.allBackIn = out.empty();
  return m;
}

bool achieved(const char* id) {
  Value entry = first(invoke(global("player")["achievementManager"], "getAchievement", id));
  return entry["achieved"].truthy();
}

class InteriorCollectables : public ::testing::TestWithParam<Interior> {
 protected:
  TempDataFolder data_;
};

TEST_P(InteriorCollectables, AShiftShowsAndCatchesItsMiceAndFindsItsHiddenObjects) {
  const Interior& c = GetParam();
  Played r = autoplay(c.level);
  ASSERT_TRUE(r.p.error.empty()) << r.p.error << "\n" << r.timeline;
  MouseLines m = mouseLines(r.p.lines);
  EXPECT_GE(m.shown, 1) << r.timeline;
  EXPECT_GE(m.found, 1) << r.timeline;
  EXPECT_TRUE(m.allBackIn) << r.timeline;
  EXPECT_EQ(r.miceFound, m.found);
  // A floor with stations ends on its result line, which counts the mice.
  ASSERT_FALSE(r.p.lines.empty());
  if (r.p.lines.back().find(" score ") != std::string::npos) {
    EXPECT_TRUE(endsWith(r.p.lines.back(), " mice " + std::to_string(m.found))) << r.p.lines.back();
  }
  for (const Hidden& h : c.hidden) {
    std::string line = std::string("hidden ") + h.name + " found " + h.achievement;
    EXPECT_NE(r.timeline.find(line), std::string::npos) << line << "\n" << r.timeline;
    EXPECT_TRUE(achieved(h.achievement)) << h.achievement;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryShop, InteriorCollectables,
    ::testing::Values(
        Interior{"1-3", {{"hidden_button", "ACHIEVEMENT_2"}, {"hidden_thimble", "ACHIEVEMENT_3"}}},
        Interior{"2-1",
                 {{"hidden_strawhat", "ACHIEVEMENT_4"}, {"hidden_horseshoe", "ACHIEVEMENT_5"}}},
        Interior{"3-1",
                 {{"hidden_spicebox", "ACHIEVEMENT_6"}, {"hidden_silkthread", "ACHIEVEMENT_7"}}},
        Interior{"4-1",
                 {{"hidden_papercrane", "ACHIEVEMENT_10"}, {"hidden_lantern", "ACHIEVEMENT_11"}}},
        Interior{"5-1",
                 {{"hidden_seashell", "ACHIEVEMENT_12"},
                  {"hidden_bottle", "ACHIEVEMENT_13"},
                  {"hidden_hermitcrab", "ACHIEVEMENT_9"}}},
        Interior{"6-1", {{"hidden_teddy", "ACHIEVEMENT_14"}, {"hidden_ring", "ACHIEVEMENT_16"}}}),
    [](const ::testing::TestParamInfo<Interior>& i) {
      std::string name = std::string("level_") + i.param.level;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

// A mouse of an endless level shows only on its waves' "spawnMouse", at the trigger's moment.
TEST(EndlessCollectables, TheWavesSpawnMouseShowsAMouseThePlayerCatches) {
  TempDataFolder data;
  for (const char* key : {"1-10b", "2-10b"}) {
    SCOPED_TRACE(key);
    Played r = autoplay(key);
    ASSERT_TRUE(r.p.error.empty()) << r.p.error;
    std::string spawnAt;
    for (const std::string& l : r.p.lines)
      if (endsWith(l, " trigger spawnMouse") && spawnAt.empty()) spawnAt = l.substr(0, l.find(' '));
    ASSERT_FALSE(spawnAt.empty()) << r.timeline;
    bool shownThen = false;
    for (const std::string& l : r.p.lines)
      shownThen = shownThen || (l.rfind(spawnAt + " mouse ", 0) == 0 && endsWith(l, " show"));
    EXPECT_TRUE(shownThen) << "no mouse shows at " << spawnAt << "\n" << r.timeline;
    MouseLines m = mouseLines(r.p.lines);
    EXPECT_GE(m.found, 1) << r.timeline;
    EXPECT_TRUE(m.allBackIn) << r.timeline;
  }
}

// What a beach shift found stays won after a restart: the book counts the trophies on its pages
// (the hermit crab's and the bottle's on page 2, the seashell's on page 3) and plays their
// unlocks.
TEST(CollectablesResult, TheBookShowsTheTrophiesAShiftsHiddenObjectsWon) {
  TempDataFolder data;
  ASSERT_TRUE(autoplay("5-1").p.error.empty());
  quietGame();
  openMapPastTitle();
  Value book = first(invoke(global("scene"), "createDialog", "achievements"));
  ASSERT_TRUE(book.isTable());
  invoke(global("scene"), "openDialog", book);
  const char* counts[] = {"0 / 6", "2 / 6", "1 / 6"};
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(toText(book["page" + std::to_string(k) + "tabLabel"]["text"]), counts[k - 1]) << k;
  EXPECT_EQ(book["newUnlocks"], Value(3));
}

// The profile keeps the best count of mice a level found, as it keeps the best stars.
TEST(CollectablesResult, TheLevelStatisticsKeepTheMostMiceFound) {
  TempDataFolder data;
  quietGame();
  Value player = global("player");
  LevelKey key = parseLevelName("2-3");
  for (int mice : {2, 1, 0}) recordLevelResult(player, key, LevelResult{0, 0, mice});
  Value stats = first(invoke(player, "getLevelStats", levelInfoOf(key)));
  EXPECT_EQ(stats["miceFound"].asNumber(-1), 2);
}

}  // namespace
}  // namespace lo::test
