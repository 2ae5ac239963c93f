// Product sources: ids from resource names, the tray's compound assembly, restocking, the timed
// source's phases, and a shift played through the one input path.
#include "script/sources/sources.h"

#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/ingredient_button.h"
#include "platform/level/product_manager.h"
#include "platform/level/tray.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// The id starts at the "#", and a name without one is kept whole. A final "_prepare" is dropped
// before a final "_decay", each at most once: "#s5_decay_prepare" loses both, while
// "#s1_prepare_decay" loses only "_decay" because "_prepare" was not at the end when it was looked
// for.
TEST(SourceIds, ComeFromTheResourceName) {
  const std::pair<const char*, const char*> cases[] = {{"button#s9_prepare", "#s9"},
                                                       {"icon#d1_decay", "#d1"},
                                                       {"shelf", "shelf"},
                                                       {"product#c3-1", "#c3-1"},
                                                       {"button#d2/idle", "#d2/idle"},
                                                       {"button#s1_prepare_decay", "#s1_prepare"},
                                                       {"xicon#s5_decay_prepare", "#s5"}};
  for (const auto& [resource, id] : cases)
    EXPECT_EQ(ingredientIdFromResource(resource), id) << resource;
}

// Plays levels of product sources and keeps the heroine and her tray at hand. A test calls
// playLevel() first: current() needs the tray it stores, and get() looks objects up in the global
// level.
class Sources : public LevelTest {
 protected:
  // Extra fields are written after the defaults and replace those of the same name; the class
  // decides which kind of source is made.
  static Value source(const char* name, double x,
                      std::initializer_list<std::pair<const char*, Value>> extra,
                      const char* cls = "IngredientButton") {
    Ref<Table> d = record({{"class", cls},
                           {"name", name},
                           {"x", x},
                           {"y", 900},
                           {"width", 100},
                           {"height", 100},
                           {"clickable", true},
                           {"workDuration", 200},
                           {"workPos", obj({{"x", x}, {"y", 1000}})}});
    for (const auto& [k, v] : extra) d->rawset(Value(k), v);
    return Value(d);
  }

  // The heroine and tray are fetched after the objects are in play, since they belong to the
  // running level. The caller keeps the returned reference for as long as it uses the level.
  Ref<Level> playLevel(std::vector<Value> objects) {
    Ref<Level> level = playObjects(objects);
    hero = global("hero");
    heroTray = first(invoke(Value(level), "getTray", hero));
    return level;
  }

  Value get(const char* name) { return first(invoke(global("level"), "getObject", name)); }
  // The parts of a compound still being assembled, as text; empty when none is under way, even if
  // finished products are on the tray.
  std::string current() { return toText(first(invoke(heroTray, "getCurrentIngredients", hero))); }

  // Only queues the click, 16 ms ahead. Nothing happens until the test runs the main loop, so each
  // test chooses how long the walk and the work may take.
  void click(const Value& node) {
    double x = 0, y = 0;
    asNode(node)->toGlobal(x, y);
    mainLoop().queueClick(mainLoop().now() + 16, x, y);
  }

  // Empty until playLevel() fills them.
  Value hero, heroTray;
};

