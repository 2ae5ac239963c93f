// Chapter 3's levels: the eight given trigger lists with the VIP rule, the four event files, the
// levels' own code (level 4's end of a request, the second challenge's locked sources) and every
// level played by the scripted player through the one input path.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/level/level.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/level_description.h"
#include "script/level/playback.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

// Gives a trait or behaviour a name to be counted under. A table becomes the word "list" whatever
// it holds, so entries with different lists of traits fall into one count, as in "list 1" of the
// rows below.
std::string key(const Value& v) {
  return v.isTable() ? "list" : toText(v);
}

// "a 2, b 1": the counts in the order of their names.
std::string counts(const std::map<std::string, int>& m) {
  // The map hands its names over in sorted order, so the text doesn't depend on the order of the
  // triggers and can be compared as a whole. The separator waits until something has been written;
  // an empty map gives an empty string.
  std::string out;
  for (const auto& [k, n] : m) out += (out.empty() ? "" : ", ") + k + " " + std::to_string(n);
  return out;
}

// What one trigger list adds up to, in a form that compares directly with a row of the test. The
// totals leave out a closing VIP entry, which is kept in last; last stays nil when the list
// doesn't end with one.
struct Summary {
  double tray = 0;
  std::string stars, behaviours, types, sizes;
  int entries = 0, customers = 0, fixed = 0;
  double first = 0, sum = 0;
  Value last;
};

// The trigger list of the level's description, without the VIP entry when it is the last.
Summary summarize(const LevelKey& k, bool withUpgrade) {
  // The order matters: the game is started, then the upgrade is bought, and only then is the
  // description built, because the VIP entry has to be in the trigger list by the time it is read
  // here.
  quietGame();
  if (withUpgrade) buyWithCoins(2, 5);
  LevelDescription d = buildLevelDescription(k);
  // The text after << is evaluated only when the check fails, so front() is never called on an
  // empty list of messages. The checks on assertions further down rely on the same thing.
  EXPECT_TRUE(d.messages.empty()) << levelName(k) << ": " << d.messages.front();
  Summary s;
  Table& desc = *d.desc;
  s.tray = desc.rawget(Value("values"))["maxTraySize"].asNumber(0);
  Value row = desc.rawget(Value("scores"))[Value(1)];
  for (int i = 1; i <= 3; ++i) s.stars += (i > 1 ? ", " : "") + toText(row[Value(i)]);
  Table* triggers = desc.rawget(Value("triggers")).asTable();
  std::map<std::string, int> behaviours, types, sizes;
  size_t n = triggers ? triggers->length() : 0;
  // A missing or empty list has n = 0, which stops the test before triggers is used. When the last
  // entry is the VIP's, it is read at n and n then drops by one, so the loop below ends before it.
  if (n && triggers->rawget(Value(double(n)))["traits"] == Value("c3VIP"))
    s.last = triggers->rawget(Value(double(n--)));
  // Lists of the script count from 1, so the loop runs from 1 up to and including n.
  for (size_t i = 1; i <= n; ++i) {
    Value e = triggers->rawget(Value(double(i)));
    ++s.entries;
    // An entry that names no group size stands for one customer. That is how 17 entries can make
    // 19 customers in the row of level 2.
    s.customers += int(e["groupSize"].asNumber(1));
    s.sum += e["delay"].asNumber();
    if (i == 1) s.first = e["delay"].asNumber();
    ++behaviours[key(e["behaviourID"])];
    ++types[key(e["traits"])];
    // An entry with its own list of products counts as fixed, and its order size is not looked at.
    // Sizes and fixed therefore add up to the entries: level 1 has 3 of size 1, 8 of size 2 and 3
    // fixed, 14 in all.
    if (e["orderProducts"].isTable())
      ++s.fixed;
    else
      ++sizes[toText(e["orderSize"])];
  }
  s.behaviours = counts(behaviours);
  s.types = counts(types);
  s.sizes = counts(sizes);
  return s;
}

