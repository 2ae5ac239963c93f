/*
 * Keeps two lists shared by all actors, one of playing animations and one of temporary sprite
 * offsets, and writes the current frame into each actor's fields. Starting a loop or a counted
 * play first calls `stopLoopingAnimation`, which drops the actor's entry and restores its offset,
 * so an actor has at most one of each. `advanceActorAnimations` then moves the entries on by the
 * milliseconds passed.
 */
#include "platform/tasks/actor_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/number_conversion.h"
#include "platform/core/keys.h"

namespace lo {

namespace {

struct Loop {
  Value actor;
  std::string name;
  SpriteAnimation anim;
  bool reversed = false;
  double time = 0;
  int cycles = -1;  // below 0: loops until replaced
  bool rewind = false;
};

std::vector<Loop>& loops() {
  static std::vector<Loop> all;
  return all;
}

// Sprite offsets set for the animation an actor shows, with the offset each replaced.
struct Shift {
  Value actor;
  Value before;
};

std::vector<Shift>& shifts() {
  static std::vector<Shift> all;
  return all;
}

void unshiftSprite(const Value& actor) {
  auto& all = shifts();
  auto it = std::find_if(all.begin(), all.end(), [&](const Shift& s) { return s.actor == actor; });
  if (it == all.end()) return;
  setField(actor, K::spriteOffset, it->before);
  all.erase(it);
}

// Fields missing from `info` keep the value in `base`. Frames end up at least 1 and a frame time
// of 0 or less becomes the default 100, because playback divides by both.
SpriteAnimation readInfo(const Value& info, SpriteAnimation base) {
  if (info.isTable()) {
    base.frames = std::max(1, toInteger<int>(numberField(info, K::frames, base.frames), 1));
    base.frameTime = numberField(info, K::frameTime, base.frameTime);
  }
  if (base.frameTime <= 0) base.frameTime = SpriteAnimation{}.frameTime;
  return base;
}

}  // namespace

double numberField(const Value& obj, const Value& key, double fallback) {
  Table* t = obj.asTable();
  return t ? t->get(key).asNumber(fallback) : fallback;
}

void setField(const Value& obj, const Value& key, Value v) {
  if (Table* t = obj.asTable()) t->set(key, std::move(v));
}

SpriteAnimation spriteAnimationOf(const Value& actor, const std::string& name) {
  SpriteAnimation base;
  base.frames = std::max(1, toInteger<int>(numberField(actor, K::frameCount, 1), 1));
  if (!actor.isTable()) return base;
  // An actor with this function never falls back to `animations`; if it returns no table,
  // `frameCount` and the default time stand.
  if (actor[K::getAnimationInfo].isFunction())
    return readInfo(first(invoke(actor, K::getAnimationInfo, Value(name))), base);
  Value set = actor[K::animations];
  return readInfo(set.isTable() ? set.asTable()->get(Value(name)) : Value(), base);
}

void showAnimation(const Value& actor, const std::string& name, int frame) {
  setField(actor, K::currentAnimation, Value(name));
  setField(actor, K::frame, Value(frame));
}

void playDefaultAnimationOf(const Value& actor) {
  if (!actor.isTable()) return;
  // Dropped before the actor's own method runs, so that a loop started by that method survives.
  stopLoopingAnimation(actor);
  if (actor[K::playDefaultAnimation].isFunction()) {
    invoke(actor, K::playDefaultAnimation);
    return;
  }
  Value name = actor[K::defaultAnimation];
  showAnimation(actor, name.isString() ? name.str() : "idle", 1);
}

void loopAnimation(const Value& actor, const std::string& name, SpriteAnimation anim,
                   bool reversed) {
  stopLoopingAnimation(actor);
  showAnimation(actor, name, reversed ? anim.frames : 1);
  loops().push_back({actor, name, anim, reversed, 0});
}

void playAnimationCycles(const Value& actor, const std::string& name, SpriteAnimation anim,
                         int cycles, bool reversed, const Value& whenFinished) {
  stopLoopingAnimation(actor);
  showAnimation(actor, name, reversed ? anim.frames : 1);
  // Counts below 1 become 1, since a negative one would loop without end.
  loops().push_back(
      {actor, name, anim, reversed, 0, std::max(1, cycles), whenFinished == Value("rewind")});
}

void stopLoopingAnimation(const Value& actor) {
  std::erase_if(loops(), [&](const Loop& l) { return l.actor == actor; });
  unshiftSprite(actor);
}

void shiftSprite(const Value& actor, const Value& offset) {
  // Undone first, so that the offset saved next is the actor's own and not an earlier shift.
  unshiftSprite(actor);
  shifts().push_back({actor, actor[K::spriteOffset]});
  setField(actor, K::spriteOffset, offset);
}

// The actors in both lists must be tables, as their pointers are used here unchecked.
void advanceActorAnimations(double dt) {
  std::erase_if(shifts(),
                [](const Shift& s) { return s.actor.asTable()->get(K::__deleted).truthy(); });
  // Showing an animation of another name is enough to end a loop, which would otherwise keep
  // overwriting the new animation's frame.
  std::erase_if(loops(), [](const Loop& l) {
    return l.actor.asTable()->get(K::__deleted).truthy() ||
           l.actor[K::currentAnimation] != Value(l.name);
  });
  std::vector<Value> finished;
  for (Loop& l : loops()) {
    l.time += dt;
    long long step = toInteger<long long>(l.time / l.anim.frameTime);
    // Two cycles of 4 frames end at step 8. Forward play then rests on frame 4, or 1 with rewind;
    // reversed play rests on 1, or 4 with rewind.
    if (l.cycles >= 0 && step >= (long long)l.cycles * l.anim.frames) {
      int last = l.reversed ? 1 : l.anim.frames;
      int first = l.reversed ? l.anim.frames : 1;
      setField(l.actor, K::frame, Value(l.rewind ? first : last));
      finished.push_back(l.actor);
      continue;
    }
    // With 4 frames of 100 ms, 500 ms gives step 5 and index 1: frame 2 forward, frame 3 reversed.
    int index = int(step % l.anim.frames);
    setField(l.actor, K::frame, Value(l.reversed ? l.anim.frames - index : index + 1));
  }
  // Removed after the pass, as erasing inside it would upset the iteration. Looping entries are
  // kept.
  std::erase_if(loops(), [&](const Loop& l) {
    return l.cycles >= 0 && std::find(finished.begin(), finished.end(), l.actor) != finished.end();
  });
}

void resetActorAnimations() {
  loops().clear();
  shifts().clear();
}

}  // namespace lo
