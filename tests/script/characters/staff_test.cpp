// The staff characters: the restocker's queue, the entertainer, and helpers enabled by upgrades.
#include "platform/core/main_loop.h"
#include "script/effects/register.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Fixture for tests that declare characters and sources as plain records, build a level from them
// and then look at the task queues. The level field must be filled before named is used, either by
// buildWith or by assigning the result of build.
class StaffCharacters : public LevelTest {
 protected:
  // A level with the given objects; the shift runs at once.
  Ref<Level> buildWith(std::vector<Value> decls) {
    Ref<Table> desc = baseDesc();
    auto objects = Table::make();
    for (const Value& d : decls) objects->push(d);
    desc->rawset(Value("objects"), Value(objects));
    desc->rawset(Value("autoStartShift"), true);
    level = build(desc);
    return level;
  }
  Value named(const char* name) { return first(invoke(Value(level), "getSpriteExt", name)); }
  // The work position lies 100 below the source's own y of 500, so a test can tell which of the
  // two a walk or task uses.
  static Value source(const char* name, double stock, double maxStock, double x = 300) {
    return obj({{"class", "Object"},
                {"name", name},
                {"x", x},
                {"y", 500},
                {"stock", stock},
                {"maxStock", maxStock},
                {"restockInterval", 1000},
                {"workPos", obj({{"x", x}, {"y", 600}})}});
  }
  // The extra fields are set last and so replace the defaults: {"x", 0} moves the start to 0 while
  // waitPosition stays at 100.
  static Value staff(const char* cls, const char* name,
                     std::initializer_list<std::pair<Value, Value>> extra = {}) {
    Value d = obj({{"class", cls},
                   {"name", name},
                   {"x", 100},
                   {"y", 200},
                   {"waitPosition", obj({{"x", 100}, {"y", 200}})}});
    for (const auto& [k, v] : extra) d.asTable()->set(k, v);
    return d;
  }
  // The sources are always the names a and b, set after extra, so an "objects" field in extra
  // would be lost. Several tests declare only a, which leaves b as a name without an object.
  static Value restocker(std::initializer_list<std::pair<Value, Value>> extra = {}) {
    Value d = staff("RestockerCharacter", "restocker", extra);
    d.asTable()->set(Value("objects"), Value(list({"a", "b"})));
    return d;
  }
  // The class names of the restocker's queue, in order.
  std::vector<std::string> queueOf(const Value& c) {
    std::vector<std::string> out;
    // Gives an empty list when the answer is not a table. Task positions count from 1.
    Value q = first(invoke(global("taskSystem"), "getTasksFor", c));
    for (size_t i = 1; q.isTable() && i <= q.asTable()->length(); ++i)
      out.push_back(q[double(i)]["className"].str());
    return out;
  }
  // Calls the character's own onTick and leaves the main loop alone, so a test sees the queue just
  // as that call left it.
  void frame(const Value& c) { invoke(c, "onTick", 16); }
  // Counts recorded requestHint calls for one id. Entry 1 of a request is the method name and
  // entry 2 its argument, which may be the id itself or a record holding it as hintID. With no
  // request table the count is 0.
  static size_t hintsAsked(const char* id) {
    size_t n = 0;
    Table* reqs = global("hints")["requests"].asTable();
    for (size_t i = 1; reqs && i <= reqs->length(); ++i) {
      Value r = reqs->rawget(Value(double(i)));
      Value hint = r[2].isTable() ? r[2]["hintID"] : r[2];
      if (r[1] == Value("requestHint") && hint == Value(id)) ++n;
    }
    return n;
  }
  Ref<Level> level;
};

