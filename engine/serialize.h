// Text serialisation: a variable written as sorted script assignments that the reader runs back
// into an equal table (serialize, serializeTable), a value as JSON text (serializeToJSON), and
// the recursive deepcopy. Errors are raised as ScriptError with their exact texts.
#pragma once

#include <string>

#include "engine/reader.h"
#include "engine/table.h"

namespace lo {

// The deepest nesting serialize writes, the outer table being level 1: its text reads back.
constexpr int kMaxSerializeNesting = kMaxNesting - 1;

// The variable under name (value nil: the global of that name) as assignments, one per line,
// sorted. compactDepth: tables at that depth or deeper are written whole (negative or nil:
// none). trailer: appended text (nil: "" for compact depth 0, else a line break).
std::string serialize(const Value& name, const Value& value, const Value& compactDepth = {},
                      const Value& trailer = {});

struct SerializedFile {
  std::string text;
  std::string error;  // why the file could not be opened or written, "" when it was or not asked
};
// serialize's text and one more line break, written to path when that is not empty.
SerializedFile serializeTable(const Value& name, const Value& value, const std::string& path,
                              const Value& compactDepth = {});

std::string serializeToJSON(const Value& value, bool pretty = false);

// A copy in which every key and value is a copy; plain hook tables are copied too, class tables
// are shared. Raises on a table that contains itself. All four walks raise on tables nested
// deeper than kMaxTableNesting (engine/table_ops.h).
Value deepcopy(const Value& value);

// The 21 words never written as bare names.
bool isReservedWord(std::string_view s);

// Files serialize, table.serialize, serializeTable, serializeToJSON and deepcopy.
void installSerializer();

}  // namespace lo
