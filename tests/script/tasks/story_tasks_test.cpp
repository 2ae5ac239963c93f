// The story tasks: story mode, banners, call, set and trigger tasks, visibility, delays, macros.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/serialize.h"
#include "platform/core/scene.h"
#include "script/tasks/animation_loader.h"
#include "tests/script/tasks/story_fixture.h"

namespace lo::testing {
namespace {

using Lines = std::vector<std::string>;

// The start task waits out 500 ms of bars, the second record holds 100 ms more, and the end task,
// told not to wait, starts and ends at 600. The records have no labels, so the log names them by
// their keys 1 to 3.
TEST_F(StoryTest, StoryModeLastsFromStartStoryToEndStory) {
  Value anim = playRecords({rec({{K::class_, "StartStoryTask"}}), wait(100),
                            rec({{K::class_, "EndStoryTask"}, {"wait", false}})});
  // One short frame starts record 1 but stays far from its end at 500 ms, so both flags are read
  // in the middle of the story.
  frames(16);
  EXPECT_TRUE(Value(level)["inStoryMode"].truthy());
  EXPECT_TRUE(Value(level)["storyBarsShown"].truthy());
  frames(1000);
  EXPECT_FALSE(Value(level)["inStoryMode"].truthy());
  EXPECT_TRUE(finished(anim));
  EXPECT_EQ(lines, (Lines{"0 start 1", "500 end 1", "500 start 2", "600 end 2", "600 start 3",
                          "600 end 3"}))
      << "storyBarsDuration by default; wait false ends at once";
}

// Only -1 lasts until the task is ended; any other value below 0 ends at once, and a number that
// is not finite asserts and counts as 0.
TEST_F(StoryTest, OnlyMinusOneLastsUntilEnded) {
  struct Row {
    double duration;
    bool doneAt100;
    bool asserts;
  };
  for (const Row& r : {Row{-1, false, false}, Row{-5, true, false}, Row{-0.5, true, false},
                       Row{std::nan(""), true, true}, Row{INFINITY, true, true},
                       Row{50, true, false}, Row{200, false, false}}) {
    SCOPED_TRACE(r.duration);
    // Record mode keeps assertions in a list the row can count. The list is emptied first because
    // the NaN and infinite rows leave an entry behind.
    rt().assertMode = AssertMode::Record;
    rt().assertions.clear();
    Value anim = playRecords({rec({{K::class_, "Task"}, {"duration", r.duration}})});
    frames(100);
    EXPECT_EQ(finished(anim), r.doneAt100);
    EXPECT_EQ(rt().assertions.size(), r.asserts ? 1u : 0u);
    // The -1 and 200 ms rows are still running here, so a skip is requested and given a frame
    // before the next row plays.
    ts->requestSkip();
    frames(16);
  }
}

TEST_F(StoryTest, StoryBannerTimings) {
  struct Case {
    const char* name;
    bool skipDialogs;
    Value duration;
    std::string ends;  // the banner task's end line
  };
  for (const Case& c : {Case{"switched off", true, Value(), "0 end 1"},
                        Case{"default length", false, Value(), "2000 end 1"},
                        // The banner closes itself after 2500 ms, is gone after its 200 ms
                        // hide, and the task ends on the tick after.
                        Case{"until gone", false, Value(-1), "2720 end 1"}}) {
    // Setting the fixture up again empties lines, so lines[1] belongs to this banner alone, and
    // gives each case a new level and scene.
    SetUp();
    setGlobal("SKIP_STORY_START_DIALOGS", Value(c.skipDialogs));
    Value anim = playRecords(
        {rec({{K::class_, "StoryBannerTask"}, {"duration", c.duration}, {"textId", "CH1"}})});
    frames(4000);
    EXPECT_TRUE(finished(anim)) << c.name;
    // Element 0 is the start line and element 1 the end line. The size check avoids reading past
    // the end when the banner never ended.
    EXPECT_EQ(lines.size() > 1 ? lines[1] : "", c.ends) << c.name;
  }
}

// Without a duration the banner would run 2000 ms, so a finish after two 16 ms frames can come
// only from the skip.
TEST_F(StoryTest, BannerSkipClosesAndRemovesIt) {
  Value anim = playRecords({rec({{K::class_, "StoryBannerTask"}, {"textId", "CH1"}})});
  frames(16);
  ts->requestSkip();
  frames(16);
  EXPECT_TRUE(finished(anim));
  EXPECT_FALSE(scenes().hasDialog("banner"));
}

TEST_F(StoryTest, CallTaskTargetsAndArguments) {
  Values seen;
  Value f = fn([&](Args a) -> Values {
    // Copied, since the arguments are read only after the call has returned.
    seen = Values(a.begin(), a.end());
    return {};
  });
  Value target = rec({{"label", "T"}});
  struct Case {
    const char* name;
    Value object, params;
    std::string args;
  };
  // An object goes in front of the params, and with an object but no params the task itself
  // follows it. So the third row receives the target and then the task, which is printed as its
  // label.
  for (const Case& c : {Case{"params, no target", Value(), Value(list({1, 2})), "1|2"},
                        Case{"the target first", target, Value(list({1})), "{label=\"T\"}|1"},
                        Case{"the task by default", target, Value(), "{label=\"T\"}|task"}}) {
    seen.clear();
    Value record = rec({{K::class_, "CallTask"},
                        {"func", f},
                        {"object", c.object},
                        {"params", c.params},
                        {"label", "task"}});
    playRecords({record});
    frames(16);
    std::string got;
    for (size_t i = 0; i < seen.size(); ++i) {
      Value v = seen[i];
      got += (i ? "|" : "") + (asTask(v) ? toText(v["label"]) : shown(v));
    }
    EXPECT_EQ(got, c.args) << c.name;
  }
  rt().assertions.clear();
  playRecords({rec({{K::class_, "CallTask"}, {"call", "noSuchFunction"}})});
  frames(16);
  // The fatal check on the count comes first because the next line indexes the list.
  ASSERT_EQ(rt().assertions.size(), 1u);
  EXPECT_EQ(rt().assertions[0], "Uncallable in CallTask: nil (call 'noSuchFunction')");
}

TEST_F(StoryTest, SetTaskCopiesFieldsThenValues) {
  Value target = rec({{K::name, "t"}});
  struct Case {
    const char* name;
    Value tgt, values;
    std::string expect;
  };
  // The record's own visible = false is copied first and the values text is applied over it, so
  // the first row ends with visible = true. Text that does not parse adds nothing and the copied
  // field stays. A tgt that resolves to nothing leaves the actor as the target.
  for (const Case& c :
       {Case{"values text wins", Value(), Value("frame = 1, visible = true"),
             "{name=\"t\",visible=true,frame=1}"},
        Case{"broken text", Value(), Value("frame = = 1"), "{name=\"t\",visible=false}"},
        Case{"tgt names nothing", Value("nobody"), Value(), "{name=\"t\",visible=false}"}}) {
    // Each row needs a new table, because the task writes into its target and the last row's
    // fields would remain.
    target = rec({{K::name, "t"}});
    playRecords({rec({{K::class_, "SetTask"},
                      {"actor", target},
                      {"tgt", c.tgt},
                      {"values", c.values},
                      {"visible", false}})});
    frames(16);
    EXPECT_EQ(shown(target), c.expect) << c.name << " (builder fields are left out)";
  }
  playRecords({rec({{K::class_, "SetTask"}, {"tgt", "speaker"}, {"values", "clickable = true"}})});
  frames(16);
  EXPECT_TRUE(speaker["clickable"].truthy());
  rt().assertions.clear();
  playRecords({rec({{K::class_, "SetTask"}, {"values", "x = 1"}})});
  frames(16);
  ASSERT_EQ(rt().assertions.size(), 1u);
  // rfind from position 0 gives 0 only when the message begins with this text; what follows is
  // left open.
  EXPECT_EQ(rt().assertions[0].rfind("Must provide a target to put values table on: 'x = 1' ", 0),
            0u);
}

TEST_F(StoryTest, TriggerTaskIsItsOwnParameterTable) {
  Value heard;
  // A recorder replaces the level's own method. Argument 0 is the level and argument 2 the
  // parameter table.
  Value(level).asTable()->set(Value("fireTrigger"), fn([&](Args a) -> Values {
                                heard = arg(a, 2);
                                return {};
                              }));
  Value anim =
      playRecords({rec({{K::class_, "TriggerTask"}, {"trigger", "animation"}, {"name", "intro"}})});
  frames(16);
  ASSERT_TRUE(asTask(heard));
  EXPECT_EQ(heard["name"], Value("intro"));
  // The task refers to itself through root, so a writer that followed the field would never end;
  // the last check wants it left out of the text.
  EXPECT_EQ(heard["root"], heard);
  EXPECT_TRUE(finished(anim)) << "no duration: ends at once";
  EXPECT_EQ(serialize(Value("t"), heard).find("root"), std::string::npos);
}

TEST_F(StoryTest, VisibleRemoveAndDelayPercentage) {
  Value placeholder = rec({{"__native", "placeholder"}, {"removed", false}});
  // Only this method sets the flag, so a flag still false at the end shows that RemoveTask did not
  // call it on this actor.
  placeholder.asTable()->set(Value("remove"), fn([](Args a) -> Values {
                               arg(a, 0).asTable()->set(Value("removed"), true);
                               return {};
                             }));
  // The percentages are of the fixture's levelDuration of 60000 ms: 50 gives 30000, and the record
  // without a percentage takes 6000, which is 10 percent, and so ends at 36000.
  playRecords({rec({{K::class_, "VisibleTask"}, {"actor", speaker}}),
               rec({{K::class_, "RemoveTask"}, {"actor", placeholder}}),
               rec({{K::class_, "DelayPercentageTask"}, {"percentageDelay", 50}}),
               rec({{K::class_, "DelayPercentageTask"}})});
  frames(100000);
  EXPECT_FALSE(speaker["visible"].truthy()) << "no visible hides";
  EXPECT_FALSE(placeholder["removed"].truthy());
  EXPECT_EQ(lines, (Lines{"0 start 1", "0 end 1", "0 start 2", "0 end 2", "0 start 3",
                          "30000 end 3", "30000 start 4", "36000 end 4"}));
}

TEST_F(StoryTest, MacroAnimations) {
  fileDescriptor("macro", Value(list({wait(300)})), Value(list({1})));
  struct Case {
    const char* name;
    Value id, waitTillFinished;
    double ends;
  };
  for (const Case& c :
       {Case{"missing id", Value("nothing"), Value(), 0}, Case{"no id", Value(), Value(), 0},
        Case{"waits", Value("macro"), Value(), 300},
        Case{"plays on", Value("macro"), Value(false), 0}}) {
    // The rows share one label, so an end line left over from an earlier row would satisfy the
    // search below.
    lines.clear();
    Value anim = playRecords({rec({{K::class_, "PlayMacroAnimationTask"},
                                   {"animationId", c.id},
                                   {"waitTillFinished", c.waitTillFinished},
                                   {"label", "macroTask"}})});
    frames(1000);
    EXPECT_TRUE(finished(anim)) << c.name;
    EXPECT_NE(std::find(lines.begin(), lines.end(), numberText(c.ends) + " end macroTask"),
              lines.end())
        << c.name;
    // The outer task has ended at 0, yet the macro's own record, unlabelled and so logged as 1,
    // must still run to 300.
    if (c.name == std::string("plays on")) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), "300 end 1"), lines.end());
    }
  }
}

TEST_F(StoryTest, TheMacroFadePlaysWholeInItsTime) {
  setGlobal("animationsDesc", Value(Table::make()));
  ASSERT_TRUE(loadDescriptorFile(kMacroAnimationsPath));
  buildAnimationsList();
  Value anim = playRecords(
      {rec({{K::class_, "PlayMacroAnimationTask"}, {"animationId", "defaultFadeScreen"}}),
       rec({{K::class_, "Task"}, {"duration", 10}, {"label", "after"}})});
  frames(3000);
  EXPECT_TRUE(finished(anim));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "2000 end 2"), lines.end())
      << "the fade's record";
  // The follower can start at 2000 only if the macro task held the sequence for the whole fade.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "2000 start after"), lines.end());
}

}  // namespace
}  // namespace lo::testing
