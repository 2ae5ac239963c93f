// The game's task classes, family by family.
#pragma once

namespace lo {

void installTaskFamilies();

}  // namespace lo
