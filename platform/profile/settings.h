// Settings storage: `QF.settings` with its keys, read from the save store at boot, and
// `QF.settings.saveToRegistry()`, which saves its data fields there.
#pragma once

namespace lo {

void installSettings();

}  // namespace lo
