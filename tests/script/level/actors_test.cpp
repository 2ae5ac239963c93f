// Level actors: names, types and expressions resolved, prefabs, difficulty, and staff walking back.
#include "level_test_support.h"
#include "platform/core/main_loop.h"

namespace lo::test {
namespace {

// Checks how a level turns a name, type, expression or record into an actor and, with the second
// fixture further down, how a stationary character gets back to its place. Both fixtures build a
// level from a description with one object and call script methods by name. Queued tasks run as
// the main loop ticks, so a test can look at them, or call one by hand, before any frame has
// passed.
class Actors : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("objects"), obj({{"1", obj({{"class", "Sprite"}, {"name", "door"}})}}));
    level = build(desc);
    self = Value(level);
  }
  // named holds names known to this call; allow, when false, keeps a text from being evaluated as
  // an expression.
  Value resolve(Value x, Value named = Value(), Value allow = Value()) {
    return first(invoke(self, "resolveActor", x, named, allow));
  }
  Ref<Level> level;
  Value self;
};

TEST_F(Actors, ResolveActorNamesTypesExpressionsAndRecords) {
  EXPECT_EQ(resolve("hero"), global("hero"));
  EXPECT_EQ(resolve("game"), Value(level->gameLayer));
  EXPECT_EQ(resolve("door")["name"].str(), "door");
  Value customer = obj({{"name", "given"}});
  EXPECT_EQ(resolve("customer", obj({{"customer", customer}})), customer);
  // A type makes a new character instead of finding one, and marks it createdInAnimation.
  Value made = resolve("U");
  EXPECT_EQ(made["kind"].str(), "U");
  EXPECT_EQ(made["shared"].str(), "default");
  EXPECT_TRUE(made["createdInAnimation"].truthy());
  EXPECT_EQ(made["className"].str(), "TorCharacter");
  EXPECT_EQ(resolve("nobody", Value(), false).str(), "nobody");
  EXPECT_EQ(resolve("nobody").str(), "nobody");  // evaluates to nothing: the name stands
  // An expression naming a global that holds an object's name resolves to the object.
  setGlobal("answer", "door");
  EXPECT_EQ(resolve("answer")["name"].str(), "door");
  EXPECT_EQ(resolve("answer", Value(), false).str(), "answer");
  // An expression that does not parse raises no error here: the text comes back as it was.
  EXPECT_EQ(resolve("1 +").str(), "1 +");
  EXPECT_EQ(resolve(obj({{"name", "door"}}))["name"].str(), "door");
  EXPECT_EQ(resolve(7).asNumber(), 7);
}

// In an animation test run a character made far off stage stands at the level's valid position.
TEST_F(Actors, AnimationTestRunsPlaceFarOffCharactersAndTheHeroWalksOnCommand) {
  setGlobal("isTestingAnimation", true);
  level->set(Value("validPosition"), obj({{"x", 5}, {"y", 6}}));
  Value far = resolve(obj({{"traits", "U"}, {"x", -9999}, {"y", 0}}));
  EXPECT_EQ(far["x"].asNumber(), 5);
  EXPECT_EQ(far["y"].asNumber(), 6);
  // -9998 stays although the flag is set, while -9999 above was moved; once the flag is cleared
  // even -10000 stays.
  EXPECT_EQ(resolve(obj({{"traits", "U"}, {"x", -9998}}))["x"].asNumber(), -9998);
  setGlobal("isTestingAnimation", Value());
  EXPECT_EQ(resolve(obj({{"traits", "U"}, {"x", -10000}}))["x"].asNumber(), -10000);

  invoke(self, "debugHeroWalkTo", 30, 40);
  Value walk = first(invoke(global("taskSystem"), "getTasksFor", global("hero")))[1];
  ASSERT_TRUE(walk.isTable());
  EXPECT_EQ(walk["className"].str(), "WalkToTask");
  EXPECT_EQ(walk["target"]["x"].asNumber(), 30);
  EXPECT_EQ(walk["target"]["y"].asNumber(), 40);
  EXPECT_TRUE(walk["playDefaultOnFinish"].truthy());
}

