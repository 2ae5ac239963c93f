// The order tasks of the scripted side objectives: `ProductTask` (products delivered to a story
// character from the heroine's tray), `MinigameTask` (a service whose minigame the heroine plays
// at the character) and `Minigame_ImmediateTask` (a minigame opened at once). While they run they
// replace the click and work handling of their actor and give it back when they end; they end
// only through their own `finish`, and by themselves when the level stage changes.
//
// Decided here:
// - A minigame that times out or cannot open ends the minigame task that waits for it: a
//   `MinigameTask` whose minigame closed failed ends (the worker's hold with it) on its next
//   update, as one that opened none does once the click's work has started; a
//   `Minigame_ImmediateTask` likewise ends on its next update.
// - A second minigame task takes `CurrentMinigameTask`; an earlier one that still waits is then
//   no longer told and ends the same way once its own minigame has closed.
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/keys.h"
#include "platform/node.h"
#include "platform/task_system.h"
#include "script/events/event_support.h"
#include "script/keys.h"
#include "script/super_call.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

const Value kCustomer{"customer"}, kOrderBalloon{"orderBalloon"}, kPool{"taskObjectsPool"},
    kAdditive{"taskObjectAdditive"}, kShown{"orderBalloonProducts"},
    kDelivered{"numDeliveredProducts"}, kOrigAdditive{"origNumProdAdditive"},
    kOrigNormal{"origNumProductNormal"}, kTotal{"productTimeOrderTotal"},
    kTimeLeft{"productTimeOrder"}, kNextIn{"timeOrderAdditiveProduct"},
    kGreenRect{"shouldShowGreenRect"}, kCanStart{"canStartTimer"}, kMaking{"isMakingOrder"},
    kOrderFinished{"isOrderFinished"}, kLevelStage{"levelStage"}, kPlaying{"playingAnimation"},
    kTimerActive{"timerActive"}, kMinigameDialog{"minigameDialog"},
    kBlocking{"MainTaskProductTask"}, kProductNames{"productNames"}, kTimeOrder{"timeOrder"},
    kAdditiveProduct{"additiveProduct"}, kFailProductStep{"failProductTaskFailStep"},
    kFailMinigameStep{"failMinigameTaskFailStep"}, kOnPassed{"onPassedAnimation"},
    kOnFailed{"onFailedAnimation"}, kMinigameName{"minigameName"},
    kMinigameLocation{"minigameLocation"}, kMinigameAnchor{"minigameAnchor"},
    kPreviousOnClick{"previous_onClick"}, kOrigClickable{"orig_clickable"},
    kOrigOnWorkStart{"orig_onWorkStart"}, kOrigAllowWork{"orig_allowWork"}, kAllowWork{"allowWork"},
    kOwner{"orderTaskOwner"}, kEnded{"orderTaskEnded"}, kWorkStarted{"minigameWorkStarted"},
    kInterval{"additiveProductInterval"};

Value me(Task& t) {
  return Value(static_cast<Table*>(&t));
}

double num(const Value& t, const Value& key, double fallback = 0) {
  return t.isTable() ? t[key].asNumber(fallback) : fallback;
}

Value levelStage() {
  Value level = levelValue();
  return level.isTable() ? level[kLevelStage] : Value();
}

// A step of the running scripted event, when one runs.
void eventStep(const char* op) {
  if (Value event = global("ActiveEvent"); event.isTable()) invoke(event, op);
}

Value iconOf(const Value& product) {
  Value pm = global("productManager");
  return pm.isTable() ? first(invoke(pm, "getProductIconId", product)) : product;
}

// Plays the animation unless one of the task's plays; its end clears the mark.
void triggerAnimation(Task& t, const Value& id) {
  if (id.isNil() || t.get(kPlaying).truthy()) return;
  t.set(kPlaying, true);
  if (!events::playAnimation(id, me(t), "animationEnded").isTable()) t.set(kPlaying, false);
}

Values animationEnded(Task& t, Args) {
  t.set(kPlaying, false);
  return {};
}

// The order balloon over the actor, shown as its overhead.
Value makeBalloon(const Value& actor) {
  Value balloon = first(invoke(
      actor, "addChild",
      Value(record(
          {{K::class_, "OrderBalloon"}, {K::name, "orderBalloon"}, {"showDuringStory", true}}))));
  invoke(actor, "createOverhead", Value(record({{"balloon", balloon}, {"parent", actor}})));
  return balloon;
}

