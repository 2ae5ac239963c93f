// Hot names only script/sources/ uses, interned once at start-up. script/keys.h includes this
// header and holds the names several folders share.
#pragma once

#include "platform/core/keys.h"

namespace lo::K {

// The constants are built during static initialisation. A namespace-scope object whose own
// initialiser reads one must therefore be defined after this header is included in its source, so
// that the key already exists by then.
inline const Value allowRestockOverload{"allowRestockOverload"};
inline const Value amountOfRestock{"amountOfRestock"};
inline const Value attendAlertActive{"attendAlertActive"};
inline const Value balloonCloseOnPick{"balloonCloseOnPick"};
inline const Value balloonColumnsMax{"balloonColumnsMax"};
inline const Value balloonMaxOpenTime{"balloonMaxOpenTime"};
inline const Value balloonPosition{"balloonPosition"};
inline const Value balloonRoot{"balloonRoot"};
inline const Value balloonRowsMax{"balloonRowsMax"};
inline const Value borderBottom{"borderBottom"};
inline const Value borderLeft{"borderLeft"};
inline const Value borderRight{"borderRight"};
inline const Value borderTop{"borderTop"};
// A separate key from borderBottom, which names a different field; the two are not
// interchangeable.
inline const Value bottom{"bottom"};
inline const Value browseButtonLeft{"browseButtonLeft"};
inline const Value browseButtonRight{"browseButtonRight"};
inline const Value browseLeftOffset{"browseLeftOffset"};
inline const Value browseRightOffset{"browseRightOffset"};
inline const Value browseScaleX{"browseScaleX"};
inline const Value browseScaleY{"browseScaleY"};
inline const Value browseSound{"browseSound"};
inline const Value browseSpeed{"browseSpeed"};
inline const Value buttonPadding{"buttonPadding"};
inline const Value closeGroupSound{"closeGroupSound"};
inline const Value compoundPosition{"compoundPosition"};
inline const Value compoundTipType{"compoundTipType"};
inline const Value creationStation{"creationStation"};
inline const Value deactivateOnWorkFinish{"deactivateOnWorkFinish"};
// Five keys begin with this text: this one and those ending in Button, ButtonId, Id and Name. Each
// is a field of its own, and writing one does not update the others. A wrong suffix still
// compiles, so check the exact key when changing code that uses them.
inline const Value dependsOnIngredient{"dependsOnIngredient"};
inline const Value dependsOnIngredientButton{"dependsOnIngredientButton"};
inline const Value dependsOnIngredientButtonId{"dependsOnIngredientButtonId"};
inline const Value dependsOnIngredientId{"dependsOnIngredientId"};
inline const Value dependsOnIngredientName{"dependsOnIngredientName"};
inline const Value groupBalloon{"groupBalloon"};
inline const Value groupIsOpen{"groupIsOpen"};
inline const Value groupOpenTime{"groupOpenTime"};
inline const Value growRequirement{"growRequirement"};
inline const Value hideWhenStockEmpty{"hideWhenStockEmpty"};
inline const Value ingredientButtonBrowser{"ingredientButtonBrowser"};
inline const Value ingredientButtonGroup{"ingredientButtonGroup"};
inline const Value ingredientButtonIds{"ingredientButtonIds"};
inline const Value ingredientButtonSpinner{"ingredientButtonSpinner"};
inline const Value ingredients{"ingredients"};
inline const Value ingredientsContainer{"ingredientsContainer"};
inline const Value ingredientsToAttend{"ingredientsToAttend"};
inline const Value initialState{"initialState"};
inline const Value isPreparing{"isPreparing"};
// Not a short form of browseButtonLeft, which is declared above as a key of its own. The same
// holds for rightButton and browseButtonRight.
inline const Value leftButton{"leftButton"};
inline const Value loopAnimation{"loopAnimation"};
inline const Value middleId{"middleId"};
inline const Value notifyObjectId{"notifyObjectId"};
inline const Value objectStatus{"objectStatus"};
inline const Value oneCircle{"oneCircle"};
inline const Value openGroupSound{"openGroupSound"};
inline const Value openOnWork{"openOnWork"};
// Ends in a capital ID, while middleId and notifyObjectId end in Id. String keys are matched
// letter for letter, so the ending has to be kept as the script writes it.
inline const Value originalMinigameID{"originalMinigameID"};
inline const Value pendingProduct{"pendingProduct"};
inline const Value removeTrayHandler{"removeTrayHandler"};
// The capital R is part of the key, unlike the other names here. Lowering it to match them would
// look up a different field.
inline const Value RequirementMet{"RequirementMet"};
inline const Value restockableFromTray{"restockableFromTray"};
inline const Value rightButton{"rightButton"};
inline const Value selectSound{"selectSound"};
inline const Value startRotation{"startRotation"};
inline const Value startTimer{"startTimer"};
inline const Value stocked{"stocked"};
inline const Value storeLocationLeft{"storeLocationLeft"};
inline const Value storeLocationRight{"storeLocationRight"};
// This key, timerReady and timerRunning are three independent fields. Nothing in the keys makes
// them exclude one another, so code that changes one has to set the others itself where they must
// agree.
inline const Value timerPaused{"timerPaused"};
inline const Value timerReady{"timerReady"};
inline const Value timerRunning{"timerRunning"};
inline const Value timerWasWithinGreen{"timerWasWithinGreen"};
inline const Value timeToFraction{"timeToFraction"};
inline const Value timeVisualisations{"timeVisualisations"};
inline const Value usesStock{"usesStock"};
inline const Value workingOnMe{"workingOnMe"};
inline const Value workstationName{"workstationName"};
inline const Value worth{"worth"};

}  // namespace lo::K
