/*
 * Publishes QF.players, which builds a new table of five slots with the ids 1 to 5 on each call,
 * so a change to one list does not show in the next, and registers QF.resetPlayer through
 * recordedService.
 */
#include "platform/profiles.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/call_log.h"

namespace lo {

void installProfiles() {
  Table& qf = globalTable("QF");
  qf.rawset(Value("players"), fn(
                                  [](Args) -> Values {
                                    auto slots = Table::make();
                                    for (int i = 1; i <= 5; ++i)
                                      slots->push(Value(record({{Value("id"), Value(i)}})));
                                    return {Value(slots)};
                                  },
                                  "players"));
  recordedService(qf, "resetPlayer", "profiles");
}

}  // namespace lo
