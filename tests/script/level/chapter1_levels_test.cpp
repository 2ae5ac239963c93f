// Chapter 1's shifts, levels 2 to 10 with their challenges and the endless level: each level's
// trigger list against its row, the in-level sequences and the events that play them, the
// levels played by the scripted player, and the level hooks with what they leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/node_walk.h"
#include "platform/level/level.h"
#include "platform/level/shift_score.h"
#include "platform/tasks/task_system.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/level_description.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

using Counts = std::map<std::string, int>;

// Counts like the script's length operator on a plain list: from key 1 up to the first nil, so a
// hole ends the count. A value that is no table gives 0 and is not indexed. The result is a double
// because script numbers and list keys are compared as doubles here.
double len(const Value& list) {
  double n = 0;
  while (list.isTable() && !list[n + 1].isNil()) ++n;
  return n;
}

// The expected figures of one level. A change to a level's trigger list has to be matched here,
// and the three count maps must each add up to entries, as every entry is a spawn: for 1-2 the
// orders are 2 + 6 + 1 = 9.
struct Row {
  const char* level;
  double tray;
  // Three score limits in star order, counted from 0 here and from 1 in the script table.
  std::vector<double> stars;
  size_t entries;
  // The units differ: firstDelay is compared as it stands in the script, while sumSeconds is
  // multiplied by 1000 first, so 79.5 stands for a sum of 79500.
  double firstDelay, sumSeconds;
  Counts orders;  // "1", "2" or the fixed products joined by "+"
  Counts behaviours, types;
};