TEST_F(Actors, DifficultyInterpolation) {
  Value embed = global("getInterpolatedEmbedValue");
  Value byValue = global("getInterpolatedEmbedValueByValue");
  auto num = [](Values v) { return first(v).asNumber(); };
  Ref<Table> two = record({{0, 10}, {100, 20}});
  // The keys are percentages and the fraction is scaled to them: 0.25 becomes 25, a quarter of the
  // way from 10 to 20, so 12.5.
  EXPECT_EQ(num(embed(two, 0.25)), 12.5);
  EXPECT_EQ(num(embed(two, 0)), 10);
  EXPECT_EQ(num(embed(two, 1)), 20);
  // 75 lies halfway between the keys 50 and 100, so the result is halfway from 100 down to 0.
  EXPECT_EQ(num(embed(record({{0, 0}, {50, 100}, {100, 0}}), 0.75)), 50);
  // A value that is itself a table is interpolated by the third argument: halfway from 5 to 9 is
  // 7.
  EXPECT_EQ(num(embed(record({{0, Value(record({{1, 5}, {3, 9}}))}}), 0, 0.5)), 7);
  EXPECT_EQ(num(embed(42)), 42);
  Ref<Table> keys = record({{1, 10}, {3, 30}});
  // Here the key is used as it is, not as a fraction: 2 is halfway from 1 to 3, so 20. Keys past
  // either end take the nearest value.
  EXPECT_EQ(num(byValue(keys, 2)), 20);
  EXPECT_EQ(num(byValue(keys, 5)), 30);
  EXPECT_EQ(num(byValue(keys, 0)), 10);
  EXPECT_EQ(num(byValue(keys, "x")), 10);  // a key that is not a number counts as 1
  // The level's method takes the fraction from the player: 0.5 gives 15 between 10 and 20.
  global("player").asTable()->set(Value("difficultyFrac"), 0.5);
  EXPECT_EQ(first(invoke(self, "getDifficultyValue", two)).asNumber(), 15);
  // Checked before the next call, whose table has no number among its keys and adds the one
  // assertion.
  EXPECT_TRUE(rt().assertions.empty());
  EXPECT_EQ(num(embed(record({{"a", 1}}), 0)), 0);
  EXPECT_EQ(rt().assertions.size(), 1u);
}

TEST_F(Actors, PrefabsAndExactTypes) {
  setGlobal(
      "prefabs",
      obj({{"stand",
            obj({{"children", Value(list({obj({{"class", "Sprite"}, {"name", "root"}}),
                                          obj({{"class", "Sprite"}, {"name", "sign"}})}))}})}}));
  // The first record places the new node, the second its root child. The children get the node's
  // name in front, so N_sign and SpawnedPrefab_sign can stand in one level.
  Value node = first(invoke(self, "createPrefab", "stand", "N", obj({{"x", 5}, {"y", 6}}),
                            obj({{"x", 1}, {"y", 2}})));
  ASSERT_TRUE(node.isTable());
  EXPECT_EQ(node["x"].asNumber(), 5);
  Value root = first(invoke(self, "getSpriteExt", "N_root"));
  EXPECT_EQ(root["x"].asNumber(), 1);
  EXPECT_EQ(root["y"].asNumber(), 2);
  EXPECT_TRUE(first(invoke(self, "getSpriteExt", "N_sign")).isTable());
  EXPECT_EQ(rt().prints, (std::vector<std::string>{"Renamed: N_root", "Renamed: N_sign"}));
  Value unnamed = first(invoke(self, "createPrefab", "stand"));
  EXPECT_EQ(unnamed["name"].str(), "SpawnedPrefab");
  EXPECT_TRUE(first(invoke(self, "getSpriteExt", "SpawnedPrefab_sign")).isTable());
  EXPECT_TRUE(first(invoke(self, "createPrefab", "missing")).isNil());
  EXPECT_EQ(rt().assertions.size(), 1u);

  scriptClass("Mouse", "Sprite");
  scriptClass("GoldMouse", "Mouse");
  invoke(self, "add", obj({{"class", "Mouse"}, {"name", "m1"}}));
  invoke(self, "add", obj({{"class", "GoldMouse"}, {"name", "m2"}}));
  Value hidden = first(invoke(self, "add", obj({{"class", "Mouse"}, {"name", "m3"}})));
  hidden.asTable()->set(Value("obsolete"), true);
  // m2 is left out because its class only derives from Mouse, m3 because it is marked obsolete.
  Value mice = first(invoke(self, "getObjectsByExactType", "Mouse"));
  ASSERT_EQ(mice.asTable()->length(), 1u);
  EXPECT_EQ(mice[1]["name"].str(), "m1");
}

// Builds a level with one helper whose waiting place is fixed at 100, 200, so the start position
// given by the test decides whether it has to walk.
class Staff : public LevelTest {
 protected:
  Ref<Level> buildWith(Value decl) {
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("objects"), obj({{"1", decl}}));
    return build(desc);
  }
  static Value staffDecl(double x, double y) {
    return obj({{"class", "StationaryCharacter"},
                {"name", "helper"},
                {"x", x},
                {"y", y},
                {"waitPosition", obj({{"x", 100}, {"y", 200}})}});
  }
  static Value queue(const Value& c) {
    return first(invoke(global("taskSystem"), "getTasksFor", c));
  }
  // An answer that is no table counts as an empty queue.
  static size_t queued(const Value& c) {
    return queue(c).isTable() ? queue(c).asTable()->length() : 0;
  }
};

