// Escalator: a walking shortcut from one level point to another; every walker that takes it is
// carried along the line at the escalator's speed while its step sprites slide. RevolvingDoor:
// turns once, with a sound, when an area trigger reports its first character, or on a click.
// The door adds no wait to a walk: walkers pass through it while it turns.
#include <cmath>

#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/character.h"
#include "platform/keys.h"
#include "platform/node.h"
#include "platform/widgets.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"

namespace lo {

namespace {

const Value kJump1{"jump_point1"}, kJump2{"jump_point2"}, kSpeed{"escalatorSpeed"},
    kAnimation{"escalatorAnimation"}, kAnimationSpeed{"escalatorAnimationSpeed"},
    kActiveJumps{"activeJumps"}, kRuntime{"runtime"}, kTargetId{"targetId"}, kJumpId{"jumpId"},
    kCharacter{"character"}, kFullDur{"fullDur"}, kDir{"dir"}, kDur{"dur"}, kStart{"start"},
    kObjects{"objects"}, kSteps{"steps"}, kStepPositions{"stepPositions"}, kStepWidth{"stepWidth"},
    kMinX{"minX"}, kMaxX{"maxX"}, kEscDirection{"escalatorDirection"}, kDirection{"direction"},
    kAnimTime{"escalatorAnimationTime"};

void place(const Value& node, double x, double y) {
  if (Table* t = node.asTable()) {
    t->set(K::x, x);
    t->set(K::y, y);
  }
}

void escalatorInit(SpriteExt& s, Args a) {
  callSuper("Escalator", K::init, s, a);
  Value self(&s);
  s.set(kJump1, pointOr(self["jump1"]));
  s.set(kJump2, pointOr(self["jump2"]));
  s.set(kSpeed, self["speed"]);
  qfAssert(self["speed"].asNumber(0) > 0, "Escalator needs a speed above 0");
  qfAssert(px(self[kJump1]) != px(self[kJump2]),
           "Escalator " + toText(self[K::name]) + " needs its two points at different x");
  s.set(kAnimation, self["escalatorAnimation"]);
  fieldOr(self, "escalatorAnimationSpeed", 100);
  s.set(kActiveJumps, Value(Table::make()));
  s.set(kAnimTime, 0);
}

void escalatorLevelInitialized(SpriteExt& s, Args a) {
  callSuper("Escalator", Value("onLevelInitialized"), s, a);
  Value self(&s);
  Value p1 = self[kJump1], p2 = self[kJump2];
  s.set(Value("jump_forwardId"), first(invoke(self, "addJump", p1, p2)));
  Ref<Table> steps = Table::make(), rest = Table::make();
  Value level = global("level");
  for (int i = 1; level.isTable(); ++i) {
    Value step = first(
        invoke(level, "resolveSprite", Value(toText(self[K::name]) + "Step" + std::to_string(i))));
    if (!step.isTable()) break;
    steps->push(step);
    rest->push(point(step[K::x].asNumber(0), step[K::y].asNumber(0)));
  }
  s.set(kObjects, Value(record({{kSteps, Value(steps)}, {kStepPositions, Value(rest)}})));
  s.set(kMinX, std::min(px(p1), px(p2)));
  s.set(kMaxX, std::max(px(p1), px(p2)));
  s.set(kEscDirection, px(p1) < px(p2) ? "right" : "left");
  s.set(kStepWidth, steps->length() > 0 ? steps->rawget(Value(1))["width"].asNumber(0) : 0);
  s.set(kDirection, py(p1) > py(p2) ? -1 : 1);
}

Values onJumpActivate(SpriteExt& s, Args a) {
  Value self(&s), character = arg(a, 2);
  self[kActiveJumps].asTable()->push(
      Value(record({{kTargetId, arg(a, 0)}, {kJumpId, arg(a, 1)}, {kCharacter, character}})));
  Value p1 = self[kJump1];
  place(character, px(p1), py(p1));
  return {};
}

void startRide(const Value& self, Table& ride, double dx, double dy, double duration) {
  Value p1 = self[kJump1];
  ride.set(
      kRuntime,
      Value(record(
          {{kFullDur, duration}, {kDir, point(dx, dy)}, {kDur, duration}, {kStart, pointOr(p1)}})));
  Value rider = ride.get(kCharacter);
  addActorTask(rider, Value(record({{K::class_, "Task"}, {"duration", duration / 1000 + 100}})),
               true);
  place(rider, px(p1), py(p1));
  if (Value anim = self[kAnimation]; !anim.isNil())
    invoke(rider, "playAnimation", anim, -1, self[kAnimationSpeed]);
  if (Table* r = rider.asTable()) r->set(kDirection, self[kEscDirection]);
}

void slideSteps(const Value& self, double dt, double dx, double dy) {
  Table* steps = self[kObjects][kSteps].asTable();
  Table* rest = self[kObjects][kStepPositions].asTable();
  if (!steps || steps->length() <= 1) return;
  double slope = dy / dx, width = self[kStepWidth].asNumber(0);
  double dir = self[kDirection].asNumber(1);
  double period = width / (self[kSpeed].asNumber() * slope) * 1000;
  if (!std::isfinite(period) || period == 0) return;
  double t = self[kAnimTime].asNumber(0) + dt;
  t = t - std::floor(t / period) * period;
  self.asTable()->set(kAnimTime, t);
  double shift = t / period * width * dir;
  for (size_t i = 1; i <= steps->length(); ++i) {
    Value step = steps->rawget(Value(double(i))), at = rest->rawget(Value(double(i)));
    double x = px(at) + shift;
    step.asTable()->set(K::x, x);
    if (x > self[kMinX].asNumber() && x < self[kMaxX].asNumber())
      step.asTable()->set(K::y, py(at) + shift * slope);
  }
}

void escalatorTick(SpriteExt& s, Args a) {
  Value self(&s);
  double dt = arg(a, 0).asNumber(0);
  Value p1 = self[kJump1], p2 = self[kJump2];
  double dx = px(p2) - px(p1), dy = py(p2) - py(p1);
  // Without a speed above 0 a ride ends at once.
  double speed = self[kSpeed].asNumber(0);
  double duration = speed > 0 ? std::hypot(dx, dy) / speed * 1000 : 0;
  Table& rides = *self[kActiveJumps].asTable();
  for (size_t i = 1; i <= rides.length(); ++i) {
    Table& ride = *rides.rawget(Value(double(i))).asTable();
    Value run = ride.get(kRuntime);
    if (run.isNil()) {
      startRide(self, ride, dx, dy, duration);
      continue;
    }
    double left = std::max(0.0, run[kDur].asNumber() - dt);
    run.asTable()->set(kDur, left);
    double full = run[kFullDur].asNumber();
    double share = full > 0 ? (full - left) / full : 1;
    place(ride.get(kCharacter), px(p1) + dx * share, py(p1) + dy * share);
  }
  Ref<Table> going = Table::make();
  for (size_t i = 1; i <= rides.length(); ++i) {
    Value ride = rides.rawget(Value(double(i)));
    Value run = ride[kRuntime];
    if (run.isTable() && run[kDur].asNumber() <= 0) {
      place(ride[kCharacter], px(p2), py(p2));
      invoke(self, "onJumpComplete", ride[kTargetId], ride[kJumpId]);
    } else {
      going->push(ride);
    }
  }
  self.asTable()->set(kActiveJumps, Value(going));
  slideSteps(self, dt, dx, dy);
}

// ---- revolving door ----

void doorInit(SpriteExt& s, Args a) {
  callSuper("RevolvingDoor", K::init, s, a);
  Value self(&s);
  fieldOr(self, "revolvingSound", "sound/crv4/story/revolving_doors");
  Value frameTime = self["defaultFrameTime"];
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

void turn(const Value& self) {
  Value anim = self["defaultAnim"];
  invoke(self, "playAnimation", self[K::defaultAnimation], 1, anim["frameTime"], "rewind");
  invoke(self, "playSample", self["revolvingSound"]);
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
        if (arg(a, 0) == Value("trigger_onFirstEnter")) turn(Value(&self));
      });
}

}  // namespace lo