void hideBalloon(const Value& balloon) {
  if (!balloon.isTable()) return;
  invoke(balloon, "SetFraction", 0);
  invoke(balloon, "hideTimeBar");
  invoke(balloon, "hide");
}

// The actor's own handlers, kept on it while the task replaces them.
void keepHandlers(const Value& actor, const Value& task, bool work) {
  Table& a = *actor.asTable();
  a.set(kPreviousOnClick, a.rawget(K::onClick));
  a.set(kOrigClickable, a.get(K::clickable));
  a.set(kOrigOnWorkStart, a.rawget(K::onWorkStart));
  if (work) a.set(kOrigAllowWork, a.rawget(kAllowWork));
  a.set(kOwner, task);
  a.set(K::clickable, true);
}

void restoreHandlers(const Value& actor, bool work) {
  Table* a = actor.asTable();
  if (!a || a->get(kOwner).isNil()) return;
  a->rawset(K::onClick, a->get(kPreviousOnClick));
  a->set(K::clickable, a->get(kOrigClickable));
  a->rawset(K::onWorkStart, a->get(kOrigOnWorkStart));
  if (work) a->rawset(kAllowWork, a->get(kOrigAllowWork));
  for (const Value& k :
       {kPreviousOnClick, kOrigClickable, kOrigOnWorkStart, kOrigAllowWork, kOwner})
    a->set(k, Value());
}

Values classCall(const Value& method, Args a) {
  Table* cls = classOf(arg(a, 0).asTable());
  Value f = cls ? Value(cls)[method] : Value();
  return f.isCallable() ? f.call(a) : Values{};
}

Value ownerOf(Args a) {
  return arg(a, 0)[kOwner];
}

// ---- ProductTask ----

Table& listOf(Task& t, const Value& key) {
  return rawTableAt(t, key);
}

void removeFirst(Table& list, const Value& v) {
  size_t n = list.length();
  for (size_t i = 1; i <= n; ++i) {
    if (list.rawget(Value(double(i))) != v) continue;
    for (size_t j = i; j < n; ++j) list.rawset(Value(double(j)), list.rawget(Value(double(j + 1))));
    list.rawset(Value(double(n)), Value());
    return;
  }
}

Values removeProductFromTheBalloon(Task& t, Args a) {
  Value product = arg(a, 0), balloon = t.get(kOrderBalloon);
  invoke(balloon, "removeSlot", iconOf(product));
  removeFirst(listOf(t, kShown), product);
  t.set(kCanStart, true);
  if (num(balloon, Value("slotCount")) == 0) hideBalloon(balloon);
  return {};
}

Values giveProductsToCustomer(Task& t, Args a) {
  Value tray = arg(a, 0), product = arg(a, 1);
  invoke(me(t), "removeProductFromTheBalloon", product[K::name]);
  invoke(tray, "removeIconToTarget", product, t.get(kCustomer));
  invoke(tray, "removeProduct", product);
  t.set(kDelivered, num(me(t), kDelivered) + 1);
  return {};
}

Values productWorkStart(Args a) {
  Value task = ownerOf(a);
  Task* t = asTask(task);
  Value level = levelValue();
  Value tray = level.isTable() ? first(invoke(level, "getTray", global("hero"))) : Value();
  Value products = tray.isTable() ? first(invoke(tray, "getProducts", false)) : Value();
  int delivered = 0;
  std::vector<Value> onTray;
  if (Table* list = products.asTable())
    for (size_t i = 1; i <= list->length(); ++i) onTray.push_back(list->rawget(Value(double(i))));
  for (const Value& p : onTray) {
    if (!t || !tableContains(Value(&listOf(*t, kShown)), p[K::name])) continue;
    invoke(task, "giveProductsToCustomer", tray, p);
    ++delivered;
    classCall(K::onWorkStart, a);
  }
  return {Value(delivered > 0)};
}

Values productInit(Task& t, Args) {
  t.set(kDelivered, 0);
  t.set(kPlaying, false);
  return {};
}

