// The secondary-archive check of a node click and the two download dialogs over the platform's
// archive stand-in: asking first off Wi-Fi, progress and failures, the end of a download, Stop,
// OK in the middle of a download, and no retry of a failed one.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/class_registry.h"
#include "platform/core/call_log.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/secondary_archive.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

using State = SecondaryArchive::State;

class Download : public ::testing::Test {
 protected:
  // Also called from inside a test to start over, so the map and popup handles are looked up again
  // after the scene switch.
  void SetUp() override {
    quietGame();
    scenes().switchTo("map");
    mainLoop().runFor(32);
    map = Value(static_cast<Table*>(scenes().findDialog("map_world")));
    popup = Value(static_cast<Table*>(scenes().findDialog("MapLevelStatsDialog")));
  }
  // A click on a chapter 2 node, which needs the archive.
  void clickChapterTwo() {
    // Calls the map's handler directly instead of queuing a mouse click, so the node's place on
    // the screen does not matter here.
    invoke(map, "onLevelClick", first(invoke(map, "findChild", Value("level 2-1"))));
    mainLoop().runFor(16);
  }
  // A dialog that is still found but no longer live counts as gone, so comparing with nullptr
  // covers both cases.
  static Dialog* dialog(const char* id) {
    Dialog* d = scenes().findDialog(id);
    return d && d->live() ? d : nullptr;
  }
  // Clicks the button's own origin, turned into screen coordinates, through the real click queue.
  // The dialog and the button must exist, since neither is checked.
  static void click(Dialog* d, const char* button) {
    GameNode* b = d->findChild(button);
    double x = 0, y = 0;
    b->toGlobal(x, y);
    mainLoop().queueClick(mainLoop().now(), x, y);
    mainLoop().runFor(32);
  }
  // The popup is found once in SetUp and shown or hidden later, so visibility alone would not tell
  // which chapter it was opened for.
  bool popupOpenFor(double chapter) const {
    return asNode(popup)->visible && popup["levelInfo"]["chapterID"].asNumber() == chapter;
  }
  static GameNode* progress(Dialog* d) { return d->findChild("progress"); }
  // A reference to the shared archive: what a test writes here is what the dialogs read on their
  // next frame.
  SecondaryArchive& archive = secondaryArchive();
  Value map, popup;
};

TEST_F(Download, ANodeClickChecksTheArchiveBeforeThePopup) {
  struct Case {
    State state;
    bool wifi;
    const char* opens;  // "popup", "data_dl" or "download_confirm"
    int downloads;
  };
  // Wi-Fi decides only in the Absent rows. The Present and Downloading rows are off Wi-Fi to show
  // that neither asks for confirmation.
  const Case cases[] = {{State::Present, false, "popup", 0},
                        {State::Absent, true, "data_dl", 1},
                        {State::Absent, false, "download_confirm", 0},
                        {State::Downloading, false, "data_dl", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opens + std::to_string(int(c.state)));
    // The expected download counts are per case: the second row ends at 1 and the third expects 0
    // again, so the state has to be set up anew.
    SetUp();
    archive.state = c.state;
    archive.onWifi = c.wifi;
    clickChapterTwo();
    mainLoop().runFor(400);
    std::string opens = c.opens;
    EXPECT_EQ(popupOpenFor(2), opens == "popup");
    EXPECT_EQ(archive.loaded, opens == "popup");
    EXPECT_EQ(dialog("data_dl") != nullptr, opens == "data_dl");
    EXPECT_EQ(dialog("download_confirm") != nullptr, opens == "download_confirm");
    EXPECT_EQ(archive.downloadsStarted, c.downloads);
  }
  // Chapter 1 needs no archive, whatever its state.
  SetUp();
  // Absent is the state that makes a chapter 2 click open a dialog, so the popup opening here
  // shows that the chapter decides.
  archive.state = State::Absent;
  invoke(map, "onLevelClick", first(invoke(map, "findChild", Value("level 1-1"))));
  mainLoop().runFor(400);
  EXPECT_TRUE(popupOpenFor(1));
  EXPECT_EQ(dialog("data_dl"), nullptr);
}

