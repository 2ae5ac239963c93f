// Profiles, the player, settings and the paper doll, in install order.
#pragma once

namespace lo {

void registerEngineProfile();

}  // namespace lo
