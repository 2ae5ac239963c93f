// Hot names only script/ui/ uses, interned once at start-up. script/keys.h includes this
// header and holds the names several folders share.
#pragma once

#include "platform/core/keys.h"

namespace lo::K {

// Using a constant turns a misspelt name into a compile error, whereas a misspelt literal would
// compile and quietly look up a field that is not there. That protection covers the identifier
// only: the quoted text is not checked by the compiler and has to match the script exactly.
inline const Value arrow{"arrow"};
inline const Value autoUpdate{"autoUpdate"};
inline const Value back{"back"};
inline const Value border{"border"};
inline const Value brackets{"brackets"};
inline const Value buttonNo{"buttonNo"};
inline const Value buttonYes{"buttonYes"};
inline const Value challengeMode{"challengeMode"};
inline const Value closedX{"closedX"};
inline const Value currentClockFaceState{"currentClockFaceState"};
inline const Value dialogHeight{"dialogHeight"};
inline const Value dialogNode{"dialogNode"};
inline const Value displayScore{"displayScore"};
inline const Value endClip{"endClip"};
inline const Value endlessMode{"endlessMode"};
inline const Value endTime{"endTime"};
inline const Value eventText{"eventText"};
inline const Value faceImage{"faceImage"};
inline const Value fanPointCount{"fanPointCount"};
inline const Value fanPoints{"fanPoints"};
inline const Value fractionPerStep{"fractionPerStep"};
inline const Value front{"front"};
inline const Value header{"header"};
inline const Value headerShadow{"headerShadow"};
inline const Value highlight{"highlight"};
inline const Value horizontal{"horizontal"};
inline const Value indicatorType{"indicatorType"};
inline const Value isAnimating{"isAnimating"};
inline const Value isShowingHUD{"isShowingHUD"};
inline const Value label{"label"};
inline const Value laidOut{"laidOut"};
inline const Value maxPercentage{"maxPercentage"};
inline const Value message{"message"};
inline const Value messageBox{"messageBox"};
inline const Value minWidth{"minWidth"};
// Keeps the underscore of the script's spelling; onFinish would be another key.
inline const Value on_finish{"on_finish"};
inline const Value openDesc{"openDesc"};
inline const Value particleSteps{"particleSteps"};
inline const Value pastTimeImage{"pastTimeImage"};
// Not the same key as isPaused in script/keys/minigames.h, so setting one leaves the other
// unchanged.
inline const Value paused{"paused"};
inline const Value pointer{"pointer"};
// A field of its own beside pointer, just as faceImage and pastTimeImage are separate keys.
inline const Value pointerImage{"pointerImage"};
inline const Value previousScore{"previousScore"};
inline const Value printfText{"printfText"};
inline const Value scoreAllDone{"scoreAllDone"};
inline const Value scoreOneDone{"scoreOneDone"};
inline const Value scoreUpdateDelay{"scoreUpdateDelay"};
inline const Value slideAnim{"slideAnim"};
inline const Value starId{"starId"};
inline const Value startClip{"startClip"};
inline const Value subtitleIndex{"subtitleIndex"};
inline const Value subtitleLabel{"subtitleLabel"};
inline const Value toNumberString{"toNumberString"};
inline const Value visualHeight{"visualHeight"};

}  // namespace lo::K
