// The achievement manager (steps, unlock, the notice of a win, the profile), the achievement
// popup and the achievements book on a narrow and a wide screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/dialog.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/script_services.h"
#include "platform/profile/achievement_manager.h"
#include "platform/profile/player.h"
#include "script/metagame/register.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

namespace fs = std::filesystem;

std::string id(int n) {
  return "ACHIEVEMENT_" + std::to_string(n);
}

// A booted game over a fresh data folder, in a plain scene; reboot() is the next start.
class Achievements : public ::testing::Test {
 protected:
  void SetUp() override { reboot(); }
  // Starts the game again without touching the data folder, so a saved profile is read back while
  // unsaved changes are lost. The plain scene gives dialogs a place to open in.
  static void reboot() {
    quietGame();
    globalTable("scenes").rawset(Value("plain"), Value(record({{"class", "Scene"}})));
    scenes().switchTo("plain");
  }
  // The first start over an empty data folder.
  void fresh() {
    // The folder must be emptied before the boot, or the new game would load the profile of the
    // previous case.
    data.clear();
    reboot();
  }
  static Value manager() { return global("player")["achievementManager"]; }
  static Value get(const std::string& a) {
    return first(invoke(manager(), "getAchievement", Value(a)));
  }
  // Returns whether the step was accepted. Without a step, nil goes to addProgress, which is
  // enough to win the achievements that need a single step.
  static Value add(const std::string& a, Value step = Value()) {
    return first(invoke(manager(), "addProgress", Value(a), step));
  }
  static void setTarget(const std::string& a, double target) {
    global("achievementCatalogue")[Value(a)].asTable()->rawset(Value("target"), target);
  }
  // The achievement as the profile keeps it, without a step.
  static void setState(const std::string& a, bool achieved, bool seen, double progress = 1) {
    // Written straight into the player's table, past addProgress: no notice is queued and nothing
    // is saved. Tests that look at savedProfile(1) afterwards depend on that.
    Table& all = rawTableAt(*global("player").asTable(), Value("achievements"));
    all.rawset(Value(a), Value(record({{"achieved", achieved},
                                       {"seenUnlockAnimation", seen},
                                       {"currentProgress", progress}})));
  }
  static Dialog* notice() { return scenes().findDialog("achievement_popup"); }
  // Reads the profile from disk, where get() reads the running game. The two differ until
  // something saves.
  static bool savedAchieved(const std::string& a) {
    return savedProfile(1)["achievements"][Value(a)]["achieved"].truthy();
  }
  TempDataFolder data;
};

TEST_F(Achievements, StepsCountTowardsTheirTargetAndWinOnce) {
  struct Case {
    const char* step;  // the id advanced
    std::vector<double> steps;
    const char* achievement;  // the achievement it counts for
    double progress;
    bool achieved;
  };
  // In the case of 4, 9 and 3 the sum reaches 13 after two steps and is held at the target of 10.
  // The third step is still accepted but changes nothing. Steps may be fractions: 0.5 + 4 gives
  // 4.5. The id restock_dresses is a second name for ACHIEVEMENT_1, where its steps are counted.
  const Case cases[] = {
      {"ACHIEVEMENT_3", {1}, "ACHIEVEMENT_3", 1, true},
      {"ACHIEVEMENT_8", {1, 1, 1}, "ACHIEVEMENT_8", 3, false},
      {"ACHIEVEMENT_8", {4, 6}, "ACHIEVEMENT_8", 10, true},
      {"ACHIEVEMENT_8", {4, 9, 3}, "ACHIEVEMENT_8", 10, true},  // held at the target
      {"ACHIEVEMENT_9", {0.5, 4}, "ACHIEVEMENT_9", 4.5, false},
      {"restock_dresses", {1, 1}, "ACHIEVEMENT_1", 2, false},
      {"ACHIEVEMENT_17", {1, 1, 1}, "ACHIEVEMENT_17", 3, true},
      {"ACHIEVEMENT_18", {19}, "ACHIEVEMENT_18", 19, false},
  };
  for (const Case& c : cases) {
    // Several cases advance the same achievement, so each needs an empty profile, or the steps
    // would add up across cases.
    fresh();
    for (double s : c.steps) EXPECT_EQ(add(c.step, s), Value(true)) << c.step;
    Value rec = get(c.achievement);
    EXPECT_EQ(rec["currentProgress"].asNumber(), c.progress) << c.step;
    EXPECT_EQ(rec["achieved"].truthy(), c.achieved) << c.step;
    EXPECT_FALSE(rec["seenUnlockAnimation"].truthy());
    EXPECT_EQ(first(invoke(manager(), "achievementCountAchieved")), Value(c.achieved ? 1 : 0));
    EXPECT_EQ(first(invoke(manager(), "hasUnseenUnlockAnimations")), Value(c.achieved));
    // A win is saved at once; progress alone waits for the next save.
    EXPECT_EQ(savedAchieved(c.achievement), c.achieved) << c.step;
    // One notice per win, however many steps followed it.
    Table* pending = manager()["pendingNotices"].asTable();
    // No frame runs between the steps and this check, so a queued notice has not been opened yet.
    // The list does not exist until the first win, and that counts as zero.
    EXPECT_EQ(pending ? pending->length() : 0u, c.achieved ? 1u : 0u) << c.step;
    EXPECT_TRUE(rt().assertions.empty()) << rt().assertions[0];
  }
  invoke(get("ACHIEVEMENT_17"), "setSeenUnlockAnimation");
  EXPECT_TRUE(get("ACHIEVEMENT_17")["seenUnlockAnimation"].truthy());
  EXPECT_EQ(first(invoke(manager(), "hasUnseenUnlockAnimations")), Value(false));
}

