// The overhead, particle, focus, conscience and hint tasks.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

// Without a task system nothing counts as skipping, so effects play normally.
bool skipping() {
  TaskSystem* ts = taskSystem();
  return ts && ts->skipping;
}

void obsolete(const Value& node) {
  if (node.isTable()) invoke(node, K::setObsolete);
}

// Unset counts as animated; an explicit false or a running skip turns the animation off.
bool animatedOf(Task& t) {
  return !t.get(K::animated).isFalse() && !skipping();
}

// The actor may be nil or lack removeOverhead; both pass without a call.
void removeOverheadOf(const Value& actor, bool animated) {
  if (actor.isTable() && actor[K::removeOverhead].isCallable())
    invoke(actor, K::removeOverhead, Value(animated));
}

// ---- overheads ----

Values startOverhead(Task& t, Args) {
  bool removeAtEnd = t.get(K::removeAtEnd).truthy();
  // An overhead that would go away at the end is not made at all during a skip, while one meant to
  // stay is still created.
  if (skipping() && removeAtEnd) return {Value(false)};
  Value actor = t.get(K::actor);
  if (!actor.isTable()) return {Value(false)};
  invoke(actor, "createOverhead", t.get(K::image), t.get(K::soundId), t.get(K::doPop),
         t.get(K::showDuringStory));
  if (Value ft = t.get(K::frameTime); !ft.isNil()) {
    // An overhead shown during the story is animated at once. Otherwise the frame time is left on
    // the actor as overheadFrameTime and no animate call is made here.
    if (t.get(K::showDuringStory).truthy()) {
      if (Value o = actor[K::overhead]; o.isTable())
        invoke(o, "animate", Value(record({{K::frameTime, ft}})));
    } else {
      actor.asTable()->set(K::overheadFrameTime, ft);
    }
  }
  // Remembered so that skipOverhead can mark this very node obsolete even after the actor has let
  // go of it.
  t.set(K::overhead, actor[K::overhead]);
  if (t.get(K::duration).isNil()) t.set(K::duration, 0);
  // With removeAtEnd the answer is true even at duration 0, leaving the removal to finishOverhead.
  // Without it, duration 0 answers false and a positive duration answers true.
  return {Value(removeAtEnd || t.duration() > 0)};
}

Values finishOverhead(Task& t, Args) {
  if (t.get(K::removeAtEnd).truthy()) removeOverheadOf(t.get(K::actor), animatedOf(t));
  endSelf(t);
  return {};
}

Values skipOverhead(Task& t, Args) {
  if (!t.get(K::removeAtEnd).truthy()) return {};
  removeOverheadOf(t.get(K::actor), false);
  // The remembered node is marked as well, so its end does not depend on the actor still holding
  // it.
  obsolete(t.get(K::overhead));
  return {};
}

Values startRemoveOverhead(Task& t, Args) {
  Value actor = t.get(K::actor);
  if (!actor.isTable()) return {Value(false)};
  // Read before the removal, after which the actor may no longer hold the overhead;
  // skipRemoveOverhead needs it.
  t.set(K::overhead, actor[K::overhead]);
  removeOverheadOf(actor, animatedOf(t));
  return {Value(false)};
}

Values skipRemoveOverhead(Task& t, Args) {
  removeOverheadOf(t.get(K::actor), false);
  obsolete(t.get(K::overhead));
  return {};
}

Values startRemoveAllOverheads(Task&, Args) {
  Value level = levelValue();
  if (!level.isTable()) return {Value(false)};
  Value objects = first(invoke(level, "getObjects"));
  if (Table* list = objects.asTable())
    for (size_t i = 1, n = list->length(); i <= n; ++i)
      removeOverheadOf(list->rawget(Value(double(i))), false);
  return {Value(false)};
}

// ---- particles ----

// The level's shared node for effects without a parent: a SpriteExt on the game layer.
Value particleNode(const Value& level) {
  // A node that is gone is replaced by a new one, which is filed on the level for the next caller.
  if (Value n = level[K::particleNode]; n.isTable() && !isGone(n)) return n;
  Value layer = level["gameLayer"];
  if (!layer.isTable()) return {};
  Value n = first(invoke(layer, "addChild",
                         Value(record({{K::class_, "SpriteExt"}, {K::name, "particleNode"}}))));
  level.asTable()->set(K::particleNode, n);
  return n;
}

// Picks the parent in order: a node given directly, the top layer, then a sprite the level
// resolves by name. The name "level", no parent, and a name that does not resolve all end at the
// shared particle node. The result is nil when the chosen layer is missing, and startParticle then
// gives up.
Value particleParent(Task& t, const Value& level) {
  Value p = t.get(K::parent);
  if (p.isTable()) return p;
  if (p == Value("topLayer")) return level["topLayer"];
  if (p.isString() && p != Value("level"))
    if (Value s = first(invoke(level, "resolveSprite", p)); s.isTable()) return s;
  return particleNode(level);
}

