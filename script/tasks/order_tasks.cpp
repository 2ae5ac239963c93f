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
#include "engine/fields.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/keys.h"
#include "platform/core/node.h"
#include "platform/level/object.h"
#include "platform/tasks/task_system.h"
#include "script/events/event_support.h"
#include "script/keys.h"
#include "script/super_call.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

// Runs orders that borrow an actor: a task saves the actor's handlers, puts its own in their
// place, shows an order balloon and gives everything back in its finish step. The replaced
// handlers find their task through the actor's `orderTaskOwner`, and the steps call each other by
// name through the task. The update steps return false, so an order ends through `finish`, reached
// by delivery, a lapsed time limit, a lost minigame or a changed level stage. The immediate
// minigame task borrows no actor and only follows its dialog. `CurrentMinigameTask` is global
// state shared by both minigame classes.
Value me(Task& t) {
  return Value(static_cast<Table*>(&t));
}

// Nil without a level. The order tasks save the stage at start and finish themselves when an
// update sees another one.
Value levelStage() {
  Value level = levelValue();
  return level.isTable() ? level[K::levelStage] : Value();
}

// A step of the running scripted event, when one runs.
void eventStep(const char* op) {
  if (Value event = global("ActiveEvent"); event.isTable()) invoke(event, op);
}

// Without a product manager the product itself serves as the icon. Slots are added and removed
// through this same mapping, so the two always name the same slot.
Value iconOf(const Value& product) {
  Value pm = global("productManager");
  return pm.isTable() ? first(invoke(pm, "getProductIconId", product)) : product;
}

// Plays the animation unless one of the task's plays; its end clears the mark.
void triggerAnimation(Task& t, const Value& id) {
  if (id.isNil() || t.get(K::playingAnimation).truthy()) return;
  // Marked before the call, so that an end reported during playAnimation is not overwritten. If
  // nothing was started no end will come, and the mark is cleared here.
  t.set(K::playingAnimation, true);
  if (!events::playAnimation(id, me(t), "animationEnded").isTable())
    t.set(K::playingAnimation, false);
}

Values animationEnded(Task& t, Args) {
  t.set(K::playingAnimation, false);
  return {};
}

// The order balloon over the actor, shown as its overhead over the one it shows until the task
// ends.
Value makeBalloon(const Value& actor) {
  Value balloon = first(invoke(
      actor, "addChild",
      Value(record(
          {{K::class_, "OrderBalloon"}, {K::name, "orderBalloon"}, {"showDuringStory", true}}))));
  coverOverhead(actor, balloon);
  return balloon;
}

// Accepts a missing balloon, as a task may finish without having made one.
void hideBalloon(const Value& balloon) {
  if (!balloon.isTable()) return;
  invoke(balloon, "SetFraction", 0);
  invoke(balloon, "hideTimeBar");
  invoke(balloon, "hide");
}

// The actor's own handlers, kept on it while the task replaces them.
void keepHandlers(const Value& actor, const Value& task, bool work) {
  // The actor must be a table, and this has to run before the task writes its handlers, or it
  // would save those instead. The handlers are read raw: nil means that the actor had none of its
  // own and used its class's, and writing that nil back uncovers the class handler again.
  // `clickable` is saved as the value in effect.
  Table& a = *actor.asTable();
  a.set(K::previous_onClick, a.rawget(K::onClick));
  a.set(K::orig_clickable, a.get(K::clickable));
  a.set(K::orig_onWorkStart, a.rawget(K::onWorkStart));
  if (work) a.set(K::orig_allowWork, a.rawget(K::allowWork));
  // Serves both as the link from the actor to its task and as the mark that there is something to
  // restore.
  a.set(K::orderTaskOwner, task);
  a.set(K::clickable, true);
}

// Does nothing without an owner mark, so a second call can't overwrite the handlers with the
// emptied save fields. `work` must match the value given to keepHandlers: with true after false,
// an `allowWork` of the actor's own would be replaced by a nil that was never saved.
void restoreHandlers(const Value& actor, bool work) {
  Table* a = actor.asTable();
  if (!a || a->get(K::orderTaskOwner).isNil()) return;
  a->rawset(K::onClick, a->get(K::previous_onClick));
  a->set(K::clickable, a->get(K::orig_clickable));
  a->rawset(K::onWorkStart, a->get(K::orig_onWorkStart));
  if (work) a->rawset(K::allowWork, a->get(K::orig_allowWork));
  for (const Value& k : {K::previous_onClick, K::orig_clickable, K::orig_onWorkStart,
                         K::orig_allowWork, K::orderTaskOwner})
    a->set(k, Value());
}

