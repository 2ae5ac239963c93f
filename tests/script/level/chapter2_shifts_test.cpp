// Chapter 2's shifts: every level's arrival list as built against its row, the endless waves,
// and each level played by the scripted player through the one input path, with the order
// chains of the side objectives passed, missed and asked again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "engine/table.h"
#include "platform/core/main_loop.h"
#include "platform/level/level.h"
#include "platform/level/shift_score.h"
#include "platform/tasks/task_system.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/level_description.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

using Counts = std::map<std::string, int>;

// What one level's arrival list must add up to. The behaviours and the types each sum to entries;
// the sizes do so together with fixed, as 2-3 shows: 3 + 13 sized orders and 2 fixed ones make its
// 18 entries.
struct Row {
  const char* key;
  int tray;
  std::vector<double> stars;
  int entries;
  // The delay of the first entry, and the sum of all delays with that one included, in ms.
  double first, sum;
  Counts behaviours, types, sizes;
  // Entries that name their products themselves and so have no order size to count.
  int fixed;
};

// The level table of the chapter, as the design gives it.
const std::vector<Row> kRows = {
    {"2-1",
     4,
     {800, 1200, 1825},
     12,
     500,
     119000,
     {{"counter", 8}, {"fitting", 3}, {"fittingDouble", 1}},
     {{"c2regular", 2}, {"c2regular2", 3}, {"c2regular3", 3}, {"c2rich", 2}, {"c2senior", 2}},
     {{"1", 3}, {"2", 9}},
     0},
    {"2-2",
     4,
     {1000, 1625, 2300},
     15,
     500,
     150000,
     {{"counter", 9}, {"fitting", 4}, {"fittingDouble", 2}},
     {{"c2regular", 3}, {"c2regular2", 4}, {"c2regular3", 3}, {"c2rich", 3}, {"c2senior", 2}},
     {{"1", 2}, {"2", 13}},
     0},
    {"2-2b",
     4,
     {1700, 1950, 2225},
     15,
     500,
     145000,
     {{"counter", 9}, {"fitting", 4}, {"fittingDouble", 2}},
     {{"c2regular", 3}, {"c2regular2", 3}, {"c2regular3", 4}, {"c2rich", 3}, {"c2senior", 2}},
     {{"2", 15}},
     0},
    {"2-3",
     5,
     {1300, 2025, 2875},
     18,
     500,
     191500,
     {{"counter", 7}, {"fitting", 5}, {"fittingDouble", 2}, {"special", 4}},
     {{"c2regular", 4}, {"c2regular2", 4}, {"c2regular3", 3}, {"c2rich", 4}, {"c2senior", 3}},
     {{"1", 3}, {"2", 13}},
     2},
    {"2-4",
     5,
     {1450, 2300, 3275},
     19,
     500,
     199000,
     {{"counter", 8}, {"fittingDouble", 3}, {"fittingMinigame", 3}, {"special", 5}},
     {{"c2regular", 4}, {"c2regular2", 4}, {"c2regular3", 4}, {"c2rich", 4}, {"c2senior", 3}},
     {{"1", 3}, {"2", 16}},
     0},
    {"2-4b",
     5,
     {1975, 2525, 3025},
     19,
     400,
     180100,
     {{"counter", 9}, {"fittingDouble", 3}, {"fittingMinigame", 3}, {"special", 4}},
     {{"c2regular", 5}, {"c2regular2", 4}, {"c2regular3", 4}, {"c2rich", 4}, {"c2senior", 2}},
     {{"2", 12}},
     7},
    {"2-5",
     5,
     {1450, 2325, 3300},
     20,
     500,
     185500,
     {{"counter", 11},
      {"fitting", 2},
      {"fittingDouble", 2},
      {"fittingMinigame", 2},
      {"special", 3}},
     {{"c2regular", 3}, {"c2regular2", 4}, {"c2regular3", 4}, {"c2rich", 6}, {"c2senior", 3}},
     {{"1", 2}, {"2", 17}, {"3", 1}},
     0},
    {"2-6",
     5,
     {1500, 2175, 3200},
     21,
     500,
     184500,
     {{"counter", 8}, {"fitting", 1}, {"fittingDouble", 4}, {"fittingMinigame", 2}, {"special", 6}},
     {{"c2regular", 5}, {"c2regular2", 5}, {"c2regular3", 4}, {"c2rich", 3}, {"c2senior", 4}},
     {{"1", 3}, {"2", 18}},
     0},
    {"2-7",
     5,
     {1550, 2475, 3275},
     22,
     500,
     195500,
     {{"counter", 10},
      {"fitting", 3},
      {"fittingDouble", 2},
      {"fittingMinigame", 2},
      {"special", 5}},
     {{"c2regular", 5}, {"c2regular2", 4}, {"c2regular3", 4}, {"c2rich", 5}, {"c2senior", 4}},
     {{"1", 3}, {"2", 19}},
     0},
    {"2-7b",
     6,
     {2475, 3100, 3775},
     22,
     500,
     162000,
     {{"challenge3Counter", 12}, {"challenge3Fitting", 6}, {"challenge3CounterNoOrder", 4}},
     {{"c2regular", 7}, {"c2regular2", 6}, {"c2rich", 5}, {"c2senior", 4}},
     {{"2", 22}},
     0},
    {"2-8",
     6,
     {1600, 2525, 3700},
     23,
     700,
     195600,
     {{"counter", 10},
      {"fitting", 4},
      {"fittingDouble", 1},
      {"fittingMinigame", 2},
      {"special", 6}},
     {{"c2regular", 4}, {"c2regular2", 5}, {"c2regular3", 5}, {"c2rich", 4}, {"c2senior", 5}},
     {{"1", 5}, {"2", 15}, {"3", 3}},
     0},
    {"2-9",
     6,
     {1775, 2775, 3950},
     23,
     600,
     239300,
     {{"counter", 12},
      {"fitting", 2},
      {"fittingDouble", 1},
      {"fittingMinigame", 3},
      {"special", 5}},
     {{"c2regular", 4}, {"c2regular2", 5}, {"c2regular3", 3}, {"c2rich", 8}, {"c2senior", 3}},
     {{"1", 2}, {"2", 19}, {"3", 2}},
     0},
    {"2-9b",
     6,
     {2575, 2925, 3425},
     24,
     500,
     146000,
     {{"challenge4Counter", 14}, {"challenge4Fitting", 6}, {"challenge4Special", 4}},
     {{"c2regular", 7}, {"c2regular2", 8}, {"c2regular3", 9}},
     {{"1", 1}, {"2", 23}},
     0},
    {"2-10",
     6,
     {1875, 2900, 4150},
     25,
     500,
     214000,
     {{"counter", 12},
      {"fitting", 2},
      {"fittingDouble", 2},
      {"fittingMinigame", 4},
      {"special", 5}},
     {{"c2regular", 6}, {"c2regular2", 4}, {"c2regular3", 3}, {"c2rich", 6}, {"c2senior", 6}},
     {{"1", 5}, {"2", 18}, {"3", 2}},
     0},
};

