// The in-level widgets built from their blueprints: progress bars, the timed order balloon, the
// coffee timer and the timer visualisations.
#include "platform/core/widgets.h"

#include "platform/core/main_loop.h"
#include "platform/core/node_builder.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

class Widgets : public LevelTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so that the holder node is made in a game that is already
    // prepared.
    LevelTest::SetUp();
    holder = makeNode("GameNode");
  }
  // Takes either a blueprint's id or a whole record, and returns the node built under the holder.
  // The result is nil when the blueprint's class can't be built, as the last test checks.
  Value add(const Value& blueprint) { return first(invoke(Value(holder), "addChild", blueprint)); }
  // Gives the clip as "x,y,width,height" in one string, or "none" when the node is drawn whole, so
  // that a full bar can be told from one clipped to its full size.
  static std::string clipOf(const Value& node) {
    const auto& c = asNode(node)->clipRect;
    if (!c) return "none";
    return numberText(c->x) + "," + numberText(c->y) + "," + numberText(c->width) + "," +
           numberText(c->height);
  }
  Ref<GameNode> holder;
};

TEST_F(Widgets, ProgressBarClipsItsFillKeepingTheCaps) {
  Value bar = add("progressbar_big");
  Value front = bar["front"];
  ASSERT_TRUE(asNode(front));
  EXPECT_EQ(shown(bar["back"]["image"]), "progressbar_fix");
  EXPECT_EQ(front["x"].asNumber(), -1);
  // Fixed sizes make the clips computable. At 0 the start cap of 11 stays visible, and at 0.5 the
  // width is 11 + 0.5 * 74 = 48, where 74 is what lies between the caps. From 1 upwards the clip
  // is removed.
  asNode(front)->width = 100;
  asNode(front)->height = 20;
  // The rectangle starts at the front's position less its centre anchor: (-51, -12).
  const std::pair<double, const char*> cases[] = {{0, "-51,-12,11,20"},
                                                  {0.5, "-51,-12,48,20"},
                                                  {1, "none"},
                                                  {2, "none"},
                                                  {-1, "-51,-12,11,20"}};
  for (auto [p, clip] : cases) {
    invoke(bar, "setProgress", p);
    EXPECT_EQ(clipOf(front), clip) << p;
  }
  // The last value set was -1, so the stored progress is clamped as well, not just the clip.
  EXPECT_EQ(bar["progress"].asNumber(), 0);
  invoke(bar, "finish");
  EXPECT_EQ(clipOf(front), "none");
}

TEST_F(Widgets, VerticalBarFillsUpwardsKeepingTheBottomCap) {
  Value bar = add(rec({{"class", "ProgressBar"},
                       {"horizontal", false},
                       {"startClip", 10},
                       {"endClip", 20},
                       {"front", rec({{"image", "fill"}, {"width", 20}, {"height", 100}})}}));
  Value front = bar["front"];
  // Here endClip is the cap that remains at 0: height 20 from y 30 down to 50. At 0.5 the height
  // is 20 + 0.5 * (100 - 10 - 20) = 55 and the top moves up to -5, so the bottom edge stays at 50.
  const std::pair<double, const char*> cases[] = {
      {0, "-10,30,20,20"}, {0.5, "-10,-5,20,55"}, {1, "none"}};
  for (auto [p, clip] : cases) {
    invoke(bar, "setProgress", p);
    EXPECT_EQ(clipOf(front), clip) << p;
  }
}

TEST_F(Widgets, LabelBarShowsTheRoundedPercentage) {
  Value bar = add("progressbar_fix_label");
  Value label = bar["label"];
  ASSERT_TRUE(asNode(label));
  asNode(bar["front"])->width = 100;
  EXPECT_EQ(bar["startClip"].asNumber(), 12);
  // The percentage is cut down, not rounded to the nearest: 0.996 still reads 99% and 0.004 reads
  // 0%, so a bar that is not full doesn't claim 100%. Values below 0 read 0%.
  const std::pair<double, const char*> cases[] = {{0.996, "99%"}, {0.995, "99%"}, {0.5, "50%"},
                                                  {0.004, "0%"},  {1, "100%"},    {-0.2, "0%"}};
  for (auto [p, text] : cases) {
    invoke(bar, "setProgress", p);
    EXPECT_EQ(shown(label["text"]), text) << p;
  }
  EXPECT_EQ(asNode(bar["front"])->clipRect->width, 12);  // at -0.2 only the start cap
  // Finish has to move the label too; it still read 0% from the last value.
  invoke(bar, "finish");
  EXPECT_EQ(shown(label["text"]), "100%");
}

