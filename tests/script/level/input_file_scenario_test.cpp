// Input files played through the main loop's input queue: the gestures on a minigame's controls,
// and a click by an object's name that whatever covers the object takes.
#include <gtest/gtest.h>

#include "level_test_support.h"
#include "platform/core/input_script.h"
#include "platform/core/script_services.h"
#include "script/level/playback.h"
#include "tests/script/minigames/minigame_fixture.h"

namespace lo::test {
namespace {

// The position is written by inputLine itself, so a point put into a script here has the same form
// as in a recorded input line.
std::string pointText(Point p) {
  return inputLine({0, InputEvent::Kind::Move, p.x, p.y, ""}).substr(7);  // past "0 move "
}

// Reads the lines and queues them, their times counted from now.
void playInput(const std::string& text) {
  // A text that does not parse fails the test and queues nothing. ASSERT_EQ returns from this
  // helper only, so the calling test runs on.
  InputScript s = parseInputScript(text, "scenario");
  ASSERT_EQ(s.error, "");
  queueInputScript(s, mainLoop().now());
}

class InputFileControls : public MinigameLevel {};
using InputFileClicks = LevelTest;

TEST_F(InputFileControls, APressDragReleaseOfTheSliderCountsOnlyPastTheBarsEnd) {
  struct Case {
    double releaseAt;  // on the bar, of its length 100
    int steps;
  };
  for (Case c : {Case{50, 0}, Case{100, 1}}) {
    define("zip", {rec({{"type", "Slider"}, {"x", -100}, {"y", 0}, {"length", 100}})});
    Value dialog = open("zip");
    Value slider = element(dialog, 1);
    Point knob = at(slider["sliderButton"]), end;
    // The end point is first set in the slider container's own coordinates, then toGlobal turns it
    // in place into the screen position that the input lines need.
    end.x = c.releaseAt;
    asNode(slider["sliderContainer"])->toGlobal(end.x, end.y);
    playInput("16 down " + pointText(knob) + "\n32 move " + pointText(end) + "\n64 up " +
              pointText(end) + "\n");
    // Two frames must reach the press at 16 ms but not the release at 64 ms; the next three pass
    // the release.
    frames(2);
    EXPECT_EQ(slider["sliderButton"]["state"], Value(2)) << "held from the press";
    frames(3);
    EXPECT_EQ(slider["sliderButton"]["state"], Value(0));
    // Letting go halfway leaves the fraction at 0.5 and completes no step; at 100 it is 1 and one
    // step counts.
    EXPECT_DOUBLE_EQ(slider["fraction"].asNumber(), c.releaseAt / 100);
    EXPECT_EQ(dialog["stepsCompleted"], Value(c.steps)) << c.releaseAt;
    // Each case closes its dialog, so the next one opens with no earlier minigame still active.
    invoke(Value(level), "deActivateMiniGame", dialog);
  }
}

TEST_F(InputFileControls, AHeldButtonCountsOnceHeldForItsTime) {
  struct Case {
    const char* release;
    int steps;
  };
  // The press comes at 16 ms, so the button is held for 80 ms in the first case, short of its 160,
  // and for 384 ms in the second.
  for (Case c : {Case{"96", 0}, Case{"400", 1}}) {
    define("pedal", {rec({{"type", "Hold"}, {"x", 0}, {"y", -300}, {"holdTime", 160}})});
    Value dialog = open("pedal");
    Value hold = element(dialog, 1);
    std::string knob = pointText(at(hold["sliderButton"]));
    playInput("# press, then let go\n16 down " + knob + "\n" + c.release + " up " + knob + "\n");
    frames(3);
    EXPECT_EQ(hold["sliderButton"]["state"], Value(2));
    frames(30);
    EXPECT_EQ(hold["sliderButton"]["state"], Value(0));
    EXPECT_EQ(dialog["stepsCompleted"], Value(c.steps)) << "let go at " << c.release;
    invoke(Value(level), "deActivateMiniGame", dialog);
  }
}

// A shelf with a clickable sign drawn over its middle: a click by the shelf's name lands on the
// sign, as a player's would; with the sign hidden, on the shelf.
TEST_F(InputFileClicks, AClickByNameGoesToWhatCoversTheObject) {
  globalTable("scenes").rawset(Value("game"), obj({{"class", "Scene"}}));
  scenes().switchTo("game");
  auto sprite = [](const char* name, double x, double size) {
    return obj({{"class", "Sprite"},
                {"name", name},
                {"x", x},
                {"y", 500},
                {"width", size},
                {"height", size},
                {"clickable", true}});
  };
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("autoStartShift"), true);
  desc->rawset(Value("objects"),
               obj({{"1", sprite("shelf", 500, 200)}, {"2", sprite("sign", 500, 40)}}));
  InputScript input = parseInputScript(
      "1000 click shelf\n2000 click sign\n3000 click shelf\n4000 click nothing\n", "scenario");
  ASSERT_EQ(input.error, "");
  std::vector<std::string> heard;
  bool started = false;
  // The callback runs again and again during playback. Its first call queues the input and sets
  // the click handlers, as the sprites exist only once the level is built. Later calls hide the
  // sign from 2500 ms on, between the second click and the third.
  Playback p = playShift(desc, 16, {}, {}, [&](Level& level) -> std::string {
    if (started) {
      if (level.shiftTime >= 2500)
        first(invoke(Value(&level), "getSpriteExt", "sign"))
            .asTable()
            ->set(Value("visible"), false);
      return "";
    }
    started = true;
    queueInputScript(input, mainLoop().now());
    for (const char* name : {"shelf", "sign"})
      first(invoke(Value(&level), "getSpriteExt", name))
          .asTable()
          ->set(Value("onClick"), fn([&heard, name](Args) -> Values {
                  // The handler runs long after the loop has ended, so it copies name; heard is
                  // held by reference and has to outlive the playback.
                  heard.push_back(name);
                  return {};
                }));
    return "";
  });
  EXPECT_EQ(heard, (std::vector<std::string>{"sign", "sign", "shelf"}));
  std::vector<std::string> clicks;
  for (const std::string& line : p.lines)
    if (line.find(" click ") != std::string::npos) clicks.push_back(line);
  // Clicks land on the first 16 ms frame at or after their time: 1000 becomes 1008 (63 frames),
  // 2000 is exactly 125 frames, 3000 becomes 3008. The line names the sprite that took the click,
  // not the one asked for.
  EXPECT_EQ(clicks, (std::vector<std::string>{"1008 click 500 500 sign", "2000 click 500 500 sign",
                                              "3008 click 500 500 shelf"}));
  // An unknown name adds no click line, only an engine error that carries the time written in the
  // script.
  ASSERT_FALSE(engineErrors().empty());
  EXPECT_EQ(engineErrors().back(), "input at 4000 ms: no object 'nothing' on the screen to click");
}

}  // namespace
}  // namespace lo::test
