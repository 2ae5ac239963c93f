// `TableStation`: a table with chairs where a whole group sits, thinks, orders and eats, gets
// dirty and is cleaned by a worker; the entertainer cheers up the group seated at it.
#include <algorithm>

#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/animation.h"
#include "platform/core/node_walk.h"
#include "platform/level/character.h"
#include "platform/level/station.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/stations/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

using namespace stations;

// Gives nil for a customer that is not a table, so the result needs a check before its fields are
// written.
Value groupOf(const Value& customer) {
  return customer.isTable() ? customer[K::group] : Value();
}

// Nil while no group holds the table.
Value mainOf(const Value& table) {
  Value g = table[K::currentGroup];
  return g.isTable() ? g[K::main] : Value();
}

// Each call goes ahead of the tasks put there before, so callers write their steps in reverse: the
// last one added runs first.
void atFront(const Value& customer, const Value& rec) {
  addActorTask(customer, rec, true);
}

// A random start frame keeps customers with the same animation from moving in step. With 8 frames
// it asks for a number from 0 to 7; with one frame, or without the random function, it gives 0.
double randomFrame(const Value& customer) {
  double frames = customer[K::frameCount].asNumber(1);
  Value r = global("math.Random");
  return frames > 1 && r.isCallable() ? first(r(0, frames - 1)).asNumber(0) : 0;
}

// An empty name is skipped, so a level can turn an animation off by declaring "". The frame is
// chosen after playAnimation, so that the frame count read and the frame set belong to the
// animation just started.
void playLooping(const Value& customer, const Value& anim, const Value& frameTime) {
  if (!anim.isString() || anim.str().empty()) return;
  invoke(customer, "playAnimation", anim, -1, frameTime);
  customer.asTable()->set(K::frame, randomFrame(customer));
}

Value occupants(const Value& table) {
  return table[K::occupants];
}

// The sort key for chairs: the floor line when the chair has one, else its y.
double floorOf(const Value& chair) {
  Value f = chair[K::worldFloor];
  return f.isNumber() ? f.asNumber() : chair[K::y].asNumber(0);
}

// A point of one node's coordinates in another's.
Value convert(const Value& from, const Value& to, const Value& point) {
  // Goes through global coordinates, so the two nodes need no common parent.
  Value global = first(invoke(from, "toGlobal", point));
  return first(invoke(to, "toLocal", global));
}

Values init(Station& station, Args a) {
  callSuper("TableStation", K::init, station, a);
  Table& t = station;
  Table* decl = arg(a, 0).asTable();
  defaults(t, {{"thinkAnimation", "read"},
               {"orderAnimation", "order"},
               {"orderAnimationTime", 100},
               {"eatingAnimation", "eat"},
               {"eatingAnimationTime", 100},
               {"cleanAnimation", "clean"},
               {"cleanAnimationTime", 100},
               {"cleanDuration", 2000},
               {"eatingMultiplier", 1},
               {"clearEffectPosition", pointValue(0, 0)},
               {"orderBalloonPosition", pointValue(0, 0)},
               {"stateObjectIds", Value(Table::make())},
               {"dirtyIconName", "exclamation_icon"},
               {"eatingOnly", false}});
  // The declaration names the list `chairsIds`, while the station keeps it as `chairIds`;
  // onLevelInitialized reads the latter.
  Value chairs = decl ? decl->get(K::chairsIds) : Value();
  t.set(K::chairIds, chairs.isTable() ? chairs : Value(Table::make()));
  // Only an explicit false turns this off; a missing value means that the table gets dirty.
  t.set(K::becomesDirty, !(decl && decl->get(K::becomesDirty).isFalse()));
  t.set(K::isDirty, false);
  t.set(K::state, "available");
  t.set(K::occupantsAtTable, 0);
  t.set(K::clickable, true);
  t.set(K::entertainable, true);
  return {};
}