TEST_F(Achievements, TheCatalogueKnowsEveryIdTheGameAdvances) {
  EXPECT_EQ(first(invoke(manager(), "achievementCount")), Value(18));
  // The names the game advances by, including the alias restock_dresses; the loop below adds all
  // 18 numbered ids.
  std::vector<std::string> ids = {"restock_dresses", "ACHIEVEMENT_8", "ACHIEVEMENT_15",
                                  "ACHIEVEMENT_17", "ACHIEVEMENT_18"};
  for (int n = 1; n <= 18; ++n) ids.push_back(id(n));
  for (const std::string& a : ids) {
    Value rec = get(a);
    ASSERT_TRUE(rec.isTable()) << a;
    double target = rec["targetProgress"].asNumber();
    // The comparison with the truncated value rejects fractions: 4.5 becomes 4 and no longer
    // matches.
    EXPECT_TRUE(target >= 1 && target == double(int(target))) << a;
    // A text that still contains the id is taken as one that was never written for this
    // achievement.
    std::string title = toText(rec["title"]), text = toText(rec["description"]);
    EXPECT_EQ(title.find("ACHIEVEMENT_"), std::string::npos) << a << " has no title text";
    EXPECT_EQ(text.find("ACHIEVEMENT_"), std::string::npos) << a << " has no description text";
  }
  // The photographed-items trophy is reported at most three times, so it wins at three.
  EXPECT_EQ(get("ACHIEVEMENT_17")["targetProgress"], Value(3));
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions[0];
}

