// The game's `SpriteExt` and `Object`: the answers to the level's fan-outs, and the work protocol
// (the choice of worker, the work task, the exclusive lock, durations, refusals, availability,
// positions and facing, work minigames and the worker-side hooks).
#include <array>
#include <string>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/level.h"
#include "script/objects/register.h"

namespace lo {

namespace {

const Value kWorkCharacter{"workCharacter"}, kBlockWork{"blockWork"}, kIsWorkActive{"isWorkActive"},
    kEntertainer{"entertainer"}, kSelected{"selected"}, kStation{"station"},
    kEntertainable{"entertainable"}, kBeingWorkedOnBy{"beingWorkedOnBy"},
    kHasWorkAvailable{"hasWorkAvailable"}, kStartWithWorkAvailable{"startWithWorkAvailable"},
    kInitialClickable{"initialClickable"}, kClickable{"clickable"},
    kShowWorkExclamationMark{"showWorkExclamationMark"}, kTriggeredBy{"triggeredBy"},
    kActor{"actor"}, kDuration{"duration"}, kOnWorkStart{"onWorkStart"},
    kOnWorkFinish{"onWorkFinish"}, kGetWorkDurationWith{"getWorkDurationWith"},
    kWrongDuration{"wrongDuration"}, kWrongDirection{"wrongDirection"},
    kWrongAnimation{"wrongAnimation"}, kWrongCycles{"wrongCycles"},
    kWrongFrameTime{"wrongFrameTime"}, kWrongWhenFinished{"wrongWhenFinished"},
    kWrongSoundId{"wrongSoundId"}, kWrongIsBlocking{"wrongIsBlocking"},
    kIsDoingWrongAnimation{"isDoingWrongAnimation"}, kDirection{"direction"},
    kWorkPosRelative{"workPosRelative"}, kWorkPos{"workPos"}, kWorkObject{"workObject"},
    kWorkSoundId{"workSoundId"}, kWorkSoundLooping{"workSoundLooping"},
    kWorkParticle{"workParticle"}, kWorkParticleId{"workParticleId"},
    kWorkMiniGameID{"workMiniGameID"}, kWorkMiniGameLocation{"workMiniGameLocation"},
    kActiveMiniGame{"activeMiniGame"}, kAddWorkTasksAtFront{"addWorkTasksAtFront"},
    kPending{"pendingWorkTaskWithCount"}, kIdleAnimations{"idleAnimations"};

Value self0(Args a) {
  return arg(a, 0);
}

Table& obj(Args a) {
  return *arg(a, 0).asTable();
}

void setDefault(Table& t, const Value& key, const Value& v) {
  if (t.get(key).isNil()) t.set(key, v);
}

Values native(const char* step, Args a) {
  Value f = Value(getClass("Object"))[Value(std::string("native_") + step)];
  return f.isCallable() ? f.call(a) : Values{};
}

Value nameOf(const Value& v) {
  Value n = v.isTable() ? v[K::name] : Value();
  return n.isNil() ? Value("") : n;
}

bool isPlainObject(const Value& self) {
  Table* t = self.asTable();
  return t && classOf(t) == getClass("Object");
}

// The triggering object of a task, when it is another object than self.
Value triggerOf(const Value& self, const Value& task) {
  Value trig = task.isTable() ? task[kTriggeredBy] : Value();
  return trig.isTable() && trig != self ? trig : Value();
}

Values init(Args a) {
  Value self = self0(a);
  Value super = Value(getClass("Object"))[K::superInit];
  if (super.isCallable()) super(self, arg(a, 1));
  Table& o = obj(a);
  Table* decl = arg(a, 1).asTable();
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
  for (const auto& [key, v] : defaults) setDefault(o, Value(key), v);
  o.set(kWrongDirection, o.get(kWrongDirection));
  o.set(kWrongSoundId, o.get(kWrongSoundId));
  if (o.get(kStartWithWorkAvailable) == Value(true)) o.set(kHasWorkAvailable, true);
  setDefault(o, kWorkMiniGameLocation, pointValue(0, 0));
  setDefault(o, kIdleAnimations,
             Value(list({Value(record({{"a", "idle1"}, {"f", 150}, {"c", 1}}))})));
  if (Value ic = declared(kInitialClickable); !ic.isNil()) {
    o.set(kInitialClickable, ic);
    o.set(kClickable, ic);
  } else if (Value c = decl ? decl->rawget(kClickable) : Value(); !c.isNil()) {
    o.set(kInitialClickable, c);
  }
  return {};
}

// The worker for work on this object: its own work character on duty, the selected entertainer
// at an entertainable station, else the engine's default worker.
Values getWorkCharacter(Args a) {
  Value self = self0(a);
  Value wc = self[kWorkCharacter];
  if (wc.isString()) {
    Value level = global("level");
    wc = level.isTable() ? first(invoke(level, "resolveSprite", wc)) : Value();
    obj(a).set(kWorkCharacter, wc);
  }
  if (wc.isTable()) {
    if (wc[kBlockWork] == Value(true)) return {};
    Value active = wc[kIsWorkActive];
    if (active.isCallable()) active = first(invoke(wc, kIsWorkActive));
    if (!active.isFalse()) return {wc};
  }
  Value level = global("level");
  Value ent = level.isTable() ? level[kEntertainer] : Value();
  Value station = self[kStation];
  if (ent.isTable() && ent[kSelected].truthy() && station.isTable() &&
      station[kEntertainable].truthy())
    return {ent};
  return native("getWorkCharacter", a);
}

Values getWorkTarget(Args a) {
  Value self = self0(a), worker = arg(a, 1);
  Value level = global("level");
  Value station = self[kStation];
  if (level.isTable() && worker.isTable() && worker == level[kEntertainer] && station.isTable() &&
      station[kEntertainable].truthy())
    return {station};
  return {self};
}

Values addWorkTaskFor(Args a) {
  Value self = self0(a), worker = arg(a, 1);
  Value em = global("eventManager");
  if (em.isTable()) invoke(em, "eventTrigger", "onCharacterWorkAssigned", self);
  Ref<Table> rec =
      record({{K::class_, "WorkTask"}, {"target", first(invoke(self, "getWorkTarget", worker))}});
  bool front = arg(a, 2).truthy() || self[kAddWorkTasksAtFront].truthy();
  return {first(invoke(worker, front ? "addTaskAtFront" : "addTask", Value(rec)))};
}

Values onClickAddWorkTask(Args a) {
  Value self = self0(a);
  Value worker = first(invoke(self, "getWorkCharacter"));
  if (!worker.isTable()) return {};
  Value task = first(invoke(self, "addWorkTaskFor", worker));
  invoke(self, "playSample", "sound/gameplay/hero/product_clicked");
  return {task};
}

Values onClick(Args a) {
  Values r = native("onClick", a);
  if (!first(r).truthy()) invoke(self0(a), "onClickAddWorkTask");
  return r;
}

Values setWorkAvailable(Args a) {
  Value self = self0(a), available = arg(a, 1);
  Table& o = obj(a);
  if (available.isNil() || o.get(kHasWorkAvailable).isNil()) return {};
  o.set(kHasWorkAvailable, available);
  o.set(kClickable, available.truthy() ? Value(true) : Value(o.get(kInitialClickable).truthy()));
  if (available.truthy() && o.get(kShowWorkExclamationMark).truthy())
    invoke(self, "createOverhead", Value(record({{"id", "exclamation"}, {"parent", self}})));
  else
    invoke(self, "removeOverhead", true);
  return {};
}

bool requireWorker(const Value& worker) {
  qfAssert(worker.isTable(), "Requires a character");
  return worker.isTable();
}

bool lockAllows(const Value& self, const Value& worker) {
  Value holder = self[kBeingWorkedOnBy];
  return holder.isNil() || holder == worker;
}

Values allowWorkOnBy(Args a) {
  if (!requireWorker(arg(a, 1))) return {false};
  return {lockAllows(self0(a), arg(a, 1))};
}

Values allowWork(Args a) {
  if (!requireWorker(arg(a, 1))) return {false};
  bool available = first(invoke(self0(a), "hasWorkAvailableFor", arg(a, 1))).truthy();
  return {available && first(invoke(self0(a), "allowWorkOnBy", arg(a, 1))).truthy()};
}

Values canOrStartWorkOnBy(Args a) {
  if (!lockAllows(self0(a), arg(a, 1))) return {false};
  obj(a).set(kBeingWorkedOnBy, arg(a, 1));
  return {true};
}

Values endWorkOnBy(Args a) {
  Value self = self0(a), worker = arg(a, 1);
  Value holder = self[kBeingWorkedOnBy];
  if (holder.isTable() && holder == worker) {
    obj(a).set(kBeingWorkedOnBy, Value());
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
  Value self = self0(a), task = arg(a, 1);
  Value worker = task[kActor];
  bool allowed = first(invoke(self, "allowWork", worker)).truthy() &&
                 first(invoke(self, "canOrStartWorkOnBy", worker)).truthy();
  if (!allowed) {
    invoke(self, "doWrongAnimation", task);
    return {false};
  }
  invoke(worker, "playDefaultAnimation");
  Value trig = triggerOf(self, task);
  if (trig.isTable() && trig[kOnWorkStart].isCallable() &&
      !first(invoke(trig, kOnWorkStart, task)).truthy()) {
    invoke(self, "doWrongAnimation", task);
    return {false};
  }
  if (isPlainObject(self)) invoke(self, "defaultOnWorkStart", task);
  Values r = native("onWorkStart", a);
  if (first(r).truthy()) invoke(self, "setWorkAvailable", false);
  return r;
}

Values getWorkDurationWith(Args a) {
  Value self = self0(a), worker = arg(a, 1), keyword = arg(a, 2);
  qfAssert(keyword.isString(), "");
  if (!keyword.isString()) return {0};
  Value key(keyword.str() + "Duration");
  double base = first(invoke(self, "calcValue", key, self[key])).asNumber(0);
  double mult = 1;
  if (worker.isTable() && worker["calcValue"].isCallable())
    mult = first(invoke(worker, "calcValue", "actorWorkDurationMultiplier", 1)).asNumber(1);
  return {base * mult};
}

Values defaultOnWorkStart(Args a) {
  Value self = self0(a), task = arg(a, 1);
  Value keyword = arg(a, 2).isNil() ? Value("work") : arg(a, 2);
  Value worker = task[kActor];
  double duration = arg(a, 3).isNumber()
                        ? arg(a, 3).asNumber()
                        : first(invoke(self, "getWorkDurationWith", worker, keyword)).asNumber(0);
  Value trig = triggerOf(self, task);
  if (trig.isTable() && trig[kGetWorkDurationWith].isCallable())
    duration += first(invoke(trig, kGetWorkDurationWith, worker, keyword)).asNumber(0);
  if (Table* t = task.asTable()) t->set(kDuration, duration);
  if (duration == 0) return {};
  qfAssert(worker.isTable(), "");
  invoke(self, "playAnimationWithKeyword", keyword, worker, duration);
  return {};
}

double floorOf(const Value& v) {
  for (const char* key : {"worldFloor", "worldY", "screenY"})
    if (Value f = v.isTable() ? v[key] : Value(); f.isNumber()) return f.asNumber();
  return 0;
}

Values getDirectionBetween(Args a) {
  return {Value(floorOf(arg(a, 1)) < floorOf(arg(a, 0)) ? "up" : "down")};
}

Values playAnimationWithKeyword(Args a) {
  Value self = self0(a);
  std::string kw = arg(a, 1).isString() ? arg(a, 1).str() : "work";
  Value actor = arg(a, 2).isTable() ? arg(a, 2) : self;
  auto field = [&](const char* suffix) { return self[Value(kw + suffix)]; };
  Value dir = field("Direction");
  if (dir == Value("auto"))
    actor.asTable()->set(kDirection, first(getDirectionBetween(Args(std::array{actor, self}))));
  else if (!dir.isNil())
    actor.asTable()->set(kDirection, dir);
  if (Value anim = field("Animation"); !anim.isNil()) {
    Value duration = arg(a, 3).isNil() ? field("Duration") : arg(a, 3);
    Value frameTime = field("FrameTime");
    invoke(actor, "playAnimation", anim, field("Cycles"), frameTime, field("WhenFinished"));
    if (duration.isNumber() && (frameTime.isNil() || frameTime.asNumber(0) < 0))
      invoke(actor, "matchFrameTimeTo", duration);
  }
  Value sound = field("Sound"), loop = field("Loop");
  if (sound.isString() && !sound.str().empty())
    invoke(self, "playSample", sound);
  else if (loop.isString() && !loop.str().empty())
    invoke(self, "loopSample", loop);
  return {};
}

Values doWrongAnimation(Args a) {
  Value self = self0(a), task = arg(a, 1);
  Value wd = self[kWrongDuration];
  if (!wd.isNumber() || wd.asNumber() <= 0 || !task.isTable()) return {};
  task.asTable()->set(kDuration, wd);
  Value worker = task[kActor];
  if (Table* w = worker.asTable()) w->set(kDirection, self[kWrongDirection]);
  Value anim = arg(a, 2);
  if (anim.isNil()) anim = self[kWrongAnimation];
  if (anim.isNil()) anim = Value("shakeno");
  Value frameTime = self[kWrongFrameTime];
  invoke(worker, "playAnimation", anim, self[kWrongCycles], frameTime, self[kWrongWhenFinished]);
  if (frameTime.asNumber(-1) < 0) invoke(worker, "matchFrameTimeTo", wd);
  if (Value s = self[kWrongSoundId]; s.isString() && !s.str().empty())
    invoke(self, "playSample", s);
  if (!self[kWrongIsBlocking].truthy()) return {};
  obj(a).set(kIsDoingWrongAnimation, true);
  return {true};
}

Values onWorkFinish(Args a) {
  Value self = self0(a), task = arg(a, 1);
  invoke(self, "endWorkOnBy", task[kActor]);
  Value trig = triggerOf(self, task);
  if (trig.isTable() && trig[kOnWorkFinish].isCallable()) invoke(trig, kOnWorkFinish, task);
  native("onWorkFinish", a);
  invoke(self, "defaultOnWorkFinish", task);
  return {};
}

Values onWorkCancel(Args a) {
  if (lockAllows(self0(a), arg(a, 1)[kActor])) obj(a).set(kBeingWorkedOnBy, Value());
  return {};
}

Values characterOnWorkFinish(Args a) {
  Value worker = arg(a, 1)[kActor];
  if (!worker.isTable() || worker[kPending].asNumber(0) != 0) return {};
  invoke(worker, "playDefaultAnimation");
  worker.asTable()->set(kDirection, "down");
  return {};
}

Values getWorkPos(Args a) {
  Value self = self0(a);
  if (Value rel = self[kWorkPosRelative]; rel.isTable()) {
    Value global = first(invoke(self, "toGlobal", rel));
    Value level = ::lo::global("level");
    obj(a).set(kWorkPos, level.isTable() ? first(invoke(level, "toLocal", global)) : global);
  }
  Value pos = self[kWorkPos];
  if (!pos.isTable() || (pos[K::x].asNumber(0) == 0 && pos[K::y].asNumber(0) == 0)) return {};
  return {pos};
}

Value openMiniGame(Args a, const Value& id, const Value& location, const Value& anchor) {
  Value level = global("level");
  Value dialog =
      level.isTable() ? first(invoke(level, "createMiniGame", id, location, anchor)) : Value();
  obj(a).set(kActiveMiniGame, dialog);
  return dialog;
}

Values createWorkMiniGame(Args a) {
  Value self = self0(a);
  Value id = self[kWorkMiniGameID];
  if (id.isNil()) return {false};
  openMiniGame(a, id, self[kWorkMiniGameLocation], Value());
  return {true};
}

Values createMiniGameIngredient(Args a) {
  Value self = self0(a);
  openMiniGame(a, arg(a, 1), arg(a, 2), arg(a, 3));
  Value worker = first(invoke(self, "getWorkCharacter"));
  Value task = worker.isTable()
                   ? first(invoke(worker, "addTaskAtFront",
                                  Value(record({{K::class_, "Task"}, {kDuration, -1}}))))
                   : Value();
  setGlobal("MainTaskForIngredients", task);
  return {true};
}

Values onActorWorkStart(Args a) {
  Value self = self0(a), task = arg(a, 1);
  Value object = task[kWorkObject];
  if (!object.isTable()) return {};
  if (!arg(a, 2).truthy()) {
    invoke(object, "doWrongAnimation", task);
    return {};
  }
  Value sound = object[kWorkSoundId];
  if (sound.isString() && !sound.str().empty())
    invoke(self, object[kWorkSoundLooping].truthy() ? "loopSample" : "playSample", sound);
  if (Value p = object[kWorkParticle]; p.isTable()) invoke(p, "start");
  return {};
}

Values onActorWorkFinish(Args a) {
  Value self = self0(a), task = arg(a, 1);
  invoke(self, "stopLoopSample");
  Value object = task[kWorkObject];
  if (Value p = object.isTable() ? object[kWorkParticle] : Value(); p.isTable()) invoke(p, "stop");
  return {};
}

Values onLevelInitialized(Args a) {
  Value self = self0(a);
  Value base = Value(getClass("SpriteExt"))["onLevelInitialized"];
  if (base.isCallable()) base.call(a);
  native("onLevelInitialized", a);
  Value id = self["workParticleId"];
  Value level = global("level");
  if (!id.isNil() && level.isTable())
    obj(a).set(kWorkParticle, first(invoke(level, "getChild", id)));
  return {};
}

Values addTasks(Args a) {
  Value self = self0(a);
  Value ts = global("taskSystem");
  if (!ts.isTable()) return {Value(Table::make())};
  Value descs = first(invoke(ts, "wrapSingleTable", arg(a, 1)));
  if (Table* list = descs.asTable())
    for (size_t i = 1; i <= list->length(); ++i)
      if (Table* d = list->rawget(Value(double(i))).asTable(); d && d->get(kActor).isNil())
        d->set(kActor, self);
  Value tasks = first(invoke(ts, "addTasks", descs));
  return {tasks.isTable() ? tasks : Value(Table::make())};
}

}  // namespace

void installSpriteExtScripts() {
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
  for (const auto& [step, f] : steps) overrideKeepingNative(cls, step, f);
  ClassDef(cls)
      .method("init", init)
      .method("onLevelStart",
              [](Args a) -> Values {
                invoke(self0(a), "setWorkAvailable", self0(a)[kHasWorkAvailable]);
                return {};
              })
      .method("onLevelEnd",
              [](Args a) -> Values {
                invoke(self0(a), "removeOverhead", true);
                invoke(self0(a), "setWorkAvailable", false);
                return {};
              })
      .method("onWorkCancel", onWorkCancel)
      .method("getWorkPos", getWorkPos)
      .method("getWorkTarget", getWorkTarget)
      .method("onClickAddWorkTask", onClickAddWorkTask)
      .method("addWorkTaskFor", addWorkTaskFor)
      .method("setWorkAvailable", setWorkAvailable)
      .method("hasWorkAvailableFor",
              [](Args a) -> Values { return {!self0(a)[kHasWorkAvailable].isFalse()}; })
      .method("allowWorkOnBy", allowWorkOnBy)
      .method("allowWork", allowWork)
      .method("canOrStartWorkOnBy", canOrStartWorkOnBy)
      .method("endWorkOnBy", endWorkOnBy)
      .method("defaultOnWorkStart", defaultOnWorkStart)
      .method("getWorkDurationWith", getWorkDurationWith)
      .method("playAnimationWithKeyword", playAnimationWithKeyword)
      .method("doWrongAnimation", doWrongAnimation)
      .method("doWrongAnimationOnCharacter",
              [](Args a) -> Values {
                Value task(record({{kActor, arg(a, 1)}}));
                return invoke(self0(a), "doWrongAnimation", task, arg(a, 2));
              })
      .method("defaultOnWorkFinish",
              [](Args a) -> Values {
                invoke(self0(a), "stopLoopSample");
                return invoke(self0(a), "characterOnWorkFinish", arg(a, 1));
              })
      .method("characterOnWorkFinish", characterOnWorkFinish)
      .method("addTasks", addTasks)
      .method("addTask",
              [](Args a) -> Values {
                Value tasks = first(invoke(self0(a), "addTasks", arg(a, 1)));
                return {tasks.isTable() ? tasks[1] : Value()};
              })
      .method("createWorkMiniGame", createWorkMiniGame)
      .method("createMiniGameIngredient", createMiniGameIngredient)
      .method("hasActiveWorkMiniGame",
              [](Args a) -> Values {
                Value m = self0(a)[kActiveMiniGame];
                return {m.isTable() && m["finished"].truthy()};
              })
      .method("hasActiveIngredientMiniGame",
              [](Args a) -> Values {
                Value m = self0(a)[kActiveMiniGame];
                return {m.isTable() && m["started"].truthy()};
              })
      .method("onActorWorkStart", onActorWorkStart)
      .method("onActorWorkFinish", onActorWorkFinish);
  globals().rawset(Value("getDirectionBetween"), fn(getDirectionBetween, "getDirectionBetween"));
}

}  // namespace lo
