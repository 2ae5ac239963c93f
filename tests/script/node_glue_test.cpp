// The node glue: named records and groups of steps, bad steps, traverse, doEvery, animRun.
#include "script/node_glue.h"

#include "engine/class_registry.h"
#include "platform/core/animation.h"
#include "platform/core/script_services.h"
#include "tests/script/game_test_support.h"

namespace lo {
namespace {

using Glue = testing::GameTest;
using Log = std::vector<std::string>;

// Records run in sequence on one time line. The second starts when the first ends at 100, and a
// record without a duration runs its call in the moment it is reached, so c shares the time 200
// with b.
TEST_F(Glue, NamedRecordsRunOneAfterAnother) {
  Ref<GameNode> s = node("Sprite");
  Value h = first(invoke(
      Value(s), "animate", Value("walk"), rec({{"duration", 100}, {"x", 10}, {"call", note("a")}}),
      rec({{"duration", 100}, {"call", note("b")}}), rec({{"call", note("c")}})));
  // A string before the records names the handle. The cast holds because animate hands back the
  // ModifierRoot itself as a script table.
  EXPECT_EQ(static_cast<ModifierRoot*>(h.asTable())->name, "walk");
  run(50, 10);
  // Halfway through the first record's 100 ms, x has gone half of the way from 0 to 10.
  EXPECT_DOUBLE_EQ(s->x, 5);
  run(200, 10);
  EXPECT_EQ(log, (Log{"a@100", "b@200", "c@200"}));
  EXPECT_TRUE(first(invoke(h, "isDone")).truthy());
}

// The group's members share one start time, the end of the record before it at 100. They then end
// by their own durations: b at 100 + 50 and c at 100 + 80.
TEST_F(Glue, AGroupStartsTogetherAfterTheRecordBefore) {
  Ref<GameNode> s = node("Sprite");
  Value group(list({rec({{"duration", 50}, {"call", note("b")}}),
                    rec({{"duration", 80}, {"alpha", 0}, {"call", note("c")}})}));
  Value h =
      first(invoke(Value(s), "animate", rec({{"duration", 100}, {"call", note("a")}}), group));
  run(140, 10);
  // At 140 the fade has run 40 of its 80 ms, so alpha is halfway from 1 to 0. The handle is not
  // done while any member of the group still runs.
  EXPECT_DOUBLE_EQ(s->alpha, 0.5);
  EXPECT_FALSE(first(invoke(h, "isDone")).truthy());
  run(100, 10);
  EXPECT_EQ(log, (Log{"a@100", "b@150", "c@180"}));
  EXPECT_TRUE(first(invoke(h, "isDone")).truthy());
}

TEST_F(Glue, ASingleListIsTakenAsTheSteps) {
  auto play = [&](bool asList) {
    log.clear();
    // Clearing the log and resetting the clock lets both plays start from time 0, so their stamped
    // lines can be compared directly.
    mainLoop().reset();
    Ref<GameNode> s = node("Sprite");
    Value a = rec({{"duration", 30}, {"call", note("a")}}), b = rec({{"call", note("b")}});
    if (asList)
      invoke(Value(s), "animate", Value(list({a, b})));
    else
      invoke(Value(s), "animate", a, b);
    run(100, 10);
    // This returns a copy of the log, so the first play's lines survive the clear at the start of
    // the second.
    return log;
  };
  Log oneByOne = play(false);
  EXPECT_EQ(oneByOne, (Log{"a@30", "b@30"}));
  EXPECT_EQ(play(true), oneByOne);
}

TEST_F(Glue, BadAndMissingSteps) {
  Ref<GameNode> s = node("Sprite");
  // The number is refused before the valid record in front of it starts, so a bad call leaves no
  // half-begun sequence behind.
  EXPECT_EQ(errorOf([&] {
              invoke(Value(s), "animate", rec({{"duration", 10}}), Value(3));
            }),
            "Must specify each animation as a table");
  EXPECT_EQ(animations().running(), 0u);  // nothing was begun
  Value group(list({rec({{"call", note("g1")}})}));
  // Writing key 3 past an entry at 1 leaves a hole at 2. The nil between the steps below is the
  // same case at the outer level. Both are reported and skipped, and the steps after them still
  // run.
  group.asTable()->rawset(Value(3), rec({{"call", note("g3")}}));
  invoke(Value(s), "animate", rec({{"call", note("a")}}), Value(), group);
  run(20, 10);
  EXPECT_EQ(rt().prints, (Log{"ERROR: nil action", "ERROR: nil action in simultaneous group"}));
  // No step has a duration, so the whole sequence passes in the first frame of 10 ms.
  EXPECT_EQ(log, (Log{"a@10", "g1@10", "g3@10"}));
}

// A key far past a group's entries would stand for billions of holes: the group ends at its
// length instead, with an assertion naming the key.
TEST_F(Glue, AKeyFarPastAGroupEndsItAtItsLength) {
  Ref<GameNode> s = node("Sprite");
  Value group(list({rec({{"call", note("g1")}})}));
  // rawset puts the entry far beyond the one at key 1. Its call must not run, and the assertion
  // has to spell the key in plain digits, not as 1e+15.
  group.asTable()->rawset(Value(1e15), rec({{"call", note("far")}}));
  invoke(Value(s), "animate", group);
  run(20, 10);
  EXPECT_EQ(log, (Log{"g1@10"}));
  ASSERT_EQ(rt().assertions.size(), 1u);
  EXPECT_NE(rt().assertions[0].find("1000000000000000"), std::string::npos);
}

TEST_F(Glue, TraverseStopsAtTheFirstTrueLikeAnswer) {
  Ref<GameNode> root = node("GameNode", "root"), a = node("Sprite", "a"), b = node("Sprite", "b");
  root->addChild(a);
  root->addChild(b);
  Log visited;
  auto walker = [&](const char* stopAt) {
    // The walker notes each node it is given and answers false to go on. A string answer counts as
    // true, ends the walk and becomes the result of traverse. The name "none" matches no node, so
    // that walker sees the whole tree.
    return fn([&visited, stopAt](Args x) -> Values {
      std::string name = asNode(arg(x, 1))->name;
      visited.push_back(name);
      if (name == stopAt) return {Value(name + "!")};
      return {Value(false)};
    });
  };
  EXPECT_EQ(first(invoke(Value(root), "traverse", walker("root"))).str(), "root!");
  // The parent is visited before its children, so an answer at the root keeps a and b from being
  // visited.
  EXPECT_EQ(visited, (Log{"root"}));
  visited.clear();
  EXPECT_TRUE(first(invoke(Value(root), "traverse", walker("none"))).isNil());
  EXPECT_EQ(visited, (Log{"root", "a", "b"}));
  visited.clear();
  invoke(Value(a), "traverse", walker("none"));  // stays inside its root
  EXPECT_EQ(visited, (Log{"a"}));
}

TEST_F(Glue, DoEveryRepeatsRetimesAndEnds) {
  Ref<GameNode> s = node("Sprite");
  int calls = 0;
  // The answer steers the timer: a number sets a new interval, false ends the repetition and no
  // answer keeps the interval in force.
  Value op = fn([&](Args) -> Values {
    ++calls;
    log.push_back(numberText(mainLoop().now()));
    if (calls == 2) return {Value(500)};
    if (calls == 4) return {Value(false)};
    return {};
  });
  invoke(Value(s), "doEvery", Value(1000), op);
  run(6000, 16);
  EXPECT_EQ(calls, 4);
  // Time left over in a frame carries on, so the fixed step does not make the timer drift; the
  // new interval 500 holds for the repetitions after it.
  EXPECT_EQ(log, (Log{"1008", "2000", "2512", "3008"}));
  EXPECT_EQ(animations().running(), 0u);
}

TEST_F(Glue, DoEveryErrors) {
  Ref<GameNode> s = node("Sprite");
  // A negative time is refused at the call, before any animation is added.
  EXPECT_EQ(errorOf([&] { invoke(Value(s), "doEvery", Value(-1), note("x")); }),
            "doEvery time can't be negative (-1)");
  EXPECT_EQ(animations().running(), 0u);
  int calls = 0;
  invoke(Value(s), "doEvery", Value(100), fn([&](Args) -> Values {
           ++calls;
           throw ScriptError("boom");
         }));
  // 500 ms would leave room for five calls at an interval of 100, so a count of 1 shows that the
  // timer ended with the error.
  run(500, 10);
  EXPECT_EQ(calls, 1);  // the error stops the repetition and reaches the engine
  ASSERT_EQ(engineErrors().size(), 1u);
  EXPECT_NE(engineErrors()[0].find("boom"), std::string::npos);
}

TEST_F(Glue, AnimRunSetupAndModifierFlags) {
  Value client(Table::make());
  Value h = first(global("QF.anim.run")(client, Value("named")));
  EXPECT_EQ(h["client"], client);
  // QF.anim.alpha starts nothing by itself. It returns the record with its class filled in, which
  // animate accepts below like any other step.
  Value decl = first(global("QF.anim.alpha")(rec({{"alpha", 0}, {"duration", 100}})));
  EXPECT_EQ(decl["class"].str(), "ModifierAlpha");
  EXPECT_EQ(global("QF.Modifier.kInitialized").asNumber(), 1);
  EXPECT_EQ(global("QF.Modifier.kIsDone").asNumber(), 2);
  Ref<GameNode> s = node("Sprite");
  // The animation is handed over to h, so h has contents for as long as the fade runs. The atEnd
  // record waits for that and runs at 100.
  invoke(h, "add", first(invoke(Value(s), "animate", decl)));
  invoke(h, "atEnd", rec({{"call", note("end")}}));
  EXPECT_TRUE(first(invoke(h, "hasChildren")).truthy());
  run(50, 10);
  // Being inside h does not change the pace: after 50 of 100 ms alpha is half.
  EXPECT_DOUBLE_EQ(s->alpha, 0.5);
  EXPECT_TRUE(first(invoke(h, "hasContents")).truthy());
  run(60, 10);
  EXPECT_EQ(log, (Log{"end@100"}));
  EXPECT_FALSE(first(invoke(h, "hasContents")).truthy());
}

}  // namespace
}  // namespace lo
