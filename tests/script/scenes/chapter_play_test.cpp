// Chapters played from the world map through the one input path, level after level, with the
// coins they earn spent in the shop; the map they leave is read back after a restart.
// CTest plays seed 1; LORISA_CHAPTER_SEEDS="1 2 3 4 5" plays those.
#include "script/autoplay/chapter_play.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/profile/save_store.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

std::vector<uint64_t> seeds() {
  std::vector<uint64_t> out;
  if (const char* e = std::getenv("LORISA_CHAPTER_SEEDS")) {
    std::istringstream in(e);
    for (uint64_t s; in >> s;) out.push_back(s);
  }
  if (out.empty()) out.push_back(1);
  return out;
}

// Boots over slot 1 as saved (a chapter after the first starts with it open) and shows the map.
void bootOnMap(uint64_t seed, const Ref<Table>& profile = {}) {
  saveStore().reset();
  if (profile) saveStore().save("profile_1", Value(profile));
  quietGame(seed);
  scenes().switchTo("map");
  mainLoop().runFor(160);
}

std::string linesOf(const ChapterRun& run) {
  std::string out;
  for (const ChapterLevel& l : run.levels) out += chapterLine(l) + "\n";
  return out;
}

// The scene flow's last lines, for a failure's message.
std::string flowTail() {
  std::string out;
  const auto& flow = scenes().flow;
  for (size_t i = flow.size() > 30 ? flow.size() - 30 : 0; i < flow.size(); ++i)
    out += flow[i] + "\n";
  return out;
}

double price(const std::string& upgrade) {  // "1-5"
  std::string c = upgrade.substr(0, upgrade.find('-')), n = upgrade.substr(upgrade.find('-') + 1);
  return global("upgradesv2")[Value("chapter0" + c)][Value("upgrade0" + n)]["price"].asNumber();
}

bool bought(int chapter, int n) {
  return first(invoke(global("player")["upgradeManager"], "isUpgradeUnlocked", chapter - 1, n - 1))
      .truthy();
}

class SeasonChapter : public ::testing::TestWithParam<int> {
 protected:
  Ref<Table> start() const {
    return GetParam() > 1 ? chapterOpenProfile(GetParam()) : Ref<Table>();
  }
  TempDataFolder data;
};

TEST_P(SeasonChapter, WinsEveryStoryLevelTheSameWayPerSeedAndTheMapOutlastsARestart) {
  const int chapter = GetParam();
  for (uint64_t seed : seeds()) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    data.clear();
    bootOnMap(seed, start());
    ChapterRun run = playChapter(chapter);
    std::string lines = linesOf(run);
    ASSERT_TRUE(run.won) << run.error << "\n" << lines;
    int story = 0;
    for (const ChapterLevel& l : run.levels) {
      EXPECT_TRUE(l.error.empty()) << chapterLine(l);
      if (l.story) {
        ++story;
        EXPECT_GE(l.stars, 1) << chapterLine(l);
      }
    }
    EXPECT_EQ(story, 10);
    // Every challenge level and the endless level come after the story, opened by it.
    EXPECT_EQ(run.levels.size(), 15u) << lines;
    mainLoop().runFor(6000);  // the last visit's new stars grow in
    MapView before = readMap();
    EXPECT_TRUE(before.nodes[std::to_string(chapter + 1) + "-1"].first) << lines;

    bootOnMap(seed);  // a restart from the saved profile
    mainLoop().runFor(6000);
    MapView after = readMap();
    EXPECT_EQ(after.coins, before.coins);
    for (const auto& [key, state] : before.nodes) EXPECT_EQ(after.nodes[key], state) << key;

    data.clear();
    bootOnMap(seed, start());
    EXPECT_EQ(linesOf(playChapter(chapter)), lines) << "the same seed, another run";
  }
}

std::string chapterName(const ::testing::TestParamInfo<int>& info) {
  return "chapter" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Chapters, SeasonChapter, ::testing::Values(1, 2, 3), chapterName);

// A fresh profile: the first three levels pay for the upgrade of the shop's tutorial, which runs
// at the first shop that can sell it; every coin is the shifts' pay less the prices.
TEST(SeasonStart, FreshProfileBuysTheTutorialsUpgradeWithItsFirstLevelsPay) {
  TempDataFolder data;
  bootOnMap(1);
  ChapterPlayOptions first3;
  first3.storyLevels = 3;
  first3.bonus = false;
  ChapterRun run = playChapter(1, first3);
  std::string lines = linesOf(run);
  ASSERT_TRUE(run.won) << run.error << "\n" << lines;
  ASSERT_EQ(run.levels.size(), 3u) << lines;
  double pay = 0, spent = 0;
  std::vector<std::string> all;
  for (const ChapterLevel& l : run.levels) {
    EXPECT_GE(l.stars, 1) << chapterLine(l);
    pay += l.score;
    for (const std::string& u : l.bought) spent += price(u), all.push_back(u);
  }
  ASSERT_FALSE(all.empty()) << lines;
  EXPECT_EQ(all.front(), "1-5") << "the tutorial's tile comes first";
  EXPECT_TRUE(bought(1, 5));
  EXPECT_TRUE(global("player")["shopTutorialSeen"].truthy());
  EXPECT_EQ(run.levels.back().coins, pay - spent) << lines;
  // Each level opened the next; level 2 its challenge too.
  EXPECT_EQ(run.levels[0].unlocked, std::vector<std::string>{"1-2"});
  EXPECT_EQ(run.levels[1].unlocked, (std::vector<std::string>{"1-2b", "1-3"}));
}

// Chapters 4 to 6 hold their locations' defaults only: each level still builds, serves customers
// in its shift and comes back to the map. The profile opens them all; no spin is due.
class DefaultsChapter : public ::testing::TestWithParam<int> {};

TEST_P(DefaultsChapter, EveryLevelPlaysAShiftWithCustomersServedAndReturnsToTheMap) {
  const int chapter = GetParam();
  TempDataFolder data;
  Ref<Table> profile = chapterOpenProfile(chapter);
  Ref<Table> stats = Table::make();
  for (int l = 1; l <= 10; ++l)
    stats->rawset(Value("2-" + std::to_string(chapter) + "-" + std::to_string(l) + "-0"),
                  Value(record({{"completionState", 1}, {"seenStarAnimation", 1}})));
  profile->rawset(Value("levelStats"), Value(stats));
  profile->rawset(
      Value("unlockedLevel"),
      Value(record({{"seasonID", 2}, {"chapterID", chapter}, {"levelID", 10}, {"bonusID", 0}})));
  profile->rawset(Value("currentEndlessChapter"), chapter);
  profile->rawset(Value("endlessResetSeconds"), 86400);
  bootOnMap(1, profile);
  std::vector<std::string> keys;
  for (int l = 1; l <= 10; ++l) {
    keys.push_back(std::to_string(chapter) + "-" + std::to_string(l));
    if (l == 2 || l == 4 || l == 7 || l == 9 || l == 10) keys.push_back(keys.back() + "b");
  }
  for (const std::string& key : keys) {
    size_t asserted = rt().assertions.size();
    ChapterLevel l = visitLevel(key, false);
    EXPECT_TRUE(l.error.empty()) << chapterLine(l);
    EXPECT_EQ(l.key, key);
    EXPECT_GT(l.served, 0) << chapterLine(l) << "\n" << flowTail();
    for (size_t i = asserted; i < rt().assertions.size(); ++i)
      ADD_FAILURE() << key << ": " << rt().assertions[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Chapters, DefaultsChapter, ::testing::Values(4, 5, 6), chapterName);

}  // namespace
}  // namespace lo::test