// The table is built on the first call and shared after that, so callers get a reference that
// stays valid.
const std::vector<Row>& rows() {
  static const std::vector<Row> r = {
      {"1-2",
       4,
       {325, 700, 1175},
       9,
       500,
       79.5,
       {{"1", 2}, {"2", 6}, {"#s9", 1}},
       {{"counter", 5}, {"lvl2_SASFitting", 2}, {"seat", 2}},
       {{"c1regular", 3}, {"c1regular2", 3}, {"c1senior", 2}, {"c1rich", 1}}},
      {"1-2b",
       4,
       {1675, 1925, 2200},
       15,
       1000,
       131.5,
       {{"1", 4}, {"2", 11}},
       {{"counter", 7}, {"seat", 4}, {"ch1_SASFitting", 3}, {"ch1_SASFittingDouble", 1}},
       {{"c1rich", 6}, {"c1regular", 3}, {"c1regular2", 3}, {"c1senior", 3}}},
      {"1-3",
       5,
       {675, 1050, 1600},
       11,
       500,
       109,
       {{"1", 3}, {"2", 7}, {"#s3+#s9", 1}},
       {{"counter", 6}, {"lvl2_SASFitting", 2}, {"seat", 2}, {"fittingDouble", 1}},
       {{"c1regular2", 4}, {"c1regular", 3}, {"c1rich", 2}, {"c1senior", 2}}},
      {"1-4",
       5,
       {550, 1100, 1700},
       13,
       500,
       107,
       {{"1", 3}, {"2", 9}, {"#s6+#s2", 1}},
       {{"counter", 5},
        {"seat", 4},
        {"lvl2_SASFitting", 1},
        {"lvl4_SASFittingMG", 1},
        {"lvl4_fittingMG_d2intro", 1},
        {"seatDouble", 1}},
       {{"c1regular", 5}, {"c1regular2", 3}, {"c1rich", 3}, {"c1senior", 2}}},
      {"1-4b",
       5,
       {100, 200, 450},
       19,
       500,
       153,
       {{"1", 3}, {"2", 16}},
       {{"counter", 7},
        {"seat", 4},
        {"seatDouble", 4},
        {"lvl2_SASFitting", 2},
        {"lvl4_SASFittingMG", 2}},
       {{"c1regular", 7}, {"c1regular2", 6}, {"c1rich", 3}, {"c1senior", 3}}},
      {"1-5",
       5,
       {950, 1600, 2350},
       16,
       500,
       160.5,
       {{"1", 6}, {"2", 10}},
       {{"counter", 8},
        {"seat", 3},
        {"seatDouble", 2},
        {"lvl2_SASFitting", 1},
        {"lvl4_SASFittingMG", 1},
        {"lvl4_fittingMG", 1}},
       {{"c1regular", 6}, {"c1regular2", 5}, {"c1rich", 3}, {"c1senior", 2}}},
      {"1-6",
       6,
       {1225, 2000, 2925},
       18,
       500,
       145,
       {{"1", 2}, {"2", 14}, {"#s4+#s6_r", 1}, {"#s6_r", 1}},
       {{"counter", 7},
        {"seatDouble", 4},
        {"seat", 3},
        {"lvl4_SASFittingMG", 2},
        {"lvl2_SASFitting", 1},
        {"lvl2_SASFittingNoMG", 1}},
       {{"c1regular", 7}, {"c1regular2", 5}, {"c1rich", 4}, {"c1senior", 2}}},
      {"1-7",
       6,
       {1300, 2100, 3075},
       19,
       500,
       156.5,
       {{"1", 3}, {"2", 16}},
       {{"counter", 11},
        {"fitting", 3},
        {"lvl7_seatMag", 2},
        {"lvl7_seatMagDouble", 2},
        {"fittingDouble", 1}},
       {{"c1regular", 7}, {"c1rich", 6}, {"c1regular2", 5}, {"c1senior", 1}}},
      {"1-7b",
       6,
       {200, 400, 750},
       21,
       500,
       151.5,
       {{"1", 5}, {"2", 16}},
       {{"counter", 9},
        {"seat", 5},
        {"lvl2_SASFittingNoMG", 3},
        {"seatDouble", 2},
        {"lvl2_SASFitting", 1},
        {"lvl4_SASFittingMG", 1}},
       {{"c1rich", 8}, {"c1regular", 6}, {"c1regular2", 4}, {"c1senior", 3}}},
      {"1-8",
       6,
       {1275, 2150, 3250},
       20,
       500,
       158.5,
       {{"1", 7}, {"2", 13}},
       {{"counter", 9},
        {"lvl8_SASShoe", 4},
        {"lvl4_SASFittingMG", 2},
        {"lvl7_seatMag", 2},
        {"fitting", 1},
        {"lvl2_SASFitting", 1},
        {"lvl7_seatMagDouble", 1}},
       {{"c1regular", 7}, {"c1regular2", 5}, {"c1rich", 5}, {"c1senior", 3}}},
      {"1-9",
       6,
       {1825, 2750, 3875},
       23,
       500,
       179.5,
       {{"1", 4}, {"2", 19}},
       {{"counter", 11},
        {"lvl8_SASShoe", 4},
        {"lvl2_SASFitting", 3},
        {"lvl4_SASFittingMG", 2},
        {"lvl7_seatMagDouble", 2},
        {"lvl7_seatMag", 1}},
       {{"c1regular2", 7}, {"c1rich", 6}, {"c1regular", 5}, {"c1senior", 5}}},
      {"1-9b",
       6,
       {2550, 3275, 4125},
       22,
       500,
       190.5,
       {{"1", 4}, {"2", 18}},
       {{"lvl4_counterMG", 10},
        {"ch4_SASfitting", 4},
        {"ch4_SASShoe", 3},
        {"lvl7_seatMagDouble", 3},
        {"lvl7_seatMag", 2}},
       {{"c1rich", 6}, {"c1senior", 6}, {"c1regular", 5}, {"c1regular2", 5}}},
      {"1-10",
       6,
       {1875, 2925, 4175},
       23,
       500,
       185.9,
       {{"1", 4}, {"2", 19}},
       {{"counter", 10},
        {"lvl8_SASShoe", 4},
        {"lvl2_SASFitting", 3},
        {"lvl7_seatMag", 3},
        {"lvl4_SASFittingMG", 2},
        {"lvl7_seatMagDouble", 1}},
       {{"c1senior", 7}, {"c1rich", 6}, {"c1regular", 5}, {"c1regular2", 5}}},
  };
  return r;
}

// The figures taken from one trigger list, filled by tally() and compared field by field with a
// Row or a Wave.
struct Tally {
  size_t entries = 0;
  // A firstDelay of -1 means that no delay has been read yet. It stays -1 if no entry gives one.
  double firstDelay = -1, sum = 0;
  Counts orders, behaviours, types, triggers;
  std::vector<std::string> problems;  // names that resolve to nothing
};

