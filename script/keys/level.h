// Hot names only script/level/ uses, interned once at start-up. script/keys.h includes this
// header and holds the names several folders share.
#pragma once

#include "platform/core/keys.h"

namespace lo::K {

// The constant repeats its string, underscores included, so a search for the script name finds
// both the key and its uses.
inline const Value __used{"__used"};
inline const Value activateMiniGame{"activateMiniGame"};
inline const Value bonus{"bonus"};
inline const Value characterTypes{"characterTypes"};
inline const Value clockSprite{"clockSprite"};
inline const Value closeDelay{"closeDelay"};
inline const Value customerGroupId{"customerGroupId"};
inline const Value customerType{"customerType"};
// The underscore at the end is only in the C++ name, because default is a keyword; the key itself
// is "default".
inline const Value default_{"default"};
inline const Value defaultProductSettings{"defaultProductSettings"};
inline const Value defaultValues{"defaultValues"};
inline const Value firstCustomerThinkTime{"firstCustomerThinkTime"};
inline const Value fishSwim{"fishSwim"};
inline const Value game{"game"};
inline const Value groupSize{"groupSize"};
inline const Value handleTrigger{"handleTrigger"};
// The product request code fetches the global of this name with a literal string, so the text here
// and there has to stay the same.
inline const Value hero{"hero"};
inline const Value isPostShiftAnimLevel{"isPostShiftAnimLevel"};
inline const Value miniGameQueue{"miniGameQueue"};
inline const Value mixedGenders{"mixedGenders"};
inline const Value normal{"normal"};
inline const Value old_onClick{"old_onClick"};
// Not the onClick hook that request events replace on their objects; the longer string makes it a
// key of its own.
inline const Value onClicked{"onClicked"};
inline const Value onClickListeners{"onClickListeners"};
inline const Value onDeliver{"onDeliver"};
inline const Value onInitialized{"onInitialized"};
inline const Value onProductsInitialized{"onProductsInitialized"};
// Small g here, capital G in activateMiniGame and miniGameQueue: the constants mirror their
// strings, so the case cannot be evened out in one place alone.
inline const Value originalMinigame{"originalMinigame"};
inline const Value originalX{"originalX"};
inline const Value originalY{"originalY"};
inline const Value roamX{"roamX"};
inline const Value roamY{"roamY"};
inline const Value scenes{"scenes"};
inline const Value shuffleGroup{"shuffleGroup"};
inline const Value shuffleTriggers{"shuffleTriggers"};

// The chapter 1 tutorial.
inline const Value addAllowed{"addAllowed"};
inline const Value allowedObjects{"allowedObjects"};
inline const Value cancelTask{"cancelTask"};
inline const Value currentMessageId{"currentMessageId"};
inline const Value currentTutorialCustomer{"currentTutorialCustomer"};
inline const Value cursorType{"cursorType"};
inline const Value getObject{"getObject"};
inline const Value getTasksFor{"getTasksFor"};
inline const Value increaseStock{"increaseStock"};
inline const Value inputAlwaysEnabled{"inputAlwaysEnabled"};
// A different key from orig_clickable, which product requests write on a requester, so values kept
// under the two names do not overwrite each other on one object.
inline const Value old_clickable{"old_clickable"};
inline const Value old_handleTrigger{"old_handleTrigger"};
// Separate from onWorkFinish, so when a work request clears that entry on an object, a value
// stored under this name stays.
inline const Value old_onWorkFinish{"old_onWorkFinish"};
inline const Value removeAllowed{"removeAllowed"};
inline const Value tutorialActive{"tutorialActive"};
inline const Value tutorialFittingRoomStationQueue{"tutorialFittingRoomStationQueue"};
inline const Value tutorialHintArrowIdx{"tutorialHintArrowIdx"};
inline const Value tutorialHintArrowObjects{"tutorialHintArrowObjects"};
inline const Value tutorialInputGuard{"tutorialInputGuard"};
inline const Value tutorialState{"tutorialState"};
inline const Value tutorialStatePlayed{"tutorialStatePlayed"};
inline const Value tutorialStates{"tutorialStates"};

}  // namespace lo::K
