// The deterministic text measure that every layout reads: a fixed advance per character and a
// line height per text size, with word wrap. It needs no font and no display, so a label's box is
// the same headless and in a window; the window fits its drawn text into that box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lo {

// The text size of a label that declares none.
constexpr double kDefaultTextSize = 32;

// Width of one character (a UTF-8 code point) at the text size.
double charAdvance(double textSize);
// Height of one line at the text size.
double lineHeight(double textSize);

struct TextBox {
  std::vector<std::string> lines;
  double width = 0, height = 0;
};

// The lines of text at the size, broken at each '\n' and, when maxWidth > 0, wrapped between
// words so that no line is wider than maxWidth (a word wider than that is split). The box is the
// widest line by the number of lines; an empty text is one empty line.
TextBox measureText(std::string_view text, double textSize, double maxWidth = 0);

}  // namespace lo
