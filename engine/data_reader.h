// The data-only reader of saved files: the assignments that the serialiser writes (literals,
// table constructors, `path or {}` and paths already written) read into a table of names.
// Nothing in the text is called or looked up outside it, so a saved file can never run code.
#pragma once

#include <string_view>

#include "engine/table.h"

namespace lo {

// The names the text assigns, with their values; a name read before it is assigned is nil.
// Raises a ReaderError naming the source, line and column for bad syntax and for anything that
// is not data (a call, an operator, a local, a return).
Ref<Table> readData(std::string_view text, std::string_view source);

}  // namespace lo
