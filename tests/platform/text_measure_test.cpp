// The text measure: line breaks, word wrap, split words and the box it gives.
#include "platform/core/text_measure.h"

#include <gtest/gtest.h>

namespace lo {
namespace {

using Lines = std::vector<std::string>;

TEST(TextMeasure, AdvanceAndLineHeightGrowWithTheSize) {
  EXPECT_DOUBLE_EQ(charAdvance(40), 2 * charAdvance(20));
  EXPECT_DOUBLE_EQ(lineHeight(40), 2 * lineHeight(20));
  EXPECT_GT(lineHeight(20), charAdvance(20));
}

TEST(TextMeasure, LinesAndBoxes) {
  // At size 20 a character is 11 wide, so 55 units hold 5 characters.
  struct Case {
    const char* text;
    double maxWidth;
    Lines lines;
  };
  const Case cases[] = {
      {"", 0, {""}},
      {"hello world", 0, {"hello world"}},
      {"one\ntwo\n\nthree", 0, {"one", "two", "", "three"}},
      {"ab cd ef", 55, {"ab cd", "ef"}},
      {"ab  cd", 55, {"ab cd"}},                             // a run of spaces is one break
      {"abcdefghijkl xy", 55, {"abcde", "fghij", "kl xy"}},  // a long word is split
      {"ab\ncd ef gh", 55, {"ab", "cd ef", "gh"}},
      {"caf\xc3\xa9 ol\xc3\xa9", 44, {"caf\xc3\xa9", "ol\xc3\xa9"}},  // code points, not bytes
      {"wide", 5, {"w", "i", "d", "e"}},  // narrower than a character: one each
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextBox box = measureText(c.text, 20, c.maxWidth);
    EXPECT_EQ(box.lines, c.lines);
    EXPECT_DOUBLE_EQ(box.height, double(c.lines.size()) * lineHeight(20));
    if (c.maxWidth >= charAdvance(20)) {
      EXPECT_LE(box.width, c.maxWidth);
    }
  }
  EXPECT_DOUBLE_EQ(measureText("hello", 20).width, 5 * charAdvance(20));
  EXPECT_DOUBLE_EQ(measureText("caf\xc3\xa9\nab", 20).width, 4 * charAdvance(20));
}

}  // namespace
}  // namespace lo
