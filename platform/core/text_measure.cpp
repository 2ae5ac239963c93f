/*
 * Estimates the box of a text from its number of code points alone. The text is cut into
 * paragraphs at each newline, a paragraph is wrapped or kept whole, and the box is computed from
 * the finished lines. Nothing is stored, so equal arguments give equal boxes.
 */
#include "platform/core/text_measure.h"

#include <algorithm>

namespace lo {

namespace {

constexpr double kAdvancePerSize = 0.55;
constexpr double kLinePerSize = 1.25;

bool continuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t codePoints(std::string_view s) {
  return size_t(std::count_if(s.begin(), s.end(), [](char c) { return !continuationByte(c); }));
}

// The byte length of the first n code points of s.
size_t prefixBytes(std::string_view s, size_t n) {
  size_t i = 0;
  for (size_t seen = 0; i < s.size(); ++i) {
    if (continuationByte(s[i])) continue;
    // Stopping at the first byte of the next code point keeps a cut from falling inside a
    // multi-byte character. A shorter text gives its whole length.
    if (seen++ == n) break;
  }
  return i;
}

// Wraps one paragraph (no '\n') into lines of at most perLine code points; runs of spaces
// between words count as one.
void wrapParagraph(std::string_view para, size_t perLine, std::vector<std::string>& out) {
  size_t before = out.size();
  std::string line;
  auto flush = [&] {
    out.push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < para.size();) {
    size_t end = std::min(para.find(' ', i), para.size());
    std::string_view word = para.substr(i, end - i);
    i = end + 1;
    if (word.empty()) continue;
    // A word too long for a line is cut into full lines, and its rest starts the next one: with 4
    // per line, "abcdefghij" gives "abcd", "efgh" and then "ij".
    while (codePoints(word) > perLine) {
      if (!line.empty()) flush();
      size_t cut = prefixBytes(word, perLine);
      out.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
    if (word.empty()) continue;
    // The 1 is the space that would join the word to the line.
    if (!line.empty() && codePoints(line) + 1 + codePoints(word) > perLine) flush();
    if (!line.empty()) line += ' ';
    line += word;
  }
  // A paragraph that is empty or all spaces still yields one empty line.
  if (!line.empty() || out.size() == before) flush();
}

}  // namespace

double charAdvance(double textSize) {
  return textSize * kAdvancePerSize;
}

double lineHeight(double textSize) {
  return textSize * kLinePerSize;
}

TextBox measureText(std::string_view text, double textSize, double maxWidth) {
  TextBox box;
  double advance = charAdvance(textSize);
  // A width of 100 at size 32 gives 5 per line. The minimum of 1 lets the word splitting above
  // make progress, however narrow the box.
  size_t perLine = maxWidth > 0 && advance > 0 ? std::max<size_t>(1, size_t(maxWidth / advance))
                                               : std::string_view::npos;
  for (size_t start = 0;;) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view para = text.substr(start, end - start);
    if (perLine == std::string_view::npos)
      box.lines.emplace_back(para);
    else
      wrapParagraph(para, perLine, box.lines);
    // The test comes after the paragraph is added, so an empty text gives one line and "a\n" gives
    // two.
    if (end == text.size()) break;
    start = end + 1;
  }
  for (const std::string& l : box.lines)
    box.width = std::max(box.width, double(codePoints(l)) * advance);
  box.height = double(box.lines.size()) * lineHeight(textSize);
  return box;
}

}  // namespace lo
