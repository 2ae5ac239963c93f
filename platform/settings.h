// Settings storage: `QF.settings` with its keys and `saveToRegistry`. The stand-in keeps
// the values in memory and records each save.
#pragma once

namespace lo {

void installSettings();

}  // namespace lo
