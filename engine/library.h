// The game-wide helpers reachable by name in the globals table: QF basics, assert, print,
// type tests, math, table and string operations.
#pragma once

namespace lo {

// Installs every helper into the current globals (called by resetRuntime).
void installLibrary();

// Parts of installLibrary, one per helper module.
void installCoreFunctions();  // QF, assert, print, type tests, classes functions
void installMathLibrary();    // math.*, QF.bit1..bit32, randomFromWeightedTable
void installTableLibrary();   // table.*, unpack10
void installStringLibrary();  // string.*

}  // namespace lo
