// TaskSystem: animation handles, task life, actor queues, skips, removal and the engine's tasks.
#include "platform/tasks/task_system.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "tests/platform/task_timeline.h"

namespace lo::testing {
namespace {

using Lines = std::vector<std::string>;

// Runs the task system on simulated time: a test builds animations or actor tasks from records,
// advances the clock by ticks of a chosen length and compares what happened with an expected
// timeline. Placing a step on an animation or on an earlier step returns a handle for placing
// more, so the chain of calls decides what runs together and what waits. Labelled steps leave
// lines with a time, start or end, and the label; times count from origin, which is therefore set
// before the first tick of a timeline. Other tests give script classes their own methods and
// collect the calls in shared vectors.
TEST_F(TaskSystemTest, HandlesPlaceStepsAtStartTogetherAndAfterEnd) {
  Value anim = newAnim();
  Value a = place(anim, "add", labelled("a", wait(100)));
  place(a, "also", labelled("b", wait(50)));
  Value c = place(a, "atEnd", labelled("c", wait(0)));
  // The group begins when c ends, at 100, and its added steps d and e start together. What is
  // placed at the group's end waits for its longest chain: d takes 30 and e with f takes 20, so h
  // starts at 130.
  Value g = place(c, "atEndGroup");
  place(g, "add", labelled("d", wait(30)));
  place(place(g, "add", labelled("e", wait(10))), "atEnd", labelled("f", wait(10)));
  place(g, "atEnd", labelled("h", wait(5)));
  // Placed on the animation itself, this waits for all that was placed before it, the group
  // included: 130 + 5 = 135.
  place(anim, "atEnd", labelled("last", wait(0)));
  origin = ts->now();
  // Ticks are 10 ms long, yet h ends at 135: a step ends at its exact time inside a tick, and the
  // next one starts from there.
  runAll(10);
  EXPECT_EQ(lines,
            (Lines{"0 start a", "0 start b", "50 end b", "100 end a", "100 start c", "100 end c",
                   "100 start d", "100 start e", "110 end e", "110 start f", "120 end f",
                   "130 end d", "130 start h", "135 end h", "135 start last", "135 end last"}));
  EXPECT_TRUE(asAnimation(anim)->finished);
}

TEST_F(TaskSystemTest, TaskLifeStartUpdateFinishAndTimer) {
  // The closures hold the vector by shared pointer, because they are stored in the script classes
  // and must not depend on this function's locals.
  auto calls = std::make_shared<std::vector<std::string>>();
  auto log = [calls](std::string what) {
    return [calls, what](Args a) -> Values {
      calls->push_back(what + ":" + toText(arg(a, 0)["label"]));
      return {};
    };
  };
  // A start that returns false ends the task at once. It gets no update, but its finish is still
  // called.
  taskClass("Refuses", {{"start",
                         [calls](Args a) -> Values {
                           calls->push_back("start:" + toText(arg(a, 0)["label"]));
                           return {Value(false)};
                         }},
                        {"finish", log("finish")}});
  taskClass("Halves", {{"init",
                        [calls](Args a) -> Values {
                          // the record's keys are on the task before init
                          calls->push_back("init:" + toText(arg(a, 0)["label"]));
                          return {};
                        }},
                       {"update",
                        [calls](Args a) -> Values {
                          Value task = arg(a, 0);
                          // The override has to call the base update, which advances the timer.
                          // The base's own result is dropped, so the task ends at half its
                          // duration, when this function returns true.
                          Value base = getClass("Task")->get(Value("update"));
                          base(task, arg(a, 1));
                          Value timer = task["timer"];
                          calls->push_back("fraction:" + toText(timer["fraction"]));
                          return {Value(timer["fraction"].asNumber() >= 0.5)};
                        }},
                       {"finish", log("finish")}});
  Value anim = newAnim();
  Value r = place(anim, "add", rec({{K::class_, "Refuses"}, {"label", "r"}}));
  // init runs while the step is being placed, which is why init:h comes before start:r. With ticks
  // of 10 ms the fractions are 10 / 40 = 0.25 and 20 / 40 = 0.5, and the second one ends the task.
  place(r, "atEnd", rec({{K::class_, "Halves"}, {"label", "h"}, {"duration", 40}}));
  runAll(10);
  // h starts with the rest of the tick that r, ending at once, did not use
  EXPECT_EQ(*calls,
            (Lines{"init:h", "start:r", "finish:r", "fraction:0.25", "fraction:0.5", "finish:h"}));

  // A duration of -1 has no end: after 100 ticks of 100 ms the task still runs and its clamped
  // fraction is still 0. Cancelling it sets both done and cancelled.
  Ref<Task> forever = ts->addTask(rec({{K::class_, "Task"}, {"duration", -1}}), false);
  for (int i = 0; i < 100; ++i) ts->tick(100);
  EXPECT_TRUE(forever->running());
  EXPECT_EQ(forever->clampedFraction(), 0);
  ts->cancelTask(forever.get());
  EXPECT_TRUE(forever->done());
  EXPECT_TRUE(forever->cancelled);
}

TEST_F(TaskSystemTest, RecordWithoutDurationEndsAtItsFirstTickWithoutTakingTime) {
  Value anim = newAnim();
  Value t = place(anim, "add", labelled("a", rec({{K::class_, "Task"}})));
  t = place(t, "atEnd", labelled("b", wait(0)));
  place(t, "atEnd", labelled("c", wait(20)));
  origin = ts->now();
  // a and b both end at time 0, so c starts in the same tick and has the whole 16 ms to itself.
  ts->tick(16);
  EXPECT_EQ(lines, (Lines{"0 start a", "0 end a", "0 start b", "0 end b", "0 start c"}));
  // This tick covers 16 to 32, and c ends at 20 within it.
  ts->tick(16);
  EXPECT_EQ(lines.back(), "20 end c");
}

TEST_F(TaskSystemTest, RemovalDuringAnUpdateIsSafe) {
  Value walker = actor("walker");
  Value anim = newAnim();
  Value victim = place(anim, "add", labelled("victim", wait(1000)));
  place(victim, "atEnd", labelled("after victim", wait(0)));
  Value killer = rec({{K::class_, "UpdateFuncTask"}, {"label", "killer"}});
  // Two tasks are cancelled while the system is in the middle of updating: a neighbour and the one
  // whose function is running. A cancelled step counts as ended for what follows it, so "after
  // victim" starts at 16 and does not wait for the 1000 ms.
  killer.asTable()->set(Value("func"), fn([victim](Args a) -> Values {
                          taskSystem()->cancelTask(asTask(victim));
                          taskSystem()->cancelTask(asTask(arg(a, 0)));  // itself
                          return {Value(true)};
                        }));
  place(victim, "also", killer);
  Value walk = rec({{K::class_, "WalkToTask"},
                    {"label", "walk"},
                    {"actor", walker},
                    {"target", rec({{"x", 1000}, {"y", 0}})}});
  place(victim, "also", walk);
  Value remover = rec({{K::class_, "UpdateFuncTask"}, {"label", "remover"}});
  remover.asTable()->set(Value("func"), fn([walker](Args a) -> Values {
                           // Elapsed reaches 32 in the second tick. Marking the actor deleted ends
                           // both its walk in the animation and the task in its own queue, though
                           // neither is near its natural end.
                           if (arg(a, 0)["timer"]["elapsed"].asNumber() >= 32)
                             walker.asTable()->set(K::__deleted, true);
                           return {Value(false)};
                         }));
  // The remover has no actor, so deleting the walker does not end it. It returns false on each
  // update, which is why the run below is given a limit.
  ts->addTask(remover, false);
  ts->addTask(rec({{K::class_, "Task"}, {"duration", 500}, {"actor", walker}, {"label", "queued"}}),
              false);
  origin = ts->now();
  runAll(16, 1000);
  ASSERT_FALSE(ts->idle());  // the remover never ends
  EXPECT_TRUE(asAnimation(anim)->finished);
  EXPECT_TRUE(asTask(victim)->cancelled);
  for (const char* line : {"16 end victim", "16 end killer", "16 start after victim",
                           "16 end after victim", "32 end walk", "32 end queued"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  // The walk was ended by the deletion and not by arrival, so the actor must not have been put at
  // the target.
  EXPECT_LT(walker["x"].asNumber(), 1000);
}

TEST_F(TaskSystemTest, ActorQueues) {
  Value hero = actor("hero");
  auto add = [&](const char* label, double ms, bool front = false) {
    return ts->addTask(
        rec({{K::class_, "Task"}, {"duration", ms}, {"actor", hero}, {"label", label}}), front);
  };
  // Tasks of one actor run one after another in the order they were added, unless a task is put at
  // the front.
  add("first", 100);
  Ref<Task> second = add("second", 100);
  add("third", 100);
  EXPECT_TRUE(ts->hasTaskFor(hero));
  ts->tick(50);
  // Added at the front while first is running, hold takes over at 50. first is paused with 50 of
  // its 100 ms used; it is neither ended nor restarted.
  Ref<Task> hold = add("hold", -1, true);
  ts->tick(50);
  EXPECT_TRUE(hold->running());
  // second is cancelled before it has started, so it leaves no line in the timeline and third
  // moves up.
  ts->cancelTask(second.get());
  ts->cancelTask(hold.get());
  // The tick covers 100 to 160: first uses its remaining 50 ms and ends at 150, and third starts
  // there with the 10 ms left.
  ts->tick(60);
  // first is held while hold runs: its 100 ms end at 150
  EXPECT_EQ(lines, (Lines{"0 start first", "50 start hold", "100 end hold", "150 end first",
                          "150 start third"}));
  // The actor counts as free right after the call, before another tick. third ends at 160, the
  // time of the cancel, and not at 250.
  ts->cancelAllTasksFor(hero);
  EXPECT_FALSE(ts->hasTaskFor(hero));
  ts->tick(16);
  EXPECT_TRUE(ts->idle());
  EXPECT_EQ(lines.back(), "160 end third");
}

TEST_F(TaskSystemTest, SkippingAnAnimation) {
  auto seen = std::make_shared<std::vector<std::string>>();
  taskClass("Note", {{"skip",
                      [seen](Args a) -> Values {
                        seen->push_back(toText(arg(a, 0)["label"]) +
                                        " skipping=" + toText(Value(taskSystem()->skipping)));
                        // Only the record of c has an answer, and it is false, which refuses the
                        // skip. The others return nil, which lets the skip go on.
                        return {arg(a, 0)["answer"]};
                      }},
                     {"click", [seen](Args a) -> Values {
                        seen->push_back(toText(arg(a, 0)["label"]) + " clicked");
                        return {};
                      }}});
  Value anim = newAnim();
  Value a = place(anim, "add", rec({{K::class_, "Note"}, {"label", "a"}, {"duration", 1000}}));
  Value b = place(a, "atEnd", rec({{K::class_, "Note"}, {"label", "b"}, {"duration", -1}}));
  Value c = place(b, "atEnd",
                  rec({{K::class_, "Note"}, {"label", "c"}, {"duration", 100}, {"answer", false}}));
  place(c, "atEnd", rec({{K::class_, "Note"}, {"label", "d"}, {"duration", 100}}));
  ts->tick(16);
  // The click reaches the step that is running, so only a hears it.
  ts->click();
  // The skip walks through the steps in order and starts those that had not begun, so even b,
  // which has no end of its own, is passed. It stops at c, and d is never asked.
  ts->skipAnimation(asAnimation(anim));
  EXPECT_EQ(*seen, (Lines{"a clicked", "a skipping=true", "b skipping=true", "c skipping=true"}));
  EXPECT_FALSE(ts->skipping);
  EXPECT_TRUE(asTask(c)->running());  // refused: it plays on, and what follows is not skipped
  // c and d now play their 100 ms each in the normal way. The count stays at 4, since no skip is
  // called for them.
  runAll();
  EXPECT_EQ(seen->size(), 4u);
  EXPECT_TRUE(asAnimation(anim)->finished);

  // A task marked skippable false is left running; the player's and the engine's skips honour
  // animSkippable and allowAutoSkip.
  Value locked = Value(ts->newAnimation(rec({{"animSkippable", false}}), Value()));
  Value exempt = Value(ts->newAnimation(rec({{"allowAutoSkip", false}}), Value()));
  Value plain = newAnim();
  for (const Value& an : {locked, exempt, plain}) place(an, "add", wait(-1));
  Value fixed =
      place(plain, "atEnd", rec({{K::class_, "Task"}, {"duration", -1}, {"skippable", false}}));
  ts->tick(16);
  // The player's skip honours animSkippable but not allowAutoSkip: locked plays on and exempt
  // ends. In plain the endless wait is skipped, which starts fixed, and fixed stays because of its
  // own flag.
  ts->requestSkip();
  EXPECT_FALSE(asAnimation(locked)->finished);
  EXPECT_TRUE(asAnimation(exempt)->finished);
  EXPECT_TRUE(asTask(fixed)->running());
  // The engine's skip does not heed animSkippable, so locked ends now. The skippable flag of a
  // single task still holds against it.
  ts->autoSkip();
  EXPECT_TRUE(asAnimation(locked)->finished);
  EXPECT_TRUE(asTask(fixed)->running());
  // With a duration of -1 and no skip able to end it, fixed has to be finished by hand, or it
  // would keep the system busy in the runs below.
  invoke(fixed, "finish");

  // A step that skips its own animation as it starts: the steps after it are skipped too.
  Value own = newAnim();
  Value skipper = rec({{K::class_, "CallTask"}, {"func", fn([own](Args) -> Values {
                                                   taskSystem()->skipAnimation(asAnimation(own));
                                                   return {};
                                                 })}});
  // The chain is a wait of 50 ms, the skipper, then a wait of 1000 ms. The skipper runs during an
  // ordinary tick, and the last step must end at the very time it starts.
  Value after = place(place(place(own, "add", wait(50)), "atEnd", skipper), "atEnd", wait(1000));
  runAll();
  EXPECT_TRUE(asAnimation(own)->finished);
  EXPECT_EQ(asTask(after)->endTime, asTask(after)->startTime);
}

// A step of a skipped animation that starts another animation: that one is skipped as well,
// with `skipping` true, unless the skip honours a flag the new animation sets false.
TEST_F(TaskSystemTest, AnimationsStartedDuringASkipAreSkippedToo) {
  auto seen = std::make_shared<std::vector<std::string>>();
  taskClass("Note", {{"skip", [seen](Args a) -> Values {
                        seen->push_back(toText(arg(a, 0)["label"]) +
                                        " skipping=" + toText(Value(taskSystem()->skipping)));
                        return {};
                      }}});
  auto outer = [&](Value subOptions) {
    Value anim = newAnim();
    Value first =
        place(anim, "add", rec({{K::class_, "Note"}, {"label", "a"}, {"duration", 1000}}));
    // This runs only when the skip reaches it, because the tick in outer leaves a still running.
    // The new animation is thus made in the middle of the skip.
    Value starter = fn([this, subOptions](Args) -> Values {
      Value sub = Value(ts->newAnimation(subOptions, Value()));
      Value s1 =
          place(sub, "add", rec({{K::class_, "Note"}, {"label", "sub"}, {"duration", 5000}}));
      place(s1, "atEnd", rec({{K::class_, "Note"}, {"label", "sub2"}, {"duration", -1}}));
      return {};
    });
    place(place(first, "atEnd", rec({{K::class_, "CallTask"}, {"func", starter}})), "atEnd",
          rec({{K::class_, "Note"}, {"label", "b"}, {"duration", 100}}));
    ts->tick(16);
    return anim;
  };
  // The outer animation is skipped to its end first, so b comes before sub. The new animation
  // follows within the same call, and skipping is false again only after both.
  ts->skipAnimation(asAnimation(outer(Value())));
  EXPECT_EQ(*seen, (Lines{"a skipping=true", "b skipping=true", "sub skipping=true",
                          "sub2 skipping=true"}));
  EXPECT_FALSE(ts->skipping);
  runAll();
  EXPECT_TRUE(ts->idle());

  seen->clear();
  outer(rec({{"animSkippable", false}}));
  // The starter still runs, since it belongs to the outer animation, but the animation it makes is
  // locked. Its steps add nothing to seen.
  ts->requestSkip();  // the player's skip leaves the locked one playing
  EXPECT_EQ(*seen, (Lines{"a skipping=true", "b skipping=true"}));
  ts->tick(16);
  EXPECT_FALSE(ts->idle());
  // The engine's skip passes the lock: sub and sub2 join a and b, which makes 4.
  ts->autoSkip();
  EXPECT_EQ(seen->size(), 4u);
}

TEST_F(TaskSystemTest, RemoveAnimationCancelsWhatRunsAndStartsNothingMore) {
  auto cancels = std::make_shared<int>(0);
  // The hook is put on the TaskSystem class and counts cancelled tasks. It must count a, which is
  // running, and not b, which has not started.
  ClassDef(getClass("TaskSystem")).method("onTaskCancel", [cancels](Args) -> Values {
    ++*cancels;
    return {};
  });
  Value anim = Value(ts->newAnimation(rec({{"id", "gone"}}), Value()));
  place(place(anim, "add", labelled("a", wait(100))), "atEnd", labelled("b", wait(100)));
  ts->tick(16);
  invoke(Value(ts), "removeAnimation", "gone");
  // 200 ms would be enough for a to end and b to start, had the removal left anything behind.
  ts->tick(200);
  EXPECT_EQ(lines, (Lines{"0 start a", "16 end a"}));
  EXPECT_EQ(*cancels, 1);
  EXPECT_TRUE(ts->idle());
}

// An animation or an actor task made in a step's start or finish starts at that step's start or
// end time, within the frame; one made in an update starts at the end of the frame.
TEST_F(TaskSystemTest, WhatAStepMakesStartsWhenItIsMade) {
  Value worker = actor("worker");
  // Makes one thing of each kind, an animation step and a task in an actor's queue, both 10 ms
  // long. Each must start at the same time as the other.
  auto make = [this, worker](const Value& self) {
    Value sub = Value(ts->newAnimation(Value(), Value()));
    place(sub, "add", labelled("made", wait(10)));
    ts->addTask(
        rec({{K::class_, "Task"}, {"duration", 10}, {"actor", worker}, {"label", "queued"}}),
        false);
    self.asTable()->set(Value("made"), true);
  };
  taskClass("Maker", {{"start",
                       [make](Args a) -> Values {
                         if (arg(a, 0)["when"] == Value("start")) make(arg(a, 0));
                         return {};
                       }},
                      {"update",
                       [make](Args a) -> Values {
                         Value self = arg(a, 0);
                         Value base = getClass("Task")->get(Value("update"));
                         // The base result is kept and returned, so the maker still ends when its
                         // 40 ms are over.
                         Value ended = first(base(self, arg(a, 1)));
                         // The maker starts at 5, so its elapsed time is 11 at the first frame's
                         // end and 27 at the second's. It therefore makes its things at 32, and
                         // the made flag keeps later updates from making more.
                         if (self["when"] == Value("update") &&
                             self["timer"]["elapsed"].asNumber() >= 20 && !self["made"].truthy())
                           make(self);
                         return {ended};
                       }},
                      {"finish", [make](Args a) -> Values {
                         if (arg(a, 0)["when"] == Value("finish")) make(arg(a, 0));
                         endSelf(*asTask(arg(a, 0)));
                         return {};
                       }}});
  struct Case {
    const char* when;
    const char* made;  // when what it makes starts, and when that ends
    const char* ended;
  };
  // The maker starts at 5 and lasts 40 ms; frames of 16 ms.
  for (const Case& c :
       {Case{"start", "5", "15"}, Case{"update", "32", "42"}, Case{"finish", "45", "55"}}) {
    SCOPED_TRACE(c.when);
    lines.clear();
    Value anim = newAnim();
    place(place(anim, "add", labelled("lead", wait(5))), "atEnd",
          rec({{K::class_, "Maker"}, {"label", "maker"}, {"duration", 40}, {"when", c.when}}));
    // The clock runs on from case to case, so each case counts its times from a new origin.
    origin = ts->now();
    runAll(16);
    for (const char* who : {"made", "queued"}) {
      for (auto [what, at] : {std::pair{"start", c.made}, std::pair{"end", c.ended}}) {
        std::string line = std::string(at) + " " + what + " " + who;
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
      }
    }
  }
}

// Animations that make one another each at its start, at no cost in time or at a vanishing one,
// play a bounded number of rounds a frame instead of holding the frame up.
TEST_F(TaskSystemTest, AnimationsThatMakeOneAnotherArePacedByFrames) {
  for (double step : {0.0, 1e-9}) {
    SCOPED_TRACE(step);
    auto rounds = std::make_shared<int>(0);
    // The function reaches itself through this shared value, which in turn holds the function.
    // That circle keeps both alive until the value is emptied at the end of the round.
    auto again = std::make_shared<Value>();
    *again = fn([this, rounds, again, step](Args) -> Values {
      ++*rounds;
      Value next = Value(ts->newAnimation(Value(), Value()));
      place(place(next, "add", wait(step)), "atEnd",
            rec({{K::class_, "CallTask"}, {"func", *again}}));
      return {};
    });
    (*again)();
    for (int frame = 0; frame < 3; ++frame) ts->tick(16);
    // More than 3 rounds in 3 frames means that at least one frame played several rounds, so the
    // pacing is not simply one round a frame.
    EXPECT_GT(*rounds, 3);
    // The limit allows 1001 rounds for each of the 3 frames, plus the one call made by hand before
    // the first tick: 3004.
    EXPECT_LE(*rounds, 3 * 1001 + 1);
    *again = Value();
    // The chain never ends by itself, so what is left of it is removed before the next step
    // length. The loop goes over a copy, because removing changes the list being walked.
    for (const Ref<TasksAnimation>& a : std::vector(ts->animations())) ts->removeAnimation(a.get());
  }
}

// The level hears of an animation's end only when it heard of its start: one removed before its
// first tick never began.
TEST_F(TaskSystemTest, AnAnimationRemovedBeforeItStartsCallsNoHook) {
  auto heard = std::make_shared<std::vector<std::string>>();
  for (const char* hook : {"onAnimationStarted", "onAnimationFinished"})
    ClassDef(getClass("TaskSystem")).method(hook, [heard, hook](Args a) -> Values {
      heard->push_back(std::string(hook) + " " + toText(arg(a, 1)["id"]));
      return {};
    });
  auto made = [this](const char* id) {
    Value anim = Value(ts->newAnimation(rec({{"id", Value(id)}}), Value()));
    place(anim, "add", wait(100));
    return anim;
  };
  // Removal is tried by handle here and by id below, both before any tick, and neither may call a
  // hook.
  ts->removeAnimation(asAnimation(made("handle")));
  made("by id");
  invoke(Value(ts), "removeAnimation", "by id");
  Value late = made("after a tick");
  ts->tick(16);
  // This one has begun, so its removal must be reported as a finish, even though its 100 ms are
  // not over.
  ts->removeAnimation(asAnimation(late));
  ts->tick(16);
  EXPECT_EQ(*heard, (Lines{"onAnimationStarted after a tick", "onAnimationFinished after a tick"}));
  EXPECT_TRUE(ts->idle());
}

TEST_F(TaskSystemTest, WalkToTaskMovesAtTheWalkSpeed) {
  Value hero = actor("hero", 0, 0);
  hero.asTable()->set(Value("walkSpeed"), 100);
  hero.asTable()->set(Value("defaultAnimation"), "idlestory");
  Value walk = rec({{K::class_, "WalkToTask"},
                    {"actor", hero},
                    {"target", rec({{"x", 30}, {"y", 40}})},
                    {"playDefaultOnFinish", true}});
  ts->addTask(walk, false);
  // The way to (30, 40) is 50 long and takes 500 ms at speed 100, so 250 ms bring the actor
  // halfway, to (15, 20). It faces right although the vertical distance is the larger one.
  ts->tick(250);
  EXPECT_EQ(hero["currentAnimation"].str(), "walk");
  EXPECT_DOUBLE_EQ(hero["x"].asNumber(), 15);
  EXPECT_DOUBLE_EQ(hero["y"].asNumber(), 20);
  EXPECT_EQ(hero["direction"].str(), "right");
  // The actor arrives exactly at 500 ms. playDefaultOnFinish then replaces the walk animation with
  // the actor's default one.
  ts->tick(250);
  EXPECT_DOUBLE_EQ(hero["x"].asNumber(), 30);
  EXPECT_EQ(hero["currentAnimation"].str(), "idlestory");
  EXPECT_TRUE(ts->idle());

  // The record's walk animation and speed replace the actor's; a skip puts it at the target.
  Value anim = newAnim();
  place(anim, "add",
        rec({{K::class_, "WalkToTask"},
             {"actor", hero},
             {"animation", "walkrun"},
             {"newAnimationWalkSpeed", 1000},
             {"target", rec({{"x", -970}, {"y", 40}})}}));
  // At the record's speed of 1000, 100 ms cover 100: from 30 to -70. At the actor's own speed it
  // would only be at 20.
  ts->tick(100);
  EXPECT_DOUBLE_EQ(hero["x"].asNumber(), -70);
  EXPECT_EQ(hero["direction"].str(), "left");
  EXPECT_EQ(hero["currentAnimation"].str(), "walkrun");
  ts->skipAnimation(asAnimation(anim));
  EXPECT_DOUBLE_EQ(hero["x"].asNumber(), -970);
}

// A story walk and a walk of the actor's own queue would pull the actor to a standstill between
// their targets: the queued walk waits until the story's has ended, then goes on.
TEST_F(TaskSystemTest, AQueuedWalkWaitsWhileAStoryWalksTheSameActor) {
  Value hero = actor("hero", 0, 0);
  hero.asTable()->set(Value("walkSpeed"), 100);
  Value anim = newAnim();
  place(anim, "add",
        rec({{K::class_, "WalkToTask"}, {"actor", hero}, {"target", rec({{"x", 50}, {"y", 0}})}}));
  ts->addTask(
      rec({{K::class_, "WalkToTask"}, {"actor", hero}, {"target", rec({{"x", -50}, {"y", 0}})}}),
      false);
  // 250 ms at speed 100 give 25. If the queued walk pulled the other way as well, the actor would
  // not get there.
  ts->tick(250);
  EXPECT_DOUBLE_EQ(hero["x"].asNumber(), 25) << "only the story's walk moves the actor";
  // The story's walk ends at 500 ms. The queued one then needs 1000 ms for the way from 50 to -50,
  // so 2000 ms more are enough for both.
  for (int i = 0; i < 20; ++i) ts->tick(100);
  EXPECT_TRUE(asAnimation(anim)->finished);
  EXPECT_DOUBLE_EQ(hero["x"].asNumber(), -50) << "the queued walk arrives after it";
  EXPECT_TRUE(ts->idle());
}

TEST_F(TaskSystemTest, PlayAnimationTaskFrames) {
  Value kitty = actor("kitty");
  kitty.asTable()->set(Value("animations"),
                       rec({{"putonapron", rec({{"frames", 4}, {"frameTime", 50}})},
                            {"idle", rec({{"frames", 2}})}}));
  struct Case {
    const char* name;
    Value fields;
    double dt;
    std::vector<int> frames;  // after each tick
    double endsAt;            // -1: ends at once
  };
  // The frame is read at the end of a tick, so with 50 ms a frame the first tick already shows
  // frame 2. The end time is frames times frame time times cycles, plus any hold: 4 * 50 = 200, 4
  // * 125 * 2 = 1000, and 100 + 4 * 50 = 300. Once over, the clip stays on its last frame, which
  // is frame 1 when reversed.
  std::vector<Case> cases = {
      {"own timing", rec({{"animation", "putonapron"}}), 50, {2, 3, 4, 4}, 200},
      {"frameTime, reversed, 2 cycles",
       rec({{"animation", "putonapron"}, {"frameTime", 125}, {"reversed", true}, {"cycles", 2}}),
       125,
       {3, 2, 1, 4, 3, 2, 1, 1},
       1000},
      {"held first frame",
       rec({{"animation", "putonapron"}, {"holdFirstFrameTime", 100}}),
       50,
       {1, 1, 2, 3, 4, 4},
       300},
      {"looping", rec({{"animation", "idle"}, {"cycles", -1}}), 100, {2, 1, 2}, -1},
      {"cycles 0", rec({{"animation", "putonapron"}, {"cycles", 0}}), 100, {1, 1}, -1},
      // The held pose of a story, undone later by the same clip played reversed.
      {"cycles 0 reversed",
       rec({{"animation", "putonapron"}, {"cycles", 0}, {"reversed", true}}),
       100,
       {4, 4},
       -1},
      {"frameTime -1 keeps the clip's timing",
       rec({{"animation", "putonapron"}, {"frameTime", -1}}),
       50,
       {2, 3, 4, 4},
       200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This is the case's own table and not a copy, so the class and the actor are added to the
    // record in place.
    Ref<Table> r(c.fields.asTable());
    r->set(K::class_, Value("PlayAnimationTask"));
    r->set(Value("actor"), kitty);
    Ref<Task> task = ts->addTask(Value(r), false);
    double started = ts->now();
    std::vector<int> frames;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      ts->tick(c.dt);
      frames.push_back(kitty["frame"].asInt());
    }
    EXPECT_EQ(frames, c.frames);
    // This holds for the looping clip too: its task ends at once and leaves the clip on the actor,
    // where the frames go on changing without it.
    EXPECT_TRUE(task->done());
    EXPECT_EQ(task->endTime - started, c.endsAt < 0 ? 0 : c.endsAt);
    EXPECT_EQ(kitty["currentAnimation"], r->get(Value("animation")));
  }
  Ref<Table> flip = record({{K::class_, "PlayAnimationTask"},
                            {"actor", kitty},
                            {"animation", "idle"},
                            {"flipHorizontal", true}});
  ts->addTask(Value(flip), false);
  ts->tick(16);
  EXPECT_TRUE(kitty["flipHorizontal"].asBool());
  // The direction task waits in the actor's queue behind the flipped clip, so it takes effect only
  // in the full run.
  ts->addTask(rec({{K::class_, "DirectionTask"}, {"actor", kitty}, {"direction", "down"}}), false);
  runAll();
  EXPECT_EQ(kitty["direction"].str(), "down");
}

// A sprite offset holds while the actor keeps the animation, past its step's end, and gives way
// to the actor's next animation.
TEST_F(TaskSystemTest, SpriteOffsetLastsUntilTheNextAnimation) {
  Value kitty = actor("kitty");
  Value own = rec({{"x", 1}, {"y", 2}});
  Value shifted = rec({{"x", 20}, {"y", 35}});
  kitty.asTable()->set(Value("spriteOffset"), own);
  auto pose = [&](Fields extra) {
    Ref<Table> r = record({{K::class_, "PlayAnimationTask"}, {"actor", kitty}, {"animation", "a"}});
    for (const auto& [k, v] : extra) r->set(k, v);
    return Value(r);
  };
  struct Case {
    const char* name;
    Value next;  // the actor's next task, after a shifted pose
  };
  // Each of these counts as a next animation, even the plain pose, which plays the same clip under
  // the same name.
  std::vector<Case> cases = {
      {"another pose", pose({})},
      {"a loop", pose({{"cycles", -1}})},
      {"a walk",
       rec({{K::class_, "WalkToTask"}, {"actor", kitty}, {"target", rec({{"x", 0}, {"y", 0}})}})},
  };
  for (const Case& c : cases) {
    // The shifted pose is tried held on its first frame, played once and looping, since the step
    // ends differently in each case.
    for (double cycles : {0.0, 1.0, -1.0}) {
      SCOPED_TRACE(std::string(c.name) + " after cycles " + numberText(cycles));
      ts->addTask(pose({{"cycles", cycles}, {"spriteOffset", shifted}}), false);
      // The shifted step is over after this, and its offset must still be on the actor.
      runAll();
      EXPECT_EQ(kitty["spriteOffset"], shifted);
      // The same record is added once for each cycles value, so adding it must not use it up.
      ts->addTask(c.next, false);
      ts->tick(16);
      EXPECT_EQ(kitty["spriteOffset"], own);
    }
  }
}

TEST_F(TaskSystemTest, CallTaskAndUnknownClasses) {
  auto got = std::make_shared<std::vector<std::string>>();
  Value target = actor("target");
  // A func given as text is looked up on the object and called with the object first, then the
  // params. The object has a name and gives "targettable"; the numbers have none and give "nil1"
  // and "nil2".
  target.asTable()->set(Value("poke"), fn([got](Args a) -> Values {
                          for (const Value& v : a) got->push_back(toText(v[K::name]) + toText(v));
                          return {};
                        }));
  ts->addTask(rec({{K::class_, "CallTask"},
                   {"object", target},
                   {"func", "poke"},
                   {"params", Value(list({1, 2}))}}),
              false);
  ts->addTask(rec({{K::class_, "CallTask"}, {"func", 42}}), false);
  // An unknown class is refused when the task is added: the result is a null reference. The
  // uncallable 42 is noticed only when its task runs, so its message comes second although it was
  // added first.
  EXPECT_EQ(ts->addTask(rec({{K::class_, "NoSuchTask"}}), false), Ref<Task>());
  runAll();
  EXPECT_EQ(*got, (Lines{"targettable", "nil1", "nil2"}));
  EXPECT_EQ(rt().assertions,
            (Lines{"Unknown task class 'NoSuchTask'", "Uncallable in CallTask: 42"}));
}

}  // namespace
}  // namespace lo::testing