// Anything that is not a table, or lacks the number, reads as 0, so callers can add and subtract
// without checks.
double coord(const Value& point, const Value& key) {
  return point.isTable() ? point[key].asNumber(0) : 0;
}

// Only x is tested; a point without y still counts, and coord reads its y as 0.
Value pointOf(const Value& v) {
  return v.isTable() && v[K::x].isNumber() ? v : Value();
}

Values startParticle(Task& t, Args) {
  if (skipping()) return {Value(false)};
  qfAssert(!t.get(K::effect).isNil(), "ParticleTask needs an effect");
  Value level = levelValue();
  if (t.get(K::effect).isNil() || !level.isTable()) return {Value(false)};
  Value parent = particleParent(t, level);
  if (!parent.isTable()) return {Value(false)};
  Value parentAt = pointOf(parent[K::location]);
  // The first usable point wins: the task's position, the parent's floaterPosition, the parent's
  // own location.
  Value at = pointOf(t.get(K::position));
  if (at.isNil()) at = pointOf(parent[K::floaterPosition]);
  if (at.isNil()) at = parentAt;
  // The child's place is relative to its parent, so the parent's location is taken off: position
  // (300, 200) under a parent at (250, 180) gives (50, 20). With neither position nor
  // floaterPosition the two points are the same and the effect sits at (0, 0).
  Ref<Table> decl = record({{K::class_, "ParticleEffect"},
                            {K::name, t.get(K::name)},
                            {K::x, coord(at, K::x) - coord(parentAt, K::x)},
                            {K::y, coord(at, K::y) - coord(parentAt, K::y)},
                            {K::library, t.get(K::library)},
                            {"emitter", t.get(K::effect)},
                            {K::scale, t.get(K::scale)},
                            {K::play, t.get(K::play)},
                            {K::removeWhenFinished, !t.get(K::removeWhenFinished).isFalse()}});
  // Copied only when set, so an unset one is left out of the declaration.
  for (const Value& key : {K::alpha, K::maxIdleTime, K::loop, K::speedMultiplier})
    if (Value v = t.get(key); !v.isNil()) decl->set(key, v);
  Value effect = first(invoke(parent, "addChild", Value(decl)));
  if (!effect.isTable()) return {Value(false)};
  t.set(Value("effectNode"), effect);
  // A second effect of the same name takes the entry over. Effects without a name share the
  // default one from init, so only the latest of them is found here.
  rawTableAt(*level.asTable(), K::particleEffects).rawset(t.get(K::name), effect);
  if (Value it = t.get(K::initialTime); !it.isNil()) invoke(effect, "addInitialTime", it);
  if (t.get(K::neverIdle).truthy()) invoke(effect, "neverMaxIdleTime");
  // Without wait the task ends at once and the effect lives on by itself.
  return {Value(t.get(K::wait).truthy())};
}

// Without a duration the task ends when `playing` is unset (see the header).
Values updateParticle(Task& t, Args a) {
  if (skipping()) return {Value(false)};
  // A duration decides the end through baseUpdate; `playing` is looked at only without one.
  if (t.duration() > 0) return {Value(baseUpdate(t, arg(a, 0).asNumber()))};
  return {Value(!t.get(K::playing).truthy())};
}

Values finishParticle(Task& t, Args) {
  // Strictly true, not merely unset. startParticle reads an unset value as true for the node, so
  // the effect still removes itself when finished, but the end of the task does not cut it short.
  if (t.get(K::removeWhenFinished) == Value(true)) obsolete(t.get(Value("effectNode")));
  endSelf(t);
  return {};
}

Value effectNamed(const Value& name) {
  Value level = levelValue();
  if (!level.isTable()) return {};
  Value e = level[K::particleEffects].isTable() ? level[K::particleEffects][name] : Value();
  // A filed effect that is gone is passed over, and the level is searched for a sprite of that
  // name instead.
  if (!isGone(e)) return e;
  e = first(invoke(level, "getSpriteExt", name));
  return isGone(e) ? Value() : e;
}

// The node is not taken away here: its emitter is switched off and it is left to remove itself
// once finished. The effect must be a table.
void stopEmitter(const Value& effect) {
  effect.asTable()->set(K::emitterEnabled, false);
  effect.asTable()->set(K::removeWhenFinished, true);
}

