// The props of each shop interior in a real shift: one level of each played by the scripted
// player through the one input path. Each prop declared there tells its own lines in the
// timeline, and when the level has ended no prop still holds a request, a chooser or a feather.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/node_walk.h"
#include "platform/level/level.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/level_registry.h"
#include "script/level/playback.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

struct Case {
  const char* level;
  uint64_t seed;
  std::vector<const char*> lines;  // each found in some line of the timeline
};

const Case kCases[] = {
    {"1-8",
     3,
     {"prop posemodel asks for a photo", "prop posemodel photo", "prop d1_crate restocks d1",
      "prop d1_proxy stocks d1 with #d1"}},
    {"2-1",
     3,
     {"prop traffic vehicle blueconvertible#", "prop traffic vehicle schoolbus#", " gone",
      "prop pigeon1_1 flies in", "prop pigeon2_1 lands"}},
    {"3-3", 3, {"prop djBooth request song_", "prop djBooth song song_", "prop djBooth serves"}},
    {"4-1",
     3,
     {"prop escalator carries lorisa", "prop escalator sets down lorisa",
      "prop revolvingDoor turns", "prop vendingMachine opens its chooser",
      "prop vendingMachine stops on vend_s4", "prop vendingMachine gives #s4"}},
    {"5-1",
     3,
     {"prop parrot lands", "prop parrot takes off, drops feather", "prop feather", "picked up",
      "prop pigeon1_1 lands"}},
    {"6-1", 3, {"prop posemodel photo", "prop revolvingDoor turns"}},
};

bool has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// What a prop left running after the level ended, else "".
std::string leftRunning(Level& level) {
  const auto& found = nodesUnder<GameNode>(level.gameLayer.get());
  for (const Ref<GameNode>& n : std::vector<Ref<GameNode>>(found.begin(), found.end())) {
    Value v(n);
    std::string name = toText(v["name"]);
    if (derivesFrom(v, "DJBoothParty") && v["active"].truthy()) return name + " request";
    if (derivesFrom(v, "VendingMachine") && (v["spinning"].truthy() || v["choosing"].truthy()))
      return name + " chooser";
    if (derivesFrom(v, "PoseModel") && v["state"] != Value("finished")) return name + " visit";
    if (v["parrot"].isTable() && v["available"].truthy()) return name + " on the floor";
  }
  return "";
}

// The animated decorations of the level that stand at their rest: a rotating object still at
// angle 0, a transform object whose channels all show their rest values.
std::string stillDecorations(Level& level) {
  std::string still;
  const auto& found = nodesUnder<GameNode>(level.gameLayer.get());
  for (const Ref<GameNode>& n : std::vector<Ref<GameNode>>(found.begin(), found.end())) {
    Value v(n);
    bool moved = false;
    if (derivesFrom(v, "RotatingObject"))
      moved = n->rotation != 0;
    else if (derivesFrom(v, "TransformObject"))
      for (const char* channel : {"scaleX", "scaleY", "motionX", "motionY", "rotation", "alpha"}) {
        std::string c = channel;
        if (v[Value(c + "Amount")].asNumber(0) == 0) continue;
        double now = c == "motionX"    ? n->x
                     : c == "motionY"  ? n->y
                     : c == "scaleX"   ? n->scaleX
                     : c == "scaleY"   ? n->scaleY
                     : c == "rotation" ? n->rotation
                                       : n->alpha;
        moved = moved || now != v[Value(c + "AmountRest")].asNumber(0);
      }
    else
      continue;
    if (!moved) still += n->name + " ";
  }
  return still;
}

TEST(ShopPropsScenario, EachInteriorsPropsPlayInOneOfItsLevels) {
  for (const Case& c : kCases) {
    quietGame(c.seed);
    std::unique_ptr<ScriptedPlayer> player;
    Playback p = playLevelKey(parseLevelName(c.level), c.seed, {}, [&player](Level& level) {
      if (!player) player = std::make_unique<ScriptedPlayer>(level);
      player->frame();
      return std::string();
    });
    std::string timeline;
    for (const std::string& line : p.lines)
      if (line.find(" prop ") != std::string::npos) timeline += line + "\n";
    ASSERT_TRUE(p.error.empty()) << c.level << ": " << p.error;
    for (const char* line : c.lines)
      EXPECT_TRUE(has(p.lines, line)) << c.level << ": " << line << "\n" << timeline;
    EXPECT_TRUE(rt().assertions.empty()) << c.level << ": " << rt().assertions.front();
    Level& level = *currentLevel();
    EXPECT_EQ(leftRunning(level), "") << c.level;
    EXPECT_EQ(stillDecorations(level), "") << c.level;
  }
}

}  // namespace
}  // namespace lo::test
