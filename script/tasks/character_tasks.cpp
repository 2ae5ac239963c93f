// The character, appearance and walk tasks.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/level/character.h"
#include "script/keys.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

// An act on the actor that ends the task at once.
using Act = void (*)(Task& t, Table& actor);

// Registers a class whose start runs the act and answers false, which ends the task. Without an
// actor table the act is left out and the task still ends. The class comes back so that callers
// can chain an init onto it.
ClassDef actorTask(const char* name, Act act) {
  return taskClass(name).method<Task>("start", [act](Task& t, Args) -> Values {
    if (Table* actor = t.get(K::actor).asTable()) act(t, *actor);
    return {Value(false)};
  });
}

// Only nil gives way to the fallback; an empty string or false is kept.
Value textOr(const Value& v, const char* fallback) {
  return v.isNil() ? Value(fallback) : v;
}

Values startEmotion(Task& t, Args) {
  Value actor = t.get(K::actor), emotion = t.get(K::emotion);
  qfAssert(emotion.isString() && actor.isTable(), "EmotionTask needs an emotion and an actor");
  // The guard is repeated after the assertion so that a missing actor is not written to. The
  // emotion itself may be nil here and is then stored as "".
  if (Table* a = actor.asTable()) a->set(K::emotion, textOr(emotion, ""));
  return {Value(false)};
}

void sit(Task& t, Table& actor) {
  Value chair = t.get(K::chair);
  // A chairName takes precedence over `chair`: once a level is there to ask, its answer replaces
  // the given chair even when it is nil, and then nobody sits down.
  if (Value name = t.get(K::chairName); name.isString())
    if (Value level = levelValue(); level.isTable())
      chair = first(invoke(level, "getSpriteExt", name));
  if (!chair.isTable()) return;
  invoke(chair, "place", Value(&actor));
  actor.set(K::chair, chair);
}

void leaveStation(Task& t, Table& actor) {
  // The task's station comes first, then the actor's. Both are read before setState runs, so a
  // change that call makes to the actor's station does not affect which one is left.
  Value station = t.get(K::station);
  if (station.isNil()) station = actor.get(K::station);
  invoke(Value(&actor), "setState", Value("walking to station"));
  if (station.isTable()) invoke(station, "leave", Value(&actor));
}

void setAppearance(Task& t, Table& actor) {
  Value value = textOr(t.get(K::appearanceValue), "");
  if (Value id = t.get(K::selectionId); !id.isNil()) {
    // The player's selection wins only when it is a non-empty string; otherwise the task's own
    // appearanceValue is used.
    Value chosen = first(invoke(global("player"), "getUpgradeSelection", id));
    if (chosen.isString() && !chosen.str().empty()) value = chosen;
    // `value` was taken above, so clearing the field does not change what this call sets.
    t.set(K::appearanceValue, Value());
  }
  invoke(Value(&actor), "setAppearance", t.get(K::appearanceId), value, t.get(K::required));
}

// Looked up on WalkToTask by name, because asking the task for its finish would give the override
// again and recurse.
Value walkBase(const char* hook) {
  return Value(getClass("WalkToTask"))[Value(hook)];
}

Value characterNamed(const Value& name) {
  Value level = levelValue();
  return level.isTable() && !name.isNil() ? first(invoke(level, "getCharacter", name)) : Value();
}

// The record's actor, as a name or as the resolved character.
Value recordCharacter(Task& t, const Value& record) {
  // A record passed to init is asked before the task's own field. A name is turned into a
  // character through the level, so the answer is nil when there is no level or no name.
  Value actor = record.isTable() ? record[K::actor] : t.get(K::actor);
  return actor.isTable() ? actor : characterNamed(actor);
}

// A character made for the animation walks out to `exitPosition` and leaves the scene once the
// walk has ended (its RemoveTask is queued when the walk finishes, not beside it).
Values initUpgradesWalk(Task& t, Args a) {
  // Without an exit the walk leads to (0, 0).
  if (t.get(K::exitPosition).isNil()) t.set(K::exitPosition, pointValue(0, 0));
  Value c = recordCharacter(t, arg(a, 0));
  if (c.isTable() && c["createdInAnimation"].truthy()) {
    t.set(K::target, t.get(K::exitPosition));
    // Only a mark is set here; finishUpgradesWalk reads it after the walk.
    t.set(K::removeAfterWalk, true);
  }
  return {};
}

