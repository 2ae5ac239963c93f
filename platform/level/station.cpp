/*
 * Defines the places customers use, stations and chairs, and finds the stations that belong to a
 * named queue. Lookups walk the current level's game layer on each call instead of keeping a list,
 * so they follow stations being added or becoming obsolete. A station declares its queue as text;
 * the first lookup swaps that text for a StationQueue object and keeps the name beside it. Many of
 * the Station methods are plain defaults that answer with a fixed value.
 */
#include "platform/level/station.h"

#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/node_walk.h"
#include "platform/level/level.h"

namespace lo {

namespace {

Table& occupants(Table& self) {
  return rawTableAt(self, K::occupants);
}

// The name of a station's queue: the declared text, kept as `queueName` once `queue` holds the
// queue object.
Value queueNameOf(Table& station) {
  // After the first call `queue` holds an object and no longer the text, so the saved name has to
  // be tried first. A station that declares no queue text gets nil.
  Value name = station.get(K::queueName);
  if (name.isString()) return name;
  Value declared = station.get(K::queue);
  if (!declared.isString()) return {};
  station.set(K::queueName, declared);
  // The queue object carries just the name; its getStations() uses that to search the level again.
  Ref<Table> queue = instantiate(getClass("StationQueue"));
  queue->rawset(K::name, declared);
  station.set(K::queue, Value(queue));
  return declared;
}

bool sameGroup(const Value& a, const Value& b) {
  return a.isTable() && b.isTable() && a[K::group] == b[K::group];
}

// Visible, and free or held by the customer's group unless groups share the station.
Values mayOccupy(Args a) {
  Table& self = selfTable(a);
  // Visibility is tested first, so a hidden station refuses everyone, even one that groups share.
  if (auto* node = fastCast<GameNode>(&self); node && !node->visible) return {false};
  // With the default of 4 the occupants are checked below; from 100 on everyone is let in without
  // looking at them.
  if (self.get(K::maxOccupants).asNumber(kDefaultMaxOccupants) >= kSharedStationSize) return {true};
  Table& occ = occupants(self);
  // One occupant of another group is enough to refuse. An empty station lets anybody in.
  for (size_t i = 1; i <= occ.length(); ++i)
    if (!sameGroup(occ.rawget(Value(double(i))), arg(a, 1))) return {false};
  return {true};
}

Values leave(Args a) {
  Value customer = arg(a, 1);
  // Only the customer is marked here; the station's list of occupants is left as it is.
  if (Table* c = customer.asTable()) c->set(K::leaveStation, true);
  return {};
}

}  // namespace

std::vector<Value> stationsOf(const Value& queueName) {
  std::vector<Value> out;
  Level* level = currentLevel();
  if (!level || !level->gameLayer) return out;
  // The name is read through queueNameOf(), so this search may itself create the queue objects of
  // stations it passes. Without a level or a game layer the result is empty.
  for (Station* t : nodesUnder<Station>(level->gameLayer.get()))
    if (!isObsolete(t) && queueNameOf(*t) == queueName) out.emplace_back(t);
  return out;
}

std::vector<std::pair<Value, Value>> stationsByQueue() {
  std::vector<std::pair<Value, Value>> out;
  Level* level = currentLevel();
  if (!level || !level->gameLayer) return out;
  // Stations without a queue are listed too, with a nil name.
  for (Station* t : nodesUnder<Station>(level->gameLayer.get()))
    if (!isObsolete(t)) out.emplace_back(queueNameOf(*t), Value(t));
  return out;
}

void installStationClasses() {
  nativeClass<Station>("Station", "Object")
      .field("maxOccupants", kDefaultMaxOccupants)
      .method<Station>("setMaxOccupants",
                       [](Station& self, Args a) { self.set(K::maxOccupants, arg(a, 0)); })
      .method<Station>("getOccupants",
                       [](Station& self, Args) -> Values { return {Value(&occupants(self))}; })
      .method("mayOccupy", mayOccupy)
      .method("shouldVisit", [](Args) -> Values { return {true}; })
      .method("getEntranceOverride",
              [](Args a) -> Values {
                Value self = arg(a, 0);
                // The answer is a list of two: the station's own position, then 0.
                return {Value(
                    list({pointValue(self[K::x].asNumber(0), self[K::y].asNumber(0)), Value(0)}))};
              })
      .method("behaviourComeInTasks", [](Args) -> Values { return {}; })
      .method("behaviourLeaveTasks", [](Args) -> Values { return {false}; })
      .method("onStationLeave", [](Args) -> Values { return {}; })
      .method("leave", leave);
  nativeClass<Table>("StationQueue", "").method("getStations", [](Args a) -> Values {
    Ref<Table> out = Table::make();
    // Searched anew at each call, so the script gets a fresh table it may change without touching
    // the queue.
    for (const Value& s : stationsOf(arg(a, 0)[K::name])) out->push(s);
    return {Value(out)};
  });
  nativeClass<Chair>("Chair", "Object")
      .field("reserved", false)
      .field("occupied", false)
      .method("setTable",
              [](Args a) -> Values {
                arg(a, 0).asTable()->set(K::table, arg(a, 1));
                return {};
              })
      .method<Chair>("place",
                     [](Chair& self, Args a) -> Values {
                       Value customer = arg(a, 0);
                       // The chair is taken even when the customer is no table; only moving and
                       // animating need one.
                       self.set(K::occupied, true);
                       self.set(K::occupant, customer);
                       if (Table* c = customer.asTable()) {
                         c->set(K::x, self.x);
                         c->set(K::y, self.y);
                         Value sit = self.get(K::sitAnimation);
                         if (sit.isString()) invoke(customer, "playAnimation", sit, -1);
                       }
                       return {};
                     })
      .method<Chair>("standUp", [](Chair& self, Args) -> Values {
        // The occupant is read before the field is cleared, because the customer still has to be
        // moved afterwards.
        Value customer = self.get(K::occupant);
        self.set(K::occupied, false);
        self.set(K::occupant, Value());
        Value pos = self.get(K::workPos);
        // Without a `workPos` the customer keeps the seat's position, but the chair is free all
        // the same.
        if (Table* c = customer.asTable(); c && pos.isTable()) {
          c->set(K::x, pos[K::x]);
          c->set(K::y, pos[K::y]);
        }
        return {};
      });
}

}  // namespace lo
