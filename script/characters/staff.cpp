// The shop's staff, stationary characters declared in the layouts: the entertainer the player
// selects and sends to a table, the helper who takes over the work of its work places, and the
// restocker who refills low product sources by itself.
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/level/character.h"
#include "platform/tasks/task.h"
#include "script/characters/register.h"
#include "script/keys.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Fills a field only when it is nil, so a value that is already there, even false or 0, is kept.
void setDefault(Table& t, const Value& key, Value v) {
  if (t.get(key).isNil()) t.set(key, std::move(v));
}

void requestHint(const Value& hint, const Value& target) {
  Value hints = global("hints");
  if (hints.isTable()) invoke(hints, "requestHint", hint, target);
}

// A character without a callable changeMood is passed over.
void changeMood(const Value& character, const Value& by) {
  if (character[K::changeMood].isCallable()) invoke(character, K::changeMood, by);
}

// A task that writes one field of its actor when its turn comes.
Value setFieldTask(const Value& key, const Value& value) {
  // The closure captures the key and value but not the character. The actor arrives as the first
  // argument when the task runs, and nothing is written if that is no table.
  Value set = fn([key, value](Args a) -> Values {
    if (Table* actor = arg(a, 0).asTable()) actor->set(key, value);
    return {};
  });
  return Value(record({{K::class_, "CallTask"}, {"func", set}}));
}

// Entertainer

void entertainObject(const Value& self, const Value& target) {
  // Recurses through a station's occupants: a station with three customers leads to three
  // entertainedObject calls, an empty one to none. A target that is no station is entertained
  // itself.
  if (!target.isTable()) return;
  if (!target[K::isStation].truthy()) {
    // Goes through the method by name, not straight to the mood change, so that the event is
    // triggered as well.
    invoke(self, "entertainedObject", target);
    return;
  }
  Value occupants = target[K::occupants];
  Table* list = occupants.asTable();
  for (size_t i = 1; list && i <= list->length(); ++i)
    entertainObject(self, list->rawget(Value(double(i))));
}

void installEntertainer() {
  scriptClass("EntertainerCharacter", "StationaryCharacter")
      .method<Character>("init",
                         [](Character& me, Args a) {
                           callSuper("EntertainerCharacter", K::init, me, a);
                           // Set after the base init, so these fill in only what is still nil by
                           // then.
                           setDefault(me, K::entertainFrameTime, -1);
                           setDefault(me, K::entertainDuration, 4000);
                           setDefault(me, K::moodIncrease, 1);
                         })
      .method<Character>("onLevelInitialized",
                         [](Character& me, Args) {
                           // Without stationaryActive the entertainer starts out unclickable and
                           // is not entered as the level's entertainer.
                           bool active = me.get(K::stationaryActive).truthy();
                           me.set(K::clickable, active);
                           Value level = global("level");
                           if (active && level.isTable())
                             level.asTable()->set(K::entertainer, Value(&me));
                         })
      .method<Character>("onClick",
                         [](Character& me, Args) -> Values {
                           // A missing flag counts as not selected, so the first click selects and
                           // the next one deselects.
                           me.set(K::selected, !me.get(K::selected).truthy());
                           return {true};
                         })
      .method<Character>("startEntertaining",
                         [](Character& me, Args a) {
                           Value self(&me);
                           // The length of the entertaining comes from the character: its
                           // entertainDuration, 4000 unless set otherwise, overwrites the duration
                           // of the task passed in.
                           if (Table* task = arg(a, 0).asTable())
                             task->set(K::duration, self[K::entertainDuration]);
                           if (self[K::entertainAnimation].isString())
                             invoke(self, "playAnimation", self[K::entertainAnimation], -1,
                                    self[K::entertainFrameTime]);
                         })
      .method<Character>("entertainObject",
                         [](Character& me, Args a) { entertainObject(Value(&me), arg(a, 0)); })
      .method<Character>("entertainedObject",
                         [](Character& me, Args a) {
                           Value customer = arg(a, 0);
                           Value em = global("eventManager");
                           // The mood change below does not depend on the event manager; without
                           // one only the event is left out.
                           if (em.isTable())
                             invoke(em, "eventTrigger", "EntertainStation", customer[K::group]);
                           changeMood(customer, Value(&me)[K::moodIncrease]);
                         })
      .method<Character>(
          "entertainCharacterAtCounter",
          [](Character& me, Args a) { changeMood(arg(a, 0), Value(&me)[K::moodIncrease]); })
      .method<Character>("arriveAtWaitPos", [](Character& me, Args) {
        // Reached through the call task that StationaryCharacter queues behind its walk to the
        // spot. When the character already stands there, backToWaitPosition returns early and
        // queues no such call.
        me.set(K::clickable, true);
        requestHint("Entertainer", Value(&me));
      });
}

