// `AttendIngredient` (a source that spoils and must be attended, watching up to three others)
// and `Grow` (a source used up by each collect that grows again, perhaps after a product brought).
#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/animation.h"
#include "platform/node.h"
#include "script/sources/sources.h"

namespace lo {

namespace {

const Value kState{"state"}, kWatched{"ingredientsToAttend"}, kAlertActive{"attendAlertActive"},
    kIsPreparing{"isPreparing"}, kWorkingOnMe{"workingOnMe"}, kTimer{"timer"},
    kClickable{"clickable"}, kVisible{"visible"}, kAvailable{"available"},
    kRequirementMet{"RequirementMet"}, kGrowRequirement{"growRequirement"},
    kOrderBalloon{"orderBalloon"}, kFrame{"frame"}, kFrameCount{"frameCount"}, kScale{"scale"};

bool spoiled(const Value& self) {
  return self[kState] == Value("inactive") || self[kState] == Value("decay");
}

bool watchesOthers(const Value& self) {
  Table* l = self[kWatched].asTable();
  return l && l->length() > 0;
}

void eachWatched(const Value& self, const std::function<void(const Value&)>& f) {
  if (Table* l = self[kWatched].asTable())
    for (size_t i = 1; i <= l->length(); ++i) f(l->rawget(Value(double(i))));
}

void showOverhead(const Value& self, const char* overhead, const char* sound, const char* ft) {
  Value id = self[Value(overhead)];
  if (id.isNil()) return;
  Value o = first(invoke(self, "createOverhead", Value(record({{"id", id}, {"parent", self}}))));
  if (Value s = self[Value(sound)]; s.isString()) invoke(self, "playSample", s);
  if (Value f = self[Value(ft)]; o.isTable() && !f.isNil()) o.asTable()->set(Value("frameTime"), f);
}

Values cancelAttendAppearance(Args a) {
  Value self = arg(a, 0);
  invoke(self, "removeOverhead", true);
  selfTable(a).set(kAlertActive, false);
  if (!self["attendAlertLoop"].isNil()) invoke(self, "stopLoopSample");
  return {};
}

Values attendInit(Args a) {
  callClassMethod("IngredientButton", "init", a);
  Table& o = selfTable(a);
  const std::pair<const char*, Value> defaults[] = {
      {"attendAlertTime", 5000},       {"actorPrepareAnimation", "work"},
      {"actorPrepareCycles", -1},      {"actorPrepareFrameTime", 100},
      {"actorPrepareDirection", "up"}, {"actorPrepareDuration", 1000}};
  for (const auto& [k, v] : defaults)
    if (o.get(Value(k)).isNil()) o.set(Value(k), v);
  o.set(Value("showInactiveButton"), o.get(Value("showInactiveButton")) != Value(false));
  o.set(kAlertActive, false);
  o.set(kIsPreparing, false);
  o.set(kWorkingOnMe, false);
  return {};
}

Values attendProductsInitialized(Args a) {
  Value self = arg(a, 0);
  callClassMethod("SpriteExt", "onProductsInitialized", a);
  Value level = currentLevelValue();
  Value list = self[kWatched].isTable() ? self[kWatched] : Value(Table::make());
  for (int i = 1; i <= 3 && level.isTable(); ++i)
    if (Value w = first(
            invoke(level, "getObject", self[Value("ingredientToAttend" + std::to_string(i))]));
        w.isTable())
      list.asTable()->push(w);
  selfTable(a).set(kWatched, list);
  selfTable(a).set(kState, "available");
  return {};
}

Values attendTick(Args a) {
  Value self = arg(a, 0);
  invoke(self, "tick", arg(a, 1));
  Value timer = self[kTimer];
  if (self[kAlertActive].truthy() || self[kState] != Value("available") ||
      self["workTaskCount"].asNumber(0) > 0 || self[kIsPreparing].truthy() || !timer.isTable() ||
      !timer["active"].truthy() ||
      timer["clampedTimeLeft"].asNumber(0) >= self["attendAlertTime"].asNumber(0))
    return {};
  showOverhead(self, "attendAlertOverhead", "attendAlertSound", "attendAlertOverheadFrameTime");
  if (!self["attendAlertAnimation"].isNil())
    invoke(self, "playAnimationWithKeyword", "attendAlert");
  selfTable(a).set(kAlertActive, true);
  return {};
}

Values attendWorkStart(Args a) {
  Value self = arg(a, 0), task = arg(a, 1);
  if (watchesOthers(self) || spoiled(self)) {
    bool wasSpoiled = spoiled(self);
    invoke(self, "cancelAttendAppearance");
    selfTable(a).set(kState, "prepare");
    selfTable(a).set(kIsPreparing, true);
    Value worker = task["actor"];
    Value key = wasSpoiled ? Value("actorPrepareDuration") : Value("prepareDuration");
    double mult =
        worker.isTable() && worker["calcValue"].isCallable()
            ? first(invoke(worker, "calcValue", "actorWorkDurationMultiplier", 1)).asNumber(1)
            : 1;
    double base = first(invoke(self, "calcValue", key, self[key])).asNumber(0);
    invoke(self, "defaultOnWorkStart", task, "actorPrepare", base * mult);
    return {true};
  }
  Values r = callClassMethod("IngredientButton", "onWorkStart", a);
  if (first(r).truthy()) {
    invoke(self, "cancelAttendAppearance");
    selfTable(a).set(kWorkingOnMe, true);
  }
  return r;
}

Values attendWorkFinish(Args a) {
  Value self = arg(a, 0), task = arg(a, 1);
  if (self[kIsPreparing].truthy()) {
    selfTable(a).set(kIsPreparing, false);
    selfTable(a).set(kState, "available");
    invoke(self, "defaultOnWorkFinish", task);
    return {};
  }
  selfTable(a).set(kWorkingOnMe, false);
  if (Value t = self[kTimer]; t.isTable()) invoke(t, "reset");
  return callClassMethod("IngredientButton", "onWorkFinish", a);
}

Values onlyShow(Args a) {
  selfTable(a).set(kVisible, true);
  return {};
}

Values attendDecay(Args a) {
  Value self = arg(a, 0);
  callClassMethod("IngredientButton", "onDecay", a);
  showOverhead(self, "attendOverhead", "attendSound", "attendOverheadFrameTime");
  selfTable(a).set(kClickable, true);
  bool keepShown = self["showInactiveButton"].truthy();
  eachWatched(self, [&](const Value& w) {
    w.asTable()->set(kState, "decay");
    if (keepShown) w.asTable()->rawset(Value("onDeactivate"), fn(onlyShow, "onDeactivate"));
  });
  return {};
}

// --- Grow ----------------------------------------------------------------------------------------

Value requiredId(const Value& self) {
  return Value("#" + toText(self[kGrowRequirement]));
}

Values growInit(Args a) {
  callClassMethod("IngredientButton", "init", a);
  Table& o = selfTable(a);
  if (o.get(Value("timeBeforeGrow")).isNil()) o.set(Value("timeBeforeGrow"), 2000);
  if (o.get(Value("growTime")).isNil()) o.set(Value("growTime"), 2000);
  for (const char* flag : {"startGrown", "scaleGrow"})
    o.set(Value(flag), o.get(Value(flag)) != Value(false));
  bool grown = o.get(Value("startGrown")).truthy();
  bool requirement = !o.get(kGrowRequirement).isNil();
  o.set(kAvailable, grown);
  o.set(kRequirementMet, grown || !requirement);
  o.set(kVisible, grown || requirement);
  return {};
}

Values createOrderBalloon(Args a) {
  Value self = arg(a, 0);
  Value balloon = first(invoke(self, "addChild", "order_balloon_products"));
  if (!balloon.isTable()) return {};
  Value pos = self["overheadPosition"];
  if (Table* b = balloon.asTable()) {
    b->set(K::x, pos[K::x].asNumber(0));
    b->set(K::y, pos[K::y].asNumber(0));
    b->set(kClickable, true);
    b->set(kVisible, true);
  }
  invoke(balloon, "addSlot",
         first(invoke(global("productManager"), "getProductIconId", requiredId(self))));
  invoke(balloon, "update", 1, false);
  invoke(balloon, "show");
  selfTable(a).set(kOrderBalloon, balloon);
  return {};
}

Values resetGrow(Args a) {
  Value self = arg(a, 0);
  Table& o = selfTable(a);
  auto* node = asNode(self);
  bool requirement = !self[kGrowRequirement].isNil();
  o.set(kAvailable, false);
  o.set(kVisible, requirement);
  o.set(kClickable, requirement);
  double frames = self[kFrameCount].asNumber(1);
  bool multi = frames > 1;
  double s = multi && !self["scaleGrow"].truthy() ? 1 : 0;
  if (node) node->scaleX = node->scaleY = s;
  if (arg(a, 1) == Value(false) || !node) return {};
  double growTime = self["growTime"].asNumber(2000);
  Ref<Table> grown = record({{"call", fn(
                                          [](Args c) -> Values {
                                            Value me = arg(c, 0);
                                            me.asTable()->set(kClickable, true);
                                            me.asTable()->set(kAvailable, true);
                                            me.asTable()->set(kState, "available");
                                            if (me["blinkWhenAvailable"].truthy())
                                              invoke(me, "doAvailableBlink");
                                            return {};
                                          },
                                          "grown")}});
  Ref<Table> growing;
  if (multi) {
    growing = record({{"visible", true},
                      {"startframe", 0},
                      {"endframe", frames - 1},
                      {"frametime", growTime / frames},
                      {"duration", growTime}});
    if (self["scaleGrow"].truthy()) growing->set(kScale, 1);
  } else {
    growing = record({{"visible", true}, {kScale, 1}, {"duration", growTime}});
  }
  animateSteps(node, {Value(record({{"delay", self["timeBeforeGrow"].asNumber(2000)}})),
                      Value(growing), Value(grown)});
  if (multi) o.set(kFrame, frames);
  return {};
}

Values checkRequirements(Args a) {
  Value self = arg(a, 0);
  if (self[kGrowRequirement].isNil()) return invoke(self, "resetGrow");
  if (!self[kOrderBalloon].isTable())
    invoke(self, "createOrderBalloon");
  else
    invoke(self[kOrderBalloon], "show");
  selfTable(a).set(kAvailable, false);
  selfTable(a).set(kRequirementMet, false);
  selfTable(a).set(kFrame, 0);
  return {};
}

Values hasRequiredProductOnTray(Args a) {
  Value self = arg(a, 0);
  Value level = currentLevelValue();
  Value tray = level.isTable() ? first(invoke(level, "getTray", global("hero"))) : Value();
  if (!tray.isTable()) return {false};
  Value products = first(invoke(tray, "getProducts", true));
  Value id = requiredId(self);
  if (Table* l = products.asTable())
    for (size_t i = 1; i <= l->length(); ++i) {
      Value p = l->rawget(Value(double(i)));
      if (p[K::name] != id) continue;
      invoke(tray, "removeIconToTarget", p, self);
      invoke(tray, "removeProduct", p);
      return {true};
    }
  return {false};
}

Values growWorkStart(Args a) {
  Value self = arg(a, 0);
  if (!self[kRequirementMet].truthy() &&
      first(callClassMethod("Object", "onWorkStart", a)).truthy()) {
    if (first(invoke(self, "hasRequiredProductOnTray")).truthy()) {
      if (Value b = self[kOrderBalloon]; b.isTable()) invoke(b, "hide");
      return {true};
    }
    invoke(self, "endWorkOnBy", arg(a, 1)["actor"]);
    return {false};
  }
  if (self[kAvailable].truthy()) return callClassMethod("IngredientButton", "onWorkStart", a);
  return {false};
}

Values growWorkFinish(Args a) {
  Value self = arg(a, 0);
  if (!self[kRequirementMet].truthy()) {
    selfTable(a).set(kRequirementMet, true);
    invoke(self, "endWorkOnBy", arg(a, 1)["actor"]);
    invoke(self, "resetGrow");
    return {};
  }
  callClassMethod("IngredientButton", "onWorkFinish", a);
  invoke(self, "checkRequirements");
  return {};
}

}  // namespace

void installAttendIngredient() {
  ClassDef(deriveScriptClass("AttendIngredient", "IngredientButton").get())
      .method("init", attendInit)
      .method("onProductsInitialized", attendProductsInitialized)
      .method("onTick", attendTick)
      .method("cancelAttendAppearance", cancelAttendAppearance)
      .method("getIngredientNameForTrayIcon",
              [](Args a) -> Values {
                if (watchesOthers(arg(a, 0)) || spoiled(arg(a, 0))) return {Value("")};
                return callClassMethod("IngredientButton", "getIngredientNameForTrayIcon", a);
              })
      .method("onWorkStart", attendWorkStart)
      .method("onWorkFinish", attendWorkFinish)
      .method("onWorkCancel",
              [](Args a) -> Values {
                callClassMethod("IngredientButton", "onWorkCancel", a);
                if (Value t = arg(a, 0)[kTimer]; t.isTable()) invoke(t, "reset");
                invoke(arg(a, 0), "cancelAttendAppearance");
                return {};
              })
      .method("onStartPreparing",
              [](Args a) -> Values {
                callClassMethod("IngredientButton", "onStartPreparing", a);
                invoke(arg(a, 0), "cancelAttendAppearance");
                eachWatched(arg(a, 0), [](const Value& w) {
                  if (w[kState] != Value("preparing") && w[kState] != Value("available"))
                    w.asTable()->set(kState, "prepare");
                });
                return {};
              })
      .method("onDecay", attendDecay)
      .method("onDeactivate",
              [](Args a) -> Values {
                selfTable(a).set(kVisible, true);
                selfTable(a).set(kClickable, true);
                return {};
              })
      .method("needsHintArrow", [](Args a) -> Values {
        return {arg(a, 0)[kState] == Value("inactive") &&
                arg(a, 0)["workTaskCount"].asNumber(0) == 0};
      });
}

void installGrow() {
  ClassDef(deriveScriptClass("Grow", "IngredientButton").get())
      .method("init", growInit)
      .method("onLevelStart",
              [](Args a) -> Values {
                callClassMethod("Object", "onLevelStart", a);
                if (!arg(a, 0)["startGrown"].truthy())
                  invoke(arg(a, 0), "checkRequirements");
                else
                  selfTable(a).set(kFrame, arg(a, 0)[kFrameCount]);
                if (arg(a, 0)["startGrown"].truthy() && !arg(a, 0)[kGrowRequirement].isNil())
                  invoke(arg(a, 0), "createOrderBalloon");
                return {};
              })
      .method(
          "hasWorkAvailableFor",
          [](Args a) -> Values {
            Value self = arg(a, 0);
            if (self[kAvailable].truthy()) return {true};
            return {!self[kRequirementMet].truthy() &&
                    first(callClassMethod("IngredientButton", "hasWorkAvailableFor", a)).truthy()};
          })
      .method("onWorkStart", growWorkStart)
      .method("onWorkFinish", growWorkFinish)
      .method("hasRequiredProductOnTray", hasRequiredProductOnTray)
      .method("createOrderBalloon", createOrderBalloon)
      .method("checkRequirements", checkRequirements)
      .method("resetGrow", resetGrow);
}

}  // namespace lo
