// Game services and leaderboards: `QF.isGameServicesConnected`, `QF.mistLinkLogin` and the
// node classes `Leaderboard` and `LeaderboardItemUI`. The stand-in is never connected.
#pragma once

namespace lo {

void installGameServices();

}  // namespace lo
