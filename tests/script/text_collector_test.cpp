// The text collector over a small content folder (one id missing, then added; a stray event
// description; a file that does not read, an id given twice), over the game's own content, and
// the words a player meets from the map into a shift, clicked through the one input path.
#include "script/text_collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/content_loader.h"
#include "engine/data_reader.h"
#include "engine/keys.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "script/text_ids.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

namespace fs = std::filesystem;

// A copy of tests/fixtures/texts in a temporary folder, so that a case can change it.
class FixtureCopy {
 public:
  FixtureCopy() {
    root_ = fs::temp_directory_path() / ("lorisa-texts-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::copy("tests/fixtures/texts", root_, fs::copy_options::recursive);
  }
  ~FixtureCopy() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string root() const { return root_.string(); }
  // Adds an English text before the table's closing brace.
  void addText(const std::string& id, const std::string& text) const {
    fs::path file = root_ / "texts" / "en_US.cfg";
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    std::string s = all.str();
    s.insert(s.rfind('}'), "  " + id + " = \"" + text + "\",\n");
    std::ofstream(file) << s;
  }
  void write(const std::string& rel, const std::string& text) const {
    std::ofstream(root_ / rel) << text;
  }

 private:
  fs::path root_;
};

std::vector<std::string> faultLines(const UnresolvedTexts& r) {
  std::vector<std::string> out;
  for (const std::string& line : unresolvedReportLines(r)) {
    if (line.rfind("story and event lines", 0) == 0) break;
    out.push_back(line);
  }
  return out;
}

TEST(TextCollector, FixtureReportsItsOneMissingIdUntilItIsAdded) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    void (*change)(const FixtureCopy&);
    Lines code, faults;
  };
  const Case cases[] = {
      {"as it is",
       [](const FixtureCopy&) {},
       {"BTN_OK"},
       {"missing TITLE_LEVEL_1_2b chapters/season02/chapter01/level02_bonus01/level.cfg"}},
      {"with the title added",
       [](const FixtureCopy& f) { f.addText("TITLE_LEVEL_1_2b", "Two's challenge"); },
       {"BTN_OK"},
       {}},
      // Level 1-1 has no event: its popup would show a description it should not.
      {"with an event description for a level without an event",
       [](const FixtureCopy& f) {
         f.addText("TITLE_LEVEL_1_2b", "Two's challenge");
         f.addText("EVENT_DESC_LEVEL_s2_ch1_lvl1", "Nothing happens.");
       },
       {"BTN_OK"},
       {"stray EVENT_DESC_LEVEL_s2_ch1_lvl1 texts/en_US.cfg: the level has no event"}},
      {"with a code id that has no text",
       [](const FixtureCopy& f) { f.addText("TITLE_LEVEL_1_2b", "Two's challenge"); },
       {"BTN_OK", "CODE_ONLY"},
       {"missing CODE_ONLY code"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureCopy copy;
    c.change(copy);
    UnresolvedTexts r = unresolvedTexts(copy.root(), c.code);
    EXPECT_EQ(faultLines(r), c.faults);
    EXPECT_EQ(r.ok(), c.faults.empty());
    // The story lines of both statement forms stay apart and never count.
    std::vector<std::string> lines;
    for (const TextUse& u : r.lines) lines.push_back(u.id);
    EXPECT_EQ(lines, Lines({"EP01_DAY01_DAY_START_0", "EP01_DAY01_DAY_START_1"}));
  }
}

TEST(TextCollector, EventsReachTheLevelsTheirDeclarationNames) {
  FixtureCopy copy;
  EXPECT_EQ(collectContentTexts(copy.root()).levelsWithEvent, std::vector<std::string>{"1-2b"});
  // Without a `levels` list a location's event reaches every level that plays its shift there
  // (the endless level shows no event description); in a level's own folder, that level.
  copy.write(
      "locations/shop/gameplay.cfg",
      "levelDesc.objects[#levelDesc.objects + 1] = { class = \"FixEvent\", name = \"x\" }\n");
  EXPECT_EQ(collectContentTexts(copy.root()).levelsWithEvent,
            (std::vector<std::string>{"1-1", "1-2b"}));
  fs::remove(fs::path(copy.root()) / "locations/shop/gameplay.cfg");
  copy.write("chapters/season02/chapter01/level01/gameplay.cfg",
             "levelDesc.objects[9] = { class = \"GamePlayEvents\", name = \"y\" }\n");
  EXPECT_EQ(collectContentTexts(copy.root()).levelsWithEvent,
            (std::vector<std::string>{"1-1", "1-2b"}));
}

TEST(TextCollector, FileFaultsAreNamedAndADeepTableStillReads) {
  FixtureCopy copy;
  copy.write("locations/shop/broken.cfg", "x = \"never closed\n");
  UnresolvedTexts r = unresolvedTexts(copy.root(), {});
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].rfind("locations/shop/broken.cfg:1", 0), 0u) << r.errors[0];
  EXPECT_FALSE(r.ok());
  // A table nested far deeper than any content file still reads, its text id found.
  fs::remove(fs::path(copy.root()) / "locations/shop/broken.cfg");
  copy.write("locations/shop/deep.cfg", "x = " + std::string(100000, '{') + "textId = \"DEEP\"" +
                                            std::string(100000, '}') + "\n");
  r = unresolvedTexts(copy.root(), {});
  EXPECT_TRUE(r.errors.empty());
  EXPECT_TRUE(std::any_of(r.missing.begin(), r.missing.end(),
                          [](const TextUse& u) { return u.id == "DEEP"; }));
  // Two merged blocks that give one id twice lose one of its texts.
  copy.addText("BTN_OK", "Okay");
  r = unresolvedTexts(copy.root(), {});
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], "texts/en_US.cfg:7: BTN_OK given twice");
  fs::remove(fs::path(copy.root()) / "texts" / "en_US.cfg");
  r = unresolvedTexts(copy.root(), {});
  EXPECT_EQ(r.errors.back(), "texts/en_US.cfg: cannot be read");
}