// Turns declared names into objects. This waits for the level to be initialized, because
// levelObject can find only what the level already holds. Names that give no object are skipped.
Values onLevelInitialized(Station& station, Args a) {
  callSuper("TableStation", K::onLevelInitialized, station, a);
  Value me(&station);
  std::vector<Value> chairs;
  for (const Value& name : listOf(me[K::chairIds]))
    if (Value chair = levelObject(name); chair.isTable()) {
      invoke(chair, "setTable", me);
      chairs.push_back(chair);
    }
  // Counts the chairs found, not the names declared, so mayOccupy cannot admit a group larger than
  // the real seating.
  invoke(me, "setMaxOccupants", double(chairs.size()));
  // Chairs are ordered by floor, and equal floors keep their declared order: floors 300, 100, 300
  // become 100, 300, 300. getFreeChair hands chairs out in this order.
  std::stable_sort(chairs.begin(), chairs.end(),
                   [](const Value& x, const Value& y) { return floorOf(x) < floorOf(y); });
  Ref<Table> chairList = Table::make(), plates = Table::make();
  // One plate is made per chair in the same loop, so plate i belongs to chair i. showPlates pairs
  // them by index, so sort the chairs before this point and not after it.
  for (const Value& chair : chairs) {
    chairList->push(chair);
    if (!me[K::plateImage].isString()) continue;
    Value pos = chair[K::platePosition].isTable() ? chair[K::platePosition] : pointValue(0, 0);
    // The plate is a child of the table, so the chair's plate position has to be expressed in the
    // table's coordinates.
    Value at = convert(chair, me, pos);
    Ref<GameNode> plate = newChildFrom(*asNode(me),
                                       record({{K::class_, "Sprite"},
                                               {K::image, me[K::plateImage]},
                                               {K::anchor, "center"},
                                               {K::visible, false},
                                               {K::x, at[K::x]},
                                               {K::y, at[K::y]}})
                                           .get(),
                                       "Sprite");
    plates->push(Value(plate));
  }
  station.set(K::chairs, Value(chairList));
  station.set(K::plates, Value(plates));
  Ref<Table> states = Table::make();
  for (const Value& name : listOf(me[K::stateObjectIds]))
    if (Value obj = levelObject(name); obj.isTable()) states->push(obj);
  station.set(K::stateObjects, Value(states));
  // May be nil; the cleaning code checks for that before it starts or stops the particles.
  station.set(K::cleanParticleNode, levelObject(me[K::cleanParticle]));
  return {};
}

Values mayOccupy(Station& station, Args a) {
  Value me(&station), customer = arg(a, 0);
  Value group = groupOf(customer), current = me[K::currentGroup];
  bool visible = station.visible;
  // The group that already holds the table passes too, otherwise only its first member could come
  // in. The group's whole size is checked against the chairs, so a group of 4 is refused at a
  // table with 3.
  bool free = current.isNil() || current == group;
  bool fits = group[K::size].asNumber(1) <= me[K::maxOccupants].asNumber(0);
  return {visible && free && fits && !me[K::isDirty].truthy()};
}

// Gives nil when all chairs are reserved. It does not reserve the chair itself; the caller must do
// so.
Values getFreeChair(Station& station, Args a) {
  for (const Value& chair : listOf(Value(&station)[K::chairs]))
    if (!chair[K::reserved].truthy()) return {chair};
  return {};
}