TEST(ChapterThreeLevels, TheGivenRowsAndTheVipComingLast) {
  // The expected totals of one level without the upgrade. The sum covers every delay, the first
  // one included, and each of the behaviours and types texts adds up to the number of entries.
  struct Row {
    LevelKey key;
    double tray;
    const char* stars;
    int entries, customers;
    double first, sum;
    const char *behaviours, *types, *sizes;
    int fixed;
    bool vip;
  } rows[] = {
      {{2, 3, 1, 0},
       4,
       "800, 1200, 1875",
       14,
       14,
       2500,
       97000,
       "counter 11, fitting 1, fittingMinigame 2",
       "c3regular 4, c3regular2 4, c3rich 2, c3senior 3, c3seniorman 1",
       "1 3, 2 8",
       3,
       true},
      {{2, 3, 2, 0},
       4,
       "1325, 2025, 2825",
       17,
       19,
       500,
       121000,
       "counter 13, fitting 1, fittingMinigame 1, special 1, specialMinigame 1",
       "c3regular 11, c3rich 3, c3senior 3",
       "1 2, 2 13, 4 1",
       1,
       true},
      {{2, 3, 2, 1},
       4,
       "4000, 4750, 5500",
       30,
       30,
       1000,
       185500,
       "challenge1_priyaorder 5, challenge1_raniorder 4, counter 17, fitting 3, fittingDouble 1",
       "c3priya 5, c3rani 4, c3regular 8, c3regular2 7, c3rich 3, c3senior 2, c3seniorman 1",
       "1 1, 2 25, 3 3, 4 1",
       0,
       false},
      {{2, 3, 3, 0},
       5,
       "1675, 2600, 3800",
       20,
       23,
       500,
       162500,
       "counter 11, fitting 3, fittingDouble 1, fittingMinigame 2, special 2, specialMinigame 1",
       "c3regular 5, c3regular2 6, c3rich 5, c3senior 3, c3seniorman 1",
       "1 5, 2 14",
       1,
       true},
      {{2, 3, 4, 0},
       5,
       "1400, 2300, 3625",
       21,
       28,
       1000,
       180500,
       "counter 14, fitting 2, fittingDouble 1, fittingMinigame 1, special 2, specialMinigame 1",
       "c3regular 7, c3regular2 5, c3rich 6, c3senior 2, c3seniorman 1",
       "1 2, 2 14, 4 2",
       3,
       true},
      {{2, 3, 4, 1},
       5,
       "2650, 3025, 3575",
       21,
       26,
       1300,
       143500,
       "counter 13, fitting 5, special 2, specialMinigame 1",
       "c3regular 4, c3regular2 4, c3rich 6, c3senior 4, c3seniorman 2, list 1",
       "2 13, 4 1",
       7,
       true},
      {{2, 3, 5, 0},
       5,
       "1350, 2250, 3550",
       22,
       26,
       1000,
       185500,
       "counter 16, fitting 2, fittingMinigame 2, special 1, specialMinigame 1",
       "c3regular 6, c3regular2 5, c3rich 6, c3senior 4, list 1",
       "1 5, 2 14, 4 1",
       2,
       true},
      {{2, 3, 6, 0},
       5,
       "1750, 2775, 3725",
       22,
       27,
       1000,
       178700,
       "counter 15, fitting 1, fittingDouble 1, fittingMinigame 2, special 2, specialMinigame 1",
       "c3regular 4, c3regular2 5, c3rich 7, c3senior 3, c3seniorman 2, list 1",
       "1 4, 2 15, 3 1, 4 1",
       1,
       true},
  };
  // Played without the upgrade, nothing is taken off the end of the list, so the totals are those
  // of the full list and last must be nil.
  for (const Row& r : rows) {
    std::string label = levelName(r.key);
    Summary s = summarize(r.key, false);
    EXPECT_EQ(s.tray, r.tray) << label;
    EXPECT_EQ(s.stars, r.stars) << label;
    EXPECT_EQ(s.entries, r.entries) << label;
    EXPECT_EQ(s.customers, r.customers) << label;
    EXPECT_EQ(s.first, r.first) << label;
    EXPECT_EQ(s.sum, r.sum) << label;
    EXPECT_EQ(s.behaviours, r.behaviours) << label;
    EXPECT_EQ(s.types, r.types) << label;
    EXPECT_EQ(s.sizes, r.sizes) << label;
    EXPECT_EQ(s.fixed, r.fixed) << label;
    EXPECT_TRUE(s.last.isNil()) << label << ": a VIP without the upgrade";
  }
  // With the upgrade: the VIP comes last exactly where the rule says, our story levels included.
  for (int level = 1; level <= 10; ++level)
    for (int bonus : {0, 1}) {
      // The key ends with the level and the bonus number, 0 for the plain level and 1 for its
      // challenge. Keys without a specification are passed over.
      LevelKey k{2, 3, level, bonus};
      if (!levelSpec(k).isTable() || (level == 10 && bonus == 1)) continue;
      // Every plain level gets the VIP, and of the challenges only level 4's: {2, 3, 2, 1} gives
      // false, {2, 3, 4, 1} gives true.
      bool vip = (bonus == 0) || level == 4;
      Summary s = summarize(k, true);
      // A fatal check, since the lines below read fields of the entry and need it to be a table.
      ASSERT_EQ(s.last.isTable(), vip) << levelName(k);
      if (!vip) continue;
      EXPECT_EQ(toText(s.last["behaviourID"]), "counter");
      EXPECT_EQ(s.last["orderSize"], Value(2));
      EXPECT_EQ(s.last["delay"], Value(1000));
    }
}

