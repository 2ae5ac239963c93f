// The prop, crowd and follow tasks.
#include <cmath>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/math_ops.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/animation.h"
#include "platform/core/frame_clip.h"
#include "platform/level/character.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

// These are the only settings that followDecl hands to the follow object; a setting outside this
// list stays on the task and has no effect there.
const char* const kFollowKeys[] = {"follower", "leader",      "easeIn",      "easeOut", "followX",
                                   "followY",  "lockOffsetX", "lockOffsetY", "name"};

// Gives nil when no level is running or the name is not a string, so callers test the result with
// isTable() before they use it.
Value levelChild(const Value& name) {
  Value level = levelValue();
  if (!level.isTable() || !name.isString()) return {};
  return first(invoke(level, "getSpriteExt", name));
}

// ---- PlayPrefabAnimationTask ----

Values initPrefabAnimation(Task& t, Args) {
  if (t.get(K::animationSpeed).isNil()) t.set(K::animationSpeed, 1);
  if (t.get(K::playMode).isNil()) t.set(K::playMode, "once");
  // The clip is looked up once here and kept, so the start plays it and the update measures its
  // length from the same table.
  Value clip = clipNamed(t.get(K::animation));
  qfAssert(clip.isTable(), "Animation: " + toText(t.get(K::animation)) + " could not be found!");
  t.set(K::clip, clip);
  qfAssert(!t.get(K::animationRootNode).isNil(), "No animation object assigned!");
  return {};
}

// Wraps the clip in a single playFrameAnimation step and has the node animate it. The returned
// modifier is kept as `mod`, but the update and the skip work on its first content,
// `animationMod`. A missing node or clip returns false before anything is played, which also
// covers an assertion in init that did not stop the task.
Values startPrefabAnimation(Task& t, Args) {
  Value root = levelChild(t.get(K::animationRootNode));
  if (!root.isTable() || !t.get(K::clip).isTable()) return {Value(false)};
  Ref<Table> step =
      record({{"playFrameAnimation", Value(record({{K::animation, t.get(K::clip)},
                                                   {K::animationRootNode, root},
                                                   {"playStyle", t.get(K::playMode)},
                                                   {"speed", t.get(K::animationSpeed)}}))}});
  Value mod = first(invoke(root, "animate", Value(step)));
  t.set(K::mod, mod);
  t.set(K::animationMod, mod.isTable() ? first(invoke(mod, "getContent", 0)) : Value());
  return {};
}

// A "once" clip ends at its length, passing the rest of the frame on; a looping one when its
// modifier is done (skipped or removed).
Values updatePrefabAnimation(Task& t, Args a) {
  Value part = t.get(K::animationMod);
  // With no modifier to watch, the task ends at its first tick instead of waiting for ever.
  if (!part.isTable()) return {Value(true)};
  if (t.get(K::playMode) == Value("once")) {
    double dt = arg(a, 0).asNumber(0);
    t.elapsed += dt;
    double length = clipLength(t.get(K::clip), t.get(K::animationSpeed).asNumber(1));
    if (t.elapsed >= length) {
      // With a length of 1000, an elapsed time of 990 and a frame of 16, the clock reaches 1006
      // and 6 is handed on. The cap keeps the task from passing on more time than this frame
      // brought.
      t.unusedTime = std::min(dt, t.elapsed - length);
      invoke(part, "finish");  // the last pose, whichever of the two ran first this frame
      return {Value(true)};
    }
  }
  return {Value(first(invoke(part, "isDone")).truthy())};
}

// ---- pigeons and vehicles ----

Value pigeonSpawner() {
  Value level = levelValue();
  return level.isTable() ? level[K::pigeonSpawner] : Value();
}

// ---- crowds ----

