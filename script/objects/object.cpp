// The game's `SpriteExt` and `Object`: the answers to the level's fan-outs, and the work protocol
// (the choice of worker, the work task, the exclusive lock, durations, refusals, availability,
// positions and facing, work minigames and the worker-side hooks).
#include "platform/level/object.h"

#include <array>
#include <string>

#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/level/level.h"
#include "script/keys.h"
#include "script/objects/register.h"

namespace lo {

namespace {

// Fills a field only when it reads as nil, so a declared false, 0 or empty string is kept.
void setDefault(Table& t, const Value& key, const Value& v) {
  if (t.get(key).isNil()) t.set(key, v);
}

// Reaches the engine's own version of a step that installObjectScripts overrides. Only the steps
// in its table are installed that way; for a name that is not found the answer is empty, which
// first() callers read as a refusal.
Values native(const char* step, Args a) {
  Value f = Value(getClass("Object"))[Value(std::string("native_") + step)];
  return f.isCallable() ? f.call(a) : Values{};
}

Value nameOf(const Value& v) {
  Value n = v.isTable() ? v[K::name] : Value();
  return n.isNil() ? Value("") : n;
}

// True for the class Object itself only; an instance of a subclass answers false.
bool isPlainObject(const Value& self) {
  Table* t = self.asTable();
  return t && classOf(t) == getClass("Object");
}

// The triggering object of a task, when it is another object than self.
Value triggerOf(const Value& self, const Value& task) {
  // A task triggered by the object itself yields nil, so its hooks are not run a second time as
  // those of a trigger.
  Value trig = task.isTable() ? task[K::triggeredBy] : Value();
  return trig.isTable() && trig != self ? trig : Value();
}

Values init(Object& object, Args a) {
  Value self(&object);
  Value super = Value(getClass("Object"))[K::superInit];
  if (super.isCallable()) super(self, arg(a, 0));
  Table& o = object;
  Table* decl = arg(a, 0).asTable();
  // Reads the declaration when init was given one, else the object's own fields.
  auto declared = [&](const Value& key) { return decl ? decl->get(key) : o.get(key); };
  const std::pair<const char*, Value> defaults[] = {{"workSoundId", ""},
                                                    {"workSoundLooping", false},
                                                    {"workAnimation", "work"},
                                                    {"workCycles", -1},
                                                    {"workFrameTime", 100},
                                                    {"workDuration", 500},
                                                    {"workDirection", "auto"},
                                                    {"addWorkTasksAtFront", false},
                                                    {"showWorkExclamationMark", false},
                                                    {"wrongDuration", 800},
                                                    {"wrongAnimation", "shakeno"},
                                                    {"wrongCycles", 2},
                                                    {"wrongWhenFinished", "default"},
                                                    {"wrongFrameTime", -1},
                                                    {"wrongIsBlocking", false}};
  // Runs after the parent's init, so values it has set win over these defaults.
  for (const auto& [key, v] : defaults) setDefault(o, Value(key), v);
  o.set(K::wrongDirection, o.get(K::wrongDirection));
  o.set(K::wrongSoundId, o.get(K::wrongSoundId));
  // Without this, hasWorkAvailable may stay nil, which setWorkAvailable takes as "this object does
  // not use availability" and ignores.
  if (o.get(K::startWithWorkAvailable) == Value(true)) o.set(K::hasWorkAvailable, true);
  setDefault(o, K::workMiniGameLocation, pointValue(0, 0));
  setDefault(o, K::idleAnimations,
             Value(list({Value(record({{"a", "idle1"}, {"f", 150}, {"c", 1}}))})));
  // initialClickable is what clickable falls back to when work is no longer available. A declared
  // one also sets clickable now. Otherwise a clickable written in the declaration itself is
  // remembered: an object declared with clickable = true stays clickable after its work is done,
  // and one with neither does not.
  if (Value ic = declared(K::initialClickable); !ic.isNil()) {
    o.set(K::initialClickable, ic);
    o.set(K::clickable, ic);
  } else if (Value c = decl ? decl->rawget(K::clickable) : Value(); !c.isNil()) {
    o.set(K::initialClickable, c);
  }
  return {};
}

// The worker for work on this object: its own work character on duty, the selected entertainer
// at an entertainable station, else the engine's default worker.
Values getWorkCharacter(Args a) {
  Value self = arg(a, 0);
  Value wc = self[K::workCharacter];
  // A name is resolved on first use and the result is written back, so later calls find the sprite
  // itself.
  if (wc.isString()) {
    Value level = global("level");
    wc = level.isTable() ? first(invoke(level, "resolveSprite", wc)) : Value();
    selfTable(a).set(K::workCharacter, wc);
  }
  if (wc.isTable()) {
    // Blocked work gives no worker at all, with no fall back to the entertainer or the default
    // one.
    if (wc[K::blockWork] == Value(true)) return {};
    // May be a plain field or a method. Only an explicit false counts as off duty, so a worker
    // without the field is active; one off duty leads on to the choices below.
    Value active = wc[K::isWorkActive];
    if (active.isCallable()) active = first(invoke(wc, K::isWorkActive));
    if (!active.isFalse()) return {wc};
  }
  Value level = global("level");
  Value ent = level.isTable() ? level[K::entertainer] : Value();
  Value station = self[K::station];
  if (ent.isTable() && ent[K::selected].truthy() && station.isTable() &&
      station[K::entertainable].truthy())
    return {ent};
  return native("getWorkCharacter", a);
}

// The entertainer is sent to the station that holds this object; every other worker goes to the
// object itself. The station test matches the one in getWorkCharacter.
Values getWorkTarget(Object& object, Args a) {
  Value self(&object), worker = arg(a, 0);
  Value level = global("level");
  Value station = self[K::station];
  if (level.isTable() && worker.isTable() && worker == level[K::entertainer] && station.isTable() &&
      station[K::entertainable].truthy())
    return {station};
  return {self};
}

// Raises the assignment event before the task exists, then asks getWorkTarget where the worker
// should go. Either the second argument or the object's addWorkTasksAtFront puts the task ahead of
// the worker's others.
Values addWorkTaskFor(Object& object, Args a) {
  Value self(&object), worker = arg(a, 0);
  Value em = global("eventManager");
  if (em.isTable()) invoke(em, "eventTrigger", "onCharacterWorkAssigned", self);
  Ref<Table> rec =
      record({{K::class_, "WorkTask"}, {"target", first(invoke(self, "getWorkTarget", worker))}});
  bool front = arg(a, 1).truthy() || self[K::addWorkTasksAtFront].truthy();
  return {first(invoke(worker, front ? "addTaskAtFront" : "addTask", Value(rec)))};
}

Values onClickAddWorkTask(Object& object, Args) {
  Value self(&object);
  Value worker = first(invoke(self, "getWorkCharacter"));
  // With no worker, neither a task nor the click sound follows.
  if (!worker.isTable()) return {};
  Value task = first(invoke(self, "addWorkTaskFor", worker));
  invoke(self, "playSample", "sound/gameplay/hero/product_clicked");
  return {task};
}

Values onClick(Args a) {
  Values r = native("onClick", a);
  // A truthy answer from the engine's step means the click is used up; only otherwise is work
  // queued. The caller gets the engine's answer in both cases, not the task.
  if (!first(r).truthy()) invoke(arg(a, 0), "onClickAddWorkTask");
  return r;
}

// Keeps the flag, clickability and the overhead mark in step. Nil, or an object whose flag was
// never set, is ignored, so onLevelStart can pass the field back without checking it.
Values setWorkAvailable(Object& object, Args a) {
  Value self(&object), available = arg(a, 0);
  Table& o = object;
  if (available.isNil() || o.get(K::hasWorkAvailable).isNil()) return {};
  o.set(K::hasWorkAvailable, available);
  o.set(K::clickable,
        available.truthy() ? Value(true) : Value(o.get(K::initialClickable).truthy()));
  // The mark is also removed when work is available but showWorkExclamationMark is off.
  if (available.truthy() && o.get(K::showWorkExclamationMark).truthy())
    invoke(self, "createOverhead", Value(record({{"id", "exclamation"}, {"parent", self}})));
  else
    invoke(self, "removeOverhead", true);
  return {};
}

// The assertion may return, so callers get a false and answer with a refusal.
bool requireWorker(const Value& worker) {
  qfAssert(worker.isTable(), "Requires a character");
  return worker.isTable();
}

// The lock is open when nobody holds it or when the asking worker does, so the same worker may
// pass it repeatedly.
bool lockAllows(const Value& self, const Value& worker) {
  Value holder = self[K::beingWorkedOnBy];
  return holder.isNil() || holder == worker;
}

Values allowWorkOnBy(Object& object, Args a) {
  if (!requireWorker(arg(a, 0))) return {false};
  return {lockAllows(Value(&object), arg(a, 0))};
}

// Asks both questions by name, so a subclass can override either. hasWorkAvailableFor refuses only
// on an explicit false: an object that never set the flag has work. This only asks; the lock is
// taken in canOrStartWorkOnBy.
Values allowWork(Object& object, Args a) {
  if (!requireWorker(arg(a, 0))) return {false};
  bool available = first(invoke(Value(&object), "hasWorkAvailableFor", arg(a, 0))).truthy();
  return {available && first(invoke(Value(&object), "allowWorkOnBy", arg(a, 0))).truthy()};
}

Values canOrStartWorkOnBy(Object& object, Args a) {
  if (!lockAllows(Value(&object), arg(a, 0))) return {false};
  object.set(K::beingWorkedOnBy, arg(a, 0));
  return {true};
}

// Only the holder can release the lock. For anyone else the lock stays as it is and the assertion
// names the worker, the object and the holder, if there is one.
Values endWorkOnBy(Object& object, Args a) {
  Value self(&object), worker = arg(a, 0);
  Value holder = self[K::beingWorkedOnBy];
  if (holder.isTable() && holder == worker) {
    object.set(K::beingWorkedOnBy, Value());
    return {};
  }
  std::string msg =
      "Actor '" + toText(nameOf(worker)) + "' cannot end work on because '" + toText(nameOf(self));
  msg += holder.isNil() ? "' was being not worked on."
                        : "' was being worked on by '" + toText(nameOf(holder)) + "'.";
  qfAssert(false, msg);
  return {};
}

Values onWorkStart(Args a) {
  Value self = arg(a, 0), task = arg(a, 1);
  Value worker = task[K::actor];
  // The order matters: the lock is taken only after allowWork has agreed, so a refusal there
  // leaves the object free for others.
  bool allowed = first(invoke(self, "allowWork", worker)).truthy() &&
                 first(invoke(self, "canOrStartWorkOnBy", worker)).truthy();
  if (!allowed) {
    invoke(self, "doWrongAnimation", task);
    return {false};
  }
  invoke(worker, "playDefaultAnimation");
  // A trigger with its own onWorkStart can still refuse; one without that method has no say.
  Value trig = triggerOf(self, task);
  if (trig.isTable() && trig[K::onWorkStart].isCallable() &&
      !first(invoke(trig, K::onWorkStart, task)).truthy()) {
    invoke(self, "doWrongAnimation", task);
    return {false};
  }
  // Subclasses are left out, so one that wants the standard duration and animation has to call
  // defaultOnWorkStart itself.
  if (isPlainObject(self)) invoke(self, "defaultOnWorkStart", task);
  Values r = native("onWorkStart", a);
  // Work that has begun is withdrawn, which also resets clickable and removes the mark. If the
  // engine's step refuses, the object stays available.
  if (first(r).truthy()) invoke(self, "setWorkAvailable", false);
  return r;
}

// The keyword picks the field: "work" reads workDuration. The object's calcValue may change that
// base, then the worker's multiplier applies: 500 with a multiplier of 0.8 gives 400. A worker
// without calcValue counts as 1.
Values getWorkDurationWith(Object& object, Args a) {
  Value self(&object), worker = arg(a, 0), keyword = arg(a, 1);
  qfAssert(keyword.isString(), "getWorkDurationWith of '" + toText(nameOf(self)) +
                                   "' needs a work keyword, not " + toText(keyword));
  if (!keyword.isString()) return {0};
  Value key(keyword.str() + "Duration");
  double base = first(invoke(self, "calcValue", key, self[key])).asNumber(0);
  double mult = 1;
  if (worker.isTable() && worker["calcValue"].isCallable())
    mult = first(invoke(worker, "calcValue", "actorWorkDurationMultiplier", 1)).asNumber(1);
  return {base * mult};
}

// Sets how long the task lasts and starts the matching animation on the worker. A number as third
// argument replaces the computed duration.
Values defaultOnWorkStart(Object& object, Args a) {
  Value self(&object), task = arg(a, 0);
  Value keyword = arg(a, 1).isNil() ? Value("work") : arg(a, 1);
  Value worker = task[K::actor];
  double duration = arg(a, 2).isNumber()
                        ? arg(a, 2).asNumber()
                        : first(invoke(self, "getWorkDurationWith", worker, keyword)).asNumber(0);
  Value trig = triggerOf(self, task);
  // The trigger's time comes on top, even of a duration passed in: 500 for this object and 300 for
  // the trigger make 800.
  if (trig.isTable() && trig[K::getWorkDurationWith].isCallable())
    duration += first(invoke(trig, K::getWorkDurationWith, worker, keyword)).asNumber(0);
  if (Table* t = task.asTable()) t->set(K::duration, duration);
  // Zero is already stored in the task by now. Such work shows no animation and so needs no
  // worker, which is why the assertion comes after.
  if (duration == 0) return {};
  qfAssert(worker.isTable(),
           "The " + toText(keyword) + " on '" + toText(nameOf(self)) + "' has no worker actor");
  invoke(self, "playAnimationWithKeyword", keyword, worker, duration);
  return {};
}

// Takes the first of the three fields that holds a number, in this order, and 0 when none does.
double floorOf(const Value& v) {
  for (const char* key : {"worldFloor", "worldY", "screenY"})
    if (Value f = v.isTable() ? v[key] : Value(); f.isNumber()) return f.asNumber();
  return 0;
}

Values getDirectionBetween(Args a) {
  // The first argument is where one stands, the second what one faces. From 300 to 100 gives "up";
  // from 100 to 300, or between equal floors, gives "down".
  return {Value(floorOf(arg(a, 1)) < floorOf(arg(a, 0)) ? "up" : "down")};
}

// Builds each field name from the keyword, so "work" reads workDirection, workAnimation,
// workCycles and so on. The animation plays on the actor, or on the object when none is given,
// while sounds play on the object.
Values playAnimationWithKeyword(Object& object, Args a) {
  Value self(&object);
  std::string kw = arg(a, 0).isString() ? arg(a, 0).str() : "work";
  Value actor = arg(a, 1).isTable() ? arg(a, 1) : self;
  auto field = [&](const char* suffix) { return self[Value(kw + suffix)]; };
  Value dir = field("Direction");
  // "auto" turns the actor towards the object, any other value is used as it is, and nil leaves
  // the actor's direction alone.
  if (dir == Value("auto"))
    actor.asTable()->set(K::direction, first(getDirectionBetween(Args(std::array{actor, self}))));
  else if (!dir.isNil())
    actor.asTable()->set(K::direction, dir);
  if (Value anim = field("Animation"); !anim.isNil()) {
    Value duration = arg(a, 2).isNil() ? field("Duration") : arg(a, 2);
    Value frameTime = field("FrameTime");
    invoke(actor, "playAnimation", anim, field("Cycles"), frameTime, field("WhenFinished"));
    // Only a missing or negative frame time is fitted to the duration. With the default
    // workFrameTime of 100 the animation keeps its own pace. It has to follow playAnimation, as it
    // adjusts what that call started.
    if (duration.isNumber() && (frameTime.isNil() || frameTime.asNumber(0) < 0))
      invoke(actor, "matchFrameTimeTo", duration);
  }
  // These are the keyword's Sound and Loop fields, workSound for instance; workSoundId is a
  // different field, played by onActorWorkStart. Sound wins when both are set.
  Value sound = field("Sound"), loop = field("Loop");
  if (sound.isString() && !sound.str().empty())
    invoke(self, "playSample", sound);
  else if (loop.isString() && !loop.str().empty())
    invoke(self, "loopSample", loop);
  return {};
}

// Shows the refusal on the task's worker. A wrongDuration of 0 or less turns it off entirely.
Values doWrongAnimation(Object& object, Args a) {
  Value self(&object), task = arg(a, 0);
  Value wd = self[K::wrongDuration];
  if (!wd.isNumber() || wd.asNumber() <= 0 || !task.isTable()) return {};
  // The task takes the refusal's length, 800 by default, in place of any work duration.
  task.asTable()->set(K::duration, wd);
  Value worker = task[K::actor];
  if (Table* w = worker.asTable()) w->set(K::direction, self[K::wrongDirection]);
  // An animation passed in comes first, then the object's wrongAnimation, then "shakeno".
  Value anim = arg(a, 1);
  if (anim.isNil()) anim = self[K::wrongAnimation];
  if (anim.isNil()) anim = Value("shakeno");
  Value frameTime = self[K::wrongFrameTime];
  invoke(worker, "playAnimation", anim, self[K::wrongCycles], frameTime,
         self[K::wrongWhenFinished]);
  if (frameTime.asNumber(-1) < 0) invoke(worker, "matchFrameTimeTo", wd);
  if (Value s = self[K::wrongSoundId]; s.isString() && !s.str().empty())
    invoke(self, "playSample", s);
  // The caller gets true only for a blocking refusal; otherwise the answer is empty although the
  // animation plays.
  if (!self[K::wrongIsBlocking].truthy()) return {};
  object.set(K::isDoingWrongAnimation, true);
  return {true};
}

// Releases the lock first, so the trigger and the later steps find the object free. Unlike the
// start, the default finish runs for subclasses too.
Values onWorkFinish(Args a) {
  Value self = arg(a, 0), task = arg(a, 1);
  invoke(self, "endWorkOnBy", task[K::actor]);
  Value trig = triggerOf(self, task);
  if (trig.isTable() && trig[K::onWorkFinish].isCallable()) invoke(trig, K::onWorkFinish, task);
  native("onWorkFinish", a);
  invoke(self, "defaultOnWorkFinish", task);
  return {};
}

Values onWorkCancel(Object& object, Args a) {
  // No assertion here, unlike endWorkOnBy: a task may be cancelled whose worker never got the
  // lock, and then another holder's lock must stay.
  if (lockAllows(Value(&object), arg(a, 0)[K::actor])) object.set(K::beingWorkedOnBy, Value());
  return {};
}

Values characterOnWorkFinish(Args a) {
  Value worker = arg(a, 1)[K::actor];
  // A worker with more counted work pending keeps its pose and direction; a missing count reads as
  // 0.
  if (!worker.isTable() || worker[K::pendingWorkTaskWithCount].asNumber(0) != 0) return {};
  invoke(worker, "playDefaultAnimation");
  worker.asTable()->set(K::direction, "down");
  return {};
}

Values getWorkPos(Object& object, Args) {
  Value self(&object);
  // Worked out anew on each call, through global coordinates into those of the level, so the
  // position follows an object that has moved. It overwrites workPos.
  if (Value rel = self[K::workPosRelative]; rel.isTable()) {
    Value global = first(invoke(self, "toGlobal", rel));
    // The local variable named global hides the function here, hence the full qualification.
    Value level = ::lo::global("level");
    object.set(K::workPos, level.isTable() ? first(invoke(level, "toLocal", global)) : global);
  }
  Value pos = self[K::workPos];
  // A position of exactly (0, 0) counts as not set and gives an empty answer.
  if (!pos.isTable() || (pos[K::x].asNumber(0) == 0 && pos[K::y].asNumber(0) == 0)) return {};
  return {pos};
}

Value openMiniGame(Args a, const Value& id, const Value& location, const Value& anchor) {
  Value level = global("level");
  Value dialog =
      level.isTable() ? first(invoke(level, "createMiniGame", id, location, anchor)) : Value();
  // Stored even when it is nil, so without a level an earlier dialog is forgotten.
  selfTable(a).set(K::activeMiniGame, dialog);
  return dialog;
}

Values createWorkMiniGame(Args a) {
  Value self = arg(a, 0);
  Value id = self[K::workMiniGameID];
  if (id.isNil()) return {false};
  openMiniGame(a, id, self[K::workMiniGameLocation], Value());
  return {true};
}

Values createMiniGameIngredient(Args a) {
  Value self = arg(a, 0);
  openMiniGame(a, arg(a, 1), arg(a, 2), arg(a, 3));
  // A task goes to the front of the worker's queue while the ingredient game is open, and its
  // handle is put in one global. Without a worker that global becomes nil; a second game replaces
  // the first one's handle.
  Value worker = first(invoke(self, "getWorkCharacter"));
  Value task = worker.isTable()
                   ? first(invoke(worker, "addTaskAtFront",
                                  Value(record({{K::class_, "Task"}, {K::duration, -1}}))))
                   : Value();
  setGlobal("MainTaskForIngredients", task);
  return {true};
}

// Runs on the worker, so self is the actor and the object comes from the task. A falsy second
// argument means the start was refused: the object shows its wrong animation, and neither sound
// nor particles begin.
Values onActorWorkStart(Object& owner, Args a) {
  Value self(&owner), task = arg(a, 0);
  Value object = task[K::workObject];
  if (!object.isTable()) return {};
  if (!arg(a, 1).truthy()) {
    invoke(object, "doWrongAnimation", task);
    return {};
  }
  Value sound = object[K::workSoundId];
  if (sound.isString() && !sound.str().empty())
    invoke(self, object[K::workSoundLooping].truthy() ? "loopSample" : "playSample", sound);
  if (Value p = object[K::workParticle]; p.isTable()) invoke(p, "start");
  return {};
}

Values onActorWorkFinish(Object& owner, Args a) {
  Value self(&owner), task = arg(a, 0);
  // Stopped before the object is looked up, so a looping work sound ends even when the task has no
  // work object.
  invoke(self, "stopLoopSample");
  Value object = task[K::workObject];
  if (Value p = object.isTable() ? object[K::workParticle] : Value(); p.isTable())
    invoke(p, "stop");
  return {};
}

Values onLevelInitialized(Args a) {
  Value self = arg(a, 0);
  // The parent's step runs first, then the engine's, and only then is workParticleId resolved to
  // the level's child that the worker hooks start and stop.
  Value base = Value(getClass("SpriteExt"))["onLevelInitialized"];
  if (base.isCallable()) base.call(a);
  native("onLevelInitialized", a);
  Value id = self["workParticleId"];
  Value level = global("level");
  if (!id.isNil() && level.isTable())
    selfTable(a).set(K::workParticle, first(invoke(level, "getChild", id)));
  return {};
}

// Accepts one description or a list. The object becomes the actor wherever none is named, and the
// answer is a table even without a task system, so callers can index it.
Values addTasks(Object& object, Args a) {
  Value self(&object);
  Value ts = global("taskSystem");
  if (!ts.isTable()) return {Value(Table::make())};
  Value descs = first(invoke(ts, "wrapSingleTable", arg(a, 0)));
  if (Table* list = descs.asTable())
    for (size_t i = 1; i <= list->length(); ++i)
      if (Table* d = list->rawget(Value(double(i))).asTable(); d && d->get(K::actor).isNil())
        d->set(K::actor, self);
  Value tasks = first(invoke(ts, "addTasks", descs));
  return {tasks.isTable() ? tasks : Value(Table::make())};
}

}  // namespace

void installSpriteExtScripts() {
  // Empty bodies give these hooks a callable base; Object's onLevelInitialized calls the first
  // one.
  ClassDef(getClass("SpriteExt"))
      .method("onLevelInitialized", [](Args) -> Values { return {}; })
      .method("onProductsInitialized", [](Args) -> Values { return {}; });
}

void installObjectScripts() {
  Table* cls = getClass("Object");
  using Step = Values (*)(Args);
  const std::pair<const char*, Step> steps[] = {{"onClick", onClick},
                                                {"getWorkCharacter", getWorkCharacter},
                                                {"onWorkStart", onWorkStart},
                                                {"onWorkFinish", onWorkFinish},
                                                {"onLevelInitialized", onLevelInitialized}};
  // These five go through overrideKeepingNative because their new versions still call the engine's
  // through native(). A further step that calls native() needs a row in this table.
  for (const auto& [step, f] : steps) overrideKeepingNative(cls, step, f);
  ClassDef(cls)
      .method<Object>("init", init)
      .method<Object>("onLevelStart",
                      [](Object& object, Args) -> Values {
                        // Applies the flag to itself, so clickable and the exclamation mark match
                        // it from the start of the level.
                        invoke(Value(&object), "setWorkAvailable", object[K::hasWorkAvailable]);
                        return {};
                      })
      .method<Object>("onLevelEnd",
                      [](Object& object, Args) -> Values {
                        invoke(Value(&object), "removeOverhead", true);
                        invoke(Value(&object), "setWorkAvailable", false);
                        return {};
                      })
      .method<Object>("onWorkCancel", onWorkCancel)
      .method<Object>("getWorkPos", getWorkPos)
      .method<Object>("getWorkTarget", getWorkTarget)
      .method<Object>("onClickAddWorkTask", onClickAddWorkTask)
      .method<Object>("addWorkTaskFor", addWorkTaskFor)
      .method<Object>("setWorkAvailable", setWorkAvailable)
      .method<Object>(
          "hasWorkAvailableFor",
          [](Object& object, Args) -> Values { return {!object[K::hasWorkAvailable].isFalse()}; })
      .method<Object>("allowWorkOnBy", allowWorkOnBy)
      .method<Object>("allowWork", allowWork)
      .method<Object>("canOrStartWorkOnBy", canOrStartWorkOnBy)
      .method<Object>("endWorkOnBy", endWorkOnBy)
      .method<Object>("defaultOnWorkStart", defaultOnWorkStart)
      .method<Object>("getWorkDurationWith", getWorkDurationWith)
      .method<Object>("playAnimationWithKeyword", playAnimationWithKeyword)
      .method<Object>("doWrongAnimation", doWrongAnimation)
      .method<Object>("doWrongAnimationOnCharacter",
                      [](Object& object, Args a) -> Values {
                        // doWrongAnimation finds its worker in a task and writes the duration
                        // there, so a bare task holding only the actor stands in for a real one.
                        Value task(record({{K::actor, arg(a, 0)}}));
                        return invoke(Value(&object), "doWrongAnimation", task, arg(a, 1));
                      })
      .method<Object>("defaultOnWorkFinish",
                      [](Object& object, Args a) -> Values {
                        invoke(Value(&object), "stopLoopSample");
                        return invoke(Value(&object), "characterOnWorkFinish", arg(a, 0));
                      })
      .method("characterOnWorkFinish", characterOnWorkFinish)
      .method<Object>("addTasks", addTasks)
      .method<Object>("addTask",
                      [](Object& object, Args a) -> Values {
                        Value tasks = first(invoke(Value(&object), "addTasks", arg(a, 0)));
                        // Answers the first task made, or nil when none was.
                        return {tasks.isTable() ? tasks[1] : Value()};
                      })
      .method("createWorkMiniGame", createWorkMiniGame)
      .method("createMiniGameIngredient", createMiniGameIngredient)
      .method<Object>("hasActiveWorkMiniGame",
                      [](Object& object, Args) -> Values {
                        Value m = object[K::activeMiniGame];
                        return {m.isTable() && m["finished"].truthy()};
                      })
      .method<Object>("hasActiveIngredientMiniGame",
                      [](Object& object, Args) -> Values {
                        Value m = object[K::activeMiniGame];
                        return {m.isTable() && m["started"].truthy()};
                      })
      .method<Object>("onActorWorkStart", onActorWorkStart)
      .method<Object>("onActorWorkFinish", onActorWorkFinish);
  // Also a global function, so scripts pass the two things to compare with no object in front.
  defineFunction(globals(), "getDirectionBetween", getDirectionBetween);
}

}  // namespace lo
