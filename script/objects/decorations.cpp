// Animated decorations of dialogs and the map: RotatingObject turns at a constant, swinging or
// noisy speed; TransformObject wobbles scale, position, rotation and opacity on sine waves.
#include <cmath>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/node.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Wraps the node through its Table base, so that its script fields can be read and written by key.
Value self(GameNode& n) {
  return Value(static_cast<Table*>(&n));
}

double random(std::initializer_list<double> bounds) {
  Values args(bounds.begin(), bounds.end());
  return mathRandom(Args(args.data(), args.size())).asNumber();
}

// A value that is not a string becomes "Circle"; like every string other than "Sinus" and
// "Perlin", that selects constant turning.
std::string rotateType(const Value& o) {
  Value t = o[K::rotateType];
  return t.isString() ? t.str() : "Circle";
}

// Stores every setting back on the node with its default filled in, because the tick reads the
// fields without defaults. The swing centres on the node's starting rotation unless sinBase is
// given.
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
    // The swing speed becomes radians per unit of dt: 0.5 is stored as 0.0005, so a dt of 16 moves
    // the phase by 0.008. A second init would shrink the stored value again.
    t.set(K::rotationSpeed, o[K::rotationSpeed].asNumber() * 0.001);
    // The random start goes into the phase, since the tick overwrites rotation on this type.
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
    // Computed afresh from the base, so no error builds up: base 10 and angle 30 swing between -20
    // and 40.
    n.rotation = o[K::sinBase].asNumber() + std::sin(count) * o[K::sinAngle].asNumber();
  } else if (type == "Perlin") {
    Value noise = global("QF.perlin1d");
    // Without a noise function p is 0 and the node turns steadily at speed times variation: 0.5 *
    // 1 * 0.5 * 16 = 4 for a dt of 16. A p of -1 stops it.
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

// A channel's keys, interned once: its amount and speed, the value it swings about and its phase.
struct ChannelKeys {
  Value amount, speed, rest, phase;
};

const ChannelKeys& keysOf(const Channel& c) {
  // Built on the first call, in the order of kChannels, which the index below relies on.
  static const std::vector<ChannelKeys> keys = [] {
    std::vector<ChannelKeys> all;
    for (const Channel& ch : kChannels)
      all.push_back({Value(ch.amount), Value(ch.speed), Value(std::string(ch.amount) + "Rest"),
                     Value(std::string(ch.amount) + "Phase")});
    return all;
  }();
  // The index comes from the channel's address, so c must be an element of kChannels itself; loops
  // have to bind by reference, not copy.
  return keys[size_t(&c - kChannels)];
}

void transformInit(GameNode& n, Args) {
  Value o = self(n);
  Table& t = *o.asTable();
  bool startRandom = o[K::startRandom].truthy();
  for (const Channel& c : kChannels) {
    const ChannelKeys& k = keysOf(c);
    // Scale and motion amounts are relative to the node's scale: 0.1 on a node of scale 2 swings
    // by 0.2.
    double amount = number(o, k.amount, 0) * (c.amountScale ? n.*c.amountScale : 1);
    t.set(k.amount, amount);
    t.set(k.speed, number(o, k.speed, 0.1) * 0.01);
    // The tick rebuilds the value from this rest, so a later move of the node on a wobbling
    // channel is overwritten.
    t.set(k.rest, n.*c.value);
    t.set(k.phase, startRandom ? random({100}) : 0);
  }
  t.set(K::initialized, true);
}

void transformTick(GameNode& n, Args a) {
  Value o = self(n);
  invoke(o, K::tick, arg(a, 0));
  // Phases stand still while the node is hidden, so the wobble resumes where it stopped.
  if (!n.visible || !o[K::initialized].truthy()) return;
  double dt = arg(a, 0).asNumber();
  for (const Channel& c : kChannels) {
    const ChannelKeys& k = keysOf(c);
    double amount = o[k.amount].asNumber();
    // A channel without an amount is left alone, and other code may move that value freely.
    if (amount == 0) continue;
    double step = dt * o[k.speed].asNumber();
    // Opacity advances by a randomly scaled step, which makes its wave uneven.
    if (c.value == &GameNode::alpha) step *= random({0, 2});
    double phase = o[k.phase].asNumber() + step;
    o.asTable()->set(k.phase, phase);
    n.*c.value = o[k.rest].asNumber() + std::sin(phase) * amount;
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
