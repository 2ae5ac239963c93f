// A level visited from the map and played to its end through the one input path: the popup, the
// scene list with the shift played by the scripted player, the results and the way back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "platform/main_loop.h"
#include "platform/node.h"
#include "platform/save_store.h"
#include "platform/scene.h"
#include "tests/script/game_test_support.h"
#include "tests/support/level_round_trip.h"

namespace lo::test {
namespace {

namespace fs = std::filesystem;

// Level 1-1's gameplay file, which the fixture stands in for.
constexpr const char* kLevelOne = "chapters/season02/chapter01/level01/gameplay";

class LevelRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "lorisa-trip-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    folder = templ;
    ::setenv("LORISA_DATA_DIR", folder.c_str(), 1);
    quietGame();
    registerContentScript(kLevelOne, [](ContentCall& c) {
      return doContent("tests/fixture_round_trip_gameplay", &c.env).values;
    });
  }
  void TearDown() override {
    registerContentScript(kLevelOne, {});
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
  for (const std::string& line : scenes().flow) std::cout << line << "\n";
  ASSERT_TRUE(trip.backOnMap) << trip.error;
  EXPECT_GT(trip.shiftClicks, 0);
}

}  // namespace
}  // namespace lo::test
