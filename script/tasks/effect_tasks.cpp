// The overhead, particle, focus, conscience and hint tasks.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/node.h"
#include "platform/task_system.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

const Value kActor{"actor"}, kImage{"image"}, kSoundId{"soundId"}, kDoPop{"doPop"},
    kShowDuringStory{"showDuringStory"}, kFrameTime{"frameTime"}, kRemoveAtEnd{"removeAtEnd"},
    kAnimated{"animated"}, kDuration{"duration"}, kOverhead{"overhead"},
    kOverheadFrameTime{"overheadFrameTime"}, kEffect{"effect"}, kLibrary{"library"},
    kParent{"parent"}, kPosition{"position"}, kAlpha{"alpha"}, kScale{"scale"}, kPlay{"play"},
    kRemoveWhenFinished{"removeWhenFinished"}, kMaxIdleTime{"maxIdleTime"}, kLoop{"loop"},
    kSpeedMultiplier{"speedMultiplier"}, kInitialTime{"initialTime"}, kNeverIdle{"neverIdle"},
    kWait{"wait"}, kParticleNode{"particleNode"}, kParticleEffects{"particleEffects"},
    kFloaterPosition{"floaterPosition"}, kLocation{"location"}, kEmitterEnabled{"emitterEnabled"},
    kStopEmitting{"stopEmitting"}, kFade{"fade"}, kStartAlpha{"startAlpha"}, kPlaying{"playing"},
    kFocusType{"focusType"}, kFocusScale{"focusScale"}, kFocusAlpha{"focusAlpha"},
    kFocusOffset{"focusOffset"}, kFollowTarget{"followTarget"}, kCustomImage{"customImage"},
    kShowInFront{"showInFront"}, kType{"type"}, kConscience{"conscience"}, kTarget{"target"},
    kHintDirection{"hintDirection"}, kSkippable{"skippable"}, kShowing{"showing"},
    kSetObsolete{"setObsolete"}, kRemoveOverhead{"removeOverhead"};

bool skipping() {
  TaskSystem* ts = taskSystem();
  return ts && ts->skipping;
}

void obsolete(const Value& node) {
  if (node.isTable()) invoke(node, kSetObsolete);
}

bool animatedOf(Task& t) {
  return !t.get(kAnimated).isFalse() && !skipping();
}

void removeOverheadOf(const Value& actor, bool animated) {
  if (actor.isTable() && actor[kRemoveOverhead].isCallable())
    invoke(actor, kRemoveOverhead, Value(animated));
}

// ---- overheads ----

Values startOverhead(Task& t, Args) {
  bool removeAtEnd = t.get(kRemoveAtEnd).truthy();
  if (skipping() && removeAtEnd) return {Value(false)};
  Value actor = t.get(kActor);
  if (!actor.isTable()) return {Value(false)};
  invoke(actor, "createOverhead", t.get(kImage), t.get(kSoundId), t.get(kDoPop),
         t.get(kShowDuringStory));
  if (Value ft = t.get(kFrameTime); !ft.isNil()) {
    if (t.get(kShowDuringStory).truthy()) {
      if (Value o = actor[kOverhead]; o.isTable())
        invoke(o, "animate", Value(record({{kFrameTime, ft}})));
    } else {
      actor.asTable()->set(kOverheadFrameTime, ft);
    }
  }
  t.set(kOverhead, actor[kOverhead]);
  if (t.get(kDuration).isNil()) t.set(kDuration, 0);
  return {Value(removeAtEnd || t.duration() > 0)};
}

Values finishOverhead(Task& t, Args) {
  if (t.get(kRemoveAtEnd).truthy()) removeOverheadOf(t.get(kActor), animatedOf(t));
  endSelf(t);
  return {};
}

Values skipOverhead(Task& t, Args) {
  if (!t.get(kRemoveAtEnd).truthy()) return {};
  removeOverheadOf(t.get(kActor), false);
  obsolete(t.get(kOverhead));
  return {};
}

Values startRemoveOverhead(Task& t, Args) {
  Value actor = t.get(kActor);
  if (!actor.isTable()) return {Value(false)};
  t.set(kOverhead, actor[kOverhead]);
  removeOverheadOf(actor, animatedOf(t));
  return {Value(false)};
}

Values skipRemoveOverhead(Task& t, Args) {
  removeOverheadOf(t.get(kActor), false);
  obsolete(t.get(kOverhead));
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
  if (Value n = level[kParticleNode]; n.isTable() && !isGone(n)) return n;
  Value layer = level["gameLayer"];
  if (!layer.isTable()) return {};
  Value n = first(invoke(layer, "addChild",
                         Value(record({{K::class_, "SpriteExt"}, {K::name, "particleNode"}}))));
  level.asTable()->set(kParticleNode, n);
  return n;
}

