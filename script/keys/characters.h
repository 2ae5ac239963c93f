// Hot names only script/characters/ uses, interned once at start-up. script/keys.h includes this
// header and holds the names several folders share.
#pragma once

#include "platform/core/keys.h"

namespace lo::K {

// inline makes this one object shared by the whole program. A plain const at namespace scope would
// give each source file that includes the header its own copy, built again at start-up.
inline const Value arriveAtWaitPos{"arriveAtWaitPos"};
inline const Value changeMood{"changeMood"};
inline const Value doForceRestockAll{"doForceRestockAll"};
inline const Value doRestocking{"doRestocking"};
inline const Value entertainAnimation{"entertainAnimation"};
inline const Value entertainDuration{"entertainDuration"};
inline const Value entertainFrameTime{"entertainFrameTime"};
inline const Value forceRestockAll{"forceRestockAll"};
inline const Value helpCustomers{"helpCustomers"};
inline const Value isActive{"isActive"};
inline const Value isRestocking{"isRestocking"};
inline const Value isWalkingToStartPosition{"isWalkingToStartPosition"};
// Written with a small g, while keys such as activeMiniGame in script/keys.h have a capital one.
// Copy the string exactly, since a different case makes a different key.
inline const Value minigameBlockingTask{"minigameBlockingTask"};
inline const Value minigamesThisDelivery{"minigamesThisDelivery"};
inline const Value moodIncrease{"moodIncrease"};
inline const Value onLevelEnd{"onLevelEnd"};
inline const Value originalPosition{"originalPosition"};
inline const Value originalWorkCharacter{"originalWorkCharacter"};
inline const Value pendingDelivery{"pendingDelivery"};
inline const Value restockTick{"restockTick"};
// stationaryActive stands in script/keys.h instead, because the place of a key follows the folders
// that use it and not its subject.
inline const Value stationary{"stationary"};
inline const Value stockBelowRefill{"stockBelowRefill"};
inline const Value traitsCustomer{"traitsCustomer"};
inline const Value walkBackEndTask{"walkBackEndTask"};
inline const Value walkBackTask{"walkBackTask"};
inline const Value walkBackToStationaryPositionTask{"walkBackToStationaryPositionTask"};
// The near twin isWorkActive is in script/keys.h; the two strings differ, so setting one leaves
// the other unchanged.
inline const Value workActive{"workActive"};
inline const Value workPlaceIds{"workPlaceIds"};
inline const Value workPlaces{"workPlaces"};
inline const Value wp{"wp"};

}  // namespace lo::K
