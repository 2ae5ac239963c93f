// The screen tasks: camera tweens and cuts, position and interpolate tasks, fades, transitions.
#include <gtest/gtest.h>

#include "engine/math_ops.h"
#include "platform/core/scene.h"
#include "tests/script/tasks/story_fixture.h"

namespace lo::testing {
namespace {

using Lines = std::vector<std::string>;

double numberAt(const Value& v, const char* key) {
  return v[Value(key)].asNumber();
}

TEST_F(StoryTest, CameraTweenAtAQuarterAndAtTheEndForEachEase) {
  struct Case {
    Value ease;
    // The easing curve that gives the expected value: it maps the elapsed share of the duration to
    // the share of the way covered.
    double (*curve)(double);
  };
  for (const Case& c : {Case{Value(), [](double t) { return t; }}, Case{Value("easeIn"), jcurve},
                        Case{Value("easeOut"), rcurve}, Case{Value("easeInOut"), scurve}}) {
    // Every case needs the camera back at its start of (1024, 768) and scale 1, from which the
    // expected values are worked out.
    SetUp();
    playRecords({rec({{K::class_, "CameraTask"},
                      {"position", rec({{"x", 2024}, {"y", 368}})},
                      {"scale", 0.5},
                      {"duration", 1000},
                      {"ease", c.ease}})});
    // The task system is ticked directly with 250 ms, so exactly a quarter of the duration has
    // passed and no frame length gets in the way. Linear gives x = 1274, y = 668 and a scale of
    // 0.875.
    ts->tick(250);
    double e = c.curve(0.25);
    Value pos = camera["position"];
    std::string name = c.ease.isNil() ? "linear" : c.ease.str();
    EXPECT_DOUBLE_EQ(numberAt(pos, "x"), 1024 + 1000 * e) << name;
    EXPECT_DOUBLE_EQ(numberAt(pos, "y"), 768 - 400 * e) << name;
    EXPECT_DOUBLE_EQ(numberAt(camera["scale"], "x"), 1 - 0.5 * e) << name;
    // 250 + 800 = 1050 ms overshoots the duration; the camera has to stop exactly on its target.
    ts->tick(800);
    pos = camera["position"];
    EXPECT_EQ(shown(pos), "{x=2024,y=368}") << name;
    GameNode* layer = level->gameLayer.get();
    // The layer moves against the camera: its scale is 1 / 0.5 = 2, and its place is the screen's
    // middle minus the scaled target, so x = 1024 - 4048 = -3024 and y = 768 - 736 = 32.
    EXPECT_EQ(layer->scaleX, 2) << name;
    EXPECT_EQ(layer->x, 1024 - 2024 * 2) << name;
    EXPECT_EQ(layer->y, 768 - 368 * 2) << name;
  }
}

TEST_F(StoryTest, CameraWithoutDurationOrScaleCutsHome) {
  // The camera starts with another scale, so the check shows that a record without a scale goes
  // back to 1 and does not keep the present one.
  camera.asTable()->set(Value("scale"), 0.7);
  playRecords({rec({{K::class_, "CameraTask"}, {"position", rec({{"x", 1224}, {"y", 768}})}})});
  frames(16);
  EXPECT_EQ(shown(camera["scale"]), "{x=1,y=1}");
  // With scale 1 the layer stands at 1024 - 1224 = -200.
  EXPECT_EQ(level->gameLayer->x, -200);
}

TEST_F(StoryTest, PositionTaskFollowsAMovingTargetAndEndsOnItWhenSkipped) {
  Value mover =
      first(invoke(Value(level), "add", rec({{K::class_, "Sprite"}, {K::name, "mover"}})));
  Value goal = first(
      invoke(Value(level), "add", rec({{K::class_, "Sprite"}, {K::name, "goal"}, {K::x, 1000}})));
  Value anim = playRecords({rec(
      {{K::class_, "PositionTask"}, {"actor", "mover"}, {"target", "goal"}, {"duration", 1000}})});
  // Half of the way from 0 to 1000 gives 500.
  ts->tick(500);
  EXPECT_DOUBLE_EQ(mover["x"].asNumber(), 500);
  goal.asTable()->set(Value("x"), 2000);
  ts->tick(250);
  EXPECT_DOUBLE_EQ(mover["x"].asNumber(), 1500) << "start x (1 - 0.75) + moved target x 0.75";
  // The target moves once more just before the skip, so the end place must be read at the time of
  // the skip and not at the start of the task.
  goal.asTable()->set(Value("y"), 300);
  ts->requestSkip();
  EXPECT_TRUE(finished(anim));
  EXPECT_EQ(shown(mover["location"]), "{x=2000,y=300}");

  playRecords({rec({{K::class_, "PositionTask"}, {"actor", "mover"}})});
  ts->tick(16);
  EXPECT_EQ(shown(mover["location"]), "{x=500,y=500}") << "no target: the default, at once";
  rt().assertions.clear();
  // A target that is named but not found is an error and reported once, unlike a record with no
  // target at all.
  playRecords({rec({{K::class_, "PositionTask"}, {"actor", "mover"}, {"target", "nobody"}})});
  ts->tick(16);
  ASSERT_EQ(rt().assertions.size(), 1u);
  EXPECT_EQ(rt().assertions[0], "Target not found for this task. (actor='mover') nil");
}

TEST_F(StoryTest, InterpolateTaskStartsFromItsStartValueOrThePresentOne) {
  Value sprite = first(invoke(Value(level), "add", rec({{K::class_, "Sprite"}, {K::name, "s"}})));
  struct Case {
    const char* name;
    Value record;
    double atHalf, atEnd;
  };
  // Halfway values: without a duration the end value 0.3 is set at once; from 0.2 to the default
  // end of 1 gives 0.2 + 0.8 x 0.5 = 0.6; from the present 1 down to 0 gives 0.5.
  for (const Case& c :
       {Case{"no duration", rec({{"endValue", 0.3}}), 0.3, 0.3},
        Case{"from startValue", rec({{"startValue", 0.2}, {"duration", 100}}), 0.6, 1},
        Case{"from the present value",
             rec({{"useStartValue", false}, {"endValue", 0}, {"duration", 100}}), 0.5, 0}}) {
    // The sprite is shared by all cases, so its alpha goes back to 1 each time; the third case
    // starts from this value.
    sprite.asTable()->set(Value("alpha"), 1);
    Value r = c.record;
    r.asTable()->set(K::class_, Value("InterpolateTask"));
    r.asTable()->set(Value("actor"), Value("s"));
    playRecords({r});
    ts->tick(50);
    EXPECT_DOUBLE_EQ(sprite["alpha"].asNumber(), c.atHalf) << c.name;
    // 50 + 60 = 110 ms is past the duration of 100, so the value must stop at the end value.
    ts->tick(60);
    EXPECT_DOUBLE_EQ(sprite["alpha"].asNumber(), c.atEnd) << c.name;
  }
}

TEST_F(StoryTest, FadeScreenCoverLifeAndTimings) {
  // The three parts add up to 750 + 500 + 750 = 2000 ms. The colour is given as text and must
  // arrive on the cover as a table.
  Value anim = playRecords({rec({{K::class_, "FadeScreenTask"},
                                 {"fadeIn", 750},
                                 {"fadeDelay", 500},
                                 {"fadeOut", 750},
                                 {"color", "{r=1,g=1,b=1,a=0.5}"}})});
  frames(16);
  GameNode* cover = level->findChild("COVER_");
  ASSERT_TRUE(cover);
  EXPECT_EQ(shown(Value(cover)["color"]), "{r=1,g=1,b=1,a=0.5}");
  EXPECT_EQ(Value(cover)["draw"], Value("color"));
  EXPECT_EQ(cover->parent()->name, "fadeLayer");
  // 16 + 750 = 766 ms lies in the delay between the two fades, where the cover stands still at its
  // full strength.
  frames(750);
  EXPECT_NEAR(cover->alpha, 0.5, 1e-9) << "faded in to the colour's alpha";
  // This brings the time to 2016 ms, one frame past the end.
  frames(1250);
  EXPECT_TRUE(finished(anim));
  EXPECT_EQ(lines.back(), "2000 end 1");
  EXPECT_TRUE(cover->deleted) << "removed at the end of its own animation";

  lines.clear();
  anim = playRecords({rec({{K::class_, "StartStoryTask"}}),
                      rec({{K::class_, "FadeScreenTask"}, {"fadeIn", 750}})});
  frames(16);
  // The skip comes after one frame, so the cover must be missing even though the fade has a
  // duration of its own.
  ts->requestSkip();
  EXPECT_TRUE(finished(anim));
  EXPECT_FALSE(level->findChild("COVER_")) << "while a story is skipped it shows nothing";
}

TEST_F(StoryTest, SetSceneTransitionDefaultsToFadeBlack) {
  // The record names no transition, so the one found in the log below is the default.
  playRecords({rec({{K::class_, "SetSceneTransitionTask"}})});
  frames(16);
  scenes().gotoScene("story");
  frames(16);
  // The scene manager logs its steps as text; it is enough that one line names the transition,
  // wherever it stands in the log.
  EXPECT_NE(std::find_if(scenes().flow.begin(), scenes().flow.end(),
                         [](const std::string& l) {
                           return l.find("transition fadeBlackTransition") != std::string::npos;
                         }),
            scenes().flow.end());
}

}  // namespace
}  // namespace lo::testing
