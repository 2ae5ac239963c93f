// A level's story scenes as a player sees them, from the map through the one input path: each
// story scene plays over a level of its own location whose cast speaks, the scripted player
// answers the balloons, and the scenes follow the scene list around the shift.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/data_reader.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"
#include "platform/level/balloon_dialog.h"
#include "script/autoplay/level_round_trip.h"
#include "tests/script/ui/front_end/front_end_fixture.h"

namespace lo {
namespace {

// Chapter 1 open up to level 10, the shop's tutorial behind it.
constexpr const char* kProfile =
    "unlockedLevel = { seasonID = 2, chapterID = 1, levelID = 10, bonusID = 0 }\n"
    "mapPage = 0\nshopTutorialSeen = true\nlevelStats = {}\n";

// What one scene's level showed.
struct SceneSeen {
  Ref<Level> level;
  bool shift = false;
  std::set<std::string> speakers;  // owners of the balloons that stood
};

class StoryScenes : public testing::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    setGlobal("player",
              first(Value(getClass("TorPlayer"))[K::new_](Value(readData(kProfile, "fixture")))));
    ASSERT_TRUE(first(invoke(global("player"), "saveToDisk")).truthy());
    quietGame();  // the game starts over the saved profile
  }
  // Plays the level from the map, noting each scene's level as it goes.
  RoundTrip visit(const std::string& name) {
    RoundTripHooks hooks;
    hooks.inLevel = [this](Level& l) {
      if (seen.empty() || seen.back().level.get() != &l)
        seen.push_back({Ref<Level>(&l), false, {}});
      SceneSeen& s = seen.back();
      s.shift = s.shift || l.shiftStarted;
      GameNode* root = l.gameLayer.get();
      for (GameNode* n = root; n; n = n->getNext(root))
        if (dynamic_cast<BalloonDialog*>(n) && !n->deleted && n->parent())
          s.speakers.insert(n->parent()->name);
    };
    scenes().switchTo("map");
    run(200);
    return playFromMap(name, 3600000, hooks);
  }
  // The flow's lines hold these, in this order.
  static void expectFlow(const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& line : scenes().flow)
      if (at < expected.size() && line.find(expected[at]) != std::string::npos) ++at;
    EXPECT_EQ(at, expected.size())
        << "missing from the flow: " << expected[std::min(at, expected.size() - 1)];
  }
  std::vector<SceneSeen> seen;
};

// Level 6: a story at Fran's before the shift, the shift, and a story there after it.
TEST_F(StoryScenes, StoryScenesPlayOverTheirBackdropWithItsCastAroundTheShift) {
  size_t errors = engineErrors().total(), asserts = rt().assertions.size();
  RoundTrip trip = visit("1-6");
  ASSERT_TRUE(trip.backOnMap) << trip.error;
  EXPECT_EQ(engineErrors().total(), errors) << engineErrors().back();
  ASSERT_EQ(rt().assertions.size(), asserts) << rt().assertions.back();
  expectFlow({"level 1-6", "scene_01 story", "scene_02 shift start", "scene_02 shift end",
              "dialog levelDone", "close levelDone", "scene_03 story", "level 1-6 done",
              "scene map"});
  ASSERT_EQ(seen.size(), 3u);
  // The backdrop's cast of this level spoke, so it resolved; the objects of other levels stayed
  // out of its stage.
  for (const char* actor : {"jenny", "kitty", "virginia", "fran"})
    EXPECT_TRUE(seen[0].speakers.count(actor)) << actor;
  EXPECT_EQ(seen[0].level->gameLayer->findChild("white_overlay"), nullptr);  // level 9's
  EXPECT_FALSE(seen[0].shift);
  EXPECT_TRUE(seen[1].shift);
  EXPECT_FALSE(seen[2].shift);
  EXPECT_FALSE(seen[2].speakers.empty());
  // Each scene's level left when the next scene began.
  EXPECT_TRUE(seen[0].level->deleted);
  EXPECT_TRUE(seen[1].level->deleted);
}

}  // namespace
}  // namespace lo
