// PoseModel: a shop-floor character who walks from rest to a pose spot at intervals and asks to
// be photographed; a click while her timed balloon runs gives a pose, a flash and a coin floater.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/animation.h"
#include "platform/character.h"
#include "platform/keys.h"
#include "platform/node.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"
#include "script/ui/declaration.h"

namespace lo {

namespace {

const Value kState{"state"}, kTimer{"timer"}, kRequestsMade{"requestsMade"},
    kPosesThisTurn{"posesThisTurn"}, kOrderBalloon{"orderBalloon"}, kPoseGraphics{"poseGraphics"},
    kRequestTime{"requestTime"}, kRestTime{"restTime"}, kMaxPoses{"maxPosesEachTime"},
    kPoseAmount{"poseAmount"}, kPoses{"poses"}, kClickable{"clickable"}, kVisible{"visible"};

constexpr const char* kHint = "PoseModel";

void init(Character& s, Args a) {
  callSuper("PoseModel", K::init, s, a);
  Value self(&s);
  qfAssert(self[kPoseAmount].isNumber(), "PoseModel needs a poseAmount");
  Table* poses = self[kPoses].asTable();
  qfAssert(poses && poses->length() > 0, "PoseModel needs a list of poses");
  fieldOr(self, "restTime", 5000);
  fieldOr(self, "requestTime", 2000);
  fieldOr(self, "score", 50);
  for (const char* p : {"restPosition", "posePosition", "flashPosition"})
    self.asTable()->set(Value(p), pointOr(self[Value(p)]));
  fieldOr(self, "poseGraphics", Value(Table::make()));
  fieldOr(self, "poseTime", 2000);
  fieldOr(self, "flashEffect", "photoFlash");
  s.set(kMaxPoses, 1);
  s.set(kState, "resting");
  s.set(kTimer, self[kRestTime]);
  s.set(kRequestsMade, 0);
  s.set(kPosesThisTurn, 0);
}

void setBalloonVisible(const Value& self, bool visible) {
  if (Value b = self[kOrderBalloon]; b.isTable()) invoke(b, visible ? "show" : "hide");
}

void onLevelInitialized(Character& s, Args a) {
  callSuper("PoseModel", "onLevelInitialized", s, a);
  Value self(&s);
  Value rest = self["restPosition"];
  s.set(K::x, px(rest));
  s.set(K::y, py(rest));
  s.set(kClickable, false);
  Value balloon = first(invoke(self, "addChild", "timed_order_balloon"));
  if (balloon.isTable()) {
    balloon.asTable()->set(K::y, -self["height"].asNumber(0));
    balloon.asTable()->set(kClickable, false);
    balloon.asTable()->set(kVisible, false);
  }
  s.set(kOrderBalloon, balloon);
  Ref<Table> found = Table::make();
  if (Table* names = self[kPoseGraphics].asTable())
    for (size_t i = 1; i <= names->length(); ++i) {
      Value sprite =
          first(invoke(global("level"), "getSpriteExt", names->rawget(Value(double(i)))));
      if (!sprite.isTable()) continue;
      sprite.asTable()->set(kVisible, false);
      found->push(sprite);
    }
  s.set(kPoseGraphics, Value(found));
  for (auto [slot, key] :
       {std::pair{"hair", "hairAppearance"}, std::pair{"dress", "dressAppearance"},
        std::pair{"shoes", "shoeAppearance"}})
    if (Value v = self[Value(key)]; !v.isNil()) invoke(self, "setAppearance", slot, v);
}

void onTick(Character& s, Args a) {
  Value self(&s);
  double dt = arg(a, 0).asNumber(0);
  invoke(self, "tick", dt);
  Value state = self[kState];
  if (levelPlaying()) {
    if (state == Value("resting")) {
      s.set(kTimer, self[kTimer].asNumber() - dt);
      if (self[kTimer].asNumber() <= 0) {
        s.set(kState, "walking");
        walkThen(self, self["posePosition"], "onPosePositionReached");
      }
    } else if (state == Value("requesting")) {
      s.set(kTimer, self[kTimer].asNumber() - dt);
      if (self[kTimer].asNumber() <= 0)
        invoke(self, "returnToBase");
      else if (Value b = self[kOrderBalloon]; b.isTable())
        invoke(b, "setFraction", self[kTimer].asNumber() / self[kRequestTime].asNumber());
    }
  } else if (shiftFinished() && state != Value("finished")) {
    walkThen(self, self["restPosition"], "onRestPositionReached");
    s.set(kState, "finished");
    setBalloonVisible(self, false);
  }
}

void showPoseGraphics(Character& s, Args a) {
  if (Table* sprites = Value(&s)[kPoseGraphics].asTable())
    for (size_t i = 1; i <= sprites->length(); ++i)
      if (Table* sprite = sprites->rawget(Value(double(i))).asTable())
        sprite->set(kVisible, arg(a, 0).truthy());
}

void onPosePositionReached(Character& s, Args) {
  Value self(&s);
  s.set(kRequestsMade, self[kRequestsMade].asNumber() + 1);
  s.set(kPosesThisTurn, 0);
  invoke(global("hints"), "requestHint", Value(record({{"hintID", kHint}, {K::target, self}})));
  invoke(self, "showPoseGraphics", true);
  invoke(self, "requestNewPose");
}

void requestNewPose(Character& s, Args) {
  Value self(&s);
  s.set(kClickable, true);
  s.set(kTimer, self[kRequestTime]);
  s.set(kState, "requesting");
  s.set(kPosesThisTurn, self[kPosesThisTurn].asNumber() + 1);
  if (Value anim = self["requestAnimation"]; anim.isString()) invoke(self, "playAnimation", anim);
  setBalloonVisible(self, true);
  if (Value b = self[kOrderBalloon]; b.isTable()) invoke(b, "setFraction", 1);
}

// The balloon anchor: the character's own when it has one, else the global point over her head
// where her balloon hangs.
Value balloonPosition(const Value& self) {
  if (Value at = self["balloonPosition"]; at.isTable()) return at;
  return first(invoke(self, "toGlobal", point(0, -self["height"].asNumber(0))));
}

void scorePose(Character& s, Args) {
  Value self(&s);
  self.asTable()->set(kState, "posing");
  Value floater = global("FloaterCoinScore");
  if (floater.isTable()) {
    floater.asTable()->set(Value("startLocation"), balloonPosition(self));
    floater.asTable()->set(K::score, self[K::score]);
    invoke(global("floaterManager"), "addFloater", floater);
  }
  setBalloonVisible(self, false);
  Table* poses = self[kPoses].asTable();
  if (poses && poses->length() > 0)
    invoke(self, "playAnimation", poses->rawget(Value(double(randomInt(1, int(poses->length()))))),
           1);
  Value flash = fn(
      [](Args f) {
        Value model = arg(f, 0);
        Value level = global("level");
        Value layer = level.isTable() ? level["gameLayer"] : Value();
        Value effect = layer.isTable()
                           ? first(invoke(layer, "addParticleEffect", "particles/effectsGeneric",
                                          model["flashEffect"], 0, true))
                           : Value();
        if (effect.isTable()) effect.asTable()->set(K::location, pointOr(model["flashPosition"]));
        if (Value sound = model["flashSound"]; !sound.isNil()) invoke(model, "playSample", sound);
      },
      "flash");
  Value after = fn([](Args f) { invoke(arg(f, 0), "afterPose"); }, "afterPose");
  animateSteps(asNode(self), {decl({{K::delay, 500}}), decl({{K::call, flash}}),
                              decl({{K::delay, self["poseTime"]}}), decl({{K::call, after}})});
}

void afterPose(Character& s, Args) {
  Value self(&s);
  if (self[kPosesThisTurn].asNumber() < self[kMaxPoses].asNumber())
    invoke(self, "requestNewPose");
  else
    invoke(self, "returnToBase");
}

void returnToBase(Character& s, Args) {
  Value self(&s);
  self.asTable()->set(kState, "walking");
  walkThen(self, self["restPosition"], "onRestPositionReached");
  setBalloonVisible(self, false);
  invoke(global("hints"), "revokeHint", kHint, self);
}

void onRestPositionReached(Character& s, Args) {
  Value self(&s);
  if (self[kState] == Value("finished")) return;
  if (self[kRequestsMade].asNumber() >= self[kPoseAmount].asNumber()) {
    s.set(kState, "finished");
  } else {
    s.set(kState, "resting");
    s.set(kTimer, self[kRestTime]);
  }
}

}  // namespace

void installPoseModel() {
  scriptClass("PoseModel", "Character")
      .method<Character>("init", init)
      .method<Character>("onLevelInitialized", onLevelInitialized)
      .method<Character>("onTick", onTick)
      .method<Character>("onClick",
                         [](Character& s, Args) {
                           Value self(&s);
                           if (self[kState] == Value("requesting")) invoke(self, "scorePose");
                         })
      .method<Character>("onPosePositionReached", onPosePositionReached)
      .method<Character>("requestNewPose", requestNewPose)
      .method<Character>("scorePose", scorePose)
      .method<Character>("afterPose", afterPose)
      .method<Character>("returnToBase", returnToBase)
      .method<Character>("onRestPositionReached", onRestPositionReached)
      .method<Character>("showPoseGraphics", showPoseGraphics);
}

}  // namespace lo