TEST_F(Download, ProgressAndFailuresShowWhileTheyLastThenTheEndOpensThePopupOnce) {
  archive.state = State::Absent;
  clickChapterTwo();
  Dialog* d = dialog("data_dl");
  ASSERT_NE(d, nullptr);
  archive.progress = 0.5;
  mainLoop().runFor(16);
  // A full bar is 1000 wide: progress 0.5 gives 500, and its left edge stays at -500.
  EXPECT_EQ(d->findChild("progressBar")->width, 500);
  EXPECT_EQ(d->findChild("progressBar")->x, -500);
  struct Case {
    bool space, unstable;
    State state;
    const char* text;
    double alpha;
  };
  // The rows are in order of precedence: missing space wins over an unstable connection, which
  // wins over the plain state. The last row clears the troubles and expects the normal line to
  // come back.
  const Case cases[] = {
      {true, true, State::Downloading, "Not enough space: 120 MB more are needed.", 1},
      {false, true, State::Downloading, "The connection is unstable.", 1},
      {false, false, State::Failed, "The download failed.", 1},
      {false, false, State::Downloading, "Downloading...", 0.5}};
  archive.extraSpaceNeededMB = 120;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    archive.insufficientSpace = c.space;
    archive.unstable = c.unstable;
    archive.state = c.state;
    mainLoop().runFor(16);
    EXPECT_EQ(progress(d)->text, c.text);
    EXPECT_EQ(progress(d)->alpha, c.alpha);
  }
  EXPECT_EQ(d->findChild("progressBar")->width, 500);  // the bar keeps its width
  archive.state = State::Present;
  mainLoop().runFor(16);
  // One frame after the archive is present the dialog may be closing or already deleted, so either
  // flag is accepted.
  EXPECT_TRUE(d->closing || d->deleted);
  EXPECT_TRUE(archive.loaded);
  EXPECT_EQ(callCount("loadSecondaryArchive"), 1u);
  // The popup gets time to open, and the load count must still be 1 afterwards.
  mainLoop().runFor(400);
  EXPECT_TRUE(popupOpenFor(2));
  EXPECT_EQ(callCount("loadSecondaryArchive"), 1u);
}

TEST_F(Download, OkLeavesTheDownloadRunningAndTheNextClickShowsItAtOnce) {
  archive.state = State::Absent;
  archive.onWifi = false;
  clickChapterTwo();
  click(dialog("download_confirm"), "BUTTON_OK");
  // The download dialog opened and its download started before the confirmation closed.
  auto at = [](const std::string& line) {
    // Finds the first flow entry containing the text, so two results compare by their order in the
    // log. A text that is not found gives end(), which is later than any entry.
    return std::find_if(scenes().flow.begin(), scenes().flow.end(),
                        [&](const std::string& l) { return l.find(line) != std::string::npos; });
  };
  EXPECT_LT(at("dialog data_dl"), at("close download_confirm"));
  EXPECT_EQ(archive.downloadsStarted, 1);
  archive.progress = 0.3;
  click(dialog("data_dl"), "BUTTON_OK");
  mainLoop().runFor(400);
  EXPECT_EQ(dialog("data_dl"), nullptr);
  EXPECT_EQ(archive.state, State::Downloading);
  EXPECT_FALSE(asNode(popup)->visible);
  // Progress moves on while no dialog is open. The new dialog must show 800 within its first
  // frame, without asking again and without starting a second download, although Wi-Fi is still
  // off.
  archive.progress = 0.8;
  clickChapterTwo();
  ASSERT_NE(dialog("data_dl"), nullptr);
  EXPECT_EQ(dialog("download_confirm"), nullptr);
  EXPECT_EQ(dialog("data_dl")->findChild("progressBar")->width, 800);
  EXPECT_EQ(archive.downloadsStarted, 1);
  archive.state = State::Present;
  mainLoop().runFor(400);
  EXPECT_TRUE(popupOpenFor(2));
}

TEST_F(Download, AFailedDownloadIsNotRetriedUntilTheNextClick) {
  archive.state = State::Absent;
  clickChapterTwo();
  archive.state = State::Failed;
  // A second is many frames, so a retry made from the dialog's tick would raise the count above 1.
  mainLoop().runFor(1000);
  EXPECT_EQ(progress(dialog("data_dl"))->text, "The download failed.");
  EXPECT_EQ(archive.downloadsStarted, 1);
  click(dialog("data_dl"), "BUTTON_STOP");
  mainLoop().runFor(400);
  EXPECT_EQ(dialog("data_dl"), nullptr);
  EXPECT_EQ(callCount("cancelSecondaryArchiveDownload"), 1u);
  EXPECT_FALSE(asNode(popup)->visible);
  // Nothing resets the archive between Stop and this click: the click itself has to start the
  // second download.
  clickChapterTwo();
  EXPECT_EQ(archive.downloadsStarted, 2);
  EXPECT_EQ(archive.state, State::Downloading);
}

}  // namespace
}  // namespace lo::test
