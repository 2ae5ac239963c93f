// The yes/no dialog: its layout from the measured header and message, the notice form, the
// arrow on each side, and the confirmations of the in-game menu.
#include <gtest/gtest.h>

#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

// Drives the in-game yes/no dialog through the script calls that create, configure and open it,
// then reads the result from its named child nodes. SetUp switches to the map scene first, because
// the helpers and tests call createYesNoDialog and openDialog on the global scene. Values are read
// after openDialog wherever they depend on the layout, and the numeric checks are exact, so a
// shifted offset fails.
class YesNo : public ::testing::Test {
 protected:
  void SetUp() override {
    quietGame();
    scenes().switchTo("map");
  }
  static Value ask(const char* id) {
    return first(invoke(global("scene"), "createYesNoDialog", Value(id)));
  }
  static Value part(const Value& d, const char* name) {
    return first(invoke(d, "findChild", Value(name)));
  }
  static double num(const Value& d, const char* name, const char* field) {
    return part(d, name)[field].asNumber();
  }
};

TEST_F(YesNo, MeasuredHeightsPlaceTheFrameMessageBoxAndButtons) {
  Value d = ask("LONG");
  // Heights are fixed by hand before opening, so the expected numbers don't depend on font
  // measurement: 80 + 300 + 320 gives the dialog height of 700.
  asNode(part(d, "HEADER"))->height = 80;
  asNode(part(d, "MESSAGE"))->height = 300;
  invoke(global("scene"), "openDialog", d);
  EXPECT_EQ(d["dialogHeight"].asNumber(), 700);
  EXPECT_EQ(num(d, "DIALOG", "height"), 700);
  // Minus half of 700, which centres the frame vertically on the dialog's origin.
  EXPECT_EQ(num(d, "DIALOG_NODE", "y"), -350);
  EXPECT_EQ(num(d, "MESSAGE_BOX", "height"), 360);
  EXPECT_EQ(num(d, "MESSAGE_BOX", "y"), 200);
  EXPECT_EQ(num(d, "BUTTON_YES", "y"), 680);
  EXPECT_EQ(num(d, "BUTTON_NO", "y"), 680);
  EXPECT_EQ(num(d, "HEADER", "y"), 100);
  EXPECT_EQ(num(d, "HEADER_SHADOW", "y"), 130);
}

TEST_F(YesNo, TextsComeFromTheIdAndAMissingTextShowsEmpty) {
  // The dialog id doubles as the key of the message text; no header text is added, so the header
  // stays nil.
  globalTable("texts").rawset(Value("ASK"), Value("One line"));
  Value d = ask("ASK");
  EXPECT_EQ(part(d, "MESSAGE")["text"].str(), "One line");
  EXPECT_TRUE(part(d, "HEADER")["text"].isNil());
  invoke(global("scene"), "openDialog", d);
  // An empty header is one empty line of its size; the message one line of 48.
  double header = part(d, "HEADER")["height"].asNumber();
  double message = part(d, "MESSAGE")["height"].asNumber();
  EXPECT_GT(message, 0);
  // The same fixed 320 as with hand-set heights, here added to heights the dialog measured itself.
  EXPECT_EQ(d["dialogHeight"].asNumber(), header + message + 320);
}

TEST_F(YesNo, NoticeFormHasOneCentredOkButtonAndStaysWherePut) {
  Value d = ask("ACHIEVEMENTS");
  // Called before openDialog, so the checks below also prove that opening undoes neither the
  // notice form nor the position.
  invoke(d, "setupOkDialog");
  d.asTable()->set(Value("x"), 863);
  d.asTable()->set(Value("y"), 658);
  invoke(global("scene"), "openDialog", d);
  EXPECT_FALSE(part(d, "BUTTON_NO")["visible"].truthy());
  EXPECT_EQ(num(d, "BUTTON_YES", "x"), 0);
  EXPECT_EQ(part(d, "BUTTON_LABEL_YES")["textId"].str(), "BTN_OK");
  EXPECT_FALSE(d["doDarkenBackground"].truthy());
  EXPECT_EQ(d["x"].asNumber(), 863);
  EXPECT_EQ(d["y"].asNumber(), 658);
}

TEST_F(YesNo, ArrowSidesAfterOpening) {
  struct Case {
    const char* side;
    bool visible;
    const char* image;
    double rotation, x, y;  // frame height 700, width 1400
  };
  // With the height at 700, bottom lies 98 below the frame (798), and left and right sit at half
  // height (350), 45 beyond the half width of 700.
  const Case cases[] = {
      {"bottom", true, "straight", 90, 0, 798},
      {"top", true, "straight", -90, 0, -45},
      {"right", true, "straight", 0, 745, 350},
      {"left", true, "straight", 180, -745, 350},
      {"bottom_left", true, "diagonal", 180, -697, 700},
      {"bottom_right", true, "diagonal", 90, 701, 696},
      {"top_left", true, "diagonal", -90, -700, 4},
      {"top_right", true, "diagonal", 0, 698, 0},
      {"middle", false, "diagonal", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Each side gets its own dialog, so the unplaced arrow of "middle" is checked at 0, 0 and not
    // where the previous side left it.
    Value d = ask("ARROW");
    asNode(part(d, "HEADER"))->height = 80;
    asNode(part(d, "MESSAGE"))->height = 300;
    invoke(global("scene"), "openDialog", d);
    invoke(d, "setupArrow", Value(c.side));
    Value arrow = part(d, "ARROW");
    EXPECT_EQ(arrow["visible"].truthy(), c.visible) << c.side;
    EXPECT_NE(arrow["image"].str().find(c.image), std::string::npos) << c.side;
    EXPECT_EQ(arrow["rotation"].asNumber(), c.rotation) << c.side;
    EXPECT_EQ(arrow["x"].asNumber(), c.x) << c.side;
    EXPECT_EQ(arrow["y"].asNumber(), c.y) << c.side;
  }
}

TEST_F(YesNo, ArrowBeforeOpeningUsesTheDeclaredHeight) {
  Value d = ask("EARLY");
  invoke(d, "setupArrow", Value("bottom"));
  // The same 98 offset as after opening, so the height used here is 1000: the layout that would
  // replace it with the measured one hasn't run yet.
  EXPECT_EQ(part(d, "ARROW")["y"].asNumber(), 1098);
}

}  // namespace
}  // namespace lo::test