// Queues a customer's arrival. Because of the front insertion the tasks run as: walk to the chair,
// onTableReached, then the endless wait. `freeTableChair` is the chair a customer is heading for,
// while `chair` is the one it has been placed on.
Values behaviourOccupyTasks(Station& station, Args a) {
  Value me(&station), customer = arg(a, 0);
  // A duration of -1 holds the customer until somebody cancels the task, so it is kept on the
  // customer. addEatingTasks cancels it for the main customer, onFinishedEating for the others.
  Value wait =
      addActorTask(customer, Value(record({{K::class_, "Task"}, {K::duration, -1}})), true);
  customer.asTable()->set(K::tableWaitTask, wait);
  // A customer still seated from an earlier round here needs no walk and is not counted again;
  // only the seating check is repeated.
  if (customer[K::chair].isTable()) {
    atFront(customer, callTask(me, "checkMaySit"));
    return {};
  }
  Value chair = first(invoke(me, "getFreeChair"));
  if (!chair.isTable()) return {};
  // Reserved before the walk starts, so the next member of the group gets another chair.
  chair.asTable()->set(K::reserved, true);
  customer.asTable()->set(K::freeTableChair, chair);
  atFront(customer, callTask(me, "onTableReached", customer));
  Value pos = chair[K::workPos].isTable()
                  ? chair[K::workPos]
                  : pointValue(chair[K::x].asNumber(0), chair[K::y].asNumber(0));
  atFront(
      customer,
      Value(record({{K::class_, "WalkToTask"}, {K::target, pos}, {K::playDefaultOnFinish, true}})));
  return {};
}

Values onTableReached(Station& station, Args a) {
  Value me(&station);
  station.set(K::occupantsAtTable, me[K::occupantsAtTable].asNumber(0) + 1);
  invoke(me, "checkMaySit");
  return {};
}

// Starts the round once the whole group is there. In a group of 3 the first two arrivals return
// here and the third seats them all. It is called on arrival, for a customer who is already
// seated, and after cleaning, so it must stay harmless when called too early.
Values checkMaySit(Station& station, Args a) {
  Value me(&station);
  Value group = me[K::currentGroup];
  if (!group.isTable() || me[K::occupantsAtTable].asNumber(0) != group[K::size].asNumber(0))
    return {};
  // The group has arrived but cannot sit yet, so its mood may drop meanwhile. onWorkFinish calls
  // this method again once the table is clean.
  if (me[K::isDirty].truthy()) {
    invoke(group, "setMoodDropEnabled", true);
    return {};
  }
  // Cleaning can finish while the group that ate is still here, and onWorkFinish then calls this
  // method. Without this check the same group would start over.
  if (me[K::hasEaten].truthy()) return {};
  for (const Value& o : listOf(occupants(me))) {
    if (Value chair = o[K::freeTableChair]; chair.isTable()) {
      invoke(chair, "place", o);
      o.asTable()->set(K::chair, chair);
    }
    playLooping(o, me[K::thinkAnimation], Value());
    invoke(me, "playSample", "sound/gameplay/customer/balloon_think");
  }
  // No thinking and no order: eating follows directly, and the main customer's overhead position
  // is left alone.
  if (me[K::eatingOnly].truthy()) {
    invoke(me, "addEatingTasks");
    return {};
  }
  Value main = group[K::main];
  // Saved before it is overwritten, so that onFinishedEating can put it back. The new position is
  // the table's balloon point in the main customer's own coordinates.
  station.set(K::originalMainOverheadPos, main[K::overheadPosition]);
  main.asTable()->set(K::overheadPosition, convert(me, main, me[K::orderBalloonPosition]));
  invoke(main, "setOrderStateThinking");
  invoke(group, "setMoodDropEnabled", false);
  double think = first(invoke(main, "getThinkTime")).asNumber(0);
  // Added in reverse: the thinking time runs first, then placeOrder.
  atFront(main, callTask(me, "placeOrder"));
  atFront(main, Value(record({{K::class_, "Task"}, {K::duration, think}})));
  return {};
}

// The mood drop is off while the group thinks, on from here while it waits for its order, and off
// again in onOrderDelivered.
Values placeOrder(Station& station, Args a) {
  Value me(&station);
  Value main = mainOf(me);
  for (const Value& o : listOf(occupants(me)))
    playLooping(o, me[K::orderAnimation], me[K::orderAnimationTime]);
  // Queued before the OrderTask is put in front of it, so the order comes first and eating starts
  // only when that task has ended.
  invoke(me, "addEatingTasks");
  atFront(main, Value(record({{K::class_, "OrderTask"}})));
  invoke(me[K::currentGroup], "setMoodDropEnabled", true);
  return {};
}

