// The pose model's visits in a playing shift with 16 ms frames: the rest and request clocks, the
// click that takes a photo, the missed request, and the shift's end.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/audio.h"
#include "platform/core/main_loop.h"
#include "platform/level/level.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

class PoseModelTest : public LevelTest {
 protected:
  // A model resting at (100, 500) and posing at (140, 500), in a 10 s shift.
  Value start(std::initializer_list<std::pair<Value, Value>> extra = {}) {
    Value decl = obj({{"class", "PoseModel"},
                      {"name", "model"},
                      {"poseAmount", 2},
                      {"restTime", 1000},
                      {"poses", Value(list({"pose_a", "pose_b"}))},
                      {"restPosition", pt(100, 500)},
                      {"posePosition", pt(140, 500)},
                      {"flashPosition", pt(300, 200)},
                      {"flashSound", "sound/flash"},
                      {"width", 60},
                      {"height", 120}});
    for (const auto& [k, v] : extra) decl.asTable()->rawset(k, v);
    level =
        playObjects({decl, obj({{"class", "Sprite"}, {"name", "spot"}, {"x", 140}, {"y", 400}})});
    Value model = first(invoke(Value(level), "getObject", "model"));
    Value balloon = model["orderBalloon"];
    balloon.asTable()->set(Value("setFraction"), fn([this](Args a) -> Values {
                             fractions.push_back(arg(a, 1).asNumber());
                             return {};
                           }));
    return model;
  }
  static Value pt(double x, double y) { return rec({{"x", x}, {"y", y}}); }
  // Runs frames until the model is in the state; the ms it took, or -1 after 20 s.
  static double until(const Value& model, const char* state) {
    for (double t = 0; t <= 20000; t += 16) {
      if (model["state"] == Value(state)) return t;
      mainLoop().tick(16);
    }
    return -1;
  }
  static void run(double ms) {
    for (double t = 0; t < ms; t += 16) mainLoop().tick(16);
  }
  static int requests(const char* service, const char* op) {
    int n = 0;
    Table* req = global(service)["requests"].asTable();
    for (size_t i = 1; req && i <= req->length(); ++i)
      if (req->rawget(Value(double(i)))[1] == Value(op)) ++n;
    return n;
  }
  Ref<Level> level;
  std::vector<double> fractions;
};

TEST_F(PoseModelTest, AClickedVisitScoresFlashesAndReturnsToRest) {
  Value model = start();
  EXPECT_EQ(model["x"].asNumber(), 100);
  EXPECT_FALSE(model["clickable"].truthy());
  EXPECT_FALSE(model["orderBalloon"]["visible"].truthy());
  EXPECT_EQ(model["orderBalloon"]["y"].asNumber(), -120);
  double rest = until(model, "walking");
  EXPECT_GE(rest, 992);
  EXPECT_LE(rest, 1008);
  ASSERT_GE(until(model, "requesting"), 0);
  EXPECT_EQ(model["x"].asNumber(), 140);
  EXPECT_TRUE(model["clickable"].truthy());
  EXPECT_EQ(requests("hints", "requestHint"), 1);
  EXPECT_EQ(global("hints")["requests"][1][2]["hintID"], Value("PoseModel"));
  EXPECT_EQ(fractions.front(), 1);
  run(1000);
  // The fraction falls linearly over the 2000 ms request time: 16 / 2000 a frame.
  ASSERT_GT(fractions.size(), 60u);
  for (size_t i = 1; i < fractions.size(); ++i)
    EXPECT_NEAR(fractions[i - 1] - fractions[i], 0.008, 1e-9) << i;
  // The photo is taken by a click on her, through the input path.
  mainLoop().queueClick(mainLoop().now() + 16, 140, 450);
  run(16);
  EXPECT_EQ(model["state"], Value("posing"));
  ASSERT_EQ(requests("floaterManager", "addFloater"), 1);
  Value floater = global("floaterManager")["requests"][1][2];
  EXPECT_EQ(floater["score"], Value(50));
  EXPECT_EQ(floater["startLocation"]["x"].asNumber(), 140);  // over her head at the pose spot
  EXPECT_EQ(floater["startLocation"]["y"].asNumber(), 380);
  Value pose = first(invoke(model, "getAnimation"));
  EXPECT_TRUE(pose == Value("pose_a") || pose == Value("pose_b")) << toText(pose);
  EXPECT_EQ(model["currentCycles"], Value(1));
  run(480);
  EXPECT_EQ(audio().sampleCounts["sound/flash"], 0u);
  run(48);
  EXPECT_EQ(audio().sampleCounts["sound/flash"], 1u);
  // A click while she poses or walks changes nothing.
  invoke(model, "onClick");
  double posing = until(model, "walking");
  EXPECT_NEAR(posing, 2000, 32);
  invoke(model, "onClick");
  EXPECT_EQ(requests("floaterManager", "addFloater"), 1);
  EXPECT_EQ(requests("hints", "revokeHint"), 1);
  ASSERT_GE(until(model, "resting"), 0);
  EXPECT_EQ(model["x"].asNumber(), 100);
  EXPECT_NEAR(model["timer"].asNumber(), 1000, 16);
  EXPECT_EQ(model["requestsMade"], Value(1));
}

