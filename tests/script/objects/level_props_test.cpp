// The level props: toggle, particle holder, point collection and prefab spawner, each built from
// a level layout.
#include "platform/core/audio.h"
#include "platform/core/main_loop.h"
#include "platform/core/widgets.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Builds each prop inside a level layout and checks the nodes it creates or changes. Tests set
// globals and scripted draws first, then build the level, then look nodes up by name in the level
// that is current. Clicks and point requests are direct calls, while effects and frame animations
// advance through the main loop. Recorded sounds, draws and script assertions serve as evidence
// next to the nodes' own fields.
class LevelProps : public LevelTest {
 protected:
  // A level whose layout holds the given declarations.
  Ref<Level> withObjects(std::initializer_list<Value> objects) {
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("objects"), Value(list(objects)));
    return build(desc);
  }
  static Value object(const char* name) {
    return first(invoke(global("level"), "getSpriteExt", name));
  }
};

// A toggle inverts each sprite's own visibility instead of copying its state to all of them. The
// lamp starts visible and the curtain hidden, so they stay opposite, and a second click restores
// both.
TEST_F(LevelProps, TwoTogglesBringEverySpriteBack) {
  withObjects({obj({{"class", "ToggleObject"},
                    {"name", "switch"},
                    {"toggles", Value(list({"lamp", "curtain"}))},
                    {"clickOnSound", "on"},
                    {"clickOffSound", "off"},
                    {"ToggleParticleEffect", "puff"},
                    {"ToggleParticleOffset", obj({{"x", 30}, {"y", 40}})}}),
               obj({{"class", "Sprite"}, {"name", "lamp"}}),
               obj({{"class", "Sprite"}, {"name", "curtain"}, {"visible", false}})});
  Value toggle = object("switch");
  EXPECT_TRUE(toggle["state"].asBool());
  EXPECT_TRUE(toggle["clickable"].asBool());
  EXPECT_TRUE(toggle["doHighlight"].isFalse());
  invoke(toggle, "onClick");
  EXPECT_FALSE(toggle["state"].truthy());
  EXPECT_FALSE(object("lamp")["visible"].truthy());
  EXPECT_TRUE(object("curtain")["visible"].truthy());
  Value puff = object("puff");
  ASSERT_TRUE(puff.isTable());
  EXPECT_EQ(shown(puff["library"]), "particles/effects");
  // The toggle has no position of its own here, so the effect's place equals the offset.
  EXPECT_EQ(puff["x"].asNumber(), 30);
  EXPECT_EQ(puff["y"].asNumber(), 40);
  EXPECT_TRUE(puff["playing"].asBool());
  invoke(toggle, "onClick");
  EXPECT_TRUE(toggle["state"].asBool());
  EXPECT_TRUE(object("lamp")["visible"].truthy());
  EXPECT_FALSE(object("curtain")["visible"].truthy());
  ASSERT_GE(audio().samples.size(), 2u);
  // Samples are read from the end of the list, so sounds played before the clicks do not matter.
  // The first click switches off, the second on.
  EXPECT_EQ(audio().samples[audio().samples.size() - 2], "off");
  EXPECT_EQ(audio().samples.back(), "on");
  EXPECT_TRUE(rt().assertions.empty());
}

TEST_F(LevelProps, ParticleHolderStartFlagsAndSettings) {
  struct Case {
    const char* name;
    Value start, play;
    bool playing;
  };
  // The effect stands still when play is false and start is not true. A false start alone does not
  // stop it, and a true start wins over a false play; nil means the setting is absent.
  const Case cases[] = {{"neither", Value(), Value(), true},
                        {"startFalse", false, Value(), true},
                        {"playFalse", Value(), false, false},
                        {"startTrue", true, false, true},
                        {"bothFalse", false, false, false}};
  for (const Case& c : cases) {
    quietGame();
    withObjects({obj({{"class", "ParticleObject"},
                      {"name", "holder"},
                      {"emitter", "steam"},
                      {"start", c.start},
                      {"play", c.play},
                      {"initialTime", 250},
                      {"speedMultiplier", 2},
                      {"particleScale", 0.5},
                      {"emitterEnabled", false},
                      {"emitterLocation", obj({{"x", 3}, {"y", 4}})}})});
    Value effect = object("holder")["particle"];
    ASSERT_TRUE(effect.isTable()) << c.name;
    EXPECT_EQ(effect["playing"].asBool(), c.playing) << c.name;
    EXPECT_EQ(shown(effect["library"]), "particles/effects");
    EXPECT_EQ(shown(effect["emitter"]), "steam");
    // No frame has run since the build, so the elapsed time is still exactly the initial 250 and
    // the speed of 2 has not acted on it.
    EXPECT_EQ(effect["elapsed"].asNumber(), 250);
    EXPECT_EQ(effect["speedMultiplier"].asNumber(), 2);
    EXPECT_EQ(effect["scale"].asNumber(), 0.5);
    EXPECT_EQ(effect["x"].asNumber(), 3);
    EXPECT_FALSE(effect["emitterEnabled"].truthy());
    EXPECT_FALSE(effect["removeWhenFinished"].truthy());
  }
}