TEST_F(Achievements, UnknownIdsAndBadStepsAreRefusedWithAClearMessage) {
  struct Case {
    Value idValue, step;
    const char* message;
  };
  const Case cases[] = {
      {Value("ACHIEVEMENT_19"), Value(), "addProgress: unknown achievement 'ACHIEVEMENT_19'"},
      {Value("restock_shoes"), Value(), "unknown achievement 'restock_shoes'; known ids: "},
      {Value(), Value(), "unknown achievement 'nil'"},
      {Value("ACHIEVEMENT_2"), Value(0), "the step of 'ACHIEVEMENT_2' must be a number above 0"},
      {Value("ACHIEVEMENT_2"), Value(-1), "must be a number above 0, not -1"},
      {Value("ACHIEVEMENT_2"), Value("two"), "must be a number above 0, not two"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of one below belongs to this call alone.
    rt().assertions.clear();
    EXPECT_EQ(first(invoke(manager(), "addProgress", c.idValue, c.step)), Value(false));
    ASSERT_EQ(rt().assertions.size(), 1u) << c.message;
    EXPECT_NE(rt().assertions[0].find(c.message), std::string::npos) << rt().assertions[0];
    if (c.idValue == Value("restock_shoes")) {
      // The alias is listed right after the achievement it stands for.
      EXPECT_NE(rt().assertions[0].find("ACHIEVEMENT_1, restock_dresses, ACHIEVEMENT_2"),
                std::string::npos)
          << "the message lists the known ids";
    }
  }
  // Three steps were refused for this achievement, and none of them left a trace in its progress.
  EXPECT_EQ(get("ACHIEVEMENT_2")["currentProgress"], Value(0));
  // An unknown id has no record; its caller, which knows what asked, reports it.
  rt().assertions.clear();
  // Unlike addProgress, a lookup with an unknown id, or with a number as the id, returns nil and
  // raises no assertion.
  EXPECT_TRUE(get("ACHIEVEMENT_0").isNil());
  EXPECT_TRUE(first(invoke(manager(), "getAchievement", 5)).isNil());
  EXPECT_TRUE(rt().assertions.empty());
  EXPECT_TRUE(savedProfile(1).isNil()) << "a refused step saves nothing";
}

TEST_F(Achievements, ABrokenCatalogueIsReportedByFileAndLine) {
  fs::path root = data.path() / "content";
  fs::create_directories(root / "metagame");
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"achievementCatalogue = { ACHIEVEMENT_1 = { target = 5 }\n", "metagame/achievements.cfg:2:"},
      {"other = {}\n", "metagame/achievements sets no table achievementCatalogue"},
      {"achievementCatalogue = { ACHIEVEMENT_1 = { target = 0.5 } }\n",
       "ACHIEVEMENT_1 needs a whole target of at least 1, not 0.5; it counts 1"},
  };
  for (const Case& c : cases) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before installAchievements reads it.
    std::ofstream(root / "metagame" / "achievements.cfg") << c.text;
    engineErrors().clear();
    setContentRoot(root.string());
    installAchievements();
    // The root is changed back before the ASSERT, which leaves the test when it fails and would
    // otherwise keep the root in this test's folder for the tests after it.
    setContentRoot("");
    ASSERT_FALSE(engineErrors().empty()) << c.text;
    EXPECT_NE(engineErrors().back().find(c.error), std::string::npos) << engineErrors().back();
    // Even a file that cannot be read leaves a table behind, so code that indexes the catalogue
    // keeps working.
    EXPECT_TRUE(global("achievementCatalogue").isTable());
  }
  // The last case asked for 0.5, and the achievement counts to 1.
  EXPECT_EQ(get("ACHIEVEMENT_1")["targetProgress"], Value(1));
}

TEST_F(Achievements, AWinShowsItsNoticeForThreeSecondsOneAtATime) {
  // Frames of 10 ms; each notice's first frame, the frame it starts to close and its scale 300
  // ms after it opened.
  struct Shown {
    std::string header;
    // A time of -1 means the moment has not come yet.
    double opened = -1, closing = -1, scaleAt300 = 0;
  };
  std::vector<Shown> shown;
  // Both wins come before the first frame, so the second notice has to wait for the first to go.
  add("ACHIEVEMENT_2");
  add("ACHIEVEMENT_8", Value(10));
  Dialog* last = nullptr;
  // Long enough for both notices and their hide phases, with time left to see that no third one
  // opens.
  for (double t = 10; t <= 8000; t += 10) {
    mainLoop().tick(10);
    Dialog* d = notice();
    // A pointer other than the last frame's means a notice has just opened, so it is recorded once
    // and not on every frame it stays.
    if (d && d != last) {
      shown.push_back({toText(Value(static_cast<Table*>(d))["header"]["text"]), t});
      EXPECT_FALSE(Value(static_cast<Table*>(d))["closeOnClickOutside"].truthy())
          << "the notice lets clicks through";
    }
    if (d && !shown.empty()) {
      // Times are whole multiples of 10, which a double holds exactly, so comparing with == is
      // sound here.
      if (t == shown.back().opened + 300)
        shown.back().scaleAt300 = d->get(Value("scale")).asNumber();
      // Keeps the first closing frame; closing stays set on the frames that follow.
      if (d->closing && shown.back().closing < 0) shown.back().closing = t;
    }
    last = d;
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].header, Value(get("ACHIEVEMENT_2")["title"]).str());
  EXPECT_EQ(shown[1].header, Value(get("ACHIEVEMENT_8")["title"]).str());
  EXPECT_EQ(shown[0].opened, 10);
  EXPECT_DOUBLE_EQ(shown[0].scaleAt300, 1);
  EXPECT_EQ(shown[0].closing - shown[0].opened, kAchievementNoticeMs);
  // The next opens once the first has gone (its 200 ms hide phase).
  EXPECT_GT(shown[1].opened, shown[0].closing + 200 - 1);
  // Together with the line above this allows a gap of 200, 210 or 220 ms after the first notice
  // starts to close.
  EXPECT_LT(shown[1].opened, shown[0].closing + 200 + 30);
  EXPECT_EQ(shown[1].closing - shown[1].opened, kAchievementNoticeMs);
  EXPECT_EQ(notice(), nullptr);
  // While animations are blocked, a win waits for its notice.
  manager().asTable()->rawset(Value("blockAnimations"), true);
  // The win is counted while animations are blocked; a full second passes without its notice,
  // which then opens shortly after the block is lifted.
  add("ACHIEVEMENT_3");
  mainLoop().runFor(1000);
  EXPECT_EQ(notice(), nullptr);
  manager().asTable()->rawset(Value("blockAnimations"), false);
  mainLoop().runFor(20);
  EXPECT_NE(notice(), nullptr);
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions[0];
}

