// Mouse: a collectable that peeks out of its hole now and then during a shift; clicked while it
// shows, it is found (the level's count grows, the in-level bar shows the found mouse and a bonus
// floats up). Its show and hide are task chains on the mouse itself, so a hide cancels a show
// that is still playing.
#include <algorithm>

#include "engine/cast.h"
#include "engine/fields.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/node.h"
#include "platform/core/widgets.h"
#include "platform/level/character.h"
#include "platform/level/level.h"
#include "platform/level/object.h"
#include "platform/tasks/actor_state.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Used for the registration and for the callSuper in init, which must name the same class.
const char* const kClass = "Mouse";
// Played when the mouse appears and also when it goes back unfound; only a click plays the other
// sample.
const char* const kShowSample = "sound/gameplay/mouse/mouse_appear";
const char* const kFoundSample = "sound/gameplay/mouse/mouse_found";

Value levelValue() {
  Value level = global("level");
  return level.isTable() ? level : Value();
}

// The wait for showing runs while the shift adds level time (it has started, is not over and no
// event holds it) and the level is not an endless one.
bool waitRuns() {
  // Without a level, or while any of the three shift conditions fails, the delay stands still; it
  // is not reset and goes on later from where it stopped.
  Level* l = currentLevel();
  if (!l || !l->shiftStarted || l->shiftFinished || l->pausedForEvent) return false;
  // Asked every frame a mouse waits: the names are interned once.
  static const Value gameInfo{"gameInfo"}, player{"player"}, isEndlessLevel{"isEndlessLevel"};
  // With no gameInfo to ask, the level counts as not endless and the wait runs.
  Value info = globals().get(gameInfo);
  if (!info.isTable()) return true;
  return !first(invoke(info, isEndlessLevel, globals().get(player)[K::currentLevel])).truthy();
}

void queue(const Value& mouse, const Value& task) {
  addActorTask(mouse, task);
}

Value sampleTask(const Value& mouse, const char* sample) {
  return Value(record({{K::class_, "PlaySoundTask"}, {K::actor, mouse}, {K::sound, sample}}));
}

// The animation once, frameTime ms a frame, staying on its last frame; the chain waits `total`
// ms for it.
void queueAnimation(const Value& mouse, const std::string& name, double frameTime, double total,
                    bool reversed = false) {
  queue(mouse, Value(record({{K::class_, "PlayAnimationTask"},
                             {K::animation, name},
                             {K::cycles, 1},
                             {K::frameTime, frameTime},
                             {K::reversed, reversed}})));
  // Only the rest of the time is waited. Two frames at 100 ms play for 200, so a total of 300 adds
  // a wait of 100; three frames fill the 300 and add none.
  double played = spriteAnimationOf(mouse, name).frames * frameTime;
  if (played < total)
    queue(mouse, Value(record({{K::class_, "Task"}, {K::duration, total - played}})));
}

// Builds a task that calls a method of the mouse when the chain reaches it. The method is looked
// up by name at that moment, and the name is captured by value because the task outlives this
// call.
Value callOn(const Value& mouse, const char* method) {
  Value name{method};
  return Value(
      record({{K::class_, "CallTask"},
              {K::object, mouse},
              {K::params, Value(Table::make())},
              {K::func,
               fn([name](Args a) -> Values { return callMethod(arg(a, 0), name, {}); }, method)}}));
}

// A line of the run's timeline: "mouse <name> <what>".
void tell(const Value& mouse, const char* what) {
  tellLevel("mouse " + toText(mouse[K::name]) + " " + what);
}

// The suffix picks the variant of the mouse's own animation: a startAnimation of "grey" gives
// "grey_pop" for appearing and "grey_hit" for being found.
std::string animationName(const Value& s, const char* suffix) {
  return toText(s[K::startAnimation]) + suffix;
}

// Draws the next wait between the two bounds. It runs in init and again in each doShow, so the
// wait after a show is a new one.
void pickNewShowDelay(Object& object, Args) {
  Value s(&object);
  const Value bounds[] = {Value(number(s, K::minShowDelay, 25000)),
                          Value(number(s, K::maxShowDelay, 60000))};
  object.set(K::showDelay, mathRandom(Args(bounds, 2)));
}

