// Builds nodes, dialogs and scenes from declaration tables: the object of the declared class,
// its `children` or `components`, the `setup` preset, the declaration's keys, then `init`.
#pragma once

#include <string_view>

#include "platform/core/node.h"

namespace lo {

// Builds a node from a declaration; nullptr (with an assertion naming the class, and the
// declaration's `blueprint` id when it has one) when the class is unknown or no node class.
Ref<GameNode> buildNode(Table* decl, std::string_view defaultClass = "");
// The declaration registered under id in the global registry (`dialogs`, `blueprints`,
// `scenes`, `setups`), or nullptr.
Table* declaration(std::string_view registry, std::string_view id);

}  // namespace lo