TEST_F(LevelProps, MobileBuildHidesTheEffect) {
  // The flag has to be set before the level is built, because the hidden effect is never created,
  // rather than created and made invisible.
  setGlobal("isMobile", true);
  withObjects({obj({{"class", "ParticleObject"}, {"name", "a"}, {"hideMobile", true}}),
               obj({{"class", "ParticleObject"}, {"name", "b"}})});
  EXPECT_TRUE(object("a")["particle"].isNil());
  EXPECT_TRUE(object("b")["particle"].isTable());
}

// An effect runs at its speed from its initial time; one that does not loop stops at its end and
// leaves the tree when it is removed when finished.
TEST_F(LevelProps, ParticleHolderThatStopsAndRemovesItsEffect) {
  withObjects({obj({{"class", "ParticleObject"},
                    {"name", "once"},
                    {"removeWhenFinished", true},
                    {"initialTime", 200},
                    {"speedMultiplier", 2}}),
               obj({{"class", "ParticleObject"}, {"name", "kept"}}),
               obj({{"class", "ParticleObject"}, {"name", "looped"}, {"loop", true}})});
  Value once = object("once")["particle"], kept = object("kept")["particle"],
        looped = object("looped")["particle"];
  mainLoop().runFor(384);  // 200 + 2 * 384 = 968 of its 1000 ms
  EXPECT_TRUE(once["playing"].asBool());
  // Two more frames bring it to 200 + 2 * 416 = 1032, past its end at 1000. The kept effect, at
  // normal speed from 0, has reached just 416.
  mainLoop().runFor(32);
  EXPECT_FALSE(once["playing"].truthy());
  EXPECT_TRUE(once["finished"].asBool());
  EXPECT_TRUE(once["__deleted"].asBool());
  EXPECT_TRUE(kept["playing"].asBool());
  // After 1016 ms in all, the kept effect has passed its end too. It stays in the tree, unlike the
  // first, and the looped one goes on playing.
  mainLoop().runFor(600);
  EXPECT_TRUE(kept["finished"].asBool());
  EXPECT_FALSE(kept["__deleted"].truthy());
  EXPECT_TRUE(looped["playing"].asBool());
  // Playing a finished effect starts it over from 0, which is possible because it was not deleted.
  invoke(kept, "play");
  EXPECT_TRUE(kept["playing"].asBool());
  EXPECT_EQ(kept["elapsed"].asNumber(), 0);
  invoke(looped, "stop");
  EXPECT_FALSE(looped["playing"].truthy());
}

TEST_F(LevelProps, PointCollectionHandsOutInOrderThenTheLast) {
  auto pt = [](double x) { return obj({{"x", x}, {"y", 0}}); };
  withObjects({obj({{"class", "PointCollection"},
                    {"name", "walk"},
                    {"startPoints", Value(list({pt(1), pt(2), pt(3)}))}}),
               obj({{"class", "PointCollection"},
                    {"name", "random"},
                    {"endPoints", Value(list({pt(7), pt(8), pt(9)}))},
                    {"randomEndPoints", true}})});
  Value walk = object("walk");
  std::vector<double> got;
  for (int i = 0; i < 5; ++i) got.push_back(first(invoke(walk, "getStartPoint"))["x"].asNumber());
  // Past the end of the list the last point is repeated, with no return to the first. The request
  // counter keeps rising all the same, so it can exceed the number of points.
  EXPECT_EQ(got, (std::vector<double>{1, 2, 3, 3, 3}));
  EXPECT_EQ(walk["startPointsRequested"].asNumber(), 5);
  // A request without any points gives nil but is still counted. It raises no assertion, as the
  // check for an empty list further down confirms, whereas a missing list of end points does raise
  // one.
  EXPECT_TRUE(first(invoke(walk, "getPoint")).isNil());
  EXPECT_EQ(walk["pointsRequested"].asNumber(), 1);

  // Draws are positions counted from 1, so 3, 1, 3 yields 9, 7, 9. A point may come up again, and
  // each request draws anew over the full range.
  scriptRandom({3, 1, 3});
  Value random = object("random");
  got.clear();
  for (int i = 0; i < 3; ++i) got.push_back(first(invoke(random, "getEndPoint"))["x"].asNumber());
  EXPECT_EQ(got, (std::vector<double>{9, 7, 9}));
  EXPECT_EQ(draws, (std::vector<std::vector<double>>{{1, 3}, {1, 3}, {1, 3}}));
  EXPECT_EQ(random["endPointsRequested"].asNumber(), 3);
  EXPECT_TRUE(rt().assertions.empty());
  EXPECT_TRUE(first(invoke(walk, "getEndPoint")).isNil());
  EXPECT_EQ(rt().assertions, (std::vector<std::string>{"PointCollection 'walk' has no endPoints"}));
}