// stopEmitting works in three ways across start and finish. Unset, the emitter stops here and the
// node is made obsolete at the end. True, it stops here and the node is left to finish by itself.
// False, it emits until the end and is then made obsolete.
Values startRemoveParticle(Task& t, Args) {
  Value name = t.get(K::name);
  bool named = name.isString() && !name.str().empty();
  qfAssert(named, "RemoveParticleTask needs a name");
  Value effect = named ? effectNamed(name) : Value();
  t.set(K::effect, effect);
  if (effect.isTable()) {
    if (!t.get(K::stopEmitting).isFalse()) stopEmitter(effect);
    // The fade scales from this value and not from the current alpha, which it overwrites as it
    // goes.
    t.set(K::startAlpha, effect[K::alpha]);
  }
  return {};
}

Values updateRemoveParticle(Task& t, Args a) {
  Value effect = t.get(K::effect);
  // Nothing is left to fade or stop once the effect is gone, so the task ends.
  if (isGone(effect)) return {Value(true)};
  bool passed = false;
  if (t.duration() > 0) {
    passed = baseUpdate(t, arg(a, 0).asNumber());
    // With startAlpha 0.8 and a quarter of the duration passed, alpha becomes 0.8 * (1 - 0.25) =
    // 0.6. An effect that had no alpha fades from 1.
    if (t.get(K::fade).truthy())
      effect.asTable()->set(K::alpha, t.get(K::startAlpha).asNumber(1) * (1 - t.clampedFraction()));
  }
  return {Value(passed || !t.get(K::playing).truthy())};
}

Values finishRemoveParticle(Task& t, Args) {
  Value effect = t.get(K::effect);
  if (!isGone(effect)) {
    if (t.get(K::stopEmitting).truthy())
      stopEmitter(effect);
    else
      obsolete(effect);
  }
  endSelf(t);
  return {};
}

// ---- focus ----

Value focusLayer() {
  Value level = levelValue();
  return level.isTable() ? first(invoke(level, "getFocusLayer")) : Value();
}

Values initFocus(Task& t, Args) {
  if (t.get(K::focusType).isNil()) t.set(K::focusType, "Angel");
  if (t.get(K::focusScale).isNil()) t.set(K::focusScale, 1);
  if (t.get(K::focusAlpha).isNil()) t.set(K::focusAlpha, 1);
  if (t.get(K::followTarget).isNil()) {
    Value hero = global("hero");
    // The target is given by name, not as a node; without a hero a placeholder name is stored, so
    // followTarget is not nil.
    t.set(K::followTarget, hero.isTable() ? hero[K::name] : Value("UNKNOWN"));
  }
  return {};
}

Values startFocus(Task& t, Args) {
  if (skipping()) return {Value(false)};
  Value overlay = focusLayer();
  if (!overlay.isTable()) return {};
  invoke(overlay, "setTargetScale", t.get(K::focusScale));
  // 75 is added to y, so an offset of (10, 20) is passed on as (10, 95). Without an offset table
  // the overlay's offset is not touched.
  if (Value off = t.get(K::focusOffset); off.isTable())
    invoke(overlay, "setFollowOffset", pointValue(coord(off, K::x), coord(off, K::y) + 75));
  invoke(overlay, "setFollowTarget", t.get(K::followTarget));
  invoke(overlay, "show", t.get(K::focusType), t.get(K::focusAlpha));
  if (Value img = t.get(K::customImage); img.isString() && !img.str().empty())
    invoke(overlay, "setCustomImage", img);
  if (t.get(K::showInFront) == Value(true)) invoke(overlay, "showTargetInFront");
  return {};
}

// ---- consciences ----

Values startSpawnConscience(Task& t, Args) {
  Value name = t.get(K::name);
  qfAssert(!name.isNil(), "No name set!");
  if (name.isNil()) return {Value(false)};
  Value actor = t.get(K::actor), offset = t.get(K::location), at;
  // With an actor, location is an offset from it: an actor at (100, 50) and location (10, -5) give
  // (110, 45), and no location means the actor's own spot. Without an actor, location is the
  // absolute place and has to be a table.
  if (actor.isTable()) {
    Value base = actor[K::location];
    at = pointValue(coord(base, K::x) + coord(offset, K::x),
                    coord(base, K::y) + coord(offset, K::y));
  } else {
    qfAssert(offset.isTable(), "No location set!");
    if (!offset.isTable()) return {Value(false)};
    at = pointValue(coord(offset, K::x), coord(offset, K::y));
  }
  if (t.get(K::type).isNil()) t.set(K::type, "angel");
  if (Value level = levelValue(); level.isTable())
    t.set(K::conscience, first(invoke(level, "spawnConscience", name, t.get(K::type), at)));
  return {};
}