// Looks the method up on the class of the first argument, not on the actor itself, because the
// actor's own field holds the replacement that is calling and would call itself without end.
// Returns an empty result when the class has no such method.
Values classCall(const Value& method, Args a) {
  Table* cls = classOf(arg(a, 0).asTable());
  Value f = cls ? Value(cls)[method] : Value();
  return f.isCallable() ? f.call(a) : Values{};
}

Value ownerOf(Args a) {
  return arg(a, 0)[K::orderTaskOwner];
}

// ---- ProductTask ----

Table& listOf(Task& t, const Value& key) {
  return rawTableAt(t, key);
}

// Removes one entry and closes the gap, so equal entries count separately. Removing "a" from {a,
// b, a} shifts b and a down and clears position 3, which leaves {b, a}. A value that isn't in the
// list changes nothing.
void removeFirst(Table& list, const Value& v) {
  size_t n = list.length();
  for (size_t i = 1; i <= n; ++i) {
    if (list.rawget(Value(double(i))) != v) continue;
    for (size_t j = i; j < n; ++j) list.rawset(Value(double(j)), list.rawget(Value(double(j + 1))));
    list.rawset(Value(double(n)), Value());
    return;
  }
}

// Takes the product's name. The slot and the entry in `orderBalloonProducts` go together, so the
// list matches what the customer still waits for.
Values removeProductFromTheBalloon(Task& t, Args a) {
  Value product = arg(a, 0), balloon = t.get(K::orderBalloon);
  invoke(balloon, "removeSlot", iconOf(product));
  removeFirst(listOf(t, K::orderBalloonProducts), product);
  // Resumes the clock that a click on the actor had stopped; updateTimer also needs this flag to
  // notice a completed order.
  t.set(K::canStartTimer, true);
  if (number(balloon, Value("slotCount")) == 0) hideBalloon(balloon);
  return {};
}

// Here the product is the tray's table, not a name. Its icon is sent to the customer before the
// product leaves the tray, and the count raised at the end is what decides whether the order is
// complete.
Values giveProductsToCustomer(Task& t, Args a) {
  Value tray = arg(a, 0), product = arg(a, 1);
  invoke(me(t), "removeProductFromTheBalloon", product[K::name]);
  invoke(tray, "removeIconToTarget", product, t.get(K::customer));
  invoke(tray, "removeProduct", product);
  t.set(K::numDeliveredProducts, number(me(t), K::numDeliveredProducts) + 1);
  return {};
}

// Replaces the actor's onWorkStart while the order runs. It hands over the tray products that the
// order still lacks and answers true only if there was at least one.
Values productWorkStart(Args a) {
  Value task = ownerOf(a);
  Task* t = asTask(task);
  Value level = levelValue();
  Value tray = level.isTable() ? first(invoke(level, "getTray", global("hero"))) : Value();
  Value products = tray.isTable() ? first(invoke(tray, "getProducts", false)) : Value();
  int delivered = 0;
  // Copied first, because each delivery takes a product off the tray and would upset a walk over
  // the tray's own list.
  std::vector<Value> onTray;
  if (Table* list = products.asTable())
    for (size_t i = 1; i <= list->length(); ++i) onTray.push_back(list->rawget(Value(double(i))));
  for (const Value& p : onTray) {
    // Checked afresh for each product, as a delivery shortens the list. With an order of {a} and a
    // tray of {a, a}, the first is given and the second stays on the tray.
    if (!t || !tableContains(Value(&listOf(*t, K::orderBalloonProducts)), p[K::name])) continue;
    invoke(task, "giveProductsToCustomer", tray, p);
    ++delivered;
    // The class's own handler runs once per delivered product, and not at all when nothing fits.
    classCall(K::onWorkStart, a);
  }
  return {Value(delivered > 0)};
}

