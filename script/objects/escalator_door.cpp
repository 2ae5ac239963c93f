// Escalator: a walking shortcut from one level point to another; every walker that takes it is
// carried along the line at the escalator's speed while its step sprites slide. RevolvingDoor:
// turns once, with a sound, when an area trigger reports its first character, or on a click.
// The door adds no wait to a walk: walkers pass through it while it turns.
#include <cmath>

#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/node.h"
#include "platform/core/widgets.h"
#include "platform/level/character.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Writes x and y straight into the node's table. A value that isn't a table, such as a missing
// character, is skipped without an error.
void place(const Value& node, double x, double y) {
  if (Table* t = node.asTable()) {
    t->set(K::x, x);
    t->set(K::y, y);
  }
}

// Copies the declared jump1, jump2 and speed into the fields that the tick and the step sprites
// read later, so this must run before either of them.
void escalatorInit(SpriteExt& s, Args a) {
  callSuper("Escalator", K::init, s, a);
  Value self(&s);
  s.set(K::jump_point1, pointOr(self["jump1"]));
  s.set(K::jump_point2, pointOr(self["jump2"]));
  s.set(K::escalatorSpeed, self["speed"]);
  qfAssert(self["speed"].asNumber(0) > 0, "Escalator needs a speed above 0");
  // slideSteps divides the height by the width of the line to get its slope, so a vertical
  // escalator is refused here.
  qfAssert(px(self[K::jump_point1]) != px(self[K::jump_point2]),
           "Escalator " + toText(self[K::name]) + " needs its two points at different x");
  s.set(K::escalatorAnimation, self["escalatorAnimation"]);
  fieldOr(self, "escalatorAnimationSpeed", 100);
  s.set(K::activeJumps, Value(Table::make()));
  s.set(K::escalatorAnimationTime, 0);
}

// Registers the jump between the two points and gathers what slideSteps needs: the step sprites,
// their rest positions and the x range of the slope.
void escalatorLevelInitialized(SpriteExt& s, Args a) {
  callSuper("Escalator", Value("onLevelInitialized"), s, a);
  Value self(&s);
  Value p1 = self[K::jump_point1], p2 = self[K::jump_point2];
  s.set(Value("jump_forwardId"), first(invoke(self, "addJump", p1, p2)));
  Ref<Table> steps = Table::make(), rest = Table::make();
  Value level = global("level");
  for (int i = 1; level.isTable(); ++i) {
    Value step = first(
        invoke(level, "resolveSprite", Value(toText(self[K::name]) + "Step" + std::to_string(i))));
    // Steps are looked up by number from 1, as in "<name>Step1", "<name>Step2". The first missing
    // number ends the search, so a gap hides every step after it.
    if (!step.isTable()) break;
    steps->push(step);
    // The rest position is kept because slideSteps works out each place from it afresh; adding to
    // the current x would let errors pile up.
    rest->push(point(step[K::x].asNumber(0), step[K::y].asNumber(0)));
  }
  s.set(K::objects, Value(record({{K::steps, Value(steps)}, {K::stepPositions, Value(rest)}})));
  s.set(K::minX, std::min(px(p1), px(p2)));
  s.set(K::maxX, std::max(px(p1), px(p2)));
  s.set(K::escalatorDirection, px(p1) < px(p2) ? "right" : "left");
  s.set(K::stepWidth, steps->length() > 0 ? steps->rawget(Value(1))["width"].asNumber(0) : 0);
  // This is the sign for the step shift, -1 when point 1 has the larger y. The side a rider faces
  // is kept apart, in escalatorDirection.
  s.set(K::direction, py(p1) > py(p2) ? -1 : 1);
}

// Queues a ride without a runtime record. The missing record is how the next tick knows that the
// ride has yet to start.
Values onJumpActivate(SpriteExt& s, Args a) {
  Value self(&s), character = arg(a, 2);
  self[K::activeJumps].asTable()->push(
      Value(record({{K::targetId, arg(a, 0)}, {K::jumpId, arg(a, 1)}, {K::character, character}})));
  Value p1 = self[K::jump_point1];
  place(character, px(p1), py(p1));
  tellProp(self, "carries " + toText(character[K::name]));
  return {};
}

// Gives the ride its clock, with dur counting down from fullDur. The tick that calls this doesn't
// move the rider; progress begins with the following one.
void startRide(const Value& self, Table& ride, double dx, double dy, double duration) {
  Value p1 = self[K::jump_point1];
  ride.set(K::runtime, Value(record({{K::fullDur, duration},
                                     {K::dir, point(dx, dy)},
                                     {K::dur, duration},
                                     {K::start, pointOr(p1)}})));
  Value rider = ride.get(K::character);
  addActorTask(rider, Value(record({{K::class_, "Task"}, {"duration", duration / 1000 + 100}})),
               true);
  place(rider, px(p1), py(p1));
  if (Value anim = self[K::escalatorAnimation]; !anim.isNil())
    invoke(rider, "playAnimation", anim, -1, self[K::escalatorAnimationSpeed]);
  if (Table* r = rider.asTable()) r->set(K::direction, self[K::escalatorDirection]);
}

