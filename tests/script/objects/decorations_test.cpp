// Rotating objects turn, swing or turn noisily; transform objects wobble on sine waves and stand
// still while hidden.
#include <cmath>
#include <string>

#include "platform/core/node_builder.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Builds rotating and transform nodes from small declarations and calls their onTick by hand, so
// the elapsed time of each step is exact. Expected values come from closed formulas: speed times
// time, a sine read at its quarter points, or noise from a stub. Random draws are scripted before
// a node is built, since a random start is already drawn during the build.
class Decorations : public LevelTest {
 protected:
  static Ref<GameNode> make(Ref<Table> decl) { return buildNode(decl.get()); }
  static void tick(GameNode& n, double dt, int times = 1) {
    for (int i = 0; i < times; ++i) invoke(Value(static_cast<Table*>(&n)), "onTick", dt);
  }
};

TEST_F(Decorations, ARotatingObjectTurnsSwingsOrTurnsNoisily) {
  Ref<GameNode> circle = make(record({{"class", "RotatingObject"}}));
  // Ten ticks of 100 ms at 0.5 give 500, so the angle is not wrapped at 360.
  tick(*circle, 100, 10);
  EXPECT_NEAR(circle->rotation, 500, 1e-9) << "0.5 degrees per ms by default";
  Ref<GameNode> rays = make(record({{"class", "RotatingObject"}, {"rotationSpeed", 0.005}}));
  tick(*rays, 1000);
  EXPECT_NEAR(rays->rotation, 5, 1e-9);

  Ref<GameNode> swing = make(record({{"class", "RotatingObject"},
                                     {"rotateType", "Sinus"},
                                     {"rotation", 10},
                                     {"rotationSpeed", 0.1},
                                     {"sinAngle", 20}}));
  // A rotationSpeed of 0.1 advances the sine by 0.0001 radians per ms, so a quarter period is
  // about 15708 ms. Four such ticks land on the peak, the middle, the trough and the middle again:
  // 10 + 20, 10, 10 - 20, 10.
  double quarter = M_PI / 2 / 0.0001, lo = 1e9, hi = -1e9;
  for (int i = 0; i < 4; ++i) {
    tick(*swing, quarter);
    lo = std::min(lo, swing->rotation);
    hi = std::max(hi, swing->rotation);
  }
  EXPECT_NEAR(lo, -10, 1e-6);
  EXPECT_NEAR(hi, 30, 1e-6);
  EXPECT_NEAR(swing->rotation, 10, 1e-6) << "one full swing in 2 pi / 0.0001 ms";

  // The stub steps from -0.5 to 0.5 at argument 1, which shows that the noise is sampled in
  // seconds. The factor is one plus the noise: 0.5 in the first tick and 1.5 in the second.
  global("QF").asTable()->rawset(Value("perlin1d"), fn([](Args a) -> Values {
                                   return {arg(a, 0).asNumber() >= 1 ? 0.5 : -0.5};
                                 }));
  Ref<GameNode> noisy = make(record(
      {{"class", "RotatingObject"}, {"rotateType", "Perlin"}, {"rotationNoiseVariation", 2}}));
  tick(*noisy, 500);
  EXPECT_NEAR(noisy->rotation, 0.5 * 0.5 * 2 * 500, 1e-9) << "noise at 0.5 s";
  tick(*noisy, 500);
  EXPECT_NEAR(noisy->rotation, 250 + 0.5 * 1.5 * 2 * 500, 1e-9) << "noise at 1 s";
}

TEST_F(Decorations, ARandomStartDrawsThePhaseOrTheAngle) {
  scriptRandom({42, 7});
  Ref<GameNode> circle = make(record({{"class", "RotatingObject"}, {"startRandom", true}}));
  EXPECT_EQ(circle->rotation, 42);
  Ref<GameNode> swing =
      make(record({{"class", "RotatingObject"}, {"rotateType", "Sinus"}, {"startRandom", true}}));
  EXPECT_EQ(Value(static_cast<Table*>(swing.get()))["sinCount"], Value(7));
  EXPECT_EQ(draws, (std::vector<std::vector<double>>{{1, 360}, {1, 100}}));
}

TEST_F(Decorations, ATransformObjectWobblesAroundItsRestAndHoldsWhileHidden) {
  Ref<GameNode> still = make(record({{"class", "TransformObject"}, {"x", 5}, {"alpha", 0.5}}));
  tick(*still, 1000, 5);
  EXPECT_EQ(still->x, 5);
  EXPECT_EQ(still->alpha, 0.5);

  Ref<GameNode> cloud = make(record({{"class", "TransformObject"},
                                     {"x", 100},
                                     {"scale", 2},
                                     {"motionXAmount", 250},
                                     {"motionXSpeed", 0.2}}));
  // A motionXSpeed of 0.2 means 0.002 radians per ms, a quarter period of about 785 ms.
  double quarter = M_PI / 2 / 0.002;
  tick(*cloud, quarter);
  EXPECT_NEAR(cloud->x, 600, 1e-6) << "250 times the scale either side of the rest x";
  cloud->visible = false;
  tick(*cloud, quarter);
  EXPECT_NEAR(cloud->x, 600, 1e-6);
  cloud->visible = true;
  // Two more quarters from the peak reach the trough, 100 - 500. Had the hidden tick moved the
  // phase, x would be back at 100 here.
  tick(*cloud, quarter * 2);
  EXPECT_NEAR(cloud->x, -400, 1e-6) << "the phase resumes where it stopped";

  scriptRandom({0, 2});
  Ref<GameNode> glow = make(record({{"class", "TransformObject"}, {"alphaAmount", 0.5}}));
  tick(*glow, 100, 2);
  // Each tick adds its time multiplied by a drawn factor: 100 * 0 + 100 * 2 = 200. The result is
  // about 1.099, so alpha is not capped at 1.
  EXPECT_NEAR(glow->alpha, 1 + std::sin(200 * 0.001) * 0.5, 1e-9) << "flicker factors 0, then 2";
}

}  // namespace
}  // namespace lo::test