// Copies a list's elements in order from index 1. A value that is not a table gives an empty
// result, which lets callers pass an optional field such as orderProducts directly.
std::vector<Value> items(const Value& list) {
  std::vector<Value> out;
  for (size_t i = 1; list.isTable() && i <= list.asTable()->length(); ++i)
    out.push_back(list.asTable()->rawget(Value(double(i))));
  return out;
}

// Numbers are written by numberText, so that an order size of 2 becomes the key "2" used in the
// rows.
std::string text(const Value& v) {
  return v.isNumber() ? numberText(v.asNumber()) : toText(v);
}

// What a trigger list holds, counted as the rows count it; the names it uses that the
// description lacks go to `missing`.
struct Tally {
  int entries = 0, fixed = 0, mice = 0;
  // -1 marks that no entry has been read yet.
  double first = -1, sum = 0;
  Counts behaviours, types, sizes;
  // A mouse is noted as its position in the list and its delay: "7: 50" is the seventh entry, 50
  // ms after the one before.
  std::vector<std::string> missing, mousePlaces;
};

// Walks the list once. The checks in here do not stop the count, so one odd entry is reported
// along with the totals it changes.
Tally tally(const Value& list, const Value& desc) {
  Tally t;
  for (const Value& e : items(list)) {
    ++t.entries;
    // An entry without a delay counts as -1, which shows up as a wrong sum.
    double delay = e["delay"].asNumber(-1);
    if (t.first < 0) t.first = delay;
    t.sum += delay;
    // A mouse counts in the entries and in the delays, since it takes its place in the list's
    // timing, but it has no behaviour, type or order to tally.
    if (e["trigger"] == Value("spawnMouse")) {
      ++t.mice;
      t.mousePlaces.push_back(std::to_string(t.entries) + ": " + text(e["delay"]));
      continue;
    }
    EXPECT_EQ(e["trigger"], Value("spawn"));
    // The counts take an entry as one customer, which holds as long as none of these group fields
    // is set.
    EXPECT_TRUE(e["groupSize"].isNil() && e["customers"].isNil() && e["shuffleGroup"].isNil());
    ++t.behaviours[toText(e["behaviourID"])];
    ++t.types[toText(e["traits"])];
    // A fixed order is counted apart, so a missing orderSize does not turn up as a size of its
    // own.
    if (e["orderProducts"].isTable())
      ++t.fixed;
    else
      ++t.sizes[text(e["orderSize"])];
    // The description must define what its entries name; a name it lacks is collected here and
    // fails the caller's check.
    if (!desc["customerBehaviours"][e["behaviourID"]].isTable())
      t.missing.push_back(toText(e["behaviourID"]));
    if (!desc["characterTypes"][e["traits"]].isTable()) t.missing.push_back(toText(e["traits"]));
  }
  return t;
}

