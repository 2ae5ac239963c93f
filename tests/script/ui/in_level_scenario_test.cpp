// A shift as the player sees it through the in-level interface: the story opens with the banner,
// then two groups are served through the one input path; the bar's score rises with each payment
// past the goals, and the ring of an event that counts the groups that leave passes its steps.
#include "platform/core/widgets.h"
#include "tests/platform/task_timeline.h"
#include "tests/script/stations/station_fixture.h"

namespace lo::test {
namespace {

class InLevelScenario : public StationLevel {
 protected:
  void SetUp() override {
    StationLevel::SetUp();
    Value event = rec({{"class", "GamePlayEvents"},
                       {"name", "guests"},
                       {"eventSteps", 2},
                       {"triggerTypePass", "CustomerGroupLeave"},
                       {"scoreOneDone", 5},
                       {"image", "images/events/guests"}});
    level =
        play({place("TableStation", "table", 400, 600,
                    {{"queue", "queueSeat"}, {"chairsIds", Value(list({Value("chair")}))}}),
              place("Chair", "chair", 400, 700,
                    {{"workPos", pointValue(400, 700)}, {"clickable", false}}),
              place("OrderingStation", "counter", 700, 800, {{"queue", "queueCounter"}}),
              place("IngredientButton", "dresses", 1000, 1000, {{"ingredientName", "#d1"}}), event},
             {step("queueSeat", {{"order", rec({{"mandatory", Value(list({Value("dress")}))}})}}),
              step("queueCounter", {{"placeOrder", false}})},
             {spawn(100), spawn(20000)},
             {{"checkoutBonusMoodNormal", 20},
              {"quickBonus", 5},
              {"moneyFullOrderAtOncePerProduct", 3}});
    for (auto [key, goal] : {std::pair{"star1Score", 30}, {"star2Score", 45}, {"star3Score", 80}})
      level->set(Value(key), goal);
    bar = global("guiBar");
    invoke(bar, "onLayout");  // the tag names the goals set above
  }

  Value customer() {
    std::vector<Value> all = customers(*level);
    return all.empty() ? Value() : all.front();
  }
  // Serves the next group and cleans its table; what the bar shows once it has paid: the score,
  // the goals given a floater so far, and the tag.
  std::string serveOne() {
    EXPECT_TRUE(runUntil([&] { return customer()["orderBalloon"].isTable(); }));
    Value guest = customer();
    clickOn(object(*level, "dresses"));
    Value tray = first(invoke(Value(level), "getDefaultTray"));
    EXPECT_TRUE(runUntil([&] { return first(invoke(tray, "getProductCount")) == Value(1); }));
    clickOn(guest);
    Value group = guest["group"];
    EXPECT_TRUE(runUntil([&] { return group["left"].truthy(); }));
    mainLoop().tick(16);
    std::string paid = text("score_value") + " goals";
    for (int g : goalFloaters()) paid += " " + std::to_string(g);
    GameNode* tag = asNode(bar)->findChild("score_tag");
    paid += tag->visible ? " tag " + text("score_tag_text") : " no tag";
    Value table = object(*level, "table");
    EXPECT_TRUE(runUntil([&] { return table["isDirty"].truthy(); }));
    clickOn(table);
    EXPECT_TRUE(runUntil([&] { return !table["isDirty"].truthy(); }));
    return paid;
  }
  std::string text(const char* name) { return asNode(bar)->findChild(name)->text; }
  GameNode* ringPart(const char* name) {
    GameNode* ring = asNode((*level)["eventBar"]);
    return ring ? ring->findChild(name) : nullptr;
  }
  std::vector<int> goalFloaters() {
    std::vector<int> out;
    Table* req = global("floaterManager")["requests"].asTable();
    for (size_t i = 1; req && i <= req->length(); ++i)
      if (Value f = req->rawget(Value(double(i)))[2]; f["class"] == Value("FloaterEarnStar"))
        out.push_back(int(f["starId"].asNumber()));
    return out;
  }

  Ref<Level> level;
  Value bar;
};

TEST_F(InLevelScenario, TheBannerOpensTheStoryThenTheBarAndRingFollowTheShift) {
  testing::fileDescriptor("opening",
                          Value(list({rec({{"class", "StartStoryTask"}}),
                                      rec({{"class", "StoryBannerTask"}, {"textId", "EP01_DAY01"}}),
                                      rec({{"class", "EndStoryTask"}})})),
                          Value(list({Value(1), Value(2), Value(3)})));
  invoke(global("taskSystem"), "createAnimation", "opening");
  ASSERT_TRUE(runUntil([] { return scenes().hasDialog("banner"); }, 1000));
  GameNode* banner = scenes().findDialog("banner");
  EXPECT_EQ(banner->findChild("banner_text")->textId, "EP01_DAY01");
  ASSERT_TRUE(runUntil([] { return !scenes().hasDialog("banner"); }, 5000));
  EXPECT_FALSE((*level)["inStoryMode"].truthy());

  ASSERT_TRUE(ringPart("icon"));
  EXPECT_EQ(asNode((*level)["eventBar"])->children().size(), 5u);
  EXPECT_EQ(ringPart("bar")->children().size(), 2u);  // the fill and one bracket
  EXPECT_FALSE(bar["isAnimating"].truthy());          // slid in while the banner showed
  EXPECT_EQ(asNode(bar)->findChild("container")->y, 0);
  EXPECT_TRUE(ringPart("icon")->visible);
  EXPECT_EQ(text("score_value"), "0");
  EXPECT_EQ(text("score_tag_text"), "30");

  // points 7 + normal mood 20 + quick 5 + a whole order 3
  EXPECT_EQ(serveOne(), "35 goals 1 tag 45");
  EXPECT_DOUBLE_EQ(dynamic_cast<ClipFanSprite*>(ringPart("bar_fill"))->fraction, 0.5);
  mainLoop().tick(16);
  EXPECT_EQ(text("score_value"), "45");  // and the cleaning
  EXPECT_EQ(goalFloaters(), (std::vector<int>{1, 2}));
  EXPECT_EQ(text("score_tag_text"), "80");

  EXPECT_EQ(serveOne(), "80 goals 1 2 3 no tag");
  EXPECT_DOUBLE_EQ(dynamic_cast<ClipFanSprite*>(ringPart("bar_fill"))->fraction, 1);
  ASSERT_TRUE(runUntil([&] { return ringPart("check")->visible; }, 1000));
  EXPECT_EQ(ringPart("check")->frame, 0);  // passed
  // 90 in all: serving broke the cleaning chain, so the second cleaning pays the plain bonus.
  EXPECT_NEAR(asNode(bar)->findChild("score_bar")->get(Value("fraction")).asNumber(),
              710.0 / 790 + 80.0 / 790 * (90 - 80) / (120 - 80), 1e-9);  // max 1.5 x 80
}

}  // namespace
}  // namespace lo::test
