// The endless leaderboard panel `LeaderboardUI`: a list of scores filled by the platform's
// `Leaderboard`, a Facebook login button, a message for a missing Facebook connection and a load
// indicator. The level popup and the results dialog hold one each and forward their frames to it.
#pragma once

#include "engine/table.h"

namespace lo {

// The panel's declaration under that node name; the popup's login button carries a sheen.
Value leaderboardPanel(const char* name, bool sheen);
// The build uses Facebook and `doFacebook` is not false (a vanilla build clears `doFacebook`).
bool panelUsesFacebook();

}  // namespace lo