// Builds a level's description from its name and expects no error and no messages. The text
// streamed after a check is evaluated only when the check fails, so front() is not called on an
// empty list.
LevelDescription describe(const std::string& key) {
  LevelDescription d = buildLevelDescription(parseLevelName(key));
  EXPECT_TRUE(d.error.empty()) << d.error;
  EXPECT_TRUE(d.messages.empty()) << key << ": " << d.messages.front();
  return d;
}

TEST(ChapterTwoShifts, EveryLevelHoldsItsRow) {
  quietGame();
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.key);
    // Built anew for each row, so nothing carries over from the level before.
    LevelDescription d = describe(r.key);
    Value desc(d.desc);
    Tally t = tally(desc["triggers"], desc);
    EXPECT_EQ(t.entries, r.entries);
    EXPECT_EQ(t.first, r.first);
    EXPECT_EQ(t.sum, r.sum);
    EXPECT_EQ(t.behaviours, r.behaviours);
    EXPECT_EQ(t.types, r.types);
    EXPECT_EQ(t.sizes, r.sizes);
    EXPECT_EQ(t.fixed, r.fixed);
    EXPECT_TRUE(t.missing.empty()) << t.missing.front();
    EXPECT_EQ(desc["values"]["maxTraySize"].asNumber(), r.tray);
    // Each row of the scores has to hold the same three star limits. The size check after the loop
    // is needed because a loop over an empty list would pass without comparing anything.
    for (const Value& row : items(desc["scores"])) {
      std::vector<double> stars;
      for (const Value& s : items(row)) stars.push_back(s.asNumber());
      EXPECT_EQ(stars, r.stars);
    }
    EXPECT_EQ(items(desc["scores"]).size(), 3u);
    for (const char* kind : {"regular", "rich", "senior"})
      EXPECT_EQ(desc["customerChances"][kind].asNumber(), 100);
    EXPECT_EQ(desc["autoStartShift"], Value(true));
    EXPECT_EQ(desc["musicMood"], Value("-"));
  }
}

// Writes an entry as behaviour, type, products and delay, for instance "counter c2senior #s2 #s4
// 14000". Without fixed products the middle part is left out, as in "counter c2regular2 500".
std::string entryText(const Value& e) {
  std::string s = text(e["behaviourID"]) + " " + text(e["traits"]);
  for (const Value& p : items(e["orderProducts"])) s += " " + text(p);
  return s + " " + text(e["delay"]);
}

TEST(ChapterTwoShifts, TheGivenEntriesStandAtTheirNumbers) {
  quietGame();
  struct Given {
    const char* key;
    int entry;
    const char* text;
  };
  const Given given[] = {
      {"2-1", 1, "counter c2regular2 500"},
      {"2-3", 4, "counter c2senior #s2 #s4 14000"},
      {"2-3", 6, "counter c2regular #c3-1#c3-2 #s5 13000"},
      {"2-4b", 3, "counter c2regular2 #c3-1#c3-2 #s2 10900"},
      {"2-4b", 6, "counter c2regular #s4 #c3-1#c3-2 12900"},
      {"2-4b", 8, "counter c2senior #c3-1#c3-2 #s4 2900"},
      {"2-4b", 9, "counter c2rich #s2 #c3-1#c3-2 9400"},
      {"2-4b", 12, "counter c2regular #c3-1#c3-2 #s3 12900"},
      {"2-4b", 18, "counter c2regular3 #c3-1#c3-2 #s5 7900"},
      {"2-4b", 19, "counter c2regular #s2 #c3-1#c3-2 1900"},
  };
  for (const Given& g : given) {
    Value desc(describe(g.key).desc);
    // Entries are numbered from 1, as in the list itself, and the index goes in as a double
    // because the table's number keys are doubles.
    Value e = desc["triggers"][double(g.entry)];
    EXPECT_EQ(entryText(e), g.text) << g.key << " entry " << g.entry;
  }
  Value first = Value(describe("2-1").desc)["triggers"][1.0];
  // entryText() leaves the order size out, so it is checked separately.
  EXPECT_EQ(first["orderSize"].asNumber(), 2);
}

