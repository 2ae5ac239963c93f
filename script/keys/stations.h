// Hot names only script/stations/ uses, interned once at start-up. script/keys.h includes this
// header and holds the names several folders share.
#pragma once

#include "platform/core/keys.h"

namespace lo::K {

inline const Value amountOfCustomers{"amountOfCustomers"};
inline const Value amountOfCustomersIn{"amountOfCustomersIn"};
inline const Value balloon{"balloon"};
inline const Value balloonIcon{"balloonIcon"};
inline const Value becomesDirty{"becomesDirty"};
inline const Value behaviourOccupyTasks{"behaviourOccupyTasks"};
inline const Value chairIds{"chairIds"};
inline const Value chairs{"chairs"};
// Differs from chairIds only by the extra s, and is a distinct key: a list stored under one is not
// found under the other. Both spellings have to stay for as long as code or data uses them.
inline const Value chairsIds{"chairsIds"};
inline const Value cleanAnimation{"cleanAnimation"};
inline const Value cleanAnimationTime{"cleanAnimationTime"};
inline const Value cleanDirection{"cleanDirection"};
inline const Value cleanDuration{"cleanDuration"};
inline const Value cleanParticle{"cleanParticle"};
inline const Value cleanParticleNode{"cleanParticleNode"};
inline const Value clearEffectPosition{"clearEffectPosition"};
inline const Value clickStation{"clickStation"};
inline const Value currentGroup{"currentGroup"};
inline const Value dirtyIconName{"dirtyIconName"};
inline const Value eatingAnimationTime{"eatingAnimationTime"};
inline const Value eatingMultiplier{"eatingMultiplier"};
inline const Value eatingOnly{"eatingOnly"};
inline const Value entertainPos{"entertainPos"};
inline const Value freeTableChair{"freeTableChair"};
inline const Value hasEaten{"hasEaten"};
inline const Value hintID{"hintID"};
inline const Value ingProductName{"ingProductName"};
inline const Value ingredientButton{"ingredientButton"};
// Extends ingredientButton with Name and is a separate field. The pair restockProduct and
// restockProductName differs in the same way.
inline const Value ingredientButtonName{"ingredientButtonName"};
inline const Value isDirty{"isDirty"};
inline const Value objectName{"objectName"};
inline const Value objectToBeInvisible{"objectToBeInvisible"};
inline const Value objectToBeVisible{"objectToBeVisible"};
inline const Value occupantsAtTable{"occupantsAtTable"};
inline const Value orderAnimation{"orderAnimation"};
inline const Value orderAnimationTime{"orderAnimationTime"};
inline const Value orderBalloonPosition{"orderBalloonPosition"};
inline const Value originalCharacterClick{"originalCharacterClick"};
inline const Value originalCharacterClickable{"originalCharacterClickable"};
inline const Value originalMainOverheadPos{"originalMainOverheadPos"};
inline const Value plateImage{"plateImage"};
inline const Value platePosition{"platePosition"};
inline const Value plates{"plates"};
inline const Value productSuffix{"productSuffix"};
inline const Value reserved{"reserved"};
inline const Value restockProduct{"restockProduct"};
inline const Value restockProductName{"restockProductName"};
inline const Value returnInsteadOfReceive{"returnInsteadOfReceive"};
inline const Value servingQueue{"servingQueue"};
// Written with capital IDs, unlike chairIds and stateObjectIds; the case is part of the key.
inline const Value servingQueueIDs{"servingQueueIDs"};
inline const Value spawnIndex{"spawnIndex"};
inline const Value spawnPositions{"spawnPositions"};
inline const Value stateObjectIds{"stateObjectIds"};
inline const Value stateObjects{"stateObjects"};
inline const Value stop{"stop"};
inline const Value tableWaitTask{"tableWaitTask"};
inline const Value targetObject{"targetObject"};
inline const Value targetOnClickAnimation{"targetOnClickAnimation"};
inline const Value thinkAnimation{"thinkAnimation"};
inline const Value throwArriveSound{"throwArriveSound"};
inline const Value ticketPositions{"ticketPositions"};
inline const Value ticketQueue{"ticketQueue"};
inline const Value waitDuration{"waitDuration"};
// Also the ending of tableWaitTask, which is another key, so a text search for the word finds
// both.
inline const Value waitTask{"waitTask"};
inline const Value workAnimationID{"workAnimationID"};
inline const Value workingSpot{"workingSpot"};
inline const Value workingTicket{"workingTicket"};

}  // namespace lo::K
