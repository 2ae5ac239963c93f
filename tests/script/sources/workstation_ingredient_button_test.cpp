// The workstation button: the station's minigame per button, the full rack, the lock, the restock.
#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Plays a level of three linked objects and tests the button between the other two: the button
// names its station through workstationName and the rack it restocks through notifyObjectId. play
// builds the level afresh on each call, so a test may call it repeatedly. It then swaps in an
// achievement manager that logs into progress, which the restock test reads back. The tests call
// the button's onWorkStart and commitTo directly, so no clicks or frames are needed.
class Workstation : public LevelTest {
 protected:
  void play(std::initializer_list<std::pair<const char*, Value>> button, double stock = 0) {
    Ref<Table> b = record({{"class", "WorkstationIngredientButton"},
                           {"name", "button"},
                           {"x", 600},
                           {"y", 900},
                           {"ingredientName", "#dress"},
                           {"workstationName", "sew"},
                           {"notifyObjectId", "rack"}});
    // Pairs from the test overwrite the defaults above, and must be set before playObjects builds
    // the level from this record.
    for (const auto& [k, v] : button) b->rawset(Value(k), v);
    playObjects({obj({{"class", "SewingMachine"},
                      {"name", "sew"},
                      {"x", 1000},
                      {"y", 900},
                      {"workMiniGameID", "own"},
                      {"throwPosition", obj({{"x", 11}, {"y", 22}})},
                      {"workPos", obj({{"x", 1000}, {"y", 1000}})}}),
                 obj({{"class", "IngredientButton"},
                      {"name", "rack"},
                      {"x", 1400},
                      {"y", 900},
                      {"ingredientName", "#dress"},
                      {"usesStock", true},
                      {"stock", stock},
                      {"maxStock", 5}}),
                 Value(b)});
    progress.clear();
    global("player").asTable()->set(Value("achievementManager"),
                                    obj({{"addProgress", fn([this](Args a) -> Values {
                                            // Argument 0 is the manager itself, so the
                                            // achievement's name is argument 1.
                                            progress.push_back(toText(arg(a, 1)));
                                            return {};
                                          })}}));
  }
  static Value get(const char* n) { return first(invoke(global("level"), "getObject", n)); }
  static Value task(const char* actor = "hero") {
    return rec({{"actor", global(actor)}, {"duration", 100}});
  }
  std::vector<std::string> progress;
};

TEST_F(Workstation, EachButtonBringsItsMinigameAndAButtonWithoutOneRestoresTheStations) {
  play({{"workMiniGameID", "dresses"}});
  Value button = get("button"), sew = get("sew");
  EXPECT_EQ(button["creationStation"], sew);
  EXPECT_EQ(button["originalMinigameID"], Value("own"));
  EXPECT_TRUE(first(invoke(button, "onWorkStart", task())).truthy());
  EXPECT_EQ(sew["workMiniGameID"], Value("dresses"));
  EXPECT_EQ(sew["beingWorkedOnBy"], global("hero"));
  button.asTable()->set(Value("workMiniGameID"), Value());
  // The first start left the hero as the station's worker. Releasing it lets the second start
  // begin from a free station, so only the minigame differs.
  sew.asTable()->set(Value("beingWorkedOnBy"), Value());
  EXPECT_TRUE(first(invoke(button, "onWorkStart", task())).truthy());
  EXPECT_EQ(sew["workMiniGameID"], Value("own"));
}

TEST_F(Workstation, AFullRackOrAStationHeldByAnotherRefusesTheWork) {
  play({}, 5);
  Value button = get("button"), sew = get("sew");
  // The stock of 5 equals maxStock, while the station is still free.
  EXPECT_FALSE(first(invoke(button, "onWorkStart", task())).truthy()) << "rack full";
  get("rack").asTable()->set(Value("stock"), 0);
  // The rack has just been emptied, so a refusal now can only come from the other holder.
  sew.asTable()->set(Value("beingWorkedOnBy"), obj({{"name", "other"}}));
  EXPECT_FALSE(first(invoke(button, "onWorkStart", task())).truthy()) << "station held";
}

TEST_F(Workstation, ARestockAddsTheWorthAndAdvancesTheAchievementOnce) {
  for (Value worth : {Value(1), Value(3), Value()}) {
    play({{"worth", worth}});
    // Dropping what building the level recorded leaves only the assertions of commitTo to be
    // counted below.
    rt().assertions.clear();
    Value button = get("button"), rack = get("rack");
    EXPECT_TRUE(first(invoke(button, "commitTo", rack)).truthy());
    EXPECT_EQ(rack["stock"].asNumber(), worth.asNumber(0)) << "an undeclared worth counts 0";
    EXPECT_EQ(rt().assertions.size(), worth.isNil() ? 1u : 0u);
    // One entry whatever the worth: a restock of 3 adds 3 to the stock but still advances the
    // achievement once.
    EXPECT_EQ(progress, std::vector<std::string>{"restock_dresses"}) << toText(worth);
  }
}

}  // namespace
}  // namespace lo::test