// Level 4 bonus brings its own five behaviours, its fitting customers leave left, and the
// compound alone takes the level's weight over the defaults' settings.
TEST(ChapterTwoShifts, LevelFourBonusKnowsOnlyItsOwnBehaviours) {
  quietGame();
  LevelDescription d = describe("2-4b");
  Value desc(d.desc);
  std::set<std::string> names;
  desc["customerBehaviours"].asTable()->forEach(
      [&](const Value& k, const Value&) { names.insert(toText(k)); });
  // Comparing the whole set of names also catches a behaviour that leaked in from the defaults,
  // which a lookup of the five would miss.
  EXPECT_EQ(names, (std::set<std::string>{"counter", "fitting", "fittingDouble", "fittingMinigame",
                                          "special"}));
  for (const char* b : {"fitting", "fittingDouble", "fittingMinigame"}) {
    std::vector<Value> steps = items(desc["customerBehaviours"][b]);
    // The last step decides where the customer leaves.
    EXPECT_EQ(steps.back()["station"], Value("exitLeft")) << b;
  }
  // The product settings are read from the built level and not from the description.
  Ref<Level> level = buildLevelInScene(d);
  Value settings = (*level)["productSettings"];
  EXPECT_EQ(settings["#c3-1#c3-2"]["chance"].asNumber(), 160);
  // The compound differs from a single product in its chance, 160 against 90, while its points
  // stay those of #s2.
  EXPECT_EQ(settings["#c3-1#c3-2"]["points"], settings["#s2"]["points"]);
  EXPECT_EQ(settings["#s2"]["chance"].asNumber(), 90);
  EXPECT_EQ(settings["#s2"]["endlessStartChance"].asNumber(), 90);
  // The contrast: a story level does know a behaviour that the bonus level must not have.
  Value story = Value(describe("2-3").desc);
  EXPECT_TRUE(story["customerBehaviours"]["challenge3Fitting"].isTable());
}

// One wave's expected totals. Spawns and mice together make the entries: wave3 has 21 spawns and 3
// mice for its 24.
struct WaveRow {
  const char* name;
  int entries, spawns;
  std::vector<std::string> mice;
  double first, sum;
  Counts behaviours, types, sizes;
};

TEST(ChapterTwoShifts, TheEndlessLevelPlaysItsFourWavesInItsOrder) {
  quietGame();
  const WaveRow waves[] = {
      {"wave1",
       10,
       9,
       {"7: 50"},
       100,
       48550,
       {{"counter", 5}, {"fitting", 4}},
       {{"c2regular", 1}, {"c2regular2", 2}, {"c2regular3", 2}, {"c2rich", 2}, {"c2senior", 2}},
       {{"1", 3}, {"2", 6}}},
      {"wave2",
       13,
       12,
       {"7: 50"},
       100,
       79990,
       {{"counter", 7}, {"fitting", 3}, {"fittingMinigame", 1}, {"special", 1}},
       {{"c2regular", 3}, {"c2regular2", 2}, {"c2regular3", 2}, {"c2rich", 3}, {"c2senior", 2}},
       {{"1", 7}, {"2", 5}}},
      {"wave3",
       24,
       21,
       {"5: 1000", "12: 1000", "19: 1000"},
       150,
       166880,
       {{"counter", 13}, {"fitting", 6}, {"special", 2}},
       {{"c2regular", 3}, {"c2regular2", 3}, {"c2regular3", 3}, {"c2rich", 7}, {"c2senior", 5}},
       {{"1", 9}, {"2", 12}}},
      {"wave4",
       23,
       21,
       {"7: 50", "18: 1000"},
       150,
       174550,
       {{"counter", 12}, {"fitting", 7}, {"special", 2}},
       {{"c2regular", 3}, {"c2regular2", 3}, {"c2regular3", 3}, {"c2rich", 6}, {"c2senior", 6}},
       {{"1", 6}, {"2", 15}}},
  };
  Value desc(describe("2-10b").desc);
  for (const WaveRow& w : waves) {
    SCOPED_TRACE(w.name);
    // Each wave is tallied as a trigger list of its own, while its names are looked up in the
    // whole description.
    Tally t = tally(desc[w.name], desc);
    EXPECT_EQ(t.entries, w.entries);
    EXPECT_EQ(t.entries - t.mice, w.spawns);
    EXPECT_EQ(t.mousePlaces, w.mice);
    EXPECT_EQ(t.first, w.first);
    // The sum is compared with a small tolerance, unlike the levels' sums, which must match
    // exactly.
    EXPECT_NEAR(t.sum, w.sum, 1e-6);
    EXPECT_EQ(t.behaviours, w.behaviours);
    EXPECT_EQ(t.types, w.types);
    EXPECT_EQ(t.sizes, w.sizes);
    EXPECT_TRUE(t.missing.empty()) << t.missing.front();
  }
  EXPECT_EQ(entryText(desc["wave1"][1.0]), "counter c2regular 100");
  std::string order;
  // Each element of the play order is matched with the named waves and written as its digit; name
  // + 4 skips the word "wave". An element that matches none adds nothing, so the string would come
  // out shorter than its 16 digits.
  for (const Value& w : items(desc["triggerWaves"]))
    for (const char* name : {"wave1", "wave2", "wave3", "wave4"})
      if (w == desc[name]) order += std::string(name + 4) + " ";
  EXPECT_EQ(order, "1 2 3 2 4 3 4 3 4 3 4 3 4 3 4 3 ");
  // The endless level's arrivals come from the waves alone, so its plain list must be empty.
  EXPECT_EQ(items(desc["triggers"]).size(), 0u);
  Value values = desc["values"];
  EXPECT_EQ(values["maxTraySize"].asNumber(), 6);
  EXPECT_EQ(values["heroWalkSpeed"].asNumber(), 1400);
  EXPECT_EQ(values["closeDelay"].asNumber(), 0);
  EXPECT_EQ(values["endlessTime"].asNumber(), 75000);
  EXPECT_EQ(values["endlessTimeSpeedIncreasePerWave"].asNumber(), 0.14);
  EXPECT_EQ(desc["skipShop"], Value(true));
  EXPECT_EQ(desc["heroId"], Value("lorisa"));
  EXPECT_EQ(desc["firstCustomerThinkTime"].asNumber(), 800);
  for (const char* type : {"c2regular", "c2regular2", "c2regular3", "c2rich", "c2senior"})
    EXPECT_EQ(desc["characterTypes"][type]["thinkTime"].asNumber(), 800) << type;
  // The think times are this level's: another level's types keep the customer types file's.
  EXPECT_EQ(Value(describe("2-10").desc)["characterTypes"]["c2senior"]["thinkTime"].asNumber(),
            3000);
}