Values productInit(Task& t, Args) {
  t.set(K::numDeliveredProducts, 0);
  t.set(K::playingAnimation, false);
  return {};
}

Values productStart(Task& t, Args) {
  Value self = me(t), actor = t.get(K::actor);
  if (!actor.isTable()) return {Value(false)};
  t.set(K::customer, actor);
  t.set(K::levelStage, levelStage());
  keepHandlers(actor, self, true);
  Table& a = *actor.asTable();
  // A click stops the clock. It stays stopped until a delivery or startOrderClock sets
  // `canStartTimer` again.
  a.rawset(K::onClick, fn(
                           [](Args b) -> Values {
                             if (Table* task = ownerOf(b).asTable())
                               task->set(K::canStartTimer, false);
                             return classCall(K::onClick, b);
                           },
                           "onClick"));
  // Work is allowed for the whole order; whether it achieves anything is decided in
  // productWorkStart.
  a.rawset(K::allowWork, fn([](Args) -> Values { return {true}; }, "allowWork"));
  a.rawset(K::onWorkStart, fn(productWorkStart, "onWorkStart"));
  t.set(K::orderBalloon, makeBalloon(actor));
  // Two copies of the names: the queue is used up as products enter the balloon, while the pool
  // stays whole until the task finishes.
  Ref<Table> pool = Table::make(), queue = Table::make();
  if (Table* names = t.get(K::productNames).asTable())
    for (size_t i = 1; i <= names->length(); ++i) {
      pool->push(names->rawget(Value(double(i))));
      queue->push(names->rawget(Value(double(i))));
    }
  t.set(K::taskObjectsPool, Value(pool));
  t.set(K::taskObjectAdditive, Value(queue));
  t.set(K::orderBalloonProducts, Value(Table::make()));
  // Both totals are taken while the lists are full. One tells updateAdditiveProducts that no
  // product was added yet, the other is the number of deliveries needed.
  t.set(K::origNumProdAdditive, double(pool->length()));
  t.set(K::origNumProductNormal, double(pool->length()));
  double limit = number(self, K::timeOrder);
  // Without a positive limit the order has no time bar, no countdown and no time-out; this flag is
  // tested for all three.
  t.set(K::shouldShowGreenRect, limit > 0);
  t.set(K::productTimeOrderTotal, limit);
  t.set(K::productTimeOrder, limit);
  // The record's interval; the field of that name counts down to the next product.
  t.set(K::additiveProductInterval, t.get(K::timeOrderAdditiveProduct));
  // Must follow the line that saves the interval, as it overwrites the same field.
  t.set(K::timeOrderAdditiveProduct, 0);
  t.set(K::canStartTimer, false);
  t.set(K::isMakingOrder, false);
  t.set(K::isOrderFinished, false);
  return {};
}

// Called once all products are in the balloon. `isMakingOrder` also keeps updateFullOrder from
// building the order a second time.
void startOrderClock(Task& t) {
  t.set(K::canStartTimer, true);
  t.set(K::isMakingOrder, true);
  if (t.get(K::shouldShowGreenRect).truthy()) invoke(t.get(K::orderBalloon), "showTimeBar");
}

// Adds the products one at a time, the first without delay. With an interval of 2 and steps of
// 0.5, the next follows on the fifth update: 1.5, 1, 0.5 and 0 are not yet below zero, -0.5 is.
// The countdown then starts again from the full interval.
Values updateAdditiveProducts(Task& t, Args a) {
  Table& queue = listOf(t, K::taskObjectAdditive);
  if (queue.length() == 0) return {};
  double next = number(me(t), K::timeOrderAdditiveProduct) - arg(a, 0).asNumber(0);
  t.set(K::timeOrderAdditiveProduct, next);
  bool firstOne = double(queue.length()) == number(me(t), K::origNumProdAdditive);
  if (next >= 0 && !firstOne) return {};
  Value product = queue.rawget(Value(1));
  // The product stands at position 1, so the first match is that very entry even if the same name
  // comes again later.
  removeFirst(queue, product);
  Value balloon = t.get(K::orderBalloon);
  invoke(balloon, "addSlot", iconOf(product));
  listOf(t, K::orderBalloonProducts).push(product);
  invoke(balloon, "update", 1, false);
  t.set(K::timeOrderAdditiveProduct, t.get(K::additiveProductInterval));
  if (queue.length() == 0) startOrderClock(t);
  return {};
}

