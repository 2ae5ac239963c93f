// Game services and leaderboards: `QF.isGameServicesConnected`, `QF.mistLinkLogin` and the
// node classes `Leaderboard` and `LeaderboardItemUI`. The stand-in is never connected unless a
// test connects it; a leaderboard keeps the list type it was switched to, and its `status` says
// "not connected" while the services are.
#pragma once

namespace lo {

struct GameServicesState {
  bool connected = false;
};

GameServicesState& gameServices();

// Files the QF operations and the classes, and disconnects the stand-in.
void installGameServices();

}  // namespace lo