// ---- Played ----

struct Played {
  // What one played level leaves behind, copied out as plain values so that it can be read after
  // play() has let go of the level. The timeline holds customers, events and animations as they
  // happened and then the clicks, which makes two runs comparable as text.
  std::string timeline;
  std::vector<std::string> animations, events;
  // Groups that entered, groups that paid, the largest size of a spawned group, and the spawnMouse
  // triggers fired.
  size_t groups = 0, paid = 0, maxGroup = 0, mice = 0;
  std::map<std::string, double> thinkTimes;  // the first think time seen per customer type
  // The think time of the very first customer, -1 while none has come.
  double firstThink = -1;
  int stars = 0;
  // ended is read right after the play; idle and shopEmpty are read after the remaining tasks have
  // had time to run out.
  bool ended = false, idle = false, shopEmpty = false;
  std::vector<std::string> assertions;
};

using Setup = std::function<void(Level&, ScriptedPlayer&)>;

// Plays a level from a fresh game and returns its record. The setup runs once the level, the
// player and the recording observers exist and before the first frame, so it can change the
// player's habits and wrap or replace observers. With serveEvents off the orders of the events are
// left to run out.
Played play(const std::string& key, uint64_t seed, bool serveEvents = true, double maxMs = 330000,
            const Setup& setup = {}) {
  // The seed is set before the level is described and built, so the whole run depends on it.
  quietGame(seed);
  Played p;
  std::ostringstream out;
  std::set<Table*> groups, paid;
  LevelObserver observer;
  observer.customer = [&](LevelTime at, const Value& c, const std::string& what) {
    out << at.shift << " customer " << toText(c["name"]) << " " << what << "\n";
    Table* g = c["group"].asTable();
    // The table's address stands for the group, so several customers of one group count once.
    if (what == "enter") groups.insert(g);
    if (what.rfind("pay ", 0) == 0) paid.insert(g);
  };
  observer.groupSpawned = [&](LevelTime, const Value& g) {
    p.maxGroup = std::max(p.maxGroup, size_t(g["size"].asNumber(0)));
    for (const Value& c : items(g["customers"])) {
      std::string type = toText(c["customerType"]);
      // Keeps the first value per type; later customers of that type do not change it.
      if (!p.thinkTimes.count(type)) p.thinkTimes[type] = c["thinkTime"].asNumber(-1);
      if (p.firstThink < 0) p.firstThink = c["thinkTime"].asNumber(-1);
    }
  };
  observer.triggerFired = [&](LevelTime, const Value& name, const Value&) {
    if (name == Value("spawnMouse")) ++p.mice;
  };
  observer.event = [&](LevelTime at, const Value& e, const std::string& what) {
    // Entries read like "event2 pass", the form in which the tests count them.
    p.events.push_back(toText(e["name"]) + " " + what);
    out << at.shift << " event " << toText(e["name"]) << " " << what << "\n";
  };
  LevelDescription d = describe(key);
  Ref<Level> level = buildLevelInScene(d, observer);
  // Hooked after the build, so the animations recorded are those that start from here on.
  taskSystem()->observer.animationStarted = [&](TasksAnimation& a, double t) {
    p.animations.push_back(toText(a.get(Value("id"))));
    out << t << " animation " << p.animations.back() << "\n";
  };
  ScriptedPlayer player(*level);
  player.serveEvents = serveEvents;
  // Has to stay below the observers set above: a setup that chains to the recorder needs it to be
  // in place.
  if (setup) setup(*level, player);
  playWith(*level, &player, maxMs);
  p.ended = level->levelEnded;
  // Up to 2000 frames, 32 s of game time, for what is still running after the level has ended,
  // such as customers walking out.
  for (int i = 0; i < 2000 && !taskSystem()->idle(); ++i) mainLoop().tick(16);
  p.idle = taskSystem()->idle();
  p.shopEmpty = true;
  // One customer in the game layer who is not obsolete is enough to make the shop not empty.
  walkTree(level->gameLayer.get(), [&](Table* t) {
    if (derivesFrom(Value(t), "Customer") && !isObsolete(t)) p.shopEmpty = false;
    return false;
  });
  for (const ScriptedClick& c : player.clicks())
    out << c.time << " click " << c.x << " " << c.y << " " << c.object << "\n";
  p.timeline = out.str();
  p.stars = starsFor(*level, (*level)["score"].asNumber(0));
  p.groups = groups.size();
  p.paid = paid.size();
  p.assertions = rt().assertions;
  // The observer refers to this call's locals, so it is removed before they go out of scope.
  taskSystem()->observer.animationStarted = nullptr;
  return p;
}