Values makeAFullOrder(Task& t, Args) {
  Table& queue = listOf(t, K::taskObjectAdditive);
  Ref<Table> icons = Table::make();
  for (size_t i = 1; i <= queue.length(); ++i) {
    Value product = queue.rawget(Value(double(i)));
    icons->push(iconOf(product));
    listOf(t, K::orderBalloonProducts).push(product);
  }
  // `queue` refers to the table replaced here and must not be used below this line.
  t.set(K::taskObjectAdditive, Value(Table::make()));
  Value balloon = t.get(K::orderBalloon);
  invoke(balloon, "addSlots", Value(icons));
  invoke(balloon, "update", 1, false);
  startOrderClock(t);
  return {};
}

Values updateFullOrder(Task& t, Args) {
  if (!t.get(K::isMakingOrder).truthy()) invoke(me(t), "makeAFullOrder");
  return {};
}

// Compares counts instead of looking for an empty balloon, because when products are added one by
// one the balloon can be empty while others are still to come.
Values isProductConditionReached(Task& t, Args) {
  return {Value(number(me(t), K::numDeliveredProducts) == number(me(t), K::origNumProductNormal))};
}

Values checkProductCondition(Task& t, Args) {
  if (!first(invoke(me(t), "isProductConditionReached")).truthy()) return {};
  // Set before the finish, so that productUpdate can't also run the time-out steps for an order
  // that was just completed.
  t.set(K::isOrderFinished, true);
  eventStep("passStep");
  triggerAnimation(t, t.get(K::onPassedAnimation));
  invoke(me(t), K::finish);
  return {};
}

// With open slots it only counts down, and only for an order with a limit: 0.5 taken from 20
// leaves 19.5 and a fraction of 0.975. With no slots left it checks for completion instead. The
// time-out itself is judged in productUpdate.
Values updateTimer(Task& t, Args a) {
  if (!t.get(K::canStartTimer).truthy()) return {};
  Value balloon = t.get(K::orderBalloon);
  if (number(balloon, Value("slotCount")) > 0) {
    if (!t.get(K::shouldShowGreenRect).truthy()) return {};
    double left = number(me(t), K::productTimeOrder) - arg(a, 0).asNumber(0);
    t.set(K::productTimeOrder, left);
    invoke(balloon, "SetFraction", left / number(me(t), K::productTimeOrderTotal, 1));
    return {};
  }
  invoke(me(t), "checkProductCondition");
  return {};
}

// Only the event's fail step is optional; the animation and the finish follow either way.
Values doOutOfTimeSteps(Task& t, Args) {
  t.set(K::isOrderFinished, true);
  if (t.get(K::failProductTaskFailStep).truthy()) eventStep("failStep");
  triggerAnimation(t, t.get(K::onFailedAnimation));
  invoke(me(t), K::finish);
  return {};
}

Values productUpdate(Task& t, Args a) {
  if (!t.running()) return {Value(false)};
  if (levelStage() != t.get(K::levelStage)) {
    invoke(me(t), K::finish);
    return {Value(false)};
  }
  Value self = me(t);
  invoke(self, t.get(K::additiveProduct).truthy() ? "updateAdditiveProducts" : "updateFullOrder",
         arg(a, 0));
  invoke(self, "updateTimer", arg(a, 0));
  // The task is tested again because updateTimer may just have finished it. A remaining time of
  // exactly 0 is still in time.
  if (t.running() && t.get(K::shouldShowGreenRect).truthy() &&
      number(self, K::productTimeOrder) < 0 && !t.get(K::isOrderFinished).truthy())
    invoke(self, "doOutOfTimeSteps");
  return {Value(false)};
}

