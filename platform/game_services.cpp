/*
 * Puts the connection query and the login on `QF` through `recordedService`, and registers two
 * leaderboard classes that add nothing to a plain node.
 */
#include "platform/game_services.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/call_log.h"
#include "platform/node.h"

namespace lo {

void installGameServices() {
  Table& qf = globalTable("QF");
  recordedService(qf, "isGameServicesConnected", "gameServices", Value(false));
  recordedService(qf, "mistLinkLogin", "gameServices");
  nativeClass<GameNode>("Leaderboard", "GameNode");
  nativeClass<GameNode>("LeaderboardItemUI", "GameNode");
}

}  // namespace lo
