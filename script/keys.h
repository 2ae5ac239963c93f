// Hot names of the game layer (level hooks, triggers, spawning, characters, task trees), interned
// once at start-up; names the engine stand-in shares are in platform/keys.h.
#pragma once

#include "platform/keys.h"

namespace lo::K {

inline const Value __used{"__used"};
inline const Value activateMiniGame{"activateMiniGame"};
inline const Value activeMiniGame{"activeMiniGame"};
inline const Value addSequentialAnimation{"addSequentialAnimation"};
inline const Value addTask{"addTask"};
inline const Value anim{"anim"};
inline const Value animate{"animate"};
inline const Value animationID{"animationID"};
inline const Value arriveAtWaitPos{"arriveAtWaitPos"};
inline const Value atEnd{"atEnd"};
inline const Value beginAnimation{"beginAnimation"};
inline const Value beginSimultaneousAnimation{"beginSimultaneousAnimation"};
inline const Value behaviourID{"behaviourID"};
inline const Value calcValueI{"calcValueI"};
inline const Value characterTypes{"characterTypes"};
inline const Value checkCompoundIngredients{"checkCompoundIngredients"};
inline const Value client{"client"};
inline const Value clockSprite{"clockSprite"};
inline const Value closeDelay{"closeDelay"};
inline const Value createTaskTree{"createTaskTree"};
inline const Value customerGroupId{"customerGroupId"};
inline const Value customerType{"customerType"};
inline const Value debugInformation{"debugInformation"};
inline const Value default_{"default"};
inline const Value defaultProductSettings{"defaultProductSettings"};
inline const Value defaultValues{"defaultValues"};
inline const Value DO_PR{"DO_PR"};
inline const Value doEvery{"doEvery"};
inline const Value doWalkToLock{"doWalkToLock"};
inline const Value emotion{"emotion"};
inline const Value endSimultaneousAnimation{"endSimultaneousAnimation"};
inline const Value event{"event"};
inline const Value gameLayer{"gameLayer"};
inline const Value getAnimationDesc{"getAnimationDesc"};
inline const Value getNext{"getNext"};
inline const Value getTray{"getTray"};
inline const Value groupSize{"groupSize"};
inline const Value handleTrigger{"handleTrigger"};
inline const Value hasPaid{"hasPaid"};
inline const Value isMakingCompound{"isMakingCompound"};
inline const Value isPostShiftAnimLevel{"isPostShiftAnimLevel"};
inline const Value level{"level"};
inline const Value location{"location"};
inline const Value miniGameFailed{"miniGameFailed"};
inline const Value miniGameQueue{"miniGameQueue"};
inline const Value mixedGenders{"mixedGenders"};
inline const Value musicMood{"musicMood"};
inline const Value musicMoodEnd{"musicMoodEnd"};
inline const Value musicMoodEnd_original{"musicMoodEnd_original"};
inline const Value musicMoodStart{"musicMoodStart"};
inline const Value newAnimation{"newAnimation"};
inline const Value onClicked{"onClicked"};
inline const Value onClickListeners{"onClickListeners"};
inline const Value onDeliver{"onDeliver"};
inline const Value onInitialized{"onInitialized"};
inline const Value onMiniGameComplete{"onMiniGameComplete"};
inline const Value onProductsInitialized{"onProductsInitialized"};
inline const Value onRemoveProductFromTray{"onRemoveProductFromTray"};
inline const Value orderProducts{"orderProducts"};
inline const Value orderSize{"orderSize"};
inline const Value originalPosition{"originalPosition"};
inline const Value points{"points"};
inline const Value positionLock{"positionLock"};
inline const Value pppn{"pppn"};
inline const Value pppp{"pppp"};
inline const Value productSettings{"productSettings"};
inline const Value resetEmotionsOnFinish{"resetEmotionsOnFinish"};
inline const Value resolveActor{"resolveActor"};
inline const Value resolveSprite{"resolveSprite"};
inline const Value selected{"selected"};
inline const Value selectedObject{"selectedObject"};
inline const Value setMusicAndMood{"setMusicAndMood"};
inline const Value shuffleGroup{"shuffleGroup"};
inline const Value shuffleTriggers{"shuffleTriggers"};
inline const Value startMood{"startMood"};
inline const Value stationary{"stationary"};
inline const Value stationaryActive{"stationaryActive"};
inline const Value taskEnabled{"taskEnabled"};
inline const Value traits{"traits"};
inline const Value type{"type"};
inline const Value waitPosition{"waitPosition"};
inline const Value walkBackToStationaryPositionTask{"walkBackToStationaryPositionTask"};
inline const Value wasSelected{"wasSelected"};
inline const Value workActive{"workActive"};
inline const Value wp{"wp"};

}  // namespace lo::K
