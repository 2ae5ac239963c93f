// Chapter 1's shifts, levels 2 to 10 with their challenges and the endless level: each level's
// trigger list against its row, the in-level sequences and the events that play them, the
// levels played by the scripted player, and the level hooks with what they leave behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "platform/level.h"
#include "platform/level_node.h"
#include "platform/main_loop.h"
#include "platform/node.h"
#include "platform/shift_score.h"
#include "platform/task_system.h"
#include "script/level/level_description.h"
#include "tests/script/game_test_support.h"
#include "tests/support/scripted_player.h"

namespace lo::test {
namespace {

using Counts = std::map<std::string, int>;

double len(const Value& list) {
  double n = 0;
  while (list.isTable() && !list[n + 1].isNil()) ++n;
  return n;
}

struct Row {
  const char* level;
  double tray;
  std::vector<double> stars;
  size_t entries;
  double firstDelay, sumSeconds;
  Counts orders;  // "1", "2" or the fixed products joined by "+"
  Counts behaviours, types;
};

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

struct Tally {
  size_t entries = 0;
  double firstDelay = -1, sum = 0;
  Counts orders, behaviours, types, triggers;
  std::vector<std::string> problems;  // names that resolve to nothing
};

// What a trigger list holds, and every behaviour, type and product it names that the
// description or the catalogue lacks.
Tally tally(const Value& desc, const Value& list) {
  Tally t;
  for (double i = 1; list[i].isTable(); ++i) {
    Value e = list[i];
    ++t.entries;
    if (t.firstDelay < 0) t.firstDelay = e["delay"].asNumber(-1);
    t.sum += e["delay"].asNumber(0);
    ++t.triggers[toText(e["trigger"])];
    if (e["trigger"] != Value("spawn")) continue;
    std::string behaviour = toText(e["behaviourID"]), type = toText(e["traits"]);
    ++t.behaviours[behaviour];
    ++t.types[type];
    if (!desc["customerBehaviours"][behaviour].isTable()) t.problems.push_back(behaviour);
    if (!desc["characterTypes"][type].isTable()) t.problems.push_back(type);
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
  LevelDescription d = buildLevelDescription(parseLevelName(name));
  EXPECT_TRUE(d.error.empty()) << d.error;
  if (name != "1-1")
    EXPECT_TRUE(d.messages.empty()) << name << ": " << (d.messages.empty() ? "" : d.messages[0]);
  return d;
}

TEST(ChapterOneLevels, EveryTriggerListMeetsItsRow) {
  quietGame();
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.level);
    LevelDescription d = describe(row.level);
    Value desc(d.desc);
    Tally t = tally(desc, desc["triggers"]);
    EXPECT_EQ(desc["values"]["maxTraySize"], Value(row.tray));
    for (double r = 1; r <= 3; ++r)
      for (double s = 1; s <= 3; ++s) EXPECT_EQ(desc["scores"][r][s], Value(row.stars[s - 1]));
    EXPECT_TRUE(desc["autoStartShift"].truthy());
    EXPECT_EQ(desc["musicMood"], Value("-"));
    for (const char* kind : {"regular", "rich", "senior"})
      EXPECT_EQ(desc["customerChances"][kind], Value(100));
    EXPECT_EQ(t.entries, row.entries);
    EXPECT_EQ(t.firstDelay, row.firstDelay);
    EXPECT_NEAR(t.sum, row.sumSeconds * 1000, 1e-6);
    EXPECT_EQ(t.triggers, (Counts{{"spawn", int(row.entries)}}));
    EXPECT_EQ(t.orders, row.orders);
    EXPECT_EQ(t.behaviours, row.behaviours);
    EXPECT_EQ(t.types, row.types);
    EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  }
}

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
    int mouseAt;
    double mouseDelay, firstDelay;
  };
  for (const Wave& w :
       {Wave{"wave1", 8, 29000, 6, 2500, -1}, Wave{"wave2", 14, 76050, 7, 1000, 50}}) {
    SCOPED_TRACE(w.name);
    Value wave = desc[w.name];
    Tally t = tally(desc, wave);
    EXPECT_EQ(t.entries, w.entries);
    EXPECT_NEAR(t.sum, w.sum, 1e-6);
    EXPECT_EQ(t.triggers, (Counts{{"spawn", int(w.entries) - 1}, {"spawnMouse", 1}}));
    EXPECT_EQ(wave[w.mouseAt]["trigger"], Value("spawnMouse"));
    EXPECT_EQ(wave[w.mouseAt]["delay"], Value(w.mouseDelay));
    if (w.firstDelay >= 0) {
      EXPECT_EQ(t.firstDelay, w.firstDelay);
    }
    EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  }
  EXPECT_EQ(tally(desc, desc["wave1"]).orders, (Counts{{"1", 4}, {"2", 3}}));
  Counts wave2 = tally(desc, desc["wave2"]).behaviours;
  EXPECT_EQ(wave2["lvl4_fittingMG"], 1);
  EXPECT_EQ(wave2.size(), 4u);
  Value waves = desc["triggerWaves"];
  EXPECT_EQ(waves[1], desc["wave1"]);
  EXPECT_EQ(waves[2], desc["wave2"]);
  for (double i = 1; i <= len(waves); ++i) EXPECT_TRUE(tally(desc, waves[i]).problems.empty());
}