TEST_F(PoseModelTest, AMissedRequestCountsAndTheLastVisitFinishes) {
  Value model = start({{"poseAmount", 1}});
  ASSERT_GE(until(model, "requesting"), 0);
  double waited = until(model, "walking");
  EXPECT_NEAR(waited, 2000, 16);
  EXPECT_EQ(requests("hints", "revokeHint"), 1);
  EXPECT_EQ(requests("floaterManager", "addFloater"), 0);
  ASSERT_GE(until(model, "finished"), 0);
  EXPECT_EQ(model["requestsMade"], Value(1));
  run(4000);
  EXPECT_EQ(model["state"], Value("finished"));
  EXPECT_EQ(model["x"].asNumber(), 100);
  EXPECT_EQ(requests("hints", "requestHint"), 1);
}

TEST_F(PoseModelTest, ClocksStandStillOutOfPlayAndTheShiftEndSendsHerToRest) {
  Value model = start({{"restTime", 3000}, {"requestTime", 20000}});
  run(1000);
  double timer = model["timer"].asNumber();
  level->set(Value("isPlaying"), false);
  run(1000);
  EXPECT_EQ(model["timer"].asNumber(), timer);
  EXPECT_EQ(model["state"], Value("resting"));
  level->set(Value("isPlaying"), true);
  ASSERT_GE(until(model, "requesting"), 0);
  // The 10 s shift ends while she asks: she walks back and stays.
  ASSERT_GE(until(model, "finished"), 0);
  EXPECT_TRUE(level->shiftFinished);
  run(1000);
  EXPECT_EQ(model["x"].asNumber(), 100);
  EXPECT_EQ(model["state"], Value("finished"));
  EXPECT_EQ(requests("floaterManager", "addFloater"), 0);
}

// A shift that ends while she walks to the pose spot or asks there ends her visit: she goes
// to rest without asking, unclickable, her hint taken back.
TEST_F(PoseModelTest, TheShiftsEndStopsWhatSheQueuedAndRevokesHerHint) {
  for (const char* at : {"walking", "requesting"}) {
    Value model = start({{"posePosition", pt(900, 500)}, {"requestTime", 20000}});
    ASSERT_GE(until(model, at), 0) << at;
    level->finishShift();
    run(8000);
    EXPECT_EQ(model["state"], Value("finished")) << at;
    EXPECT_EQ(model["x"].asNumber(), 100) << at;
    EXPECT_FALSE(asNode(model)->clickable) << at;
    EXPECT_FALSE(asNode(model["orderBalloon"])->visible) << at;
    EXPECT_EQ(requests("hints", "requestHint"), at == std::string("walking") ? 0 : 1) << at;
    EXPECT_GE(requests("hints", "revokeHint"), requests("hints", "requestHint")) << at;
  }
}

TEST_F(PoseModelTest, PoseGraphicsShowOnArrivalAndAppearanceSlotsAreSet) {
  Value model = start({{"poseGraphics", Value(list({"spot", "nothing"}))},
                       {"hairAppearance", "bun"},
                       {"shoeAppearance", "heels"}});
  EXPECT_EQ(first(invoke(model, "getAppearance", "hair")), Value("bun"));
  EXPECT_EQ(first(invoke(model, "getAppearance", "shoes")), Value("heels"));
  EXPECT_TRUE(first(invoke(model, "getAppearance", "dress")).isNil());
  ASSERT_EQ(model["poseGraphics"].asTable()->length(), 1u);
  Value spot = model["poseGraphics"][1];
  EXPECT_EQ(spot["name"], Value("spot"));
  EXPECT_FALSE(spot["visible"].truthy());
  ASSERT_GE(until(model, "requesting"), 0);
  EXPECT_TRUE(spot["visible"].truthy());
  ASSERT_GE(until(model, "resting"), 0);
  EXPECT_TRUE(spot["visible"].truthy());
}

}  // namespace
}  // namespace lo::test
