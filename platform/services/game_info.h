// The level catalogue `gameInfo`: level-key queries answered from the level registry
// `seasonsChapters`; a level without a filed spec is not valid and is no challenge or endless.
#pragma once

namespace lo {

void installGameInfo();

}  // namespace lo
