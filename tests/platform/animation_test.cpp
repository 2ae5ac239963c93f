// The animation runner: eases and value tracks, follow steps, frames, blinks, sounds, particles.
#include "platform/core/animation.h"

#include <cmath>
#include <limits>
#include <map>

#include "tests/platform/platform_fixture.h"

namespace lo {
namespace {

using Animation = testing::PlatformTest;

TEST_F(Animation, EasesAndValueTracks) {
  Ref<GameNode> s = node("Sprite");
  s->x = 100;
  animateSteps(s.get(), {rec({{"duration", 100}, {"x", 200}, {"scale", 3}, {"ease", "easeIn"}}),
                         rec({{"duration", 100}, {"rotation", 90}, {"ease", "easeOut"}}),
                         rec({{"visible", false}})});
  run(50, 10);
  EXPECT_DOUBLE_EQ(s->x, 125);  // a quarter of the way at half the time
  EXPECT_DOUBLE_EQ(s->scaleY, 1.5);
  run(100, 10);
  EXPECT_DOUBLE_EQ(s->x, 200);
  EXPECT_DOUBLE_EQ(s->rotation, 67.5);
  EXPECT_TRUE(s->visible);
  run(50, 10);
  EXPECT_DOUBLE_EQ(s->rotation, 90);
  EXPECT_FALSE(s->visible);
}

TEST_F(Animation, AFollowStepBendsItsWayByTheOffsetAndEndsOnTheTarget) {
  Ref<GameNode> s = node("Sprite");
  animateSteps(
      s.get(),
      {rec({{"duration", 100}, {"follow", rec({{"x", 200}, {"y", 100}})}, {"offset", 500}})});
  run(50, 10);
  EXPECT_DOUBLE_EQ(s->x, 100);
  EXPECT_DOUBLE_EQ(s->y, 550);  // half the way, and the whole bend
  run(60, 10);
  EXPECT_DOUBLE_EQ(s->x, 200);
  EXPECT_DOUBLE_EQ(s->y, 100);
}

TEST_F(Animation, FramesBlinksSoundsAndParticles) {
  Ref<GameNode> s = node("Sprite");
  animateSteps(s.get(),
               {rec({{"startframe", 2}, {"endframe", 5}, {"frametime", 100}, {"sound", "sound/x"}}),
                rec({{"blink", Value(record({{"startAlpha", 1},
                                             {"endAlpha", 0},
                                             {"fadeIn", 50},
                                             {"fadeOut", 50},
                                             {"loops", 2}}))}}),
                rec({{"particle", "particles/effects"}, {"emitter", "puff"}, {"ex", 5}})});
  run(250, 10);
  EXPECT_EQ(s->frame, 4);
  run(150, 10);
  EXPECT_EQ(s->frame, 5);  // 400 ms: the run of four frames has ended
  run(50, 10);
  EXPECT_DOUBLE_EQ(s->alpha, 0);  // the blink's first fade-out
  run(150, 10);
  EXPECT_DOUBLE_EQ(s->alpha, 1);
  GameNode* puff = s->findChild("puff");
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(puff->x, 5);
  EXPECT_EQ(Value(static_cast<Table*>(puff))["library"].str(), "particles/effects");
}

// Frame numbers and frame times past what an int holds stay inside the range they name.
TEST_F(Animation, FrameRangesBeyondAnIntStayInTheirRange) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  struct Case {
    double start, end, frameTime;
    int midway;
  } cases[] = {
      {1e300, -1e300, 1e-300, kMin},
      {-1e300, 1e300, 1e-300, kMax},
      {std::nan(""), 5, 100, 0},
      {3, std::nan(""), 1e-300, 3},
  };
  for (const Case& c : cases) {
    Ref<GameNode> s = node("Sprite");
    animateSteps(s.get(), {rec({{"startframe", c.start},
                                {"endframe", c.end},
                                {"frametime", c.frameTime},
                                {"duration", 100}})});
    run(50, 10);
    EXPECT_EQ(s->frame, c.midway) << c.start << " " << c.end;
  }
}

}  // namespace
}  // namespace lo