Value particleParent(Task& t, const Value& level) {
  Value p = t.get(kParent);
  if (p.isTable()) return p;
  if (p == Value("topLayer")) return level["topLayer"];
  if (p.isString() && p != Value("level"))
    if (Value s = first(invoke(level, "resolveSprite", p)); s.isTable()) return s;
  return particleNode(level);
}

double coord(const Value& point, const Value& key) {
  return point.isTable() ? point[key].asNumber(0) : 0;
}

Value pointOf(const Value& v) {
  return v.isTable() && v[K::x].isNumber() ? v : Value();
}

Values startParticle(Task& t, Args) {
  if (skipping()) return {Value(false)};
  qfAssert(!t.get(kEffect).isNil(), "ParticleTask needs an effect");
  Value level = levelValue();
  if (t.get(kEffect).isNil() || !level.isTable()) return {Value(false)};
  Value parent = particleParent(t, level);
  if (!parent.isTable()) return {Value(false)};
  Value parentAt = pointOf(parent[kLocation]);
  Value at = pointOf(t.get(kPosition));
  if (at.isNil()) at = pointOf(parent[kFloaterPosition]);
  if (at.isNil()) at = parentAt;
  Ref<Table> decl = record({{K::class_, "ParticleEffect"},
                            {K::name, t.get(K::name)},
                            {K::x, coord(at, K::x) - coord(parentAt, K::x)},
                            {K::y, coord(at, K::y) - coord(parentAt, K::y)},
                            {kLibrary, t.get(kLibrary)},
                            {"emitter", t.get(kEffect)},
                            {kScale, t.get(kScale)},
                            {kPlay, t.get(kPlay)},
                            {kRemoveWhenFinished, !t.get(kRemoveWhenFinished).isFalse()}});
  for (const Value& key : {kAlpha, kMaxIdleTime, kLoop, kSpeedMultiplier})
    if (Value v = t.get(key); !v.isNil()) decl->set(key, v);
  Value effect = first(invoke(parent, "addChild", Value(decl)));
  if (!effect.isTable()) return {Value(false)};
  t.set(Value("effectNode"), effect);
  rawTableAt(*level.asTable(), kParticleEffects).rawset(t.get(K::name), effect);
  if (Value it = t.get(kInitialTime); !it.isNil()) invoke(effect, "addInitialTime", it);
  if (t.get(kNeverIdle).truthy()) invoke(effect, "neverMaxIdleTime");
  return {Value(t.get(kWait).truthy())};
}

// Without a duration the task ends when `playing` is unset (see the header).
Values updateParticle(Task& t, Args a) {
  if (skipping()) return {Value(false)};
  if (t.duration() > 0) return {Value(baseUpdate(t, arg(a, 0).asNumber()))};
  return {Value(!t.get(kPlaying).truthy())};
}

Values finishParticle(Task& t, Args) {
  if (t.get(kRemoveWhenFinished) == Value(true)) obsolete(t.get(Value("effectNode")));
  endSelf(t);
  return {};
}

Value effectNamed(const Value& name) {
  Value level = levelValue();
  if (!level.isTable()) return {};
  Value e = level[kParticleEffects].isTable() ? level[kParticleEffects][name] : Value();
  if (!isGone(e)) return e;
  e = first(invoke(level, "getSpriteExt", name));
  return isGone(e) ? Value() : e;
}

void stopEmitter(const Value& effect) {
  effect.asTable()->set(kEmitterEnabled, false);
  effect.asTable()->set(kRemoveWhenFinished, true);
}

Values startRemoveParticle(Task& t, Args) {
  Value name = t.get(K::name);
  bool named = name.isString() && !name.str().empty();
  qfAssert(named, "RemoveParticleTask needs a name");
  Value effect = named ? effectNamed(name) : Value();
  t.set(kEffect, effect);
  if (effect.isTable()) {
    if (!t.get(kStopEmitting).isFalse()) stopEmitter(effect);
    t.set(kStartAlpha, effect[kAlpha]);
  }
  return {};
}

Values updateRemoveParticle(Task& t, Args a) {
  Value effect = t.get(kEffect);
  if (isGone(effect)) return {Value(true)};
  bool passed = false;
  if (t.duration() > 0) {
    passed = baseUpdate(t, arg(a, 0).asNumber());
    if (t.get(kFade).truthy())
      effect.asTable()->set(kAlpha, t.get(kStartAlpha).asNumber(1) * (1 - t.clampedFraction()));
  }
  return {Value(passed || !t.get(kPlaying).truthy())};
}

