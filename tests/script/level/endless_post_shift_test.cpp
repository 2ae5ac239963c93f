// Chapter 1's endless level played headless from its registered description: its story after
// the shift plays only from the first star on, unless the story is skipped, keeps the heroine's
// emotion, and the level ends when it has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "script/level/level_registry.h"
#include "script/level/playback.h"

namespace lo::test {
namespace {

struct Ending {
  std::vector<std::string> lines;
  std::string emotionAfterStory;  // the heroine's emotion once "postShift" has ended
};

bool has(const std::vector<std::string>& lines, const std::string& tail) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
  });
}

// The score is held at `score` through the shift; the heroine is sad from its first frame on.
Ending playEndless(double score, bool skipStory) {
  Ending e;
  Playback p = playLevelKey(parseLevelName("1-10b"), 3, {}, [&](Level& level) -> std::string {
    if (skipStory) global("player").asTable()->set(Value("skipAllStory"), true);
    level.set(Value("score"), score);
    if (Table* hero = global("hero").asTable()) hero->set(Value("emotion"), "sad");
    return "";
  });
  EXPECT_TRUE(p.error.empty()) << p.error;
  e.lines = p.lines;
  e.emotionAfterStory = toText(global("hero")["emotion"]);
  return e;
}

TEST(EndlessPostShift, PlaysFromTheFirstStarUnlessTheStoryIsSkipped) {
  // The first star of 10000 comes with the level's own shift description.
  if (!std::filesystem::exists("content/chapters/season02/chapter01/level10_bonus01/gameplay.cfg"))
    GTEST_SKIP() << "the endless level's gameplay file is not there yet";
  struct Case {
    double score;
    bool skip, plays;
  };
  for (const Case& c :
       {Case{9999, false, false}, Case{10000, false, true}, Case{250000, true, false}}) {
    SCOPED_TRACE(std::to_string(c.score) + (c.skip ? " skipped" : ""));
    Ending e = playEndless(c.score, c.skip);
    EXPECT_EQ(has(e.lines, "animation postShift start"), c.plays);
    EXPECT_EQ(has(e.lines, "animation postShift end"), c.plays);
    ASSERT_FALSE(e.lines.empty());
    EXPECT_NE(e.lines.back().find(" score "), std::string::npos) << e.lines.back();
    if (c.plays) {
      EXPECT_EQ(e.emotionAfterStory, "sad");
    }
  }
}

}  // namespace
}  // namespace lo::test
