// PoseModel: a shop-floor character who walks from rest to a pose spot at intervals and asks to
// be photographed; a click while her timed balloon runs gives a pose, a flash and a coin floater.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/keys.h"
#include "platform/core/node.h"
#include "platform/level/character.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"
#include "script/ui/declaration.h"

namespace lo {

namespace {

constexpr const char* kHint = "PoseModel";

// Runs the inherited init first, then checks for a numeric poseAmount and a non-empty poses list.
// The defaults have to be filled in before the state is set up, because the first timer is read
// from restTime: with none declared she rests for 5000 before her first walk.
void init(Character& s, Args a) {
  callSuper("PoseModel", K::init, s, a);
  Value self(&s);
  qfAssert(self[K::poseAmount].isNumber(), "PoseModel needs a poseAmount");
  Table* poses = self[K::poses].asTable();
  qfAssert(poses && poses->length() > 0, "PoseModel needs a list of poses");
  fieldOr(self, "restTime", 5000);
  fieldOr(self, "requestTime", 2000);
  fieldOr(self, "score", 50);
  for (const char* p : {"restPosition", "posePosition", "flashPosition"})
    self.asTable()->set(Value(p), pointOr(self[Value(p)]));
  fieldOr(self, "poseGraphics", Value(Table::make()));
  fieldOr(self, "poseTime", 2000);
  fieldOr(self, "flashEffect", "photoFlash");
  s.set(K::maxPosesEachTime, 1);
  s.set(K::state, "resting");
  s.set(K::timer, self[K::restTime]);
  s.set(K::requestsMade, 0);
  s.set(K::posesThisTurn, 0);
}

void setBalloonVisible(const Value& self, bool visible) {
  if (Value b = self[K::orderBalloon]; b.isTable()) invoke(b, visible ? "show" : "hide");
}

void onLevelInitialized(Character& s, Args a) {
  callSuper("PoseModel", "onLevelInitialized", s, a);
  Value self(&s);
  Value rest = self["restPosition"];
  s.set(K::x, px(rest));
  s.set(K::y, py(rest));
  s.set(K::clickable, false);
  Value balloon = first(invoke(self, "addChild", "timed_order_balloon"));
  if (balloon.isTable()) {
    balloon.asTable()->set(K::y, -self["height"].asNumber(0));
    balloon.asTable()->set(K::clickable, false);
    balloon.asTable()->set(K::visible, false);
  }
  s.set(K::orderBalloon, balloon);
  // Replaces the declared sprite names in poseGraphics with the sprites themselves, hidden. A name
  // that finds no sprite is skipped without leaving a gap, so of three names with the second
  // unknown the list keeps two entries and showPoseGraphics can walk it by length.
  Ref<Table> found = Table::make();
  if (Table* names = self[K::poseGraphics].asTable())
    for (size_t i = 1; i <= names->length(); ++i) {
      Value sprite =
          first(invoke(global("level"), "getSpriteExt", names->rawget(Value(double(i)))));
      if (!sprite.isTable()) continue;
      sprite.asTable()->set(K::visible, false);
      found->push(sprite);
    }
  s.set(K::poseGraphics, Value(found));
  for (auto [slot, key] :
       {std::pair{"hair", "hairAppearance"}, std::pair{"dress", "dressAppearance"},
        std::pair{"shoes", "shoeAppearance"}})
    if (Value v = self[Value(key)]; !v.isNil()) invoke(self, "setAppearance", slot, v);
}

// At the shift's end she drops what she had queued (a walk to the pose spot would start a visit
// after the shift), takes back her hint and goes to rest.
void endVisit(Character& s) {
  Value self(&s);
  // Cancelling has to come before walkThen below, which queues new tasks for her; the other way
  // round the walk home would be cancelled too.
  if (TaskSystem* ts = taskSystem()) ts->cancelAllTasksFor(self);
  // Set before the walk, so that onTick does not end the visit again on the next tick and
  // onRestPositionReached leaves the state alone.
  s.set(K::state, "finished");
  s.set(K::clickable, false);
  setBalloonVisible(self, false);
  invoke(self, "showPoseGraphics", false);
  invoke(global("hints"), "revokeHint", kHint, self);
  walkThen(self, self["restPosition"], "onRestPositionReached");
}

// Drives the cycle of resting, walking, requesting and posing. Only resting and requesting count
// the timer down here; walking ends through the call queued by walkThen, and posing through the
// steps set up in scorePose. Both countdowns stand still while the level is not playing.
void onTick(Character& s, Args a) {
  Value self(&s);
  double dt = arg(a, 0).asNumber(0);
  invoke(self, "tick", dt);
  Value state = self[K::state];
  if (levelPlaying()) {
    if (state == Value("resting")) {
      s.set(K::timer, self[K::timer].asNumber() - dt);
      if (self[K::timer].asNumber() <= 0) {
        s.set(K::state, "walking");
        walkThen(self, self["posePosition"], "onPosePositionReached");
      }
    } else if (state == Value("requesting")) {
      // While time is left the balloon shows the remaining share: 500 left of a requestTime of
      // 2000 gives 0.25. At 0 or below the request counts as missed and nothing is divided.
      s.set(K::timer, self[K::timer].asNumber() - dt);
      if (self[K::timer].asNumber() <= 0) {
        tellProp(self, "photo missed");
        invoke(self, "returnToBase");
      } else if (Value b = self[K::orderBalloon]; b.isTable())
        invoke(b, "setFraction", self[K::timer].asNumber() / self[K::requestTime].asNumber());
    }
  } else if (shiftFinished() && state != Value("finished")) {
    endVisit(s);
  }
}

void showPoseGraphics(Character& s, Args a) {
  if (Table* sprites = Value(&s)[K::poseGraphics].asTable())
    for (size_t i = 1; i <= sprites->length(); ++i)
      if (Table* sprite = sprites->rawget(Value(double(i))).asTable())
        sprite->set(K::visible, arg(a, 0).truthy());
}

// A visit is counted on arrival, whether or not a photo follows, so a missed photo still uses up
// one of the poseAmount visits. posesThisTurn goes back to 0 here because requestNewPose adds one
// per request.
void onPosePositionReached(Character& s, Args) {
  Value self(&s);
  s.set(K::requestsMade, self[K::requestsMade].asNumber() + 1);
  s.set(K::posesThisTurn, 0);
  invoke(global("hints"), "requestHint", Value(record({{"hintID", kHint}, {K::target, self}})));
  invoke(self, "showPoseGraphics", true);
  tellProp(self, "asks for a photo");
  invoke(self, "requestNewPose");
}

// Opens one request, the first of a visit or a further one from afterPose. The timer and the
// balloon are both set back to full, since an earlier request may have left them partly run down.
void requestNewPose(Character& s, Args) {
  Value self(&s);
  s.set(K::clickable, true);
  s.set(K::timer, self[K::requestTime]);
  s.set(K::state, "requesting");
  s.set(K::posesThisTurn, self[K::posesThisTurn].asNumber() + 1);
  if (Value anim = self["requestAnimation"]; anim.isString()) invoke(self, "playAnimation", anim);
  setBalloonVisible(self, true);
  if (Value b = self[K::orderBalloon]; b.isTable()) invoke(b, "setFraction", 1);
}

// The balloon anchor: the character's own when it has one, else the global point over her head
// where her balloon hangs.
Value balloonPosition(const Value& self) {
  if (Value at = self["balloonPosition"]; at.isTable()) return at;
  return first(invoke(self, "toGlobal", point(0, -self["height"].asNumber(0))));
}

void scorePose(Character& s, Args) {
  Value self(&s);
  // Leaving the requesting state first stops the countdown in onTick and makes onClick ignore
  // further clicks, so one request cannot be scored twice or be scored and missed.
  self.asTable()->set(K::state, "posing");
  tellProp(self, "photo");
  Value floater = global("FloaterCoinScore");
  if (floater.isTable()) {
    floater.asTable()->set(Value("startLocation"), balloonPosition(self));
    floater.asTable()->set(K::score, self[K::score]);
    invoke(global("floaterManager"), "addFloater", floater);
  }
  setBalloonVisible(self, false);
  Table* poses = self[K::poses].asTable();
  if (poses && poses->length() > 0)
    invoke(self, "playAnimation", poses->rawget(Value(double(randomInt(1, int(poses->length()))))),
           1);
  Value flash = fn(
      [](Args f) {
        // The callback takes the model from its argument and captures nothing. Without a game
        // layer there is no effect, and without a flashSound no sample is played.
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
  // The steps run in turn: with the default poseTime of 2000 the flash comes 500 after the click
  // and afterPose 2500 after it. afterPose is what takes her on from the posing state.
  animateSteps(asNode(self), {decl({{K::delay, 500}}), decl({{K::call, flash}}),
                              decl({{K::delay, self["poseTime"]}}), decl({{K::call, after}})});
}

// posesThisTurn already includes the pose just made. With maxPosesEachTime at 1 the test is 1 < 1,
// so she goes back after one photo; at 2 she would ask once more.
void afterPose(Character& s, Args) {
  Value self(&s);
  if (self[K::posesThisTurn].asNumber() < self[K::maxPosesEachTime].asNumber())
    invoke(self, "requestNewPose");
  else
    invoke(self, "returnToBase");
}

// The way back after a photo and after a missed request alike. In the walking state onTick counts
// nothing until onRestPositionReached sets the next state.
void returnToBase(Character& s, Args) {
  Value self(&s);
  self.asTable()->set(K::state, "walking");
  walkThen(self, self["restPosition"], "onRestPositionReached");
  setBalloonVisible(self, false);
  invoke(global("hints"), "revokeHint", kHint, self);
}

void onRestPositionReached(Character& s, Args) {
  Value self(&s);
  if (self[K::state] == Value("finished")) return;
  // With a poseAmount of 3 the third return gives 3 >= 3 and ends her visits; the earlier ones
  // start another rest with a full restTime.
  if (self[K::requestsMade].asNumber() >= self[K::poseAmount].asNumber()) {
    s.set(K::state, "finished");
  } else {
    s.set(K::state, "resting");
    s.set(K::timer, self[K::restTime]);
  }
}

}  // namespace

// The methods reach each other by name through invoke and walkThen, so a name changed here must be
// changed in those strings too.
void installPoseModel() {
  scriptClass("PoseModel", "Character")
      .method<Character>("init", init)
      .method<Character>("onLevelInitialized", onLevelInitialized)
      .method<Character>("onTick", onTick)
      .method<Character>("onClick",
                         [](Character& s, Args) {
                           Value self(&s);
                           // clickable stays true through the pose and the walk back, so the state
                           // decides whether a click counts.
                           if (self[K::state] == Value("requesting")) invoke(self, "scorePose");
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