// The actors' task: the record without the crowd's own fields, of the given class.
Values initCrowd(Task& t, Args a, const char* cls) {
  // The template is a new table, so the declaring record is not changed by the filtering or by the
  // class set below.
  Ref<Table> tmpl = Table::make();
  if (Table* r = arg(a, 0).asTable())
    r->forEach([&](const Value& k, const Value& v) {
      // These three settings steer the crowd as a whole and the builder's fields belong to this
      // task's place in the chain, so none of them may reach the actors.
      if (k != K::crowdControllerName && k != K::randomDelay && k != K::removeWhenDone &&
          !isBuilderField(k))
        tmpl->rawset(k, v);
    });
  // Set after the copy, so it wins over any class the record brought along.
  tmpl->rawset(K::class_, cls);
  t.set(K::template_, Value(tmpl));
  if (t.get(K::randomDelay).isNil()) t.set(K::randomDelay, 0);
  return {};
}

// Gives each actor of the crowd its own run of tasks: an optional delay, the template's task, then
// an optional removal. It returns false in every case, so the crowd task itself does not wait for
// the actors.
Values startCrowd(Task& t, Args, bool walk) {
  Value crowd = levelChild(t.get(K::crowdControllerName));
  Table* actors = crowd.isTable() ? crowd[K::actors].asTable() : nullptr;
  if (!actors) return {Value(false)};
  // Rounded down before the test, so a randomDelay of 0.7 becomes 0 and adds no delay task, while
  // 2.9 gives a range from 1 to 2.
  double delay = std::floor(t.get(K::randomDelay).asNumber(0));
  for (size_t i = 1, n = actors->length(); i <= n; ++i) {
    Value actor = actors->rawget(Value(double(i)));
    if (!actor.isTable()) continue;
    // The delay is drawn inside the loop, so the actors start at different moments and not as one
    // block.
    if (delay > 0)
      addActorTask(actor,
                   Value(record({{K::class_, "Task"}, {K::duration, rt().rng.range(1, delay)}})));
    // Each actor gets a copy of its own, so one actor's task cannot write into the record that the
    // next one is built from.
    addActorTask(actor, Value(copyTable(t.get(K::template_), Value(false))));
    // Added after the walk, so the actor leaves once it has walked. Only the walking crowd does
    // this; for CrowdPlayAnimationTask the removeWhenDone setting is filtered out and ignored.
    if (walk && t.get(K::removeWhenDone).truthy())
      addActorTask(actor, Value(record({{K::class_, "RemoveTask"}})));
  }
  return {Value(false)};
}

// ---- follows ----

Ref<Table> followDecl(Task& t) {
  // Settings that are nil are left off the declaration. With no settings table at all the result
  // holds just the class.
  Ref<Table> decl = record({{K::class_, "FollowObject"}});
  Value settings = t.get(K::settings);
  for (const char* key : kFollowKeys)
    if (Value v = settings.isTable() ? settings[Value(key)] : Value(); !v.isNil())
      decl->rawset(Value(key), v);
  return decl;
}

// A follow of the same name that is already there is replaced, so a skipped start (which adds
// the object again) never leaves two of them.
Values addFollow(Task& t, Args) {
  Value level = levelValue();
  if (!level.isTable()) return {};
  Ref<Table> decl = followDecl(t);
  // An unnamed follow is looked up as "FollowObject", so starting a second unnamed one replaces
  // the first.
  Value name = decl->rawget(K::name);
  // The class test protects other sprites: one that happens to carry the follow's name is left in
  // place.
  if (Value old = first(invoke(level, "getSpriteExt", name.isNil() ? Value("FollowObject") : name));
      old.isTable() && derivesFrom(old, "FollowObject"))
    invoke(old, "remove");
  invoke(level["gameLayer"], "addChild", Value(decl));
  return {};
}

// Finds the follow that StopFollowTask is to end. One that is already gone counts as missing: it
// is reported and nil comes back, so both callers check for a table first.
Value followNamed(Task& t) {
  Value name = t.get(K::name);
  Value level = levelValue();
  Value f = level.isTable() ? first(invoke(level, "getSpriteExt", name)) : Value();
  bool found = f.isTable() && !isGone(f);
  qfAssert(found, "Can't find object" + toText(name));
  return found ? f : Value();
}

}  // namespace