// Helper

void installHelper() {
  // The helper takes over work by being written into workCharacter of its work places. A click on
  // a customer at such a station then finds it there, and chooseWorker lets it serve if
  // helpCustomers is set.
  scriptClass("HelperCharacter", "StationaryCharacter")
      .method<Character>("init",
                         [](Character& me, Args a) {
                           callSuper("HelperCharacter", K::init, me, a);
                           setDefault(me, K::helpCustomers, false);
                           setDefault(me, K::workPlaceIds, Value(Table::make()));
                           // Set without regard to an earlier value: the list holds resolved
                           // objects and is filled from workPlaceIds when the level is
                           // initialized.
                           me.set(K::workPlaces, Value(Table::make()));
                         })
      .method<Character>(
          "onLevelInitialized",
          [](Character& me, Args a) {
            Value self(&me);
            // Returning before the base call means that an inactive helper neither walks to its
            // spot nor claims a place, and does not become CurrentHelper.
            if (!self[K::stationaryActive].truthy()) return;
            callSuper("HelperCharacter", K::onLevelInitialized, me, a);
            Value level = global("level");
            Table* ids = self[K::workPlaceIds].asTable();
            Table& places = rawTableAt(me, K::workPlaces);
            for (size_t i = 1; level.isTable() && ids && i <= ids->length(); ++i) {
              Value place = first(invoke(level, "getSpriteExt", ids->rawget(Value(double(i)))));
              if (!place.isTable()) continue;
              // Two ids may lead to the same object; it is listed once, though its workCharacter
              // is written each time.
              bool known = false;
              for (size_t j = 1; j <= places.length() && !known; ++j)
                known = places.rawget(Value(double(j))) == place;
              if (!known) places.push(place);
              place.asTable()->set(K::workCharacter, self);
            }
            setGlobal("CurrentHelper", self);
          })
      .method<Character>("onLevelEnd",
                         [](Character& me, Args a) {
                           callSuper("HelperCharacter", K::onLevelEnd, me, a);
                           // Cleared only while it still names this helper, so another one that
                           // has taken the global since keeps it.
                           if (global("CurrentHelper") == Value(&me))
                             setGlobal("CurrentHelper", Value());
                         })
      .method<Character>("arriveAtWaitPos", [](Character& me, Args) {
        requestHint(Value(record({{"hintID", "Cleaner"}, {"target", Value(&me)}})), Value());
      });
}

// Restocker

void cancelTask(const Value& task) {
  Task* t = asTask(task);
  Value ts = global("taskSystem");
  // A nil or finished task is left alone, so callers may pass a field that was never filled.
  if (t && !t->done() && ts.isTable()) invoke(ts, "cancelTask", task);
}

// Decides whether a source gets a restock on this tick. doForceRestockAll takes every source, even
// a full one. Otherwise nothing is due while forceRestockAll is set or a restock is running.
bool due(Table& me, const Value& source) {
  if (me.get(K::doForceRestockAll).truthy()) return true;
  if (me.get(K::forceRestockAll).truthy() || me.get(K::isRestocking).truthy()) return false;
  double stock = source[K::stock].asNumber(0);
  // With the default threshold of 1 and a maxStock of 5, a stock of 1 is due and a stock of 2 is
  // not. With a maxStock of 1, a stock of 1 is already full and is not due.
  return stock <= me.get(K::stockBelowRefill).asNumber(1) &&
         stock < source[K::maxStock].asNumber(0);
}

void queueRestock(const Value& self, const Value& source) {
  Table& me = *self.asTable();
  // Both the walk back and the step behind it go, so the step cannot end the new restock.
  cancelTask(me.get(K::walkBackTask));
  cancelTask(me.get(K::walkBackEndTask));
  me.set(K::walkBackTask, Value());
  me.set(K::walkBackEndTask, Value());
  // Tells restockTick that this tick queued something. Clearing the walking flag lets a new walk
  // back be queued once the work is done.
  me.set(K::doRestocking, true);
  me.set(K::isWalkingToStartPosition, false);
  qfAssert(source[K::restockInterval].asNumber(0) > 0,
           "Restocked source '" + toText(source[K::name]) + "' needs a restockInterval above 0");
  // A source without a restockPos of its own is restocked from its work position.
  Value pos = source[K::restockPos].isTable() ? source[K::restockPos] : source[K::workPos];
  invoke(self, K::addTask,
         Value(record({{K::class_, "RestockTask"},
                       {K::obj, source},
                       {K::restockPos, pos},
                       {K::actor, self},
                       {K::duration, 0}})));
}