// The seeds CTest plays; LORISA_CH2_SEEDS=N plays seeds 1 to N.
std::vector<uint64_t> seeds() {
  // With the variable set to 3 the list is 1, 2, 3 in place of the default pair.
  std::vector<uint64_t> out = {1, 2};
  if (const char* n = std::getenv("LORISA_CH2_SEEDS")) {
    out.clear();
    for (uint64_t s = 1; s <= std::strtoull(n, nullptr, 10); ++s) out.push_back(s);
  }
  return out;
}

int count(const std::vector<std::string>& list, const std::string& item) {
  return int(std::count(list.begin(), list.end(), item));
}

TEST(ChapterTwoShifts, ThePlayerServesEveryLevelToItsEnd) {
  std::vector<std::string> keys;
  for (const Row& r : kRows) keys.push_back(r.key);
  keys.push_back("2-10b");
  for (uint64_t seed : seeds())
    for (const std::string& key : keys) {
      SCOPED_TRACE(key + " seed " + std::to_string(seed));
      // The keys that end in b are the bonus levels and the endless one; they are played to the
      // end as well, but no star is asked of them.
      bool story = key.back() != 'b';
      Played p = play(key, seed);
      EXPECT_TRUE(p.ended);
      // Level 4 bonus: a customer who left the register unserved places her order on the way
      // out and is still walking when the shift ends; level 7 bonus: the last group reaches the
      // register to pay 0.4 s before the clock ends. Customers in the shop at the end wait for
      // the shift's mends.
      if (key != "2-4b" && key != "2-7b") {
        EXPECT_TRUE(p.idle);
        EXPECT_TRUE(p.shopEmpty) << p.timeline;
      }
      // Whatever the game's scripts asserted during the run fails the test, with the first message
      // shown.
      EXPECT_TRUE(p.assertions.empty()) << p.assertions.front();
      EXPECT_GT(p.paid, 0u);
      EXPECT_EQ(p.maxGroup, 1u);
      if (story) {
        EXPECT_GE(p.stars, 1) << "served " << p.paid << " of " << p.groups;
      }
      // The first seed is played a second time. Equal timelines mean that the same seed gives the
      // same customers, events, animations and clicks at the same times.
      if (seed == seeds().front()) {
        EXPECT_EQ(play(key, seed).timeline, p.timeline);
      }
    }
}

// Every endless customer and the first one think for 800 ms; mice come only from the waves'
// entries (the timers of the mice stay off in an endless level).
TEST(ChapterTwoShifts, TheEndlessLevelsCustomersThinkQuicklyAndMiceComeFromTheWaves) {
  // The limit of play() is well above the endless clock, so the run goes to its end.
  Played p = play("2-10b", 1);
  EXPECT_EQ(p.firstThink, 800);
  for (const auto& [type, think] : p.thinkTimes) EXPECT_EQ(think, 800) << type;
  // All five customer types have to turn up, or the loop above would have proved less than it
  // seems to.
  EXPECT_GE(p.thinkTimes.size(), 5u);
  EXPECT_EQ(p.mice, 1u);  // the 75 s clock ends before the second wave's mouse
  EXPECT_EQ(p.maxGroup, 1u);
}

// One event made of orders asked one after another: the level it belongs to, the name it reports
// under, and the animations that show its progress.
struct Chain {
  const char* key;
  const char* event;
  // How many passes are expected, which equals the number of ids in passOrder.
  int steps;
  // Level 2-4 asks under one id for all its steps, so there the ids repeat and the number of
  // starts is what counts.
  std::vector<std::string> passOrder;  // the order ids, as the passes move the event on
  std::vector<std::string> passSequences;
  const char* fail;  // the fail sequence, or "" when the order has none
};