TEST_F(Staff, AtItsSpotNoWalkAndTheStationaryAppearance) {
  Ref<Level> level = buildWith(staffDecl(100, 200));
  Value helper = first(invoke(Value(level), "getSpriteExt", "helper"));
  EXPECT_EQ(queued(helper), 0u);
  EXPECT_EQ(first(invoke(helper, "getAppearance", "stationary")).str(), "stationary");
  EXPECT_TRUE(helper["doWalkToLock"].truthy());
  EXPECT_EQ(helper["positionLock"]["x"].asNumber(), 100);
  EXPECT_EQ(helper["originalPosition"]["x"].asNumber(), 100);
}

TEST_F(Staff, AwayItWalksBackOnceAndReportsArrival) {
  Ref<Level> level = buildWith(staffDecl(0, 0));
  Value helper = first(invoke(Value(level), "getSpriteExt", "helper"));
  // Takes the place of the helper's arrival hook, so calls and lastArgs show that it ran and what
  // it was told.
  helper.asTable()->set(Value("arriveAtWaitPos"), recorder("arrive"));
  invoke(helper, "backToWaitPosition");
  ASSERT_EQ(queued(helper), 2u);  // the init's walk and its call; the second call queued nothing
  EXPECT_EQ(queue(helper)[1]["className"].str(), "WalkToTask");
  EXPECT_EQ(queue(helper)[1]["target"]["x"].asNumber(), 100);
  EXPECT_TRUE(queue(helper)[1]["playDefaultOnFinish"].truthy());
  EXPECT_EQ(helper["walkBackToStationaryPositionTask"], queue(helper)[1]);
  Value call = queue(helper)[2];
  // The walk ends short of the spot: no appearance, arriveAtWaitPos told false.
  call["func"](helper, call);
  EXPECT_TRUE(first(invoke(helper, "getAppearance", "stationary")).isNil());
  EXPECT_EQ(lastArgs[2].asBool(), false);
  EXPECT_TRUE(helper["wp"].isNil());
  // Puts the helper at its place without a walk, so the same call now finds it there and reports
  // true.
  helper.asTable()->set(Value("location"), obj({{"x", 100}, {"y", 200}}));
  call["func"](helper, call);
  EXPECT_EQ(lastArgs[2].asBool(), true);
  EXPECT_EQ(calls.size(), 2u);
  // At the level's end it walks to where it was made.
  invoke(Value(level), "onLevelEnd");
  // The two earlier tasks still stand in the queue, as no frame has run, so the walk home is the
  // third; 0 is the x the helper was declared with.
  EXPECT_EQ(queue(helper)[3]["target"]["x"].asNumber(), 0);
}

TEST_F(Staff, WalksBackThroughTheTaskSystem) {
  Ref<Level> level = buildWith(staffDecl(0, 0));
  Value helper = first(invoke(Value(level), "getSpriteExt", "helper"));
  helper.asTable()->set(Value("arriveAtWaitPos"), recorder("arrive"));
  // Stops at the first report of arrival; the bound of 1000 frames, 16 s of game time, ends the
  // wait if none comes.
  for (int i = 0; i < 1000 && calls.empty(); ++i) mainLoop().tick(16);
  ASSERT_EQ(calls, (std::vector<std::string>{"arrive"}));
  EXPECT_EQ(lastArgs[2], Value(true));
  EXPECT_EQ(helper["x"].asNumber(), 100);
  EXPECT_EQ(first(invoke(helper, "getAppearance", "stationary")).str(), "stationary");
  EXPECT_TRUE(helper["wp"].isNil());
}

TEST_F(Staff, WorkActive) {
  Ref<Level> level = buildWith(staffDecl(100, 200));
  Value helper = first(invoke(Value(level), "getSpriteExt", "helper"));
  auto active = [&] { return first(invoke(helper, "isWorkActive")); };
  // Standing at its place is not enough: the answer is nil until the two keys below are set. Then
  // workActive is the answer, and its false is kept apart from nil.
  EXPECT_TRUE(active().isNil());
  helper.asTable()->set(Value("stationaryActive"), true);
  helper.asTable()->set(Value("workActive"), false);
  EXPECT_EQ(active(), Value(false));
  helper.asTable()->set(Value("workActive"), true);
  EXPECT_EQ(active(), Value(true));
  // Neither key was set on the hero in this test, and it still counts as active.
  EXPECT_EQ(first(invoke(global("hero"), "isWorkActive")), Value(true));
}

}  // namespace
}  // namespace lo::test
