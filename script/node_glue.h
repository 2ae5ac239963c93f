// The game's glue on the engine's nodes: `animate` (step records and groups), `traverse` (a
// depth-first walk), `doEvery` (a repeating timer), `QF.anim.run/setup/alpha`, and the handles
// to the engine classes it extends (`QF.GameNode`, `QF.Modifier`, ...).
#pragma once

namespace lo {

void installNodeGlue();

}  // namespace lo