TEST_F(Sources, TheHeroineAssemblesACompoundCollectsATimedSourceAndPutsAProductBack) {
  Ref<Level> level = playLevel({source("partA", 800, {{"ingredientName", "#c3-1"}}),
                                source("partB", 1000,
                                       {{"ingredientName", "#c3-2"},
                                        {"usesStock", true},
                                        {"stock", 3},
                                        {"removeTrayHandler", "self"}}),
                                source("machine", 1200,
                                       {{"defaultAnimation", "button#s9"},
                                        {"waitTime", 1000},
                                        {"availableTime", 2000},
                                        {"cooldownTime", 1000}},
                                       "TimedIngredientButton"),
                                source("shelf", 1400, {}, "Object")});
  Value partA = get("partA"), partB = get("partB"), machine = get("machine"), shelf = get("shelf");
  // The machine was given no ingredientName; it is taken from its animation, "button#s9".
  EXPECT_EQ(machine["ingredientName"], Value("#s9"));
  click(partA);
  // Long enough for the walk to the source and its workDuration of 200 ms.
  mainLoop().runFor(1500);
  EXPECT_EQ(current(), "#c3-1");  // the first part makes no product yet
  EXPECT_TRUE(tray.empty());
  click(partB);
  mainLoop().runFor(1500);
  // The second part completes the compound, which enters the tray as one product named by both
  // ids, and the assembly is empty again.
  EXPECT_EQ(tray, (std::vector<std::string>{"lorisa + #c3-1#c3-2"}));
  EXPECT_EQ(current(), "");
  EXPECT_EQ(partB["stock"].asNumber(), 3);  // a compound's parts keep their stock
  click(machine);                           // starts the clock
  mainLoop().runFor(1500);
  EXPECT_TRUE(machine["timerRunning"].truthy());
  // The machine is ready from 1000 to 3000 ms after its clock starts, which happens when the
  // heroine gets there. The waits of 1500 and 1000 ms bring her second visit inside that window.
  mainLoop().runFor(1000);
  click(machine);  // collects it while ready
  mainLoop().runFor(1500);
  EXPECT_EQ(tray.back(), "lorisa + #s9");
  // Collecting ends the cycle at once; the cooldown is not run through.
  EXPECT_FALSE(machine["timerRunning"].truthy());
  // A click on the compound on the tray sends it back to the source that completed it.
  Value products = first(invoke(heroTray, "getProducts", true));
  // Products count from 1, so this is the compound, collected before "#s9".
  click(products[1]);
  mainLoop().runFor(600);
  EXPECT_EQ(tray.back(), "lorisa - #c3-1#c3-2");
  // One more than the 3 it began with: assembling took nothing from the stock, but the return adds
  // one.
  EXPECT_EQ(partB["stock"].asNumber(), 4);
  EXPECT_EQ(first(invoke(heroTray, "getProductCount")).asNumber(), 1);
  // A walk elsewhere mid-assembly gives the parts back.
  click(partB);
  mainLoop().runFor(1500);
  EXPECT_EQ(current(), "");  // "#c3-2" starts no product
  click(partA);
  mainLoop().runFor(1500);
  EXPECT_EQ(current(), "#c3-1");
  click(shelf);
  mainLoop().runFor(200);
  // The parts are gone 200 ms after the click on a plain object that offers no product.
  EXPECT_EQ(current(), "");
  EXPECT_FALSE(first(invoke(heroTray, "isMakingCompound")).truthy());
}

// "#d1" is a product by itself and would need a free place, so it is refused. "#c3-1" only begins
// a compound and needs no place yet, so it is accepted although the tray is full.
TEST_F(Sources, AFullTrayRefusesOnlyACompletingIngredient) {
  Ref<Level> level = playLevel({source("partA", 800, {{"ingredientName", "#c3-1"}}),
                                source("dress", 1000, {{"ingredientName", "#d1"}})});
  // Four products fill the tray; they are committed directly to save four walks.
  for (int i = 0; i < 4; ++i)
    invoke(heroTray, "commitProduct", hero, "#s1", pointValue(0, 0), Value());
  EXPECT_TRUE(first(invoke(heroTray, "full")).truthy());
  click(get("dress"));
  mainLoop().runFor(1500);
  EXPECT_EQ(hero["currentAnimation"], Value("shakeno"));
  EXPECT_EQ(heroTray["blinkCount"].asNumber(), 1);
  click(get("partA"));
  mainLoop().runFor(1500);
  EXPECT_EQ(current(), "#c3-1");
}

TEST_F(Sources, ARestockerThrowsCopiesAndTheStockGrowsPerPass) {
  Ref<Level> level = playLevel(
      {source("rack", 800,
              {{"ingredientName", "#d1"}, {"usesStock", true}, {"stock", 0}, {"maxStock", 10}}),
       source("box", 1000,
              {{"ingredientName", "#d1"}, {"notifyObjectId", "rack"}, {"amountOfRestock", 3}})});
  Value rack = get("rack"), box = get("box");
  // The link is given on the box alone, through notifyObjectId; the rack gets its reference back
  // from that.
  EXPECT_EQ(rack["restocker"], box);
  click(box);
  mainLoop().runFor(1500);
  // One visit adds the box's amountOfRestock: 0 + 3.
  EXPECT_EQ(rack["stock"].asNumber(), 3);
  EXPECT_TRUE(tray.empty());  // a restock puts nothing on the tray
  // The stock counts at once, while the shown number waits for the thrown copies to arrive.
  mainLoop().runFor(600);
  EXPECT_EQ(rack["shownStock"].asNumber(), 3);  // once the copies have landed
  // Sets the rack to its maxStock, so the next visit has no room to fill.
  rack.asTable()->set(Value("stock"), 10);
  click(box);
  mainLoop().runFor(1500);
  EXPECT_EQ(rack["stock"].asNumber(), 10);  // full: refused
  EXPECT_EQ(hero["currentAnimation"], Value("shakeno"));
}

