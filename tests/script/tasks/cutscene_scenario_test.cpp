// A small cutscene played headless through the one input path: answered by clicks, and skipped
// with the skip key.
#include <gtest/gtest.h>

#include <map>

#include "platform/core/scene.h"
#include "tests/script/tasks/story_fixture.h"

namespace lo::testing {
namespace {

class CutsceneScenario : public StoryTest {
 protected:
  // Seven records, one of each kind except for two messages, which are what the story stops at.
  // expectEndState relies on the number seven and on the camera's target values, so a change here
  // has to be made there too.
  Value playCutscene() {
    Value records =
        Value(list({rec({{K::class_, "StartStoryTask"}}), rec({{K::class_, "StoryBannerTask"}}),
                    rec({{K::class_, "MessageTask"}, {"actor", "speaker"}, {"textId", "HELLO"}}),
                    rec({{K::class_, "MessageTask"}, {"actor", "speaker"}, {"textId", "BYE"}}),
                    rec({{K::class_, "CameraTask"},
                         {"position", rec({{"x", 1500}, {"y", 700}})},
                         {"scale", 0.8},
                         {"duration", 1000}}),
                    rec({{K::class_, "FadeScreenTask"}, {"fadeIn", 300}, {"fadeOut", 300}}),
                    rec({{K::class_, "EndStoryTask"}})}));
    fileDescriptor("cutscene", records, Value(list({1, 2, 3, 4, 5, 6, 7})),
                   Value(list({"speaker"})));
    return play("cutscene");
  }
  // Each record started once, and the story left everything as it ends.
  void expectEndState(const Value& anim) {
    EXPECT_TRUE(finished(anim));
    std::map<std::string, int> starts;
    // The last word of a start line is the record's id, so the map holds one entry per record that
    // started and its number of starts.
    for (const std::string& l : lines)
      if (l.find(" start ") != std::string::npos) ++starts[l.substr(l.rfind(' ') + 1)];
    EXPECT_EQ(starts.size(), 7u);
    for (const auto& [id, n] : starts) EXPECT_EQ(n, 1) << "record " << id;
    EXPECT_FALSE(Value(level)["inStoryMode"].truthy());
    // The camera must stand at its target even when the story was skipped before or during the
    // move.
    EXPECT_EQ(shown(camera["position"]), "{x=1500,y=700}");
    EXPECT_EQ(shown(camera["scale"]), "{x=0.8,y=0.8}");
    EXPECT_TRUE(balloon("HELLO").isNil());
    EXPECT_TRUE(balloon("BYE").isNil());
    EXPECT_FALSE(Value(level)["clickToContinue"].truthy());
  }
};

TEST_F(CutsceneScenario, PlayedThroughWithClicks) {
  Value anim = playCutscene();
  std::vector<std::string> answered;
  // The limit on rounds keeps a stuck story from hanging the test; expectEndState then fails on
  // the unfinished animation.
  for (int frame = 0; frame < 2000 && !finished(anim); ++frame) {
    frames(16);
    for (const char* id : {"HELLO", "BYE"}) {
      Value b = balloon(id);
      // A balloon is clicked only once it is fully shown and not already hiding. Comparing with
      // the last answer gives each line a single click, though its balloon stays up for several
      // rounds.
      if (b.isTable() && !b["hiding"].truthy() && Value(b)["isShown"].truthy() &&
          (answered.empty() || answered.back() != id)) {
        answered.push_back(id);
        clickAt();
      }
    }
  }
  EXPECT_EQ(answered, (std::vector<std::string>{"HELLO", "BYE"}));
  expectEndState(anim);
}

TEST_F(CutsceneScenario, SkippedWithTheSkipKey) {
  Value anim = playCutscene();
  frames(3000);
  ASSERT_TRUE(balloon("HELLO").isTable()) << "the story waits on its first line";
  // The key is only queued here; the frame that follows handles it, and the whole rest of the
  // story has to end within that frame.
  mainLoop().queueKey(mainLoop().now(), "escape");
  frames(16);
  expectEndState(anim);
  EXPECT_FALSE(level->findChild("COVER_")) << "no fade while skipping";
}

}  // namespace
}  // namespace lo::testing
