// The parrot lands where a feather may go, drops it on take-off, and the feather decays or is
// picked up into the stock of its target.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "tests/script/level/level_test_support.h"
#include "tests/script/stations/station_fixture.h"

namespace lo::test {
namespace {

// The tests play a small level in which a parrot flies between the air and two land points,
// leaving a feather button behind when it takes off. playParrot builds the level and must run
// before parrot_ or get are used; the helpers then advance the main loop by time or until a state
// is reached. A feather's progress shows in its own fields, in the parrot's featherStates entry
// with the same index, in the stock of the rack it names and in the recorded hint requests.
class Parrot : public LevelTest {
 protected:
  // A parrot over land points at x 300 and 500 (floor y 800) whose feathers stock the racks;
  // rack stocks of -1 leave that feather out of the layout.
  Ref<Level> playParrot(double rack1, double rack2) {
    std::vector<Value> objects;
    auto rack = [&](const char* name, double x, double stock) {
      objects.push_back(place(
          "IngredientButton", name, x, 300,
          {{"ingredientName", "#s7"}, {"usesStock", true}, {"stock", stock}, {"maxStock", 2}}));
    };
    // notifyObjectId names the rack that a pickup fills, and worth is the amount added, so one
    // feather raises the stock by 1.
    auto feather = [&](const char* name, const char* target, double x) {
      objects.push_back(place("IngredientButton", name, x, 800,
                              {{"ingredientName", "#s7"},
                               {"notifyObjectId", target},
                               {"worth", 1},
                               {"clickable", false},
                               {"workPos", pointValue(x, 850)}}));
    };
    // Both racks are placed in every layout. A stock of -1 becomes 0 here and only makes the
    // matching feather below be left out.
    rack("rack1", 300, rack1 < 0 ? 0 : rack1);
    rack("rack2", 500, rack2 < 0 ? 0 : rack2);
    if (rack1 >= 0) feather("feather1", "rack1", 300);
    if (rack2 >= 0) feather("feather2", "rack2", 500);
    // The land points, their floors and the ingredient buttons are matched by position and must
    // have equal lengths. Id 1 stands for x 300 and feather1, id 2 for x 500 and feather2. A
    // feather left out of the layout is still named in the list, which keeps the positions
    // aligned.
    Value p = place("Parrot", "parrot", 400, 100,
                    {{"clickable", false},
                     {"airPoints", Value(list({pointValue(400, 100)}))},
                     {"landPoints", Value(list({pointValue(300, 700), pointValue(500, 700)}))},
                     {"landPointFloors", Value(list({pointValue(300, 800), pointValue(500, 800)}))},
                     {"ingredientButtons", Value(list({Value("feather1"), Value("feather2")}))},
                     {"firstDelay", 100},
                     {"flyTime", 200},
                     {"timeOnGround", 300},
                     {"timeInAir", 1000},
                     {"featherDecayTime", 1000},
                     {"landSound", "sound/land"}});
    objects.push_back(p);
    Ref<Level> level = playObjects(objects);
    parrot_ = get("parrot");
    return level;
  }
  // The lookup goes through the current global level, so handles have to be fetched again after
  // another level is played.
  static Value get(const char* name) {
    return first(invoke(global("level"), "getSpriteExt", name));
  }
  // The condition is tested before each 16 ms frame and once more at the end, so it must have no
  // side effects. A condition that already holds costs no frame.
  static bool runUntil(const std::function<bool()>& done, double ms) {
    for (double t = 0; t < ms && !done(); t += 16) mainLoop().tick(16);
    return done();
  }
  static void run(double ms) { mainLoop().runFor(ms); }
  std::string state() { return toText(parrot_["state"]); }
  static size_t hintCalls(const char* op, const Value& target) {
    size_t n = 0;
    // With no request table the pointer is null and the loop ends at once, giving a count of 0.
    Table* req = global("hints")["requests"].asTable();
    for (size_t i = 1; req && i <= req->length(); ++i) {
      Value call = req->rawget(Value(double(i)));
      if (call[1] == Value(op) && call[2] == Value("DecayingIngredient") && call[3] == target) ++n;
    }
    return n;
  }
  // Runs until the parrot is on the ground, then until it has dropped its feather.
  void landAndTakeOff() {
    // The ASSERT macros need a function returning void, so this helper cannot hand back a result.
    ASSERT_TRUE(runUntil([&] { return state() == "ground"; }, 2000));
    ASSERT_TRUE(runUntil([&] { return state() != "ground"; }, 2000));
  }
  Value parrot_;
};

TEST_F(Parrot, AFeatherPickedUpStocksItsTargetAndFreesItsLandPoint) {
  // Only feather2 exists and its rack is empty, so land point 2 is the only place the parrot can
  // choose.
  playParrot(-1, 0);
  Value feather = get("feather2"), rack = get("rack2");
  EXPECT_FALSE(feather["visible"].truthy());
  EXPECT_TRUE(parrot_["featherStates"][1].isNil()) << "a missing source gets no feather";
  ASSERT_TRUE(runUntil([&] { return state() == "ground"; }, 2000));
  EXPECT_EQ(parrot_["currentId"], Value(2));
  EXPECT_EQ(parrot_["x"].asNumber(), 500);
  EXPECT_EQ(parrot_["y"].asNumber(), 700) << "the curved flight ends on the land point";
  EXPECT_TRUE(parrot_["clickable"].truthy());
  ASSERT_TRUE(runUntil([&] { return state() != "ground"; }, 2000));
  EXPECT_FALSE(parrot_["clickable"].truthy());
  // True means that the feather is out and its land point is taken. The entry is set at take-off,
  // one frame before the feather's own fields are checked.
  EXPECT_EQ(parrot_["featherStates"][2], Value(true));
  run(16);
  EXPECT_TRUE(feather["visible"].truthy());
  EXPECT_TRUE(feather["falling"].truthy());
  // The fall takes 2000 ms and decay starts 1000 ms after it, so at this point the feather lies on
  // the floor and is still available.
  run(2000);
  EXPECT_EQ(feather["x"].asNumber(), 500);
  EXPECT_EQ(feather["y"].asNumber(), 800) << "the fall ends at the layout location";
  EXPECT_TRUE(feather["available"].truthy());
  EXPECT_EQ(feather["state"], Value("available"));
  EXPECT_EQ(hintCalls("requestHint", feather), 1u);

  invoke(feather, "onClick");
  EXPECT_TRUE(feather["queued"].truthy());
  ASSERT_TRUE(runUntil([&] { return rack["stock"].asNumber() == 1; }, 5000));
  EXPECT_FALSE(feather["visible"].truthy());
  EXPECT_EQ(feather["state"], Value("inactive"));
  // The entry turns false, not nil: the land point has a feather source and may be used again.
  EXPECT_EQ(parrot_["featherStates"][2], Value(false));
  EXPECT_EQ(happenings("PickupFeather"), 1);
  EXPECT_EQ(hintCalls("revokeHint", feather), 1u) << "the pickup withdraws the hint";
}

TEST_F(Parrot, AFeatherLeftAloneDecaysUnlessClickedDuringItsBlink) {
  // The pass without a click goes first, so the pickup made in the second pass cannot disturb its
  // check for zero PickupFeather happenings.
  for (bool clickInBlink : {false, true}) {
    SCOPED_TRACE(clickInBlink);
    playParrot(-1, 0);
    Value feather = get("feather2");
    landAndTakeOff();
    double dropped = mainLoop().now();
    ASSERT_TRUE(runUntil([&] { return feather["decaying"].truthy(); }, 4000));
    // The tolerance of 40 ms is two and a half frames, since both moments are only seen at frame
    // boundaries.
    EXPECT_NEAR(mainLoop().now() - dropped, 2000 + 1000, 40) << "the fall, then the decay time";
    if (clickInBlink) invoke(feather, "onClick");
    // The blink ends in both passes. Without a click the feather vanishes; with one it stays
    // visible until the heroine has collected it.
    ASSERT_TRUE(runUntil([&] { return !feather["decaying"].truthy(); }, 3000));
    if (clickInBlink) {
      EXPECT_TRUE(feather["visible"].truthy());
      ASSERT_TRUE(runUntil([&] { return get("rack2")["stock"].asNumber() == 1; }, 5000));
      continue;
    }
    EXPECT_FALSE(feather["visible"].truthy());
    EXPECT_FALSE(feather["clickable"].truthy());
    EXPECT_EQ(feather["state"], Value("inactive"));
    EXPECT_EQ(parrot_["featherStates"][2], Value(false));
    EXPECT_EQ(hintCalls("revokeHint", feather), 1u);
    EXPECT_EQ(happenings("PickupFeather"), 0);
  }
}

TEST_F(Parrot, ItStaysInTheAirWhileEveryFeatherIsOutOrItsTargetFull) {
  // Both racks start at their maxStock of 2, so neither feather has a use and the list of ids is
  // nil instead of an empty table.
  playParrot(2, 2);
  EXPECT_TRUE(first(invoke(parrot_, "getAvailablePositionIds")).isNil());
  run(100 + 1000 + 1000 + 100);  // the first delay and two more attempts
  EXPECT_EQ(state(), "air");
  get("rack1").asTable()->set(Value("stock"), 1);
  Value ids = first(invoke(parrot_, "getAvailablePositionIds"));
  ASSERT_TRUE(ids.isTable());
  EXPECT_EQ(ids.asTable()->length(), 1u);
  EXPECT_EQ(ids[1], Value(1));
  // The attempts come at 100, 1100 and 2100 ms, so the next is due at 3100, about 900 ms from
  // here. With 200 ms of flight that fits into 1500.
  ASSERT_TRUE(runUntil([&] { return state() == "ground"; }, 1500));
  EXPECT_EQ(parrot_["currentId"], Value(1));
}

TEST_F(Parrot, AClickSendsItUpAtOnceAndARefusedPickupLeavesTheFeatherOut) {
  playParrot(1, -1);
  ASSERT_TRUE(runUntil([&] { return state() == "ground"; }, 2000));
  // The click ends the stay before its 300 ms are over, and the state changes within the call,
  // with no frame run in between.
  invoke(parrot_, "onClick");
  EXPECT_EQ(state(), "flying");
  EXPECT_FALSE(parrot_["clickable"].truthy());
  Value feather = get("feather1");
  // This covers the 2000 ms fall but stops well before the decay would begin at about 3000 ms.
  run(2100);
  ASSERT_TRUE(feather["available"].truthy());
  // The target fills up meanwhile: the pickup's work start says no.
  get("rack1").asTable()->set(Value("stock"), 2);
  // The flag is set by hand because onWorkStart is called directly, without a click to queue the
  // pickup. The refusal has to clear it again.
  feather.asTable()->set(Value("queued"), true);
  Value task = rec({{"actor", global("hero")}, {"duration", 100}});
  EXPECT_FALSE(first(invoke(feather, "onWorkStart", task)).truthy());
  EXPECT_FALSE(feather["queued"].truthy());
  EXPECT_TRUE(feather["available"].truthy());
  // The feather still lies there, so its land point stays taken after the refusal.
  EXPECT_EQ(parrot_["featherStates"][1], Value(true));
  feather.asTable()->set(Value("available"), false);
  EXPECT_FALSE(first(invoke(feather, "onWorkStart", task)).truthy()) << "not on the floor";
}

TEST_F(Parrot, ADeclarationWithoutAirPointsOrWithUnevenListsIsReported) {
  const struct {
    const char* key;
    Value value;
    const char* message;
  } cases[] = {
      {"airPoints", Value(), "No air points speficied!"},
      {"landPointFloors", Value(list({pointValue(300, 800)})),
       "The parrot arrays ingredient buttons, land points and land floor points are not the same "
       "length!"},
  };
  for (const auto& c : cases) {
    Value p = place("Parrot", "parrot", 400, 100,
                    {{"airPoints", Value(list({pointValue(400, 100)}))},
                     {"landPoints", Value(list({pointValue(300, 700), pointValue(500, 700)}))},
                     {"landPointFloors", Value(list({pointValue(300, 800), pointValue(500, 800)}))},
                     {"ingredientButtons", Value(list({Value("a"), Value("b")}))}});
    // Each case spoils one field of an otherwise complete declaration. A nil value removes the air
    // points; a single floor point stands against two land points and two buttons.
    p.asTable()->rawset(Value(c.key), c.value);
    // Clearing the list first makes the count of exactly one below belong to this declaration
    // alone.
    rt().assertions.clear();
    playObjects({p});
    parrot_ = get("parrot");
    ASSERT_EQ(rt().assertions.size(), 1u) << c.key;
    EXPECT_NE(rt().assertions[0].find(c.message), std::string::npos) << rt().assertions[0];
    run(5000);
    EXPECT_EQ(state(), "air") << "no feather source: it never lands";
  }
}

}  // namespace
}  // namespace lo::test
