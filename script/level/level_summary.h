// A level's trigger entries as built, in short: how many, the first delay, the sum of the
// delays, and per trigger name, behaviour, customer type, order size and group size how many
// entries have it. Endless levels give one block per wave of `triggerWaves`.
#pragma once

#include <string>
#include <vector>

#include "script/level/level_registry.h"

namespace lo {

// Builds the registered level (no shift is played) and gives the summary's lines, or a single
// line starting "error: " when the level cannot be built.
std::vector<std::string> levelSummary(const LevelKey& key);
// The summary of one trigger list, each line starting with the prefix.
std::vector<std::string> triggerSummary(const Value& triggers, const std::string& prefix = "");

}  // namespace lo