// Shifts all steps by the same part of one step width, then wraps around, so the row seems
// endless. Needs at least two steps.
void slideSteps(const Value& self, double dt, double dx, double dy) {
  Table* steps = self[K::objects][K::steps].asTable();
  Table* rest = self[K::objects][K::stepPositions].asTable();
  if (!steps || steps->length() <= 1) return;
  double slope = dy / dx, width = self[K::stepWidth].asNumber(0);
  double dir = self[K::direction].asNumber(1);
  // Time in ms for one wrap. With width 40, speed 100 and slope 0.5 it is 40 / 50 * 1000 = 800. A
  // negative slope makes it negative.
  double period = width / (self[K::escalatorSpeed].asNumber() * slope) * 1000;
  // A level line has slope 0 and so an infinite or NaN period, and a zero width gives 0. The steps
  // then stay still.
  if (!std::isfinite(period) || period == 0) return;
  double t = self[K::escalatorAnimationTime].asNumber(0) + dt;
  // With a negative period the floor leaves t between the period and 0, so the fraction runs down
  // instead of up. For period -800 and t 100: floor(-0.125) is -1, t becomes -700 and the fraction
  // 0.875. With width 40 and direction -1 the shift is -35, then -30 after another 100 ms, which
  // moves the steps right.
  t = t - std::floor(t / period) * period;
  self.asTable()->set(K::escalatorAnimationTime, t);
  double shift = t / period * width * dir;
  for (size_t i = 1; i <= steps->length(); ++i) {
    Value step = steps->rawget(Value(double(i))), at = rest->rawget(Value(double(i)));
    double x = px(at) + shift;
    step.asTable()->set(K::x, x);
    // Only steps strictly inside the slope change height. Beyond its ends a step keeps the y it
    // last had and slides level.
    if (x > self[K::minX].asNumber() && x < self[K::maxX].asNumber())
      step.asTable()->set(K::y, py(at) + shift * slope);
  }
}

void escalatorTick(SpriteExt& s, Args a) {
  Value self(&s);
  double dt = arg(a, 0).asNumber(0);
  Value p1 = self[K::jump_point1], p2 = self[K::jump_point2];
  double dx = px(p2) - px(p1), dy = py(p2) - py(p1);
  // Without a speed above 0 a ride ends at once.
  double speed = self[K::escalatorSpeed].asNumber(0);
  // Line length over speed, in ms: 300 at speed 100 takes 3000.
  double duration = speed > 0 ? std::hypot(dx, dy) / speed * 1000 : 0;
  Table& rides = *self[K::activeJumps].asTable();
  for (size_t i = 1; i <= rides.length(); ++i) {
    Table& ride = *rides.rawget(Value(double(i))).asTable();
    Value run = ride.get(K::runtime);
    if (run.isNil()) {
      startRide(self, ride, dx, dy, duration);
      continue;
    }
    // Stopping at 0 keeps the share at 1 or below, so a long frame can't carry a rider past point
    // 2.
    double left = std::max(0.0, run[K::dur].asNumber() - dt);
    run.asTable()->set(K::dur, left);
    double full = run[K::fullDur].asNumber();
    double share = full > 0 ? (full - left) / full : 1;
    place(ride.get(K::character), px(p1) + dx * share, py(p1) + dy * share);
  }
  // Finished rides are dropped by building a new list, and the field is replaced only after the
  // loop. A ride queued from within onJumpComplete lands in the old list, whose length is read
  // again on each pass, so it is carried over too.
  Ref<Table> going = Table::make();
  for (size_t i = 1; i <= rides.length(); ++i) {
    Value ride = rides.rawget(Value(double(i)));
    Value run = ride[K::runtime];
    if (run.isTable() && run[K::dur].asNumber() <= 0) {
      // The rider stands on point 2 before onJumpComplete is told.
      place(ride[K::character], px(p2), py(p2));
      tellProp(self, "sets down " + toText(ride[K::character][K::name]));
      invoke(self, "onJumpComplete", ride[K::targetId], ride[K::jumpId]);
    } else {
      going->push(ride);
    }
  }
  self.asTable()->set(K::activeJumps, Value(going));
  slideSteps(self, dt, dx, dy);
}

// ---- revolving door ----

void doorInit(SpriteExt& s, Args a) {
  callSuper("RevolvingDoor", K::init, s, a);
  Value self(&s);
  fieldOr(self, "revolvingSound", "sound/crv4/story/revolving_doors");
  Value frameTime = self["defaultFrameTime"];
  // defaultFrameTime wins over revolvingFrameTime; with neither, a frame lasts 150.
  if (frameTime.isNil()) frameTime = self["revolvingFrameTime"];
  double ms = frameTime.asNumber(150);
  s.set(Value("clickable"), false);
  s.set(Value("doHighlight"), false);
  Table& anim = rawTableAt(s, Value("defaultAnim"));
  anim.set(Value("cycles"), 1);
  anim.set(Value("frameTime"), ms);
  anim.set(Value("holdFirstFrameTime"), -ms);
  anim.set(Value("whenFinished"), "rewind");
}

// Plays one cycle at the frame time that doorInit stored in defaultAnim, together with the sound.
void turn(const Value& self) {
  Value anim = self["defaultAnim"];
  invoke(self, "playAnimation", self[K::defaultAnimation], 1, anim["frameTime"], "rewind");
  invoke(self, "playSample", self["revolvingSound"]);
  tellProp(self, "turns");
}

}  // namespace

void installEscalator() {
  scriptClass("Escalator", "Object")
      .method<SpriteExt>("init", escalatorInit)
      .method<SpriteExt>("onLevelInitialized", escalatorLevelInitialized)
      .method<SpriteExt>("onJumpActivate", onJumpActivate)
      .method<SpriteExt>("onTick", escalatorTick);
}

void installRevolvingDoor() {
  scriptClass("RevolvingDoor", "Object")
      .method<SpriteExt>("init", doorInit)
      .method<SpriteExt>("onClick", [](SpriteExt& self, Args) { turn(Value(&self)); })
      .method<SpriteExt>("handleTrigger", [](SpriteExt& self, Args a) {
        // Any other trigger name is ignored.
        if (arg(a, 0) == Value("trigger_onFirstEnter")) turn(Value(&self));
      });
}

}  // namespace lo
