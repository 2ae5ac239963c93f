// A shift as the player sees it through the in-level interface: the story opens with the banner,
// then two groups are served through the one input path; the bar's score rises with each payment
// past the goals, and the ring of an event that counts the groups that leave passes its steps.
#include <gtest/gtest.h>

#include <functional>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/event_bar.h"
#include "platform/level.h"
#include "platform/main_loop.h"
#include "platform/scene.h"
#include "platform/task_system.h"
#include "platform/widgets.h"
#include "tests/platform/task_timeline.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

Value place(const char* cls, const char* name, double x, double y,
            std::initializer_list<std::pair<Value, Value>> extra = {}) {
  Value d = rec({{"class", cls},
                 {"name", name},
                 {"x", x},
                 {"y", y},
                 {"width", 100},
                 {"height", 100},
                 {"clickable", true}});
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

Value spawn(double delay) {
  return rec({{"trigger", "spawn"},
              {"delay", delay},
              {"behaviourID", "seat"},
              {"traits", "regular"},
              {"orderSize", 1}});
}

class InLevelScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    quietGame();
    globalTable("scenes").rawset(Value("game"), rec({{"class", "Scene"}}));
    scenes().switchTo("game");
    auto objects = Table::make();
    objects->push(place(
        "EntranceStation", "entrance", 100, 800,
        {{"queue", "entranceLeft"}, {"spawnPositions", Value(list({pointValue(100, 800)}))}}));
    objects->push(place("TableStation", "table", 400, 600,
                        {{"queue", "queueSeat"}, {"chairsIds", Value(list({Value("chair")}))}}));
    objects->push(place("Chair", "chair", 400, 700,
                        {{"workPos", pointValue(400, 700)}, {"clickable", false}}));
    objects->push(place("OrderingStation", "counter", 700, 800, {{"queue", "queueCounter"}}));
    objects->push(place("ExitStation", "exit", 900, 800, {{"queue", "exitLeft"}}));
    objects->push(place("IngredientButton", "dresses", 1000, 1000, {{"ingredientName", "#d1"}}));
    objects->push(rec({{"class", "GamePlayEvents"},
                       {"name", "guests"},
                       {"eventSteps", 2},
                       {"triggerTypePass", "CustomerGroupLeave"},
                       {"scoreOneDone", 5},
                       {"image", "images/events/guests"}}));
    auto steps = list({rec({{"station", "entranceLeft"}}),
                       rec({{"station", "queueSeat"},
                            {"order", rec({{"mandatory", Value(list({Value("dress")}))}})}}),
                       rec({{"station", "queueCounter"}, {"placeOrder", false}}),
                       rec({{"station", "exitLeft"}, {"mandatory", true}})});
    auto desc = record({{"objects", Value(objects)},
                        {"values", rec({{"startMood", 3},
                                        {"defaultProductValue", 7},
                                        {"maxTraySize", 4},
                                        {"levelDuration", 120000},
                                        {"checkoutBonusMoodNormal", 20},
                                        {"checkoutBonusMoodHappy", 40},
                                        {"quickBonus", 5},
                                        {"moneyFullOrderAtOncePerProduct", 3},
                                        {"cleanBonus", 10}})},
                        {"characterTypes", rec({{"default", rec({{"thinkTime", 1000},
                                                                 {"eatingTime", 2000},
                                                                 {"width", 80},
                                                                 {"height", 80},
                                                                 {"moodDropTime", 10000}})},
                                                {"regular", rec({})}})},
                        {"customerBehaviours", rec({{"seat", Value(steps)}})},
                        {"productGroups", rec({{"dress", Value(list({Value("#d1")}))}})},
                        {"productSettings", rec({{"#d1", rec({})}})},
                        {"scores", Value(list({Value(list({Value(30), Value(45), Value(80)}))}))},
                        {"triggers", Value(list({spawn(100), spawn(20000)}))}});
    level = buildLevel(desc);
    bar = global("guiBar");
  }

  static bool runUntil(const std::function<bool()>& done, double ms = 30000) {
    for (double t = 0; t < ms; t += 16) {
      if (done()) return true;
      mainLoop().tick(16);
    }
    return done();
  }
  static void clickOn(const Value& node) {
    mainLoop().queueClick(mainLoop().now() + 16, node["x"].asNumber() + 10,
                          node["y"].asNumber() + 10);
    mainLoop().tick(16);
    mainLoop().tick(16);
  }
  Value object(const char* name) { return first(invoke(Value(level), "getSpriteExt", name)); }
  Value customer() {
    Value found;
    walkTree(level->gameLayer.get(), [&](Table* t) {
      if (!isObsolete(t) && classOf(t) && Value(t)["group"].isTable()) found = Value(t);
      return found.isTable();
    });
    return found;
  }
  // Serves the next group and cleans its table; what the bar shows once it has paid: the score,
  // the goals given a floater so far, and the tag.
  std::string serveOne() {
    EXPECT_TRUE(runUntil([&] { return customer()["orderBalloon"].isTable(); }));
    Value guest = customer();
    clickOn(object("dresses"));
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
    Value table = object("table");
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
  EXPECT_FALSE(asNode(bar)->findChild("container")->visible);  // the bar waits for the shift
  ASSERT_TRUE(runUntil([] { return !scenes().hasDialog("banner"); }, 5000));
  EXPECT_FALSE((*level)["inStoryMode"].truthy());

  invoke(Value(level), "shiftStart");
  ASSERT_TRUE(ringPart("icon"));
  EXPECT_EQ(asNode((*level)["eventBar"])->children().size(), 5u);
  EXPECT_EQ(ringPart("bar")->children().size(), 2u);  // the fill and one bracket
  ASSERT_TRUE(runUntil([&] { return !bar["isAnimating"].truthy(); }, 3000));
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
  EXPECT_NEAR(asNode(bar)->findChild("score_bar")->get(Value("fraction")).asNumber(),
              710.0 / 790 + 80.0 / 790 * (90 - 80) / (120 - 80), 1e-9);  // max 1.5 x 80
}

}  // namespace
}  // namespace lo::test