TEST(TextCollector, TheGamesContentAndCodeNameNoIdWithoutEnglish) {
  UnresolvedTexts r = unresolvedTexts(contentRoot(), codeTextIds());
  std::string faults;
  for (const std::string& line : faultLines(r)) faults += "\n" + line;
  EXPECT_TRUE(r.ok()) << faults;
  // The season's story is told in lines that show their ids.
  EXPECT_GT(r.lines.size(), 100u);
}

// The map of a profile half way through chapter 1, its star chain played and its notices gone.
Value openHalfPlayedMap() {
  quietGame();
  std::ifstream in("tests/fixtures/profile_chapter1_level5.cfg");
  std::stringstream text;
  text << in.rdbuf();
  setGlobal("player",
            first(Value(getClass("TorPlayer"))[K::new_](Value(readData(text.str(), "fixture")))));
  openMapPastTitle();
  mainLoop().runFor(6000);
  for (Dialog* notice = scenes().findDialog("yes_no"); notice;
       notice = scenes().findDialog("yes_no"))
    scenes().removeDialog(*notice);
  return Value(static_cast<Table*>(scenes().findDialog("map_world")));
}

void clickOn(GameNode* node) {
  ASSERT_NE(node, nullptr);
  double x = 0, y = 0;
  node->toGlobal(x, y);
  mainLoop().queueClick(mainLoop().now(), x, y);
  mainLoop().runFor(400);
}

GameNode* mapNode(const Value& map, const std::string& name) {
  return asNode(first(invoke(map, "findChild", Value("level " + name))));
}

// The labels under root that a player sees and that show an id for want of a text: their own
// text id, or one of the ids the game names set as their text by code.
// Story and event lines show their ids by design.
void idsShown(const GameNode* root, const std::set<std::string>& named,
              const std::set<std::string>& lines, std::set<std::string>& out) {
  if (!root || !root->visible) return;
  if (!root->textId.empty() && root->text == root->textId && !lines.count(root->textId))
    out.insert(root->textId);
  if (named.count(root->text)) out.insert(root->text);
  for (const auto& child : root->children()) idsShown(child.get(), named, lines, out);
}