// ---- the in-level sequences ----

struct Sequence {
  const char* level;
  const char* folder;
  size_t descriptors, records;
  const char* event;
  std::vector<std::string> starts;
};

const char* const kOutcomes[] = {"onPassedAnimation", "onFailedAnimation"};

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
  std::set<std::string> eventNames;
  for (const Sequence& s : sequences) eventNames.insert(s.event);
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.level);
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
      EXPECT_TRUE(ids.insert(toText(d["id"])).second) << toText(d["id"]);
      d["list"].asTable()->forEach([&](const Value&, const Value& r) {
        ++records;
        for (const char* outcome : kOutcomes)
          if (r[outcome].isString()) named.push_back(r[outcome].str());
      });
    });
    EXPECT_EQ(descriptors, s.descriptors);
    EXPECT_EQ(records, s.records);
    for (const std::string& id : named) EXPECT_TRUE(ids.count(id)) << id;
    // The level declares its event, and only its own.
    LevelDescription d = describe(s.level);
    std::vector<Value> events;
    d.desc->rawget(Value("objects")).asTable()->forEach([&](const Value&, const Value& o) {
      if (eventNames.count(toText(o["name"]))) events.push_back(o);
    });
    ASSERT_EQ(events.size(), 1u);
    Value e = events[0];
    EXPECT_EQ(e["name"], Value(s.event));
    EXPECT_EQ(e["class"], Value("PlayAnimationEvent"));
    EXPECT_EQ(e["eventSteps"], Value(double(s.starts.size())));
    EXPECT_TRUE(e["requestInterval"].isNil() && e["pickupRandom"].isNil());
    EXPECT_TRUE(e["SuccessAnimationID"].isNil() && e["FailAnimationID"].isNil());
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
  std::string timeline;
  double score = 0, payments = 0;
  size_t groups = 0, paid = 0, cleanings = 0;
  int stars = 0;
  bool everyPaymentZero = true;
  std::string leftInShop;
  bool tasksIdle = false;
  std::vector<double> scoreAtCleanings;
};

// The customers still in the shop at the end that came in a minute or more before it: a group
// that late cannot have been served and gone, an earlier one is stuck.
std::string customersStuck(Level& level, const std::map<std::string, double>& entered) {
  std::string names;
  walkTree(&level, [&](Table* t) {
    std::string name = toText(Value(t)["name"]);
    auto in = entered.find(name);
    if (Value(t)["group"].isTable() && !isObsolete(t) && in != entered.end() &&
        in->second < level.shiftTime - 60000)
      names += name + "; ";
    return false;
  });
  return names;
}

Played play(const std::string& name, uint64_t seed) {
  quietGame(seed);
  Played p;
  LevelDescription d = describe(name);
  std::ostringstream out;
  std::set<Table*> groups, paid;
  std::map<std::string, double> entered;
  LevelObserver observer;
  Level* current = nullptr;
  observer.customer = [&](double t, const Value& c, const std::string& what) {
    out << t << " customer " << toText(c["name"]) << " " << what << "\n";
    Table* g = c["group"].asTable();
    if (what == "enter") {
      groups.insert(g);
      entered[toText(c["name"])] = t;
    }
    if (what.rfind("pay ", 0) == 0) {
      paid.insert(g);
      double amount = std::stod(what.substr(4));
      p.payments += amount;
      p.everyPaymentZero = p.everyPaymentZero && amount == 0;
    }
  };
  observer.work = [&](double t, const char* what, const Value& worker, const Value& object) {
    out << t << " work " << what << " " << toText(worker["name"]) << " " << toText(object["name"])
        << "\n";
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
  for (int i = 0; i < 2000 && !taskSystem()->idle(); ++i) mainLoop().tick(16);
  p.timeline = out.str();
  p.score = (*level)["score"].asNumber(0);
  p.stars = starsFor(*level, p.score);
  p.groups = groups.size();
  p.paid = paid.size();
  p.leftInShop = customersStuck(*level, entered);
  p.tasksIdle = taskSystem()->idle();
  level->observer = {};
  return p;
}

// The levels by the scripted player: a few seeds here, more with LORISA_CH1_SEEDS=N.
std::vector<uint64_t> seeds() {
  int n = 1;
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
      // The shift's stations do not yet let the scripted player reach the first star of these
      // (issue 37).
      static const std::set<std::string> starless = {"1-6", "1-8", "1-9", "1-10"};
      bool story = std::string(name).back() != 'b';
      if (story && !starless.count(name)) {
        EXPECT_GE(p.stars, 1) << p.score;
      }
      if (seed == seeds().front() && (std::string(name) == "1-2" || std::string(name) == "1-7b")) {
        EXPECT_EQ(play(name, seed).timeline, p.timeline);
      }
    }
}

}  // namespace
}  // namespace lo::test
