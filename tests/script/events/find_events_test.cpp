// The collectable mouse and the hidden achievement object, and the events that ask the player to
// find things: HiddenObjectEvent with its HiddenObjects, and MouseEvent over the level's mice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

// Builds levels of mice, hidden objects and their events, moves the main loop through simulated
// time and checks what shows, what can be clicked and which steps count. The helpers shape
// declarations before the level is built; after that the tests look objects up by name and read
// their script fields. Show delays and picks come from math.Random, so the tests that depend on
// them replace it before building the level. The found-mouse counter and the noted bounds are
// shared with the script functions that fill them.
class FindEvents : public EventFixture {
 protected:
  // Equal minimum and maximum delays pin the first wait to 1000 ms, and the later writes from keys
  // replace a default of the same name.
  static Value mouse(const char* name, double x,
                     std::initializer_list<std::pair<Value, Value>> keys = {}) {
    Value decl = declare("Mouse", name, x, 300,
                         {{"defaultAnimation", "mouse"},
                          {"minShowDelay", 1000},
                          {"maxShowDelay", 1000},
                          {"mouseShowTime", 500}});
    for (const auto& [k, v] : keys) decl.asTable()->rawset(k, v);
    return decl;
  }

  // Counts the in-level bar's found-mouse calls.
  void countShowMouse() {
    Value bar = global("guiBar");
    if (!bar.isTable()) {
      bar = Value(Table::make());
      setGlobal("guiBar", bar);
    }
    // The function holds its own reference to the counter, so it does not depend on the fixture
    // object itself.
    auto n = shownMice;
    bar.asTable()->rawset(Value("showMouse"), fn([n](Args) { ++*n; }));
  }

  // Draws of math.Random, in turn (the last one again after the end), each call's bounds noted.
  void scriptRandom(std::vector<double> draws) {
    // The position lives behind a shared pointer because the lambda cannot change its own
    // captures, and copies of it must advance together.
    auto at = std::make_shared<size_t>(0);
    auto seen = bounds;
    globalTable("math").rawset(Value("Random"), fn([draws, at, seen](Args a) -> Values {
                                 seen->push_back(toText(arg(a, 0)) + "-" + toText(arg(a, 1)));
                                 // With draws {1000, 1200} the third call has position 2, which is
                                 // held to index 1 and gives 1200. The list must not be empty,
                                 // since size() - 1 would wrap around. A draw is not held to the
                                 // bounds asked for, so 1200 may answer a request for 1000-1000.
                                 double d = draws[std::min(*at, draws.size() - 1)];
                                 ++*at;
                                 return {d};
                               }));
  }

  // Reads the node's visibility, which differs from the script field "showing": while the mouse
  // pops back down, "showing" is already false but the node is still visible.
  static bool shows(const Value& m) { return asNode(m)->visible; }
  static double passed(const Value& e) { return e["eventStepsPassed"].asNumber(0); }
  // Steps added include passed and failed ones, so 3 added with 1 passed means 2 failed.
  static double failed(const Value& e) { return e["eventStepsAdded"].asNumber(0) - passed(e); }

  std::shared_ptr<int> shownMice = std::make_shared<int>(0);
  std::shared_ptr<std::vector<std::string>> bounds = std::make_shared<std::vector<std::string>>();
};

TEST_F(FindEvents, AMouseLeftAloneHidesAfterItsShowTimeAndWaitsOnlyWhileHidden) {
  scriptRandom({1000, 1200});
  build({mouse("m", 300)});
  Value m = get("m");
  EXPECT_EQ((*level)["mouse"], m);
  EXPECT_EQ((*level)["mice"].asTable()->length(), 1u);
  EXPECT_FALSE(shows(m));
  EXPECT_TRUE(m["clickable"].truthy());
  // Stops 40 ms short of the first delay of 1000 ms.
  run(960);
  EXPECT_FALSE(shows(m));
  ASSERT_TRUE(runUntil([&] { return m["showing"].truthy(); }, 100));
  EXPECT_TRUE(shows(m));
  double shownAt = mainLoop().now();
  // The show timer runs from the first show task: 500 ms, then the reversed pop of 300 ms.
  ASSERT_TRUE(runUntil([&] { return !m["showing"].truthy(); }, 1000));
  EXPECT_NEAR(mainLoop().now() - shownAt, 500, 20);
  EXPECT_TRUE(shows(m));
  ASSERT_TRUE(runUntil([&] { return !shows(m); }, 1000));
  EXPECT_NEAR(mainLoop().now() - shownAt, 800, 40);
  // The delay drawn when it showed (1200) counts from here.
  double hiddenAt = mainLoop().now();
  // Had the 1200 ms counted from the moment of showing, the mouse would be back only about 400 ms
  // after hiding, far outside the tolerance.
  ASSERT_TRUE(runUntil([&] { return m["showing"].truthy(); }, 3000));
  EXPECT_NEAR(mainLoop().now() - hiddenAt, 1200, 40);
  EXPECT_EQ(bounds->front(), "1000-1000");
}