// What a trigger list holds, and every behaviour, type and product it names that the
// description or the catalogue lacks.
Tally tally(const Value& desc, const Value& list) {
  Tally t;
  // The list is read from key 1 until something that is no table turns up, so entries behind a gap
  // would not be counted and the entry count would then miss its row.
  for (double i = 1; list[i].isTable(); ++i) {
    Value e = list[i];
    ++t.entries;
    // The test is on the sign and not on the index: an entry without a delay leaves -1 in place,
    // and the next entry that has one fills it.
    if (t.firstDelay < 0) t.firstDelay = e["delay"].asNumber(-1);
    t.sum += e["delay"].asNumber(0);
    ++t.triggers[toText(e["trigger"])];
    // Entries of other kinds still count towards entries, sum and triggers, but they add nothing
    // to orders, behaviours or types. An endless wave of 8 entries with one mouse therefore has 7
    // orders.
    if (e["trigger"] != Value("spawn")) continue;
    std::string behaviour = toText(e["behaviourID"]), type = toText(e["traits"]);
    ++t.behaviours[behaviour];
    ++t.types[type];
    if (!desc["customerBehaviours"][behaviour].isTable()) t.problems.push_back(behaviour);
    if (!desc["characterTypes"][type].isTable()) t.problems.push_back(type);
    // A fixed order is counted under its products and not under its size, so one entry adds to
    // orders exactly once. The products "#s3" and "#s9" give the key "#s3+#s9", and their order in
    // the list matters.
    if (Value fixed = e["orderProducts"]; fixed.isTable()) {
      std::string key;
      for (double k = 1; fixed[k].isString(); ++k) {
        key += (k > 1 ? "+" : "") + fixed[k].str();
        if (!first(invoke(global("productManager"), "isValidProduct", fixed[k])).truthy())
          t.problems.push_back(fixed[k].str());
      }
      ++t.orders[key];
    } else {
      ++t.orders[toText(e["orderSize"])];
    }
  }
  return t;
}

// Level 1's gameplay file is the tutorial's; its layers may miss it.
LevelDescription describe(const std::string& name) {
  // Failures here are reported without stopping the test, so callers still get the description and
  // go on to their own checks.
  LevelDescription d = buildLevelDescription(parseLevelName(name));
  EXPECT_TRUE(d.error.empty()) << d.error;
  if (name != "1-1") {
    EXPECT_TRUE(d.messages.empty()) << name << ": " << (d.messages.empty() ? "" : d.messages[0]);
  }
  return d;
}

// Runs each row through describe() and tally(). The counts of orders, behaviours and types are
// compared as whole maps, so an additional name fails as surely as a missing one.
TEST(ChapterOneLevels, EveryTriggerListMeetsItsRow) {
  quietGame();
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.level);
    LevelDescription d = describe(row.level);
    Value desc(d.desc);
    Tally t = tally(desc, desc["triggers"]);
    EXPECT_EQ(desc["values"]["maxTraySize"], Value(row.tray));
    // The script table holds three sets of limits, and all three must carry the same three values,
    // those of the row.
    for (double r = 1; r <= 3; ++r)
      for (double s = 1; s <= 3; ++s) EXPECT_EQ(desc["scores"][r][s], Value(row.stars[s - 1]));
    EXPECT_TRUE(desc["autoStartShift"].truthy());
    EXPECT_EQ(desc["musicMood"], Value("-"));
    for (const char* kind : {"regular", "rich", "senior"})
      EXPECT_EQ(desc["customerChances"][kind], Value(100));
    EXPECT_EQ(t.entries, row.entries);
    EXPECT_EQ(t.firstDelay, row.firstDelay);
    EXPECT_NEAR(t.sum, row.sumSeconds * 1000, 1e-6);
    // A map with this single key means that no other kind of trigger occurs in these levels.
    EXPECT_EQ(t.triggers, (Counts{{"spawn", int(row.entries)}}));
    EXPECT_EQ(t.orders, row.orders);
    EXPECT_EQ(t.behaviours, row.behaviours);
    EXPECT_EQ(t.types, row.types);
    // The message part is evaluated only when the expectation fails, and then problems has at
    // least one name, so front() is never called on an empty vector.
    EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  }
}