TEST_F(Widgets, TimedBalloonFillsFromTheBottomAndPops) {
  Value balloon = add("timed_order_balloon");
  Value fill = balloon["fill"];
  ASSERT_TRUE(asNode(fill));
  EXPECT_EQ(shown(balloon["icon"]["image"]), "exclamation_icon");
  EXPECT_EQ(balloon["icon"]["y"].asNumber(), -40);
  asNode(fill)->width = 60;
  asNode(fill)->height = 80;
  // The bottom edge stays at y 0 and the top follows the fraction: 0.5 of the height 80 gives a
  // top of -40 and a height of 40. Unlike the progress bar, a full balloon keeps a clip of its
  // whole size, and an empty one has height 0.
  const std::pair<double, const char*> cases[] = {
      {1, "-30,-80,60,80"}, {0.5, "-30,-40,60,40"}, {0, "-30,0,60,0"}};
  for (auto [f, clip] : cases) {
    invoke(balloon, "setFraction", f);
    EXPECT_EQ(clipOf(fill), clip) << f;
  }

  GameNode& node = *asNode(balloon);
  invoke(balloon, "hide");
  // Halfway through the hide the balloon is smaller but still visible; the flag is dropped only
  // when the shrink ends.
  mainLoop().runFor(160);
  EXPECT_LT(node.scaleX, 1);
  EXPECT_TRUE(node.visible);
  // A show right after: the hide stops and the balloon pops in from 0.01.
  invoke(balloon, "show");
  // A tick of no length starts the new animation without advancing it, so its starting scale can
  // be read exactly.
  mainLoop().tick(0);
  EXPECT_NEAR(node.scaleX, 0.01, 1e-9);
  mainLoop().runFor(320);
  EXPECT_DOUBLE_EQ(node.scaleX, 1);
  EXPECT_TRUE(node.visible);
  invoke(balloon, "hide");
  mainLoop().runFor(320);
  // The hide ends at 0.01 rather than 0, the same scale from which a show begins.
  EXPECT_DOUBLE_EQ(node.scaleX, 0.01);
  EXPECT_FALSE(node.visible);
  invoke(balloon, "show");
  // The shop animation takes over from the show just requested. It ends at the same small scale as
  // a hide but leaves the balloon visible, so scale alone doesn't tell whether the balloon is
  // hidden.
  invoke(balloon, "shopOpenCloseAnimation");
  mainLoop().runFor(320);
  EXPECT_TRUE(node.visible);
  EXPECT_NEAR(node.scaleX, 0.01, 1e-9);
}

TEST_F(Widgets, CoffeeTimerBandEdges) {
  Value timer = add("coffee_timer");
  Value pointer = timer["pointer"];
  ASSERT_TRUE(asNode(pointer));
  EXPECT_EQ(timer["fraction"].asNumber(), 0);
  // The values sit on both sides of each edge: 0.34 and 0.65 are green, 0.33 and 0.66 are not.
  // Frame 1 goes with green and frame 0 with the rest, so the picture and isGreen must change
  // together.
  const std::tuple<double, bool, double> cases[] = {{0.33, false, 0}, {0.34, true, 1},
                                                    {0.5, true, 1},   {0.65, true, 1},
                                                    {0.66, false, 0}, {1, false, 0}};
  for (auto [f, green, frame] : cases) {
    invoke(timer, "setFraction", f);
    EXPECT_EQ(first(invoke(timer, "isGreen")).asBool(), green) << f;
    EXPECT_EQ(timer["frame"].asNumber(), frame) << f;
    // The pointer makes one full turn over the fraction, for example 180 degrees at 0.5, with no
    // jump at the edges of the band.
    EXPECT_DOUBLE_EQ(pointer["rotation"].asNumber(), 360 * f);
  }
}

