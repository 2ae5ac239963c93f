// The event ring: its brackets and arc by the event's steps, the description panel with its
// pause and hold, the end marks with their floaters; and the story banner's declaration.
#include <cmath>
#include <numbers>

#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/core/widgets.h"
#include "platform/level/event_bar.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// The arc spans 5.7 radians of the circle's 6.28 and is centred on straight up, which is -pi/2
// with y pointing down. It starts at about -4.42, and the gap of about 0.58 lies at the bottom.
constexpr double kStart = -(5.7 / 2) - std::numbers::pi / 2;

// Builds an event ring on a level inside a bare "game" scene and drives it through the handlers
// the ring offers, reading the results from its named parts.
class Ring : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // A plain scene takes the place of "game" before the switch, so the tests run without the real
    // scene's contents.
    globalTable("scenes").rawset(Value("game"), rec({{"class", "Scene"}}));
    scenes().switchTo("game");
    level = build(baseDesc());
  }
  // Starts from four steps with none passed and lets the given fields override that. The event
  // table stays in the member, so a test can change it in place and then notify the ring.
  Value make(std::initializer_list<std::pair<Value, Value>> fields) {
    event = rec({{"image", "images/events/icon"}, {"eventSteps", 4}, {"eventStepsPassed", 0}});
    for (const auto& [k, v] : fields) event.asTable()->rawset(k, v);
    ring = Value(createEventBar(*level, event));
    return ring;
  }
  GameNode& part(const char* name) { return *asNode(ring)->findChild(name); }
  // Brackets are told from the fill, which is a child of the same bar, by their image. Hidden ones
  // are left out, and the order is that of the children.
  std::vector<GameNode*> shownBrackets() {
    std::vector<GameNode*> out;
    for (const auto& c : part("bar").children())
      if (c->image == "images/gui/event_bar/challenge_bracket" && c->visible)
        out.push_back(c.get());
    return out;
  }
  // The cast is to a reference, so a fill of another type throws instead of giving a null pointer.
  double arc() { return dynamic_cast<ClipFanSprite&>(part("bar_fill")).fraction; }
  // The floaters added so far: their score and text.
  static std::vector<std::string> floaters() {
    std::vector<std::string> out;
    Table* req = global("floaterManager")["requests"].asTable();
    for (size_t i = 1; req && i <= req->length(); ++i) {
      // The floater is the second entry of a request. Requests without a numeric score are
      // skipped.
      Value f = req->rawget(Value(double(i)))[2];
      if (f["score"].isNumber())
        out.push_back(numberText(f["score"].asNumber()) + " " + toText(f["text"]));
    }
    return out;
  }
  static void frames(double ms) {
    // Time passes in whole ticks of 16 ms and is rounded up: frames(100) runs seven ticks, 112 ms.
    for (double t = 0; t < ms; t += 16) mainLoop().tick(16);
  }
  void clickRing() { invoke(Value(&part("background")), "onClick"); }
  bool paused() const { return level->pausedForEvent; }

  Ref<Level> level;
  Value event, ring;
};

TEST_F(Ring, BracketsSplitTheArcIntoOneSegmentPerStep) {
  for (int n = 1; n <= 6; ++n) {
    make({{"eventSteps", n}});
    std::vector<GameNode*> brackets = shownBrackets();
    // With four steps the second bracket sits at the middle of the arc: its angle is -pi/2, so its
    // rotation is 0, x is 0 and y is -81 + 4 = -77, counted from the ring's centre.
    ASSERT_EQ(brackets.size(), size_t(n - 1)) << n;
    GameNode& bar = part("bar");
    for (int i = 1; i < n; ++i) {
      double a = kStart + i * 5.7 / n;
      GameNode& b = *brackets[size_t(i - 1)];
      EXPECT_NEAR(b.rotation, a * 180 / std::numbers::pi + 90, 1e-9) << n << " " << i;
      EXPECT_NEAR(b.x + bar.x, 81 * std::cos(a), 1e-9);
      EXPECT_NEAR(b.y + bar.y, 81 * std::sin(a) + 4, 1e-9);
    }
  }
  // A step count that changes hides brackets and reuses them.
  make({{"eventSteps", 4}});
  // The event is changed in place first, because the notification passes no new count.
  event.asTable()->rawset(Value("eventSteps"), 2);
  invoke(ring, "onStepsChanged");
  EXPECT_EQ(shownBrackets().size(), 1u);
  event.asTable()->rawset(Value("eventSteps"), 4);
  invoke(ring, "onStepsChanged");
  EXPECT_EQ(shownBrackets().size(), 3u);
  EXPECT_EQ(part("bar").children().size(), 4u);  // the fill and three brackets
}