// Brings about the end state at once: no spawn effect, and the conscience visible. Nothing happens
// when start stored none.
Values skipSpawnConscience(Task& t, Args) {
  if (Value c = t.get(K::conscience); c.isTable()) {
    invoke(c, "removeSpawnEffect");
    c.asTable()->set(Value("visible"), true);
  }
  return {};
}

Values startRemoveConscience(Task& t, Args) {
  Value name = t.get(K::name);
  qfAssert(!name.isNil(), "No name set!");
  Value level = levelValue();
  // The level's answer is kept because skipRemoveConscience needs the node after the level was
  // told to remove it by name.
  if (!name.isNil() && level.isTable())
    t.set(K::conscience, first(invoke(level, "removeConscience", name)));
  return {};
}

Values skipRemoveConscience(Task& t, Args) {
  if (Value c = t.get(K::conscience); c.isTable()) {
    invoke(c, "removeSpawnEffect");
    obsolete(c);
  }
  return {};
}

// ---- hints ----

Values hintFollowed(Args a) {
  // Only lowers the mark; the task ends at its next update, which reads it.
  if (Table* t = arg(a, 0).asTable()) t->set(K::showing, false);
  return {Value(true)};
}

Values startHint(Task& t, Args) {
  Value level = levelValue();
  Value name = t.get(K::target);
  Value target = level.isTable() ? first(invoke(level, "getSpriteExt", name)) : Value();
  if (!target.isTable()) {
    qfAssert(false, "Hint target with name '" + toText(name) + "' could not be found.");
    return {Value(false)};
  }
  Value self(&t);
  // The arguments the callback receives are dropped and the task is passed in their place, as
  // hintFollowed expects it first.
  Value callback =
      fn([self](Args) -> Values { return hintFollowed(Args(&self, 1)); }, "hintFollowed");
  // Raised before the arrow is made, so a callback arriving during that call would not be undone.
  t.set(K::showing, true);
  invoke(global("hints"), "createArrowFor", Value("HintTask"), t.get(K::hintDirection), target,
         callback);
  return {};
}

}  // namespace

void installEffectTasks() {
  taskClass("OverheadTask")
      .method<Task>("start", startOverhead)
      .method<Task>("finish", finishOverhead)
      .method<Task>("skip", skipOverhead);
  taskClass("RemoveOverheadTask")
      .method<Task>("start", startRemoveOverhead)
      .method<Task>("skip", skipRemoveOverhead);
  taskClass("RemoveAllOverheadsTask").method<Task>("start", startRemoveAllOverheads);
  taskClass("ParticleTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      if (t.get(K::library).isNil()) t.set(K::library, "particles/effects");
                      if (t.get(K::name).isNil()) t.set(K::name, "unnamed particle task effect");
                      if (t.get(K::scale).isNil()) t.set(K::scale, 1);
                      // Both flags become plain booleans: play is on unless set to false, wait is
                      // off unless set.
                      t.set(K::play, !t.get(K::play).isFalse());
                      t.set(K::wait, t.get(K::wait).truthy());
                    })
      .method<Task>("start", startParticle)
      .method<Task>("update", updateParticle)
      .method<Task>("finish", finishParticle);
  taskClass("RemoveParticleTask")
      .method<Task>("start", startRemoveParticle)
      .method<Task>("update", updateRemoveParticle)
      .method<Task>("finish", finishRemoveParticle);
  taskClass("SetFocusTask").method<Task>("init", initFocus).method<Task>("start", startFocus);
  taskClass("RemoveFocusTask")
      .method<Task>("start",
                    [](Task&, Args) -> Values {
                      if (Value o = focusLayer(); o.isTable()) invoke(o, "hide");
                      return {};
                    })
      .method<Task>("skip", [](Task&, Args) -> Values {
        if (Value o = focusLayer(); o.isTable()) invoke(o, "skip");
        return {};
      });
  taskClass("SpawnConscienceTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      // Replaces a duration of another type too, not only an unset one.
                      if (!t.get(K::duration).isNumber()) t.set(K::duration, 1100);
                    })
      .method<Task>("start", startSpawnConscience)
      .method<Task>("skip", skipSpawnConscience);
  taskClass("RemoveConscienceTask")
      .method<Task>("start", startRemoveConscience)
      .method<Task>("skip", skipRemoveConscience);
  taskClass("HintTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      // The end comes from `showing`, not from the duration: update ignores the
                      // time and answers true once the callback has lowered the mark.
                      t.set(K::duration, -1);
                      t.set(K::skippable, false);
                      t.set(K::showing, false);
                    })
      .method<Task>("start", startHint)
      .method<Task>("update",
                    [](Task& t, Args) -> Values { return {Value(!t.get(K::showing).truthy())}; });
}

}  // namespace lo
