// The game's `Station` (its sound on occupy and the `isStation` mark) and the simple stations:
// entrance (spawn positions in turn, members started one after another), exit (removes the
// customer), wait (a timed stay) and ordering (nothing of its own).
#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/level/character.h"
#include "platform/level/station.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/stations/register.h"
#include "script/super_call.h"

namespace lo {

namespace stations {

// Uses addActorTask without its front flag, so the wait joins behind the tasks the customer
// already has.
void addWait(const Value& customer, double ms) {
  addActorTask(customer, Value(record({{K::class_, "Task"}, {K::duration, ms}})));
}

// Gives nil without a level or when the name is not a string, so callers can pass an unset field
// straight in and test the result with isTable.
Value levelObject(const Value& name) {
  Value level = global("level");
  if (!level.isTable() || !name.isString()) return {};
  Value obj = first(invoke(level, "getObject", name));
  return obj.isTable() ? obj : first(invoke(level, "getSpriteExt", name));
}

// Fills only fields that read as nil: a declared false, 0 or empty string counts as present and
// stays. Call it after the parent's init, so that what that init sets wins over the default.
void defaults(Table& self, std::initializer_list<std::pair<const char*, Value>> pairs) {
  for (const auto& [key, v] : pairs)
    if (self.get(Value(key)).isNil()) self.set(Value(key), v);
}

Value callTask(const Value& object, const char* method, const Value& param) {
  // The name is copied into a string that the function owns, because the task runs later and the
  // char pointer may be gone by then. The function takes the object as its first argument and the
  // parameter as its second.
  std::string name = method;
  Value f =
      fn([name](Args a) -> Values { return invoke(arg(a, 0), Value(name), arg(a, 1)); }, name);
  Ref<Table> r = record({{K::class_, "CallTask"}, {K::object, object}, {K::func, f}});
  if (!param.isNil()) r->rawset(K::params, Value(list({param})));
  return Value(r);
}

// Does nothing without a task system or when asTask finds no task in the value.
void cancelTask(const Value& task) {
  if (TaskSystem* ts = taskSystem(); ts && asTask(task)) ts->cancelTask(asTask(task));
}

bool playAnimationOnce(const Value& station, const Value& id, const char* after) {
  if (id.isNil() || station[K::playingAnimation].truthy()) return false;
  Value ts = global("taskSystem");
  Value handle = ts.isTable() ? first(invoke(ts, "createAnimation", id)) : Value();
  if (!handle.isTable()) return false;
  // Copied for the same reason as in callTask: the end callback outlives this call. An empty
  // `after` means no method runs at the end.
  std::string then = after;
  Value end = fn(
      [then](Args a) -> Values {
        // The mark is cleared before `after` is invoked, so that method can itself start the next
        // animation; in the other order playAnimationOnce would refuse it.
        Value self = arg(a, 0);
        self.asTable()->set(K::playingAnimation, false);
        if (!then.empty()) invoke(self, Value(then));
        return {};
      },
      "afterAnimation");
  Value step = Value(record({{K::class_, "CallTask"}, {K::object, station}, {K::func, end}}));
  // The mark is set only once the end step has been accepted. Without that step nothing would
  // clear it, and the station would refuse later animations.
  if (first(invoke(handle, K::atEnd, step)).isNil()) return false;
  station.asTable()->set(K::playingAnimation, true);
  return true;
}

void requestHint(const char* id, const Value& target) {
  Value hints = global("hints");
  if (hints.isTable())
    invoke(hints, "requestHint", Value(record({{K::hintID, id}, {K::target, target}})));
}

// Unlike the request, which passes one record, the revoke passes id and target as two arguments.
// Both must match the request's values.
void revokeHint(const char* id, const Value& target) {
  Value hints = global("hints");
  if (hints.isTable()) invoke(hints, "revokeHint", id, target);
}

}  // namespace stations

namespace {

using namespace stations;

Values stationInit(Station& self, Args a) {
  callSuper("Station", K::init, self, a);
  Table* decl = arg(a, 0).asTable();
  // With a declaration its sound is taken even when it is nil, replacing whatever the parent's
  // init left; without a declaration the current value stays.
  self.set(K::soundOnOccupy, decl ? decl->get(K::soundOnOccupy) : self.get(K::soundOnOccupy));
  self.set(K::isStation, true);
  return {};
}

Values entranceInit(Station& station, Args a) {
  callSuper("EntranceStation", K::init, station, a);
  Table& self = station;
  // The table is made anew on each call, so two entrances never share one default position list.
  defaults(self, {{"spawnDelay", 200}, {"spawnPositions", Value(Table::make())}});
  // The index holds the last position handed out. Zero means none yet, since entranceOverride adds
  // one before it reads the 1-based list.
  self.set(K::spawnIndex, 0);
  invoke(Value(&station), "setMaxOccupants", 100);
  return {};
}

Values entranceOverride(Station& station, Args a) {
  Value self(&station);
  if (Value hide = levelObject(self[K::objectToBeInvisible]); hide.isTable())
    hide.asTable()->set(K::visible, false);
  Table* positions = self[K::spawnPositions].asTable();
  double n = positions ? double(positions->length()) : 0;
  // Steps through the positions in a circle. With three positions the index goes 1, 2, 3, then 4
  // is past the end and becomes 1 again. With no positions it stays at 1 and the answer's first
  // entry is nil.
  double index = self[K::spawnIndex].asNumber(0) + 1;
  if (index > n) index = 1;
  self.asTable()->set(K::spawnIndex, index);
  Ref<Table> answer = Table::make();
  answer->rawset(Value(1), positions ? positions->rawget(Value(index)) : Value());
  answer->rawset(Value(2), 0);
  return {Value(answer)};
}

Values exitLeave(Station& station, Args a) {
  Value self(&station), customer = arg(a, 0);
  // The counterpart of the entrance, which hides its `objectToBeInvisible` when asked for a
  // position: here a named object appears when a customer leaves. Without such an object the step
  // is skipped.
  if (Value show = levelObject(self[K::objectToBeVisible]); show.isTable())
    show.asTable()->set(K::visible, true);
  invoke(customer, "setObsolete", true);
  return {true};
}

}  // namespace

// Changes the `Station` class that is already registered instead of making a new one, so the
// derived classes below reach stationInit through callSuper.
void installStationScripts() {
  ClassDef(getClass("Station")).method<Station>("init", stationInit);
}

void installSimpleStations() {
  scriptClass("EntranceStation", "Station")
      .method<Station>("init", entranceInit)
      .method<Station>("getEntranceOverride", entranceOverride)
      .method<Station>("behaviourOccupyTasks", [](Station& station, Args a) -> Values {
        Value self(&station), customer = arg(a, 0);
        // The delay grows with the customer's index: at 200 ms, index 0 starts at once and index 2
        // waits 400 ms. A missing index counts as 0.
        addWait(customer, self[K::spawnDelay].asNumber(0) * customer[K::customerIndex].asNumber(0));
        return {};
      });
  scriptClass("ExitStation", "Station")
      .method<Station>("init",
                       [](Station& station, Args a) -> Values {
                         callSuper("ExitStation", K::init, station, a);
                         invoke(Value(&station), "setMaxOccupants", 100);
                         return {};
                       })
      .method<Station>("behaviourLeaveTasks", exitLeave);
  scriptClass("WaitStation", "Station")
      .method<Station>("init",
                       [](Station& station, Args a) -> Values {
                         callSuper("WaitStation", K::init, station, a);
                         // The default stay is ten seconds; a declared `waitDuration` of 0 is kept
                         // and gives a wait of zero length.
                         defaults(station, {{"waitDuration", 10000}});
                         return {};
                       })
      .method<Station>("behaviourOccupyTasks", [](Station& station, Args a) -> Values {
        addWait(arg(a, 0), Value(&station)[K::waitDuration].asNumber(0));
        return {};
      });
  scriptClass("OrderingStation", "Station");
}

}  // namespace lo