// ---- The popup ----

TEST_F(Achievements, ThePopupShowsProgressOnlyForAchievementsOfSeveralSteps) {
  struct Case {
    double cur, target;
    bool bar, back;
    double width;
    const char* text;
  };
  // The row of bar and text shows when the target is above 1, and the filled part also needs some
  // progress. The width is 600 times current over target, held between 44 and 600: 3/5 gives 360,
  // 25/1000 would give 15 and is raised to 44, and 12/10 would give 720 and is cut to 600. Width
  // and text are set even when they stay hidden.
  const Case cases[] = {
      {0, 1, false, false, 44, "0/1"},       {1, 1, false, false, 600, "1/1"},
      {25, 1000, true, true, 44, "25/1000"}, {10, 10, true, true, 600, "10/10"},
      {12, 10, true, true, 600, "12/10"},    {0, 5, false, true, 44, "0/5"},
      {3, 5, true, true, 360, "3/5"},
  };
  for (const Case& c : cases) {
    Value popup = first(invoke(global("scene"), "createDialog", "achievement_popup"));
    // Creating the popup does not show it; that is left to openDialog.
    EXPECT_FALSE(popup["visible"].truthy());
    auto rec = record({{"title", "T"},
                       {"description", "D"},
                       {"currentProgress", c.cur},
                       {"targetProgress", c.target}});
    // setup takes a trophy, a table with the achievement inside, and not the achievement itself.
    invoke(popup, "setup", Value(record({{"achievement", Value(rec)}})));
    std::string what = std::string(c.text);
    EXPECT_EQ(popup["header"]["text"], Value("T"));
    EXPECT_EQ(popup["description"]["text"], Value("D"));
    EXPECT_EQ(popup["progress"]["text"], Value(c.text));
    EXPECT_EQ(popup["progress"]["visible"].truthy(), c.back) << what;
    EXPECT_EQ(popup["progressBarBack"]["visible"].truthy(), c.back) << what;
    EXPECT_EQ(popup["progressBar"]["visible"].truthy(), c.bar) << what;
    EXPECT_EQ(popup["progressBar"]["width"].asNumber(), c.width) << what;
    invoke(popup, "close");
  }
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions[0];
}