Values productStart(Task& t, Args) {
  Value self = me(t), actor = t.get(K::actor);
  if (!actor.isTable()) return {Value(false)};
  t.set(kCustomer, actor);
  t.set(kLevelStage, levelStage());
  keepHandlers(actor, self, true);
  Table& a = *actor.asTable();
  a.rawset(K::onClick, fn(
                           [](Args b) -> Values {
                             if (Table* task = ownerOf(b).asTable()) task->set(kCanStart, false);
                             return classCall(K::onClick, b);
                           },
                           "onClick"));
  a.rawset(kAllowWork, fn([](Args) -> Values { return {true}; }, "allowWork"));
  a.rawset(K::onWorkStart, fn(productWorkStart, "onWorkStart"));
  t.set(kOrderBalloon, makeBalloon(actor));
  Ref<Table> pool = Table::make(), queue = Table::make();
  if (Table* names = t.get(kProductNames).asTable())
    for (size_t i = 1; i <= names->length(); ++i) {
      pool->push(names->rawget(Value(double(i))));
      queue->push(names->rawget(Value(double(i))));
    }
  t.set(kPool, Value(pool));
  t.set(kAdditive, Value(queue));
  t.set(kShown, Value(Table::make()));
  t.set(kOrigAdditive, double(pool->length()));
  t.set(kOrigNormal, double(pool->length()));
  double limit = num(self, kTimeOrder);
  t.set(kGreenRect, limit > 0);
  t.set(kTotal, limit);
  t.set(kTimeLeft, limit);
  // The record's interval; the field of that name counts down to the next product.
  t.set(kInterval, t.get(kNextIn));
  t.set(kNextIn, 0);
  t.set(kCanStart, false);
  t.set(kMaking, false);
  t.set(kOrderFinished, false);
  return {};
}

void startOrderClock(Task& t) {
  t.set(kCanStart, true);
  t.set(kMaking, true);
  if (t.get(kGreenRect).truthy()) invoke(t.get(kOrderBalloon), "showTimeBar");
}

Values updateAdditiveProducts(Task& t, Args a) {
  Table& queue = listOf(t, kAdditive);
  if (queue.length() == 0) return {};
  double next = num(me(t), kNextIn) - arg(a, 0).asNumber(0);
  t.set(kNextIn, next);
  bool firstOne = double(queue.length()) == num(me(t), kOrigAdditive);
  if (next >= 0 && !firstOne) return {};
  Value product = queue.rawget(Value(1));
  removeFirst(queue, product);
  Value balloon = t.get(kOrderBalloon);
  invoke(balloon, "addSlot", iconOf(product));
  listOf(t, kShown).push(product);
  invoke(balloon, "update", 1, false);
  t.set(kNextIn, t.get(kInterval));
  if (queue.length() == 0) startOrderClock(t);
  return {};
}

Values makeAFullOrder(Task& t, Args) {
  Table& queue = listOf(t, kAdditive);
  Ref<Table> icons = Table::make();
  for (size_t i = 1; i <= queue.length(); ++i) {
    Value product = queue.rawget(Value(double(i)));
    icons->push(iconOf(product));
    listOf(t, kShown).push(product);
  }
  t.set(kAdditive, Value(Table::make()));
  Value balloon = t.get(kOrderBalloon);
  invoke(balloon, "addSlots", Value(icons));
  invoke(balloon, "update", 1, false);
  startOrderClock(t);
  return {};
}

Values updateFullOrder(Task& t, Args) {
  if (!t.get(kMaking).truthy()) invoke(me(t), "makeAFullOrder");
  return {};
}

Values isProductConditionReached(Task& t, Args) {
  return {Value(num(me(t), kDelivered) == num(me(t), kOrigNormal))};
}

Values checkProductCondition(Task& t, Args) {
  if (!first(invoke(me(t), "isProductConditionReached")).truthy()) return {};
  t.set(kOrderFinished, true);
  eventStep("passStep");
  triggerAnimation(t, t.get(kOnPassed));
  invoke(me(t), K::finish);
  return {};
}

Values updateTimer(Task& t, Args a) {
  if (!t.get(kCanStart).truthy()) return {};
  Value balloon = t.get(kOrderBalloon);
  if (num(balloon, Value("slotCount")) > 0) {
    if (!t.get(kGreenRect).truthy()) return {};
    double left = num(me(t), kTimeLeft) - arg(a, 0).asNumber(0);
    t.set(kTimeLeft, left);
    invoke(balloon, "SetFraction", left / num(me(t), kTotal, 1));
    return {};
  }
  invoke(me(t), "checkProductCondition");
  return {};
}

Values doOutOfTimeSteps(Task& t, Args) {
  t.set(kOrderFinished, true);
  if (t.get(kFailProductStep).truthy()) eventStep("failStep");
  triggerAnimation(t, t.get(kOnFailed));
  invoke(me(t), K::finish);
  return {};
}

