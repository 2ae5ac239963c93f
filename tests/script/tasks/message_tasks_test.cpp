// The message tasks: click, time-out and skip paths, answers, the done dialog, credits, subtitles.
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/level/balloon_dialog.h"
#include "tests/script/tasks/story_fixture.h"

namespace lo::testing {
namespace {

using Lines = std::vector<std::string>;

// The extra pairs are set after the three defaults, so a pair in `more` that repeats a default key
// replaces it. Each call makes a new record, which a test may pass on without touching another
// test's record.
Value message(const char* textId, std::initializer_list<std::pair<Value, Value>> more = {}) {
  Value r = rec({{K::class_, "MessageTask"}, {"actor", "speaker"}, {"textId", textId}});
  for (const auto& [k, v] : more) r.asTable()->set(k, v);
  return r;
}

// Fixture for tests that must know whether a click went past the tasks: it puts its own
// handleClick on the level, and that handler just counts. A count of 0 after a click means that
// something ahead of the level took it.
class MessageTasks : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // The base SetUp has to run first, since the handler is stored on the level it provides. SetUp
    // does not reset levelClicks, so a test that calls SetUp again keeps counting from the old
    // value.
    Value(level).asTable()->set(Value("handleClick"), fn([this](Args) -> Values {
                                  ++levelClicks;
                                  return {};
                                }));
  }
  int levelClicks = 0;
};

TEST_F(MessageTasks, ClickAndTimeOutPaths) {
  // A click balloon waits however long; the click hides it, and the task ends once it is gone.
  Value anim = playRecords({message("A", {{"duration", 2000}})});
  // In this fixture frames takes milliseconds. 5000 is well past the record's duration of 2000, so
  // a balloon that obeyed its duration would be gone by now.
  frames(5000);
  ASSERT_TRUE(balloon("A").isTable());
  EXPECT_TRUE(Value(level)["clickToContinue"].truthy());
  EXPECT_FALSE(finished(anim));
  // The time is read before the click, because the expected length of the animation is measured
  // from here.
  double clickedAt = mainLoop().now();
  clickAt();
  EXPECT_EQ(levelClicks, 0) << "the click the task took does not reach the level";
  frames(kBalloonPopMs + 32);
  EXPECT_TRUE(finished(anim));
  EXPECT_TRUE(balloon("A").isNil());
  EXPECT_FALSE(Value(level)["clickToContinue"].truthy());
  // The animation should last from its start to the click, plus the pop-out. The tolerance of 32
  // ms allows for two frames of 16 ms.
  EXPECT_NEAR(asAnimation(anim)->endTime - asAnimation(anim)->startTime,
              clickedAt - asAnimation(anim)->startTime + kBalloonPopMs, 32);

  // A timed balloon hides after its duration and its task ends once the pop-out is over.
  lines.clear();
  anim = playRecords({message("B", {{"needsClick", false}, {"duration", 1000}})});
  frames(1000);
  EXPECT_TRUE(balloon("B").isTable());
  frames(kBalloonPopMs + 48);
  EXPECT_TRUE(finished(anim));
  ASSERT_EQ(lines.size(), 2u);
  // Log lines have the form "time event task", with the time counted from the start of the
  // animation, so lines[1] is the end of task 1. The time 1216 is 76 frames of 16 ms.
  EXPECT_EQ(lines[1].substr(0, 4), "1216") << lines[1];
}