TEST_F(Achievements, ThePopupGrowsInAndHidesTheTrophysMarkWhenItCloses) {
  Value mark(instantiate(getClass("Sprite")));
  for (bool withMark : {true, false}) {
    Value popup = first(invoke(global("scene"), "createDialog", "achievement_popup"));
    // Both passes share the sprite and the first one hides it, so it is made visible again before
    // each.
    mark.asTable()->set(Value("visible"), true);
    auto trophy = record({{"achievement", get("ACHIEVEMENT_4")}});
    // The mark is optional. In the second pass the popup knows nothing of it, and closing must
    // leave it visible.
    if (withMark) trophy->rawset(Value("selected"), mark);
    invoke(popup, "setup", Value(trophy));
    invoke(global("scene"), "openDialog", popup);
    EXPECT_DOUBLE_EQ(popup["scale"].asNumber(), 0.01);
    EXPECT_TRUE(popup["visible"].truthy());
    mainLoop().runFor(150);
    EXPECT_GT(popup["scale"].asNumber(), 0.01);
    // After 150 + 200 = 350 ms the growth is over and the scale rests at exactly 1.
    mainLoop().runFor(200);
    EXPECT_DOUBLE_EQ(popup["scale"].asNumber(), 1);
    // A click outside closes it.
    mainLoop().queueClick(mainLoop().now() + 10, 50, 50);
    // Covers the 10 ms until the click and the closing after it, at the end of which the dialog is
    // deleted.
    mainLoop().runFor(500);
    EXPECT_TRUE(popup["__deleted"].truthy());
    EXPECT_EQ(mark["visible"].truthy(), !withMark);
  }
}

// ---- The book ----

class Book : public Achievements {
 protected:
  // Creates and opens a book. Which trophies are new is settled here, so a test must set its
  // achievements before this call.
  static Value open() {
    Value book = first(invoke(global("scene"), "createDialog", "achievements"));
    invoke(global("scene"), "openDialog", book);
    return book;
  }
  static Value trophy(const Value& book, int n) {
    // Trophies carry their achievement's id as their name. The result is nil when the book has no
    // such child.
    return first(invoke(book, "findChild", Value(id(n))));
  }
  static std::string folderImage(const std::string& name) {
    return "images/gui/dialog_achievement/" + name;
  }
  // The sparkle on a page's tab, visible when that page holds a trophy whose unlock has not been
  // seen.
  static Value sheen(const Value& book, int k) {
    return book["page" + std::to_string(k) + "NewAchievement"];
  }
  static Value tabText(const Value& book, int k) {
    return book["page" + std::to_string(k) + "tabLabel"]["text"];
  }
};

TEST_F(Book, WithoutNewUnlocksNothingAnimatesNothingIsSavedAndNoTabSparkles) {
  // One trophy won and already seen, one still in progress: neither gives the book anything to
  // animate.
  setState(id(2), true, true);
  setState(id(8), false, false, 4);
  Value book = open();
  EXPECT_EQ(book["newUnlocks"], Value(0));
  // Opening the book writes the profile just when there are new unlocks, so here no save exists.
  EXPECT_TRUE(savedProfile(1).isNil());
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(sheen(book, k)["visible"].truthy()) << k;
  EXPECT_EQ(tabText(book, 1), Value("1 / 6"));
  EXPECT_EQ(tabText(book, 2), Value("0 / 6"));
  Value seen = trophy(book, 2), locked = trophy(book, 8);
  EXPECT_EQ(seen["button"]["image"], Value(folderImage(id(2))));
  EXPECT_EQ(seen["button"]["scale"], Value(1));
  EXPECT_TRUE(seen["label"]["visible"].truthy());
  EXPECT_EQ(locked["button"]["image"], Value(folderImage(id(8) + "_locked")));
  // A locked trophy's image is drawn at scale 2 and a won one's at 1. The unlock animation test
  // uses the drop below 2 as its sign that a button has started.
  EXPECT_EQ(locked["button"]["scale"], Value(2));
  EXPECT_FALSE(locked["label"]["visible"].truthy());
  // Page 1 is open; a tab shows its page.
  EXPECT_EQ(book["curPage"], Value(1));
  Value tab2 = book["page2tab"];
  // The handler expects its own node as the first argument, as in a method call from script.
  tab2["onClick"](tab2);
  EXPECT_EQ(book["curPage"], Value(2));
  EXPECT_FALSE(book["page1"]["visible"].truthy());
  EXPECT_TRUE(book["page2"]["visible"].truthy());
  EXPECT_EQ(tab2["image"], Value(folderImage("achievement_page2_tab_active")));
  EXPECT_EQ(book["page1tab"]["image"], Value(folderImage("achievement_page1_tab")));
  EXPECT_EQ(book["page2tabLabel"]["textSize"], Value(70));
  EXPECT_EQ(book["page1tabLabel"]["textSize"], Value(50));
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions[0];
}