Values productFinish(Task& t, Args a) {
  bool first = !t.get(K::orderTaskEnded).truthy();
  // Set before the base class's finish runs, so that a nested call can't clean up twice. The base
  // finish itself is called each time.
  t.set(K::orderTaskEnded, true);
  callSuper("ProductTask", K::finish, t, a);
  if (!first) return {};
  Value level = levelValue();
  if (level.isTable() && level["isGamePlayLevel"].truthy()) hideBalloon(t.get(K::orderBalloon));
  uncoverOverhead(t.get(K::customer), t.get(K::orderBalloon));
  // True here, as productStart saved and replaced `allowWork` too.
  restoreHandlers(t.get(K::customer), true);
  t.set(K::isOrderFinished, true);
  for (const Value& k : {K::taskObjectsPool, K::taskObjectAdditive, K::orderBalloonProducts})
    t.set(k, Value(Table::make()));
  return {};
}

// ---- MinigameTask and Minigame_ImmediateTask ----

bool isCurrent(Task& t) {
  return global("CurrentMinigameTask") == me(t);
}

// Clears the global only while it names this task, so a later minigame task that took it over
// stays registered.
void forgetCurrent(Task& t) {
  if (isCurrent(t)) setGlobal("CurrentMinigameTask", Value());
}

Value openMinigame(Task& t, const Value& id) {
  Value level = levelValue();
  Value dialog = level.isTable() && !id.isNil()
                     ? first(invoke(level, "createMiniGame", id, t.get(K::minigameLocation),
                                    t.get(K::minigameAnchor)))
                     : Value();
  // Stored even when nil, so a failed opening replaces any earlier dialog.
  t.set(K::minigameDialog, dialog);
  return dialog;
}

// Opens the minigame when work on the actor begins. The product is the minigame's name with "#" in
// front, so "x" becomes "#x", and the manager turns it into the minigame's ID. Without an owning
// task the class's handler runs alone.
Values minigameWorkStart(Args a) {
  Value task = ownerOf(a), work = arg(a, 1);
  Task* t = asTask(task);
  if (!t) return classCall(K::onWorkStart, a);
  Value pm = global("productManager");
  Value product("#" + toText(t->get(K::minigameName)));
  Value id = pm.isTable() ? first(invoke(pm, "getProductMiniGame", product)) : Value();
  Value dialog = openMinigame(*t, id);
  // Lets minigameLost tell a minigame that failed to open from one whose work hasn't begun; the
  // dialog is missing in both cases.
  t->set(K::minigameWorkStarted, true);
  Value worker = work.isTable() ? work[K::actor] : Value();
  // The worker is held by a task put at the front of its queue, and only when a minigame opened.
  // The task is remembered so that finishBlockingTask can cancel it.
  if (dialog.isTable() && worker.isTable())
    t->set(K::MainTaskProductTask,
           first(invoke(worker, "addTaskAtFront",
                        Value(record({{K::class_, "Task"}, {K::duration, -1}})))));
  classCall(K::onWorkStart, a);
  return {true};
}

Values minigameStart(Task& t, Args) {
  Value self = me(t), actor = t.get(K::actor);
  if (!actor.isTable()) return {Value(false)};
  t.set(K::customer, actor);
  setGlobal("CurrentMinigameTask", self);
  t.set(K::timerActive, true);
  t.set(K::levelStage, levelStage());
  double limit = number(self, K::timeOrder);
  t.set(K::productTimeOrderTotal, limit);
  t.set(K::productTimeOrder, limit);
  Value balloon = makeBalloon(actor);
  t.set(K::orderBalloon, balloon);
  invoke(balloon, "showTimeBar");
  invoke(balloon, "addSlot", iconOf(Value("#" + toText(t.get(K::minigameName)))));
  invoke(balloon, "update", 1, false);
  // False because this task leaves the actor's `allowWork` alone; minigameFinish has to pass the
  // same value.
  keepHandlers(actor, self, false);
  Table& a = *actor.asTable();
  // A click stops the countdown, and from then on the task waits for its minigame instead of the
  // clock.
  a.rawset(K::onClick, fn(
                           [](Args b) -> Values {
                             if (Table* task = ownerOf(b).asTable())
                               task->set(K::timerActive, false);
                             return classCall(K::onClick, b);
                           },
                           "onClick"));
  a.rawset(K::onWorkStart, fn(minigameWorkStart, "onWorkStart"));
  return {};
}

// Also the way out for a minigame that failed or never opened, not just for a lapsed limit.
void runOutOfTime(Task& t) {
  if (t.get(K::failMinigameTaskFailStep).truthy()) eventStep("failStep");
  triggerAnimation(t, t.get(K::onFailedAnimation));
  invoke(me(t), K::finish);
}

