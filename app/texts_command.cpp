// `lorisa texts --unresolved`: every text id the content or the code names that has no English
// text, one line each, then the story and event lines (which show their id by design) under a
// heading of their own. Exit status 1 when anything outside that section is printed.
#include <iostream>

#include "app/commands.h"
#include "engine/content_loader.h"
#include "script/text_collector.h"
#include "script/text_ids.h"

namespace lo::app {

int textsCommand(const Options&, const Arguments& args) {
  if (args.size() != 1 || args[0] != "--unresolved") {
    std::cerr << "usage: lorisa texts --unresolved\n";
    return 2;
  }
  UnresolvedTexts r = unresolvedTexts(contentRoot(), codeTextIds());
  for (const std::string& line : unresolvedReportLines(r)) std::cout << line << "\n";
  return r.ok() ? 0 : 1;
}

}  // namespace lo::app