TEST_F(Book, NewUnlocksAnimateInIdOrderHalfASecondApart) {
  // Set out of order on purpose: the book must sort by number. Sorted as text, ACHIEVEMENT_12
  // would come before ACHIEVEMENT_5.
  for (int n : {12, 1, 5}) setState(id(n), true, false);
  Value book = open();
  EXPECT_EQ(book["newUnlocks"], Value(3));
  EXPECT_TRUE(savedAchieved(id(12))) << "the book saved the profile";
  EXPECT_TRUE(sheen(book, 1)["visible"].truthy());
  EXPECT_FALSE(sheen(book, 2)["visible"].truthy());
  EXPECT_TRUE(sheen(book, 3)["visible"].truthy());
  // Pages do not follow the ids: 1 is on page 1, while 5 and 12 are both on page 3, which
  // therefore shows 2 of 6.
  EXPECT_EQ(tabText(book, 3), Value("2 / 6"));
  // Each button starts to grow at 600, 1100 and 1600 ms, shows its trophy and its caption 250 ms
  // later and is marked seen once back at scale 1.
  struct Seen {
    int n;
    double started = -1, revealed = -1, captioned = -1, marked = -1;
  };
  std::vector<Seen> seen = {{1}, {5}, {12}};
  for (double t = 10; t <= 2500; t += 10) {
    mainLoop().tick(10);
    // Records the first frame of each change. Once a time is set it is not overwritten, so later
    // scale changes do no harm.
    for (Seen& s : seen) {
      Value b = trophy(book, s.n)["button"];
      if (s.started < 0 && b["scale"].asNumber() < 2) s.started = t;
      if (s.revealed < 0 && b["image"] == Value(folderImage(id(s.n)))) s.revealed = t;
      if (s.captioned < 0 && trophy(book, s.n)["label"]["visible"].truthy()) s.captioned = t;
      if (s.marked < 0 && get(id(s.n))["seenUnlockAnimation"].truthy()) s.marked = t;
    }
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    // For the third, id 12, the start is 600 + 2 * 500 = 1600: its scale first differs one frame
    // later at 1610, its image and caption appear at 1850 and it is marked seen at 2100, within
    // the 2500 ms watched.
    double start = 600 + 500.0 * double(i);
    EXPECT_EQ(seen[i].started, start + 10) << seen[i].n;
    EXPECT_EQ(seen[i].revealed, start + 250) << seen[i].n;
    EXPECT_EQ(seen[i].captioned, start + 250) << seen[i].n;
    EXPECT_EQ(seen[i].marked, start + 500) << seen[i].n;
    EXPECT_TRUE(trophy(book, seen[i].n)["label"]["visible"].truthy());
  }
  EXPECT_EQ(first(invoke(manager(), "hasUnseenUnlockAnimations")), Value(false));
  // Opened again: no animation.
  invoke(book, "close");
  mainLoop().runFor(100);
  // The seen marks set by the animations carry over to the next book, which finds nothing new.
  EXPECT_EQ(open()["newUnlocks"], Value(0));
}

TEST_F(Book, ATrophyMissingFromTheBookIsSkipped) {
  Table* page1 = global("dialogs")["achievements"]["components"][1]["children"].asTable();
  ASSERT_NE(page1, nullptr);
  page1->forEach([&](const Value&, const Value& d) {
    // Replaces the trophy in page 1 of the dialog's definition with a node that has no name. This
    // has to happen before open(), which builds the book from the definition. The walk just
    // overwrites the value under an existing key, so it adds and removes nothing on its way.
    if (Table* parts = d["name"] == Value("page1") ? d["children"].asTable() : nullptr)
      parts->forEach([&](const Value& k, const Value& part) {
        if (part["name"] == Value(id(1))) parts->rawset(k, Value(record({{"class", "GameNode"}})));
      });
  });
  // The achievement is won and unseen, yet without a trophy in the book it counts neither as a new
  // unlock nor in the tab's total, and nothing is saved.
  setState(id(1), true, false);
  Value book = open();
  EXPECT_TRUE(trophy(book, 1).isNil());
  EXPECT_EQ(book["newUnlocks"], Value(0));
  EXPECT_FALSE(sheen(book, 1)["visible"].truthy());
  EXPECT_EQ(tabText(book, 1), Value("0 / 6"));
  EXPECT_TRUE(savedProfile(1).isNil());
}