void walkBack(const Value& self) {
  Table& me = *self.asTable();
  Value spot = self[K::waitPosition];
  Value target = spot.isTable() ? Value(record({{K::x, spot[K::x]}, {K::y, spot[K::y]}})) : Value();
  me.set(K::walkBackTask, first(invoke(self, K::addTask,
                                       Value(record({{K::class_, "WalkToTask"},
                                                     {"target", target},
                                                     {"playDefaultOnFinish", true},
                                                     {"directionOnFinish", "down"}})))));
  // Queued behind the walk, so isActive drops only when its turn comes after it. Both tasks are
  // kept in fields for queueRestock to cancel.
  me.set(K::walkBackEndTask, first(invoke(self, K::addTask, setFieldTask(K::isActive, false))));
  // Stays true after the arrival too, until the next restock clears it; otherwise each idle tick
  // would queue another walk.
  me.set(K::isWalkingToStartPosition, true);
}

// Queues restocks for all due sources, then marks the character busy, and sends it back once on a
// later tick when the queue has worked them off.
Values restockTick(Character& me, Args a) {
  Value self(&me);
  // The ordinary tick runs even when the level is not playing; only the restocking below waits for
  // that.
  invoke(self, K::tick, arg(a, 0));
  Value level = global("level");
  if (!level.isTable() || !level[K::isPlaying].truthy()) return {};
  me.set(K::doRestocking, false);
  Table* sources = me.get(K::objects).asTable();
  for (size_t i = 1; sources && i <= sources->length(); ++i) {
    Value source = sources->rawget(Value(double(i)));
    // Entries that are still names, not yet resolved to objects, are skipped.
    if (source.isTable() && due(me, source)) queueRestock(self, source);
  }
  // Cleared only after the loop, so one request covers the whole list and does not repeat on the
  // next tick.
  me.set(K::doForceRestockAll, false);
  if (me.get(K::doRestocking).truthy()) {
    me.set(K::doRestocking, false);
    // Set after the loop, not in queueRestock: due refuses sources while it is true, so only the
    // first of two low sources would be queued.
    me.set(K::isRestocking, true);
    me.set(K::isActive, true);
    // Goes in behind this tick's restocks: with two sources queued, isRestocking falls after the
    // second.
    invoke(self, K::addTask, setFieldTask(K::isRestocking, false));
  }
  if (!me.get(K::isRestocking).truthy() && !me.get(K::isWalkingToStartPosition).truthy())
    walkBack(self);
  return {};
}

void updateHelperType(const Value& self) {
  Table& me = *self.asTable();
  setDefault(me, K::objects, Value(Table::make()));
  setDefault(me, K::stockBelowRefill, 1);
  setDefault(me, K::restockAnimation, "work");
  setDefault(me, K::restockFrameTime, -1);
  setDefault(me, K::restockWhenFinished, "default");
  setDefault(me, K::isRestocking, false);
  // Starts true because the base onLevelInitialized queues the first walk to the spot itself;
  // false would make the first playing tick queue a second one.
  me.set(K::isWalkingToStartPosition, true);
  me.set(K::walkBackTask, Value());
  me.set(K::isActive, false);
  // An onTick that is already callable wins, and restockTick then runs only if something else
  // calls it.
  if (!self[K::onTick].isCallable()) me.set(K::onTick, self[K::restockTick]);
}

// The declaration names its sources; the level's objects of those names take their place.
void resolveSources(const Value& self) {
  Value level = global("level");
  Table* names = self[K::objects].asTable();
  if (!names || !level.isTable()) return;
  // Builds a new list in the declared order. Names that find no object are dropped, and entries
  // that are already tables are kept. Without a level the old list stays.
  Ref<Table> found = Table::make();
  for (size_t i = 1; i <= names->length(); ++i) {
    Value entry = names->rawget(Value(double(i)));
    if (entry.isString()) entry = first(invoke(level, "getSpriteExt", entry));
    if (entry.isTable()) found->push(entry);
  }
  self.asTable()->set(K::objects, Value(found));
}

void installRestocker() {
  scriptClass("RestockerCharacter", "StationaryCharacter")
      .method<Character>("init",
                         [](Character& me, Args a) {
                           callSuper("RestockerCharacter", K::init, me, a);
                           // Called by name, so a script's own updateHelperType takes effect here.
                           invoke(Value(&me), "updateHelperType");
                         })
      .method<Character>("updateHelperType",
                         [](Character& me, Args) { updateHelperType(Value(&me)); })
      .method<Character>("onLevelInitialized",
                         [](Character& me, Args a) {
                           callSuper("RestockerCharacter", K::onLevelInitialized, me, a);
                           resolveSources(Value(&me));
                         })
      .method<Character>("restockTick", restockTick);
}

}  // namespace

// The three classes build on StationaryCharacter, whose hooks registerCharacters installs before
// it calls this.
void installStaff() {
  installEntertainer();
  installHelper();
  installRestocker();
}

}  // namespace lo