// Whether the task's minigame has ended without telling it, or the work opened none: then the
// task ends, failed, and lets its worker go.
bool minigameLost(Task& t) {
  Value dialog = t.get(K::minigameDialog);
  if (!dialog.isTable()) return t.get(K::minigameWorkStarted).truthy();
  return dialog["finished"].truthy();
}

Values minigameUpdate(Task& t, Args a) {
  if (!t.running()) return {Value(false)};
  if (levelStage() != t.get(K::levelStage)) {
    invoke(me(t), K::finish);
    return {Value(false)};
  }
  Value dialog = t.get(K::minigameDialog);
  // Tested before the clock, because the clock is already stopped by the click when a minigame
  // ends. A dialog that finished without failing counts as delivered even if it didn't report so
  // itself.
  if (minigameLost(t)) {
    if (dialog.isTable() && !dialog["failed"].truthy())
      invoke(me(t), "minigameDelivered");
    else
      runOutOfTime(t);
    return {Value(false)};
  }
  if (!t.get(K::timerActive).truthy()) return {Value(false)};
  double left = number(me(t), K::productTimeOrder) - arg(a, 0).asNumber(0);
  t.set(K::productTimeOrder, left);
  invoke(t.get(K::orderBalloon), "SetFraction", left / number(me(t), K::productTimeOrderTotal, 1));
  if (left < 0) runOutOfTime(t);
  return {Value(false)};
}

// Does nothing when no worker is held, as when the time ran out before any work.
Values finishBlockingTask(Task& t, Args) {
  Value blocking = t.get(K::MainTaskProductTask);
  Value ts = global("taskSystem");
  if (blocking.isTable() && ts.isTable()) invoke(ts, "cancelTask", blocking);
  return {};
}

Values minigameFinish(Task& t, Args a) {
  bool first = !t.get(K::orderTaskEnded).truthy();
  t.set(K::orderTaskEnded, true);
  // Releases the worker on the first finish only, whichever way the task ended.
  if (first) invoke(me(t), "finishBlockingTask");
  callSuper("MinigameTask", K::finish, t, a);
  if (!first) return {};
  hideBalloon(t.get(K::orderBalloon));
  uncoverOverhead(t.get(K::customer), t.get(K::orderBalloon));
  restoreHandlers(t.get(K::customer), false);
  t.set(K::isOrderFinished, true);
  forgetCurrent(t);
  return {};
}

Values minigameDelivered(Task& t, Args) {
  // A report that arrives after the task has ended is ignored, so it can't pass the event's step
  // as well.
  if (t.get(K::orderTaskEnded).truthy()) return {};
  triggerAnimation(t, t.get(K::onPassedAnimation));
  invoke(me(t), K::finish);
  eventStep("passStep");
  forgetCurrent(t);
  // Cleared only after the finish, which needs it to release the worker.
  t.set(K::MainTaskProductTask, Value());
  return {};
}

// Uses `minigameName` directly as the minigame's ID, without the product lookup of
// minigameWorkStart, and sets up no balloon, handlers or time limit.
Values immediateStart(Task& t, Args) {
  setGlobal("CurrentMinigameTask", me(t));
  openMinigame(t, t.get(K::minigameName));
  return {};
}

// The minigame that never opened, or closed without telling the task, ends it.
Values immediateUpdate(Task& t, Args) {
  Value dialog = t.get(K::minigameDialog);
  if (t.running() && (!dialog.isTable() || dialog["finished"].truthy())) invoke(me(t), K::finish);
  return {Value(false)};
}

// Needs no guard for repeated calls of its own: forgetCurrent changes nothing the second time.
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
  // "animationEnded" must keep this name, as triggerAnimation passes it to playAnimation as the
  // method to call at the end.
  return taskClass(name)
      .method<Task>("start", start)
      .method<Task>("update", update)
      .method<Task>("finish", finish)
      .method<Task>("triggerAnimation", triggerAnimationMethod)
      .method<Task>("animationEnded", animationEnded);
}

}  // namespace

// The registered names must match the strings used in the invoke calls above, since the steps
// reach each other only through them.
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
  // Registered without orderTaskClass, as this task plays no animations.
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