const std::vector<Chain> kChains = {
    {"2-2",
     "event2",
     5,
     {"event2_order1", "event2_order2", "event2_order3", "event2_order4", "event2_order5"},
     {"event2_win"},
     "event2_fail"},
    {"2-3",
     "event3",
     5,
     {"event3_order1", "event3_order2", "event3_order3", "event3_order4", "event3_order5"},
     {"event3_order1_win", "event3_order2_win", "event3_order3_win", "event3_order4_win",
      "event3_order5_win"},
     "event3_fail"},
    {"2-4", "event4", 3, {"order", "order", "order"}, {"orderWin"}, ""},
    {"2-9",
     "event9",
     6,
     {"event9_order1", "event9_order2", "event9_order3", "event9_order4", "event9_order5",
      "event9_order6"},
     {"event9_order1_win", "event9_order2_win", "event9_order3_win", "event9_order4_win",
      "event9_order5_win", "event9_order6_win"},
     "event9_fail"},
};

// Picks the starts of the chain's orders out of all animations, in the order they played and with
// repeats kept.
std::vector<std::string> startsOf(const Played& p, const Chain& c) {
  std::vector<std::string> out;
  for (const std::string& a : p.animations)
    if (std::find(c.passOrder.begin(), c.passOrder.end(), a) != c.passOrder.end()) out.push_back(a);
  return out;
}

TEST(ChapterTwoShifts, AnOrderChainPassesStepByStepWhenServed) {
  for (const Chain& c : kChains) {
    SCOPED_TRACE(c.key);
    // The player serves the events here, which is the default of play().
    Played p = play(c.key, 1);
    EXPECT_EQ(count(p.events, std::string(c.event) + " start"), 1);
    EXPECT_EQ(count(p.events, std::string(c.event) + " pass"), c.steps) << p.timeline;
    EXPECT_EQ(count(p.events, std::string(c.event) + " end passed"), 1);
    EXPECT_EQ(count(p.events, std::string(c.event) + " fail"), 0);
    // Removing neighbouring repeats turns order1, order1, order2 into order1, order2. It is
    // skipped for 2-4, where all the ids are equal and three starts would shrink to one.
    std::vector<std::string> starts = startsOf(p, c);
    // an order that timed out and is asked again (the player was busy) counts once
    if (c.passOrder.front() != c.passOrder.back())
      starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // Cut to the length of the chain, so starts after the last expected one are not compared. The
    // min keeps the range inside the list when there were fewer, and the comparison then fails
    // with the timeline.
    std::vector<std::string> firstStarts(
        starts.begin(), starts.begin() + std::min(starts.size(), c.passOrder.size()));
    EXPECT_EQ(firstStarts, c.passOrder) << p.timeline;
    // At least once and not exactly once, as the same sequence may be shared by several steps.
    for (const std::string& win : c.passSequences) EXPECT_GE(count(p.animations, win), 1) << win;
    if (std::string(c.key) == "2-9") {
      EXPECT_EQ(count(p.animations, "event9_end"), 1);
    }
  }
}

// Left alone, every order runs out: the fail sequence plays (level 4's order has none), no step
// is counted, the same order is asked again, and the event ends failed with the shift.
TEST(ChapterTwoShifts, AMissedOrderIsAskedAgain) {
  for (const Chain& c : kChains) {
    SCOPED_TRACE(c.key);
    // With the events unserved the shop's customers are still served, so the shift runs on while
    // the orders time out.
    Played p = play(c.key, 1, false);
    // A timed-out order reports neither a pass nor a fail on the event; what remains is the single
    // failed end.
    EXPECT_EQ(count(p.events, std::string(c.event) + " pass"), 0);
    EXPECT_EQ(count(p.events, std::string(c.event) + " fail"), 0);
    EXPECT_EQ(count(p.events, std::string(c.event) + " end failed"), 1);
    std::vector<std::string> starts = startsOf(p, c);
    EXPECT_GE(starts.size(), 3u) << p.timeline;
    // As a set the starts must shrink to the first id: the event does not move on without a pass.
    EXPECT_EQ(std::set<std::string>(starts.begin(), starts.end()),
              std::set<std::string>{c.passOrder.front()});
    // The last order may be cut off by the end of the shift before its fail sequence plays, so
    // three starts need at least two of them. A chain without a fail sequence is checked for the
    // absence of its win sequences instead.
    if (*c.fail)
      EXPECT_GE(count(p.animations, c.fail), int(starts.size()) - 1);
    else
      for (const std::string& win : c.passSequences) EXPECT_EQ(count(p.animations, win), 0);
  }
}

