// Small helpers shared by the game's level hooks: the fan-out walk of the game layer.
#pragma once

#include <functional>
#include <vector>

#include "engine/table.h"

namespace lo {

// The nodes under the level's game layer (the layer first) that have the hook, are not the
// level itself and are not obsolete, in walk order.
std::vector<Value> nodesWithHook(const Value& level, const Value& hook);
// Calls hook on every node that nodesWithHook collects, after collecting them all; a node whose
// hook raises is reported and the others still get theirs.
void fanOut(const Value& level, const Value& hook);

}  // namespace lo