// The endless level keeps its own trigger list empty and holds its customers in named waves, which
// triggerWaves lists. The first two waves are checked by their figures, and the listed ones for
// names that do not resolve.
TEST(ChapterOneLevels, TheEndlessLevelGivesItsWaves) {
  quietGame();
  LevelDescription d = describe("1-10b");
  Value desc(d.desc);
  EXPECT_EQ(desc["values"]["maxTraySize"], Value(6));
  EXPECT_EQ(desc["values"]["endlessTimeSpeedIncreasePerWave"], Value(0.15));
  for (double r = 1; r <= 3; ++r) {
    EXPECT_EQ(desc["scores"][r][1], Value(10000));
    EXPECT_EQ(desc["scores"][r][2], Value(50000));
    EXPECT_EQ(desc["scores"][r][3], Value(180000));
  }
  EXPECT_EQ(len(desc["triggers"]), 0);
  struct Wave {
    const char* name;
    size_t entries;
    double sum;
    // The position of the mouse entry in the wave, counted from 1 as in the script.
    int mouseAt;
    // A negative firstDelay leaves that check out, as for wave1.
    double mouseDelay, firstDelay;
  };
  for (const Wave& w :
       {Wave{"wave1", 8, 29000, 6, 2500, -1}, Wave{"wave2", 14, 76050, 7, 1000, 50}}) {
    SCOPED_TRACE(w.name);
    Value wave = desc[w.name];
    Tally t = tally(desc, wave);
    EXPECT_EQ(t.entries, w.entries);
    EXPECT_NEAR(t.sum, w.sum, 1e-6);
    // One entry of the wave is the mouse and the rest are customers: 7 and 1 for wave1, 13 and 1
    // for wave2.
    EXPECT_EQ(t.triggers, (Counts{{"spawn", int(w.entries) - 1}, {"spawnMouse", 1}}));
    EXPECT_EQ(wave[w.mouseAt]["trigger"], Value("spawnMouse"));
    EXPECT_EQ(wave[w.mouseAt]["delay"], Value(w.mouseDelay));
    if (w.firstDelay >= 0) {
      EXPECT_EQ(t.firstDelay, w.firstDelay);
    }
    EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  }
  EXPECT_EQ(tally(desc, desc["wave1"]).orders, (Counts{{"1", 4}, {"2", 3}}));
  // A copy is needed because operator[] on a map may insert. A missing "lvl4_fittingMG" would be
  // added with 0, which fails the next line before the size is compared.
  Counts wave2 = tally(desc, desc["wave2"]).behaviours;
  EXPECT_EQ(wave2["lvl4_fittingMG"], 1);
  EXPECT_EQ(wave2.size(), 4u);
  Value waves = desc["triggerWaves"];
  EXPECT_EQ(waves[1], desc["wave1"]);
  EXPECT_EQ(waves[2], desc["wave2"]);
  // The later waves have no figures here; they must only name behaviours, types and products that
  // exist.
  for (double i = 1; i <= len(waves); ++i) EXPECT_TRUE(tally(desc, waves[i]).problems.empty());
}

// ---- the in-level sequences ----

struct Sequence {
  // What a level's animation file and its event must agree on: the file's size, the event's name,
  // and the sequences that start its steps, in step order.
  const char* level;
  const char* folder;
  size_t descriptors, records;
  const char* event;
  std::vector<std::string> starts;
};

// The fields by which a record names the sequence that follows it. A name that is no descriptor's
// id would lead nowhere, which the test looks for.
const char* const kOutcomes[] = {"onPassedAnimation", "onFailedAnimation"};

// Two sides are checked against each other for each level: the ids the animation file defines, and
// the ids that the level's event and the file's own records refer to.
TEST(ChapterOneLevels, TheSequencesAndTheEventsThatPlayThem) {
  quietGame();
  const Sequence sequences[] = {
      {"1-1",
       "level01",
       9,
       25,
       "event1_sketches",
       {"event1_draw1", "event1_draw2", "event1_draw3", "event1_draw4"}},
      {"1-2",
       "level02",
       11,
       46,
       "event2_messages",
       {"event2_fran1", "event2_fran2", "event2_fran3", "event2_fran4", "event2_fran5"}},
      {"1-2b", "level02_bonus01", 3, 21, "challenge1_machine", {"break"}},
      {"1-5",
       "level05",
       6,
       19,
       "event5_orders",
       {"event5_eventSebas1", "event5_eventSebas2", "event5_eventSebas3", "event5_eventSebas4"}},
      {"1-7",
       "level07",
       13,
       49,
       "event7_customer",
       {"event7_cus1", "event7_cus2", "event7_cus3", "event7_cus4", "event7_cus5", "event7_cus6",
        "event7_cus7", "event7_cus8"}},
  };
  // The event names of all the levels are gathered before the main loop, so that each level can
  // also be searched for an event that belongs to another.
  std::set<std::string> eventNames;
  for (const Sequence& s : sequences) eventNames.insert(s.event);
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.level);
    // The global starts empty for each level. Otherwise descriptors from the level before could
    // stay in it and spoil the counts and the check for unique ids.
    setGlobal("animationsDesc", Value(Table::make()));
    ASSERT_TRUE(
        doContent(std::string("chapters/season02/chapter01/") + s.folder + "/gameplay_animations")
            .ok);
    std::set<std::string> ids;
    size_t descriptors = 0, records = 0;
    std::vector<std::string> named;
    globalTable("animationsDesc").forEach([&](const Value& key, const Value& d) {
      ++descriptors;
      EXPECT_EQ(d["idx"], key);
      // insert() reports false for an id that is already in the set, so a duplicate id within one
      // file fails here.
      EXPECT_TRUE(ids.insert(toText(d["id"])).second) << toText(d["id"]);
      d["list"].asTable()->forEach([&](const Value&, const Value& r) {
        ++records;
        for (const char* outcome : kOutcomes)
          if (r[outcome].isString()) named.push_back(r[outcome].str());
      });
    });
    EXPECT_EQ(descriptors, s.descriptors);
    EXPECT_EQ(records, s.records);
    // Checked only after the walk has ended, because a record may name a descriptor that comes
    // later in the table.
    for (const std::string& id : named) EXPECT_TRUE(ids.count(id)) << id;
    // The level declares its event, and only its own.
    LevelDescription d = describe(s.level);
    std::vector<Value> events;
    d.desc->rawget(Value("objects")).asTable()->forEach([&](const Value&, const Value& o) {
      if (eventNames.count(toText(o["name"]))) events.push_back(o);
    });
    // This has to stop the test, since the next line reads the first element. Two events would
    // mean that the level also declares one of another level.
    ASSERT_EQ(events.size(), 1u);
    Value e = events[0];
    EXPECT_EQ(e["name"], Value(s.event));
    EXPECT_EQ(e["class"], Value("PlayAnimationEvent"));
    // One start sequence belongs to each step, so level 1-1 with four starts must declare four
    // steps.
    EXPECT_EQ(e["eventSteps"], Value(double(s.starts.size())));
    EXPECT_TRUE(e["requestInterval"].isNil() && e["pickupRandom"].isNil());
    EXPECT_TRUE(e["SuccessAnimationID"].isNil() && e["FailAnimationID"].isNil());
    // rfind with position 0 can match only at the start of the text, so this is a test for the
    // prefix.
    EXPECT_EQ(toText(e["eventText"]).rfind("EVENT_BAR_DESC_s2_ch1_lvl", 0), 0u);
    ASSERT_EQ(len(e["StartAnimationIDs"]), double(s.starts.size()));
    for (size_t i = 0; i < s.starts.size(); ++i) {
      EXPECT_EQ(e["StartAnimationIDs"][double(i + 1)], Value(s.starts[i]));
      EXPECT_TRUE(ids.count(s.starts[i])) << s.starts[i];
    }
  }
}