Values finishRemoveParticle(Task& t, Args) {
  Value effect = t.get(kEffect);
  if (!isGone(effect)) {
    if (t.get(kStopEmitting).truthy())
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
  if (t.get(kFocusType).isNil()) t.set(kFocusType, "Angel");
  if (t.get(kFocusScale).isNil()) t.set(kFocusScale, 1);
  if (t.get(kFocusAlpha).isNil()) t.set(kFocusAlpha, 1);
  if (t.get(kFollowTarget).isNil()) {
    Value hero = global("hero");
    t.set(kFollowTarget, hero.isTable() ? hero[K::name] : Value("UNKNOWN"));
  }
  return {};
}

Values startFocus(Task& t, Args) {
  if (skipping()) return {Value(false)};
  Value overlay = focusLayer();
  if (!overlay.isTable()) return {};
  invoke(overlay, "setTargetScale", t.get(kFocusScale));
  if (Value off = t.get(kFocusOffset); off.isTable())
    invoke(overlay, "setFollowOffset", pointValue(coord(off, K::x), coord(off, K::y) + 75));
  invoke(overlay, "setFollowTarget", t.get(kFollowTarget));
  invoke(overlay, "show", t.get(kFocusType), t.get(kFocusAlpha));
  if (Value img = t.get(kCustomImage); img.isString() && !img.str().empty())
    invoke(overlay, "setCustomImage", img);
  if (t.get(kShowInFront) == Value(true)) invoke(overlay, "showTargetInFront");
  return {};
}

// ---- consciences ----

Values startSpawnConscience(Task& t, Args) {
  Value name = t.get(K::name);
  qfAssert(!name.isNil(), "No name set!");
  if (name.isNil()) return {Value(false)};
  Value actor = t.get(kActor), offset = t.get(kLocation), at;
  if (actor.isTable()) {
    Value base = actor[kLocation];
    at = pointValue(coord(base, K::x) + coord(offset, K::x),
                    coord(base, K::y) + coord(offset, K::y));
  } else {
    qfAssert(offset.isTable(), "No location set!");
    if (!offset.isTable()) return {Value(false)};
    at = pointValue(coord(offset, K::x), coord(offset, K::y));
  }
  if (t.get(kType).isNil()) t.set(kType, "angel");
  if (Value level = levelValue(); level.isTable())
    t.set(kConscience, first(invoke(level, "spawnConscience", name, t.get(kType), at)));
  return {};
}

Values skipSpawnConscience(Task& t, Args) {
  if (Value c = t.get(kConscience); c.isTable()) {
    invoke(c, "removeSpawnEffect");
    c.asTable()->set(Value("visible"), true);
  }
  return {};
}

Values startRemoveConscience(Task& t, Args) {
  Value name = t.get(K::name);
  qfAssert(!name.isNil(), "No name set!");
  Value level = levelValue();
  if (!name.isNil() && level.isTable())
    t.set(kConscience, first(invoke(level, "removeConscience", name)));
  return {};
}

Values skipRemoveConscience(Task& t, Args) {
  if (Value c = t.get(kConscience); c.isTable()) {
    invoke(c, "removeSpawnEffect");
    obsolete(c);
  }
  return {};
}

// ---- hints ----

Values hintFollowed(Args a) {
  if (Table* t = arg(a, 0).asTable()) t->set(kShowing, false);
  return {Value(true)};
}

Values startHint(Task& t, Args) {
  Value level = levelValue();
  Value name = t.get(kTarget);
  Value target = level.isTable() ? first(invoke(level, "getSpriteExt", name)) : Value();
  if (!target.isTable()) {
    qfAssert(false, "Hint target with name '" + toText(name) + "' could not be found.");
    return {Value(false)};
  }
  Value self(&t);
  Value callback =
      fn([self](Args) -> Values { return hintFollowed(Args(&self, 1)); }, "hintFollowed");
  t.set(kShowing, true);
  invoke(global("hints"), "createArrowFor", Value("HintTask"), t.get(kHintDirection), target,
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
                      if (t.get(kLibrary).isNil()) t.set(kLibrary, "particles/effects");
                      if (t.get(K::name).isNil()) t.set(K::name, "unnamed particle task effect");
                      if (t.get(kScale).isNil()) t.set(kScale, 1);
                      t.set(kPlay, !t.get(kPlay).isFalse());
                      t.set(kWait, t.get(kWait).truthy());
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
                      if (!t.get(kDuration).isNumber()) t.set(kDuration, 1100);
                    })
      .method<Task>("start", startSpawnConscience)
      .method<Task>("skip", skipSpawnConscience);
  taskClass("RemoveConscienceTask")
      .method<Task>("start", startRemoveConscience)
      .method<Task>("skip", skipRemoveConscience);
  taskClass("HintTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      t.set(kDuration, -1);
                      t.set(kSkippable, false);
                      t.set(kShowing, false);
                    })
      .method<Task>("start", startHint)
      .method<Task>("update",
                    [](Task& t, Args) -> Values { return {Value(!t.get(kShowing).truthy())}; });
}

}  // namespace lo