// A source is due when its stock is at most stockBelowRefill and also less than maxStock. Stock 1
// of 5 with limit 1 meets both; 2 of 2 with limit 3 meets the first but is full. With
// forceRestockAll set, low stock alone never counts.
TEST_F(StaffCharacters, RestockerQueuesADueSourceOnlyByTheStockRule) {
  struct Case {
    double stock, maxStock, below;
    bool force;
    size_t restocks;
  } cases[] = {
      {1, 5, 1, false, 1},                       // at stockBelowRefill
      {0, 5, 1, false, 1}, {2, 5, 1, false, 0},  // above it
      {1, 1, 1, false, 0},                       // full, though at stockBelowRefill
      {2, 2, 3, false, 0},                       // full, maxStock below stockBelowRefill
      {0, 5, 1, true, 0},                        // forceRestockAll: low stock starts nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stock << "/" << c.maxStock << " below " << c.below);
    // Each case starts from a fresh game, so no task or flag carries over from the case before.
    quietGame();
    buildWith({source("a", c.stock, c.maxStock),
               restocker({{"stockBelowRefill", c.below}, {"forceRestockAll", c.force}})});
    Value r = named("restocker");
    frame(r);
    std::vector<std::string> q = queueOf(r);
    // Only RestockTask is counted, because the queue also holds the closing CallTask.
    EXPECT_EQ(size_t(std::count(q.begin(), q.end(), "RestockTask")), c.restocks);
    EXPECT_EQ(r["isRestocking"].truthy(), c.restocks > 0);
    EXPECT_EQ(r["isActive"].truthy(), c.restocks > 0);
  }
}

// One frame queues a restock for each low source and a single CallTask after them. Filling the
// sources does not end the activity: a later frame must first queue the walk back and its own
// CallTask.
TEST_F(StaffCharacters, TwoLowSourcesInOneFrameGiveTwoRestocksAndOneStepBehind) {
  buildWith({source("a", 0, 3, 300), source("b", 1, 4, 700), restocker()});
  Value r = named("restocker");
  EXPECT_EQ(r["objects"][1], named("a"));  // the declaration's names became the sources
  frame(r);
  EXPECT_EQ(queueOf(r), (std::vector<std::string>{"RestockTask", "RestockTask", "CallTask"}));
  Value q = first(invoke(global("taskSystem"), "getTasksFor", r));
  EXPECT_EQ(q[1]["restockPos"]["y"].asNumber(), 600);  // the source's workPos
  frame(r);                                            // restocking: nothing more is queued
  EXPECT_EQ(queueOf(r).size(), 3u);
  // Played out: both filled, then the walk back and the step that ends the activity.
  for (int i = 0; i < 400 && r["isRestocking"].truthy(); ++i) mainLoop().tick(16);
  EXPECT_EQ(named("a")["stock"].asNumber(), 3);
  EXPECT_EQ(named("b")["stock"].asNumber(), 4);
  // The sources are full and isRestocking is off, yet isActive holds until the walk back is done.
  EXPECT_TRUE(r["isActive"].truthy());
  frame(r);
  EXPECT_EQ(queueOf(r), (std::vector<std::string>{"WalkToTask", "CallTask"}));
  // At most 400 ticks of 16 ms, or 6400 ms, so a queue that never empties fails the checks below
  // instead of hanging the test.
  for (int i = 0; i < 400 && !queueOf(r).empty(); ++i) mainLoop().tick(16);
  EXPECT_FALSE(r["isActive"].truthy());
  // The x of waitPosition; the sources stood at 300 and 700.
  EXPECT_EQ(r["x"].asNumber(), 100);
  EXPECT_EQ(r["direction"].str(), "down");
}

// Here an empty source b starts nothing until doForceRestockAll is set, and then the full source a
// is queued as well.
TEST_F(StaffCharacters, ForcedRequestsRestockEverySourceAndQueueBehindARunningRestock) {
  buildWith({source("a", 3, 3), source("b", 0, 3), restocker({{"forceRestockAll", true}})});
  Value r = named("restocker");
  frame(r);
  EXPECT_TRUE(queueOf(r).empty());
  r.asTable()->set(Value("doForceRestockAll"), true);
  frame(r);
  EXPECT_EQ(queueOf(r), (std::vector<std::string>{"RestockTask", "RestockTask", "CallTask"}));
  // The frame uses up the request, so setting the flag once gives one round and not one per frame.
  EXPECT_FALSE(r["doForceRestockAll"].truthy());
  r.asTable()->set(Value("doForceRestockAll"), true);
  frame(r);
  // The second round is added whole, with its own CallTask, behind the first one, which has not
  // begun to shrink because the main loop was not ticked.
  EXPECT_EQ(queueOf(r), (std::vector<std::string>{"RestockTask", "RestockTask", "CallTask",
                                                  "RestockTask", "RestockTask", "CallTask"}));
}

