// Animated decorations of dialogs and the map: RotatingObject turns at a constant, swinging or
// noisy speed; TransformObject wobbles scale, position, rotation and opacity on sine waves.
#include <cmath>
#include <string>

#include "engine/fields.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/node.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

Value self(GameNode& n) {
  return Value(static_cast<Table*>(&n));
}

double random(std::initializer_list<double> bounds) {
  Values args(bounds.begin(), bounds.end());
  return mathRandom(Args(args.data(), args.size())).asNumber();
}

std::string rotateType(const Value& o) {
  Value t = o[K::rotateType];
  return t.isString() ? t.str() : "Circle";
}

void rotatingInit(GameNode& n, Args) {
  Value o = self(n);
  Table& t = *o.asTable();
  t.set(K::rotateType, Value(rotateType(o)));
  t.set(K::rotationSpeed, number(o, K::rotationSpeed, 0.5));
  t.set(K::rotationNoiseVariation, number(o, K::rotationNoiseVariation, 0.5));
  t.set(K::sinBase, number(o, K::sinBase, n.rotation));
  t.set(K::sinAngle, number(o, K::sinAngle, 30));
  t.set(K::totalTime, 0);
  t.set(K::sinCount, 0);
  bool startRandom = o[K::startRandom].truthy();
  std::string type = rotateType(o);
  if (type == "Sinus") {
    t.set(K::rotationSpeed, o[K::rotationSpeed].asNumber() * 0.001);
    if (startRandom) t.set(K::sinCount, random({1, 100}));
  } else if (type != "Perlin" && startRandom) {
    n.rotation = random({1, 360});
  }
}

void rotatingTick(GameNode& n, Args a) {
  Value o = self(n);
  double dt = arg(a, 0).asNumber();
  double total = o[K::totalTime].asNumber() + dt;
  o.asTable()->set(K::totalTime, total);
  double speed = o[K::rotationSpeed].asNumber();
  std::string type = rotateType(o);
  if (type == "Sinus") {
    double count = o[K::sinCount].asNumber() + dt * speed;
    o.asTable()->set(K::sinCount, count);
    n.rotation = o[K::sinBase].asNumber() + std::sin(count) * o[K::sinAngle].asNumber();
  } else if (type == "Perlin") {
    Value noise = global("QF.perlin1d");
    double p = noise.isCallable() ? first(noise(total * 0.001)).asNumber() : 0;
    n.rotation += speed * (p + 1) * o[K::rotationNoiseVariation].asNumber() * dt;
  } else {
    n.rotation += speed * dt;
  }
}

// One wobbling channel: amount and speed keys, the node value it moves, and what scales its amount.
struct Channel {
  const char* amount;
  const char* speed;
  double GameNode::*value;
  double GameNode::*amountScale;  // nullptr: none
};

const Channel kChannels[] = {
    {"scaleXAmount", "scaleXSpeed", &GameNode::scaleX, &GameNode::scaleX},
    {"scaleYAmount", "scaleYSpeed", &GameNode::scaleY, &GameNode::scaleY},
    {"motionXAmount", "motionXSpeed", &GameNode::x, &GameNode::scaleX},
    {"motionYAmount", "motionYSpeed", &GameNode::y, &GameNode::scaleY},
    {"rotationAmount", "rotationSpeed", &GameNode::rotation, nullptr},
    {"alphaAmount", "alphaSpeed", &GameNode::alpha, nullptr},
};

std::string restKey(const Channel& c) {
  return std::string(c.amount) + "Rest";
}
std::string phaseKey(const Channel& c) {
  return std::string(c.amount) + "Phase";
}

void transformInit(GameNode& n, Args) {
  Value o = self(n);
  Table& t = *o.asTable();
  bool startRandom = o[K::startRandom].truthy();
  for (const Channel& c : kChannels) {
    double amount = number(o, Value(c.amount), 0) * (c.amountScale ? n.*c.amountScale : 1);
    t.set(Value(c.amount), amount);
    t.set(Value(c.speed), number(o, Value(c.speed), 0.1) * 0.01);
    t.set(Value(restKey(c)), n.*c.value);
    t.set(Value(phaseKey(c)), startRandom ? random({100}) : 0);
  }
  t.set(K::initialized, true);
}

void transformTick(GameNode& n, Args a) {
  Value o = self(n);
  invoke(o, "tick", arg(a, 0));
  if (!n.visible || !o[K::initialized].truthy()) return;
  double dt = arg(a, 0).asNumber();
  for (const Channel& c : kChannels) {
    double amount = o[Value(c.amount)].asNumber();
    if (amount == 0) continue;
    double step = dt * o[Value(c.speed)].asNumber();
    if (c.value == &GameNode::alpha) step *= random({0, 2});
    double phase = o[Value(phaseKey(c))].asNumber() + step;
    o.asTable()->set(Value(phaseKey(c)), phase);
    n.*c.value = o[Value(restKey(c))].asNumber() + std::sin(phase) * amount;
  }
}

}  // namespace

void installDecorations() {
  scriptClass("RotatingObject", "SpriteExt")
      .method<GameNode>("init", rotatingInit)
      .method<GameNode>("onTick", rotatingTick);
  scriptClass("TransformObject", "SpriteExt")
      .method<GameNode>("init", transformInit)
      .method<GameNode>("onTick", transformTick);
}

}  // namespace lo
