// The minigame controls: holds, sliders, buttons, their frame strips and sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/script/minigames/minigame_fixture.h"

namespace lo::test {
namespace {

// Drives one control of an opened minigame with scripted pointer input and reads the result from
// the control's fields and the dialog's stepsCompleted. The helpers file a definition under a
// fixed id, replacing the previous one, open it and keep its dialog in a shared field for the
// checks. Each gesture costs a 16 ms tick of its own, so presses and moves count in the arithmetic
// of held times. A minigame opened while another is active has to wait, so a test that needs input
// on a second one closes the first beforehand.
class MinigameControls : public MinigameLevel {
 protected:
  Value openHold(double holdTime) {
    define("pedal", {rec({{"type", "Hold"}, {"x", 0}, {"y", -300}, {"holdTime", holdTime}})});
    dialog = open("pedal");
    return element(dialog, 1);
  }
  Value openSlider(Extra extra = {}) {
    Value item = rec({{"type", "Slider"}, {"x", -100}, {"y", 0}, {"length", 100}});
    for (const auto& [k, v] : extra) item.asTable()->rawset(k, v);
    define("zip", {item});
    dialog = open("zip");
    return element(dialog, 1);
  }
  // Drags the knob to x on the bar and lets it go there.
  void drag(const Value& slider, double x) {
    holdDown(slider["sliderButton"]);
    moveTo(slider["sliderContainer"], x);
    // The knob's position is read after the move, so the release happens where the knob now stands
    // and not at release's default point 0,0.
    Point p = at(slider["sliderButton"]);
    release(p);
  }
  Value dialog;
};

TEST_F(MinigameControls, AHoldCountsOnTheFirstTickPastItsTimeAndOnlyOnce) {
  Value hold = openHold(160);
  holdDown(hold["sliderButton"]);  // the first 16 ms held
  EXPECT_EQ(hold["sliderButton"]["state"], Value(2));
  // Nine frames on top of the 16 ms of holdDown make 160, which equals the hold time and does not
  // count yet; the tenth brings 176 and completes the step.
  frames(9);
  EXPECT_EQ(hold["heldTime"], Value(160));
  EXPECT_EQ(dialog["stepsCompleted"], Value(0));
  frames(1);
  EXPECT_EQ(dialog["stepsCompleted"], Value(1));
  EXPECT_DOUBLE_EQ(hold["fraction"].asNumber(), 0.99);
  frames(20);
  release();
  EXPECT_EQ(hold["sliderButton"]["state"], Value(0));
  frames(5);
  EXPECT_EQ(dialog["stepsCompleted"], Value(1));
  EXPECT_DOUBLE_EQ(hold["fraction"].asNumber(), 0.99);  // a completed hold does not drain
}

TEST_F(MinigameControls, AHoldLetGoEarlyDrainsAtTheFillingSpeedAndContinuesFromThere) {
  Value hold = openHold(320);
  holdDown(hold["sliderButton"]);
  // 10 x 16 = 160 of 320 ms gives one half. The release frame takes that to 144 and the four
  // frames after it to 80, a quarter, so draining also runs at 16 ms a frame.
  frames(9);
  EXPECT_DOUBLE_EQ(hold["fraction"].asNumber(), 0.5);
  release();  // its frame drains 16 ms
  frames(4);
  EXPECT_DOUBLE_EQ(hold["fraction"].asNumber(), 80.0 / 320);
  frames(20);
  double rest = hold["fraction"].asNumber();
  EXPECT_LE(rest, 0.01);
  frames(5);
  EXPECT_EQ(hold["fraction"].asNumber(), rest);
  holdDown(hold["sliderButton"]);
  EXPECT_DOUBLE_EQ(hold["heldTime"].asNumber(), rest * 320 + 16);
  EXPECT_EQ(dialog["stepsCompleted"], Value(0));
}

TEST_F(MinigameControls, TheGaugeSweepsItsArcFromTheFansCentre) {
  Value hold = openHold(1000);
  Value fill = hold["barFill"];
  EXPECT_EQ(fill["clipFanPointAmount"], Value(100));
  Value centre = first(invoke(fill, "getClipFanPointLocation", 0));
  EXPECT_EQ(centre["x"], Value(0));
  EXPECT_EQ(centre["y"], Value(130));
  // The angles are taken about the node's origin, at a radius of 360, and not about the fan's
  // centre at y 130. atan2 answers between -pi and pi, so std::remainder folds the expected angle
  // into that range: the start of about -3.571 becomes 2.712.
  double start = -2 - std::numbers::pi / 2;
  auto angleOf = [&](int i) {
    Value p = first(invoke(fill, "getClipFanPointLocation", i));
    EXPECT_NEAR(std::hypot(p["x"].asNumber(), p["y"].asNumber()), 360, 1e-9);
    return std::atan2(p["y"].asNumber(), p["x"].asNumber());
  };
  EXPECT_NEAR(angleOf(99), std::remainder(start, 2 * std::numbers::pi), 1e-9);
  invoke(hold, "setProgress", 0.99);
  // Point 99 lies 98 steps past point 1, each of 4 x 0.99 / 100 radians, which makes 3.8808. Added
  // to the start, this gives an angle of about 0.310.
  double sweep = 98 * 4 * 0.99 / 100;
  EXPECT_NEAR(angleOf(99), std::remainder(start + sweep, 2 * std::numbers::pi), 1e-9);
  EXPECT_NEAR(sweep, 3.88, 0.01);
}

TEST_F(MinigameControls, ASliderCountsWhenLetGoBeyondNinetyFivePerCentOnce) {
  struct Case {
    double x;
    int steps;
  };
  for (Case c : {Case{95, 0}, Case{96, 1}}) {
    Value slider = openSlider();
    drag(slider, c.x);
    EXPECT_DOUBLE_EQ(slider["fraction"].asNumber(), c.x / 100);
    EXPECT_EQ(slider["sliderFiller"]["width"], Value(c.x));
    EXPECT_EQ(dialog["stepsCompleted"], Value(c.steps)) << c.x;
    // Closing this dialog makes room for the next one, which would otherwise wait in the queue and
    // miss its drag.
    invoke(Value(level), "deActivateMiniGame", dialog);
  }
  Value slider = openSlider({{"sequential", true}});
  drag(slider, 100);
  // The repeated drag takes three frames, 48 ms, well inside the closing delay of 400 ms, so the
  // dialog is still open and could count a second step.
  drag(slider, 100);
  EXPECT_EQ(dialog["stepsCompleted"], Value(1));
}

TEST_F(MinigameControls, DraggingPastEitherEndKeepsTheKnobAtThatEnd) {
  Value slider = openSlider();
  Value knob = slider["sliderButton"];
  holdDown(knob);
  moveTo(slider["sliderContainer"], -40);
  EXPECT_EQ(knob["x"], Value(0));
  moveTo(slider["sliderContainer"], 170);
  EXPECT_EQ(knob["x"], Value(100));
  EXPECT_EQ(slider["fraction"], Value(1));
  release(at(knob));
  frames(2);
  EXPECT_EQ(knob["x"], Value(100));  // the knob stays where it was let go
}

TEST_F(MinigameControls, TheKnobImageFollowsTheRotation) {
  struct Case {
    double rotation, knobRotation;
    const char* image;
  };
  // The knob turns against the bar in quarter turns, which keeps its picture within 45 degrees of
  // upright: 135 with -90 leaves 45, and 136 with 180 leaves 316, the same as -44. The change from
  // down to left therefore lies just above 135.
  for (Case c :
       {Case{0, 0, "right"}, Case{44, 0, "right"}, Case{90, -90, "down"}, Case{-90, 90, "up"},
        Case{135, -90, "down"}, Case{136, 180, "left"}, Case{-170, 180, "left"}}) {
    Value slider = openSlider({{"rotation", c.rotation}});
    Value knob = slider["sliderButton"];
    EXPECT_EQ(knob["image"], Value(std::string("images/gui/minigames/mg_btn_") + c.image))
        << c.rotation;
    EXPECT_EQ(knob["rotation"], Value(c.knobRotation)) << c.rotation;
    EXPECT_EQ(slider["sliderContainer"]["rotation"], Value(c.rotation));
  }
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
  // Beyond 180 the slider is still built, with the left image, and the complaint is recorded once
  // instead of stopping the opening.
  Value slider = openSlider({{"rotation", 200}});
  EXPECT_EQ(slider["sliderButton"]["image"], Value("images/gui/minigames/mg_btn_left"));
  ASSERT_EQ(rt().assertions.size(), 1u);
  EXPECT_EQ(rt().assertions[0], "Slider rotation should not exceed 180 degrees.");
}

TEST_F(MinigameControls, ARotatedSliderFollowsThePointerAlongItsBar) {
  Value slider = openSlider({{"rotation", 90}});
  drag(slider, 97);
  EXPECT_NEAR(slider["fraction"].asNumber(), 0.97, 1e-9);
  EXPECT_EQ(dialog["stepsCompleted"], Value(1));
}

TEST_F(MinigameControls, APressedButtonSwapsItsImagesAndCannotBePressedAgain) {
  define("two", {button(-200, {{"sound", "sound/press"},
                               {"beforeImages", Value(list({rec({{"class", "Sprite"}})}))},
                               {"afterImages", Value(list({rec({{"class", "Sprite"}})}))}}),
                 button(200)});
  Value d = open("two");
  Value ctl = element(d, 1);
  EXPECT_EQ(asNode(ctl["beforeImages"])->children().size(), 1u);
  EXPECT_FALSE(shown(ctl["afterImages"]));
  // The spot is taken before the press hides the button; the later click goes straight to these
  // coordinates, where the button stood.
  Point p = at(ctl["button"]);
  press(ctl["button"]);
  EXPECT_FALSE(shown(ctl["button"]));
  EXPECT_FALSE(shown(ctl["beforeImages"]));
  EXPECT_TRUE(shown(ctl["afterImages"]));
  EXPECT_EQ(audio().samples.back(), "sound/press");
  mainLoop().queueClick(mainLoop().now() + 16, p.x, p.y);
  frames(1);
  EXPECT_EQ(d["stepsCompleted"], Value(1));
}

TEST_F(MinigameControls, FrameStripsFollowTheButtonsAndTheHold) {
  auto strip = [](const char* name) {
    return rec({{"class", "Sprite"}, {"name", name}, {"frameCount", 3}});
  };
  define("stitch",
         {button(-200, {{"linkedFrameStrip", "seam"}}), button(0, {{"linkedFrameStrip", "seam"}}),
          button(200, {{"linkedFrameStrip", "seam"}}), strip("seam")});
  Value d = open("stitch");
  Value seam = first(invoke(d, "getChildFromParent", "seam"));
  std::vector<double> shownFrames;
  for (int i = 1; i <= 3; ++i) {
    press(element(d, i)["button"]);
    shownFrames.push_back(seam["frame"].asNumber());
  }
  EXPECT_EQ(shownFrames, (std::vector<double>{1, 2, 2}));  // a strip of 3 ends at its last
  define("seamHold", {rec({{"type", "Hold"},
                           {"x", 0},
                           {"y", -300},
                           {"holdTime", 160},
                           {"linkedFrameStrip", "seam"},
                           {"linkedImage", "fabric"}}),
                      strip("seam")});
  // With the three buttons pressed, this just waits out the closing delay. The hold opened next
  // would otherwise be queued and take no press.
  framesToClose(d);
  Value h = open("seamHold");
  Value hold = element(h, 1);
  EXPECT_EQ(hold["linkedImage"]["image"], Value("fabric"));
  EXPECT_EQ(hold["linkedImage"]["x"], Value(20));
  holdDown(hold["sliderButton"]);
  frames(4);  // 80 of 160 ms
  EXPECT_EQ(first(invoke(h, "getChildFromParent", "seam"))["frame"], Value(1));
}

TEST_F(MinigameControls, ALoopingSliderSoundStopsWhenItsDialogGoes) {
  Value slider = openSlider({{"sound", "sound/zip"}, {"looping", true}});
  // The loop is looked up by the slider's node. It is running once the knob has moved, and
  // reaching the end and letting go leaves it on, so stopping it falls to the dialog's closing.
  holdDown(slider["sliderButton"]);
  moveTo(slider["sliderContainer"], 50);
  ASSERT_NE(audio().loopOn(asNode(slider)), nullptr);
  moveTo(slider["sliderContainer"], 100);
  release(at(slider["sliderButton"]));
  ASSERT_NE(audio().loopOn(asNode(slider)), nullptr);  // the control never stops it
  framesToClose(dialog);
  EXPECT_EQ(audio().loopOn(asNode(slider)), nullptr);
  EXPECT_EQ(callCount("stopLoopSample"), 1u);
}

}  // namespace
}  // namespace lo::test
