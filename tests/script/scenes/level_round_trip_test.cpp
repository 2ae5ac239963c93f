// A level visited from the map and played to its end through the one input path: the popup, the
// scene list with the shift played by the scripted player, the results and the way back.
#include "script/autoplay/level_round_trip.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/profile/save_store.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

namespace fs = std::filesystem;

class LevelRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "lorisa-trip-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    folder = templ;
    ::setenv("LORISA_DATA_DIR", folder.c_str(), 1);
    quietGame();
  }
  void TearDown() override {
    ::unsetenv("LORISA_DATA_DIR");
    fs::remove_all(folder);
  }
  static Value node(const std::string& name) {
    Dialog* map = scenes().findDialog("map_world");
    return map ? Value(static_cast<Table*>(map->findChild("level " + name))) : Value();
  }
  std::string folder;
};

TEST_F(LevelRoundTrip, FreshProfilePlaysLevelOneFromTheMapAndComesBackWithItsStars) {
  scenes().switchTo("map");
  mainLoop().runFor(160);
  ASSERT_FALSE(node("1-2")["enabled"].truthy());
  RoundTrip trip = playFromMap("1-1");
  std::string flowText;
  for (const std::string& l : scenes().flow) flowText += l + "\n";
  ASSERT_TRUE(trip.backOnMap) << trip.error << "\n" << flowText;
  EXPECT_GT(trip.shiftClicks, 0);
  // The way through, in order: the popup's Play, the scene list, the results, the map again.
  std::vector<std::string> expected = {"transition splashTransition",
                                       "scene game",
                                       "level 1-1",
                                       "scene_01 story",
                                       "scene_02 shift start",
                                       "scene_02 shift end",
                                       "scene_02 result score",
                                       "dialog levelDone",
                                       "close levelDone",
                                       "scene_03 story",
                                       "level 1-1 done",
                                       "transition splashTransition",
                                       "scene map",
                                       "dialog map_world"};
  size_t at = 0;
  for (const std::string& line : scenes().flow)
    if (at < expected.size() && line.find(expected[at]) != std::string::npos) ++at;
  EXPECT_EQ(at, expected.size()) << "missing from the flow: "
                                 << expected[std::min(at, expected.size() - 1)];
  mainLoop().runFor(4000);  // the star chain of the new stars
  Value one = node("1-1");
  // The stars the shift earned show on the level's node and are saved.
  double stars = 0;
  for (const std::string& line : scenes().flow)
    if (size_t at = line.find(" stars "); at != std::string::npos)
      stars = std::stod(line.substr(at + 7));
  EXPECT_GE(stars, 1);
  EXPECT_EQ(one["levelStats"]["completionState"].asNumber(), stars);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(asNode(one)->findChild("star" + std::to_string(i))->visible, i <= stars) << i;
  EXPECT_TRUE(node("1-2")["enabled"].truthy());
  // The profile on disk, read back by a store that holds nothing in memory.
  saveStore().reset();
  Value saved = saveStore().load("profile_1");
  ASSERT_TRUE(saved.isTable());
  EXPECT_EQ(saved["levelStats"]["2-1-1-0"]["completionState"].asNumber(), stars);
  EXPECT_EQ(saved["unlockedLevel"]["levelID"].asNumber(), 2);
  EXPECT_EQ(saved["currentLevel"]["levelID"].asNumber(), 1);
  // The shift's score is paid out in coins, once.
  double score = -1;
  for (const std::string& line : scenes().flow)
    if (size_t at = line.find("result score "); at != std::string::npos)
      score = std::stod(line.substr(at + 13));
  EXPECT_GT(score, 0);
  EXPECT_EQ(saved["coins"].asNumber(), score);
}

}  // namespace
}  // namespace lo::test

namespace lo::test {
namespace {

// Map, level, map, ten times in one boot: once the first two trips have made what lasts (the
// profile's stats, the caches, the shop's tutorial state), no trip keeps a table alive.
TEST_F(LevelRoundTrip, TripAfterTripKeepsMemoryFlat) {
  scenes().switchTo("map");
  mainLoop().runFor(160);
  std::vector<size_t> live;
  for (int trip = 0; trip < 10; ++trip) {
    RoundTrip t = playFromMap("1-1");
    ASSERT_TRUE(t.backOnMap) << "trip " << trip << ": " << t.error;
    mainLoop().runFor(4000);
    collectCycles();
    live.push_back(Table::liveCount());
  }
  for (int trip = 3; trip < 10; ++trip) EXPECT_LE(live[trip], live[2]) << "trip " << trip;
}

}  // namespace
}  // namespace lo::test