TEST_F(FindEvents, TheLevelsShowTimeComesFirst) {
  // The second draw keeps the next appearance a minute away, so it cannot disturb the checks.
  scriptRandom({1000, 60000});
  build({mouse("m", 300)});
  Value m = get("m");
  (*level)["values"].asTable()->set(Value("mouseShowTime"), 1500);
  // The level's value was set after the build and still counts, so the mouse does not fix its show
  // time when it is built.
  ASSERT_TRUE(runUntil([&] { return m["showing"].truthy(); }, 1100));
  // 1400 ms is well past the mouse's own 500 but inside the level's 1500; the next 200 ms cross
  // that limit.
  run(1400);
  EXPECT_TRUE(m["showing"].truthy());
  run(200);
  EXPECT_FALSE(m["showing"].truthy());
}

TEST_F(FindEvents, AFoundMouseCountsFloatsItsBonusAndNeverShowsByItselfAgain) {
  scriptRandom({1000});
  build({mouse("m", 300)});
  (*level)["values"].asTable()->set(Value("mouseBonus"), 50);
  countShowMouse();
  Value m = get("m");
  ASSERT_TRUE(runUntil([&] { return m["showing"].truthy(); }, 1100));
  double score = (*level)["score"].asNumber(0);
  clickOn(m);
  EXPECT_EQ((*level)["miceFound"], Value(1));
  EXPECT_EQ(*shownMice, 1);
  EXPECT_EQ((*level)["score"].asNumber(0), score + 50);
  Value requests = global("floaterManager")["requests"];
  // Script lists start at 1, so the length is the index of the newest request. Its first entry is
  // the function's name and its second the table of arguments.
  Value last = requests[double(requests.asTable()->length())];
  EXPECT_EQ(last[1], Value("createScoreFloater"));
  EXPECT_EQ(last[2]["textId"], Value("MOUSE_BONUS"));
  EXPECT_EQ(last[2]["x"], Value(300));
  // The hit takes 600 ms and the reversed pop 300; clicks in that time count nothing.
  run(500);
  EXPECT_TRUE(shows(m));
  clickOn(m);
  EXPECT_EQ((*level)["miceFound"], Value(1));
  // 500 ms have already run, so this wait reaches 1000 ms after the click, past the 900 ms of hit
  // and pop.
  ASSERT_TRUE(runUntil([&] { return !shows(m); }, 500));
  // Ten times the show delay, so a mouse still on its own timer would have come back.
  run(10000);
  EXPECT_FALSE(shows(m));
  scriptRandom({1});
  // Being found only stops the mouse's own timer: the level's trigger can still bring it out, and
  // it can be clicked again.
  invoke(Value(level), "fireTrigger", "spawnMouse");
  ASSERT_TRUE(runUntil([&] { return m["showing"].truthy(); }, 500));
  EXPECT_TRUE(m["clickable"].truthy());
}

TEST_F(FindEvents, NoMouseShowsByItselfOnceTheShiftIsClosedOrInAnEndlessLevel) {
  for (bool endless : {false, true}) {
    // The second pass needs a fresh game, because the first one closed its shift or changed the
    // game's globals.
    SetUp();
    scriptRandom({1000});
    build({mouse("m", 300)});
    // Both conditions are set after the build, so they must hold back a mouse that is already
    // waiting.
    if (endless)
      globalTable("gameInfo").rawset(Value("isEndlessLevel"), fn([](Args) -> Values {
                                       return {true};
                                     }));
    else
      level->finishShift();
    run(3000);
    EXPECT_FALSE(shows(get("m"))) << endless;
  }
}

TEST_F(FindEvents, AHiddenAchievementObjectAdvancesItsAchievementAndMayVanish) {
  Value manager = global("player")["achievementManager"];
  auto progress = [&](const char* id) {
    return first(invoke(manager, "getAchievement", id))["currentProgress"].asNumber();
  };
  // The progress has to exist before the build, because "done" is checked as hidden and obsolete
  // as soon as the level stands.
  invoke(manager, "addProgress", "ACHIEVEMENT_2", 1);
  build({declare("HiddenObjectAchievement", "done", 100, 100,
                 {{"achievement", "ACHIEVEMENT_2"}, {"hideWhenAchieved", true}}),
         declare("HiddenObjectAchievement", "cup", 300, 100,
                 {{"achievement", "ACHIEVEMENT_3"}, {"hideWhenFound", true}}),
         declare("HiddenObjectAchievement", "plain", 500, 100)});
  Value done = get("done");
  EXPECT_FALSE(asNode(done)->visible);
  EXPECT_TRUE(asNode(done)->obsolete);
  Value cup = get("cup"), plain = get("plain");
  EXPECT_TRUE(asNode(cup)->clickable);
  clickOn(plain);  // no achievement: nothing happens
  EXPECT_TRUE(asNode(plain)->visible);
  clickOn(cup);
  EXPECT_EQ(progress("ACHIEVEMENT_3"), 1);
  run(420);
  EXPECT_FALSE(asNode(cup)->visible);
}