TEST_F(Book, ALockedTrophyOpensItsPopupAndIsRead) {
  // Three of ten steps, so the trophy is still locked when it is clicked.
  add("ACHIEVEMENT_8", Value(3));
  Value book = open();
  Value button = trophy(book, 8)["button"];
  button["onClick"](button);
  // Tracking is the last engine call the click makes, so the newest entry in the log is the one to
  // read.
  const EngineCall& call = callLog().back();
  EXPECT_EQ(call.name, "trackEvent");
  EXPECT_EQ(call.args[0], Value("achievement_read"));
  EXPECT_EQ(call.args[1], Value("&achievement_name=ACHIEVEMENT_8"));
  // The book opens the same dialog that announces a win, which is why notice() finds it.
  Value popup = Value(static_cast<Table*>(notice()));
  ASSERT_TRUE(popup.isTable());
  EXPECT_EQ(popup["progress"]["text"], Value("3/10"));
  Value mark = trophy(book, 8)["selected"];
  EXPECT_TRUE(mark["visible"].truthy());
  EXPECT_EQ(mark["image"], Value(folderImage(id(8) + "_select")));
  // The popup holds on to the trophy's mark itself, and that is how closing it can hide the mark
  // in the book.
  EXPECT_EQ(popup["selected"], mark);
  invoke(popup, "close");
  EXPECT_FALSE(mark["visible"].truthy());
}

TEST_F(Book, NarrowAndWideScreensPlaceTheBook) {
  struct Case {
    double w, h;
    bool narrow;
    double x, scaleX;
  };
  // On wide screens x runs in a straight line from -360 at a ratio of about 1.807 to -100 at
  // 19.5/9. The case below has 2732 / 1366 = 2, about 0.536 of the way, which gives roughly
  // -220.6.
  const double wideX = -360 + 260 * (2 - 1.8072289156626506) / (19.5 / 9 - 1.8072289156626506);
  // On narrow screens the content is stretched by the width over 2048. Their x values fit the
  // width minus 2350, held at 0: 2048 gives -302, 1800 gives -550, and 3000 would give 650 and
  // stays at 0. The third case has a ratio of 3000 / 1971, about 1.5221.
  const Case cases[] = {{2048, 1536, true, -302, 1},
                        {1800, 1536, true, -550, 1800.0 / 2048},
                        {3000, 1971, true, 0, 3000.0 / 2048},  // just below 1.5228
                        {2732, 1366, false, wideX, 1}};
  for (const Case& c : cases) {
    fresh();
    resizeScreen(c.w, c.h);
    // Installed again after the resize, so that the definition is made for this case's screen and
    // not for the one at boot.
    installAchievementsDialog();
    Value book = open();
    Value scroller = book["scroller"];
    EXPECT_NEAR(scroller["scrollArea"]["x"].asNumber(), c.x, 1e-9) << c.w;
    EXPECT_EQ(scroller["width"], Value(c.w));
    EXPECT_EQ(scroller["height"], Value(c.h));
    EXPECT_DOUBLE_EQ(scroller["scaleX"].asNumber(), c.scaleX) << c.w;
    EXPECT_EQ(book["buttonRight"].isTable(), c.narrow) << c.w;
    EXPECT_EQ(scroller["enabled"].truthy(), c.narrow) << c.w;
    if (c.narrow) {
      // The content is 3600 wide at a screen width of 2048 and shrinks with it: 1800 gives
      // 3164.0625.
      EXPECT_DOUBLE_EQ(scroller["scrollAreaWidth"].asNumber(), 3600 * c.w / 2048) << c.w;
    }
    // The trophies scroll with the content.
    EXPECT_NE(first(invoke(scroller["scrollArea"], "findChild", Value(id(1)))).asTable(), nullptr);
  }
}