void installPropTasks() {
  taskClass("PlayPrefabAnimationTask")
      .method<Task>("init", initPrefabAnimation)
      .method<Task>("start", startPrefabAnimation)
      .method<Task>("update", updatePrefabAnimation)
      .method<Task>("skip", [](Task& t, Args) -> Values {
        // Brings the clip to its last pose, as the normal end of a "once" clip does.
        if (Value part = t.get(K::animationMod); part.isTable()) invoke(part, "finish");
        return {};
      });
  taskClass("ScarePigeonTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      if (t.get(K::group).isNil()) t.set(K::group, 1);
                    })
      .method<Task>("start",
                    [](Task& t, Args) -> Values {
                      // The spawner is only ever asked for group 1 or 2: any group other than 1,
                      // such as 3, is sent as 2.
                      if (Value p = pigeonSpawner(); p.isTable())
                        invoke(p, "scarePigeonGroup", Value(t.get(K::group) == Value(1) ? 1 : 2));
                      return {};
                    })
      .method<Task>("skip", [](Task&, Args) -> Values {
        // A skip clears every pigeon, whichever group the task was meant to scare.
        if (Value p = pigeonSpawner(); p.isTable()) invoke(p, "removeAllPigeons");
        return {};
      });
  taskClass("VehicleSpawnerStopVehicles").method<Task>("start", [](Task& t, Args) -> Values {
    if (Value s = levelChild(t.get(K::vehicleSpawnerName)); s.isTable())
      invoke(s, "StopVehicles", t.get(K::stopLocation));
    return {Value(false)};
  });
  taskClass("VehicleSpawnerContinueVehicles").method<Task>("start", [](Task& t, Args) -> Values {
    if (Value s = levelChild(t.get(K::vehicleSpawnerName)); s.isTable())
      invoke(s, "ContinueVehicles");
    return {Value(false)};
  });
  taskClass("CrowdPlayAnimationTask")
      .method<Task>("init", [](Task& t, Args a) { return initCrowd(t, a, "PlayAnimationTask"); })
      .method<Task>("start", [](Task& t, Args a) { return startCrowd(t, a, false); });
  taskClass("CrowdWalkToTask")
      .method<Task>("init",
                    [](Task& t, Args a) {
                      // initCrowd keeps removeWhenDone out of the actors' template; it stays on
                      // the crowd task, where it is turned into a plain boolean for startCrowd to
                      // read.
                      Values r = initCrowd(t, a, "WalkToTask");
                      t.set(K::removeWhenDone, t.get(K::removeWhenDone).truthy());
                      return r;
                    })
      .method<Task>("start", [](Task& t, Args a) { return startCrowd(t, a, true); });
  taskClass("StartFollowTask")
      .method<Task>("init",
                    [](Task& t, Args a) {
                      // A copy of the declaring record is kept because followDecl reads the
                      // follow's settings from it, not from the task's fields.
                      t.set(K::settings, arg(a, 0).isTable()
                                             ? Value(copyTable(arg(a, 0), Value(false)))
                                             : Value());
                    })
      .method<Task>("start", addFollow)
      .method<Task>("skip", addFollow);
  taskClass("StopFollowTask")
      .method<Task>(
          "init",
          [](Task& t, Args) { t.set(K::finishMovement, t.get(K::finishMovement).truthy()); })
      .method<Task>("start",
                    [](Task& t, Args) -> Values {
                      // A normal start cancels the follow and tells it whether to finish its
                      // movement; a skip calls the follow's onSkip instead and ignores
                      // finishMovement.
                      if (Value f = followNamed(t); f.isTable())
                        invoke(f, "cancel", t.get(K::finishMovement));
                      return {};
                    })
      .method<Task>("skip", [](Task& t, Args) -> Values {
        if (Value f = followNamed(t); f.isTable()) invoke(f, "onSkip");
        return {};
      });
}

}  // namespace lo
