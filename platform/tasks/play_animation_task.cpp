#include "platform/tasks/play_animation_task.h"

#include <cmath>

#include "engine/class_registry.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "platform/task_system.h"
#include "platform/tasks/actor_state.h"

namespace lo {

namespace {

const Value kAnimation{"animation"};
const Value kFrameTime{"frameTime"};
const Value kCycles{"cycles"};
const Value kReversed{"reversed"};
const Value kHold{"holdFirstFrameTime"};
const Value kFlip{"flipHorizontal"};
const Value kSpriteOffset{"spriteOffset"};
const Value kFrame{"frame"};
const Value kDuration{"duration"};

int frameAt(const PlayAnimationTask& t, double time) {
  if (time < t.hold) return t.reversed ? t.frames : 1;
  int index = toInteger<int>((time - t.hold) / t.frameTime) % t.frames;
  return t.reversed ? t.frames - index : index + 1;
}

Values start(PlayAnimationTask& t, Args) {
  Value actor = t.actor();
  Value name = t.get(kAnimation);
  if (!actor.isTable() || !name.isString()) {
    qfAssert(false, "PlayAnimationTask needs an actor and an animation (" + toText(name) + ")");
    return {Value(false)};
  }
  SpriteAnimation anim = spriteAnimationOf(actor, name.str());
  double own = t.get(kFrameTime).asNumber(0);
  if (own > 0) anim.frameTime = own;
  t.frames = anim.frames;
  t.frameTime = anim.frameTime;
  t.reversed = t.get(kReversed).truthy();
  t.hold = std::max(0.0, t.get(kHold).asNumber(0));
  setField(actor, kFlip, Value(t.get(kFlip).truthy()));
  Value cycles = t.get(kCycles);
  double count = cycles.isNumber() ? cycles.asNumber() : 1;
  if (count < 0) {
    loopAnimation(actor, name.str(), anim, t.reversed);
  } else {
    stopLoopingAnimation(actor);
    showAnimation(actor, name.str(), frameAt(t, 0));
  }
  // The offset holds while the actor keeps this animation, past the step's end.
  if (Value offset = t.get(kSpriteOffset); offset.isTable()) shiftSprite(actor, offset);
  if (count <= 0) return {Value(false)};
  t.set(kDuration, Value(t.hold + count * t.frames * t.frameTime));
  return {};
}

Values update(PlayAnimationTask& t, Args a) {
  t.elapsed += arg(a, 0).asNumber();
  bool ended = t.elapsed >= t.duration();
  if (!ended) setField(t.actor(), kFrame, Value(frameAt(t, t.elapsed)));
  return {Value(ended)};
}

// The last frame stays shown, also when the animation is cut short.
Values finish(PlayAnimationTask& t, Args) {
  Value actor = t.actor();
  if (actor.isTable() && t.duration() > 0)
    setField(actor, kFrame, Value(t.reversed ? 1 : t.frames));
  endSelf(t);
  return {};
}

}  // namespace

void installPlayAnimationTask() {
  nativeClass<PlayAnimationTask>("PlayAnimationTask", "Task")
      .method<PlayAnimationTask>("start", start)
      .method<PlayAnimationTask>("update", update)
      .method<PlayAnimationTask>("finish", finish);
}

}  // namespace lo
