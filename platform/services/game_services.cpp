/*
 * Registers the connection query, the login call and the leaderboard node classes, all working
 * from one shared connection state. A leaderboard copies that state into its `status` text when it
 * is initialised or switched to another list.
 */
#include "platform/services/game_services.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/node.h"

namespace lo {

// Returns a reference to the single state, so a change made through it is seen by the next query
// or `status` update.
GameServicesState& gameServices() {
  static GameServicesState state;
  return state;
}

namespace {

const char* status() {
  return gameServices().connected ? "connected" : "not connected";
}

}  // namespace

void installGameServices() {
  // Resets the static state, so a connection set before a repeated installation does not carry
  // over.
  gameServices() = GameServicesState{};
  Table& qf = globalTable("QF");
  qf.rawset(Value("isGameServicesConnected"), fn(
                                                  [](Args a) -> Values {
                                                    recordCall("gameServices",
                                                               "isGameServicesConnected", a);
                                                    return {Value(gameServices().connected)};
                                                  },
                                                  "isGameServicesConnected"));
  recordedService(qf, "mistLinkLogin", "gameServices");
  nativeClass<GameNode>("Leaderboard", "GameNode")
      .method<GameNode>("init",
                        [](GameNode& self, Args) {
                          // Nothing is loaded here, so the node starts out as not loading.
                          self.set(Value("isLoading"), false);
                          self.set(Value("status"), status());
                        })
      .method<GameNode>("clearScores",
                        [](GameNode& self, Args a) {
                          recordCall("gameServices", "clearScores", a);
                          self.set(Value("scoreCount"), 0);
                        })
      .method<GameNode>("switchLeaderboardType", [](GameNode& self, Args a) {
        recordCall("gameServices", "switchLeaderboardType", a);
        self.set(Value("listType"), arg(a, 0));
        self.set(Value("levelInfo"), arg(a, 1));
        self.set(Value("listFlag"), arg(a, 2));
        // Refreshed here because the text is a copy: connecting after `init` leaves the old
        // `status` until the next switch.
        self.set(Value("status"), status());
      });
  nativeClass<GameNode>("LeaderboardItemUI", "GameNode");
}

}  // namespace lo
