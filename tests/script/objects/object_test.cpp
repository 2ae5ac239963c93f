// The work protocol of level objects: the choice of worker, durations, the exclusive lock and
// refusals, work positions and facing, and a click played through the one input path.
#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/tasks/task_system.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// These tests drive the work protocol of a level object by calling its script methods directly,
// and at the end by clicks through the main loop. playLevel has to run first in each test, because
// it fills the shelf, helper and hero handles that the checks read and attaches the observer that
// writes the work log. Most tests pass a task table with an actor to a work method, then read the
// answer back from the task, the worker's animation fields and the shelf's beingWorkedOnBy, which
// holds the current worker or nil.
class ObjectWork : public LevelTest {
 protected:
  // A shelf at (500, 500) worked from (450, 520), a helper at (100, 600) and the heroine at
  // (1024, 1000), in the gameplay scene.
  Ref<Level> playLevel(double workDuration = 500) {
    // The scene class has to be registered under its name before switchTo can find it.
    globalTable("scenes").rawset(Value("game"), obj({{"class", "Scene"}}));
    scenes().switchTo("game");
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("autoStartShift"), true);
    desc->rawset(
        Value("objects"),
        obj({{"1", obj({{"class", "Object"},
                        {"name", "shelf"},
                        {"x", 500},
                        {"y", 500},
                        {"width", 100},
                        {"height", 100},
                        {"clickable", true},
                        {"workDuration", workDuration},
                        {"workPos", obj({{"x", 450}, {"y", 520}})}})},
             {"2", obj({{"class", "Character"}, {"name", "helper"}, {"x", 100}, {"y", 600}})}}));
    Ref<Level> level = build(desc);
    // The observer is attached after the build, so the log holds only work events raised from here
    // on.
    level->observer.work = [this](LevelTime, const char* what, const Value& w, const Value& o) {
      // One entry joins the event, the worker's name and the object's name, as in "start lorisa
      // shelf".
      work.push_back(std::string(what) + " " + toText(w["name"]) + " " + toText(o["name"]));
    };
    shelf = first(invoke(Value(level), "getObject", "shelf"));
    helper = first(invoke(Value(level), "getObject", "helper"));
    hero = global("hero");
    return level;
  }
  Value shelf, helper, hero;
  std::vector<std::string> work;
};

TEST_F(ObjectWork, TheWorkerIsChosenInOrder) {
  Ref<Level> level = playLevel();
  Value entertainer =
      first(invoke(Value(level), "add", obj({{"class", "Character"}, {"name", "entertainer"}})));
  Value table = obj({{"entertainable", true}});
  struct Case {
    const char* what;
    std::function<void()> arrange;
    Value expected;
  };
  // The expected values are copied when this list is built, so the level and the entertainer must
  // exist by then. The arrange functions capture by reference and run later, one per loop pass.
  const std::vector<Case> cases = {
      {"default worker", [] {}, hero},
      {"own work character on duty", [&] { shelf.asTable()->set(Value("workCharacter"), helper); },
       helper},
      {"a name resolves", [&] { shelf.asTable()->set(Value("workCharacter"), "helper"); }, helper},
      {"off duty falls through",
       [&] {
         shelf.asTable()->set(Value("workCharacter"), helper);
         helper.asTable()->set(Value("workActive"), false);
       },
       hero},
      {"blocked gives nobody",
       [&] {
         shelf.asTable()->set(Value("workCharacter"), helper);
         helper.asTable()->set(Value("blockWork"), true);
       },
       Value()},
      {"selected entertainer at an entertainable station",
       [&] {
         level->set(Value("entertainer"), entertainer);
         entertainer.asTable()->set(Value("selected"), true);
         shelf.asTable()->set(Value("station"), table);
       },
       entertainer},
  };
  for (const Case& c : cases) {
    // All cases share one level, so each field an earlier case may have set goes back to nil
    // first. Without this, workActive = false from the off-duty case would carry over into the
    // cases after it.
    for (const char* k : {"workCharacter", "station"}) shelf.asTable()->set(Value(k), Value());
    for (const char* k : {"workActive", "blockWork"}) helper.asTable()->set(Value(k), Value());
    level->set(Value("entertainer"), Value());
    c.arrange();
    EXPECT_EQ(first(invoke(shelf, "getWorkCharacter")), c.expected) << c.what;
  }
  // The entertainer works on the station the customer is at.
  EXPECT_EQ(first(invoke(shelf, "getWorkTarget", entertainer)), table);
  // The last case's station and entertainer are still set here. The same shelf therefore gives its
  // station to the entertainer but itself to the heroine.
  EXPECT_EQ(first(invoke(shelf, "getWorkTarget", hero)), shelf);
}