TEST_F(Sources, StockHooksAndProductsTakenBack) {
  Ref<Level> level = playLevel({source("rack", 800,
                                       {{"ingredientName", "#d1"},
                                        {"usesStock", true},
                                        {"stock", 1},
                                        {"hideWhenStockEmpty", true},
                                        {"worth", 2}})});
  Value rack = get("rack");
  // Takes the stock from 1 to 0, which with hideWhenStockEmpty makes the source inactive.
  invoke(rack, "decStock");
  EXPECT_EQ(rack["state"], Value("inactive"));
  invoke(rack, "incStock", 1, true);
  EXPECT_EQ(rack["state"], Value("available"));
  // With hiding off, an inactive source that gets a product back goes to "prepare" and not
  // straight to "available".
  rack.asTable()->set(Value("hideWhenStockEmpty"), false);
  rack.asTable()->set(Value("state"), "inactive");
  Value p = first(invoke(heroTray, "commitProduct", hero, "#d1", pointValue(0, 0), rack));
  Values r = invoke(rack, "handleRemoveProductFromTray", heroTray, p);
  // The stock was 1 after the incStock above, and the returned product counts for the source's
  // worth of 2.
  EXPECT_EQ(rack["stock"].asNumber(), 3);
  EXPECT_EQ(rack["state"], Value("prepare"));
  EXPECT_EQ(first(invoke(heroTray, "getProductCount")).asNumber(), 0);
}

// The phases follow one another: waiting up to 1000 ms, ready from 1000 up to 3000, cooling down
// up to 4000. The steps stop one millisecond before each border and then on it, which shows that a
// border belongs to the phase it opens.
TEST_F(Sources, TheTimedSourceRunsItsPhases) {
  Ref<Level> level = playLevel({source("machine", 1200,
                                       {{"ingredientName", "#s9"},
                                        {"waitTime", 1000},
                                        {"availableTime", 2000},
                                        {"cooldownTime", 1000},
                                        {"usesStock", true},
                                        {"stock", 2}},
                                       "TimedIngredientButton")});
  Value m = get("machine");
  std::vector<double> fills;
  m.asTable()->set(Value("timeVisualisations"),
                   Value(list({Value(obj({{"updateProgress", fn([&fills](Args a) -> Values {
                                             fills.push_back(arg(a, 2).asNumber());
                                             return {};
                                           })}}))})));
  invoke(m, "startTimer");
  struct Step {
    double ms;
    bool ready;
  };
  for (const Step& s : {Step{999, false}, Step{1, true}, Step{1000, true}, Step{999, true},
                        Step{1, false}, Step{999, false}}) {
    // Ticks are given by hand and the main loop stands still, so the times add up exactly: 999,
    // 1000, 2000, 2999, 3000, 3999.
    invoke(m, "onTick", s.ms);
    EXPECT_EQ(m["timerReady"].truthy(), s.ready) << m["time"].asNumber();
  }
  EXPECT_DOUBLE_EQ(fills[2], 0.5);  // at 2000 ms
  invoke(m, "onTick", 1);
  EXPECT_FALSE(m["timerRunning"].truthy());  // empty at 4000 ms
  // Nobody collected the product before the cycle ended, so one is taken off the stock of 2.
  EXPECT_EQ(m["stock"].asNumber(), 1);       // the product expired
  // The last frame for a phase fraction of 1.
  m.asTable()->set(Value("frameCount"), 4);
  // Frames count from 0, so a finished phase has to stop at frame 3 of 4 and not run on to 4.
  invoke(m, "updateStepState", 2, 1);
  EXPECT_EQ(m["frame"].asNumber(), 3);
  rt().assertMode = AssertMode::Record;
  // Clears what was recorded earlier, so the count below covers only the startTimer call.
  rt().assertions.clear();
  m.asTable()->set(Value("waitTime"), 0);
  m.asTable()->set(Value("availableTime"), 0);
  m.asTable()->set(Value("cooldownTime"), 0);
  // A cycle with no length in any phase is refused: one assertion is recorded and the timer stays
  // off.
  invoke(m, "startTimer");
  EXPECT_EQ(rt().assertions.size(), 1u);
  EXPECT_FALSE(m["timerRunning"].truthy());
}

