// The in-level bar: the score fill and its goals, the goal floaters and the tag, the frozen first
// frames, the slide, the endless clock faces, the episode box by kind of level, and the fill as
// drawn.
#include <cmath>

#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/core/widgets.h"
#include "platform/render/renderer.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

class InGameBar : public LevelTest {
 protected:
  // Goals 100, 400 and 700; the level starts without its shift.
  Ref<Level> make(std::initializer_list<std::pair<Value, Value>> values = {},
                  const Value& levelKey = Value()) {
    if (!levelKey.isNil()) global("player").asTable()->set(Value("currentLevel"), levelKey);
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("scores"), Value(list({Value(list({Value(100), Value(400), Value(700)}))})));
    for (const auto& [k, v] : values) desc->rawget(Value("values")).asTable()->rawset(k, v);
    Ref<Level> level = build(desc);
    bar = global("guiBar");
    return level;
  }
  static Value key(double level, double bonus) {
    return rec({{"seasonID", 2}, {"chapterID", 1}, {"levelID", level}, {"bonusID", bonus}});
  }
  GameNode& part(const char* name) { return *asNode(bar)->findChild(name); }
  std::string text(const char* name) { return part(name).text; }
  double fill() { return part("score_bar").get(Value("fraction")).asNumber(); }
  void score(Level& level, double s) {
    level.set(Value("score"), s);
    invoke(bar, "updateScore", false);
  }
  // The goal floaters added so far, as their goal numbers.
  static std::vector<int> floaters() {
    std::vector<int> out;
    Table* req = global("floaterManager")["requests"].asTable();
    for (size_t i = 1; req && i <= req->length(); ++i) {
      Value call = req->rawget(Value(double(i)));
      if (call[1] == Value("addFloater") && call[2]["class"] == Value("FloaterEarnStar"))
        out.push_back(int(call[2]["starId"].asNumber()));
    }
    return out;
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) mainLoop().tick(16);
  }
  Value bar;
};

TEST_F(InGameBar, TheFillFollowsTheGoalsPiecewiseUpToTheMaximum) {
  const double g1 = 430.0 / 790, g2 = 570.0 / 790, g3 = 710.0 / 790;
  Ref<Level> level = make();  // maximumScore 1.5 x goal 3 = 1050
  const std::pair<double, double> cases[] = {{0, 0},    {50, g1 / 2},
                                             {100, g1}, {250, (g1 + g2) / 2},
                                             {400, g2}, {550, (g2 + g3) / 2},
                                             {700, g3}, {875, (g3 + 1) / 2},
                                             {1050, 1}, {5000, 1}};
  for (auto [s, p] : cases) {
    score(*level, s);
    EXPECT_NEAR(fill(), p, 1e-9) << s;
    EXPECT_NEAR(asNode(bar)->findChild("score_bar")->clipRect->width, p * 790, 1e-6) << s;
    EXPECT_EQ(text("score_value"), numberText(s));
  }
  // With the third goal at the maximum, a score past it keeps the fill at the third mark.
  Ref<Level> capped = make({{"maximumScore", 700}});
  score(*capped, 900);
  EXPECT_NEAR(fill(), g3, 1e-9);
  // The endless wave count multiplies the shown score.
  capped->set(Value("EndlessWaveCount"), 3);
  score(*capped, 50);
  EXPECT_EQ(text("score_value"), "150");
}

// Drawn at one pixel a unit, the fill at half the score's way shows its left half only.
TEST_F(InGameBar, AScreenshotAtHalfTheFillShowsHalfAFill) {
  Ref<Level> level = make();
  invoke(bar, "showHide", true, false);
  score(*level, 100 * 0.5 / (430.0 / 790));  // the fill rises evenly to the first goal's mark
  ASSERT_NEAR(fill(), 0.5, 1e-9);
  std::string error;
  auto renderer = Renderer::offscreen(2048, 1536, error);
  ASSERT_TRUE(renderer) << error;
  scenes().switchTo("game");  // a scene to draw the level in
  scenes().current()->addChild(Ref<GameNode>(level.get()));
  renderer->draw();
  GameNode& f = part("score_bar");
  ASSERT_TRUE(f.shownInTree());
  Rgb colour = placeholderColour(f.image);
  // Along a line low in the fill (clear of its placeholder's name), the share of each half that
  // shows the fill's colour.
  auto share = [&](double from, double to) {
    int in = 0, all = 0;
    for (double x = from; x < to; x += 5, ++all) {
      double px = x, py = 14;
      f.toGlobal(px, py);
      in += renderer->pixel(int(px), int(py)) == colour;
    }
    return double(in) / all;
  };
  EXPECT_GT(share(-785, -400), 0.8);
  EXPECT_LT(share(-390, -5), 0.1);
}

TEST_F(InGameBar, AJumpPastTwoGoalsGivesOneFloaterAndTheTagNamesTheNextGoal) {
  Ref<Level> level = make();
  EXPECT_EQ(text("score_tag_text"), "100");
  score(*level, 450);
  EXPECT_EQ(floaters(), std::vector<int>{2});
  EXPECT_EQ(part("score_tag").x, part("3star_indicator").x);
  EXPECT_EQ(text("score_tag_text"), "700");
  score(*level, 460);
  score(*level, 700);
  EXPECT_EQ(floaters(), (std::vector<int>{2, 3}));
  EXPECT_FALSE(part("score_tag").visible);
  score(*level, 10);  // the goals met stay handled
  score(*level, 800);
  EXPECT_EQ(floaters(), (std::vector<int>{2, 3}));
  EXPECT_EQ(global("floaterManager")["requests"][1][2]["type"], Value("star"));
}

