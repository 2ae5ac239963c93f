// The money and walking rules of a shift, each as a table: the checkout formula, what resets the
// cleaning chain, what an unserved group costs, the skipped step and `asGroup`.
#include "platform/level/shift_score.h"
#include "tests/script/stations/station_fixture.h"

namespace lo::test {
namespace {

using ShiftRules = StationLevel;

// Checks the shift's rules in two ways. The money rules call the scoring functions directly on a
// level without spawned customers, with hand-made groups such as those whose delivered products
// this helper lists. The walking rules spawn customers, run the level for a fixed time and look at
// who is still there or seated. Loops that build a level per pass call SetUp again first, so that
// each pass starts from a fresh game.
Value listOfIds(std::initializer_list<const char*> ids) {
  auto l = Table::make();
  for (const char* id : ids) l->push(Value(id));
  return Value(l);
}

TEST_F(ShiftRules, CheckoutPaysPointsMoodBonusQuickChainAndWholeOrders) {
  Ref<Level> level = play({}, {}, {},
                          {{"checkoutBonusMoodAngry", 1},
                           {"checkoutBonusMoodAnnoyed", 2},
                           {"checkoutBonusMoodNormal", 20},
                           {"checkoutBonusMoodHappy", 40},
                           {"checkoutBonusMoodEcstatic", 80},
                           {"quickBonus", 5},
                           {"moneyCustomerChain2", 3},
                           {"moneyCustomerChain3", 4},
                           {"moneyCustomerChain5", 9},
                           {"moneyFullOrderAtOncePerProduct", 3}});
  // Gives "#p" its own 12 points, while "#d1" has none and counts the default 7. It must be in
  // place before the cases are computed.
  level->get(Value("productSettings")).asTable()->rawset(Value("#p"), rec({{"points", 12}}));
  // Each row spells its sum out term by term. In the third, two "#d1" give 14, mood 0.5 rounds up
  // to angry for 1, chain 7 uses the value for 5, which is 9, and two whole-order products at 3
  // add 6, making 30.
  const struct {
    std::initializer_list<const char*> products;
    double mood, checkoutBonus;
    bool quick;
    int chain;
    double fullOrder, pays;
  } cases[] = {
      {{"#d1"}, 3, 0, false, 1, 0, 7 + 20},
      {{"#p"}, 5, 0, true, 2, 0, 12 + 80 + 5 + 3},
      {{"#d1", "#d1"}, 0.5, 0, false, 7, 2, 14 + 1 + 9 + 6},  // chains past 5 pay the 5
      {{}, 4.2, 4, false, 3, 0, 80 + 4 + 4},                  // 4.2 rounds up to ecstatic
      {{"#d1"}, 1.5, 0, false, 4, 1, 7 + 2 + 0 + 3},          // no level value: 0
  };
  for (const auto& c : cases) {
    Value group = rec({{"deliveredProducts", listOfIds(c.products)},
                       {"mood", c.mood},
                       {"quickBonus", c.quick},
                       {"fullOrderProducts", c.fullOrder},
                       {"main", rec({{"checkoutBonus", c.checkoutBonus}})}});
    // Exact comparison works because all the terms are whole numbers.
    EXPECT_EQ(checkoutAmount(*level, group, c.chain), c.pays) << c.mood << " chain " << c.chain;
  }
}

TEST_F(ShiftRules, CleaningsChainUntilAWorkerFinishesOnSomethingElse) {
  Ref<Level> level = play({place("PartyStation", "floor", 400, 700, {{"queue", "party"}}),
                           place("Object", "shelf", 600, 700)},
                          {}, {});
  Value floor = object(*level, "floor"), shelf = object(*level, "shelf");
  // The rows build on each other, so their order matters. The first cleaning pays 10 and the
  // second 10 + 5, giving 25. Finishing work on the floor station keeps the chain, finishing on
  // the shelf resets it without touching the score, and the next cleaning pays 10 again, giving
  // 35.
  const struct {
    const char* what;
    double chain, score;
  } events[] = {{"clean", 1, 10},
                {"clean", 2, 25},
                {"finish floor", 2, 25},
                {"finish shelf", 0, 25},
                {"clean", 1, 35}};
  for (const auto& e : events) {
    std::string what = e.what;
    if (what == "clean")
      incCleanChain(*level, floor);
    else
      noteWorkFinished(*level, what == "finish floor" ? floor : shelf);
    EXPECT_EQ((*level)["cleanChain"].asNumber(0), e.chain) << what;
    EXPECT_EQ((*level)["score"].asNumber(0), e.score) << what;
  }
}

TEST_F(ShiftRules, AnUnservedGroupBreaksTheCustomerChainAndCostsNoScore) {
  Ref<Level> level = play({}, {}, {});
  // Includes a chain that is already 0, which must stay 0 and not go negative.
  for (double chain : {0, 1, 4}) {
    level->set(Value("customerChain"), chain);
    level->set(Value("score"), 50);
    groupUnserved(*level, rec({}));
    EXPECT_EQ((*level)["customerChain"], Value(0));
    EXPECT_EQ((*level)["score"], Value(50));
  }
}

// A return-mode exchange station is not visited by customers without its product.
TEST_F(ShiftRules, AStepNobodyShouldVisitIsSkippedUnlessMandatory) {
  // The two passes differ only in the flag, so it alone decides whether the customer waits at the
  // station or walks on.
  for (bool mandatory : {false, true}) {
    SCOPED_TRACE(mandatory);
    SetUp();
    Ref<Level> level =
        play({place("IngredientExchangeStation", "swap", 400, 700,
                    {{"queue", "swap"},
                     {"returnInsteadOfReceive", true},
                     {"ingredientButtonName", "cakes"}}),
              place("IngredientButton", "cakes", 1000, 1000, {{"ingredientName", "#d1"}})},
             {step("swap", {{"mandatory", mandatory}})}, {spawn(100)});
    run(5000);
    // After 5 seconds a customer who skipped the step has already left, while one with the
    // mandatory step is still on the floor.
    EXPECT_EQ(customers(*level).empty(), !mandatory);
  }
}

TEST_F(ShiftRules, AsGroupNeedsOneStationWithRoomForEveryMember) {
  // Two customers meet two stations with one place each. As a group they need both places at one
  // station, so nobody sits; otherwise they split up and fill both.
  for (bool asGroup : {true, false}) {
    SCOPED_TRACE(asGroup);
    SetUp();
    Ref<Level> level =
        play({place("WaitStation", "left", 300, 700, {{"queue", "sit"}, {"maxOccupants", 1}}),
              place("WaitStation", "right", 600, 700, {{"queue", "sit"}, {"maxOccupants", 1}})},
             {step("sit", {{"asGroup", asGroup}})}, {spawn(100, 2)});
    run(3000);
    // Occupants are indexed from 1, so a table in slot 1 means the station is taken.
    int taken = 0;
    for (const char* name : {"left", "right"})
      if (object(*level, name)["occupants"][1].isTable()) ++taken;
    EXPECT_EQ(taken, asGroup ? 0 : 2);
  }
}

}  // namespace
}  // namespace lo::test
