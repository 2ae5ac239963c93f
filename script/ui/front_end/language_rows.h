// The language chooser's rows: flag blueprint key, locale code, name text id and label preset.
#pragma once

#include <string>
#include <vector>

namespace lo {

struct LanguageRow {
  const char* key;
  const char* code;
  const char* nameId;
  const char* preset;
};

const std::vector<LanguageRow>& languageRows();
// The blueprint of a locale code's flag row ("zh-Hans" -> "languageflag_zhHans").
std::string flagBlueprintOf(const std::string& code);

}  // namespace lo
