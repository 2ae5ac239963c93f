// Finds the text ids a content folder names and those without an English text: the text-id
// fields of every content file, the titles and event descriptions of the season's levels, and a
// list of ids from the code. Story and event lines (the ids of descriptor files) are kept apart:
// they show their id by design.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lo {

// One id and where it is named: "chapters/season02/chapter01/level02/level.cfg:3", or "code".
struct TextUse {
  std::string id;
  std::string where;
};

struct TextCollection {
  std::vector<TextUse> shown;  // ids the interface shows
  std::vector<TextUse> lines;  // story and event lines
  // Levels (names such as "1-2b") whose shift declares an event.
  std::vector<std::string> levelsWithEvent;
  std::vector<std::string> errors;  // files that do not read, each naming the file
};

// Reads every content file under root (its texts, tests and story tables left out). A level
// names its title "TITLE_LEVEL_<c>_<l>", a challenge also "TITLE_LEVEL_<c>_<l>b", and a story
// or challenge level with an event "EVENT_DESC_LEVEL_s2_ch<c>_lvl<l>[_bns<b>]".
TextCollection collectContentTexts(const std::string& root);

// The English texts under root ("texts/en_US.cfg"): id to text. A file that does not read, or
// an id given twice, adds a message to errors.
std::map<std::string, std::string> englishTexts(const std::string& root,
                                                std::vector<std::string>& errors);

struct UnresolvedTexts {
  std::vector<TextUse> missing;  // shown ids without an English text
  std::vector<TextUse> lines;    // story and event lines without one (expected)
  // Event descriptions of levels without an event: the popup would show them.
  std::vector<TextUse> stray;
  std::vector<std::string> errors;
  bool ok() const { return missing.empty() && stray.empty() && errors.empty(); }
};

// Each id once, at the first place that names it; codeIds are named by "code".
UnresolvedTexts unresolvedTexts(const std::string& root, const std::vector<std::string>& codeIds);

// The report: a line per fault, then the story and event lines under their own heading.
std::vector<std::string> unresolvedReportLines(const UnresolvedTexts& r);

}  // namespace lo