TEST_F(ObjectWork, DurationsScaleWithTheWorkerAndAddTheTriggeringObjects) {
  playLevel();
  helper.asTable()->set(Value("values"), obj({{"actorWorkDurationMultiplier", 0.5}}));
  Value task = obj({{"actor", helper}});
  invoke(shelf, "defaultOnWorkStart", task);
  // The shelf's 500 ms times the helper's multiplier of 0.5 gives 250.
  EXPECT_EQ(task["duration"].asNumber(), 250);
  EXPECT_EQ(helper["currentAnimation"], Value("work"));
  EXPECT_EQ(helper["animationFrameTime"].asNumber(), 100);  // not stretched
  Value button =
      first(invoke(Value(currentLevel()), "add",
                   obj({{"class", "Object"}, {"name", "button"}, {"workDuration", 300}})));
  Value triggered = obj({{"actor", hero}, {"triggeredBy", button}});
  invoke(shelf, "defaultOnWorkStart", triggered);
  // The shelf's 500 ms plus the button's 300 ms gives 800. The heroine has no multiplier set here,
  // so the sum stays unscaled.
  EXPECT_EQ(triggered["duration"].asNumber(), 800);
}

TEST_F(ObjectWork, TheLockServesOneWorkerAndRefusesTheOthers) {
  playLevel();
  // This call does more than ask: on success it takes the lock for the heroine, and the refusals
  // below depend on that.
  EXPECT_TRUE(first(invoke(shelf, "canOrStartWorkOnBy", hero)).truthy());
  EXPECT_FALSE(first(invoke(shelf, "allowWorkOnBy", helper)).truthy());
  Value refused = obj({{"actor", helper}});
  // A refused start still writes to the task: its duration becomes the length of the head shake,
  // not the shelf's 500 ms.
  EXPECT_FALSE(first(invoke(shelf, "onWorkStart", refused)).truthy());
  EXPECT_EQ(helper["currentAnimation"], Value("shakeno"));
  EXPECT_EQ(helper["animationCycles"].asNumber(), 2);
  EXPECT_EQ(helper["animationFrameTime"].asNumber(), 400);  // 2 cycles over 800 ms
  EXPECT_EQ(refused["duration"].asNumber(), 800);
  invoke(shelf, "onWorkCancel", refused);  // not the holder: no assertion, lock kept
  EXPECT_EQ(shelf["beingWorkedOnBy"], hero);
  // Ending work as someone other than the holder reports the first assertion and leaves the lock
  // alone, so the heroine's own cancel is what frees it.
  invoke(shelf, "endWorkOnBy", helper);
  invoke(shelf, "onWorkCancel", obj({{"actor", hero}}));
  EXPECT_TRUE(shelf["beingWorkedOnBy"].isNil());
  // The lock is already free, so even the former holder gets an assertion, the second in the list.
  invoke(shelf, "endWorkOnBy", hero);
  invoke(shelf, "allowWork", Value());
  EXPECT_EQ(rt().assertions,
            (std::vector<std::string>{
                "Actor 'helper' cannot end work on because 'shelf' was being worked on by "
                "'lorisa'.",
                "Actor 'lorisa' cannot end work on because 'shelf' was being not worked on.",
                "Requires a character"}));
  // A start refused for want of work leaves no lock behind.
  shelf.asTable()->set(Value("hasWorkAvailable"), false);
  // The lock was free before this call, so a nil holder afterwards shows that the refused start
  // did not keep it.
  EXPECT_FALSE(first(invoke(shelf, "onWorkStart", obj({{"actor", hero}}))).truthy());
  EXPECT_TRUE(shelf["beingWorkedOnBy"].isNil());
}

