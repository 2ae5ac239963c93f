// The party fixture's 40 s shift played by the scripted player through the one input path: each
// dancer passes the revolving door, orders a song and is served by it, pigeons land meanwhile,
// and nothing is left moving when the level ends.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "platform/core/audio.h"
#include "platform/core/call_log.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_walk.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "platform/tasks/task_system.h"
#include "script/autoplay/scripted_player.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

struct Party {
  std::string timeline;
  std::set<std::string> entered, passedDoor, served, lost;
  size_t doorTurns = 0, songs = 0, clicks = 0;
};

Party play(Ref<Level>& level, uint64_t seed) {
  quietGame(seed);
  scenes().switchTo("game");
  ContentResult loaded = doContent("tests/fixture_party_floor");
  EXPECT_TRUE(loaded.ok) << loaded.error;
  Party p;
  std::ostringstream out;
  LevelObserver observer;
  observer.customer = [&](LevelTime at, const Value& c, const std::string& what) {
    std::string name = toText(c["name"]);
    out << at.shift << " " << name << " " << what << "\n";
    if (what == "enter") p.entered.insert(name);
    if (what == "served") p.served.insert(name);
    if (what == "unserved") p.lost.insert(name);
  };
  observer.triggerFired = [&](LevelTime at, const Value& name, const Value& e) {
    out << at.shift << " trigger " << toText(name) << " " << toText(e["type"]) << " "
        << toText(e["characterName"]) << "\n";
    if (e["name"] == Value("door") && e["type"] == Value("trigger_onLeave"))
      p.passedDoor.insert(toText(e["characterName"]));
  };
  size_t songsBefore = callCount("scrossFadeToMusic");
  level = buildLevel(Ref<Table>(first(loaded.values).asTable()), observer);
  ScriptedPlayer player(*level);
  playWith(*level, &player, 60000);
  for (const ScriptedClick& c : player.clicks())
    out << c.time << " click " << c.x << " " << c.y << " " << c.object << "\n";
  p.timeline = out.str();
  p.doorTurns = audio().sampleCounts["sound/crv4/story/revolving_doors"];
  p.songs = callCount("scrossFadeToMusic") - songsBefore;
  p.clicks = player.clicks().size();
  return p;
}

TEST(PartyFloorScenario, EveryDancerPassesTheDoorAndIsServedBySongAndNothingMovesAtTheEnd) {
  Ref<Level> level;
  Party p = play(level, 5);
  ASSERT_TRUE(level->levelEnded) << p.timeline;
  EXPECT_EQ(p.entered.size(), 4u) << p.timeline;
  EXPECT_EQ(p.passedDoor, p.entered) << p.timeline;
  EXPECT_EQ(p.served, p.entered) << p.timeline;
  EXPECT_TRUE(p.lost.empty()) << p.timeline;
  // One turn per dancer, who enters the door alone; one song per dancer (and maybe one at the
  // start); a source's click and the green dial's for each.
  EXPECT_EQ(p.doorTurns, 4u);
  EXPECT_GE(p.songs, 4u);
  EXPECT_LE(p.songs, 5u);
  EXPECT_EQ(p.clicks, 8u) << p.timeline;
  EXPECT_EQ((*level)["score"].asNumber(), 40);
  // Nothing left moving: no request, no one in the doorway or on the floor, every pigeon of
  // both groups landed, and no task left to run.
  Value booth = first(invoke(Value(level), "getObject", "booth"));
  EXPECT_FALSE(booth["active"].truthy());
  EXPECT_FALSE(booth["timerDisk"]["visible"].truthy());
  Value area = first(invoke(Value(level), "getSpriteExt", "doorArea"));
  EXPECT_EQ(first(invoke(area, "getNumCharactersInside")), Value(0));
  walkTree(level->gameLayer.get(), [&](Table* t) {
    Value v(t);
    if (!isObsolete(t) && v["group"].isTable()) ADD_FAILURE() << toText(v["name"]) << " stays";
    return false;
  });
  Value pigeons = first(invoke(Value(level), "getSpriteExt", "pigeons"));
  EXPECT_EQ(pigeons["group1SpawnIndex"], Value(3));
  EXPECT_EQ(pigeons["group2SpawnIndex"], Value(2));
  for (const char* group : {"pigeonsGroup1", "pigeonsGroup2"})
    pigeons[group].asTable()->forEach([&](const Value& k, const Value& pigeon) {
      EXPECT_TRUE(pigeon["onTarget"].truthy()) << group << " " << toText(k);
      EXPECT_EQ(pigeon["x"], pigeon["targetPos"]["x"]);
    });
  EXPECT_TRUE(taskSystem()->idle());
  // The same seed plays the same shift.
  Ref<Level> again;
  EXPECT_EQ(play(again, 5).timeline, p.timeline);
}

}  // namespace
}  // namespace lo::test
