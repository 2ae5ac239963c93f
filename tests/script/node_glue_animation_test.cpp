// The engine stand-in's animations, dialogs and task records where they run through the game's
// node glue (`animate`, `doEvery`), with the whole game booted.
#include <functional>
#include <map>
#include <memory>

#include "engine/table.h"
#include "platform/core/animation.h"
#include "platform/core/main_loop.h"
#include "tests/platform/scene_fixture.h"
#include "tests/script/game_test_support.h"

namespace lo {
namespace {

using Animation = testing::GameTest;

// Runs animations, task trees and dialogs in small ticks and checks that their callbacks fire the
// right number of times and at the right moment, and that their memory is released. The animation
// cases form a table: each starts its steps through play, the test ticks 100 frames, and the
// counts gathered by name must equal calls, where a name left out means that it must not fire. The
// later tests play task trees and read the recorded lines for starts and ends, or open and close
// dialogs that bring their own onHide.
struct OnceCase {
  const char* what;
  // Starts the animation on the sprite; may act on the handle after a first frame.
  std::function<void(testing::PlatformTest&, Value sprite, std::function<Value(const char*)> note)>
      play;
  std::map<std::string, int> calls;  // how often each call fired, in the end
  bool nodeRemoved = false;
};

// Steps go in as separate arguments: a record is one step, and a list is a group whose members run
// together before the next argument starts. The returned handle is what finish, remove and atEnd
// are reached through.
Value animate(Value sprite, std::initializer_list<Value> steps) {
  Values args(steps);
  return first(callMethod(sprite, Value("animate"), args));
}

void frames(int n) {
  for (int i = 0; i < n; ++i) mainLoop().tick(16);
}

TEST_F(Animation, EveryCallStepAndCallbackFiresExactlyOnce) {
  std::vector<OnceCase> cases = {
      {"one zero-duration step",
       [](auto&, Value s, auto note) {
         animate(s, {rec({{"call", note("a")}})});
       },
       {{"a", 1}}},
      {"zero-duration steps in a row",
       [](auto&, Value s, auto note) {
         animate(s, {rec({{"call", note("a")}}), rec({{"call", note("b")}}),
                     rec({{"delay", 0}, {"call", note("c")}})});
       },
       {{"a", 1}, {"b", 1}, {"c", 1}}},
      {"zero-duration group then a step",
       [](auto&, Value s, auto note) {
         animate(s, {Value(list({rec({{"call", note("a")}}), rec({{"call", note("b")}})})),
                     rec({{"call", note("c")}})});
       },
       {{"a", 1}, {"b", 1}, {"c", 1}}},
      {"a call removes its own node",
       [](auto&, Value s, auto note) {
         Value a = note("a");
         Value removeSelf = fn([a, s](Args) {
           a();
           invoke(s, "remove");
         });
         animate(s, {rec({{"call", removeSelf}}), rec({{"duration", 10}, {"call", note("b")}})});
       },
       {{"a", 1}},
       true},
      {"a remove step ends the chain",
       [](auto&, Value s, auto note) {
         animate(s, {rec({{"call", note("a")}, {"remove", true}}), rec({{"call", note("b")}})});
       },
       {{"a", 1}},
       true},
      {"finish ends a running step at once",
       [](auto&, Value s, auto note) {
         Value h = animate(s, {rec({{"duration", 1000}, {"call", note("a")}})});
         // After 48 ms the step is far from its 1000. finish has to fire the call now, and the 100
         // frames ticked afterwards pass the original end, so a second firing would be counted.
         frames(3);
         invoke(first(invoke(h, "getContent", Value(0))), "finish");
       },
       {{"a", 1}}},
      {"a removed handle runs nothing more",
       [](auto&, Value s, auto note) {
         Value h = animate(s, {rec({{"duration", 100}, {"call", note("a")}})});
         frames(2);
         invoke(h, "remove");
       },
       {}},
      {"atEnd on a finished handle still runs once",
       [](auto&, Value s, auto note) {
         Value h = animate(s, {rec({{"call", note("a")}})});
         frames(2);
         invoke(h, "atEnd", rec({{"call", note("b")}}));
       },
       {{"a", 1}, {"b", 1}}},
      {"a call begins another animation on its node",
       [](auto&, Value s, auto note) {
         Value b = note("b");
         Value a = note("a");
         Value chain = fn([a, b, s](Args) {
           a();
           animate(s, {rec({{"call", b}})});
         });
         animate(s, {rec({{"duration", 20}, {"call", chain}})});
       },
       {{"a", 1}, {"b", 1}}},
      {"a zero-interval timer fires once a frame",
       [](auto&, Value s, auto note) {
         int left = 5;
         Value a = note("a");
         // left is copied into the closure, which counts it down: the first four calls return nil
         // and the timer goes on, the fifth returns false and stops it.
         invoke(s, "doEvery", Value(0), fn([a, left](Args) mutable -> Values {
                  a();
                  return {Value(--left > 0 ? Value() : Value(false))};
                }));
       },
       {{"a", 5}}},
  };
  for (const OnceCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::map<std::string, int> fired;
    auto note = [&](const char* tag) {
      std::string t = tag;
      return fn([&fired, t](Args) { ++fired[t]; });
    };
    Ref<GameNode> sprite = node("Sprite");
    Ref<GameNode> parent = node("GameNode", "parent");
    parent->addChild(sprite);
    c.play(*this, Value(sprite), note);
    frames(100);
    EXPECT_EQ(fired, c.calls);
    EXPECT_EQ(sprite->deleted, c.nodeRemoved);
    EXPECT_EQ(animations().running(), 0u);
  }
}

TEST_F(Animation, NodesAndTheirAnimationsAreFreedWithTheirCycles) {
  auto batch = [&] {
    for (int i = 0; i < 200; ++i) {
      Ref<GameNode> parent = node("GameNode", "p"), child = node("Sprite", "c");
      parent->addChild(child);
      // The 1000 ms step is still unfinished after the two frames below, and the fields set next
      // tie node and handle into a cycle. Every other child is also removed, so attached and
      // detached nodes are both covered.
      Value h =
          animate(Value(child), {rec({{"duration", 1000}, {"x", 5}}), rec({{"call", Value()}})});
      // Node -> handle -> node, and the handle's client holding the node.
      Value(child).asTable()->set(Value("anim"), h);
      h.asTable()->set(Value("client"), Value(child));
      if (i % 2) child->remove();
    }
    frames(2);
    // Animations still running would keep their nodes reachable, so they are dropped before
    // collecting starts.
    animations().clear();
    // Tables that closures of freed tables held become garbage in the following pass.
    while (collectCycles() > 0) {
    }
    return Table::liveCount();
  };
  // The booted game has live tables of its own, so the first batch gives the baseline and the
  // second must come back to it. A leak would add tables with each batch of 200 pairs.
  size_t first = batch();
  EXPECT_EQ(batch(), first);  // playing on keeps memory flat
}

}  // namespace

namespace testing::game {
namespace {

using Lines = std::vector<std::string>;

class TaskSystemTest : public testing::TaskSystemTest {
 protected:
  void boot() override { quietGame(); }
};

class DialogLife : public testing::DialogLife {
 protected:
  void boot() override { quietGame(); }
};

// Every task, group and callback starts once and ends once, in tick order, whatever the shape.
TEST_F(TaskSystemTest, ExactlyOnce) {
  auto calls = std::make_shared<int>(0);
  Value counter = fn([calls](Args) -> Values {
    ++*calls;
    return {};
  });
  Value call = rec({{K::class_, "CallTask"}, {"func", counter}});
  struct Case {
    const char* name;
    Value list;
    Value tree;
    int tasks;
    const char* endsAt;
    int calls;
  };
  Value none = rec({{K::class_, "Task"}});
  // Numbers in a tree are 1-based positions in the list, and each nesting switches between chain
  // and group. In deep alternation the group runs 10 against 20 plus an instant call, so it ends
  // at 20, and the last wait of 5 ends at 25. That tree holds one call, and atEnd, which uses the
  // same counter, makes two.
  std::vector<Case> cases = {
      {"instant chain", Value(list({none, none, none})), Value(list({1, 2, 3})), 3, "0", 1},
      {"all-instant group", Value(list({none, none, call})),
       Value(list({Value(list({1, 2})), Value(list({3}))})), 3, "0", 2},
      {"empty groups", Value(list({wait(10)})),
       Value(list({Value(list({})), 1, Value(list({Value(list({}))}))})), 1, "10", 1},
      {"deep alternation", Value(list({wait(10), wait(20), call, wait(5)})),
       Value(list({Value(list({1, Value(list({2, 3}))})), 4})), 4, "25", 2},
      {"call at every level", Value(list({call, call, call})),
       Value(list({1, Value(list({2, Value(list({3}))}))})), 3, "0", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    *calls = 0;
    fileDescriptor(c.name, c.list, c.tree);
    Value anim = play(c.name);
    auto finished = std::make_shared<int>(0);
    ts->observer.animationFinished = [&](TasksAnimation&, double time) {
      ++*finished;
      lines.push_back(numberText(time - origin) + " finished");
    };
    place(anim, "atEnd", rec({{K::class_, "CallTask"}, {"func", counter}, {"label", "atEnd"}}));
    runAll(5);
    std::map<std::string, int> starts, ends;
    for (const std::string& l : lines) {
      // A line reads time, event, name. In "0 start 1" the spaces are at 1 and 7, which gives
      // start and 1. A line such as "25 finished" has no second space, so the length wraps to a
      // huge number and substr runs to the end.
      auto first = l.find(' '), second = l.find(' ', first + 1);
      std::string what = l.substr(first + 1, second - first - 1);
      std::string who = second == std::string::npos ? "" : l.substr(second + 1);
      if (what == "start") {
        EXPECT_EQ(ends[who], 0) << who << " started after it ended";
        ++starts[who];
      }
      if (what == "end") ++ends[who];
    }
    // The one added to the tree's own tasks is the atEnd task.
    EXPECT_EQ(int(starts.size()), c.tasks + 1);
    for (auto& [who, n] : starts) EXPECT_EQ(n, 1) << who;
    EXPECT_EQ(starts, ends);
    EXPECT_EQ(*finished, 1);
    EXPECT_EQ(lines.back(), std::string(c.endsAt) + " finished");
    EXPECT_EQ(lines[lines.size() - 2], std::string(c.endsAt) + " end atEnd");
    EXPECT_EQ(*calls, c.calls);
    // The hook refers to finished, which goes out of scope with this pass, so it is taken off
    // before the next tree plays.
    ts->observer.animationFinished = nullptr;
  }
}

// A task record in a node animation runs as that task; a sprite is an actor like any other, and
// the main loop drives both.
TEST_F(TaskSystemTest, TasksInNodeAnimationsAndOnSprites) {
  Ref<GameNode> sprite = makeNode("Sprite");
  sprite->name = "sprite";
  Value node(sprite);
  auto called = std::make_shared<double>(-1);
  Value at = fn([called](Args) -> Values {
    *called = mainLoop().now();
    return {};
  });
  // The end of the 100 ms wait is noticed at 112, the seventh frame, but the fade counts from 100:
  // it ends at 150 and is complete at 160. Counted from 112 it would end at 162 and leave some
  // alpha.
  invoke(node, "animate", wait(100), rec({{K::class_, "CallTask"}, {"func", at}}),
         rec({{"alpha", 0}, {"duration", 50}}));
  ts->addTask(rec({{K::class_, "WalkToTask"},
                   {"actor", node},
                   {"target", rec({{"x", 64}, {"y", 0}})},
                   {"newAnimationWalkSpeed", 1000}}),
              false);
  mainLoop().runFor(160);
  EXPECT_EQ(*called, 112);  // the step after a 100 ms wait, at the frame that reaches it
  EXPECT_DOUBLE_EQ(sprite->alpha, 0);
  EXPECT_DOUBLE_EQ(sprite->x, 64);
  EXPECT_EQ(node["direction"].str(), "right");
}

TEST_F(DialogLife, InstanceOnHideRunsOnceInPlaceOfTheClasssAndRemovalAfterClose) {
  Value d = make();
  int own = 0;
  // The class's onHide would add a line to log, so a log holding just onShow proves that the
  // instance's function took its place. Calling removeDialog after close must not run it a second
  // time.
  d.asTable()->set(Value("onHide"), fn([&](Args) { ++own; }));
  d.asTable()->set(Value("doHideAnimation"), Value(false));
  invoke(scene, "openDialog", d);
  invoke(d, "close");
  invoke(scene, "removeDialog", d);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(log, (Lines{"onShow"}));
  EXPECT_FALSE(has());
  EXPECT_TRUE(d["__deleted"].truthy());
  run(100);
  EXPECT_TRUE(rt().assertions.empty());
  // An exit animation started in onHide is seen in full before removal.
  Value e = make();
  // The 300 ms are first passed in the frame at 304, so the dialog must survive the run to 288 and
  // be gone by 320.
  e.asTable()->set(Value("onHide"), fn([&](Args a) {
                     invoke(arg(a, 0), "animate", rec({{"duration", 300}, {"scale", 0.01}}));
                   }));
  invoke(scene, "openDialog", e);
  invoke(e, "close");
  run(288);
  EXPECT_FALSE(e["__deleted"].truthy());
  run(32);
  EXPECT_TRUE(e["__deleted"].truthy());
  EXPECT_DOUBLE_EQ(e["scaleX"].asNumber(), 0.01);
}

// Members of a group that end in one frame end in tick order: the group, and what follows it,
// ends with the latest of them, whichever ticks last.
TEST_F(TaskSystemTest, AGroupEndsWithItsLatestMember) {
  struct Case {
    const char* name;
    Value list;
    Value tree;
  };
  // 300 and 295 both fall in the frame from 288 to 304, yet the follower has to start at 300, not
  // at 295 or 304, and end at 310. In the nested case the inner chain takes 150 + 150 = 300 and
  // outlasts the 290.
  std::vector<Case> cases = {
      {"later member ticks first", Value(list({wait(300), wait(295), wait(10)})),
       Value(list({Value(list({1, 2})), 3}))},
      {"later member ticks last", Value(list({wait(295), wait(300), wait(10)})),
       Value(list({Value(list({1, 2})), 3}))},
      {"latest end inside a nested chain", Value(list({wait(290), wait(150), wait(10), wait(150)})),
       Value(list({Value(list({1, Value(list({2, 4}))})), 3}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    fileDescriptor(c.name, c.list, c.tree);
    Value anim = play(c.name);
    runAll(16);
    EXPECT_EQ(lines[lines.size() - 2], "300 start 3");
    EXPECT_EQ(lines.back(), "310 end 3");
    EXPECT_EQ(asAnimation(anim)->endTime - origin, 310);
  }
  // With nothing after the group, the animation's own end has to come from the 300, although the
  // member of 295 is listed last.
  fileDescriptor("group alone", Value(list({wait(300), wait(295)})),
                 Value(list({Value(list({1, 2}))})));
  Value anim = play("group alone");
  runAll(16);
  EXPECT_EQ(asAnimation(anim)->endTime - origin, 300);
}

}  // namespace
}  // namespace testing::game
}  // namespace lo