Values finishUpgradesWalk(Task& t, Args) {
  walkBase("finish")(Value(&t));
  if (!t.get(K::removeAfterWalk).truthy()) return {};
  // Lowered before the RemoveTask is queued, so a second finish does not queue another one.
  t.set(K::removeAfterWalk, false);
  if (Value actor = t.get(K::actor); actor.isTable())
    addActorTask(actor, Value(record({{K::class_, "RemoveTask"}})));
  return {};
}

Values initStationaryWalk(Task& t, Args a) {
  Value c = recordCharacter(t, arg(a, 0));
  // Without a character or a waitPosition table the target stays untouched, and the assertion
  // below names the actor.
  Value spot = c.isTable() ? c[K::waitPosition] : Value();
  if (spot.isTable()) {
    t.set(K::target, spot);
    t.set(K::playDefaultOnFinish, true);
    return {};
  }
  // Read again for the message only: the character may not have been found, so the text uses the
  // raw name, or the name field when the actor is a table.
  Value name = arg(a, 0).isTable() ? arg(a, 0)[K::actor] : t.get(K::actor);
  qfAssert(false,
           toText(name.isTable() ? name[K::name] : name) + " : is not a stationary character");
  return {};
}

}  // namespace

void installCharacterTasks() {
  taskClass("EmotionTask")
      .method<Task>("init", [](Task& t, Args) { t.set(K::emotion, textOr(t.get(K::emotion), "")); })
      .method<Task>("start", startEmotion);
  actorTask("SitTask", sit);
  actorTask("StandUpTask", [](Task&, Table& actor) {
    if (Value chair = actor.get(K::chair); chair.isTable()) invoke(chair, "standUp");
  });
  actorTask("LeaveStationTask", leaveStation);
  actorTask("SetAnimationWalkSpeedTask", [](Task& t, Table& actor) {
    // newAnimationWalkSpeed wins over overrideWalkSpeed. With both unset, nil is written, which
    // equals what ResetAnimationWalkSpeedTask does.
    Value speed = t.get(K::newAnimationWalkSpeed);
    actor.set(K::overriddenWalkSpeed, speed.isNil() ? t.get(K::overrideWalkSpeed) : speed);
  });
  actorTask("ResetAnimationWalkSpeedTask",
            [](Task&, Table& actor) { actor.set(K::overriddenWalkSpeed, Value()); });
  actorTask("PlayDefaultAnimationTask",
            [](Task&, Table& actor) { invoke(Value(&actor), "playDefaultAnimation"); });
  actorTask("AllowIdleAnimationsTask", [](Task& t, Table& actor) {
    actor.set(K::playIdleAnimations, t.get(K::playIdleAnimations));
  });
  actorTask("BaseAnimationTask", [](Task& t, Table& actor) {
    actor.set(K::baseAnimation, t.get(K::baseAnimation));
    actor.set(K::defaultSection, t.get(K::defaultSection));
  }).method<Task>("init", [](Task& t, Args) {
    // Filling both here means that start writes an empty string to the actor, not nil, for a part
    // that was left out.
    t.set(K::baseAnimation, textOr(t.get(K::baseAnimation), ""));
    t.set(K::defaultSection, textOr(t.get(K::defaultSection), ""));
  });
  actorTask("SetAppearanceTask", setAppearance);
  actorTask("RemoveAppearanceTask", [](Task& t, Table& actor) {
    invoke(Value(&actor), "removeAppearance", t.get(K::appearanceId));
  }).method<Task>("init", [](Task& t, Args) {
    t.set(K::appearanceId, textOr(t.get(K::appearanceId), ""));
  });
  scriptClass("UpgradesWalkToTask", "WalkToTask")
      .method<Task>("init", initUpgradesWalk)
      .method<Task>("finish", finishUpgradesWalk);
  scriptClass("WalkToStationaryPositionTask", "WalkToTask")
      .method<Task>("init", initStationaryWalk);
}

}  // namespace lo