// The end state of a hide, reached as the last task of doHide's chain, and also the start state
// that init sets. It revokes the hint that doShow's last task asks for.
void hideMouse(Object& object, Args) {
  Value s(&object);
  object.set(K::visible, false);
  object.set(K::showing, false);
  if (Value hints = global("hints"); hints.isTable()) invoke(hints, "revokeHint", "Mouse", s);
}

void init(Object& object, Args a) {
  callSuper(kClass, K::init, object, a);
  Value s(&object);
  Table& t = object;
  if (!s[K::baseAnimation].isString()) t.set(K::baseAnimation, "images/animals/mouse");
  // animationName builds on this copy, so it must be set before the first show or hide.
  t.set(K::startAnimation, s[K::defaultAnimation]);
  t.set(K::mouseShowTime, number(s, K::mouseShowTime, 5000));
  t.set(K::minShowDelay, number(s, K::minShowDelay, 25000));
  t.set(K::maxShowDelay, number(s, K::maxShowDelay, 60000));
  if (s[K::MouseParticleEffect].isNil()) t.set(K::MouseParticleEffect, "shop_bought");
  if (!s[K::floaterPosition].isTable()) t.set(K::floaterPosition, pointValue(0, -30));
  if (s[K::scoreWhenFound].isNil()) t.set(K::scoreWhenFound, global("globalMouseScore"));
  t.set(K::isInsidePriority, 99999);
  t.set(K::shadowResource, "");
  t.set(K::showing, false);
  t.set(K::mouseShowTimer, 0);
  t.set(K::clickable, true);
  // Needs the two bounds stored above. hideMouse then makes the mouse invisible, which onTick
  // requires before it counts the delay down.
  invoke(s, K::pickNewShowDelay);
  invoke(s, K::hideMouse);
  if (Value target = s[K::targetPos]; target.isTable()) {
    t.set(K::x, target[K::x]);
    t.set(K::y, target[K::y]);
  }
  Value level = levelValue();
  if (!level.isTable()) return;
  // This field holds the mouse initialized last, while the list below collects each of them; the
  // first mouse creates the list.
  level.asTable()->set(K::mouse, s);
  Value mice = level[K::mice];
  if (!mice.isTable()) {
    mice = Value(Table::make());
    level.asTable()->set(K::mice, mice);
  }
  mice.asTable()->push(s);
}

// Runs two countdowns. The show delay moves only while the mouse is clickable, invisible and
// waitRuns agrees; the show timer moves whenever it is showing, even if an event holds the shift.
// With 30 ms left and ticks of 16, the values are 14 and then -2, and the second tick acts.
void onTick(Object& object, Args a) {
  Value s(&object);
  double dt = arg(a, 0).asNumber(0);
  invoke(s, K::tick, dt);
  Table& t = object;
  if (s[K::clickable].truthy() && !s[K::visible].truthy() && waitRuns()) {
    double left = number(s, K::showDelay, 0) - dt;
    t.set(K::showDelay, left);
    if (left <= 0) invoke(s, K::doShow);
  }
  if (s[K::showing].truthy()) {
    double left = number(s, K::mouseShowTimer, 0) - dt;
    t.set(K::mouseShowTimer, left);
    if (left <= 0) invoke(s, K::doHide, false);
  }
}