// Setting "prepare" starts a chain that needs no further input: 300 ms of preparing, 1000
// available and 500 of decay. That is 1800 ms, so the run of 2000 sees it to the end.
TEST_F(Sources, TheEngineTimesTheStates) {
  Ref<Level> level = playLevel({source("pot", 800,
                                       {{"ingredientName", "#d1"},
                                        {"prepareDuration", 300},
                                        {"decayDelay", 1000},
                                        {"decayDuration", 500}},
                                       "AttendIngredient")});
  Value pot = get("pot");
  std::vector<std::string> states;
  // Set before the state is changed, or the first "prepare" would be missing from the list.
  level->observer.sourceState = [&](LevelTime, const Value&, const Value& s) {
    states.push_back(s.str());
  };
  pot.asTable()->set(Value("state"), "prepare");
  mainLoop().runFor(2000);
  EXPECT_EQ(states,
            (std::vector<std::string>{"prepare", "preparing", "available", "decay", "inactive"}));
  EXPECT_TRUE(first(invoke(pot, "needsHintArrow")).truthy());
}

TEST_F(Sources, TheAttendAlertIsRaisedOnceUntilItIsCancelled) {
  Ref<Level> level = playLevel(
      {source("pot", 800,
              {{"ingredientName", "#d1"}, {"decayDelay", 8000}, {"attendAlertOverhead", "alert"}},
              "AttendIngredient")});
  Value pot = get("pot");
  int alerts = 0;
  // Replaces the method on this one object with a counter, so a raised alert shows up as a number.
  pot.asTable()->rawset(Value("createOverhead"), fn([&alerts](Args) -> Values {
                          ++alerts;
                          return {};
                        }));
  pot.asTable()->set(Value("state"), "prepare");
  mainLoop().runFor(2900);  // 5100 ms left
  EXPECT_EQ(alerts, 0);
  // Leaves 4900 ms of the 8000 before decay, so the alert comes somewhere between 5100 and 4900 ms
  // left.
  mainLoop().runFor(200);
  EXPECT_EQ(alerts, 1);
  EXPECT_TRUE(pot["attendAlertActive"].truthy());
  // The time left goes on falling, and the active flag keeps the alert from being raised again.
  mainLoop().runFor(2000);
  EXPECT_EQ(alerts, 1);
  // Cancelling clears the way for a new alert, and as the time left is still low, it comes within
  // the next 50 ms.
  invoke(pot, "cancelAttendAppearance");
  mainLoop().runFor(50);
  EXPECT_EQ(alerts, 2);
}

TEST_F(Sources, AGrowingSourceIsAvailableAgain4000MsAfterItsCollectAndBlinks) {
  Ref<Level> level = playLevel({source("tree", 800, {{"ingredientName", "#d1"}}, "Grow")});
  Value tree = get("tree");
  double collected = -1;
  // Notes the loop's time at the moment the tray changes; the growing time is measured from there
  // and not from the click, which comes before the walk.
  level->observer.trayChanged = [&](LevelTime, const Value&, char, const Value&) {
    collected = mainLoop().now();
  };
  click(tree);
  // Runs frame by frame to stop soon after the collect, and gives up after 300 frames, or 4800 ms.
  for (int frame = 0; collected < 0 && frame < 300; ++frame) mainLoop().runFor(16);
  ASSERT_GE(collected, 0);
  EXPECT_FALSE(tree["available"].truthy());
  EXPECT_EQ(asNode(tree)->scaleX, 0);  // a single frame grows by scaling
  // Goes to 3980 ms after the collect, whatever part of a frame has already passed; the 40 ms that
  // follow cross the 4000 ms mark.
  mainLoop().runFor(collected + 3980 - mainLoop().now());
  EXPECT_FALSE(tree["available"].truthy());
  mainLoop().runFor(40);
  EXPECT_TRUE(tree["available"].truthy());
  EXPECT_EQ(asNode(tree)->scaleX, 1);
  mainLoop().runFor(75);
  EXPECT_LT(asNode(tree)->alpha, 1);  // the available blink
}

}  // namespace
}  // namespace lo::test
