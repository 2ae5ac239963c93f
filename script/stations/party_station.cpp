// `PartyStation`: a spot for one customer at a time, who stays a while and leaves it dirty; a
// worker cleans it, which grows the cleaning chain and may restock a product button.
#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/node.h"
#include "platform/level/station.h"
#include "script/keys.h"
#include "script/stations/register.h"

namespace lo {

namespace {

using namespace stations;

Values init(Station& self, Args a) {
  Table* decl = arg(a, 0).asTable();
  if (decl) {
    // The declaration is changed before the base init receives it, so these two values replace
    // whatever was declared for them.
    decl->set(K::hasWorkAvailable, false);
    decl->set(K::initialClickable, true);
  }
  self.set(K::initialClickable, true);
  callSuper("PartyStation", K::init, self, a);
  Value me(&self);
  // Set again after the base init, so the station starts without work whatever that call left in
  // the field.
  self.set(K::hasWorkAvailable, false);
  defaults(self, {{"restockAmount", 1},
                  {"waitDuration", 8000},
                  {"cleanDuration", 500},
                  {"cleanAnimation", "clean"},
                  {"clearEffectPosition", pointValue(0, 0)}});
  // Only an explicit false turns the mark off; a missing field or a missing declaration leaves it
  // on.
  self.set(K::showWorkExclamationMark, !(decl && decl->get(K::showWorkExclamationMark).isFalse()));
  self.set(K::isDirty, false);
  invoke(me, "setMaxOccupants", 1);
  return {};
}

// The product button is looked up once here. If the result is not a table, onWorkFinish skips the
// restock.
Values onLevelInitialized(Station& self, Args a) {
  callSuper("PartyStation", K::onLevelInitialized, self, a);
  self.set(K::restockProduct, levelObject(self.get(K::restockProductName)));
  return {};
}

// Keeps the dirty flag, the available work and the hint in step, so the state should be changed
// through this method and not by writing isDirty. Leaving customers set it to true and
// onWorkFinish sets it back to false.
Values setDirty(Station& self, Args a) {
  Value me(&self);
  bool dirty = arg(a, 0).truthy();
  self.set(K::isDirty, dirty);
  invoke(me, "setWorkAvailable", dirty);
  if (dirty) {
    requestHint("DirtyStation", me);
  } else {
    invoke(me, "playDefaultAnimation");
    revokeHint("DirtyStation", me);
  }
  return {};
}

Values onWorkStart(Station& self, Args a) {
  Value me(&self), task = arg(a, 0);
  Values r = callSuper("PartyStation", K::onWorkStart, self, a);
  // When the base method refuses the work, its answer is passed on before any animation or sound
  // starts.
  if (!first(r).truthy()) return r;
  invoke(task[K::actor], "playAnimation", self.get(K::cleanAnimation), 1000);
  // This loop runs until onWorkFinish stops it, so the two calls must stay paired.
  invoke(me, "loopSample", "sound/gameplay/hero/clean_fittingroom");
  // Set after the base method has run, so cleanDuration replaces any duration that call gave the
  // task.
  task.asTable()->set(K::duration, self.get(K::cleanDuration));
  return r;
}

Values onWorkFinish(Station& self, Args a) {
  Value me(&self), task = arg(a, 0);
  invoke(task[K::actor], "playDefaultAnimation");
  invoke(me, "stopLoopSample");
  Value level = global("level");
  // The effect is played on the level node, so the station's own offset is first turned into level
  // coordinates.
  Value at = first(invoke(me, "toGlobal", self.get(K::clearEffectPosition)));
  if (GameNode* node = asNode(level); node && at.isTable())
    animateSteps(node, {Value(record({{K::delay, 200},
                                      {K::particle, "particles/effectsGeneric"},
                                      {K::emitter, "sparkleCircle"},
                                      {K::ex, at[K::x]},
                                      {K::ey, at[K::y]}}))});
  invoke(me, "playSample", "sound/gameplay/hero/clean_sparkle");
  if (level.isTable()) invoke(level, "incCleanChain", me);
  // Clears the flag, the work and the hint together, and mayOccupy can accept customers again, all
  // before the base finish runs.
  invoke(me, "setDirty", false);
  // An absent stock counts as 0, so with the default restockAmount of 1 it becomes 1, and a stock
  // of 2 becomes 3.
  if (Value button = self.get(K::restockProduct); button.isTable())
    button.asTable()->set(K::stock,
                          button[K::stock].asNumber(0) + self.get(K::restockAmount).asNumber(0));
  return callSuper("PartyStation", K::onWorkFinish, self, a);
}

}  // namespace

// The methods form a cycle: a customer occupies a clean station and waits, leaving makes it dirty,
// and a worker's finished cleaning opens it again.
void installPartyStation() {
  scriptClass("PartyStation", "OrderingStation")
      .method<Station>("init", init)
      .method<Station>("onLevelInitialized", onLevelInitialized)
      .method<Station>(
          "mayOccupy",
          [](Station& self, Args) -> Values {
            // An unset visible counts as visible, so a station is closed only when it is
            // explicitly hidden or is dirty.
            Value visible = self.get(K::visible);
            return {(visible.isNil() || visible.truthy()) && !self.get(K::isDirty).truthy()};
          })
      .method<Station>("behaviourOccupyTasks",
                       [](Station& self, Args a) {
                         callSuper("PartyStation", K::behaviourOccupyTasks, self, a);
                         // Added after the base tasks, so the stay comes behind whatever they
                         // queued for the customer.
                         addWait(arg(a, 0), self.get(K::waitDuration).asNumber(0));
                       })
      .method<Station>("behaviourLeaveTasks",
                       [](Station& self, Args) -> Values {
                         invoke(Value(&self), "setDirty", true);
                         return {false};
                       })
      .method<Station>("setDirty", setDirty)
      .method<Station>("onWorkStart", onWorkStart)
      .method<Station>("onWorkFinish", onWorkFinish);
}

}  // namespace lo
