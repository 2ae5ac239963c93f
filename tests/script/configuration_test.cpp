// The configuration: content paths and branding loaded, a missing file named by its path.
#include "script/configuration.h"

#include "engine/content_loader.h"
#include "tests/script/game_test_support.h"

namespace lo {
namespace {

using Configuration = testing::GameTest;

// Guards the configuration that other scripts read as globals. The number-6 lookup below reads the
// last location name, since script tables count from 1.
TEST_F(Configuration, ContentPathsAndBrandingAreLoaded) {
  EXPECT_EQ(global("WISP.locationNames").asTable()->length(), 6u);
  EXPECT_EQ(global("WISP.locationNames")[Value(6)].str(), "gameplay_chapter6_sebastian");
  EXPECT_EQ(global("WISP.layoutPath").str(), "locations\\{0}\\layout");
  EXPECT_EQ(global("WISP.chapterPath").str(), "chapters\\season02\\chapter{0}\\");
  EXPECT_EQ(global("WISP.levelPath").str(), "\\gameplay");
  EXPECT_EQ(global("SPLASH_FADE_OUT_TIME").asNumber(), 2500);
  EXPECT_EQ(global("saveDataAppend").str(), "quillfern/lorisa");
  EXPECT_TRUE(global("saveDataLocalOnly").asBool());
  EXPECT_TRUE(rt().assertions.empty());
}

TEST_F(Configuration, AMissingFileIsReportedByPath) {
  // A root that cannot exist makes the load fail, whatever the machine holds.
  setContentRoot("/nonexistent");
  installConfiguration();
  // Put back before the checks, since a failed ASSERT_EQ returns at once and would skip a later
  // reset.
  setContentRoot("");
  // Checked with ASSERT so that entry 0 is not read from an empty list.
  ASSERT_EQ(rt().assertions.size(), 2u);
  EXPECT_NE(rt().assertions[0].find("WISP"), std::string::npos);
}

}  // namespace
}  // namespace lo