// ---- the levels played ----

struct Played {
  // What remains of one played shift once the level is gone. The timeline has one line for each
  // observed event, so two plays can be compared as text.
  std::string timeline;
  double score = 0, payments = 0;
  // groups and paid count distinct groups and not customers, while cleanings counts finished jobs.
  size_t groups = 0, paid = 0, cleanings = 0;
  int stars = 0;
  // Starts as true and stays so when nobody pays, so a test that relies on it also has to show
  // that customers did pay.
  bool everyPaymentZero = true;
  std::string leftInShop;
  bool tasksIdle = false;
  // The score as it reads at the moment each cleaning is reported finished, one value per
  // cleaning.
  std::vector<double> scoreAtCleanings;
};

// The customers still in the shop at the end that came in a minute or more before it: a group
// that late cannot have been served and gone, an earlier one is stuck.
std::string customersStuck(Level& level, const std::map<std::string, double>& entered) {
  std::string names;
  walkTree(&level, [&](Table* t) {
    std::string name = toText(Value(t)["name"]);
    auto in = entered.find(name);
    // A node counts when it has a group, is not obsolete and entered early enough. In a shift of
    // 200000 ms a customer who entered at 139000 is named, and one who entered at 145000 is not.
    if (Value(t)["group"].isTable() && !isObsolete(t) && in != entered.end() &&
        in->second < level.shiftTime - 60000)
      names += name + "; ";
    return false;
  });
  return names;
}