// Each event file alone, as a scene loads it: its descriptors, and every id that its tasks or
// its level's scripted event name is one of them.
TEST(ChapterThreeLevels, TheEventFilesAndTheIdsTheyAndTheirEventsName) {
  // A level with an event file and the number of descriptors that file must register. With 0 the
  // file still has to load, and any id named by the level's events would then fail, as there is
  // none to match it.
  struct File {
    LevelKey key;
    int descriptors;
  } files[] = {{{2, 3, 2, 0}, 6}, {{2, 3, 2, 1}, 0}, {{2, 3, 4, 1}, 1}, {{2, 3, 5, 0}, 11}};
  for (const File& f : files) {
    std::string label = levelName(f.key);
    quietGame();
    LevelDescription d = buildLevelDescription(f.key);
    // A fresh table for each file keeps the descriptors of the file before it out of the count, so
    // an id can't be found just because another level registered it.
    setGlobal("animationsDesc", Value(Table::make()));
    ContentResult r = doContent(levelFolder(f.key) + "/gameplay_animations");
    ASSERT_TRUE(r.ok) << r.error;
    std::map<std::string, int> ids;
    std::vector<std::string> named;
    global("animationsDesc").asTable()->forEach([&](const Value& k, const Value& desc) {
      EXPECT_EQ(desc["idx"], k) << label;
      // Ids are counted rather than put in a set, so that two descriptors sharing an id show up as
      // a count of 2 in the check after the loops.
      ++ids[toText(desc["id"])];
      Table* list = desc["list"].asTable();
      if (list)
        list->forEach([&](const Value&, const Value& rec) {
          // The names are only collected here and looked up once the whole file has been walked,
          // because a task may name a descriptor that the walk reaches later.
          for (const char* field : {"onPassedAnimation", "onFailedAnimation"})
            if (rec[field].isString()) named.push_back(rec[field].str());
        });
    });
    d.desc->rawget(Value("objects")).asTable()->forEach([&](const Value&, const Value& decl) {
      if (decl["class"] != Value("PlayAnimationEvent")) return;
      Table* start = decl["StartAnimationIDs"].asTable();
      // An event without a list of start ids is allowed: start is null then, the loop does nothing
      // and the expected number of steps is 0.
      for (size_t i = 1; start && i <= start->length(); ++i)
        named.push_back(toText(start->rawget(Value(double(i)))));
      EXPECT_EQ(decl["eventSteps"], Value(double(start ? start->length() : 0))) << label;
      for (const char* field : {"SuccessAnimationID", "FailAnimationID"})
        if (decl[field].isString()) named.push_back(decl[field].str());
    });
    int total = 0;
    for (const auto& [id, n] : ids) {
      EXPECT_EQ(n, 1) << label << " " << id;
      total += n;
    }
    EXPECT_EQ(total, f.descriptors) << label;
    for (const std::string& id : named) EXPECT_TRUE(ids.count(id)) << label << " names " << id;
  }
}

// Every level of the chapter, played by the scripted player; a line per customer happening.
struct Played {
  // The lines of one play in order, with the last one repeated in result, since the test reads the
  // served and stars counts from it.
  std::vector<std::string> lines;
  std::string error, result;
};

Played play(const LevelKey& k, uint64_t seed) {
  quietGame(seed);
  std::unique_ptr<ScriptedPlayer> player;
  // The player needs a built level, so it is made in the first call of the frame function and kept
  // for the later ones. It lives outside the lambda; making it anew each frame would lose whatever
  // it remembers between frames.
  Playback p = playLevelKey(k, seed, {}, [&player](Level& level) -> std::string {
    if (!player) player = std::make_unique<ScriptedPlayer>(level);
    player->frame();
    return "";
  });
  Played out;
  out.lines = p.lines;
  out.error = p.error;
  if (!p.lines.empty()) out.result = p.lines.back();
  return out;
}

// Reads the number that follows a word in a line. In "x served 12" the match starts at 1, and 1 +
// 6 + 2 skips the word and both spaces to reach "12". The word needs a space on each side. A
// missing word gives -1, which fails both the served and the stars check.
int number(const std::string& line, const std::string& word) {
  size_t at = line.find(" " + word + " ");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + word.size() + 2));
}

