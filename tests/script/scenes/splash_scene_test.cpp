// The splash scene and the loading transition with its tips and picture.
#include "script/scenes/splash_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/node_builder.h"
#include "platform/core/screen.h"
#include "tests/platform/scene_fixture.h"
#include "tests/script/game_test_support.h"

namespace lo::testing {
namespace {

using Scenes = GameTest;
using Lines = std::vector<std::string>;

// The fade-in is fixed at 400 ms while the display and fade-out times are read from the globals.
// The flow check at the end expects the map at 3400, so those two have to add up to 3000 ms.
TEST_F(Scenes, SplashFadesInShowsAndFadesOutForTheBrandingTimes) {
  setGlobal("SPLASH_FADE_IN_TIME", Value(400));
  double in = 400, shown = global("SPLASH_DISPLAY_TIME").asNumber(),
         out = global("SPLASH_FADE_OUT_TIME").asNumber();
  scenes().switchTo("splash");
  EXPECT_EQ(sceneId(), "splash");
  EXPECT_EQ(sceneAlpha(), 0);
  const Scene& splash = *scenes().current();
  EXPECT_EQ(std::vector({splash.x, splash.y, splash.width, splash.height}),
            std::vector({screen().unitWidth / 2, screen().unitHeight / 2, 2048.0, 1536.0}));
  // Half of the 400 ms fade-in gives alpha 0.5 and the second half gives 1, which pins a linear
  // fade.
  run(in / 2, 10);
  EXPECT_DOUBLE_EQ(sceneAlpha(), 0.5);
  run(in / 2, 10);
  EXPECT_DOUBLE_EQ(sceneAlpha(), 1);
  run(shown, 10);
  EXPECT_DOUBLE_EQ(sceneAlpha(), 1);  // still fully shown at the end of the display time
  run(out / 2, 10);
  EXPECT_DOUBLE_EQ(sceneAlpha(), 0.5);
  // Stops 10 ms short of the end, so the scene change is pinned to the last step and not merely to
  // some time in the fade-out.
  run(out / 2 - 10, 10);
  EXPECT_EQ(sceneId(), "splash");
  run(10, 10);
  EXPECT_EQ(sceneId(), "map");
  EXPECT_EQ(scenes().flow, (Lines{"0 scene splash", "3400 scene map", "3400 dialog map_world",
                                  "3400 dialog MapLevelStatsDialog", "3400 dialog start_dialog"}));
  EXPECT_EQ(global("scene"), Value(static_cast<Table*>(scenes().current())));
}

// The flow puts the new scene at 316 ms. The run of 16 ms therefore sees the transition standing
// over the old scene, 336 ms is past the change, and 656 ms is past the transition itself.
TEST_F(Scenes, TransitionCoversTheSceneChange) {
  scenes().switchTo("map");
  global("QF.setTransition")(Value("splashTransition"));
  global("QF.createAndGotoScene")(Value("splash"));
  run(16);
  GameNode* t = scenes().transition();
  ASSERT_NE(t, nullptr);
  GameNode* picture = heroinePicture(t);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->image.rfind("images/gui/screen_loading/lorisaloading_", 0), 0u);
  std::string tip = t->children()[2]->textId;
  EXPECT_EQ(tip.rfind("LOADING_TIP_", 0), 0u);
  // The prefix "LOADING_TIP_" is 12 characters long, so a text id of "LOADING_TIP_7" leaves "7" to
  // be parsed.
  int n = std::stoi(tip.substr(12));
  EXPECT_TRUE(n >= 1 && n <= 11);
  run(320);
  EXPECT_EQ(sceneId(), "splash");
  run(320);
  EXPECT_EQ(scenes().transition(), nullptr);
  EXPECT_EQ(scenes().flow,
            (Lines{"0 scene map", "0 dialog map_world", "0 dialog MapLevelStatsDialog",
                   "0 dialog start_dialog", "0 transition splashTransition", "316 scene splash"}));
}

TEST_F(Scenes, EveryLoadingTransitionShowsTheSameTipAndADrawnPicture) {
  scenes().switchTo("map");
  std::vector<std::string> tips, pictures;
  for (int i = 0; i < 6; ++i) {
    global("QF.setTransition")(Value("splashTransition"));
    // Even rounds go to the splash and odd ones to the map, so each round asks for a scene other
    // than the current one.
    global("QF.createAndGotoScene")(Value(i % 2 ? "map" : "splash"));
    run(16);
    GameNode* t = scenes().transition();
    ASSERT_NE(t, nullptr);
    tips.push_back(t->children()[2]->textId);
    GameNode* picture = heroinePicture(t);
    EXPECT_EQ(picture->y, -100);
    picture->y = 40;  // moved: the next activation puts it back
    pictures.push_back(picture->image);
    // With the 16 ms above this makes 716 ms a round, enough for the transition to end before the
    // next one is requested.
    run(700);
  }
  EXPECT_EQ(std::count(tips.begin(), tips.end(), tips[0]), 6);
  // std::unique drops only adjacent repeats, so the names are sorted first; a result above 1 means
  // at least two different pictures in six rounds.
  std::sort(pictures.begin(), pictures.end());
  EXPECT_GT(std::unique(pictures.begin(), pictures.end()) - pictures.begin(), 1);
}

// The tip is drawn when the declarations are made: 0 only for a profile in chapter 6.
TEST_F(Scenes, TipZeroOnlyForAProfileInChapterSixAndActivationResetsThePicture) {
  // Installs the declarations 200 times to draw as many tips and returns them sorted, so front()
  // is the lowest drawn and back() the highest.
  auto tipsDrawn = [] {
    std::vector<int> tips;
    for (int i = 0; i < 200; ++i) {
      installSplashScenes();
      // Component 3 counts from 1; it is the tip that the built node holds as children()[2].
      Value tip = global("scenes.splashTransition.components")[Value(3)][Value("textId")];
      tips.push_back(std::stoi(tip.str().substr(std::string("LOADING_TIP_").size())));
    }
    std::sort(tips.begin(), tips.end());
    return tips;
  };
  struct Case {
    Value player;
    int lowest;
  };
  for (const Case& c : {Case{Value(), 1}, Case{rec({{"currentLevel", rec({{"chapterID", 2}})}}), 1},
                        Case{rec({{"currentLevel", rec({{"chapterID", 6}})}}), 0}}) {
    // The player has to be in place before the draws, because the chapter is looked at while the
    // declarations are installed.
    setGlobal("player", c.player);
    std::vector<int> tips = tipsDrawn();
    EXPECT_EQ(tips.front(), c.lowest);
    EXPECT_EQ(tips.back(), 11);
  }
  // Built straight from the declaration with no scene change, so onActivate is called by hand.
  Ref<GameNode> t = buildNode(declaration("scenes", "splashTransition"));
  GameNode* picture = heroinePicture(t.get());
  picture->y = 40;
  invoke(Value(t), Value("onActivate"));
  EXPECT_EQ(picture->y, -100);
  // Drawn in order: the picture and the tip over the background.
  ASSERT_EQ(t->children().size(), 3u);
  EXPECT_EQ(t->children()[0]->image, "images/gui/screen_loading/background");
  EXPECT_EQ(t->children()[1].get(), picture);
  EXPECT_EQ(t->children()[2]->name, "LOADING_TIP");
}

}  // namespace
}  // namespace lo::testing
