// Parrot: flies between air points and land points; taking off from a land point it drops that
// point's feather, a product source whose pickup stocks another source. It lands only where no
// feather is out and the feather's target has room. A landed feather decays unless picked up.
#include <functional>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/node.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"
#include "script/ui/declaration.h"

namespace lo {

namespace {

// Drives the parrot as a small state machine, "air", "flying" and "ground", whose waits are
// counted down in onTick and whose flights end in a callback that sets the next state. Each
// feather is a level object that makeFeather equips with hooks and a link back to the parrot. The
// two sides share featherStates: flyToAir marks a land point as taken when it drops the feather,
// and onFeatherPickup frees it after pickup or decay. onLevelInitialized must run before the first
// flight, because it swaps the configured names for the feather objects.
const char* const kClass = "Parrot";

Value me(Object& self) {
  return Value(&self);
}

size_t lengthOf(const Value& v) {
  return v.isTable() ? v.asTable()->length() : 0;
}

// A sound field that is nil, not a string or empty means silence, so both parrot sounds are
// optional.
void playIfGiven(const Value& self, const Value& key) {
  if (Value s = self[key]; s.isString() && !s.str().empty()) invoke(self, "playSample", s);
}

// Wraps a method call as an animation step. The method is invoked by name when the step runs, not
// when the animation is built.
Value callOn(const Value& self, const char* name) {
  return fn([self, name](Args) { invoke(self, name); }, name);
}

void init(Object& self, Args a) {
  callSuper(kClass, K::init, self, a);
  Value o = me(self);
  fieldOr(o, "timeInAir", 5000);
  fieldOr(o, "timeOnGround", 5000);
  fieldOr(o, "firstDelay", 2000);
  fieldOr(o, "flyTime", 2000);
  fieldOr(o, "featherDecayTime", 5000);
  for (const Value& k : {K::landPoints, K::landPointFloors, K::ingredientButtons})
    if (self.get(k).isNil()) self.set(k, Value(Table::make()));
  self.set(K::state, "air");
  // Just the first wait in the air uses firstDelay; onAir and a failed search for a land point
  // reload the timer from timeInAir.
  self.set(K::timer, number(o, K::firstDelay));
  self.set(K::featherStates, Value(Table::make()));
  // Counted while ingredientButtons still holds the configured list. onLevelInitialized later
  // replaces it with a table that may have gaps, whose length would be no dependable count.
  self.set(K::featherLength, double(lengthOf(self.get(K::ingredientButtons))));
}

// ---- feathers ----

// The feather's class step (its base's for `onClick`), called on the feather.
Values classStep(const Value& feather, const Value& method, bool base, Args rest) {
  // Starts the lookup at the class because the hooks sit on the feather itself: asking the feather
  // for onWorkStart would find the hook again and recurse without end.
  Table* cls = feather.isTable() ? classOf(feather.asTable()) : nullptr;
  if (cls && base) cls = cls->rawget(K::super).asTable();
  Value f = cls ? cls->get(method) : Value();
  if (!f.isCallable()) return {};
  // The feather goes in front of the other arguments, as the method's self.
  std::vector<Value> all{feather};
  all.insert(all.end(), rest.begin(), rest.end());
  return f.call(Args(all.data(), all.size()));
}

void revokeHint(const Value& feather) {
  if (Value hints = global("hints"); hints.isTable())
    invoke(hints, "revokeHint", K::DecayingIngredient, feather);
}

// A decayed feather leaves the floor and frees its land point.
void featherGone(const Value& feather) {
  // Available and clickable are cleared first, so neither a click nor the decay countdown applies
  // to a feather that is leaving. The last call hands the feather's number back to the parrot,
  // which opens the land point again.
  Table& f = *feather.asTable();
  f.set(K::available, false);
  f.set(K::clickable, false);
  f.set(K::visible, false);
  invoke(feather, "setIngredientState", "inactive");
  revokeHint(feather);
  tellProp(feather, "decays");
  invoke(f.get(K::parrot), "onFeatherPickup", f.get(K::featherId));
}

// Lets the feather rise from where the parrot left it and sway down to its home in four moves of
// 500 ms. For a home at (100, 400) they lead to (50, 250), (150, 300), (75, 350) and (100, 400).
// It cannot be picked up until onFeatherLand runs as the last step.
void featherSpawn(const Value& feather) {
  Table& f = *feather.asTable();
  // Flags from the feather's previous round are reset, since the same object is dropped again and
  // again.
  f.set(K::queued, false);
  f.set(K::decaying, false);
  f.set(K::falling, true);
  Value o = f.get(K::originalLocation);
  double x = px(o), y = py(o);
  auto move = [](double tx, double ty) {
    return decl({{K::x, tx}, {K::y, ty}, {K::duration, 500}, {K::ease, "easeInOut"}});
  };
  // The first move also scales the feather from 0.1 to full size.
  Value grow = move(x - 50, y - 150);
  grow.asTable()->set(K::scale, 1);
  animateSteps(asNode(feather), {decl({{K::visible, true}, {K::scale, 0.1}}), grow,
                                 move(x + 50, y - 100), move(x - 25, y - 50), move(x, y),
                                 decl({{K::call, callOn(feather, "onFeatherLand")}})});
}

void featherLand(const Value& feather) {
  Table& f = *feather.asTable();
  f.set(K::available, true);
  f.set(K::clickable, true);
  invoke(feather, "setIngredientState", "available");
  // The countdown is reloaded on landing, so time spent falling does not count towards decay.
  f.set(K::decayTimer, f.get(K::decayTime));
  tellProp(feather, "lands");
  if (Value hints = global("hints"); hints.isTable())
    invoke(hints, "requestHint", K::DecayingIngredient, feather);
}

void featherTick(const Value& feather, double dt) {
  invoke(feather, "tick", dt);
  Table& f = *feather.asTable();
  // The countdown runs only for a feather that lies ready and is not claimed by a click. The
  // decaying test matters too: the timer stays at or below 0 during the blinking, and without it a
  // new decay would start every tick.
  if (!f.get(K::decaying).truthy() && f.get(K::available).truthy() && !f.get(K::queued).truthy()) {
    double left = number(feather, K::decayTimer) - dt;
    f.set(K::decayTimer, left);
    if (left <= 0) invoke(feather, "onFeatherDecay");
  }
  // Floor is the distance still to fall: a home at y 400 and a feather at y 250 give 150,
  // shrinking to 0 on arrival.
  if (f.get(K::falling).truthy())
    f.set(K::floor, py(f.get(K::originalLocation)) - number(feather, K::y));
}

// Decay is a blink followed by a check, so the player can still claim the feather while it blinks.
// The end step looks at the flags again, as they may have changed since the blink began.
void featherDecay(const Value& feather) {
  feather.asTable()->set(K::decaying, true);
  Value end = fn(
      [feather](Args) {
        // A feather whose pickup has begun (no longer available) stays for that work.
        if (!feather[K::queued].truthy() && feather[K::available].truthy()) featherGone(feather);
        // Cleared for a spared feather as well, or featherTick would never start its decay again.
        feather.asTable()->set(K::decaying, false);
      },
      "featherDecayEnd");
  animateSteps(asNode(feather),
               {decl({{"blink", feather["attentionBlink"]}}), decl({{K::call, end}})});
}

// Runs the click step of the base class, passing over the one of the feather's own class. Setting
// queued then halts the decay until the work starts.
Values featherClick(const Value& feather) {
  Values r = classStep(feather, K::onClick, true, {});
  feather.asTable()->set(K::queued, true);
  feather.asTable()->set(K::falling, false);
  return r;
}

Values featherWorkStart(const Value& feather, const Value& task) {
  Table& f = *feather.asTable();
  // The feather may have decayed or been taken between the click and the start of work; the task
  // is then refused.
  if (!f.get(K::available).truthy()) return {false};
  // Lifts the hold on decay before the class has its say. If the class refuses, the feather stays
  // available with its old timer; one that had already run out starts blinking again on the next
  // tick.
  f.set(K::queued, false);
  Values verdict = classStep(feather, K::onWorkStart, false, Args(&task, 1));
  // A feather is taken out of play only once the class accepts the work.
  if (first(verdict).truthy()) {
    f.set(K::available, false);
    f.set(K::clickable, false);
    // The feather is being picked up: nothing is decaying any more.
    revokeHint(feather);
  }
  return verdict;
}

// The class step runs first, while the feather is still shown. Afterwards the feather is hidden
// and its number goes back to the parrot, which may then land at that point again.
void featherWorkFinish(const Value& feather, const Value& task) {
  classStep(feather, K::onWorkFinish, false, Args(&task, 1));
  feather.asTable()->set(K::visible, false);
  invoke(feather, "setIngredientState", "inactive");
  tellProp(feather, "picked up");
  invoke(feather[K::parrot], "onFeatherPickup", feather[K::featherId]);
  if (Value em = global("eventManager"); em.isTable()) invoke(em, "eventTrigger", "PickupFeather");
}

// The hooks a feather gets in place of its source's own, called on it as methods (the feather
// first, so no hook holds the feather it is stored on).
void makeFeather(Object& parrot, const Value& feather, double index) {
  Table& f = *feather.asTable();
  auto hook = [&](const Value& name, std::function<Values(const Value&, Args)> step) {
    // Stored raw on the object, so it takes the place of the class method for this feather alone,
    // and other objects of the class keep theirs.
    f.rawset(name, fn(
                       [step](Args a) -> Values {
                         // Calls without a table as first argument are dropped, so each step can
                         // rely on having a feather.
                         if (!arg(a, 0).isTable()) return {};
                         return step(arg(a, 0), Args(a.data() + 1, a.size() - 1));
                       },
                       name.str()));
  };
  hook(K::onTick, [](const Value& s, Args a) -> Values {
    featherTick(s, arg(a, 0).asNumber(0));
    return {};
  });
  hook(K::onClick, [](const Value& s, Args) { return featherClick(s); });
  hook(K::onWorkStart, [](const Value& s, Args a) { return featherWorkStart(s, arg(a, 0)); });
  hook(K::onWorkFinish, [](const Value& s, Args a) -> Values {
    featherWorkFinish(s, arg(a, 0));
    return {};
  });
  hook(Value("onFeatherSpawn"), [](const Value& s, Args) -> Values {
    featherSpawn(s);
    return {};
  });
  hook(Value("onFeatherLand"), [](const Value& s, Args) -> Values {
    featherLand(s);
    return {};
  });
  hook(Value("onFeatherDecay"), [](const Value& s, Args) -> Values {
    featherDecay(s);
    return {};
  });
  f.set(K::parrot, me(parrot));
  f.set(K::featherId, index);
  // The home must be recorded here, before flyToAir first moves the feather to the parrot.
  f.set(K::originalLocation, point(number(feather, K::x), number(feather, K::y)));
  f.set(K::decayTime, parrot.get(K::featherDecayTime));
  f.set(K::available, false);
  f.set(K::queued, false);
  f.set(K::falling, false);
  f.set(K::decaying, false);
  f.set(K::visible, false);
}

// ---- parrot ----

void onLevelInitialized(Object& self, Args a) {
  callSuper(kClass, K::onLevelInitialized, self, a);
  qfAssert(self.get(K::airPoints).isTable(), "No air points speficied!");
  size_t n = lengthOf(self.get(K::ingredientButtons));
  // The three lists are parallel: entry i of each describes the same landing place, and i is also
  // the feather's number.
  qfAssert(n == lengthOf(self.get(K::landPoints)) && n == lengthOf(self.get(K::landPointFloors)),
           "The parrot arrays ingredient buttons, land points and land floor points are not the "
           "same length!");
  Value level = global("level");
  Table* names = self.get(K::ingredientButtons).asTable();
  Ref<Table> feathers = Table::make();
  Table* states = self.get(K::featherStates).asTable();
  for (size_t i = 1; names && i <= n; ++i) {
    const Value index{double(i)};
    Value feather =
        level.isTable() ? first(invoke(level, "getObject", names->rawget(index))) : Value();
    // A name that yields no object leaves a gap at its index in both tables. Its state stays nil
    // instead of false, so getAvailablePositionIds passes over that place while the other numbers
    // still match.
    if (!feather.isTable()) continue;
    makeFeather(self, feather, double(i));
    feathers->rawset(index, feather);
    // False means the land point is free, true that its feather is out.
    states->rawset(index, false);
  }
  // From here on ingredientButtons holds feather objects, keyed by land point number, and no
  // longer names.
  self.set(K::ingredientButtons, Value(feathers));
  invoke(me(self), "setRandomAirPos");
}

// Returns the point and its index, counted from 1. An empty or missing list gives no values, which
// setRandomAirPos takes as a reason to stay put.
Values getRandomPointFromArray(Object&, Args a) {
  size_t n = lengthOf(arg(a, 0));
  if (n == 0) return {};
  double i = randomInt(1, int(n));
  return {arg(a, 0)[i], Value(i)};
}

void setRandomAirPos(Object& self, Args) {
  Value p = first(invoke(me(self), "getRandomPointFromArray", self.get(K::airPoints)));
  if (!p.isTable()) return;
  self.set(K::x, px(p));
  self.set(K::y, py(p));
}

// Collects the numbers of the land points that may be used now, and returns nothing instead of an
// empty table when there are none.
Values getAvailablePositionIds(Object& self, Args) {
  Ref<Table> ids = Table::make();
  Value states = self.get(K::featherStates), feathers = self.get(K::ingredientButtons);
  double n = number(me(self), K::featherLength);
  for (double i = 1; i <= n; ++i) {
    // The test is for a real false: true means a feather is out, and nil that the place has no
    // feather object.
    if (!states[i].isFalse()) continue;
    Value target = feathers[i][K::notifyObject];
    // A target whose stock is full rules the place out; with maxStock 3, a stock of 2 still
    // qualifies and 3 does not.
    if (target.isTable() && number(target, K::stock) < number(target, K::maxStock))
      ids->push(Value(i));
  }
  if (ids->length() == 0) return {};
  return {Value(ids)};
}

// Unflipped means facing right. From x 300 a target at 500 leaves the sprite as it is, while one
// at 100, or straight above at 300, flips it.
void flipToPoint(Object& self, Args a) {
  self.set(K::flipHorizontal, !(number(me(self), K::x) < px(arg(a, 0))));
}

// The state "flying" also stops the wait timer in onTick until onLandGround or onAir sets the next
// state.
void flyAnimation(const Value& self) {
  invoke(self, "playAnimation", "fly_right", -1, 50);
  self.asTable()->set(K::state, "flying");
}

void flyToGround(Object& self, Args) {
  Value o = me(self);
  Value ids = first(invoke(o, "getAvailablePositionIds"));
  // With nowhere to land the parrot remains in the "air" state and tries again after another
  // timeInAir.
  if (lengthOf(ids) == 0) {
    self.set(K::timer, self.get(K::timeInAir));
    return;
  }
  // The list holds land point numbers, so the drawn position has to be translated: with ids 2 and
  // 5, drawing 2 selects land point 5.
  Value id = ids[double(randomInt(1, int(lengthOf(ids))))];
  // Set before the flight begins, because onTick reads it for the floor as soon as the state is
  // "flying", and flyToAir later uses it to choose the feather.
  self.set(K::currentId, id);
  Value target = self.get(K::landPoints)[id];
  invoke(o, "flipToPoint", target);
  flyAnimation(o);
  animateSteps(&self, {decl({{K::follow, pointOr(target)},
                             {K::offset, 500},
                             {K::duration, self.get(K::flyTime)},
                             {K::ease, "easeOut"}}),
                       decl({{K::call, callOn(o, "onLandGround")}})});
}

// The ground is the one state in which the parrot can be clicked; flyToAir takes that away again.
void onLandGround(Object& self, Args) {
  Value o = me(self);
  invoke(o, "playAnimation", "idleanim", -1);
  self.clickable = true;
  self.set(K::state, "ground");
  self.set(K::timer, self.get(K::timeOnGround));
  tellProp(o, "lands");
  playIfGiven(o, K::landSound);
}

void flyToAir(Object& self, Args) {
  Value o = me(self);
  Value to = first(invoke(o, "getRandomPointFromArray", self.get(K::airPoints)));
  invoke(o, "flipToPoint", to);
  flyAnimation(o);
  animateSteps(&self, {decl({{K::x, px(to)},
                             {K::y, py(to)},
                             {K::duration, self.get(K::flyTime)},
                             {K::ease, "easeIn"}}),
                       decl({{K::call, callOn(o, "onAir")}})});
  self.clickable = false;
  Value id = self.get(K::currentId);
  // A place without a feather node lets the parrot leave without dropping anything. Otherwise the
  // feather is first moved to the parrot, so that its fall begins there.
  if (Value feather = self.get(K::ingredientButtons)[id]; GameNode* f = asNode(feather)) {
    f->x = self.x;
    f->y = self.y;
    tellProp(o, "takes off, drops " + toText(feather[K::name]));
    invoke(feather, "onFeatherSpawn");
    // Keeps this land point out of the choice until onFeatherPickup resets it.
    self.get(K::featherStates).asTable()->rawset(id, true);
  }
  playIfGiven(o, K::flyAwaySound);
}

void onAir(Object& self, Args) {
  self.set(K::state, "air");
  self.set(K::timer, self.get(K::timeInAir));
}

void onTick(Object& self, Args a) {
  Value o = me(self);
  double dt = arg(a, 0).asNumber(0);
  invoke(o, "tick", dt);
  std::string state = toText(self.get(K::state));
  bool playing = levelPlaying();
  if (playing && state != "flying") {
    // Waiting time passes only during play and only outside flights, whose length is set by the
    // animation.
    double left = number(o, K::timer) - dt;
    self.set(K::timer, left);
    if (left <= 0) {
      if (state == "air") {
        // A fresh air point is drawn before each approach, so the parrot need not come in from
        // where it flew out.
        invoke(o, "setRandomAirPos");
        invoke(o, "flyToGround");
      } else if (state == "ground") {
        invoke(o, "flyToAir");
      }
    }
  } else if (!playing && state == "ground") {
    // Taking off drops the feather even when the shift has ended: the take-off is the same one
    // the rules give for play, kept as it is although nobody can pick the feather up any more.
    invoke(o, "flyToAir");
  }
  // The state is read anew because the calls above may have just started a flight. The floor is
  // the height above the landing floor: floor y 600 and parrot y 450 give 150.
  if (toText(self.get(K::state)) == "flying")
    self.set(K::floor, py(self.get(K::landPointFloors)[self.get(K::currentId)]) - self.y);
}

Values onClick(Object& self, Args) {
  if (levelPlaying()) invoke(me(self), "flyToAir");
  self.clickable = false;
  return {};
}

// Called for both a picked up and a decayed feather, with the number that makeFeather stored on
// it.
void onFeatherPickup(Object& self, Args a) {
  if (Table* states = self.get(K::featherStates).asTable()) states->rawset(arg(a, 0), false);
}

}  // namespace

void installParrot() {
  // These names are the ones that invoke and callOn use above, so a renamed method must be changed
  // in both places.
  scriptClass(kClass, "Object")
      .method<Object>("init", init)
      .method<Object>("onLevelInitialized", onLevelInitialized)
      .method<Object>("onTick", onTick)
      .method<Object>("onClick", onClick)
      .method<Object>("getRandomPointFromArray", getRandomPointFromArray)
      .method<Object>("setRandomAirPos", setRandomAirPos)
      .method<Object>("getAvailablePositionIds", getAvailablePositionIds)
      .method<Object>("flyToGround", flyToGround)
      .method<Object>("flyToAir", flyToAir)
      .method<Object>("onLandGround", onLandGround)
      .method<Object>("onAir", onAir)
      .method<Object>("flipToPoint", flipToPoint)
      .method<Object>("onFeatherPickup", onFeatherPickup);
}

}  // namespace lo