TEST_F(Widgets, TimerDiskShowsThePhasesAndForwardsClicks) {
  Value disk = add(rec({{"class", "TimerDisk"}}));
  Value timer = disk["timer"];
  ASSERT_TRUE(asNode(timer));
  EXPECT_FALSE(disk["visible"].truthy());
  // Without a target the click reports false, that is, not handled, and doesn't fail.
  EXPECT_TRUE(first(invoke(timer, "onClick")).isFalse());  // no target yet
  Value target = obj({{"onClick", recorder("target clicked", true)}});
  invoke(disk, "startTimer", target);
  EXPECT_TRUE(disk["visible"].truthy());
  const std::tuple<double, double, bool> phases[] = {
      {0.2, 0.2, false}, {0.5, 0.5, true}, {0.7, 0.7, false}};
  for (auto [fill, rotation, green] : phases) {
    // The first argument stays 0 while the second changes, so the pointer and the green band must
    // come from the second: 0.2 turns the pointer by 72 degrees. The timer node itself must not
    // turn with it.
    invoke(disk, "updateProgress", 0, fill, 1, 0);
    EXPECT_DOUBLE_EQ(timer["rotation"].asNumber(), 0);
    EXPECT_DOUBLE_EQ(timer["pointer"]["rotation"].asNumber(), 360 * rotation);
    EXPECT_EQ(first(invoke(timer, "isGreen")).asBool(), green) << fill;
  }
  invoke(disk, "setClickable", false);
  EXPECT_FALSE(timer["enabled"].truthy());
  // Switching clicks off only clears the enabled flag. Calling the handler directly still reaches
  // the target and returns the target's own result.
  EXPECT_TRUE(first(invoke(timer, "onClick")).asBool());
  EXPECT_EQ(calls, (std::vector<std::string>{"target clicked"}));
  invoke(disk, "stopTimer");
  EXPECT_FALSE(disk["visible"].truthy());
  // Stopping hides the disk but keeps its target, unlike the particle visualisation below, which
  // drops it.
  EXPECT_EQ(disk["target"], target);
}

TEST_F(Widgets, ParticleVisualisationSwitchesEffectsByPhase) {
  // The three ids name the effects for the phases. "nothing" matches no object on purpose, to
  // cover a phase without an effect, and "cool" starts with play off so that playing later can
  // only come from its phase.
  Ref<Table> desc = baseDesc();
  desc->rawset(
      Value("objects"),
      Value(list(
          {obj({{"class", "ParticleObject"}, {"name", "wait"}, {"loop", true}}),
           obj({{"class", "ParticleObject"}, {"name", "cool"}, {"loop", true}, {"play", false}}),
           obj({{"class", "TimerParticleVisualisation"},
                {"name", "vis"},
                {"waitID", "wait"},
                {"availableID", "nothing"},
                {"cooldownID", "cool"}})})));
  build(desc);
  auto find = [](const char* n) { return first(invoke(global("level"), "getSpriteExt", n)); };
  Value vis = find("vis"), wait = find("wait")["particle"], cool = find("cool")["particle"];
  EXPECT_EQ(vis["currentStep"].asNumber(), 0);
  // Stopped by hand first, so that the playing flag checked after the update is the
  // visualisation's doing.
  invoke(wait, "stop");
  invoke(vis, "startTimer", find("wait"));
  // The third argument is the step and picks the effect: 1 for waitID, 2 for availableID, 3 for
  // cooldownID.
  invoke(vis, "updateProgress", 0.1, 0.1, 1, 0.3);
  EXPECT_TRUE(wait["playing"].asBool());
  invoke(vis, "updateProgress", 0.5, 0.5, 2, 0.1);  // no object: nothing plays, wait stops
  EXPECT_FALSE(wait["playing"].truthy());
  EXPECT_FALSE(cool["playing"].truthy());
  // Entering step 3 works although step 2 had no effect to stop.
  invoke(vis, "updateProgress", 0.8, 0.8, 3, 0.1);
  EXPECT_TRUE(cool["playing"].asBool());
  // Stopping the timer clears only the target. The current effect goes on playing and the step
  // stays at 3.
  invoke(vis, "stopTimer");
  EXPECT_TRUE(vis["target"].isNil());
  EXPECT_TRUE(cool["playing"].asBool());
  EXPECT_EQ(vis["currentStep"].asNumber(), 3);
}

TEST_F(Widgets, BlueprintOfAClassNotBuiltNamesBoth) {
  globalTable("blueprints")
      .rawset(Value("later"), rec({{"class", "NotYetBuilt"}, {"blueprint", "later"}}));
  // The bad blueprint gives nil and one recorded assertion, and the test goes on, so the message
  // text can be compared below.
  EXPECT_TRUE(add("later").isNil());
  EXPECT_EQ(rt().assertions, (std::vector<std::string>{"Blueprint 'later' names class "
                                                       "'NotYetBuilt', which is not built"}));
  // These blueprints name classes that are built, so each gives a node, and the assertion count
  // checked afterwards must still be 1.
  for (const char* id : {"product_chooser", "click_to_continue", "skip_story"})
    EXPECT_TRUE(asNode(add(id))) << id;
  EXPECT_EQ(rt().assertions.size(), 1u);
}

}  // namespace
}  // namespace lo::test