// Puts three steps in front of the main customer's queue, which run as onOrderDelivered, the
// eating time, onFinishedEating. The main customer's queue drives the meal for the whole group.
Values addEatingTasks(Station& station, Args a) {
  Value me(&station);
  Value main = mainOf(me);
  // A custom time replaces the customer's own, and the multiplier applies to both: 3000 ms with a
  // multiplier of 2 gives 6000 ms.
  Value custom = me[K::customEatingTime];
  double eating =
      custom.isNumber() ? custom.asNumber() : first(invoke(main, "getEatingTime")).asNumber(0);
  eating *= me[K::eatingMultiplier].asNumber(1);
  atFront(main, callTask(me, "onFinishedEating"));
  atFront(main, Value(record({{K::class_, "Task"}, {K::duration, eating}})));
  atFront(main, callTask(me, "onOrderDelivered"));
  // The endless wait goes last, when the steps that take its place are already queued. Left in, it
  // would hold the main customer after the meal.
  cancelTask(main[K::tableWaitTask]);
  return {};
}

Values onOrderDelivered(Station& station, Args a) {
  Value me(&station);
  for (const Value& o : listOf(occupants(me)))
    playLooping(o, me[K::eatingAnimation], me[K::eatingAnimationTime]);
  invoke(me[K::currentGroup], "setMoodDropEnabled", false);
  // Plates are shown at occupied chairs only and set to the unused frame.
  invoke(me, "showPlates", true);
  invoke(me, "setPlateState", false);
  invoke(me, "changeObjectStates", "eating");
  return {};
}

// The others wait until the table has no group any more or the main customer has paid.
Values waitsForPayment(Args a) {
  // `table` is the extra field that onFinishedEating puts in the task's record; the actor is the
  // waiting customer.
  Value task = arg(a, 0);
  Value table = task[K::table];
  Value main = groupOf(task[K::actor]);
  main = main.isTable() ? main[K::main] : Value();
  return {table[K::currentGroup].isNil() || (main.isTable() && main[K::hasPaid].truthy())};
}

// Ends the meal for the whole group. The main customer goes on with its own queue, while the
// others are held by waitsForPayment.
Values onFinishedEating(Station& station, Args a) {
  Value me(&station);
  Value main = mainOf(me);
  // True when the main customer's next stop is this same table. The others then keep their endless
  // wait and the table is not made dirty.
  bool same = main[K::isNextStationSame].truthy();
  for (const Value& o : listOf(occupants(me))) {
    Value chair = o[K::chair];
    Value sit = chair.isTable() ? chair[K::sitAnimation] : Value();
    if (sit.isString())
      invoke(o, "playAnimation", sit, -1);
    else
      invoke(o, "playDefaultAnimation");
    if (o == main) continue;
    if (!same) cancelTask(o[K::tableWaitTask]);
    atFront(o, Value(record({{K::class_, "UpdateFuncTask"},
                             {K::func, fn(waitsForPayment, "waitsForPayment")},
                             {K::table, me}})));
  }
  // Set only when the group went through the thinking step; an `eatingOnly` table has nothing to
  // restore unless an earlier value is held.
  if (Value kept = me[K::originalMainOverheadPos]; kept.isTable())
    main.asTable()->set(K::overheadPosition, kept);
  if (same) {
    invoke(me, "changeObjectStates", "clean");
  } else if (me[K::becomesDirty].truthy()) {
    invoke(me, "setDirty", true);
    invoke(me, "setPlateState", true);
    invoke(me, "changeObjectStates", "dirty");
    // Stays set until resetTable, and is what stops checkMaySit from seating this group again
    // after cleaning.
    station.set(K::hasEaten, true);
  }
  return {};
}

// Frees the table for the next group but leaves `isDirty` as it is, so mayOccupy goes on refusing
// customers until a worker has cleaned.
Values resetTable(Station& station, Args a) {
  Table& t = station;
  t.set(K::state, "available");
  t.set(K::occupantsAtTable, 0);
  t.set(K::currentGroup, Value());
  t.set(K::hasEaten, false);
  for (const Value& chair : listOf(t.get(K::chairs))) chair.asTable()->set(K::reserved, false);
  return {};
}