TEST_F(Ring, TheArcFillsByPassedStepsAndTheProgressWithinTheStep) {
  struct Case {
    double steps, passed, progress, arc;
  };
  // The arc is (passed + progress) / steps: 2 passed and 0.5 of 4 give 0.625. The last case, 2.5
  // of 2, gives 1.25, so the value is not cut at 1.
  for (const Case& c : {Case{1, 1, 0, 1}, Case{4, 2, 0.5, 2.5 / 4}, Case{4, 0, 0.25, 0.0625},
                        Case{2, 2, 0.5, 1.25}}) {
    make({{"eventSteps", c.steps}});
    event.asTable()->rawset(Value("eventStepsPassed"), c.passed);
    invoke(ring, "onProgressChanged", c.progress);
    EXPECT_DOUBLE_EQ(arc(), c.arc) << c.steps << " " << c.passed;
    // The fan's last point lies at the arc's end, 150 from the ring's centre.
    Table* fan = part("bar_fill").get(Value("fanPoints")).asTable();
    // The first of the seven points is the centre, so the differences below are measured from it.
    ASSERT_EQ(fan->length(), 7u);
    Value first = fan->rawget(Value(1)), last = fan->rawget(Value(7));
    double a = kStart + 5.7 * c.arc;
    EXPECT_NEAR(last["x"].asNumber() - first["x"].asNumber(), 150 * std::cos(a), 1e-9);
    EXPECT_NEAR(last["y"].asNumber() - first["y"].asNumber(), 150 * std::sin(a), 1e-9);
  }
  // A passed step must refill the arc by itself, with no progress notification.
  make({{"eventSteps", 1}});
  event.asTable()->rawset(Value("eventStepsPassed"), 1);
  invoke(ring, "onPassStep", 1);
  EXPECT_DOUBLE_EQ(arc(), 1);
}

TEST_F(Ring, ThePlayersOpeningPausesTheShiftUntilThePanelCloses) {
  make({{"eventText", "EVENT_SERVE"}});
  EXPECT_EQ(part("slider_button").image, "images/gui/event_bar/slider_button_out");
  EXPECT_FALSE(part("explanation").text.empty());
  invoke(ring, "onEventStart");  // the automatic opening never pauses
  frames(100);
  EXPECT_TRUE(ring["openDesc"].truthy());
  EXPECT_FALSE(paused());
  frames(400);
  EXPECT_TRUE(part("icon").visible);
  frames(1500);
  // The slider rests at 0 when the panel is open and at 725 when it is shut.
  EXPECT_EQ(part("slider").x, 0);
  clickRing();  // open: closes at once
  EXPECT_FALSE(ring["openDesc"].truthy());
  frames(500);
  clickRing();  // the player's opening, 2.5 s in
  EXPECT_TRUE(paused());
  EXPECT_TRUE(ring["showBackground"].truthy());
  // About 5.5 s after the automatic opening but 3 s after the player's. A hold still counted from
  // the first opening would have closed the panel by now.
  frames(3000);  // past the end of the first opening's hold: still open
  EXPECT_TRUE(ring["openDesc"].truthy());
  EXPECT_TRUE(paused());
  frames(2100);  // 5 s after the player's opening
  EXPECT_FALSE(ring["openDesc"].truthy());
  EXPECT_FALSE(paused());
  frames(1100);
  EXPECT_EQ(part("slider").x, 725);
  // Reopens the panel and clicks again after about 0.2 s, far short of the 5 s hold, so the click
  // and not the timer ends the pause.
  clickRing();
  frames(200);
  clickRing();  // a second click resumes the shift at once
  EXPECT_FALSE(paused());
  EXPECT_FALSE(ring["showBackground"].truthy());
}

