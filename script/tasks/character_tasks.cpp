// The character, appearance and walk tasks.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/character.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

const Value kActor{"actor"}, kEmotion{"emotion"}, kChairName{"chairName"}, kChair{"chair"},
    kStation{"station"}, kNewSpeed{"newAnimationWalkSpeed"}, kOverrideSpeed{"overrideWalkSpeed"},
    kOverriddenSpeed{"overriddenWalkSpeed"}, kPlayIdle{"playIdleAnimations"},
    kBaseAnimation{"baseAnimation"}, kDefaultSection{"defaultSection"},
    kAppearanceId{"appearanceId"}, kAppearanceValue{"appearanceValue"}, kSelectionId{"selectionId"},
    kRequired{"required"}, kExitPosition{"exitPosition"}, kTarget{"target"},
    kPlayDefaultOnFinish{"playDefaultOnFinish"}, kRemoveAfterWalk{"removeAfterWalk"},
    kWaitPosition{"waitPosition"};

// An act on the actor that ends the task at once.
using Act = void (*)(Task& t, Table& actor);

ClassDef actorTask(const char* name, Act act) {
  return taskClass(name).method<Task>("start", [act](Task& t, Args) -> Values {
    if (Table* actor = t.get(kActor).asTable()) act(t, *actor);
    return {Value(false)};
  });
}

Value textOr(const Value& v, const char* fallback) {
  return v.isNil() ? Value(fallback) : v;
}

Values startEmotion(Task& t, Args) {
  Value actor = t.get(kActor), emotion = t.get(kEmotion);
  qfAssert(emotion.isString() && actor.isTable(), "EmotionTask needs an emotion and an actor");
  if (Table* a = actor.asTable()) a->set(kEmotion, textOr(emotion, ""));
  return {Value(false)};
}

void sit(Task& t, Table& actor) {
  Value chair = t.get(kChair);
  if (Value name = t.get(kChairName); name.isString())
    if (Value level = levelValue(); level.isTable())
      chair = first(invoke(level, "getSpriteExt", name));
  if (!chair.isTable()) return;
  invoke(chair, "place", Value(&actor));
  actor.set(kChair, chair);
}

void leaveStation(Task& t, Table& actor) {
  Value station = t.get(kStation);
  if (station.isNil()) station = actor.get(kStation);
  invoke(Value(&actor), "setState", Value("walking to station"));
  if (station.isTable()) invoke(station, "leave", Value(&actor));
}

void setAppearance(Task& t, Table& actor) {
  Value value = textOr(t.get(kAppearanceValue), "");
  if (Value id = t.get(kSelectionId); !id.isNil()) {
    Value chosen = first(invoke(global("player"), "getUpgradeSelection", id));
    if (chosen.isString() && !chosen.str().empty()) value = chosen;
    t.set(kAppearanceValue, Value());
  }
  invoke(Value(&actor), "setAppearance", t.get(kAppearanceId), value, t.get(kRequired));
}

Value walkBase(const char* hook) {
  return Value(getClass("WalkToTask"))[Value(hook)];
}

Value characterNamed(const Value& name) {
  Value level = levelValue();
  return level.isTable() && !name.isNil() ? first(invoke(level, "getCharacter", name)) : Value();
}

// The record's actor, as a name or as the resolved character.
Value recordCharacter(Task& t, const Value& record) {
  Value actor = record.isTable() ? record[kActor] : t.get(kActor);
  return actor.isTable() ? actor : characterNamed(actor);
}

// A character made for the animation walks out to `exitPosition` and leaves the scene once the
// walk has ended (its RemoveTask is queued when the walk finishes, not beside it).
Values initUpgradesWalk(Task& t, Args a) {
  if (t.get(kExitPosition).isNil()) t.set(kExitPosition, pointValue(0, 0));
  Value c = recordCharacter(t, arg(a, 0));
  if (c.isTable() && c["createdInAnimation"].truthy()) {
    t.set(kTarget, t.get(kExitPosition));
    t.set(kRemoveAfterWalk, true);
  }
  return {};
}

Values finishUpgradesWalk(Task& t, Args) {
  walkBase("finish")(Value(&t));
  if (!t.get(kRemoveAfterWalk).truthy()) return {};
  t.set(kRemoveAfterWalk, false);
  if (Value actor = t.get(kActor); actor.isTable())
    addActorTask(actor, Value(record({{K::class_, "RemoveTask"}})));
  return {};
}

Values initStationaryWalk(Task& t, Args a) {
  Value c = recordCharacter(t, arg(a, 0));
  Value spot = c.isTable() ? c[kWaitPosition] : Value();
  if (spot.isTable()) {
    t.set(kTarget, spot);
    t.set(kPlayDefaultOnFinish, true);
    return {};
  }
  Value name = arg(a, 0).isTable() ? arg(a, 0)[kActor] : t.get(kActor);
  qfAssert(false,
           toText(name.isTable() ? name[K::name] : name) + " : is not a stationary character");
  return {};
}

}  // namespace

void installCharacterTasks() {
  taskClass("EmotionTask")
      .method<Task>("init", [](Task& t, Args) { t.set(kEmotion, textOr(t.get(kEmotion), "")); })
      .method<Task>("start", startEmotion);
  actorTask("SitTask", sit);
  actorTask("StandUpTask", [](Task&, Table& actor) {
    if (Value chair = actor.get(kChair); chair.isTable()) invoke(chair, "standUp");
  });
  actorTask("LeaveStationTask", leaveStation);
  actorTask("SetAnimationWalkSpeedTask", [](Task& t, Table& actor) {
    Value speed = t.get(kNewSpeed);
    actor.set(kOverriddenSpeed, speed.isNil() ? t.get(kOverrideSpeed) : speed);
  });
  actorTask("ResetAnimationWalkSpeedTask",
            [](Task&, Table& actor) { actor.set(kOverriddenSpeed, Value()); });
  actorTask("PlayDefaultAnimationTask",
            [](Task&, Table& actor) { invoke(Value(&actor), "playDefaultAnimation"); });
  actorTask("AllowIdleAnimationsTask",
            [](Task& t, Table& actor) { actor.set(kPlayIdle, t.get(kPlayIdle)); });
  actorTask("BaseAnimationTask", [](Task& t, Table& actor) {
    actor.set(kBaseAnimation, t.get(kBaseAnimation));
    actor.set(kDefaultSection, t.get(kDefaultSection));
  }).method<Task>("init", [](Task& t, Args) {
    t.set(kBaseAnimation, textOr(t.get(kBaseAnimation), ""));
    t.set(kDefaultSection, textOr(t.get(kDefaultSection), ""));
  });
  actorTask("SetAppearanceTask", setAppearance);
  actorTask("RemoveAppearanceTask", [](Task& t, Table& actor) {
    invoke(Value(&actor), "removeAppearance", t.get(kAppearanceId));
  }).method<Task>("init", [](Task& t, Args) {
    t.set(kAppearanceId, textOr(t.get(kAppearanceId), ""));
  });
  scriptClass("UpgradesWalkToTask", "WalkToTask")
      .method<Task>("init", initUpgradesWalk)
      .method<Task>("finish", finishUpgradesWalk);
  scriptClass("WalkToStationaryPositionTask", "WalkToTask")
      .method<Task>("init", initStationaryWalk);
}

}  // namespace lo
