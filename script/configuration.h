// The game-wide configuration: the content-paths table `WISP` and the branding values (splash
// times, online partner, notice line, save-data folder suffix, local-only saves).
#pragma once

namespace lo {

void installConfiguration();

}  // namespace lo
