// Hot names of the game layer, interned once at start-up: here the names several folders share,
// under script/keys/ those of one folder each; names the engine stand-in shares are in
// platform/core/keys.h.
#pragma once

#include "platform/core/keys.h"
#include "script/keys/characters.h"
#include "script/keys/events.h"
#include "script/keys/level.h"
#include "script/keys/metagame.h"
#include "script/keys/minigames.h"
#include "script/keys/objects.h"
#include "script/keys/sources.h"
#include "script/keys/stations.h"
#include "script/keys/tasks.h"
#include "script/keys/ui.h"

namespace lo::K {

// The headers for characters and level put their names in this same namespace, so a name may stand
// in only one of them: declaring activate again in script/keys/level.h would be a redefinition
// wherever this header is included. A name that a second folder starts to use is moved here, not
// copied.
inline const Value activate{"activate"};
inline const Value activeMiniGame{"activeMiniGame"};
inline const Value addChild{"addChild"};
inline const Value addProgress{"addProgress"};
inline const Value addSequentialAnimation{"addSequentialAnimation"};
inline const Value addTask{"addTask"};
inline const Value addWorkTaskFor{"addWorkTaskFor"};
// The request events answer this hook in three ways: false for an object held by a click request,
// true for the requester of a product, and the class's own answer for a work object, but only
// while its request is pending.
inline const Value allowWork{"allowWork"};
// The working count that initClick takes from the amountClicks setting. increaseBar reads this
// one, so changing amountClicks after init does not alter a running event.
inline const Value amountOfClicks{"amountOfClicks"};
inline const Value anchor{"anchor"};
inline const Value animate{"animate"};
inline const Value animationID{"animationID"};
// The working copy of onClickAnimation. When it is nil, a click is counted but plays nothing.
inline const Value animationOnClick{"animationOnClick"};
inline const Value appearanceValue{"appearanceValue"};
inline const Value args{"args"};
inline const Value atEnd{"atEnd"};
inline const Value available{"available"};
inline const Value availableTime{"availableTime"};
inline const Value avatarImage{"avatarImage"};
inline const Value avatarNameID{"avatarNameID"};
inline const Value background{"background"};
inline const Value baseAnimation{"baseAnimation"};
inline const Value beginAnimation{"beginAnimation"};
inline const Value beginSimultaneousAnimation{"beginSimultaneousAnimation"};
inline const Value breakTime{"breakTime"};
inline const Value calcValueI{"calcValueI"};
// Called on the taskSystem global with the requester as its argument when a BadMealEvent request
// fails.
inline const Value cancelAllTasksFor{"cancelAllTasksFor"};
inline const Value chair{"chair"};
inline const Value character{"character"};
inline const Value chooser{"chooser"};
inline const Value chooserBack{"chooserBack"};
inline const Value chooserLocation{"chooserLocation"};
inline const Value chooserPointer{"chooserPointer"};
inline const Value choosing{"choosing"};
inline const Value client{"client"};
inline const Value closeSound{"closeSound"};
inline const Value cooldownTime{"cooldownTime"};
inline const Value counter{"counter"};
inline const Value createAnimation{"createAnimation"};
inline const Value createOverhead{"createOverhead"};
inline const Value currentChoice{"currentChoice"};
inline const Value currentLevel{"currentLevel"};
inline const Value currentStep{"currentStep"};
inline const Value customer{"customer"};
inline const Value desc{"desc"};
inline const Value dialog{"dialog"};
inline const Value DO_PR{"DO_PR"};
inline const Value doEvery{"doEvery"};
inline const Value doHide{"doHide"};
inline const Value doShow{"doShow"};
inline const Value doWalkToLock{"doWalkToLock"};
inline const Value eatingAnimation{"eatingAnimation"};
inline const Value effect{"effect"};
inline const Value enabled{"enabled"};
inline const Value endSimultaneousAnimation{"endSimultaneousAnimation"};
inline const Value entertainable{"entertainable"};
inline const Value entertainer{"entertainer"};
inline const Value eventTimer{"eventTimer"};
inline const Value failStep{"failStep"};
inline const Value fill{"fill"};
inline const Value finished{"finished"};
inline const Value floaterPosition{"floaterPosition"};
inline const Value floor{"floor"};
inline const Value gameLayer{"gameLayer"};
inline const Value getNext{"getNext"};
inline const Value getSpriteExt{"getSpriteExt"};
// The product request code spells this name as a literal in levelCall, so changing the string here
// would leave that call asking for the old name.
inline const Value getTray{"getTray"};
// eurekaQueue asks the first request object for it; if the answer is not a table, no animation and
// no startRequest task are queued.
inline const Value getWorkCharacter{"getWorkCharacter"};
inline const Value getWorkPos{"getWorkPos"};
inline const Value hasWorkAvailable{"hasWorkAvailable"};
inline const Value height{"height"};
inline const Value hide{"hide"};
inline const Value ignoreCommitOnTray{"ignoreCommitOnTray"};
inline const Value IncreaseBar{"IncreaseBar"};
inline const Value ingredientButtons{"ingredientButtons"};
// Set to true together with clickable when a product request takes over a requester that is not
// the hero.
inline const Value initialClickable{"initialClickable"};
inline const Value isDoingWrongAnimation{"isDoingWrongAnimation"};
inline const Value isGamePlayLevel{"isGamePlayLevel"};
inline const Value isStation{"isStation"};
// A separate key from workActive and isActive in script/keys/characters.h. Mixing them up still
// compiles, but reads another field.
inline const Value isWorkActive{"isWorkActive"};
inline const Value labelWidth{"labelWidth"};
inline const Value levelInfo{"levelInfo"};
inline const Value library{"library"};
inline const Value location{"location"};
inline const Value miceFound{"miceFound"};
inline const Value miniGameFailed{"miniGameFailed"};
inline const Value mouse{"mouse"};
inline const Value mouseShowTime{"mouseShowTime"};
inline const Value notifyObject{"notifyObject"};
inline const Value objectEffect{"objectEffect"};
inline const Value onActive{"onActive"};
// Easily confused with animationOnClick: this is the setting read once at init, the other is what
// a click looks at.
inline const Value onClickAnimation{"onClickAnimation"};
inline const Value onLevelInitialized{"onLevelInitialized"};
inline const Value onMiniGameComplete{"onMiniGameComplete"};
inline const Value onTaskSkip{"onTaskSkip"};
// A work request's replacement is used once: workFinish clears the object's entry before it runs
// the class's hook, and the next request installs it again.
inline const Value onWorkFinish{"onWorkFinish"};
// Replaced by two kinds of request on different objects: a product request sets it on the
// requester, a work request on the request objects.
inline const Value onWorkStart{"onWorkStart"};
inline const Value openCloseAnim{"openCloseAnim"};
inline const Value openSound{"openSound"};
// Holds the requester's clickable value from productStart to productEnded. It passes through
// truthy() on the way in, so it is stored as true or false and not as nil.
inline const Value orig_clickable{"orig_clickable"};
inline const Value passStep{"passStep"};
inline const Value play{"play"};
// True from the start of a click animation until clickAnimationEnded. It holds back a second
// animation, not the counting of clicks.
inline const Value playingAnimation{"playingAnimation"};
inline const Value pointerTime{"pointerTime"};
inline const Value positionLock{"positionLock"};
inline const Value pppn{"pppn"};
inline const Value pppp{"pppp"};
inline const Value productCount{"productCount"};
inline const Value productIcons{"productIcons"};
inline const Value productNames{"productNames"};
inline const Value productsLocation{"productsLocation"};
inline const Value progressBar{"progressBar"};
inline const Value removeOverhead{"removeOverhead"};
// Does not mean that the event is over: workStart invokes it as soon as the work begins, and the
// request is satisfied only when the work finishes.
inline const Value removeRequest{"removeRequest"};
inline const Value requestActor{"requestActor"};
inline const Value requestIcon{"requestIcon"};
inline const Value requestsMade{"requestsMade"};
inline const Value requestTime{"requestTime"};
inline const Value resolveActor{"resolveActor"};
inline const Value restockAmount{"restockAmount"};
inline const Value restocker{"restocker"};
inline const Value restTime{"restTime"};
// Written with a capital S, unlike setProgress below; the constant follows the string's own case,
// and the string is what a lookup compares.
inline const Value SetFraction{"SetFraction"};
// Click requests pass it a fraction, not a count: 3 clicks of 10 give 0.3, and a reset gives 0.
inline const Value setProgress{"setProgress"};
inline const Value show{"show"};
inline const Value showing{"showing"};
inline const Value showMouse{"showMouse"};
inline const Value showProgressBar{"showProgressBar"};
inline const Value showTimeBar{"showTimeBar"};
inline const Value showWorkExclamationMark{"showWorkExclamationMark"};
inline const Value spawnDelay{"spawnDelay"};
inline const Value startAnimation{"startAnimation"};
inline const Value startLocation{"startLocation"};
inline const Value startPosition{"startPosition"};
inline const Value startRandom{"startRandom"};
inline const Value stationaryActive{"stationaryActive"};
inline const Value stepFraction{"stepFraction"};
inline const Value stockFullSound{"stockFullSound"};
inline const Value stopLocation{"stopLocation"};
inline const Value stopLoopSample{"stopLoopSample"};
inline const Value subtitleId{"subtitleId"};
inline const Value subtitles{"subtitles"};
inline const Value targetObjects{"targetObjects"};
inline const Value task{"task"};
inline const Value timer{"timer"};
inline const Value topLayer{"topLayer"};
inline const Value totalTime{"totalTime"};
inline const Value traits{"traits"};
inline const Value triggeredBy{"triggeredBy"};
inline const Value waitTime{"waitTime"};
inline const Value width{"width"};
inline const Value workAnimation{"workAnimation"};
inline const Value workCharacter{"workCharacter"};
inline const Value workDuration{"workDuration"};
inline const Value workFrameTime{"workFrameTime"};
inline const Value workMiniGameID{"workMiniGameID"};
inline const Value worldFloor{"worldFloor"};
inline const Value wrapStyle{"wrapStyle"};

}  // namespace lo::K
