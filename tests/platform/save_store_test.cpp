// The save store: profiles and settings saved and loaded, generations, broken and hostile files.
#include "platform/profile/save_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "engine/serialize.h"
#include "platform/core/script_services.h"
#include "platform/platform.h"

namespace lo {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each byte as stored, so two generations can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed before the
// function returns and the next boot sees the full text.
void writeText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// A booted engine over a fresh temporary LORISA_DATA_DIR; reboot() is the next start of the game.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the XXXXXX in this buffer, so the folder's real name is known only after
    // the call.
    std::string templ = (fs::temp_directory_path() / "lorisa-data-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    folder = templ;
    ::setenv("LORISA_DATA_DIR", folder.c_str(), 1);
    // The boot has to follow the setenv: it loads the profile from the folder the variable names.
    reboot();
  }
  void TearDown() override {
    ::unsetenv("LORISA_DATA_DIR");
    // One test takes the write permission away, and without it the files inside could not be
    // removed.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder);
  }
  // Nothing is saved on the way, so changes that were not yet written are lost. The list of engine
  // errors starts empty again, so what a test reads after a reboot comes from that start.
  static void reboot() {
    bootPlatform(1);
    rt().assertMode = AssertMode::Record;
    rt().quiet = true;
  }
  // Looked up anew on each call, because a reboot or a change of profile puts another table behind
  // the global. A Value kept from before would still show the old profile.
  static Value player() { return global("player"); }
  static void set(const Value& t, const char* key, Value v) { t.asTable()->set(Value(key), v); }
  static bool saveToDisk() { return first(invoke(player(), "saveToDisk")).truthy(); }
  // Called on the Scene class itself, so no scene has to be current.
  static void changePlayer(const Value& id) {
    invoke(Value(getClass("Scene")), "changePlayer", id);
  }
  // The saved form of the player's profile, as text to compare.
  static std::string profileText() {
    return serialize(Value("p"), Value(savedFields(
                                     *player().asTable(),
                                     {"class", "achievementManager", "upgradeManager"}, "player")));
  }
  // QF.name(args...), called as the game calls it.
  template <typename... A>
  static Value qf(const char* name, A... args) {
    // Turns each argument into a Value. The name may hold dots of its own:
    // "settings.saveToRegistry" is looked up as QF.settings.saveToRegistry.
    Values values{Value(args)...};
    return first(global(std::string("QF.") + name).call(values));
  }
  static Value key(double chapter, double level, double bonus = 0) {
    return Value(
        record({{"seasonID", 2}, {"chapterID", chapter}, {"levelID", level}, {"bonusID", bonus}}));
  }
  // Looks for a part of the message, so a test need not spell out the folder's random name or the
  // position within a line.
  bool reported(const std::string& part) const {
    for (const std::string& e : engineErrors())
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  fs::path file(const char* name) const { return fs::path(folder) / name; }
  // Two generations saved (coins 5, then 7), the current file spoilt, the next start: the previous
  // generation loads, the file is reported and kept aside (then `check` runs), and the next save
  // holds.
  void expectKeptAside(const std::function<void(const fs::path&)>& spoil, const char* report,
                       const std::function<void()>& check = {}) {
    // Starting from an empty folder lets each case in a loop expect the name broken-1; files left
    // from the case before could push the number up.
    fs::remove_all(folder);
    fs::create_directory(folder);
    reboot();
    set(player(), "coins", 5);
    saveToDisk();
    set(player(), "coins", 7);
    // The second save moves the file with 5 coins to the previous generation and writes 7 as the
    // current one. With the current file spoilt, 5 is therefore the value that shows a fallback,
    // while 7 or 0 would show something else.
    saveToDisk();
    spoil(file("profile_1.cfg"));
    reboot();
    EXPECT_EQ(player()["coins"].asNumber(), 5);
    EXPECT_TRUE(reported(report));
    EXPECT_TRUE(reported("kept aside as " + file("profile_1.cfg.broken-1").string()));
    // Runs before the next save and reboot, while the errors of this start can still be read.
    if (check) check();
    set(player(), "coins", 8);
    EXPECT_TRUE(saveToDisk());
    reboot();
    EXPECT_EQ(player()["coins"].asNumber(), 8);
    // An empty list shows that the broken file was dealt with once: kept aside, it is not read or
    // reported again.
    EXPECT_TRUE(engineErrors().empty());
  }
  std::string folder;
};

// Gives fields, level stats, achievements, upgrades and settings values of their own, notes their
// serialized text, saves and boots again. Equal text proves the plain data; the managers are then
// asked directly, because what matters there is how they answer.
TEST_F(SaveStoreTest, EveryProfileFieldAndSettingSurvivesASaveAndALoad) {
  Value p = player();
  for (auto [k, v] : std::initializer_list<std::pair<const char*, Value>>{
           {"coins", 1234},
           {"diamonds", 56},
           {"mapPage", 3},
           {"currentEndlessChapter", 4},
           {"sawEndlessFeedback", true},
           {"showHints", false},
           {"skipAllStory", true},
           {"difficultyFrac", 0.25},
           {"metaDifficultyFrac", 0.75},
           {"unlockedLevel", key(3, 7)},
           {"unlockedDollItems", Value(record({{"Dress01", true}, {"Shoes 2", true}}))},
           {"equippedDollItems", Value(record({{"dress", "Dress01"}, {"shoes", "Shoes 2"}}))},
           {"achievement17", Value(record({{"Dress01", true}}))}})
    set(p, k, v);
  invoke(p, "setChapterLevelScene", key(3, 5, 1), 2);
  invoke(p, "resetEndlessSpinTime");
  // The table handed back is the profile's own record and not a copy: the values set on it below
  // are saved with the profile, as the miceFound check after the reboot shows.
  Value stats = first(invoke(p, "getLevelStats", key(2, 4)));
  for (auto [k, v] :
       std::initializer_list<std::pair<const char*, Value>>{{"completionState", 3},
                                                            {"seenStarAnimation", true},
                                                            {"miceFound", 2},
                                                            {"hasCompletedChallenge", true}})
    set(stats, k, v);
  // Pushed straight into the list the profile holds, so no setter is involved.
  first(invoke(p, "getUpgradeSelection")).asTable()->push(Value("upgrade03"));
  Value achievements = p["achievementManager"], upgrades = p["upgradeManager"];
  // Without an amount the progress completes ACHIEVEMENT_3. ACHIEVEMENT_9 gets 0.5 and stays open,
  // so both a finished and a half-done state go through the file.
  invoke(achievements, "addProgress", "ACHIEVEMENT_3");
  invoke(first(invoke(achievements, "getAchievement", "ACHIEVEMENT_3")), "setSeenUnlockAnimation");
  invoke(achievements, "addProgress", "ACHIEVEMENT_9", 0.5);
  setGlobal("upgradesv2",
            Value(record({{"chapter03", record({{"upgrade06", record({{"price", 600}})}})}})));
  // Both numbers count from zero: 2 and 5 stand for the chapter03 and upgrade06 declared just
  // above.
  invoke(upgrades, "buyUpgrade", 2, 5);
  Value settings = global("QF.settings");
  for (auto [k, v] : std::initializer_list<std::pair<const char*, Value>>{{"soundvolume", 0.3},
                                                                          {"musicvolume", 0},
                                                                          {"fullscreen", true},
                                                                          {"language", "de"},
                                                                          {"languageSet", true}})
    set(settings, k, v);
  // Taken after the last change and before the save, so a save that altered the profile in memory
  // would show up as a difference too.
  std::string before = profileText();
  std::string settingsBefore = serialize(Value("s"), settings);
  EXPECT_TRUE(saveToDisk());
  EXPECT_TRUE(qf("settings.saveToRegistry").truthy());
  // Adds one failure for each message, so the run prints what went wrong and not just that a list
  // was not empty.
  for (auto& e : engineErrors()) ADD_FAILURE() << e;
  for (auto& e : rt().assertions) ADD_FAILURE() << e;

  reboot();
  EXPECT_EQ(profileText(), before);
  EXPECT_EQ(serialize(Value("s"), global("QF.settings")), settingsBefore);
  // The old Value still points at the table from before the reboot and would pass the checks
  // without any loading.
  p = player();
  EXPECT_EQ(first(invoke(p, "getLevelStats", key(2, 4)))["miceFound"].asNumber(), 2);
  EXPECT_EQ(first(invoke(p["upgradeManager"], "isUpgradeUnlocked", 2, 5)), Value(true));
  // The same numbers swapped: this fails if chapter and upgrade change places on the way through
  // the file.
  EXPECT_EQ(first(invoke(p["upgradeManager"], "isUpgradeUnlocked", 5, 2)), Value(false));
  Value third = first(invoke(p["achievementManager"], "getAchievement", "ACHIEVEMENT_3"));
  EXPECT_TRUE(third["achieved"].truthy());
  EXPECT_TRUE(third["seenUnlockAnimation"].truthy());
  Value ninth = first(invoke(p["achievementManager"], "getAchievement", "ACHIEVEMENT_9"));
  EXPECT_EQ(ninth["currentProgress"].asNumber(), 0.5);
  EXPECT_FALSE(ninth["achieved"].truthy());
  EXPECT_EQ(first(invoke(p, "timeToEndlessReset")).asNumber(), 86400);
  EXPECT_TRUE(engineErrors().empty());
  EXPECT_TRUE(fs::exists(file("profile_1.cfg")));
  EXPECT_TRUE(fs::exists(file("settings.cfg")));
}

// Progress not yet saved is kept when the game closes itself.
TEST_F(SaveStoreTest, ClosingTheGameSavesTheLoadedProfile) {
  // Slot 2 instead of the one chosen at start, so closing has to save the profile in use and not a
  // fixed one.
  changePlayer(2);
  set(player(), "coins", 70);
  invoke(Value(getClass("Scene")), "closeGame");
  reboot();
  changePlayer(2);
  EXPECT_EQ(player()["coins"].asNumber(), 70);
}

TEST_F(SaveStoreTest, FiveProfilesAreIndependent) {
  for (int id = 1; id <= 5; ++id) {
    changePlayer(id);
    EXPECT_EQ(player()["id"].asNumber(), id);
    // The slot before was left with coins, so a zero here shows that a new profile takes nothing
    // over from it.
    EXPECT_EQ(player()["coins"].asNumber(), 0);
    set(player(), "coins", id * 10);
    set(player(), "unlockedLevel", key(id, id + 1));
    saveToDisk();
  }
  reboot();
  Value slots = qf("players");
  ASSERT_EQ(slots.asTable()->length(), 5u);
  // Slot 3 was given key(3, 4), so its entry has to show season 2, chapter 3 and level 4.
  Value third = slots[Value(3)];
  EXPECT_EQ(third["id"].asNumber(), 3);
  EXPECT_EQ(third["season"].asNumber(), 2);
  EXPECT_EQ(third["chapter"].asNumber(), 3);
  EXPECT_EQ(third["level"].asNumber(), 4);
  EXPECT_EQ(player()["coins"].asNumber(), 50);  // the profile chosen last comes back
  changePlayer(4);
  EXPECT_EQ(player()["coins"].asNumber(), 40);

  // Slot 4 is loaded at this point. Resetting another slot deletes that slot's file and leaves the
  // loaded profile with its 40 coins.
  qf("resetPlayer", 2);
  EXPECT_EQ(player()["coins"].asNumber(), 40);
  EXPECT_FALSE(fs::exists(file("profile_2.cfg")));
  reboot();
  slots = qf("players");
  ASSERT_EQ(slots.asTable()->length(), 4u);
  // The list closes the gap: with slot 2 gone, position 2 holds the profile with id 3. A position
  // in this list is therefore no slot number; use the id field.
  EXPECT_EQ(slots[Value(2)]["id"].asNumber(), 3);
  changePlayer(2);
  EXPECT_EQ(player()["coins"].asNumber(), 0);
  changePlayer(5);
  EXPECT_EQ(player()["coins"].asNumber(), 50);

  // Slots run from 1 to 5. Slot 6 is refused, and so is "1" as a string, though the message for it
  // reads like one for a number. Both calls leave profile 5 loaded.
  changePlayer(6);
  qf("resetPlayer", "1");
  EXPECT_EQ(player()["id"].asNumber(), 5);
  EXPECT_TRUE(reported("scene:changePlayer: no profile slot 6"));
  EXPECT_TRUE(reported("QF.resetPlayer: no profile slot 1"));
}

TEST_F(SaveStoreTest, ACrashBetweenWritingAndRenamingLosesNothing) {
  set(player(), "coins", 5);
  saveToDisk();
  std::string saved = readText(file("profile_1.cfg"));
  // The next save was cut off after its temporary file was half written and the current file
  // was linked as the previous generation.
  writeText(file("profile_1.cfg.tmp"), saved.substr(0, saved.size() / 2));
  // Copied and not moved: at the moment of the crash the current file is still in place, and both
  // names hold the same complete text.
  fs::copy_file(file("profile_1.cfg"), file("profile_1.cfg.prev"));
  reboot();
  EXPECT_EQ(player()["coins"].asNumber(), 5);
  // The half-written temporary file is neither loaded nor reported, since an interrupted save is
  // no damage to the current file.
  EXPECT_TRUE(engineErrors().empty());

  set(player(), "coins", 9);
  EXPECT_TRUE(saveToDisk());
  EXPECT_FALSE(fs::exists(file("profile_1.cfg.tmp")));
  // The next save replaces the leftover temporary file and keeps the former current file, byte for
  // byte, as the previous generation.
  EXPECT_EQ(readText(file("profile_1.cfg.prev")), saved);
  reboot();
  EXPECT_EQ(player()["coins"].asNumber(), 9);
}

TEST_F(SaveStoreTest, ABrokenFileIsReportedKeptAsideAndThePreviousGenerationLoads) {
  struct Case {
    const char* what;
    // Takes the text of a good file and returns the spoilt text to put in its place.
    std::function<std::string(const std::string&)> spoil;
    const char* report;
  };
  // Some cases fail to parse and some parse well but are refused. Cut just before saved.version,
  // the text is still valid line by line, so the missing version is what gives the cut away. The
  // "code" case holds a call, which has to be refused without being run.
  const Case cases[] = {
      {"cut inside a line", [](const std::string& t) { return t.substr(0, t.size() - 4); },
       "profile_1.cfg:"},
      {"cut at a line end",
       [](const std::string& t) { return t.substr(0, t.find("saved.version")); },
       "profile_1.cfg: no version"},
      {"empty", [](const std::string&) { return std::string(); }, "profile_1.cfg: no version"},
      {"garbage", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\xff\xfe", 10); },
       "profile_1.cfg:1:"},
      {"unknown version",
       [](const std::string& t) {
         return t.substr(0, t.find("saved.version")) + "saved.version = 7\n";
       },
       "profile_1.cfg: unknown version 7"},
      {"code", [](const std::string&) { return std::string("saved = QF.resetPlayer(1)\n"); },
       "only literals, tables and names written before are data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Remembers the spoilt text, so the check can show that the file kept aside holds exactly
    // these bytes and was not rewritten or shortened.
    std::string spoilt;
    expectKeptAside(
        [&](const fs::path& p) {
          spoilt = c.spoil(readText(p));
          writeText(p, spoilt);
        },
        c.report,
        [&] {
          EXPECT_TRUE(reported("loaded the previous generation"));
          EXPECT_EQ(readText(file("profile_1.cfg.broken-1")), spoilt);
        });
  }
}

// Files that parse but are hostile as data, and things that are no files: each is reported and
// kept aside, the previous generation loads, and the next save succeeds. The alarm turns a load
// that blocks or runs without end into a failure instead of a stalled run.
TEST_F(SaveStoreTest, AHostileFileIsKeptAsideAndThePreviousGenerationLoads) {
  ::alarm(60);
  // The returned function holds just the pointer to the lines. That works because the callers pass
  // string literals, which last for the whole run.
  auto appended = [](const char* lines) {
    return [lines](const fs::path& p) { writeText(p, readText(p) + lines); };
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* report;
  };
  // Chains of tables, each assigned under the one before.
  auto chainOf = [](int levels) {
    std::string lines, name = "saved.data.deep";
    // The name grows after each line: two levels give "saved.data.deep = {}" and then
    // "saved.data.deep.d = {}".
    for (int i = 0; i < levels; ++i, name += ".d") lines += name + " = {}\n";
    return lines;
  };
  // Two lengths for two limits: 40 levels are refused by the depth limit of 32, 1201 with a
  // different message. The strings must outlive the table of cases, whose functions refer to them.
  std::string chain40 = chainOf(40), chain1201 = chainOf(1201);
  // A table may stand in one place only, so one used twice is refused like a cycle, even though it
  // would come to an end.
  const Case cases[] = {
      {"a cycle", appended("saved.data.loop = saved.data\n"), "a table stands twice"},
      {"a table holding itself", appended("saved.data.me = {}\nsaved.data.me.me = saved.data.me\n"),
       "a table stands twice"},
      {"a chain of 40 levels", [&](const fs::path& p) { writeText(p, readText(p) + chain40); },
       "nested deeper than 32"},
      {"a chain of 1201 levels", [&](const fs::path& p) { writeText(p, readText(p) + chain1201); },
       "too many nested levels"},
      {"shared tables that would multiply",
       appended("saved.data.a = {}\nsaved.data.b = { saved.data.a, saved.data.a }\n"),
       "a table stands twice"},
      {"a pipe",
       [](const fs::path& p) {
         fs::remove(p);
         // Opening a pipe for reading waits until somebody writes to it, so the store has to look
         // at the kind of file before opening it.
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
       },
       "not a regular file"},
      {"a link",
       [this](const fs::path& p) {
         // The link leads to a complete, valid file. It is therefore refused for being a link and
         // not for its content.
         fs::rename(p, file("elsewhere.cfg"));
         fs::create_symlink(file("elsewhere.cfg"), p);
       },
       "a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectKeptAside(c.make, c.report);
  }
  // The link is the last case and the folder is cleared only when a case begins, so elsewhere.cfg
  // is still here. It must not have received the 8 coins of the save that followed.
  EXPECT_EQ(readText(file("elsewhere.cfg")).find("coins = 8"), std::string::npos)
      << "the planted link was not written through";
  ::alarm(0);
}

// A number that is not finite is dropped and the rest of the record kept.
TEST_F(SaveStoreTest, ANonFiniteFieldIsDroppedAndTheRestKept) {
  set(player(), "coins", 5);
  set(player(), "diamonds", 3);
  saveToDisk();
  std::string text = readText(file("profile_1.cfg"));
  size_t at = text.find("saved.data.diamonds = 3");
  ASSERT_NE(at, std::string::npos);
  // 23 is the length of "saved.data.diamonds = 3". The new number, 1e999, is beyond the range of a
  // double and becomes infinity when read.
  writeText(file("profile_1.cfg"), text.replace(at, 23, "saved.data.diamonds = 1e999"));
  reboot();
  EXPECT_EQ(player()["coins"].asNumber(), 5);
  // The dropped field falls back to its default of 0, while the coins beside it keep their 5.
  EXPECT_EQ(player()["diamonds"].asNumber(), 0);
  EXPECT_FALSE(fs::exists(file("profile_1.cfg.broken-1")));
}

// A save whose temporary file cannot be made keeps both generations as they were; a link planted
// at the temporary name is removed, not written through.
TEST_F(SaveStoreTest, AFailedSaveKeepsThePreviousGeneration) {
  set(player(), "coins", 5);
  saveToDisk();
  set(player(), "coins", 6);
  saveToDisk();
  std::string current = readText(file("profile_1.cfg"));
  std::string previous = readText(file("profile_1.cfg.prev"));
  fs::create_directory(file("profile_1.cfg.tmp"));
  // A folder with something in it can be neither opened as the temporary file nor removed by a
  // plain delete, so this save has to fail at its first step.
  writeText(file("profile_1.cfg.tmp") / "x", "");
  set(player(), "coins", 7);
  EXPECT_FALSE(saveToDisk());
  EXPECT_EQ(readText(file("profile_1.cfg")), current);
  // The current file may become the previous generation only once the new one is written. If that
  // came first, a failed save would cost the older generation.
  EXPECT_EQ(readText(file("profile_1.cfg.prev")), previous);
  fs::remove_all(file("profile_1.cfg.tmp"));
  writeText(file("target"), "untouched");
  fs::create_symlink(file("target"), file("profile_1.cfg.tmp"));
  EXPECT_TRUE(saveToDisk());
  EXPECT_EQ(readText(file("target")), "untouched");
  // Before this save the files held 6 and 5 coins. One step on, the previous generation holds 6,
  // which shows that the failed attempt did not move the generations along.
  EXPECT_EQ(readText(file("profile_1.cfg.prev")), current);
}

// Saved fields that would hide the player's methods are refused, and fields of the wrong type
// give way to their defaults: level 1-1 stays playable and the profile still saves.
TEST_F(SaveStoreTest, SavedFieldsCannotHideMethodsOrBreakTheirTypes) {
  set(player(), "coins", 5);
  saveToDisk();
  // The lines come after the genuine ones, so for unlockedLevel and levelStats the bad value
  // replaces a good one written earlier in the same file.
  writeText(file("profile_1.cfg"),
            readText(file("profile_1.cfg")) +
                "saved.data.canPlayLevel = \"x\"\nsaved.data.saveToDisk = 1\n"
                "saved.data.unlockedLevel = \"everything\"\nsaved.data.levelStats = 3\n");
  reboot();
  const std::vector<std::string> refused = {"canPlayLevel", "saveToDisk", "unlockedLevel",
                                            "levelStats"};
  // Each refused field has to leave an assertion that quotes its name. They can be read here
  // because the fixture records assertions.
  for (const std::string& name : refused)
    EXPECT_TRUE(std::any_of(
        rt().assertions.begin(), rt().assertions.end(),
        [&](const std::string& a) { return a.find("'" + name + "'") != std::string::npos; }))
        << name;
  // A saved string under this name would otherwise stand in front of the method, and the game
  // could no longer call it.
  EXPECT_TRUE(player()["canPlayLevel"].isCallable());
  EXPECT_TRUE(first(invoke(player(), "canPlayLevel", key(1, 1))).truthy());
  EXPECT_EQ(player()["unlockedLevel"]["levelID"].asNumber(), 1);
  // The refused fields do not cost the rest of the file: the coins are still read from it.
  EXPECT_EQ(player()["coins"].asNumber(), 5);
  set(player(), "coins", 6);
  EXPECT_TRUE(saveToDisk());
  reboot();
  EXPECT_EQ(player()["coins"].asNumber(), 6);
  // No assertion after a save and a reboot means the refused fields were not written back. The
  // message is built only on failure, when the list has a first entry.
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

// serializeTable from content writes inside the data folder only.
TEST_F(SaveStoreTest, SerializeTableWritesOnlyInsideTheDataFolder) {
  Value write = global("serializeTable");
  // An absolute path, one that climbs out at once, and one that first goes down:
  // "a/../../outside.cfg" comes to the same place as "../outside.cfg".
  for (const char* path : {"/tmp/lorisa-outside.cfg", "../outside.cfg", "a/../../outside.cfg"}) {
    SCOPED_TRACE(path);
    Values r = write.call(Values{Value("x"), Value(1), Value(path)});
    // A refusal returns two values, the second being the message. A successful write returns one,
    // as the last call of this test shows.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NE(r[1].str().find("only inside the data folder"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists("/tmp/lorisa-outside.cfg"));
  EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "outside.cfg"));
  Values ok = write.call(Values{Value("x"), Value(1), Value("kept.cfg")});
  EXPECT_EQ(ok.size(), 1u);
  EXPECT_EQ(readText(file("kept.cfg")), "x = 1\n\n");
}

TEST_F(SaveStoreTest, WhenNoGenerationReadsBackTheGameStartsAfreshAndKeepsBoth) {
  set(player(), "coins", 5);
  saveToDisk();
  // Saved twice so that a previous generation exists too; both are spoilt below.
  saveToDisk();
  qf("settings.saveToRegistry");
  writeText(file("profile_1.cfg"), "saved = {");
  writeText(file("profile_1.cfg.prev"), "saved = 1 +");
  writeText(file("settings.cfg"), "\xff");
  reboot();
  EXPECT_EQ(player()["coins"].asNumber(), 0);
  EXPECT_EQ(global("QF.settings")["language"].str(), "en_US");
  EXPECT_TRUE(reported("no generation reads back; starting afresh"));
  EXPECT_TRUE(reported("settings.cfg:1:1:"));
  // Each unreadable file gets a name of its own, so the player's data can still be looked at by
  // hand after the fresh start.
  for (const char* aside :
       {"profile_1.cfg.broken-1", "profile_1.cfg.prev.broken-1", "settings.cfg.broken-1"})
    EXPECT_TRUE(fs::exists(file(aside))) << aside;
}

TEST_F(SaveStoreTest, AReadOnlyDataFolderGivesAClearErrorAndTheGameGoesOnInMemory) {
  set(player(), "coins", 5);
  saveToDisk();
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // Permissions do not hold back the superuser: a folder behind a plain file does.
  if (std::ofstream(file("probe"))) {
    fs::permissions(folder, fs::perms::owner_all);
    // A folder cannot exist below a plain file, so creating "plain/data" fails for the superuser
    // as well.
    writeText(file("plain"), "");
    ::setenv("LORISA_DATA_DIR", file("plain/data").c_str(), 1);
    // The data folder is taken up at boot, so the new path needs another start. That start forgets
    // the coins, which are set again.
    reboot();
    set(player(), "coins", 5);
  }
  set(player(), "coins", 6);
  EXPECT_FALSE(saveToDisk());
  set(player(), "coins", 7);
  EXPECT_FALSE(saveToDisk());
  EXPECT_FALSE(qf("settings.saveToRegistry").truthy());
  // Three failed saves leave two errors: not each failure adds an entry, so a game that keeps
  // trying to save does not fill the list.
  ASSERT_EQ(engineErrors().size(), 2u);
  EXPECT_NE(engineErrors()[0].find("cannot save "), std::string::npos);
  EXPECT_NE(engineErrors()[0].find("profile_1.cfg"), std::string::npos);
  EXPECT_NE(engineErrors()[0].find("the game goes on with its state in memory"), std::string::npos);
  changePlayer(2);
  changePlayer(1);
  // No file holds 7 coins. The value has to come from the profile kept in memory while slot 2 was
  // loaded.
  EXPECT_EQ(player()["coins"].asNumber(), 7);
  // Slot 2 was just visited, and that alone does not put it in the list.
  EXPECT_EQ(qf("players").asTable()->length(), 1u);
}

}  // namespace
}  // namespace lo
