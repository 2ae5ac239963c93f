// The level catalogue `gameInfo`: level-key queries answered from the level registry
// `seasonsChapters` when it holds the level, else from the season's fixed shape (six chapters of
// ten story levels and their bonus levels).
#pragma once

namespace lo {

void installGameInfo();

}  // namespace lo
