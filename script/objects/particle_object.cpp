// ParticleObject: a level node holding one particle effect (`particle`), so that layouts can place
// an effect by name and work objects, tables and timed sources can play and stop it.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/widgets.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

Value orDefault(const Value& v, Value fallback) {
  return v.isNil() ? fallback : v;
}

// A declared true `start` wins; otherwise only a false `play` keeps the effect from starting.
bool startsAtOnce(const Value& self) {
  if (self[K::start].asBool()) return true;
  return !self[K::play].isFalse();
}

void init(SpriteExt& node, Args a) {
  callSuper("ParticleObject", K::init, node, a);
  Value self(&node);
  bool start = startsAtOnce(self);
  if (self["hideMobile"].truthy() && global("isMobile").truthy()) return;
  Value effect =
      first(invoke(self, "addParticleEffect", orDefault(self["library"], "particles/effects"),
                   self["emitter"], orDefault(self["initialTime"], 0), start));
  Table* e = effect.asTable();
  if (!e) return;
  e->set(Value("location"),
         orDefault(self["emitterLocation"], Value(record({{K::x, 0}, {K::y, 0}}))));
  e->set(Value("emitterEnabled"), !self["emitterEnabled"].isFalse());
  e->set(Value("removeWhenFinished"), self["removeWhenFinished"].truthy());
  e->set(Value("loop"), self["loop"].truthy());
  e->set(Value("speedMultiplier"), orDefault(self["speedMultiplier"], 1));
  e->set(Value("scale"), orDefault(self["particleScale"], 1));
  self.asTable()->set(K::particle, effect);
}

}  // namespace

void installParticleObject() {
  scriptClass("ParticleObject", "SpriteExt").method<SpriteExt>("init", init);
}

}  // namespace lo
