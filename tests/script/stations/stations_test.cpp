// The entrance, party, cook, click and work-object stations, each in a playing level.
#include "platform/core/node.h"
#include "platform/tasks/task_system.h"
#include "tests/script/stations/station_fixture.h"

namespace lo::test {
namespace {

using Stations = StationLevel;

// Lists on the script side count from 1, so index 1 is the head of the actor's task list.
Value firstTask(const Value& actor) {
  return taskSystem()->tasksFor(actor)->rawget(Value(1));
}

// Counts the entries in the service's "requests" list whose first element is op. A service without
// such a table gives 0. The count runs over everything recorded so far, so a test that wants only
// its own part takes the number before and after.
int calls(const char* service, const char* op) {
  int n = 0;
  Table* req = global(service)["requests"].asTable();
  for (size_t i = 1; req && i <= req->length(); ++i)
    if (req->rawget(Value(double(i)))[1] == Value(op)) ++n;
  return n;
}

// The station is called directly here: the level has no steps and no spawns, so no customer of its
// own moves the turn of the positions on between the calls.
TEST_F(Stations, TheEntranceHandsOutItsPositionsInTurnAndStaggersTheMembers) {
  Ref<Level> level =
      play({place("EntranceStation", "door", 0, 0,
                  {{"queue", "door"},
                   {"spawnPositions",
                    Value(list({pointValue(1, 0), pointValue(2, 0), pointValue(3, 0)}))}})},
           {}, {});
  Value door = object(*level, "door");
  std::vector<double> handed;
  // Four asks for three positions: the fourth wraps round to the first, giving 1, 2, 3, 1.
  for (int i = 0; i < 4; ++i)
    handed.push_back(first(invoke(door, "getEntranceOverride", Value()))[1]["x"].asNumber());
  EXPECT_EQ(handed, (std::vector<double>{1, 2, 3, 1}));
  EXPECT_EQ(door["maxOccupants"], Value(100));
  // The first task an arriving customer gets is as long as its place in the group: 200 ms for the
  // first member, 400 for the second, 600 for the third. A bare node with a customerIndex is
  // enough for this.
  for (double index : {1, 2, 3}) {
    Value c(makeNode("Customer"));
    c.asTable()->set(Value("customerIndex"), index);
    invoke(door, "behaviourOccupyTasks", c);
    EXPECT_EQ(firstTask(c)["duration"], Value(200 * index));
  }
}

// The second customer comes 150 ms after the first and finds the floor held, then dirty. The
// button starts at stock 0 with room for 1, so a restock shows as exactly 1.
TEST_F(Stations, APartyStationTakesTheNextCustomerOnlyOnceCleanedAndRestocks) {
  Ref<Level> level =
      play({place("PartyStation", "floor", 400, 700,
                  {{"queue", "party"}, {"waitDuration", 1000}, {"restockProductName", "cakes"}}),
            place("IngredientButton", "cakes", 1000, 1000,
                  {{"ingredientName", "#d1"}, {"stock", 0}, {"maxStock", 1}})},
           {step("party")}, {spawn(100), spawn(150)});
  Value floor = object(*level, "floor");
  EXPECT_EQ(floor["maxOccupants"], Value(1));
  ASSERT_TRUE(runUntil([&] { return floor["isDirty"].truthy(); }));
  EXPECT_TRUE(floor["hasWorkAvailable"].truthy());
  // Three times the waitDuration: long enough that a second customer who was going to be let in
  // would be standing there by now.
  run(3000);
  EXPECT_FALSE(floor["occupants"][1].isTable());  // the dirt keeps the second customer out
  clickOn(floor);
  double started = mainLoop().now();
  ASSERT_TRUE(runUntil([&] { return !floor["isDirty"].truthy(); }));
  EXPECT_NEAR(mainLoop().now() - started, 500, 400);  // the walk, then 500 ms of cleaning
  EXPECT_EQ((*level)["cleanChain"], Value(1));
  EXPECT_EQ((*level)["score"], Value(10));
  EXPECT_EQ(object(*level, "cakes")["stock"], Value(1));
  // The second customer was waiting all along; clearing the dirt is enough to let it in, without a
  // new spawn. The hint counts below are read at that moment, before this visit can leave dirt of
  // its own, so they belong to the first visit.
  ASSERT_TRUE(runUntil([&] { return floor["occupants"][1].isTable(); }));
  EXPECT_EQ(calls("hints", "requestHint"), 1);
  EXPECT_EQ(calls("hints", "revokeHint"), 1);
}

// The level has no customers; the test plays the ticket button and the hero by calling the cook's
// methods itself. The ticket "s3_ticket" without the suffix "_ticket" names the product the cases
// below hold as "#s3".
TEST_F(Stations, TheCookHoldsAsManyTicketsAsPositionsAndPicksTheServingSpot) {
  Ref<Level> level = play(
      {place("CookStation", "cook", 500, 500,
             {{"queue", "cook"},
              {"ticketPositions",
               Value(list({pointValue(10, 0), pointValue(20, 0), pointValue(30, 0)}))},
              {"servingQueueIDs", Value(list({Value("a"), Value("b"), Value("c"), Value("gone")}))},
              {"productSuffix", "_ticket"}}),
       place("IngredientButton", "s3_ticket", 0, 0, {{"notifyObjectId", "cook"}}),
       place("IngredientButton", "a", 0, 100, {{"maxStock", 2}}),
       place("IngredientButton", "b", 0, 200, {{"maxStock", 2}}),
       place("IngredientButton", "c", 0, 300, {{"maxStock", 2}})},
      {}, {});
  Value cook = object(*level, "cook"), ticket = object(*level, "s3_ticket");
  EXPECT_EQ(cook["servingQueue"].asTable()->length(), 3u);  // "gone" skipped with a warning
  Value task = rec({{"actor", global("hero")}});
  // Three ticketPositions make room for three tickets, so the fourth start of work is refused. The
  // three accepted here stay with the cook for the rest of the test.
  for (bool taken : {true, true, true, false})
    EXPECT_EQ(first(invoke(cook, "notify_onWorkStart", ticket, task)), Value(taken));
  // Holding "#s3" with room: the later of a and b; a new product goes to the first empty one.
  const struct {
    const char *aHolds, *bHolds;
    double aStock, bStock;
    const char* spot;
  } cases[] = {{"#s3", "#s3", 1, 1, "b"},
               {"#s3", "#s3", 1, 2, "a"},
               {"#s1", "#s1", 1, 1, "c"},
               {"", "#s3", 0, 2, "a"}};
  // Each case rewrites the two spots and asks again with the same tickets. With a maxStock of 2:
  // at 1 and 1 both have room and b, the later, wins; at 1 and 2 b is full, so a; with another
  // product in both, the untouched c; with a at stock 0 and b full, a comes before c because it is
  // the first empty one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spot);
    Value a = object(*level, "a"), b = object(*level, "b");
    a.asTable()->set(Value("ingredientName"), c.aHolds);
    b.asTable()->set(Value("ingredientName"), c.bHolds);
    a.asTable()->set(Value("stock"), c.aStock);
    b.asTable()->set(Value("stock"), c.bStock);
    invoke(cook, "checkTicketList");
    EXPECT_EQ(cook["workingSpot"]["name"], Value(c.spot));
  }
  // In story mode the end of the work animation makes no room: the next ticket is still refused.
  level->set(Value("inStoryMode"), true);
  invoke(cook, "onWorkAnimationFinish");
  EXPECT_EQ(first(invoke(cook, "notify_onWorkStart", ticket, task)), Value(false));
}

TEST_F(Stations, AClickOnTheTargetAdmitsOneGroupAndTheNextAskingUsesTheAdmissionUp) {
  Ref<Level> level =
      play({place("ClickStation", "door", 400, 700, {{"queue", "door"}, {"targetObject", "bell"}}),
            place("Object", "bell", 600, 300)},
           {}, {});
  Value door = object(*level, "door"), bell = object(*level, "bell");
  // mayOccupy is asked with a record that holds nothing but its group, since admission is decided
  // per group and not per customer.
  auto customerOf = [](const Value& group) { return rec({{"group", group}}); };
  Value g1 = rec({}), g2 = rec({}), g3 = rec({});
  EXPECT_EQ(first(invoke(door, "mayOccupy", customerOf(g1))), Value(false));
  clickOn(bell);
  clickOn(bell);  // refills, does not add
  EXPECT_EQ(door["counter"], Value(1));
  // The bell only takes the click; it refuses work, so no worker is sent to it.
  EXPECT_FALSE(first(invoke(bell, "allowWork", global("hero"))).truthy());
  // One admission, traced: g1 takes it and is still let in when it asks again, as a second member
  // of the same group would. g2 and g3 find nothing left, and asking twice does not help g2.
  const struct {
    Value group;
    bool admitted;
  } asks[] = {{g1, true}, {g1, true}, {g2, false}, {g2, false}, {g3, false}};
  for (const auto& ask : asks)
    EXPECT_EQ(first(invoke(door, "mayOccupy", customerOf(ask.group))), Value(ask.admitted));
  EXPECT_TRUE(rt().assertions.empty());
}

// Without the target there is nothing to click, so the station reports the lookup while the level
// is built and then stays closed to whoever asks.
TEST_F(Stations, AClickStationWithoutItsTargetAsserts) {
  Ref<Level> level =
      play({place("ClickStation", "door", 400, 700, {{"queue", "door"}, {"targetObject", "bell"}})},
           {}, {});
  ASSERT_FALSE(rt().assertions.empty());
  EXPECT_EQ(rt().assertions.front(), "Failed to get object bell");
  EXPECT_EQ(first(invoke(object(*level, "door"), "mayOccupy", rec({}))), Value(false));
}

class WorkObjectLevel : public StationLevel {
 protected:
  // Plays until the station is requesting and keeps the station and its customer in the fields.
  // The wait is checked with EXPECT_TRUE because the ASSERT macros need a function returning void.
  // The caller holds the returned level for as long as it uses the two fields.
  Ref<Level> playRequest(double score) {
    Ref<Level> level = play({place("WorkObjectStation", "spot", 400, 700,
                                   {{"queue", "spot"}, {"objectName", "mirror"}, {"score", score}}),
                             place("Object", "mirror", 600, 700)},
                            {step("spot")}, {spawn(100)});
    station = object(*level, "spot");
    EXPECT_TRUE(runUntil([&] { return station["state"] == Value("requesting"); }));
    guest = station["character"];
    return level;
  }
  Value station, guest;
};

TEST_F(WorkObjectLevel, ARequestNobodyAnswersEndsAfterItsTimeWithTheClickBack) {
  Ref<Level> level = playRequest(0);
  EXPECT_EQ(guest["balloon"]["visible"], Value(true));
  // rawget looks at the customer's own table only: the request puts its click handler there, and
  // the nil after the request shows that it was taken off again.
  EXPECT_TRUE(guest.asTable()->rawget(Value("onClick")).isCallable());
  // The request lasts 5000 ms: still open at 4900, over by 5020, which leaves a frame or so for
  // the end to be noticed.
  run(4900);
  EXPECT_EQ(station["state"], Value("requesting"));
  run(120);
  EXPECT_EQ(station["state"], Value("empty"));
  EXPECT_TRUE(guest.asTable()->rawget(Value("onClick")).isNil());
  EXPECT_EQ(calls("hints", "requestHint"), 1);
  EXPECT_EQ(calls("hints", "revokeHint"), 1);
}

TEST_F(WorkObjectLevel, AnAnsweredRequestSendsTheWorkerAndRevokesTheHint) {
  const struct {
    double score;
    int floaters;
  } cases[] = {{0, 0}, {15, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    // Starts each case in a fresh world; otherwise the hint count of the first case would carry
    // into the second and the expected 1 would be 2.
    SetUp();
    Ref<Level> level = playRequest(c.score);
    // Late, but inside the 5000 ms of the request, so the click still counts as an answer.
    run(4800);
    // Only floaters made after the click are compared: a score of 0 makes none, a score of 15
    // makes one.
    int before = calls("floaterManager", "createScoreFloater");
    clickOn(guest);
    EXPECT_EQ(station["state"], Value("working"));
    EXPECT_EQ(calls("hints", "revokeHint"), 1);
    ASSERT_TRUE(runUntil([&] { return station["state"] == Value("empty"); }));
    EXPECT_EQ(calls("floaterManager", "createScoreFloater") - before, c.floaters);
    EXPECT_TRUE(object(*level, "mirror")["beingWorkedOnBy"].isNil());
  }
}

}  // namespace
}  // namespace lo::test
