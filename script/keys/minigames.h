// Hot names only script/minigames/ uses, interned once at start-up. script/keys.h includes this
// header and holds the names several folders share.
#pragma once

#include "platform/core/keys.h"

namespace lo::K {

// The key headers put their constants in the one namespace lo::K and script/keys.h includes them
// together, so a name declared in two of them is a redefinition and does not compile. When a
// second folder starts to use one of these names, its constant moves to script/keys.h instead of
// being copied.
inline const Value afterClick{"afterClick"};
inline const Value afterImages{"afterImages"};
inline const Value allStepsDone{"allStepsDone"};
inline const Value arc{"arc"};
inline const Value arcStart{"arcStart"};
inline const Value bar{"bar"};
inline const Value barFill{"barFill"};
inline const Value beforeImages{"beforeImages"};
inline const Value borderWidth{"borderWidth"};
inline const Value canPlaySound{"canPlaySound"};
inline const Value clipFanPointAmount{"clipFanPointAmount"};
inline const Value element{"element"};
inline const Value endX{"endX"};
inline const Value endY{"endY"};
inline const Value failed{"failed"};
inline const Value finishDelay{"finishDelay"};
inline const Value finishTime{"finishTime"};
inline const Value heldTime{"heldTime"};
// Differs from heldTime by one letter. Both constants exist, so mixing them up still compiles and
// simply reads or writes another field.
inline const Value holdTime{"holdTime"};
inline const Value isPaused{"isPaused"};
inline const Value items{"items"};
inline const Value itemsInFrontOfBorder{"itemsInFrontOfBorder"};
inline const Value linkedFrameStrip{"linkedFrameStrip"};
inline const Value linkedFrameStripImage{"linkedFrameStripImage"};
inline const Value linkedImage{"linkedImage"};
inline const Value looping{"looping"};
inline const Value minigame{"minigame"};
inline const Value minigameTraits{"minigameTraits"};
inline const Value nextFrameButton{"nextFrameButton"};
inline const Value oldFraction{"oldFraction"};
inline const Value ordinal{"ordinal"};
// The underscore belongs to the script's own spelling and must stay in the string, although the
// neighbouring names use capitals to join words.
inline const Value ordinal_text{"ordinal_text"};
inline const Value quickBonusTime{"quickBonusTime"};
inline const Value radius{"radius"};
inline const Value sequential{"sequential"};
inline const Value sliderBar{"sliderBar"};
inline const Value sliderButton{"sliderButton"};
inline const Value sliderContainer{"sliderContainer"};
inline const Value sliderFiller{"sliderFiller"};
inline const Value sliders{"sliders"};
inline const Value started{"started"};
inline const Value startX{"startX"};
inline const Value startY{"startY"};
inline const Value stepReported{"stepReported"};
inline const Value stepsCompleted{"stepsCompleted"};
inline const Value timeout{"timeout"};
inline const Value totalSteps{"totalSteps"};

}  // namespace lo::K
