// The keyframe clip player behind the animation step {playFrameAnimation = {animation,
// animationRootNode, playStyle, speed}}: each frame gives every part's offset from the pose it had
// when the clip began (position, rotation, scale, opacity) and its visibility.
//
// Parts are the root's descendants named "<root name>_<part>" (a spawned prefab's parts), else
// "<part>"; a part that is not found is passed over. Play styles: "once" (the default) plays the
// frames one time and the parts keep the last frame; "loop" repeats from the first frame. `speed`
// multiplies the frame rate. Frames are shown one at a time, not blended. Positive rotations turn
// clockwise on screen; opacity is clamped to 0..1 and scale is not clamped.
#pragma once

#include "platform/core/animation.h"

namespace lo {

// Whether a step record is a clip step.
bool isClipStep(const Table& record);
// The step's modifier on node; `isDone` once a "once" clip has played, `finish` ends it at once
// in its last pose.
Ref<Modifier> makeClipModifier(Table* record, GameNode* node);
// Clip length in ms at that speed (frames / (frameRate x speed)).
double clipLength(const Value& clip, double speed);
// The clip of that id in `frameAnimations`, its file `animations/<id>` loaded when it is not
// there yet; nil when neither has it.
Value clipNamed(const Value& id);
void installFrameClips();

}  // namespace lo
