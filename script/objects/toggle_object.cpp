// ToggleObject: a button in the scene whose click flips the visibility of the level sprites it
// lists, with a sound for each direction and an optional puff of particles.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

// The state starts true without a look at the sprites, so the first click counts as switching off
// and plays clickOffSound.
void init(Button& node, Args a) {
  callSuper("ToggleObject", K::init, node, a);
  Table& self = node;
  self.set(K::state, true);
  self.set(Value("clickable"), true);
  self.set(Value("doHighlight"), false);
}

// Adds the puff to the level's game layer; without a declared emitter or a game layer it does
// nothing. A missing offset places the effect at 0, 0.
void puff(const Value& self) {
  Value emitter = self[K::ToggleParticleEffect];
  Value level = global("level");
  Value layer = level.isTable() ? level["gameLayer"] : Value();
  if (emitter.isNil() || !layer.isTable()) return;
  Value effect = first(invoke(layer, "addParticleEffect", "particles/effects", emitter, 0, true));
  Value offset = self[K::ToggleParticleOffset];
  if (effect.isTable())
    effect.asTable()->set(Value("location"),
                          offset.isTable() ? offset : Value(record({{K::x, 0}, {K::y, 0}})));
}

// The sound is chosen from the state before the flip, so a click in state true plays clickOffSound
// and leaves the state false.
void onClick(Button& node, Args) {
  Value self(&node);
  bool on = self[K::state].truthy();
  Value sound = on ? self[K::clickOffSound] : self[K::clickOnSound];
  if (!sound.isNil()) invoke(self, "playSample", sound);
  self.asTable()->set(K::state, !on);
  Table* toggles = self[K::toggles].asTable();
  qfAssert(toggles, "ToggleObject '" + toText(self[K::name]) + "' has no toggles");
  for (size_t i = 1; toggles && i <= toggles->length(); ++i) {
    Value name = toggles->rawget(Value(double(i)));
    Value sprite = first(invoke(global("level"), "getSpriteExt", name));
    if (!sprite.isTable()) {
      qfAssert(false, "ToggleObject '" + toText(self[K::name]) + "': no sprite '" + toText(name) +
                          "' to toggle");
      // A name that finds no sprite is passed over, and the names after it are still toggled.
      continue;
    }
    // Each sprite is flipped from its own visibility, not set from the state: a list of one shown
    // and one hidden sprite swaps the two.
    sprite.asTable()->set(K::visible, !sprite[K::visible].truthy());
  }
  puff(self);
}

}  // namespace

void installToggleObject() {
  scriptClass("ToggleObject", "Button")
      .field("dumpFields", Value(list({"state"})))
      .method<Button>("init", init)
      .method<Button>("onClick", onClick);
}

}  // namespace lo