// Plays a whole shift with the scripted player and sums it up. The figures come partly from the
// observer while the shift runs and partly from the level after its last tasks have run out.
Played play(const std::string& name, uint64_t seed) {
  // The seed is set before anything is built. The same name and seed must give the same timeline,
  // which the test of all shifts relies on.
  quietGame(seed);
  Played p;
  LevelDescription d = describe(name);
  std::ostringstream out;
  std::set<Table*> groups, paid;
  std::map<std::string, double> entered;
  LevelObserver observer;
  // The observer is handed over before the level exists, so its callbacks reach the level through
  // this pointer and have to allow for null until the build has returned.
  Level* current = nullptr;
  observer.customer = [&](LevelTime at, const Value& c, const std::string& what) {
    out << at.shift << " customer " << toText(c["name"]) << " " << what << "\n";
    Table* g = c["group"].asTable();
    if (what == "enter") {
      groups.insert(g);
      // Entry times are kept by name, so a name that enters again replaces its earlier time.
      entered[toText(c["name"])] = at.shift;
    }
    if (what.rfind("pay ", 0) == 0) {
      paid.insert(g);
      // The text after "pay " is the amount: "pay 75" loses its first four characters and gives
      // 75.
      double amount = std::stod(what.substr(4));
      p.payments += amount;
      p.everyPaymentZero = p.everyPaymentZero && amount == 0;
    }
  };
  observer.work = [&](LevelTime at, const char* what, const Value& worker, const Value& object) {
    out << at.shift << " work " << what << " " << toText(worker["name"]) << " "
        << toText(object["name"]) << "\n";
    // A finished job counts as a cleaning when its object's name begins with "station"; other
    // finished work goes into the timeline only.
    if (std::string(what) == "finish" && toText(object["name"]).rfind("station", 0) == 0) {
      ++p.cleanings;
      if (current) p.scoreAtCleanings.push_back((*current)["score"].asNumber(0));
    }
  };
  Ref<Level> level = buildLevelInScene(d, observer);
  current = level.get();
  ScriptedPlayer player(*level);
  playWith(*level, &player, 900000);
  EXPECT_TRUE(level->levelEnded) << name;
  // The shift's end can leave tasks running, so the loop goes on until the task system is idle,
  // for at most 2000 ticks of 16 ms, or 32 seconds of game time. Giving up shows later as
  // tasksIdle being false.
  for (int i = 0; i < 2000 && !taskSystem()->idle(); ++i) mainLoop().tick(16);
  p.timeline = out.str();
  p.score = (*level)["score"].asNumber(0);
  p.stars = starsFor(*level, p.score);
  p.groups = groups.size();
  p.paid = paid.size();
  p.leftInShop = customersStuck(*level, entered);
  p.tasksIdle = taskSystem()->idle();
  // The callbacks refer to local variables of this function, so they are taken off before it
  // returns, in case something else still holds the level.
  level->observer = {};
  return p;
}

// The levels by the scripted player: a few seeds here, more with LORISA_CH1_SEEDS=N.
std::vector<uint64_t> seeds() {
  int n = 1;
  // Text that is no number, zero and negative numbers all come out as one seed. With N = 3 the
  // seeds are 3, 10 and 17.
  if (const char* more = std::getenv("LORISA_CH1_SEEDS")) n = std::max(1, std::atoi(more));
  std::vector<uint64_t> out;
  for (int i = 0; i < n; ++i) out.push_back(3 + 7 * uint64_t(i));
  return out;
}

TEST(ChapterOneLevels, TheScriptedPlayerPlaysEveryShift) {
  const char* levels[] = {"1-2", "1-2b", "1-3", "1-4", "1-4b", "1-5",  "1-6",
                          "1-7", "1-7b", "1-8", "1-9", "1-9b", "1-10", "1-10b"};
  for (uint64_t seed : seeds())
    for (const char* name : levels) {
      SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed));
      Played p = play(name, seed);
      EXPECT_GT(p.paid, 0u) << p.timeline;
      EXPECT_EQ(p.leftInShop, "");
      EXPECT_TRUE(p.tasksIdle);
      // Names that end in b are the challenges and the endless level, and a star is not asked of
      // them: the shift of 1-7b ends with a score of 0.
      if (std::string(name).back() != 'b') {
        EXPECT_GE(p.stars, 1) << p.score;
      }
      // A second play with the same seed must repeat the timeline exactly. This is done at the
      // first seed and for two levels, since it costs a whole further shift each time.
      if (seed == seeds().front() && (std::string(name) == "1-2" || std::string(name) == "1-7b")) {
        EXPECT_EQ(play(name, seed).timeline, p.timeline);
      }
    }
}

// ---- the level hooks, and what the next level sees ----

Value object(Level& level, const char* name) {
  Value found = first(invoke(Value(&level), "getObject", name));
  // Names that getObject does not find are tried as sprites, so a test can ask for either kind in
  // the same way. The result may still be no table.
  return found.isTable() ? found : first(invoke(Value(&level), "resolveSprite", name));
}

void runFor(double ms) {
  // Time moves in whole ticks, so the span is rounded up: 1000 ms takes 63 ticks, which is 1008
  // ms.
  for (double t = 0; t < ms; t += 16) mainLoop().tick(16);
}

Value ownFixEnd() {
  // rawget reads the class's own entry without any lookup in a parent, so a replaced method shows
  // up as a different value.
  return getClass("FixEvent")->rawget(Value("onEventEnded"));
}