TEST_F(MessageTasks, SkipPaths) {
  // One row per kind of message. `shows` is the number of times a balloon was shown up to and
  // including the skip, `endsOnSkip` whether the animation is over right after it, and
  // `balloonLeft` whether the balloon can still be found.
  struct Case {
    const char* name;
    Value record;
    int shows;
    bool endsOnSkip, balloonLeft;
  };
  Value refuse = fn([](Args) -> Values { return {Value(false)}; });
  std::vector<Case> cases = {
      {"a timed balloon is never shown", message("T", {{"needsClick", false}, {"duration", 500}}),
       0, true, false},
      {"a click balloon is removed at once", message("T"), 1, true, false},
      {"keepOpen stays open", message("T", {{"keepOpen", true}, {"skippable", false}}), 1, true,
       true},
      {"refused by onTaskSkip", message("T", {{"onTaskSkip", refuse}}), 1, false, true},
      {"an answer balloon is not skippable", message("T", {{"msgType", "yesno"}}), 1, false, true}};
  for (const Case& c : cases) {
    // All rows use the text ID T and three of them leave their balloon up, so each row needs a
    // fresh level. countShows comes after SetUp and before the play, so that it counts this row's
    // balloon alone.
    SetUp();
    countShows();
    Value anim = playRecords({rec({{K::class_, "StartStoryTask"}}), c.record});
    frames(16);
    // No frame runs between the skip and the checks, so the whole effect of the skip has to happen
    // inside requestSkip itself.
    ts->requestSkip();
    EXPECT_EQ(shows, c.shows) << c.name;
    EXPECT_EQ(finished(anim), c.endsOnSkip) << c.name;
    EXPECT_EQ(balloon("T").isTable(), c.balloonLeft) << c.name;
  }
}

TEST_F(MessageTasks, AnswerButtonsGoToTheBalloonsClickRoute) {
  Values heard;
  Value(level).asTable()->set(Value("onMessageClick"), fn([&](Args a) -> Values {
                                // The first argument is dropped, so heard[0] is the name of the
                                // button and heard[1] the text ID.
                                heard = Values(a.begin() + 1, a.end());
                                return {Value(true)};
                              }));
  // The second task has duration -1 and keeps the animation running after the message task has
  // ended. The button is therefore clicked while another task is current, which lets the last
  // check show that the click did not end that task.
  Value anim = playRecords({message("Q", {{"msgType", "yesno"}, {"keepOpen", true}}),
                            rec({{K::class_, "Task"}, {"duration", -1}})});
  frames(16);
  ASSERT_TRUE(balloon("Q").isTable());
  EXPECT_EQ(lines, (Lines{"0 start 1", "16 end 1", "16 start 2"}))
      << "keepOpen ends at its first tick";
  auto* b = dynamic_cast<BalloonDialog*>(balloon("Q").asTable());
  GameNode* yes = b ? b->findChild("yes") : nullptr;
  ASSERT_TRUE(yes);
  // The button gets a fixed extent here, so that the click does not depend on the size its picture
  // would give it.
  yes->width = yes->height = 100;
  clickOn(yes);
  // This has to be an ASSERT: the next lines index into heard, which stays empty if the handler
  // was not called.
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0], Value("yes"));
  EXPECT_EQ(heard[1], Value("Q"));
  EXPECT_EQ(levelClicks, 0) << "the answer is the balloon's, not the level's";
  EXPECT_FALSE(finished(anim)) << "nor a plain click of the running task";
}

TEST_F(MessageTasks, RemoveMessageWaitsWheneverWaitIsGiven) {
  struct Case {
    const char* name;
    Value wait;
    bool waits;
  };
  // A nil `wait` stands for a record without the field. The row "wait false" expects waiting too:
  // what counts is that the field is given, not its value.
  for (const Case& c : {Case{"no wait", Value(), false}, Case{"wait false", Value(false), true},
                        Case{"wait true", Value(true), true}}) {
    SetUp();
    // keepOpen lets the balloon outlive its own task, so there is something left for the second
    // animation to remove.
    playRecords({message("K", {{"keepOpen", true}})});
    frames(16);
    // The log is emptied so that it holds just the start and end of the removal; the size check of
    // 2 relies on this.
    lines.clear();
    playRecords({rec({{K::class_, "RemoveMessageTask"},
                      {"actor", "speaker"},
                      {"textId", "K"},
                      {"wait", c.wait}})});
    frames(kBalloonPopMs + 64);
    EXPECT_TRUE(balloon("K").isNil()) << c.name;
    ASSERT_EQ(lines.size(), 2u) << c.name;
    // A task that does not wait ends in the moment it starts and logs "0 end 1". Any other time
    // means that it waited, and the comparison turns this into a bool to match against the row.
    EXPECT_EQ(lines[1] != "0 end 1", c.waits) << c.name << ": " << lines[1];
  }
  // Without a text ID the task reports one assertion. The list is cleared first because the whole
  // vector is compared.
  rt().assertions.clear();
  playRecords({rec({{K::class_, "RemoveMessageTask"}, {"actor", "speaker"}})});
  frames(16);
  EXPECT_EQ(rt().assertions,
            std::vector<std::string>{"A RemoveMessageTask needs a text ID to remove that message"});
}

