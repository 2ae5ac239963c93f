// Player profiles: the profile list (`QF.players`, `QF.resetPlayer`). The stand-in has five
// empty slots and records each reset.
#pragma once

namespace lo {

void installProfiles();

}  // namespace lo
