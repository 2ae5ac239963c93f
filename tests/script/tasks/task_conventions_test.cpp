// The conventions of the story task classes, one row per rule and class (task_support.h).
#include <gtest/gtest.h>

#include "engine/serialize.h"
#include "engine/table_ops.h"
#include "tests/script/tasks/story_fixture.h"

namespace lo::testing {
namespace {

// Plays one record and tells when its task ended: "now", "later" (after 1000 ms still
// running) or the end time.
class TaskConventions : public StoryTest {
 protected:
  // Samples the animation twice: "now" if it is finished after one 16 ms frame, "later" if it
  // finishes within the next 1000 ms, and "runs" if it is still going at 1016 ms.
  std::string endOf(Value record) {
    lines.clear();
    Value anim = playRecords({record});
    frames(16);
    if (finished(anim)) return "now";
    frames(1000);
    return finished(anim) ? "later" : "runs";
  }
};

TEST_F(TaskConventions, DurationMinusOne) {
  first(invoke(Value(level), "add", rec({{K::class_, "Sprite"}, {K::name, "s"}})));
  struct Row {
    const char* cls;
    std::string ends;
  };
  for (const Row& r :
       {Row{"CommentTask", "runs"}, Row{"StoryBannerTask", "runs"}, Row{"CameraTask", "runs"},
        Row{"TriggerTask", "now"}, Row{"PositionTask", "now"}, Row{"InterpolateTask", "now"}}) {
    // A second SetUp builds a new level, so the sprite that the records name as their actor has to
    // be added again for each row.
    SetUp();
    first(invoke(Value(level), "add", rec({{K::class_, "Sprite"}, {K::name, "s"}})));
    EXPECT_EQ(endOf(rec({{K::class_, r.cls}, {"actor", "s"}, {"duration", -1}})), r.ends) << r.cls;
  }
  // These tasks are made but not played: the record's 500 ms must already have been replaced by -1
  // at creation, and skipping turned off.
  for (const char* kind : {"ok", "yesno", "input", "optionList", "option"}) {
    Value task = Value(taskSystem()->makeTask(
        rec({{K::class_, "MessageTask"}, {"msgType", kind}, {"duration", 500}})));
    EXPECT_EQ(task["duration"], Value(-1)) << kind;
    EXPECT_EQ(task["skippable"], Value(false)) << kind;
  }
}

TEST_F(TaskConventions, Wait) {
  struct Row {
    const char* cls;
    Value wait;
    std::string ends;
  };
  Value fade = rec({{"fadeIn", 100}});
  for (const Row& r :
       {Row{"StartStoryTask", Value(), "later"}, Row{"StartStoryTask", Value(true), "later"},
        Row{"StartStoryTask", Value(false), "now"}, Row{"EndStoryTask", Value(false), "now"},
        Row{"FadeScreenTask", Value(), "later"}, Row{"FadeScreenTask", Value(false), "now"},
        Row{"MoveScreenTask", Value(), "later"}, Row{"MoveScreenTask", Value(false), "now"}}) {
    SetUp();
    // One record serves every class in the table, each reading the fields it knows. The 100 ms
    // lengths are longer than the first frame and shorter than the 1000 ms that follow, which
    // keeps "now" and "later" apart.
    Value record = rec({{K::class_, r.cls},
                        {"wait", r.wait},
                        {"fadeIn", 100},
                        {"distance", 100},
                        {"duration", 100}});
    EXPECT_EQ(endOf(record), r.ends) << r.cls << " wait=" << toText(r.wait);
  }
}

TEST_F(TaskConventions, TasksThatHoldThemselvesCopyAndSerialize) {
  for (const char* cls : {"TriggerTask", "MessageTask"}) {
    Value task = Value(taskSystem()->makeTask(rec({{K::class_, cls}, {"textId", "A"}})));
    // The two classes hold themselves under different names, root and task. Both fields close a
    // cycle that deepcopy has to get through without throwing.
    Value self = task[cls == std::string("TriggerTask") ? "root" : "task"];
    EXPECT_EQ(self, task) << cls;
    EXPECT_NO_THROW(deepcopy(task)) << cls;
    EXPECT_EQ(serialize(Value("t"), task).find("task ="), std::string::npos) << cls;
  }
}

}  // namespace
}  // namespace lo::testing
