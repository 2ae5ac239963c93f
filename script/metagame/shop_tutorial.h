// The upgrade shop's tutorial: a tip box that walks the player through buying the fifth tile's
// upgrade and starting the level, in four steps.
#pragma once

#include "engine/value.h"

namespace lo {

// Starts the tutorial on a shop that has just set its tiles up, when the profile is due for it.
void startShopTutorialIfDue(const Value& shop);
// A purchase popup of the shop is closing.
void shopPopupHidden(const Value& popup);

}  // namespace lo