TEST(ChapterThreeLevels, EveryLevelPlaysToItsEndByTheScriptedPlayer) {
  for (int level = 1; level <= 10; ++level)
    for (int bonus : {0, 1}) {
      LevelKey k{2, 3, level, bonus};
      if (!levelSpec(k).isTable()) continue;
      for (uint64_t seed : {1, 7}) {
        std::string label = levelName(k) + " seed " + std::to_string(seed);
        Played p = play(k, seed);
        ASSERT_TRUE(p.error.empty()) << label << ": " << p.error;
        EXPECT_TRUE(rt().assertions.empty()) << label << ": " << rt().assertions.front();
        EXPECT_GT(number(p.result, "served"), 0) << label << ": " << p.result;
        // Plain levels must earn at least one star; a challenge only has to serve somebody.
        if (bonus == 0) {
          EXPECT_GE(number(p.result, "stars"), 1) << label << ": " << p.result;
        }
        // The same key and seed must give the same lines again, from a game started anew. One seed
        // is enough for this, as it costs another full play of each level.
        if (seed == 1) {
          EXPECT_EQ(play(k, seed).lines, p.lines) << label;
        }
      }
    }
}

// The level's objects by name, in the level built from the key's description.
Value object(Level& level, const char* name) {
  return first(invoke(Value(&level), "getObject", name));
}

// Advances the game in steps of 16 ms until at least the given time has passed, so the time is
// rounded up: run(100) makes 7 ticks, 112 ms.
void run(double ms) {
  for (double t = 0; t < ms; t += 16) mainLoop().tick(16);
}

TEST(ChapterThreeLevels, LevelFoursEndOfARequestServesThatLevelOnly) {
  quietGame();
  // Taken from the class before the level is built, as the value that must be back there once the
  // level has ended.
  Value stock = Value(getClass("RequestEvent"))["removeRequest"];
  Ref<Level> level = buildLevelInScene(buildLevelDescription({2, 3, 4, 0}));
  playToShift(*level);
  Value jenny = object(*level, "event4_jenny"), event = object(*level, "event4_request");
  ASSERT_TRUE(jenny.isTable() && event.isTable());
  Value before = jenny["defaultAnimation"];
  // A fulfilled request leaves her as she is; a missed one makes her tired.
  for (bool answered : {true, false}) {
    while (event["eventState"] != Value("requesting") && !level->levelEnded) run(16);
    // The wait above also stops when the level ends, so a request that never comes fails here
    // instead of looping for ever.
    EXPECT_TRUE(jenny["clickable"].truthy());
    if (answered) {
      // Her visibility is set by hand and her click handler called directly, so this half doesn't
      // depend on the level showing her or on the input path.
      jenny.asTable()->set(Value("visible"), true);
      invoke(jenny, "onClick");
      while (event["eventState"] == Value("delivering") ||
             event["eventState"] == Value("requesting"))
        run(16);
      EXPECT_EQ(event["eventStepsPassed"], Value(1));
      EXPECT_EQ(jenny["defaultAnimation"], before);
    } else {
      while (event["eventState"] == Value("requesting")) run(16);
      EXPECT_EQ(toText(jenny["defaultAnimation"]), "armsupc");
    }
    EXPECT_FALSE(jenny["clickable"].truthy());
  }
  level->endLevel();
  EXPECT_EQ(Value(getClass("RequestEvent"))["removeRequest"], stock);
  // A second level is built after the first has ended, to show that level 4's own version doesn't
  // come back with the next one.
  Ref<Level> next = buildLevelInScene(buildLevelDescription({2, 3, 5, 0}));
  EXPECT_EQ(Value(getClass("RequestEvent"))["removeRequest"], stock);
  next->endLevel();
}

TEST(ChapterThreeLevels, ChallengeTwosSourcesLockEachOtherForTenSeconds) {
  quietGame();
  Ref<Level> level = buildLevelInScene(buildLevelDescription({2, 3, 4, 1}));
  run(500);
  Value p1 = object(*level, "challenge2_p1"), p2 = object(*level, "challenge2_p2");
  auto clickable = [&] {
    // One digit per source, p1 first: "11" when both can be clicked, "00" when both are locked.
    return std::to_string(asNode(p1)->clickable) + std::to_string(asNode(p2)->clickable);
  };
  // Each source gets its turn, so both are shown to lock the pair. The "11" at the top of the
  // second round also proves that the first lock was lifted.
  for (Value clicked : {p2, p1}) {
    EXPECT_EQ(clickable(), "11");
    ScriptedPlayer player(*level);
    player.click(clicked);
    run(100);
    EXPECT_EQ(clickable(), "00");
    Value tasks = first(invoke(global("taskSystem"), "getTasksFor", global("hero")));
    EXPECT_GT(tasks.asTable()->length(), 0u) << "the source's own click sent the heroine";
    // The 112 ms already run and the 9808 of this call make 9920 ms, just short of ten seconds, so
    // the lock must still hold. The next 400 bring it to 10320, and it must be gone.
    run(9800);
    EXPECT_EQ(clickable(), "00");
    run(400);
  }
  EXPECT_EQ(clickable(), "11");
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

}  // namespace
}  // namespace lo::test