Values onStationLeave(Station& station, Args a) {
  Value me(&station), customer = arg(a, 0);
  if (Value chair = customer[K::chair]; chair.isTable()) {
    invoke(chair, "standUp");
    customer.asTable()->set(K::chair, Value());
  }
  customer.asTable()->set(K::freeTableChair, Value());
  std::vector<Value> occ = listOf(occupants(me));
  // The leaving customer is still in the occupants list here, so a list holding just that customer
  // means the last one is going. In a group of 3 the first two to leave do not reset the table.
  if (occ.size() == 1 && occ.front() == customer) invoke(me, "resetTable");
  return {};
}

void happening(const char* name, const Value& arg) {
  Value em = global("eventManager");
  if (em.isTable()) invoke(em, "eventTrigger", name, arg);
}

Values setDirty(Station& station, Args a) {
  Value me(&station);
  // The old value is read before it is overwritten: the level hears onStationCleaned only on a
  // change from dirty to clean, not when a clean table is set clean again.
  bool dirty = arg(a, 0).truthy(), wasDirty = station.get(K::isDirty).truthy();
  station.set(K::isDirty, dirty);
  if (!dirty && wasDirty)
    if (Value level = global("level"); level.isTable() && level["onStationCleaned"].isCallable())
      invoke(level, "onStationCleaned", me);
  // Undoes what the dirty branch below sets up: the balloon, its overhead entry and the hint.
  if (!dirty) {
    invoke(me, "removeOverhead", true);
    if (auto* b = asNode(me[K::orderBalloon])) b->remove();
    station.set(K::orderBalloon, Value());
    revokeHint("DirtyStation", me);
    happening("CleanStation", me);
    invoke(me, "onClean");
    return {};
  }
  Value states = me[K::stateObjects];
  // The balloon hangs on the first state object if there is one, else on the table itself.
  Value parent = states.isTable() && states[1].isTable() ? states[1] : me;
  Value over = me[K::overheadPosition];
  // Without an overhead position the balloon sits one height above the origin, as y grows
  // downwards: a height of 80 gives -80.
  double y = over.isTable() ? over[K::y].asNumber(0) : -me[K::height].asNumber(0);
  double x = over.isTable() ? over[K::x].asNumber(0) : 0;
  Ref<GameNode> balloon = newChildFrom(
      *asNode(parent),
      record({{K::class_, "OrderBalloon"}, {K::name, "dirtBalloon"}, {K::x, x}, {K::y, y}}).get(),
      "OrderBalloon");
  Value b(balloon);
  Value pm = global("productManager");
  Value icon = Value("#" + toText(me[K::dirtyIconName]));
  invoke(b, "addSlot", pm.isTable() ? first(invoke(pm, "getProductIconId", icon)) : icon);
  invoke(b, "update", 1, false);
  // Stored in two fields: the clean branch removes the balloon through `orderBalloon`, and
  // `overhead` marks it as what the table shows above itself.
  station.set(K::orderBalloon, b);
  station.set(K::overhead, b);
  requestHint("DirtyStation", me);
  happening("DirtyStation", me);
  invoke(me, "onDirty");
  return {};
}

Values showPlates(Station& station, Args a) {
  Value me(&station);
  if (!me[K::plateImage].isString()) return {};
  std::vector<Value> chairs = listOf(me[K::chairs]), plates = listOf(me[K::plates]);
  for (size_t i = 0; i < plates.size(); ++i) {
    // Showing is limited to occupied chairs, while hiding applies to all plates, so plates of
    // guests who have left are hidden too.
    bool show = arg(a, 0).truthy() && i < chairs.size() && chairs[i][K::occupied].truthy();
    plates[i].asTable()->set(K::visible, show);
  }
  return {};
}