void doShow(Object& owner, Args) {
  Value s(&owner);
  qfAssert(!s[K::visible].truthy() && !s[K::showing].truthy(),
           "The mouse was already showing, the show delay is lower than the hide delay.");
  Table& t = owner;
  t.set(K::clickable, true);
  Value level = levelValue();
  Value time = level.isTable()
                   ? first(invoke(level, K::calcValue, "mouseShowTime", s[K::mouseShowTime]))
                   : s[K::mouseShowTime];
  // Set before the queued task turns showing on; otherwise onTick would find the old, used-up
  // timer and hide the mouse at once.
  t.set(K::mouseShowTimer, time.asNumber(5000));
  // Refilled now because visible changes only when the SetTask runs; a delay still at zero would
  // let a tick in between call doShow again.
  invoke(s, K::pickNewShowDelay);
  tell(s, "show");
  // Both flags change together and before the pop animation, so its 300 ms are part of the show
  // time.
  queue(s, Value(record({{K::class_, "SetTask"},
                         {K::actor, s},
                         {K::values, Value(record({{K::visible, true}, {K::showing, true}}))}})));
  queue(s, sampleTask(s, kShowSample));
  queueAnimation(s, animationName(s, "_pop"), 100, 300);
  // Last in the chain, so a mouse that is hidden before it has fully popped up asks for no hint.
  queue(s, Value(record({{K::class_, "CallTask"},
                         {K::object, s},
                         {K::params, Value(Table::make())},
                         {K::func, fn(
                                       [](Args c) -> Values {
                                         Value hints = global("hints");
                                         if (hints.isTable())
                                           invoke(hints, "requestHint", "Mouse", arg(c, 0));
                                         return {};
                                       },
                                       "requestMouseHint")}})));
}

void doHide(Object& object, Args a) {
  Value s(&object);
  bool found = arg(a, 0).truthy();
  // Must come before anything is queued here: it drops what is left of the show, and called later
  // it would drop the hide as well.
  if (Value ts = global("taskSystem"); ts.isTable()) invoke(ts, K::cancelAllTasksFor, s);
  if (found) {
    queueAnimation(s, animationName(s, "_hit"), 200, 600);
    queue(s, sampleTask(s, kFoundSample));
  } else {
    tell(s, "hide");
    queue(s, sampleTask(s, kShowSample));
  }
  // The pop played backwards serves both cases. The animation waits add up to 300 ms for an
  // unfound mouse and to 600 + 300 = 900 ms for a found one.
  queueAnimation(s, animationName(s, "_pop"), 100, 300, true);
  queue(s, callOn(s, "hideMouse"));
  // Cleared now and not at the chain's end, so onTick does not call doHide again. visible stays
  // true until hideMouse runs, which holds back the next show delay.
  object.set(K::showing, false);
}

Values onClick(Object& object, Args) {
  Value s(&object);
  GameNode* n = asNode(s);
  if (!n || !n->visible || !n->clickable) return {true};
  // Blocks further clicks during the hide and also ends the show countdown, since onTick demands
  // clickable. A found mouse therefore stays away unless doShow is called, which sets the flag
  // again.
  n->clickable = false;
  tell(s, "found");
  Level* level = currentLevel();
  if (Value emitter = s[K::MouseParticleEffect]; emitter.isString() && level) {
    Ref<ParticleEffect> burst = addParticleEffect(level->gameLayer ? *level->gameLayer : *level,
                                                  "particles/effects", emitter.str(), 0, true);
    burst->x = n->x + 47;
    burst->y = n->y + 63;
  }
  if (Value bar = global("guiBar"); bar.isTable()) invoke(bar, K::showMouse);
  if (level) {
    Value lv(static_cast<Table*>(level));
    // A level without a count starts from 0, so the first mouse makes it 1. The count is raised
    // before the bonus is asked for.
    level->set(K::miceFound, lv[K::miceFound].asNumber(0) + 1);
    Value bonus = first(invoke(lv, K::calcValueI, "mouseBonus", 0));
    invoke(
        lv, K::createScoreFloater,
        Value(record({{K::score, bonus}, {K::textId, "MOUSE_BONUS"}, {K::x, n->x}, {K::y, n->y}})));
  }
  // Also cancels the rest of a show when the click comes while the mouse is still popping up.
  invoke(s, K::doHide, true);
  return {true};
}

}  // namespace

void installMouse() {
  scriptClass(kClass, "Object")
      .method<Object>("init", init)
      .method<Object>("onTick", onTick)
      .method<Object>("onClick", onClick)
      .method<Object>("doShow", doShow)
      .method<Object>("doHide", doHide)
      .method<Object>("hideMouse", hideMouse)
      .method<Object>("pickNewShowDelay", pickNewShowDelay);
}

}  // namespace lo
