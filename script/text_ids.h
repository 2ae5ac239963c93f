// The text ids the code names: labels and notices it declares, and the families it builds from
// numbers (chapter titles, loading tips, avatars, achievements, upgrades). `lorisa texts
// --unresolved` checks each against the English texts; a test checks the code's literals
// against this table.
#pragma once

#include <string>
#include <vector>

namespace lo {

// Every id of the table, families expanded, in table order.
const std::vector<std::string>& codeTextIds();

}  // namespace lo
