// Input scripts: each line form read and written back, bad lines refused, the record of a run.
#include "platform/core/input_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/platform/platform_fixture.h"

namespace lo {
namespace {

using Kind = InputEvent::Kind;

// Reads each form, writes the event out with inputLine and reads that again. The second round
// compares whole lines, so it covers the time as well as the kind, the point and the key.
TEST(InputScript, EachLineFormReadsAndWritesBackTheSame) {
  struct Case {
    const char* line;
    Kind kind;
    double x, y;
    const char* key;
  };
  // A click followed by two numbers is a point; a lone 7 or other text is an object name, kept
  // with its spaces, comma and #. So a # inside a line starts no comment. Forms without a point
  // leave x and y at 0.
  for (Case c : {Case{"16 down 10 20", Kind::MouseDown, 10, 20, ""},
                 Case{"32 move -4.5 1e3", Kind::Move, -4.5, 1000, ""},
                 Case{"48 up 0.1 0.25", Kind::Release, 0.1, 0.25, ""},
                 Case{"64 click 1080 450", Kind::Click, 1080, 450, ""},
                 Case{"80 click Group 1, Customer #1", Kind::ClickOn, 0, 0, "Group 1, Customer #1"},
                 Case{"96 click 7", Kind::ClickOn, 0, 0, "7"},
                 Case{"112 key escape", Kind::Key, 0, 0, "escape"}}) {
    InputScript s = parseInputScript(c.line, "t");
    ASSERT_EQ(s.error, "") << c.line;
    ASSERT_EQ(s.events.size(), 1u) << c.line;
    const InputEvent& e = s.events[0];
    EXPECT_EQ(e.kind, c.kind) << c.line;
    EXPECT_EQ(e.x, c.x) << c.line;
    EXPECT_EQ(e.y, c.y) << c.line;
    EXPECT_EQ(e.key, c.key) << c.line;
    InputScript again = parseInputScript(inputLine(e), "t");
    ASSERT_EQ(again.events.size(), 1u) << inputLine(e);
    EXPECT_EQ(inputLine(again.events[0]), inputLine(e));
  }
  // Any point a window or a scaled node gives comes back to the same number.
  InputEvent odd{100, Kind::Click, 1.0 / 3, 2048.0 / 7, ""};
  InputEvent back = parseInputScript(inputLine(odd), "t").events.at(0);
  EXPECT_EQ(back.x, odd.x);
  EXPECT_EQ(back.y, odd.y);
  // The second argument is a start time taken off the event's own: 150 - 100 gives 50.
  EXPECT_EQ(inputLine(InputEvent{150, Kind::Move, 1, 2, ""}, 100), "50 move 1 2");
}

TEST(InputScript, CommentsAndBlankLinesAreSkippedButCounted) {
  // Seven lines, three of them inputs: the rest are comments or hold only white space. Carriage
  // returns and a trailing space do no harm, and the last line needs no line break.
  InputScript s = parseInputScript(
      "# a shift\n\n  # indented\r\n0 click 1 2\n\t\n0 click 3 4 \r\n16 key escape", "f");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[1].x, 3);  // the same time twice keeps the file's order
  EXPECT_EQ(parseInputScript("# one\n\n0 jump 1 2\n", "f").error,
            "f:3: 'jump' is no input (down, move, up, click, key)");
}

TEST(InputScript, ABadLineRefusesTheWholeFileWithItsNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (Case c : {
           Case{"soon click 1 2", "in:1: 'soon' is no time in ms"},
           Case{"-16 click 1 2", "in:1: '-16' is no time in ms"},
           Case{"nan click 1 2", "in:1: 'nan' is no time in ms"},
           Case{"16", "in:1: an input is missing after the time"},
           Case{"16 down 1", "in:1: down needs a point: <x> <y>"},
           Case{"16 up 1 2 3", "in:1: up needs a point: <x> <y>"},
           Case{"16 move 1 inf", "in:1: move needs a point: <x> <y>"},
           Case{"16 click", "in:1: click needs a point: <x> <y> or an object name"},
           Case{"16 key", "in:1: key needs one key name"},
           Case{"16 key space", "in:1: unknown key 'space' (known: escape)"},
           Case{"16 click 1 2\n32 click 1 2\n20 click 1 2",
                "in:3: time 20 is earlier than the line before (32)"},
       }) {
    InputScript s = parseInputScript(c.text, "in");
    EXPECT_EQ(s.error, c.error) << c.text;
    // Holds for the last case too, where two good lines come before the bad one.
    EXPECT_TRUE(s.events.empty()) << c.text;
  }
  EXPECT_EQ(loadInputScript("/no/such/input").error, "cannot read the input file '/no/such/input'");
}

// The record holds each input as the main loop delivers it, at its frame's time, however it
// was queued; a name added again replaces a listener.
TEST(InputScript, TheRecordHoldsTheDeliveredInputAtItsFrameTime) {
  testing::quietPlatform();
  std::string path = (std::filesystem::temp_directory_path() / "lorisa_input_record.txt").string();
  {
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, error)) << error;
    // Moves the clock on before listening starts, so the test can tell times counted from the
    // start of listening from the loop's own.
    mainLoop().runFor(32);
    recorder.listen(mainLoop().now());
    // Listening starts at 32 and frames come every 16 ms. The press due at 37 arrives at 48 and is
    // written as 48 - 32 = 16; the release and the key due at 72 arrive at 80 and are written as
    // 48.
    mainLoop().queueMouseDown(mainLoop().now() + 5, 10, 20);  // delivered in the frame at 48
    mainLoop().queueMove(mainLoop().now() + 16, 11.5, 20);
    mainLoop().queueRelease(mainLoop().now() + 40, 12, 20);
    mainLoop().queueKey(mainLoop().now() + 40, "escape");
    mainLoop().runFor(64);
  }
  // Queued after the recorder's scope has closed, so this click must be missing from the file read
  // below.
  mainLoop().queueClick(mainLoop().now() + 16, 1, 1);  // the recorder has gone
  mainLoop().runFor(32);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "16 down 10 20\n16 move 11.5 20\n48 up 12 20\n48 key escape\n");
  std::remove(path.c_str());
  InputRecorder bad;
  std::string error;
  EXPECT_FALSE(bad.open("/no/such/folder/record", error));
  EXPECT_EQ(error, "cannot write the input record '/no/such/folder/record'");
}

}  // namespace
}  // namespace lo