TEST_F(LevelProps, PrefabSpawnedAtItsRootOffset) {
  // Prefabs and animations are global tables that must be filled before the level is built, since
  // the spawners use them at that time.
  setGlobal(
      "prefabs",
      obj({{"stand", obj({{"children",
                           Value(list({obj({{"name", "root"}}), obj({{"name", "sign"}})}))}})}}));
  // Two frames: the sign swings out 10 px and hides.
  Value frames = Value(list({Value(list({obj({}), obj({})})),
                             Value(list({obj({}), obj({{"x", 10}, {"visible", false}})}))}));
  setGlobal("frameAnimations", obj({{"wave", obj({{"frameRate", 24},
                                                  {"objectNames", Value(list({"root", "sign"}))},
                                                  {"data", frames}})}}));
  withObjects({obj({{"class", "PrefabSpawner"},
                    {"name", "kiosk"},
                    {"x", 100},
                    {"y", 200},
                    {"floor", 3},
                    {"prefabID", "stand"},
                    {"rootOffset", obj({{"x", 5}, {"y", -6}})}}),
               obj({{"class", "PrefabSpawner"}, {"name", "nothing"}, {"prefabID", "missing"}}),
               obj({{"class", "PrefabSpawner"},
                    {"name", "waving"},
                    {"prefabID", "stand"},
                    {"animationID", "wave"}})});
  // The spawner and its group share the name: the group is the one without a prefabID.
  Value group;
  // Both nodes are children of the game layer, so a lookup by name alone could return the spawner
  // instead.
  for (const auto& c : currentLevel()->gameLayer->children())
    if (c->name == "kiosk" && c->get(Value("prefabID")).isNil()) group = Value(c);
  ASSERT_TRUE(group.isTable());
  EXPECT_EQ(group["x"].asNumber(), 100);
  EXPECT_EQ(group["y"].asNumber(), 200);
  EXPECT_EQ(group["floor"].asNumber(), 3);
  EXPECT_FALSE(group["obsolete"].truthy());
  Value root = object("kiosk_root");
  // The group takes the spawner's position and the root keeps the bare offset, so its coordinates
  // are relative to the group: 5 and -6, not 105 and 194.
  EXPECT_EQ(root["x"].asNumber(), 5);
  EXPECT_EQ(root["y"].asNumber(), -6);
  int spawners = 0;
  for (const auto& c : currentLevel()->gameLayer->children())
    if (c->get(Value("prefabID")).isString()) {
      ++spawners;
      // A spawner is spent once the level is built, even the one whose prefab does not exist. No
      // frame has run yet, so the marked nodes can still be found among the children.
      EXPECT_TRUE(c->obsolete) << c->name;
    }
  EXPECT_EQ(spawners, 3);
  // Of the three spawners, just "nothing" names an unknown prefab, which accounts for the single
  // assertion.
  EXPECT_EQ(rt().assertions, (std::vector<std::string>{"assertion failed!"}));
  Value sign = object("waving_sign");
  EXPECT_EQ(sign["x"].asNumber(), 0);
  // Two frames at 24 per second last about 83 ms, so 100 ms is enough to reach the end of the
  // animation.
  mainLoop().runFor(100);
  EXPECT_EQ(sign["x"].asNumber(), 10) << "the last frame's pose stays";
  EXPECT_FALSE(sign["visible"].truthy());
}

}  // namespace
}  // namespace lo::test