TEST_F(StaffCharacters, ASourceDueDuringTheWalkBackCancelsItAndItsInactiveStep) {
  buildWith({source("a", 0, 3), restocker()});
  Value r = named("restocker");
  for (int i = 0; i < 400 && named("a")["stock"].asNumber() < 3; ++i) mainLoop().tick(16);
  // A few more ticks let the closing step of the restock run and the walk back be queued. The
  // assert after it makes sure the stock is emptied during that walk.
  for (int i = 0; i < 3; ++i) mainLoop().tick(16);
  ASSERT_EQ(queueOf(r), (std::vector<std::string>{"WalkToTask", "CallTask"}));
  named("a").asTable()->set(Value("stock"), 0);
  mainLoop().tick(16);
  // Had the old CallTask stayed in the queue, it would have switched isActive off in the middle of
  // the new restock. The loop below checks the flag after every tick for that reason.
  EXPECT_EQ(queueOf(r), (std::vector<std::string>{"RestockTask", "CallTask"}));
  for (int i = 0; i < 400 && named("a")["stock"].asNumber() < 3; ++i) {
    mainLoop().tick(16);
    ASSERT_TRUE(r["isActive"].truthy());
  }
}

TEST_F(StaffCharacters, RestockerOutsidePlayStaysPut) {
  buildWith({source("a", 0, 3), restocker()});
  // Set after the build, as the shift starts at once. Source a is empty, so only isPlaying keeps
  // the restocker from queuing.
  level->rawset(Value("isPlaying"), false);
  Value r = named("restocker");
  frame(r);
  EXPECT_TRUE(queueOf(r).empty());
  EXPECT_EQ(r["restockAnimation"].str(), "work");
}

// The first click selects and the second takes it back. Neither the entertainer nor the heroine
// may be left with a task. The duration of 4000 is a default, as the declaration gives none.
TEST_F(StaffCharacters, EntertainerClickedTwiceIsUnselectedAndQueuesNothing) {
  buildWith({staff("EntertainerCharacter", "ent", {{"stationaryActive", true}})});
  Value e = named("ent");
  EXPECT_EQ(Value(level)["entertainer"], e);
  EXPECT_TRUE(e["clickable"].truthy());
  EXPECT_EQ(first(invoke(e, "onClick")), Value(true));
  EXPECT_TRUE(e["selected"].truthy());
  invoke(e, "onClick");
  EXPECT_FALSE(e["selected"].truthy());
  EXPECT_TRUE(queueOf(e).empty());
  EXPECT_TRUE(queueOf(global("hero")).empty());
  EXPECT_EQ(e["entertainDuration"].asNumber(), 4000);
}

// The same declaration without stationaryActive: the level keeps no entertainer and the character
// cannot be clicked.
TEST_F(StaffCharacters, AnInactiveEntertainerIsNotTheLevelsOne) {
  buildWith({staff("EntertainerCharacter", "ent")});
  EXPECT_TRUE(Value(level)["entertainer"].isNil());
  EXPECT_FALSE(named("ent")["clickable"].truthy());
}

// The table holds two customers and a nested station with a third. All three share one group, so
// three requests show that one is sent per occupant, not per group, and that nested stations are
// searched too.
TEST_F(StaffCharacters, EntertainingAStationReachesEveryOccupantWithItsGroup) {
  buildWith({staff("EntertainerCharacter", "ent", {{"moodIncrease", 2}})});
  Value e = named("ent");
  Value group = obj({{"name", "g"}});
  std::vector<double> moods;
  // Stands in for changeMood. Argument 0 is the customer it is called on, so the mood change is
  // argument 1.
  Value moody = fn([&moods](Args a) -> Values {
    moods.push_back(arg(a, 1).asNumber());
    return {};
  });
  auto customer = [&](bool withMood) {
    Value c = obj({{"group", group}});
    if (withMood) c.asTable()->set(Value("changeMood"), moody);
    return c;
  };
  Value inner = obj({{"isStation", true}, {"occupants", Value(list({customer(true)}))}});
  Value table = obj(
      {{"isStation", true}, {"occupants", Value(list({customer(true), customer(false), inner}))}});
  invoke(e, "entertainObject", table);
  Table* reqs = global("eventManager")["requests"].asTable();
  ASSERT_EQ(reqs->length(), 3u);
  for (size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(reqs->rawget(Value(double(i)))[1].str(), "EntertainStation");
    EXPECT_EQ(reqs->rawget(Value(double(i)))[2], group);
  }
  // Two entries for three customers: the one without changeMood is passed over without an error,
  // though it still gets its request.
  EXPECT_EQ(moods, (std::vector<double>{2, 2}));
  Value task = obj({});
  // The task is an empty record, so the 4000 can only have been written by startEntertaining.
  invoke(e, "startEntertaining", task, table);
  EXPECT_EQ(task["duration"].asNumber(), 4000);
}