Values setPlateState(Station& station, Args a) {
  Value me(&station);
  if (!me[K::plateImage].isString()) return {};
  for (const Value& plate : listOf(me[K::plates])) {
    // Frame 1 is the dirty plate. An image with a single frame stays at frame 0, as it has no
    // dirty picture.
    bool dirty = arg(a, 0).truthy() && plate[K::frameCount].asNumber(1) > 1;
    plate.asTable()->set(K::frame, dirty ? 1 : 0);
  }
  return {};
}

// The frame count decides what an object can show. With 3 frames it shows 0 when clean, 1 while
// eating and 2 when dirty. With 2 frames it shows 0 and 1 and ignores eating. With 1 frame, or
// more than 3, it is hidden when clean, and dirty shows its last frame.
Values changeObjectStates(Station& station, Args a) {
  std::string state = toText(arg(a, 0));
  for (const Value& obj : listOf(Value(&station)[K::stateObjects])) {
    double frames = obj[K::frameCount].asNumber(1);
    Table& o = *obj.asTable();
    if (state == "clean") {
      bool onlyDirty = frames <= 1 || frames > 3;
      o.set(K::visible, !onlyDirty);
      if (!onlyDirty) o.set(K::frame, 0);
    } else if (state == "eating" && frames == 3) {
      o.set(K::visible, true);
      o.set(K::frame, 1);
    } else if (state == "dirty") {
      o.set(K::visible, true);
      o.set(K::frame, std::max(frames - 1, 0.0));
    }
  }
  return {};
}

Value entertainer() {
  // Built once and kept, since this lookup runs on each tick of a table.
  static const Value kLevel{"level"};
  Value level = globals().get(kLevel);
  return level.isTable() ? level[K::entertainer] : Value();
}

bool isEntertainer(const Value& worker) {
  Value e = entertainer();
  return e.isTable() && worker == e;
}

// A selected entertainer takes the click while a group is here, even at a dirty table. Otherwise a
// clean table gets the hero, and a dirty one is left to the parent class to assign.
Values getWorkCharacter(Station& station, Args a) {
  Value me(&station);
  Value e = entertainer();
  if (me[K::currentGroup].isTable() && e.isTable() && e[K::selected].truthy()) return {e};
  if (!me[K::isDirty].truthy()) return {global("hero")};
  return callSuper("TableStation", K::getWorkCharacter, station, a);
}

Values getWorkTarget(Station& station, Args a) {
  Value me(&station), worker = arg(a, 0);
  // At a clean table with a group the work is meant for the main customer, not the table. The
  // entertainer and a cleaning worker target the table itself.
  if (!isEntertainer(worker) && !me[K::isDirty].truthy() && me[K::currentGroup].isTable())
    return {mainOf(me)};
  return {me};
}

Values getWorkPos(Station& station, Args a) {
  Value me(&station);
  if (isEntertainer(arg(a, 0)) && me[K::entertainPos].isTable()) return {me[K::entertainPos]};
  return callSuper("TableStation", K::getWorkPos, station, a);
}

Values onWorkStart(Station& station, Args a) {
  Value me(&station), task = arg(a, 0);
  Value worker = task[K::actor];
  if (isEntertainer(worker)) {
    invoke(worker, "startEntertaining", task, me);
    return {true};
  }
  // Nothing to clean, so the work is turned down before any animation or sound starts.
  if (!me[K::isDirty].truthy()) return {false};
  invoke(worker, "playAnimation", me[K::cleanAnimation], -1, me[K::cleanAnimationTime]);
  if (Value dir = me[K::cleanDirection]; !dir.isNil()) worker.asTable()->set(K::direction, dir);
  invoke(me, "loopSample", "sound/gameplay/hero/clean_fittingroom");
  // The task gets its length here, so a declared `cleanDuration` decides how long the worker
  // stays.
  task.asTable()->set(K::duration, me[K::cleanDuration]);
  if (Value p = me[K::cleanParticleNode]; p.isTable() && p[K::start].isCallable())
    invoke(p, "start");
  return {true};
}

