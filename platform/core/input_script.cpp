/*
 * Turns lines of text into input events and back, queues a script's events on the main loop, and
 * writes delivered events to a file. Parsing cuts the text into lines, hands the words of each to
 * readInput, and ends with either the whole list of events or no events and one error. The
 * recorder goes the other way: a main loop listener writes each event through inputLine, in the
 * form the parser reads. A recorder is opened before it listens, since the listener writes
 * straight to its stream.
 */
#include "platform/core/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/value.h"

namespace lo {

namespace {

constexpr const char* kRecorder = "input record";

// The words are views into the line itself, not copies; restAfter needs this, as it finds its
// place from a word's address.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The whole word must be a number: "12px" fails on the end check, and "inf" and "nan", which
// from_chars accepts, fail on isfinite.
bool readNumber(std::string_view text, double& out) {
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), out);
  return err == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// The text after the first n words, trimmed: an object's name may hold spaces.
std::string_view restAfter(std::string_view line, std::string_view lastWord) {
  // lastWord must be a view into line. For "250 click Play Button" and the word "click" the offset
  // is 4 + 5 = 9, which leaves " Play Button" and, trimmed, "Play Button".
  std::string_view rest = line.substr(lastWord.data() + lastWord.size() - line.data());
  size_t from = rest.find_first_not_of(" \t");
  size_t to = rest.find_last_not_of(" \t\r");
  return from == std::string_view::npos ? std::string_view() : rest.substr(from, to - from + 1);
}

// to_chars without a precision gives the shortest text that reads back as the same double, and
// that fits easily in 32 characters.
std::string number(double n) {
  char buf[32];
  auto [end, err] = std::to_chars(buf, buf + sizeof buf, n);
  return err == std::errc() ? std::string(buf, end) : std::string("0");
}

// One input from the words of a line, else the problem.
std::string readInput(std::string_view line, const std::vector<std::string_view>& w,
                      InputEvent& e) {
  // w[0] needs at least one word; the parser skips blank lines before it calls this.
  if (!readNumber(w[0], e.at) || e.at < 0) return "'" + std::string(w[0]) + "' is no time in ms";
  if (w.size() < 2) return "an input is missing after the time";
  std::string_view kind = w[1];
  if (kind == "key") {
    if (w.size() != 3) return "key needs one key name";
    if (w[2] != "escape") return "unknown key '" + std::string(w[2]) + "' (known: escape)";
    e.kind = InputEvent::Kind::Key;
    e.key = w[2];
    return "";
  }
  static const std::pair<std::string_view, InputEvent::Kind> kPointer[] = {
      {"down", InputEvent::Kind::MouseDown},
      {"move", InputEvent::Kind::Move},
      {"up", InputEvent::Kind::Release},
      {"click", InputEvent::Kind::Click}};
  const auto* found = std::find_if(std::begin(kPointer), std::end(kPointer),
                                   [&](const auto& p) { return p.first == kind; });
  if (found == std::end(kPointer))
    return "'" + std::string(kind) + "' is no input (down, move, up, click, key)";
  e.kind = found->second;
  bool point = w.size() == 4 && readNumber(w[2], e.x) && readNumber(w[3], e.y);
  if (point) return "";
  // A click whose words are not exactly two numbers names an object. "100 click 5 door" has
  // already put 5 in e.x when "door" fails, hence the reset to 0; the key becomes "5 door".
  if (e.kind == InputEvent::Kind::Click && w.size() > 2) {
    e.x = e.y = 0;
    e.kind = InputEvent::Kind::ClickOn;
    e.key = restAfter(line, w[1]);
    return "";
  }
  return std::string(kind) + " needs a point: <x> <y>" +
         (e.kind == InputEvent::Kind::Click ? " or an object name" : "");
}

}  // namespace

InputScript parseInputScript(std::string_view text, const std::string& source) {
  InputScript out;
  int number = 0;
  double last = 0;
  while (!text.empty()) {
    size_t cut = text.find('\n');
    std::string_view line = text.substr(0, cut);
    text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    ++number;
    std::vector<std::string_view> w = words(line);
    if (w.empty() || w[0][0] == '#') continue;
    InputEvent e;
    std::string problem = readInput(line, w, e);
    // Equal times pass, so a down and an up may share one millisecond and keep their order.
    if (problem.empty() && e.at < last)
      problem = "time " + std::string(w[0]) + " is earlier than the line before (" +
                numberText(last) + ")";
    if (!problem.empty()) {
      out.events.clear();
      out.error = source + ":" + std::to_string(number) + ": " + problem;
      return out;
    }
    last = e.at;
    out.events.push_back(std::move(e));
  }
  return out;
}

InputScript loadInputScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, "cannot read the input file '" + path + "'"};
  std::ostringstream text;
  text << in.rdbuf();
  return parseInputScript(text.str(), path);
}

std::string inputLine(const InputEvent& e, double origin) {
  std::string at = number(e.at - origin) + " ";
  std::string point = " " + number(e.x) + " " + number(e.y);
  switch (e.kind) {
    case InputEvent::Kind::Click:
      return at + "click" + point;
    case InputEvent::Kind::ClickOn:
      return at + "click " + e.key;
    case InputEvent::Kind::MouseDown:
      return at + "down" + point;
    case InputEvent::Kind::Move:
      return at + "move" + point;
    case InputEvent::Kind::Release:
      return at + "up" + point;
    case InputEvent::Kind::Key:
      return at + "key " + e.key;
  }
  return at;
}

void queueInputScript(const InputScript& script, double origin) {
  // Each event is copied, so the shift by origin leaves the script as it was and it can be queued
  // again.
  for (InputEvent e : script.events) {
    e.at += origin;
    mainLoop().queueInput(e);
  }
}

bool InputRecorder::open(const std::string& path, std::string& error) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (out_) return true;
  error = "cannot write the input record '" + path + "'";
  return false;
}

void InputRecorder::listen(double origin) {
  origin_ = origin;
  // The callback holds this, so the destructor must take it off the loop. The fixed name makes a
  // second listen() replace the callback instead of writing each line twice.
  mainLoop().addInputListener(kRecorder, [this](const InputEvent& e) {
    out_ << inputLine(e, origin_) << "\n";
    // Flushed line by line, so the input that led up to a crash is already out of the stream's
    // buffer.
    out_.flush();
  });
}

InputRecorder::~InputRecorder() {
  mainLoop().removeInputListener(kRecorder);
}

}  // namespace lo
