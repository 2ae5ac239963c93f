// What the stand-in keeps of each actor, as fields any node or stand-in object can hold by name:
// position (`x`, `y`), the animation it plays (`currentAnimation`, `frame`), its facing
// (`direction`, `flipHorizontal`); and the sprite animations that loop on after their task.
#pragma once

#include <string>

#include "engine/table.h"

namespace lo {

double numberField(const Value& obj, const Value& key, double fallback = 0);
void setField(const Value& obj, const Value& key, Value v);

// The frames and own frame time of an actor's animation: the actor's `getAnimationInfo(name)`,
// else its `animations[name]` ({frames, frameTime}), else its `frameCount`; 1 frame of 100 ms.
struct SpriteAnimation {
  int frames = 1;
  double frameTime = 100;
};
SpriteAnimation spriteAnimationOf(const Value& actor, const std::string& name);

// The actor shows `name` at its first (or, reversed, last) frame.
void showAnimation(const Value& actor, const std::string& name, int frame);
// The actor plays its default animation: its `playDefaultAnimation`, else its
// `defaultAnimation` (or "idle") at the first frame.
void playDefaultAnimationOf(const Value& actor);

// An animation that keeps looping on its actor until another one replaces it.
void loopAnimation(const Value& actor, const std::string& name, SpriteAnimation anim,
                   bool reversed);
// An animation played `cycles` times; then "rewind" shows its first frame again, anything else
// leaves its last frame shown.
void playAnimationCycles(const Value& actor, const std::string& name, SpriteAnimation anim,
                         int cycles, bool reversed, const Value& whenFinished);
// The actor's present animation gives way: its loop stops and its sprite offset is undone.
void stopLoopingAnimation(const Value& actor);
// The sprite is shifted by `offset` while the actor shows its present animation.
void shiftSprite(const Value& actor, const Value& offset);
void advanceActorAnimations(double dt);
void resetActorAnimations();

}  // namespace lo