TEST(ChapterOneLevels, LevelThreeOrdersTheDressOnceItsFixEventEndsPassedOrFailed) {
  for (const char* step : {"passStep", "failStep"}) {
    SCOPED_TRACE(step);
    quietGame();
    // Read before level 1-3 is built, as that build may put its own function in the class.
    Value own = ownFixEnd();
    Ref<Level> level = buildLevelInScene(describe("1-3"));
    playToShift(*level);
    Value settings = (*level)["productSettings"];
    EXPECT_EQ(settings["#d2"]["chance"], Value(0));
    GameNode* pattern = asNode(object(*level, "event3_d2_pattern"));
    ASSERT_TRUE(pattern);
    EXPECT_FALSE(pattern->visible);
    Value fixable = object(*level, "event3_fixable");
    runFor(16000);  // the first break
    ASSERT_TRUE(fixable["isBroken"].truthy());
    GameNode* bar = asNode(fixable["progressBar"]);
    ASSERT_TRUE(bar);
    // Set by hand so that the check for a hidden bar further down proves something; without it the
    // bar might have been hidden all along.
    bar->visible = true;  // as while a repair runs
    Value fix = object(*level, "event3_fix");
    // Three steps of either kind end the event, and the results below must be the same whether it
    // passed or failed.
    for (int i = 0; i < 3; ++i) invoke(fix, step);
    EXPECT_TRUE(fix["ended"].truthy());
    EXPECT_TRUE(pattern->visible);
    EXPECT_EQ(settings["#d2"]["chance"], Value(150));
    EXPECT_TRUE(settings["#d2"]["points"].isNumber());
    EXPECT_FALSE(bar->visible);
    // The next level's fix events end as the class's own.
    buildLevelInScene(describe("1-4"));
    EXPECT_EQ(ownFixEnd(), own);
  }
}

// Challenge 2 pays only for cleanings: 100, and 150 more for each further one of a chain.
TEST(ChapterOneLevels, TheMoneyChallengesPayOnlyTheirOneWay) {
  Played cleaning = play("1-4b", 3);
  EXPECT_TRUE(cleaning.everyPaymentZero) << cleaning.timeline;
  // Without a cleaning the checks on the score would say nothing, so the test stops here.
  ASSERT_FALSE(cleaning.scoreAtCleanings.empty());
  EXPECT_GT(cleaning.score, 0);
  // Taking 100 for each cleaning away must leave a multiple of 150. One chain of two and a single
  // cleaning give 3 * 100 + 150 = 450, and 450 - 300 = 150 leaves no remainder.
  EXPECT_EQ(std::fmod(cleaning.score - 100 * double(cleaning.cleanings), 150), 0);
  // Challenge 3: neither serving nor cleaning pays; the level values leave combos as the one
  // way, which this shift's money rules do not pay.
  Played combos = play("1-7b", 3);
  // Customers paid and stations were cleaned, so the zeros below come from the level's rules and
  // not from an idle shift.
  EXPECT_GT(combos.paid, 0u);
  EXPECT_GT(combos.cleanings, 0u);
  EXPECT_TRUE(combos.everyPaymentZero);
  EXPECT_EQ(combos.score, 0);
  // The catalogue's value arguments the challenges zero are back for the next level.
  quietGame();
  // Both values are read before the challenge is built, as the build sets them to 0.
  Value before2 = global("upgradesv2.chapter01.upgrade02.onActive")[1]["args"][3];
  Value before6 = global("upgradesv2.chapter01.upgrade06.onActive")[1]["args"][4];
  buildLevelInScene(describe("1-4b"));
  EXPECT_EQ(global("upgradesv2.chapter01.upgrade02.onActive")[1]["args"][3], Value(0));
  EXPECT_EQ(global("upgradesv2.chapter01.upgrade06.onActive")[1]["args"][4], Value(0));
  // Describing the next level is enough to bring the values back; it need not be built.
  describe("1-5");
  EXPECT_EQ(global("upgradesv2.chapter01.upgrade02.onActive")[1]["args"][3], before2);
  EXPECT_EQ(global("upgradesv2.chapter01.upgrade06.onActive")[1]["args"][4], before6);
}

TEST(ChapterOneLevels, TheSewingMachineChallengeTakesTheUpgradedLookOnlyWithTheUpgrade) {
  TempDataFolder data;
  for (bool bought : {false, true}) {
    SCOPED_TRACE(bought ? "bought" : "not bought");
    quietGame();
    // The upgrade is bought before the level is built, because the position and the arguments are
    // read right after the build, with no shift played.
    if (bought) buyWithCoins(0, 2);
    Value args1 = global("upgradesv2.chapter01.upgrade03.onActive")[1]["args"][3];
    Value args2 = global("upgradesv2.chapter01.upgrade03.onActive")[2]["args"][3];
    Ref<Level> level = buildLevelInScene(describe("1-2b"));
    GameNode* broken = asNode(object(*level, "sewingmachine_broken"));
    ASSERT_TRUE(broken);
    Value now1 = global("upgradesv2.chapter01.upgrade03.onActive")[1]["args"][3];
    Value now2 = global("upgradesv2.chapter01.upgrade03.onActive")[2]["args"][3];
    EXPECT_EQ(broken->x, bought ? 256 : 250);
    EXPECT_EQ(broken->y, bought ? 496 : 500);
    // With the upgrade the two arguments are set to true and false. Without it both must still
    // equal what was read before the build.
    EXPECT_EQ(now1, bought ? Value(true) : args1);
    EXPECT_EQ(now2, bought ? Value(false) : args2);
    buildLevelInScene(describe("1-3"));
    EXPECT_EQ(global("upgradesv2.chapter01.upgrade03.onActive")[1]["args"][3], args1);
  }
}

