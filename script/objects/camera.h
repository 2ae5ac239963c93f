// The level's camera: an invisible level object whose `position` is the level point shown at
// the centre of the reference screen and whose `scale` ({x, y}) is an inverse zoom. The game
// layer follows every write of either, and every tick.
#pragma once

namespace lo {

void installCamera();

}  // namespace lo
