// Chapter 2's story around the shifts of levels 6 to 10, as a player meets it: level 8 from the
// map through the one input path with every balloon it opens noted, and level 9's set-up of the
// shift played in the gameplay scene until the shift runs.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/balloon_dialog.h"
#include "platform/level/level.h"
#include "script/autoplay/level_round_trip.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/level_description.h"
#include "tests/script/ui/front_end/front_end_fixture.h"

namespace lo {
namespace {

// The first profile slot, saved: chapter 2 open up to level 10 on the map's second page, the
// shop's tutorial behind it.
constexpr const char* kProfile =
    "saved = saved or {}\nsaved.version = 1\nsaved.data = {\n"
    "  id = 1, mapPage = 1, shopTutorialSeen = true, levelStats = {},\n"
    "  unlockedLevel = { seasonID = 2, chapterID = 2, levelID = 10, bonusID = 0 },\n}\n";

class ChapterTwoStory : public testing::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::ofstream(folder / "profile_1.cfg") << kProfile;
    quietGame();  // the game starts over the saved profile
  }
};

// The text ids of the balloons standing in the level now.
void noteBalloons(Level& level, std::set<std::string>& ids) {
  GameNode* root = level.gameLayer.get();
  for (GameNode* n = root; n; n = n->getNext(root))
    if (dynamic_cast<BalloonDialog*>(n) && !n->deleted)
      if (GameNode* label = n->findChild("message")) ids.insert(label->textId);
}

// Level 8's first scene switches its opening line off: the banner is followed by the next line,
// and the switched-off one opens no balloon in any scene of the visit.
TEST_F(ChapterTwoStory, LevelEightNeverShowsItsSwitchedOffLine) {
  std::set<std::string> shown;
  RoundTripHooks hooks;
  hooks.inLevel = [&](Level& l) { noteBalloons(l, shown); };
  scenes().switchTo("map");
  run(200);
  RoundTrip trip = playFromMap("2-8", 3600000, hooks);
  ASSERT_TRUE(trip.backOnMap) << trip.error;
  for (const char* id : {"EP02_DAY08_DAY_START_1", "EP02_DAY08_DAY_START_3", "EVENT_CH2_LVL8_1",
                         "EP02_DAY08_DAY_END_0", "EP02_DAY08_DAY_END_4"})
    EXPECT_TRUE(shown.count(id)) << id;
  EXPECT_FALSE(shown.count("EP02_DAY08_DAY_START_0"));
}

// Level 9's set-up hides the left fitting room for the shift; its doors start at the layout's
// frame, 0 (open: the event's first order walks its customer in through them; 1 is closed), and
// its station stays closed to the shop's customers while the shift runs.
TEST_F(ChapterTwoStory, LevelNinesShiftStartsWithTheBoothClosedToCustomers) {
  Ref<Level> level = buildLevelInScene(buildLevelDescription(parseLevelName("2-9")));
  ASSERT_TRUE(level);
  auto object = [&](const char* name) {
    return asNode(first(invoke(Value(level.get()), "resolveSprite", name)));
  };
  GameNode* station = object("stationFitting2");
  GameNode* doors = object("stationFitting2_doors");
  ASSERT_TRUE(station && doors);
  EXPECT_TRUE(station->visible);  // the layout shows it; the story hides it
  BalloonAnswerer answer;
  for (int f = 0; f < 40000 && !level->shiftStarted; ++f) {
    answer.frame(level->gameLayer.get());
    mainLoop().tick(16);
  }
  ASSERT_TRUE(level->shiftStarted);
  EXPECT_FALSE(station->visible);
  EXPECT_EQ(doors->frame, 0);
}

}  // namespace
}  // namespace lo