TEST(ChapterOneLevels, AMissedBreakLeavesTheBrokenMachineAndOneFailedStep) {
  quietGame();
  Ref<Level> level = buildLevelInScene(describe("1-2b"));
  playToShift(*level);
  Value event = object(*level, "challenge1_machine");
  // Nobody repairs the machine during these 26000 ms. The event has a single step, so one missed
  // request is enough to end it as failed.
  runFor(5000 + 20000 + 1000);  // the interval, the request's time, the failure's wait
  EXPECT_TRUE(asNode(object(*level, "sewingmachine_broken"))->visible);
  EXPECT_FALSE(asNode(object(*level, "sewingmachine"))->visible);
  EXPECT_TRUE(asNode(object(*level, "d1_pattern_broken"))->visible);
  EXPECT_EQ(event["eventStepsAdded"], Value(1));
  EXPECT_EQ(event["eventStepsPassed"], Value(0));
  EXPECT_TRUE(event["ended"].truthy());
  EXPECT_FALSE(event["passed"].truthy());
}

TEST(ChapterOneLevels, TheFlamingoChangesChallengeFourForItsLevelOnly) {
  const char* text = "EVENT_BAR_DESC_s2_ch1_lvl9_bns1";
  for (bool flamingo : {false, true}) {
    SCOPED_TRACE(flamingo ? "flamingo" : "no flamingo");
    quietGame();
    // Two made-up texts that differ stand under the plain key and the flamingo key, so the check
    // below can tell which of them the level shows.
    globalTable("texts").rawset(Value(text), "cleaning");
    globalTable("texts").rawset(Value(std::string(text) + "_flamingo"), "flamingo");
    // The flag has to be set before the description and the level are made, as it decides what
    // they contain.
    setGlobal("UseFlamingoEasterEgg", flamingo);
    LevelDescription d = describe("1-9b");
    // Taken from the description before the build and read after it, so it must show a change that
    // the build makes to the same table.
    Value icon = Value(d.desc)["objects"][316964708]["objects"][1];
    Ref<Level> level = buildLevelInScene(d);
    Value behaviours = (*level)["customerBehaviours"];
    EXPECT_EQ(global("texts")[text], Value(flamingo ? "flamingo" : "cleaning"));
    EXPECT_EQ(icon["image"], Value(flamingo ? "images/events/icons/flamingo_event"
                                            : "images/events/icons/s02ch01lvl09bns1_event"));
    EXPECT_EQ(behaviours["ch4_SASfitting"][1]["station"],
              Value(flamingo ? "entranceTop" : "entranceLeft"));
    EXPECT_EQ(behaviours["ch4_SASShoe"][2]["station"],
              Value(flamingo ? "queueSpecial" : "queueFitting"));
    EXPECT_EQ(object(*level, "stationSeat1")["eatingAnimation"], Value(flamingo ? "idle" : "read"));
    EXPECT_EQ(object(*level, "stationFitting1_upgrade")["eatingAnimation"],
              Value(flamingo ? "think" : "tryon"));
    // The flag is cleared first, so the next level is built without it and the plain text must be
    // back under its key.
    setGlobal("UseFlamingoEasterEgg", Value());
    buildLevelInScene(describe("1-10"));
    EXPECT_EQ(global("texts")[text], Value("cleaning"));
  }
}

TEST(ChapterOneLevels, LevelSevenAddressesOneRichCustomer) {
  quietGame();
  Ref<Level> level = buildLevelInScene(describe("1-7"));
  Value rich = object(*level, "c1rich");
  ASSERT_TRUE(rich.isTable());
  runFor(40000);  // a few requests
  size_t made = 0;
  walkTree(level.get(), [&](Table* t) {
    // Counts customers of this type that a sequence made for itself. There must be none, as the
    // sequences are to use the c1rich the level already has.
    if (Value(t)["traits"] == Value("c1rich") && Value(t)["createdInAnimation"].truthy()) ++made;
    return false;
  });
  EXPECT_EQ(made, 0u);
  // After several requests the name still has to lead to the same customer as at the start.
  EXPECT_EQ(object(*level, "c1rich"), rich);
}

}  // namespace
}  // namespace lo::test