TEST_F(StaffCharacters, InactiveHelpersPlacesGoToTheHeroineUntilHelperEnable) {
  Value place = obj({{"class", "Object"},
                     {"name", "table1"},
                     {"x", 600},
                     {"y", 600},
                     {"workPos", obj({{"x", 600}, {"y", 650}})}});
  // The helper starts at x 0, away from its waitPosition at 100, so that the walk shows. The id
  // "missing" matches no object and must be dropped, which is why workPlaces later has length 1.
  buildWith({place, staff("HelperCharacter", "cleaner",
                          {{"x", 0}, {"workPlaceIds", Value(list({"table1", "missing"}))}})});
  Value helper = named("cleaner"), t = named("table1");
  EXPECT_EQ(first(invoke(t, "getWorkCharacter")), global("hero"));
  EXPECT_TRUE(queueOf(helper).empty());  // inactive: no walk to its spot
  EXPECT_TRUE(global("CurrentHelper").isNil());
  Value effect = global("effects")["HelperEnable"];
  invoke(effect, "activate", "cleaner");
  EXPECT_EQ(first(invoke(t, "getWorkCharacter")), helper);
  EXPECT_EQ(global("CurrentHelper"), helper);
  EXPECT_EQ(helper["workPlaces"].asTable()->length(), 1u);
  invoke(effect, "activate", "cleaner");  // a second enabling adds no place twice
  EXPECT_EQ(helper["workPlaces"].asTable()->length(), 1u);
  // A name that matches no helper must be accepted without raising.
  invoke(effect, "activate", "nobody");
  // It walks to its spot, then works the table and comes back to its spot again.
  for (int i = 0; i < 400 && !queueOf(helper).empty(); ++i) mainLoop().tick(16);
  EXPECT_EQ(helper["x"].asNumber(), 100);
  EXPECT_EQ(hintsAsked("Cleaner"), 1u);
  invoke(t, "onClickAddWorkTask");
  // The click on the table now gives the task to the helper instead of the heroine.
  EXPECT_EQ(queueOf(helper), (std::vector<std::string>{"WorkTask"}));
  // Waits for the y of the table's workPos first. Without this stop, the final y of 200 would not
  // prove that the helper ever left its spot.
  for (int i = 0; i < 400 && helper["y"].asNumber() != 650; ++i) mainLoop().tick(16);
  EXPECT_EQ(helper["y"].asNumber(), 650);
  for (int i = 0; i < 400 && !queueOf(helper).empty(); ++i) mainLoop().tick(16);
  EXPECT_EQ(helper["y"].asNumber(), 200);
  EXPECT_EQ(hintsAsked("Cleaner"), 2u);
  EXPECT_EQ(first(invoke(helper, "getAppearance", "stationary")).str(), "stationary");
  // A later level never reaches this helper.
  invoke(Value(level), "onLevelEnd");
  EXPECT_TRUE(global("CurrentHelper").isNil());
}

// The helper is declared without stationaryActive, so only the bought upgrade can switch it on.
// HelperEnable finds its helper by name, so it can work only once the level's objects exist.
TEST_F(StaffCharacters, BoughtUpgradesEnableTheHelperOnceTheLevelIsInitialised) {
  Value args = Value(list({"cleaner"}));
  Value app = obj({{"effect", "HelperEnable"}, {"args", args}});
  setGlobal("upgradesv2",
            obj({{"chapter01",
                  obj({{"upgrade03", obj({{"price", 0}, {"onActive", Value(list({app}))}})}})}}));
  // Bought before the level is built, since the build is what applies it. The arguments 0 and 2
  // pick chapter01 and upgrade03, the only upgrade defined, and its price of 0 needs no money.
  invoke(global("player.upgradeManager"), "buyUpgrade", 0, 2);
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("objects"), Value(list({staff("HelperCharacter", "cleaner")})));
  // A named local, so the chapter setting lasts through the build and the checks.
  UpgradeChapterScope chapterOne(1);
  level = build(desc);
  EXPECT_TRUE(named("cleaner")["stationaryActive"].truthy());
  EXPECT_EQ(global("CurrentHelper"), named("cleaner"));
}

}  // namespace
}  // namespace lo::test