TEST_F(ObjectWork, PositionsAndFacing) {
  playLevel();
  // A work position of exactly (0, 0) counts as none. One non-zero coordinate, as in (0, 1) below,
  // is enough to make it valid.
  shelf.asTable()->set(Value("workPos"), obj({{"x", 0}, {"y", 0}}));
  EXPECT_TRUE(first(invoke(shelf, "getWorkPos", hero)).isNil());
  shelf.asTable()->set(Value("workPos"), obj({{"x", 0}, {"y", 1}}));
  EXPECT_TRUE(first(invoke(shelf, "getWorkPos", hero)).isTable());
  Value between = global("getDirectionBetween");
  // Equal heights resolve to "down"; "up" needs a target with a smaller worldY, as in 5 to 3.
  EXPECT_EQ(first(between(obj({{"worldY", 5}}), obj({{"worldY", 5}}))), Value("down"));
  EXPECT_EQ(first(between(obj({{"worldY", 5}}), obj({{"worldY", 3}}))), Value("up"));
  EXPECT_EQ(first(between(obj({{"worldFloor", 1}, {"worldY", 0}}), obj({{"worldY", 3}}))),
            Value("down"));
}

TEST_F(ObjectWork, AClickSendsTheHeroineAndTheLockRefusesTheHelper) {
  // The work must outlast the helper's walk. It starts at about 2.6 s and ends at about 5.6 s,
  // while the helper arrives at about 4.2 s. With the default 500 ms the shelf would be free again
  // by then.
  playLevel(3000);
  int finished = 0;
  // The handler set on this one shelf counts the call and then passes the same arguments to the
  // class's handler, so the normal finish still runs.
  shelf.asTable()->set(Value("onWorkFinish"), fn([&finished](Args a) -> Values {
                         ++finished;
                         return Value(getClass("Object"))["onWorkFinish"].call(a);
                       }));
  mainLoop().queueClick(mainLoop().now() + 100, 510, 490);
  mainLoop().runFor(3000);  // she walks about 2.5 s, then works
  EXPECT_EQ(hero["x"].asNumber(), 450);
  EXPECT_EQ(hero["y"].asNumber(), 520);
  EXPECT_EQ(shelf["beingWorkedOnBy"], hero);
  // From here a click on the shelf picks the helper, although the heroine still holds the lock.
  shelf.asTable()->set(Value("workCharacter"), helper);
  mainLoop().queueClick(mainLoop().now() + 16, 510, 490);
  mainLoop().runFor(1500);  // the helper walks about 1.2 s and is refused
  EXPECT_EQ(helper["currentAnimation"], Value("shakeno"));
  EXPECT_EQ(helper["animationFrameTime"].asNumber(), 400);
  EXPECT_EQ(shelf["beingWorkedOnBy"], hero);
  // This brings the clock to about 6.5 s, past the end of the heroine's work, so the refusal is
  // shown not to have cut it short.
  mainLoop().runFor(2000);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(shelf["beingWorkedOnBy"].isNil());
  EXPECT_EQ(work, (std::vector<std::string>{"start lorisa shelf", "refuse helper shelf",
                                            "finish lorisa shelf"}));
  EXPECT_EQ(hero["direction"], Value("down"));
}

}  // namespace
}  // namespace lo::test