TEST_F(MessageTasks, LevelDoneDialogIsNotSkippedAndEndsWhenDeleted) {
  Value anim = playRecords({rec({{K::class_, "LevelDoneDialogTask"}})});
  frames(16);
  // The skip is followed by a frame, so a dialog that closed a little later would be noticed as
  // well. The task has to be still running after both.
  ts->requestSkip();
  frames(16);
  ASSERT_FALSE(finished(anim));
  Dialog* d = scenes().findDialog("levelDone");
  ASSERT_TRUE(d);
  EXPECT_TRUE(Value(d)["closeOnContinue"].truthy());
  // The dialog is closed through its own method, as a script would do it, and the 300 ms give it
  // time to go away. The task ends with it.
  invoke(Value(d), "close");
  frames(300);
  EXPECT_TRUE(finished(anim));
}

TEST_F(MessageTasks, CreditsAndChoiceHoldTheStoryWhileTheirDialogsLive) {
  Value credits = playRecords({rec({{K::class_, "CreditsDialogTask"}})});
  // This is a second animation beside the credits, so one skip request reaches both. The record
  // even sets skippable to true, and the choice must still hold.
  Value choice = playRecords({rec({{K::class_, "OptionChooseTask"}, {"skippable", true}})});
  frames(16);
  Dialog* roll = scenes().findDialog("credits");
  ASSERT_TRUE(roll);
  EXPECT_EQ(roll->parent(), level->guiLayer.get());
  ts->requestSkip();
  frames(300);
  EXPECT_TRUE(finished(credits)) << "a skip closes the roll";
  EXPECT_FALSE(finished(choice)) << "a choice is never skipped";
}

TEST_F(MessageTasks, SubtitlePlayerShowsCuesOnItsClock) {
  globalTable("texts").rawset(Value("SUB_A"), Value("first"));
  globalTable("texts").rawset(Value("SUB_B"), Value("second"));
  globalTable("subtitles")
      .rawset(Value("track"),
              Value(list({Value(list({0, 2000, "SUB_A"})), Value(list({2500, 4000, "SUB_B"}))})));
  // Cues are {from, to, textId}: give the fields their names as the tracks do.
  Table* track = global("subtitles")["track"].asTable();
  // Script lists count from 1. Each cue keeps its positional entries and gains the named ones, for
  // example from = 0, to = 2000 and textId = SUB_A for the first.
  for (size_t i = 1; i <= 2; ++i) {
    Table* cue = track->rawget(Value(double(i))).asTable();
    cue->set(Value("from"), cue->rawget(Value(1)));
    cue->set(Value("to"), cue->rawget(Value(2)));
    cue->set(Value("textId"), cue->rawget(Value(3)));
  }
  playRecords({rec({{K::class_, "PlaySubtitlesTask"}, {"subtitleId", "track"}})});
  // Tells three states apart: "(none)" when there is no dialog or label, "-" when the label is
  // there but hidden, and otherwise the text shown.
  auto label = [] {
    Dialog* d = scenes().findDialog("subtitle_player");
    GameNode* l = d ? d->findChild("subtitleLabel") : nullptr;
    return !l ? std::string("(none)") : l->visible ? l->text : std::string("-");
  };
  std::vector<std::pair<double, std::string>> seen;
  // The times fall inside the first cue (0 to 2000), in the gap before 2500, inside the second cue
  // (2500 to 4000) and after the end. Each is at least 250 ms from a cue's edge, so a frame more
  // or less does not matter.
  for (double at : {1000, 2250, 3000, 4500}) {
    // The list holds absolute times of the main loop, while frames takes a length, hence the
    // difference.
    frames(at - mainLoop().now());
    seen.emplace_back(at, label());
  }
  EXPECT_EQ(seen, (std::vector<std::pair<double, std::string>>{
                      {1000, "first"}, {2250, "-"}, {3000, "second"}, {4500, "(none)"}}));
}

}  // namespace
}  // namespace lo::testing