Values productUpdate(Task& t, Args a) {
  if (!t.running()) return {Value(false)};
  if (levelStage() != t.get(kLevelStage)) {
    invoke(me(t), K::finish);
    return {Value(false)};
  }
  Value self = me(t);
  invoke(self, t.get(kAdditiveProduct).truthy() ? "updateAdditiveProducts" : "updateFullOrder",
         arg(a, 0));
  invoke(self, "updateTimer", arg(a, 0));
  if (t.running() && t.get(kGreenRect).truthy() && num(self, kTimeLeft) < 0 &&
      !t.get(kOrderFinished).truthy())
    invoke(self, "doOutOfTimeSteps");
  return {Value(false)};
}

Values productFinish(Task& t, Args a) {
  bool first = !t.get(kEnded).truthy();
  t.set(kEnded, true);
  callSuper("ProductTask", K::finish, t, a);
  if (!first) return {};
  Value level = levelValue();
  if (level.isTable() && level["isGamePlayLevel"].truthy()) hideBalloon(t.get(kOrderBalloon));
  restoreHandlers(t.get(kCustomer), true);
  t.set(kOrderFinished, true);
  for (const Value& k : {kPool, kAdditive, kShown}) t.set(k, Value(Table::make()));
  return {};
}

// ---- MinigameTask and Minigame_ImmediateTask ----

bool isCurrent(Task& t) {
  return global("CurrentMinigameTask") == me(t);
}

void forgetCurrent(Task& t) {
  if (isCurrent(t)) setGlobal("CurrentMinigameTask", Value());
}

Value openMinigame(Task& t, const Value& id) {
  Value level = levelValue();
  Value dialog = level.isTable() && !id.isNil()
                     ? first(invoke(level, "createMiniGame", id, t.get(kMinigameLocation),
                                    t.get(kMinigameAnchor)))
                     : Value();
  t.set(kMinigameDialog, dialog);
  return dialog;
}

Values minigameWorkStart(Args a) {
  Value task = ownerOf(a), work = arg(a, 1);
  Task* t = asTask(task);
  if (!t) return classCall(K::onWorkStart, a);
  Value pm = global("productManager");
  Value product("#" + toText(t->get(kMinigameName)));
  Value id = pm.isTable() ? first(invoke(pm, "getProductMiniGame", product)) : Value();
  Value dialog = openMinigame(*t, id);
  t->set(kWorkStarted, true);
  Value worker = work.isTable() ? work[K::actor] : Value();
  if (dialog.isTable() && worker.isTable())
    t->set(kBlocking, first(invoke(worker, "addTaskAtFront",
                                   Value(record({{K::class_, "Task"}, {K::duration, -1}})))));
  classCall(K::onWorkStart, a);
  return {true};
}

Values minigameStart(Task& t, Args) {
  Value self = me(t), actor = t.get(K::actor);
  if (!actor.isTable()) return {Value(false)};
  t.set(kCustomer, actor);
  setGlobal("CurrentMinigameTask", self);
  t.set(kTimerActive, true);
  t.set(kLevelStage, levelStage());
  double limit = num(self, kTimeOrder);
  t.set(kTotal, limit);
  t.set(kTimeLeft, limit);
  Value balloon = makeBalloon(actor);
  t.set(kOrderBalloon, balloon);
  invoke(balloon, "showTimeBar");
  invoke(balloon, "addSlot", iconOf(Value("#" + toText(t.get(kMinigameName)))));
  invoke(balloon, "update", 1, false);
  keepHandlers(actor, self, false);
  Table& a = *actor.asTable();
  a.rawset(K::onClick, fn(
                           [](Args b) -> Values {
                             if (Table* task = ownerOf(b).asTable()) task->set(kTimerActive, false);
                             return classCall(K::onClick, b);
                           },
                           "onClick"));
  a.rawset(K::onWorkStart, fn(minigameWorkStart, "onWorkStart"));
  return {};
}

void runOutOfTime(Task& t) {
  if (t.get(kFailMinigameStep).truthy()) eventStep("failStep");
  triggerAnimation(t, t.get(kOnFailed));
  invoke(me(t), K::finish);
}

// Whether the task's minigame has ended without telling it, or the work opened none: then the
// task ends, failed, and lets its worker go.
bool minigameLost(Task& t) {
  Value dialog = t.get(kMinigameDialog);
  if (!dialog.isTable()) return t.get(kWorkStarted).truthy();
  return dialog["finished"].truthy();
}