TEST_F(Ring, WithoutDescriptionNoPanelOpens) {
  make({{"eventText", ""}});
  invoke(ring, "onEventStart");
  frames(500);
  EXPECT_FALSE(ring["openDesc"].truthy());
  // Without a text the background gets no click handler at all, so the player cannot open an empty
  // panel either.
  EXPECT_TRUE(part("background")["onClick"].isNil());
  EXPECT_EQ(part("slider_button").image, "images/gui/event_bar/slider_button_in");
  EXPECT_EQ(part("slider").x, 725);
}

TEST_F(Ring, EndMarksAndFloatersComeFromTheTemplateUnchanged) {
  // A template with a known text and no score, so the last check can tell whether a score was
  // written into it.
  setGlobal("FloaterEventScore", rec({{"class", "FloaterScore"}, {"text", "EVENT_SCORE"}}));
  struct Case {
    bool success;
    double all;
    int frame;
    std::vector<std::string> floaters;
  };
  // The bonus floater needs both success and a score above zero; the first two rows each lack one
  // of them. Frame 0 marks success and frame 1 failure.
  for (const Case& c :
       {Case{true, 0, 0, {}}, Case{false, 50, 1, {}}, Case{true, 50, 0, {"50 EVENT_ALL_BONUS"}}}) {
    // Requests pile up in the shared manager, so they are cleared to count those of this case
    // alone.
    global("floaterManager")["requests"].asTable()->clear();
    make({{"scoreAllDone", c.all}});
    invoke(ring, "onEventEnd", c.success);
    frames(320);
    EXPECT_TRUE(part("check").visible);
    EXPECT_EQ(part("check").frame, c.frame);
    EXPECT_EQ(part("check").scaleX, 1);
    EXPECT_EQ(floaters(), c.floaters) << c.success << " " << c.all;
  }
  global("floaterManager")["requests"].asTable()->clear();
  make({{"scoreOneDone", 10}});
  invoke(ring, "onPassStep", 1);
  EXPECT_EQ(floaters(), std::vector<std::string>{"10 EVENT_SCORE"});
  // The score 10 belongs on the requested floater. Left on the template, it would carry over to
  // later ones.
  EXPECT_EQ(global("FloaterEventScore")["score"], Value());
}

TEST_F(Ring, TheRingWithoutProgressDrawsNoArc) {
  make({{"showProgress", false}});
  EXPECT_FALSE(part("bar").visible);
  EXPECT_TRUE(shownBrackets().empty());
  EXPECT_EQ(part("sprite").image, "images/gui/event_bar/challenge_circle");
  // Set twice to show that the second text replaces the first and that the icon stays hidden.
  invoke(ring, "setText", "3/5");
  invoke(ring, "setText", "4/5");
  EXPECT_FALSE(part("icon").visible);
  EXPECT_EQ(part("ringText").text, "4/5");
}

TEST_F(Ring, TheStoryBannerIsAFullScreenTiltedCaption) {
  Value banner = first(invoke(global("scene"), "createDialog", "banner"));
  ASSERT_TRUE(banner.isTable());
  invoke(banner, "setupStoryStartBanner");
  invoke(banner, "setBannerText", "EP01_DAY01");
  GameNode& text = *asNode(banner)->findChild("banner_text");
  // The banner keeps the id in textId, so the check does not depend on the words in any language.
  EXPECT_EQ(text.textId, "EP01_DAY01");
  EXPECT_EQ(text.rotation, -2);
  EXPECT_EQ(text.x, 35);
  EXPECT_EQ(asNode(banner)->findChild("back")->scaleX, 1.3);
  EXPECT_FALSE(banner["modal"].truthy());
}

}  // namespace
}  // namespace lo::test
