/*
 * Plays an animation in one of two ways. With a positive cycle count the task writes the actor's
 * frame itself on each update until its computed duration has passed; with a negative one `start`
 * hands the animation to `loopAnimation` and ends. A count of 0 only shows a frame.
 */
#include "platform/tasks/play_animation_task.h"

#include <cmath>

#include "engine/class_registry.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/tasks/actor_state.h"
#include "platform/tasks/task_system.h"

namespace lo {

namespace {

// With a hold of 100 and 3 frames of 50 ms, time 200 gives index 2: frame 3, or frame 1 when
// reversed.
int frameAt(const PlayAnimationTask& t, double time) {
  if (time < t.hold) return t.reversed ? t.frames : 1;
  int index = toInteger<int>((time - t.hold) / t.frameTime) % t.frames;
  return t.reversed ? t.frames - index : index + 1;
}

Values start(PlayAnimationTask& t, Args) {
  Value actor = t.actor();
  Value name = t.get(K::animation);
  if (!actor.isTable() || !name.isString()) {
    qfAssert(false, "PlayAnimationTask needs an actor and an animation (" + toText(name) + ")");
    return {Value(false)};
  }
  SpriteAnimation anim = spriteAnimationOf(actor, name.str());
  double own = t.get(K::frameTime).asNumber(0);
  // Only a positive time replaces the animation's own, which keeps the divisor in `frameAt` above
  // 0.
  if (own > 0) anim.frameTime = own;
  t.frames = anim.frames;
  t.frameTime = anim.frameTime;
  t.reversed = t.get(K::reversed).truthy();
  t.hold = std::max(0.0, t.get(K::holdFirstFrameTime).asNumber(0));
  setField(actor, K::flipHorizontal, Value(t.get(K::flipHorizontal).truthy()));
  Value cycles = t.get(K::cycles);
  double count = cycles.isNumber() ? cycles.asNumber() : 1;
  if (count < 0) {
    loopAnimation(actor, name.str(), anim, t.reversed);
  } else {
    stopLoopingAnimation(actor);
    showAnimation(actor, name.str(), frameAt(t, 0));
  }
  // The offset holds while the actor keeps this animation, past the step's end.
  if (Value offset = t.get(K::spriteOffset); offset.isTable()) shiftSprite(actor, offset);
  if (count <= 0) return {Value(false)};
  // Two cycles of 3 frames at 100 ms after a hold of 50 last 650 ms.
  t.set(K::duration, Value(t.hold + count * t.frames * t.frameTime));
  return {};
}

Values update(PlayAnimationTask& t, Args a) {
  t.elapsed += arg(a, 0).asNumber();
  bool ended = t.elapsed >= t.duration();
  // At the full duration the index would wrap round to the first frame, so the closing frame is
  // left to `finish`.
  if (!ended) setField(t.actor(), K::frame, Value(frameAt(t, t.elapsed)));
  return {Value(ended)};
}

// The last frame stays shown, also when the animation is cut short.
Values finish(PlayAnimationTask& t, Args) {
  Value actor = t.actor();
  // Looping and zero-cycle plays set no duration, so unless the record gave one their frame is
  // left alone.
  if (actor.isTable() && t.duration() > 0)
    setField(actor, K::frame, Value(t.reversed ? 1 : t.frames));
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