Values minigameUpdate(Task& t, Args a) {
  if (!t.running()) return {Value(false)};
  if (levelStage() != t.get(kLevelStage)) {
    invoke(me(t), K::finish);
    return {Value(false)};
  }
  Value dialog = t.get(kMinigameDialog);
  if (minigameLost(t)) {
    if (dialog.isTable() && !dialog["failed"].truthy())
      invoke(me(t), "minigameDelivered");
    else
      runOutOfTime(t);
    return {Value(false)};
  }
  if (!t.get(kTimerActive).truthy()) return {Value(false)};
  double left = num(me(t), kTimeLeft) - arg(a, 0).asNumber(0);
  t.set(kTimeLeft, left);
  invoke(t.get(kOrderBalloon), "SetFraction", left / num(me(t), kTotal, 1));
  if (left < 0) runOutOfTime(t);
  return {Value(false)};
}

Values finishBlockingTask(Task& t, Args) {
  Value blocking = t.get(kBlocking);
  Value ts = global("taskSystem");
  if (blocking.isTable() && ts.isTable()) invoke(ts, "cancelTask", blocking);
  return {};
}

Values minigameFinish(Task& t, Args a) {
  bool first = !t.get(kEnded).truthy();
  t.set(kEnded, true);
  if (first) invoke(me(t), "finishBlockingTask");
  callSuper("MinigameTask", K::finish, t, a);
  if (!first) return {};
  hideBalloon(t.get(kOrderBalloon));
  restoreHandlers(t.get(kCustomer), false);
  t.set(kOrderFinished, true);
  forgetCurrent(t);
  return {};
}

Values minigameDelivered(Task& t, Args) {
  if (t.get(kEnded).truthy()) return {};
  triggerAnimation(t, t.get(kOnPassed));
  invoke(me(t), K::finish);
  eventStep("passStep");
  forgetCurrent(t);
  t.set(kBlocking, Value());
  return {};
}

Values immediateStart(Task& t, Args) {
  setGlobal("CurrentMinigameTask", me(t));
  openMinigame(t, t.get(kMinigameName));
  return {};
}

// The minigame that never opened, or closed without telling the task, ends it.
Values immediateUpdate(Task& t, Args) {
  Value dialog = t.get(kMinigameDialog);
  if (t.running() && (!dialog.isTable() || dialog["finished"].truthy())) invoke(me(t), K::finish);
  return {Value(false)};
}

Values immediateFinish(Task& t, Args a) {
  callSuper("Minigame_ImmediateTask", K::finish, t, a);
  forgetCurrent(t);
  return {};
}

Values triggerAnimationMethod(Task& t, Args a) {
  triggerAnimation(t, arg(a, 0));
  return {};
}

using Hook = Values (*)(Task&, Args);

// An order task class with its life and its animation mark.
ClassDef orderTaskClass(const char* name, Hook start, Hook update, Hook finish) {
  return taskClass(name)
      .method<Task>("start", start)
      .method<Task>("update", update)
      .method<Task>("finish", finish)
      .method<Task>("triggerAnimation", triggerAnimationMethod)
      .method<Task>("animationEnded", animationEnded);
}

}  // namespace

void installOrderTasks() {
  orderTaskClass("ProductTask", productStart, productUpdate, productFinish)
      .method<Task>("init", productInit)
      .method<Task>("updateAdditiveProducts", updateAdditiveProducts)
      .method<Task>("updateFullOrder", updateFullOrder)
      .method<Task>("makeAFullOrder", makeAFullOrder)
      .method<Task>("updateTimer", updateTimer)
      .method<Task>("checkProductCondition", checkProductCondition)
      .method<Task>("isProductConditionReached", isProductConditionReached)
      .method<Task>("doOutOfTimeSteps", doOutOfTimeSteps)
      .method<Task>("giveProductsToCustomer", giveProductsToCustomer)
      .method<Task>("removeProductFromTheBalloon", removeProductFromTheBalloon);
  orderTaskClass("MinigameTask", minigameStart, minigameUpdate, minigameFinish)
      .method<Task>("minigameDelivered", minigameDelivered)
      .method<Task>("finishBlockingTask", finishBlockingTask);
  taskClass("Minigame_ImmediateTask")
      .method<Task>("start", immediateStart)
      .method<Task>("update", immediateUpdate)
      .method<Task>("finish", immediateFinish)
      .method<Task>("minigameDelivered", [](Task& t, Args) -> Values {
        invoke(me(t), K::finish);
        forgetCurrent(t);
        return {};
      });
}

}  // namespace lo