std::string idsOnScreen() {
  static const TextCollection content = collectContentTexts(contentRoot());
  static const std::set<std::string> named = [] {
    std::set<std::string> ids(codeTextIds().begin(), codeTextIds().end());
    for (const TextUse& u : content.shown) ids.insert(u.id);
    return ids;
  }();
  static const std::set<std::string> lines = [] {
    std::set<std::string> ids;
    for (const TextUse& u : content.lines) ids.insert(u.id);
    return ids;
  }();
  std::set<std::string> ids;
  idsShown(scenes().current(), named, lines, ids);
  idsShown(scenes().transition(), named, lines, ids);
  std::string list;
  for (const std::string& id : ids) list += " " + id;
  return list;
}

// The popup's title and event description, read from the English texts, for nodes clicked on
// the map as a player would.
TEST(TextCollector, ThePopupShowsTheTitleAndAnEventLabelOnlyWhereThereIsAnEvent) {
  Value map = openHalfPlayedMap();
  ASSERT_TRUE(map.isTable());
  Dialog* popup = scenes().findDialog("MapLevelStatsDialog");
  ASSERT_NE(popup, nullptr);
  struct Case {
    const char* node;
    const char* title;
    bool event;
  };
  const Case cases[] = {
      {"1-2", "TITLE_LEVEL_1_2", true},
      {"1-4", "TITLE_LEVEL_1_4", false},
      {"1-2B", "TITLE_LEVEL_1_2b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    GameNode* node = mapNode(map, c.node);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->get(Value("enabled")).truthy());
    clickOn(node);
    ASSERT_TRUE(popup->visible);
    EXPECT_EQ(popup->findChild("level_name")->text, getText(c.title));
    EXPECT_NE(getText(c.title), c.title);
    EXPECT_EQ(popup->findChild("event_text")->text.empty(), !c.event);
    // A press far outside closes it again.
    mainLoop().queueClick(mainLoop().now(), 5, 5);
    mainLoop().runFor(400);
    EXPECT_FALSE(popup->visible);
  }
}

// From the map through the popup and the shop, the loading screen and into the shift, no label a
// player sees shows an id.
TEST(TextCollector, EveryLabelFromTheMapIntoTheShiftIsInEnglish) {
  Value map = openHalfPlayedMap();
  ASSERT_TRUE(map.isTable());
  EXPECT_EQ(idsOnScreen(), "") << "on the map";
  clickOn(mapNode(map, "1-3"));
  Dialog* popup = scenes().findDialog("MapLevelStatsDialog");
  ASSERT_TRUE(popup && popup->visible);
  EXPECT_EQ(idsOnScreen(), "") << "with the popup";
  clickOn(popup->findChild("button_play"));
  Dialog* shop = scenes().findDialog("shopDialog");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(idsOnScreen(), "") << "in the shop";
  GameNode* tile = shop->findChild("Item_1");
  ASSERT_NE(tile, nullptr);
  clickOn(tile->findChild("itemButton"));
  GameNode* upgrade = asNode(Value(static_cast<Table*>(shop))["shopPopup"]);
  ASSERT_NE(upgrade, nullptr) << toText(Value(static_cast<Table*>(shop))["doTutorialStep"]);
  EXPECT_EQ(idsOnScreen(), "") << "with an upgrade's popup";
  clickOn(upgrade->findChild("button_close"));
  clickOn(shop->findChild("play_button"));
  ASSERT_NE(scenes().transition(), nullptr);
  EXPECT_EQ(idsOnScreen(), "") << "on the loading screen";
  // Level 3's story, then its shift with the bar and, once the first thing breaks, its event.
  mainLoop().runFor(1000);
  Level* level = currentLevel();
  ASSERT_NE(level, nullptr);
  playToShift(*level);
  EXPECT_EQ(idsOnScreen(), "") << "as the shift starts";
  mainLoop().runFor(20000);
  EXPECT_EQ(idsOnScreen(), "") << "during the shift";
}

}  // namespace
}  // namespace lo::test