TEST_F(Book, OnANarrowScreenTheArrowsGlideAndADragStopsThem) {
  Value book = open();
  Value right = book["buttonRight"], left = book["buttonLeft"];
  Value area = book["scroller"]["scrollArea"];
  EXPECT_TRUE(right["visible"].truthy());
  EXPECT_FALSE(left["visible"].truthy());
  right["onClick"](right);
  // At 2048 - 3600 = -1552 the content's right edge meets the right edge of the screen, as far as
  // it can scroll.
  EXPECT_EQ(book["targetX"], Value(2048 - 3600));
  double before = area["x"].asNumber();
  mainLoop().tick(16);
  // One frame covers 8 percent of the remaining way. From -302, for example, the first step leads
  // to 0.92 * -302 + 0.08 * -1552 = -402.
  EXPECT_DOUBLE_EQ(area["x"].asNumber(), 0.92 * before + 0.08 * (2048 - 3600));
  mainLoop().runFor(1000);
  EXPECT_LT(area["x"].asNumber(), -1500);
  // Near an end the arrow that points there is hidden, and the opposite one appears.
  EXPECT_FALSE(right["visible"].truthy());
  EXPECT_TRUE(left["visible"].truthy());
  left["onClick"](left);
  // Short enough that the glide back is still under way when the touch begins.
  mainLoop().runFor(100);
  double gliding = area["x"].asNumber();
  EXPECT_GT(gliding, -1500);
  // Stands for a finger on the scroller. The glide must end where it is, without a jump to its
  // target, or it would pull against the drag.
  book["scroller"].asTable()->set(Value("isTouching"), true);
  mainLoop().runFor(100);
  EXPECT_FALSE(book["lerping"].truthy());
  EXPECT_EQ(area["x"].asNumber(), gliding);
}

TEST_F(Book, GameServicesButtonsFollowTheConnectionAndTheStore) {
  struct Case {
    bool connected;
    const char* store;
    bool gameCenter, playGames;
  };
  const Case cases[] = {{false, "isPlayStore", false, false},
                        {true, "isPlayStore", false, true},
                        {true, "isiOSAppStore", true, false},
                        {true, "isAppleArcade", true, false},
                        {true, "isWindows", false, false}};
  for (const Case& c : cases) {
    fresh();
    // The stub and the store flag are set after fresh(), which boots the game anew, and before
    // open(), after which the buttons are checked. The lambda copies the case, so it holds no
    // reference into this loop.
    global("QF").asTable()->rawset(Value("isGameServicesConnected"),
                                   fn([c](Args) -> Values { return {Value(c.connected)}; }));
    setGlobal(c.store, true);
    Value book = open();
    EXPECT_EQ(book["gameCenterButton"]["visible"].truthy(), c.gameCenter) << c.store;
    EXPECT_EQ(book["playGamesButton"]["visible"].truthy(), c.playGames) << c.store;
  }
}

// ---- Across a restart ----

TEST_F(Achievements, ProgressAndWinsSurviveARestart) {
  add("ACHIEVEMENT_15", Value(7));
  add("ACHIEVEMENT_5");
  invoke(get("ACHIEVEMENT_5"), "setSeenUnlockAnimation");
  // Progress and the seen mark are not saved by themselves, so this save is what carries them over
  // the restart.
  ASSERT_TRUE(first(invoke(global("player"), "saveToDisk")).truthy());
  add("ACHIEVEMENT_6");  // won after the last save: saved by the win itself
  reboot();
  EXPECT_EQ(get("ACHIEVEMENT_15")["currentProgress"], Value(7));
  EXPECT_TRUE(get("ACHIEVEMENT_5")["seenUnlockAnimation"].truthy());
  EXPECT_TRUE(get("ACHIEVEMENT_6")["achieved"].truthy());
  EXPECT_FALSE(get("ACHIEVEMENT_6")["seenUnlockAnimation"].truthy());
  // Achievements 5 and 6. Number 15 came back with its 7 steps but is not won.
  EXPECT_EQ(first(invoke(manager(), "achievementCountAchieved")), Value(2));
  // A won achievement stays won, and its notice is not shown again.
  add("ACHIEVEMENT_6");
  // The list was never made in this run: the extra step on a won achievement queued nothing.
  EXPECT_EQ(manager()["pendingNotices"], Value());
}

}  // namespace
}  // namespace lo::test