Values onWorkFinish(Station& station, Args a) {
  Value me(&station), task = arg(a, 0);
  Value worker = task[K::actor];
  if (isEntertainer(worker)) {
    invoke(worker, "entertainObject", me);
    if (Value main = mainOf(me); main.isTable())
      invoke(worker, "entertainCharacterAtCounter", main);
    return {true};
  }
  // The table may have become clean since the work started; then none of the cleaning effects may
  // run a second time.
  if (!me[K::isDirty].truthy()) return {false};
  invoke(worker, "playDefaultAnimation");
  invoke(me, "stopLoopSample");
  Value at = me[K::clearEffectPosition];
  animateSteps(asNode(me), {Value(record({{K::delay, 200},
                                          {K::particle, "particles/effects"},
                                          {K::emitter, "sparkle_fittingroom"},
                                          {K::ex, at[K::x]},
                                          {K::ey, at[K::y]}}))});
  invoke(me, "playSample", "sound/gameplay/hero/clean_sparkle");
  Value level = global("level");
  if (level.isTable()) invoke(level, "incCleanChain", me);
  // Must come before checkMaySit, which returns early while the table is dirty. A group that
  // arrived at the dirty table is seated by that later call.
  invoke(me, "setDirty", false);
  invoke(me, "showPlates", false);
  invoke(me, "changeObjectStates", "clean");
  if (me[K::currentGroup].isTable()) invoke(me, "checkMaySit");
  if (Value p = me[K::cleanParticleNode]; p.isTable() && p[K::stop].isCallable()) invoke(p, "stop");
  return {true};
}

Values onTick(Station& station, Args a) {
  Value me(&station);
  callSuper("TableStation", K::onTick, station, a);
  Value e = entertainer();
  // The table blinks as a possible target while the entertainer is selected and a group is here.
  if (e.isTable() && me[K::currentGroup].isTable()) station.set(K::blink, e[K::selected].truthy());
  return {};
}

}  // namespace

// The methods call one another by name through invoke, so a derived class can replace a single
// step. onDirty and onClean are empty for that purpose.
void installTableStation() {
  scriptClass("TableStation", "Station")
      .method<Station>("init", init)
      .method<Station>("onLevelInitialized", onLevelInitialized)
      .method<Station>("mayOccupy", mayOccupy)
      .method<Station>("behaviourComeInTasks",
                       [](Station& station, Args a) -> Values {
                         // The group claims the table on coming in, before anyone sits, so
                         // mayOccupy refuses other groups during the walk.
                         station.set(K::currentGroup, groupOf(arg(a, 0)));
                         return {};
                       })
      .method<Station>("behaviourOccupyTasks", behaviourOccupyTasks)
      .method<Station>("onStationLeave", onStationLeave)
      .method<Station>("getFreeChair", getFreeChair)
      .method<Station>("onTableReached", onTableReached)
      .method<Station>("checkMaySit", checkMaySit)
      .method<Station>("placeOrder", placeOrder)
      .method<Station>("addEatingTasks", addEatingTasks)
      .method<Station>("onOrderDelivered", onOrderDelivered)
      .method<Station>("onFinishedEating", onFinishedEating)
      .method<Station>("resetTable", resetTable)
      .method<Station>("setDirty", setDirty)
      .method<Station>("showPlates", showPlates)
      .method<Station>("setPlateState", setPlateState)
      .method<Station>("changeObjectStates", changeObjectStates)
      .method<Station>("onDirty", [](Station&, Args) -> Values { return {}; })
      .method<Station>("onClean", [](Station&, Args) -> Values { return {}; })
      .method<Station>("getWorkCharacter", getWorkCharacter)
      .method<Station>("getWorkTarget", getWorkTarget)
      .method<Station>("getWorkPos", getWorkPos)
      .method<Station>("onWorkStart", onWorkStart)
      .method<Station>("onWorkFinish", onWorkFinish)
      .method<Station>("onTick", onTick);
}

}  // namespace lo