TEST_F(InGameBar, TheScoreStandsForTheFirstHundredFramesAndWhileOutOfGameplay) {
  Ref<Level> level = make();
  level->set(Value("score"), 150);
  frames(100);
  EXPECT_EQ(text("score_value"), "0");
  frames(1);
  EXPECT_EQ(text("score_value"), "150");
  level->set(Value("isGamePlayLevel"), false);
  level->set(Value("score"), 300);
  level->set(Value("miceFound"), 1);
  frames(5);
  EXPECT_EQ(text("score_value"), "150");
  EXPECT_EQ(text("mouse_count"), "0");
  level->set(Value("isGamePlayLevel"), true);
  frames(1);
  EXPECT_EQ(text("score_value"), "300");
  EXPECT_EQ(text("mouse_count"), "1");
}

TEST_F(InGameBar, TheSlideWaitsThenTakesTwoSecondsAndDropsRequestsWhileItRuns) {
  Ref<Level> level = make();
  GameNode& box = part("container");
  EXPECT_FALSE(box.visible);
  EXPECT_EQ(box.y, 310);
  invoke(bar, "showHide", true, true);
  EXPECT_TRUE(bar["isAnimating"].truthy());
  frames(5);  // 80 ms: still in the pause
  EXPECT_EQ(box.y, 310);
  invoke(bar, "showHide", false, false);  // dropped
  frames(70);                             // 1200 ms: on the way
  EXPECT_TRUE(box.visible);
  EXPECT_GT(box.y, 0);
  EXPECT_LT(box.y, 310);
  frames(57);  // 2112 ms
  EXPECT_EQ(box.y, 0);
  EXPECT_FALSE(bar["isAnimating"].truthy());
  EXPECT_TRUE(bar["isShowingHUD"].truthy());
  EXPECT_EQ((*level)["layoutCount"], Value(1));
  invoke(bar, "showHide", true, true);  // already shown: no slide
  EXPECT_FALSE(bar["isAnimating"].truthy());
  invoke(bar, "showHide", false, true);
  frames(132);
  EXPECT_FALSE(box.visible);
  EXPECT_EQ(box.y, 310);
}

TEST_F(InGameBar, EndlessClockFacesTurnRedAtOnceButComeBackThroughOrange) {
  Ref<Level> level = make({}, key(10, 1));
  EXPECT_TRUE(bar["endlessMode"].truthy());
  EXPECT_EQ(bar["indicatorType"], Value("diamond"));
  EXPECT_EQ(part("1star_image").image, "images/gui/hud/diamond");
  EXPECT_TRUE(part("mouse_count").visible);
  EXPECT_EQ(part("episode_text").textId, "ENDLESS");
  EXPECT_FALSE(part("episode_value").visible);
  auto& clock = dynamic_cast<Clock&>(part("clock"));
  EXPECT_TRUE(clock.reversed);
  clock.endTime = 1000;
  // Time past -> the share left the pointer shows -> the face state after the frame.
  const std::pair<double, int> steps[] = {{100, 1}, {500, 1}, {800, 3}, {500, 2},
                                          {400, 1}, {760, 3}, {750, 3}, {300, 2}};
  for (auto [past, state] : steps) {
    clock.time = past;
    invoke(bar, "updateClockFrame");
    EXPECT_EQ(bar["currentClockFaceState"].asNumber(), state) << past;
  }
  EXPECT_EQ(clock.faceImage, "images/gui/hud/clock_frame_orange");
  invoke(bar, "updateClockFrame");
  EXPECT_EQ(clock.faceImage, "images/gui/hud/clock_frame_green");
}

TEST_F(InGameBar, TheEpisodeBoxNamesTheLevelByItsKind) {
  make({}, key(7, 1));
  EXPECT_EQ(part("episode_text").textId, "BONUS");
  EXPECT_EQ(text("episode_value"), "3");
  EXPECT_EQ(bar["indicatorType"], Value("diamond"));
  EXPECT_FALSE(part("mouse_count").visible);
  make({}, key(3, 0));
  EXPECT_EQ(part("episode_text").textId, "EPISODE");
  EXPECT_EQ(text("episode_value"), "1-3");
  EXPECT_EQ(bar["indicatorType"], Value("star"));
  setGlobal("UseFlamingoEasterEgg", true);
  make({}, key(9, 1));
  EXPECT_EQ(part("episode_text").textId, "FLAMINGO_LEVEL");
  EXPECT_FALSE(part("episode_value").visible);
}

TEST_F(InGameBar, TheBarHoldsTheHeroinesTrayAndShowsTheMouseOnce) {
  Ref<Level> level = make({{"maxTraySize", 3}});
  Value tray = first(invoke(Value(level), "getDefaultTray"));
  EXPECT_EQ(asNode(tray), &part("tray"));
  EXPECT_EQ(tray["maxTraySize"].asNumber(), 3);
  EXPECT_EQ(part("tray").image, "images/gui/hud/tray3");
  for (const auto& node : level->guiLayer->children())  // the build's own tray left
    EXPECT_NE(node->name, "tray");
  EXPECT_FALSE(part("mouse_found").visible);
  invoke(bar, "showMouse");
  invoke(bar, "showMouse");
  EXPECT_TRUE(part("mouse_found").visible);
  EXPECT_EQ(part("mouse_found").children().size(), 1u);  // one burst
  EXPECT_EQ(first(invoke(bar, "getVerticalHUDVisibleWidth")).asNumber(), 230);
  tray.asTable()->set(Value("maxSize"), 2);  // as a tray event takes places away
  frames(1);
  EXPECT_EQ(part("tray").image, "images/gui/hud/tray2");
}

}  // namespace
}  // namespace lo::test
