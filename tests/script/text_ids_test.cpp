// The table of text ids the code names, held against the code: every id-shaped literal of the
// sources is in it (the declared labels are checked in english_texts_test.cpp).
#include "script/text_ids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/content_loader.h"
#include "script/text_collector.h"

namespace lo::test {
namespace {

namespace fs = std::filesystem;

// Upper-case names in quotes that are not text ids: node and part names, switches, environment
// variables and globals.
const std::set<std::string> kNotTextIds = {"ARROW",
                                           "BUTTON_CANCEL",
                                           "BUTTON_DELETE",
                                           "BUTTON_LABEL_NO",
                                           "BUTTON_LABEL_YES",
                                           "BUTTON_LATER",
                                           "BUTTON_NO",
                                           "BUTTON_OK",
                                           "BUTTON_STOP",
                                           "BUTTON_YES",
                                           "COVER_",
                                           "DAY",
                                           "DIALOG_BOX",
                                           "DIALOG_NODE",
                                           "DISPLAY",
                                           "DO_PR",
                                           "HEADER",
                                           "HEADER_SHADOW",
                                           "HOME",
                                           "ID",
                                           "LANGUAGE_SHADOW",
                                           "LOADING_SPRITE",
                                           "LORISA_ASSETS_DIR",
                                           "LORISA_DATA_DIR",
                                           "MESSAGE",
                                           "MESSAGE_BOX",
                                           "PROGRESS_NODE",
                                           "QF",
                                           "REQUEST_EVENT_INTERVAL",
                                           "SKIP_SHOP",
                                           "SKIP_STORY_START_DIALOGS",
                                           "SPLASH_DISPLAY_TIME",
                                           "SPLASH_FADE_IN_TIME",
                                           "SPLASH_FADE_OUT_TIME",
                                           "UNKNOWN",
                                           "WAYLAND_DISPLAY",
                                           "WISP",
                                           "XDG_DATA_HOME"};

// A literal that begins an id of the table or of the content (a family's prefix such as
// "TITLE_LEVEL_") counts as named there.
TEST(TextIds, EveryIdShapedLiteralOfTheCodeIsInTheTable) {
  // Ids from the content are added to a copy of the code's table, so a literal passes when either
  // source names it.
  std::vector<std::string> known = codeTextIds();
  for (const TextUse& u : collectContentTexts(contentRoot()).shown) known.push_back(u.id);
  // The test runs one way: rfind at position 0 asks whether the known id starts with the literal,
  // not the reverse. "TITLE_LEVEL_" passes because a longer id begins with it, while a literal
  // longer than the ids it resembles is reported.
  auto covered = [&](const std::string& literal) {
    for (const std::string& id : known)
      if (id.rfind(literal, 0) == 0) return true;
    // Exceptions are compared whole, so "COVER_" in the list excuses that literal but not a longer
    // one that begins with it.
    return kNotTextIds.count(literal) > 0;
  };
  // The quotes are part of the match and group 1 is the text between them. A lower-case letter,
  // space, dot or slash keeps a literal out, and so does a length of one. The raw string needs its
  // own delimiter because the pattern itself contains a bracket followed by a quote.
  static const std::regex literal(R"re("([A-Z][A-Z0-9_]+)")re");
  std::set<std::string> unknown;
  // The folders are relative, so the test must run from the directory that holds them. A missing
  // folder makes the iterator throw, which fails the test instead of passing on an empty scan.
  for (const char* folder : {"script", "app", "platform"})
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      // The regex iterators point into this string, so it has to stay alive and unchanged for the
      // whole loop below.
      std::string s = text.str();
      for (std::sregex_iterator m(s.begin(), s.end(), literal), end; m != end; ++m)
        if (!covered((*m)[1])) unknown.insert((*m)[1].str() + " (" + e.path().string() + ")");
    }
  // The set has sorted the entries and dropped repeats: a literal used twice in one file is listed
  // once, in two files twice.
  std::string list;
  for (const std::string& u : unknown) list += "\n" + u;
  EXPECT_TRUE(unknown.empty()) << "add to the table, or to kNotTextIds when not a text:" << list;
}

}  // namespace
}  // namespace lo::test
