// Hot names only script/metagame/ uses, interned once at start-up. script/keys.h includes this
// header and holds the names several folders share.
#pragma once

#include "platform/core/keys.h"

namespace lo::K {

// Each constant is a ready-made string Value for indexing script tables and comparing names, so a
// lookup on a busy path need not build one from a literal. Being inline, it is one object shared
// by the sources that include the header. The quoted text is what script data is matched against,
// so changing it changes which field is read, while renaming only the identifier affects C++ code
// alone.
inline const Value activeItem{"activeItem"};
inline const Value activeTabIndex{"activeTabIndex"};
inline const Value bought{"bought"};
inline const Value buyButton{"buyButton"};
inline const Value buyButtonText{"buyButtonText"};
inline const Value category{"category"};
inline const Value chapterNum{"chapterNum"};
inline const Value diamondImage{"diamondImage"};
inline const Value diamondPrice{"diamondPrice"};
inline const Value doFlash{"doFlash"};
inline const Value doTutorialStep{"doTutorialStep"};
inline const Value itemButton{"itemButton"};
inline const Value itemNum{"itemNum"};
inline const Value ownedItems{"ownedItems"};
inline const Value price{"price"};
inline const Value seenDiamonds{"seenDiamonds"};
inline const Value seenTab{"seenTab"};
inline const Value selectedState{"selectedState"};
inline const Value shopBackground{"shopBackground"};
inline const Value shopDialog{"shopDialog"};
inline const Value shopDialogTip{"shopDialogTip"};
inline const Value shopPopup{"shopPopup"};
inline const Value shopTutorialSeen{"shopTutorialSeen"};
inline const Value totalHeight{"totalHeight"};
inline const Value totalItems{"totalItems"};
inline const Value unlocked{"unlocked"};

}  // namespace lo::K
