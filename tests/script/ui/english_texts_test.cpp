// Every fixed text id a player meets has English words: those the declared dialogs and blueprints
// carry, and those the map, the bar, the ring and the notices set as they run.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/runtime.h"
#include "script/text_ids.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

void collectTextIds(const Value& v, std::set<std::string>& ids, std::set<const Table*>& seen) {
  Table* t = v.asTable();
  if (!t || !seen.insert(t).second) return;
  t->forEach([&](const Value& k, const Value& x) {
    if (k.isString() && k.str() == "textId" && x.isString() && !x.str().empty())
      ids.insert(x.str());
    else
      collectTextIds(x, ids, seen);
  });
}

TEST(EnglishTexts, EveryFixedIdHasWords) {
  quietGame();
  std::set<std::string> ids, missing;
  std::set<const Table*> seen;
  for (const char* registry : {"dialogs", "blueprints"})
    collectTextIds(Value(&globalTable(registry)), ids, seen);
  ASSERT_GT(ids.size(), 50u);
  for (int c = 1; c <= 6; ++c)
    for (int part = 1; part <= 2; ++part)
      ids.insert("TITLE_CHAPTER_" + std::to_string(c) + "_" + std::to_string(part));
  for (const char* set : {"ENDLESS", "BONUS", "FLAMINGO_LEVEL", "EVENT_ALL_BONUS", "ENDLESS_NOTICE",
                          "ENDLESS_NOTICE_HEADER"})
    ids.insert(set);
  Value texts = global("texts");
  for (const std::string& id : ids)
    if (texts[Value(id)].isNil()) missing.insert(id);
  std::string list;
  for (const std::string& id : missing) list += " " + id;
  EXPECT_TRUE(missing.empty()) << "no English text for" << list;
  // The bar's caption and the map's notice are two texts.
  EXPECT_NE(texts[Value("ENDLESS")], texts[Value("ENDLESS_NOTICE")]);
}

// The code's table of text ids (which `lorisa texts --unresolved` checks) holds every declared
// label, scenes and presets included.
TEST(EnglishTexts, EveryDeclaredLabelIsInTheCodesTable) {
  quietGame();
  std::set<std::string> ids;
  std::set<const Table*> seen;
  for (const char* registry : {"dialogs", "blueprints", "scenes", "setups"})
    collectTextIds(global(registry), ids, seen);
  ASSERT_GT(ids.size(), 50u);
  const std::vector<std::string>& code = codeTextIds();
  std::set<std::string> table(code.begin(), code.end());
  std::string missing;
  for (const std::string& id : ids)
    if (!table.count(id)) missing += " " + id;
  EXPECT_EQ(missing, "");
}

}  // namespace
}  // namespace lo::test