// Level 3: the click on virginia starts her pass sequence at once; the step passes only when
// the heroine starts her work there.
TEST(ChapterTwoShifts, ClickingVirginiaPlaysThePassAtOnceAndTheStepPassesAtWork) {
  std::vector<std::string> seen;
  // All in ms of shift time, with -1 for what has not happened yet.
  double clickedAt = -1, passSeenAt = -1, workAt = -1, stepAt = -1;
  // The events are left alone, so the click made in the setup is the one that answers the order.
  // The 40 s limit covers the first order and does not reach the end of the level.
  Played p = play("2-3", 1, false, 40000, [&](Level& level, ScriptedPlayer& player) {
    Value virginia = first(invoke(Value(&level), "getObject", "event3_virginia"));
    // virginia is captured by value because the setup's local is gone when the work is reported;
    // the times belong to the test body and are captured by reference.
    level.observer.work = [&, virginia](LevelTime at, const char* what, const Value&,
                                        const Value& o) {
      if (o == virginia && std::string(what) == "start" && workAt < 0) workAt = at.shift;
    };
    // play() records the events through this observer, so it is kept and called first; replacing
    // it outright would empty p.events.
    auto previous = level.observer.event;
    level.observer.event = [&, previous](LevelTime at, const Value& e, const std::string& what) {
      if (previous) previous(at, e, what);
      if (what == "pass" && stepAt < 0) stepAt = at.shift;
    };
    // The timeline counts from the story before the shift; the work and the step count shift
    // time, so the pass is timed on the shift's clock too.
    auto started = taskSystem()->observer.animationStarted;
    // Chained for the same reason as the event observer, to keep the animations in the record.
    taskSystem()->observer.animationStarted = [&, started, lvl = &level](TasksAnimation& a,
                                                                         double t) {
      if (started) started(a, t);
      if (passSeenAt < 0 && a.get(Value("id")) == Value("event3_order1_win"))
        passSeenAt = lvl->shiftTime;
    };
    taskSystem()->observer.taskStarted = [&, virginia, lvl = &level, pl = &player](Task& task,
                                                                                   double) {
      // Clicks when the first attention bar starts, which means the order is open. clickedAt is
      // set before the click, so a further bar does not cause another one.
      if (clickedAt < 0 && derivesFrom(Value(&task), "AttentionBarTask")) {
        clickedAt = lvl->shiftTime;
        pl->click(virginia);
      }
    };
  });
  // play() clears only the animation hook. This one still refers to a level and a player that are
  // gone, so it is removed before anything else runs.
  taskSystem()->observer.taskStarted = nullptr;
  ASSERT_GE(clickedAt, 0);
  ASSERT_GE(passSeenAt, 0) << p.timeline;
  // If the heroine had not started any work there, workAt would still be -1 and this would fail
  // too.
  EXPECT_LT(passSeenAt, workAt);  // before she reaches virginia
  // 100 ms is about six frames of 16 ms, enough for the click to be taken but not for a walk.
  EXPECT_LE(passSeenAt - clickedAt, 100);
  // Exact equality is meant: the step is counted in the same moment as the work starts.
  EXPECT_EQ(stepAt, workAt);
}

// A minigame order whose minigame is left to run out: the minigame closes failed, the order
// ends, the heroine is free again, and the event asks the same order again.
TEST(ChapterTwoShifts, AMinigameOrderLeftToTimeOutFreesTheHeroine) {
  bool clicked = false;
  double lastWork = -1;
  // 170 s leave room for the minigame to run out and for the heroine to work again after it.
  Played p = play("2-2", 1, false, 170000, [&](Level& level, ScriptedPlayer& player) {
    // With serveEvents off as well, the player neither answers the order nor plays what it opens,
    // so the click below is what starts the minigame.
    player.playsMinigames = false;
    // Overwritten on each start of the heroine's work, so it ends as the last time she began
    // something; other workers are left out.
    level.observer.work = [&](LevelTime at, const char* what, const Value& worker, const Value&) {
      if (worker == global("hero") && std::string(what) == "start") lastWork = at.shift;
    };
    taskSystem()->observer.taskStarted = [&, lvl = &level, pl = &player](Task& task, double) {
      // Only the first minigame order is answered, and the flag is set before the click. Later
      // orders are left to run out without the minigame being opened.
      if (!clicked && derivesFrom(Value(&task), "MinigameTask")) {
        clicked = true;
        pl->click(first(invoke(Value(lvl), "getObject", "eva")));
      }
    };
  });
  // Removed for the same reason as in the test above: the level and the player it points to ended
  // with play().
  taskSystem()->observer.taskStarted = nullptr;
  ASSERT_TRUE(clicked);
  // The minigame was opened at eva and closed failed; the first order ran again after it.
  std::vector<std::string> orders;
  // One entry for each time the first order was played.
  for (const std::string& a : p.animations)
    if (a == "event2_order1") orders.push_back(a);
  // A second start shows that the event asked again, and no pass shows that the lost minigame did
  // not count as a step.
  EXPECT_GE(orders.size(), 2u) << p.timeline;
  EXPECT_EQ(count(p.events, "event2 pass"), 0);
  EXPECT_GE(count(p.animations, "event2_fail"), 1);
  // The minigame closes failed 100 s after it opened; the heroine works again after that.
  EXPECT_GT(lastWork, 105000) << p.timeline;
}

}  // namespace
}  // namespace lo::test
