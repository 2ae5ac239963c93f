// The indented debug printer: `pr` collects values into the pending line `pppp`, `pf` prints it
// behind one tab per level of `pppn`; `pi`/`pd` open and close a level. Off unless `DO_PR`.
#pragma once

namespace lo {

// Globals DO_PR (false), pppn (0), pppp (""), and ts pr pf pi pd pb pe pn pl.
void installDebugPrinter();

}  // namespace lo