TEST_F(FindEvents, HiddenObjectsAreFoundOnlyWhileTheirEventRuns) {
  build({declare("HiddenObject", "shown", 100, 100),
         declare("HiddenObject", "hidden", 300, 100, {{"startHidden", true}}),
         declare("HiddenObjectEvent", "find", 0, 0,
                 {{"hiddenObjectNames", names({"shown", "nothing", "hidden"})},
                  {"shouldAutoStart", false}})});
  Value find = get("find"), shown = get("shown"), hidden = get("hidden");
  // Three names are given but "nothing" matches no object, so only two steps remain.
  EXPECT_EQ(find["eventSteps"], Value(2));
  EXPECT_TRUE(asNode(shown)->visible);
  EXPECT_FALSE(asNode(hidden)->visible);
  clickOn(shown);
  EXPECT_EQ(passed(find), 0);
  invoke(find, "start");
  mainLoop().tick(16);
  EXPECT_TRUE(asNode(hidden)->visible);
  // One frame after the start the object is visible but still fading in; the fade is over within
  // the next 500 ms.
  EXPECT_LT(asNode(hidden)->alpha, 1);
  run(500);
  EXPECT_EQ(asNode(hidden)->alpha, 1);
  clickOn(shown);
  EXPECT_EQ(passed(find), 1);
  // A found object refuses clicks at once, though it stays on screen until it has faded, so it
  // cannot pass a second step.
  EXPECT_FALSE(asNode(shown)->clickable);
  run(520);
  EXPECT_FALSE(asNode(shown)->visible);
  level->finishShift();
  mainLoop().tick(16);
  EXPECT_TRUE(find["ended"].truthy());
  // The object nobody found stops taking clicks when the event ends.
  EXPECT_FALSE(asNode(hidden)->clickable);
}

// Puts three mice under one MouseEvent, so the event and not the mice decides who appears.
class MouseEvents : public FindEvents {
 protected:
  Value event(std::initializer_list<std::pair<Value, Value>> keys = {}) {
    Value decl = declare("MouseEvent", "mice", 0, 0);
    for (const auto& [k, v] : keys) decl.asTable()->rawset(k, v);
    build({mouse("m1", 200), mouse("m2", 400), mouse("m3", 600), decl});
    countShowMouse();
    return get("mice");
  }
  // Returns the first showing mouse in the order m1, m2, m3, or nil when none shows; a second one
  // showing at the same time would go unnoticed.
  Value shown() const {
    for (const char* n : {"m1", "m2", "m3"})
      if (get(n)["showing"].truthy()) return get(n);
    return {};
  }
};

TEST_F(MouseEvents, EachMouseFoundPassesAStepAndNeverShowsAgain) {
  // The draw picks a place among the mice still to be found. A constant 1 gives m1, then m2, then
  // m3, because a found mouse leaves the list and the next one moves up.
  scriptRandom({1});
  Value e = event();
  EXPECT_EQ(e["eventSteps"], Value(3));
  run(2980);
  EXPECT_TRUE(shown().isNil());
  std::vector<std::string> found;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(runUntil([&] { return shown().isTable(); }, 3500)) << i;
    Value m = shown();
    found.push_back(toText(m["name"]));
    clickOn(m);
    EXPECT_EQ(passed(e), i + 1);
    EXPECT_FALSE(m["clickable"].truthy());
  }
  EXPECT_EQ(found, (std::vector<std::string>{"m1", "m2", "m3"}));
  run(10000);
  EXPECT_TRUE(shown().isNil());
  // Found through the event: counted once, shown on the bar once, and no bonus.
  EXPECT_EQ((*level)["miceFound"], Value(1));
  EXPECT_EQ(*shownMice, 1);
  EXPECT_EQ((*level)["score"].asNumber(0), 0);
}

TEST_F(MouseEvents, AMissedMouseFailsAStepWhenAskedAndMayComeAgain) {
  for (bool failWhenMiss : {false, true}) {
    SetUp();
    scriptRandom({2});
    Value e = event({{"failWhenMiss", failWhenMiss}});
    ASSERT_TRUE(runUntil([&] { return shown().isTable(); }, 3100));
    EXPECT_EQ(shown(), get("m2"));
    // With failWhenMiss set, no failure after 1900 ms and one by 2100 place the miss between them,
    // long after the 500 ms that the mouse itself declares.
    run(1900);
    EXPECT_EQ(failed(e), 0);
    ASSERT_TRUE(runUntil([&] { return shown().isNil(); }, 200));
    EXPECT_EQ(failed(e), failWhenMiss ? 1 : 0);
    // A missed mouse stays in the list, so drawing 2 again brings back m2 and not m3.
    EXPECT_EQ(e["MouseObjects"].asTable()->length(), 3u);
    ASSERT_TRUE(runUntil([&] { return shown().isTable(); }, 3100));
    EXPECT_EQ(shown(), get("m2"));
  }
}

TEST_F(MouseEvents, MiceUnderTheEventNeverPopUpByThemselves) {
  Value e = event({{"shouldAutoStart", false}});
  // Mice on their own timers would have come out after 1000 ms; the event has not started and its
  // state has not moved on either.
  run(70000);
  EXPECT_TRUE(shown().isNil());
  EXPECT_EQ(e["eventState"], Value("spawn"));
}

}  // namespace
}  // namespace lo::test
