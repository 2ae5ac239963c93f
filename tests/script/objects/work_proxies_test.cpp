// Work animation objects (a scripted animation per work, in turn) and work proxies (work at
// another object on the proxy's behalf).
#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/tasks/task_system.h"
#include "tests/platform/task_timeline.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Plays small levels and judges the hero's work by a log of its starts and finishes. play()
// registers two timed animations, builds the level, then attaches the observer that fills the log
// and fetches hero, so it has to run before the lookups and tray helpers are used. Clicks queue
// work, and running the main loop carries it out. Each log line holds the shift time, the event,
// the worker and the object, and the difference between two times is the length of a work.
class WorkProxies : public LevelTest {
 protected:
  Ref<Level> play(std::initializer_list<Value> objects) {
    // The waits of 300 and 700 ms lie far enough apart for a work's measured length to tell which
    // animation played.
    lo::testing::fileDescriptor("short", Value(list({lo::testing::wait(300)})), Value(list({1})));
    lo::testing::fileDescriptor("long", Value(list({lo::testing::wait(700)})), Value(list({1})),
                                Value(list({"lorisa"})));
    Ref<Level> level = playObjects(std::vector<Value>(objects));
    level->observer.work = [this](LevelTime at, const char* what, const Value& w, const Value& o) {
      // The time stands first so that std::stoi can read it and stop at the space. int() cuts off
      // fractions of a millisecond, which the margin of 20 in the length checks absorbs.
      work.push_back(std::to_string(int(at.shift)) + " " + what + " " + toText(w["name"]) + " " +
                     toText(o["name"]));
    };
    hero = global("hero");
    return level;
  }
  static Value object(const char* name) {
    return first(invoke(global("level"), "getObject", name));
  }
  Value trayOfHero() { return first(invoke(global("level"), "getTray", hero)); }
  double trayCount() { return first(invoke(trayOfHero(), "getProductCount")).asNumber(); }
  Value hero;
  std::vector<std::string> work;
};

TEST_F(WorkProxies, EachWorkPlaysTheNextAnimationAndLastsAsLongAsIt) {
  play({obj({{"class", "WorkAnimationObject"},
             {"name", "stage"},
             {"clickable", true},
             {"stepAnimations", Value(list({"short", "long"}))}})});
  Value stage = object("stage");
  EXPECT_EQ(stage["totalAnimations"].asNumber(), 2);
  invoke(trayOfHero(), "commitProduct", hero, "cake");
  double t0 = currentLevel()->shiftTime;
  // Three works over two animations make the turn wrap: short, long, short. The log then has a
  // start at each even index and its finish at the odd index after it.
  for (int i = 0; i < 3; ++i) invoke(stage, "onClick");
  mainLoop().runFor(2000);
  EXPECT_EQ(trayCount(), 0) << "dropTray unset empties the tray";
  ASSERT_EQ(work.size(), 6u);
  EXPECT_NEAR(std::stoi(work[1]) - std::stoi(work[0]), 300, 20);
  EXPECT_NEAR(std::stoi(work[3]) - std::stoi(work[2]), 700, 20);
  EXPECT_NEAR(std::stoi(work[5]) - std::stoi(work[4]), 300, 20);
  EXPECT_GE(std::stoi(work[0]), int(t0));
  // The counter begins at 1 and moves on with each work: 2, back to 1, then 2.
  EXPECT_EQ(stage["currentAnimation"].asNumber(), 2);
  // "long" lists the heroine as an actor: it plays all the same, with the assertion.
  EXPECT_EQ(rt().assertions,
            (std::vector<std::string>{
                "Cannot play animation 'long' because the actor 'lorisa' is in the actor list."}));
}

TEST_F(WorkProxies, TheTrayStaysWithDropTrayFalseOrARefusalAndAnEmptyListEndsAtOnce) {
  play({obj({{"class", "WorkAnimationObject"},
             {"name", "keep"},
             {"dropTray", false},
             {"stepAnimations", Value(list({"short"}))}}),
        obj({{"class", "WorkAnimationObject"},
             {"name", "locked"},
             {"stepAnimations", Value(list({"short", "short"}))}}),
        obj({{"class", "WorkAnimationObject"}, {"name", "empty"}})});
  invoke(trayOfHero(), "commitProduct", hero, "cake");
  invoke(object("keep"), "onClickAddWorkTask");
  mainLoop().runFor(600);
  EXPECT_EQ(trayCount(), 1);
  Value locked = object("locked");
  // A worker already set on the object makes it refuse the hero. dropTray is unset here, so an
  // accepted work would have emptied the tray.
  locked.asTable()->set(Value("beingWorkedOnBy"), obj({{"name", "someone"}}));
  invoke(locked, "onClickAddWorkTask");
  mainLoop().runFor(1000);
  EXPECT_EQ(trayCount(), 1);
  // With two animations listed, a wrongly counted work would show as 2; with one, the counter
  // would wrap to 1 and hide it.
  EXPECT_EQ(locked["currentAnimation"].asNumber(), 1);
  invoke(object("empty"), "onClickAddWorkTask");
  mainLoop().runFor(100);
  // Cutting at the first space drops the time, which is not fixed here.
  EXPECT_EQ(work.back().substr(work.back().find(' ')), " finish lorisa empty");
  EXPECT_EQ(rt().assertions.size(), 1u);
}

TEST_F(WorkProxies, AProxyQueuesWorkAtTheOccupiedObjectAndRidesOnIt) {
  play({obj({{"class", "Object"}, {"name", "oven"}, {"workDuration", 500}}),
        obj({{"class", "WorkProxyObject"},
             {"name", "knob"},
             {"clickable", true},
             {"occupyObjectName", "oven"},
             {"addWorkTasksAtFront", true},
             {"workDuration", 200}}),
        obj({{"class", "WorkProxyObject"}, {"name", "lost"}, {"occupyObjectName", "nothing"}})});
  // The unknown name is reported without any click on the proxy.
  EXPECT_EQ(rt().assertions, (std::vector<std::string>{"Failed to get object nothing"}));
  Value knob = object("knob"), oven = object("oven");
  int knobFinished = 0;
  knob.asTable()->set(Value("onWorkFinish"), fn([&](Args) -> Values {
                        ++knobFinished;
                        return {};
                      }));
  // A task already in the queue makes the position meaningful: added at the front, the knob's task
  // would be at 1 and this one at 2.
  Value wait = first(invoke(hero, "addTask", rec({{"class", "Task"}, {"duration", 100}})));
  Value task = first(invoke(knob, "onClickAddWorkTask"));
  EXPECT_EQ(task["triggeredBy"], knob);
  EXPECT_EQ(task["target"], oven);
  Ref<Table> queue = taskSystem()->tasksFor(hero);
  EXPECT_EQ(queue->rawget(Value(1.0)), wait);
  EXPECT_EQ(queue->rawget(Value(2.0)), task) << "at the end despite addWorkTasksAtFront";
  mainLoop().runFor(1500);
  ASSERT_EQ(work.size(), 2u);
  EXPECT_NEAR(std::stoi(work[1]) - std::stoi(work[0]), 700, 20) << "oven's 500 + knob's 200";
  // The log shows a single work, one start and one finish, yet the proxy's own onWorkFinish still
  // runs, and only once.
  EXPECT_EQ(knobFinished, 1);
  EXPECT_TRUE(oven["beingWorkedOnBy"].isNil());
}

}  // namespace
}  // namespace lo::test
