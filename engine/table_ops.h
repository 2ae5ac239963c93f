// C++ entry points of the table and string helpers, for code that needs them without going
// through the globals table (the serialisers, the level, the task builder).
#pragma once

#include <string>
#include <string_view>

#include "engine/table.h"

namespace lo {

// -1, 0 or 1: texts with runs of digits compared as numbers.
int naturalCompare(std::string_view a, std::string_view b);
// One-line text of a value for diagnostics (table.tostring).
std::string tableToString(const Value& v);
// The parts of tableToString, sharing the set of tables already written (keys of `seen`).
std::string tableToString(const Value& v, Table& seen);
std::string valueToText(const Value& v, Table& seen);
std::string keyToText(const Value& k, Table& seen);
// A string quoted with escapes: double quotes, backslash before " \ and line break, \r, \000.
std::string quoteString(std::string_view s);
// A letter or "_" followed by letters, digits or "_".
bool isName(std::string_view s);
// Every key is a number from 1 to the list length (the empty table too).
bool isArray(const Table& t);
// copy_into: depth as a Value (number, true, nil/false/0), overwrite unless false, hook option.
Ref<Table> copyInto(Ref<Table> target, const Value& source, const Value& depth,
                    const Value& overwrite = Value(), const Value& hookOption = Value());
Ref<Table> copyTable(const Value& source, const Value& depth, const Value& overwrite = Value());
// The deepest nesting that the recursive walks over tables accept (serialisers, deepcopy,
// table.tostring, copy, nested contains): deeper data raises instead of exhausting the stack.
constexpr int kMaxTableNesting = 1000;
// Raises "<what>: nesting deeper than 1000 levels" when depth (1 for the outer table) is more.
void checkNesting(int depth, std::string_view what);
// The longest string run-time operations build (concatenation, string.rep and string.format,
// table.concat, the serialisers, table.tostring): 64 MiB.
constexpr size_t kMaxStringLength = size_t(64) << 20;
// Raises "resulting string too large" (after "<what>: " when what is given) when length is more.
void checkStringLength(double length, std::string_view what = {});
// Equality search over values (and keys with keys = true), nested tables once each.
bool tableContains(const Value& t, const Value& v, bool nested = false, bool hook = false,
                   bool keys = false);
// Every draw of the game: the global math.Random with these arguments.
Value mathRandom(Args args);

}  // namespace lo
