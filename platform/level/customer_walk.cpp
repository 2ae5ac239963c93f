#include "platform/level/customer_walk.h"

#include <algorithm>
#include <cmath>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "engine/small_vector.h"
#include "platform/core/keys.h"
#include "platform/core/node_walk.h"
#include "platform/core/script_services.h"
#include "platform/level/character.h"
#include "platform/level/customer.h"
#include "platform/level/level.h"
#include "platform/level/shift_score.h"
#include "platform/level/station.h"
#include "platform/tasks/task_system.h"

namespace lo {

namespace {

const Value kSeekSince{"seekSince"};  // the seeker's place in the stations' queues of waiters
const Value kSeekOrder{"seekOrder"};  // the level's count of seekers so far
const Value kWaitUntil{"waitUntil"};  // task-system time a member's entrance wait ends
const Value kLinePlace{"linePlace"};  // the group's place in the line at a register, from 1

// A group's members: a few, kept inline.
using Members = SmallVector<Value, 4>;

bool gone(const Table* t) {
  if (auto* node = fastCast<const GameNode>(t)) return isObsolete(node);
  return isObsolete(t);
}

Members membersOf(const Value& group) {
  Members out;
  Table* list = group[K::customers].asTable();
  if (!list) return out;
  out.reserve(list->length());
  for (size_t i = 1; i <= list->length(); ++i) {
    const Value* m = list->rawfind(Value(double(i)));
    if (m && m->isTable() && !gone(m->asTable())) out.push_back(*m);
  }
  return out;
}

// What a frame of the groups reads once: the layout and the behaviours do not change while the
// groups take their steps. The walk over the tree to the stations is what a frame costs most.
struct FrameCache {
  bool stationsFound = false;
  // Each queue's stations in layout order.
  std::vector<std::pair<Value, std::vector<Value>>> queues;
  bool behavioursFound = false;
  Value behaviours;
  // Each behaviour read this frame by its id.
  std::vector<std::pair<Value, Value>> behaviourByID;
  // The engine's own `shouldVisit` of a station, which admits everyone.
  Value admitAll;
  // Advances whenever the groups' tick does more than read: whatever was read before may have
  // changed.
  uint64_t changes = 0;
  // What a queue's stations answered a seeker that none of them took, with only reads since:
  // each admits everyone and has room for `room` members at most, so a seeker of more members
  // waits again. `line`: the first of them keeps a line.
  struct QueueAnswer {
    Value queue;
    uint64_t changes;
    uint64_t epoch;
    double room;
    bool line;
  };
  std::vector<QueueAnswer> queueAnswers;
};
FrameCache* gFrame = nullptr;

// The groups' tick did more than read (wrote a field, called a hook, ran or ended a task).
void changed() {
  if (gFrame) ++gFrame->changes;
}

// The queue's answer while it holds, else nullptr.
const FrameCache::QueueAnswer* queueAnswer(const Value& queue) {
  if (!gFrame) return nullptr;
  for (const auto& a : gFrame->queueAnswers)
    if (a.queue == queue)
      return a.changes == gFrame->changes && a.epoch == Table::classEpoch() ? &a : nullptr;
  return nullptr;
}

Value levelBehaviours() {
  if (gFrame && gFrame->behavioursFound) return gFrame->behaviours;
  Level* level = currentLevel();
  Value all = level ? level->get(K::customerBehaviours) : Value();
  if (gFrame) {
    gFrame->behaviours = all;
    gFrame->behavioursFound = true;
  }
  return all;
}

Value behaviourOf(const Value& group) {
  Value id = group[K::behaviourID];
  if (id.isNil()) id = group[K::main].isTable() ? group[K::main][K::behaviourID] : Value();
  if (id.isNil()) return Value();
  if (gFrame)
    for (const auto& [known, behaviour] : gFrame->behaviourByID)
      if (known == id) return behaviour;
  Value all = levelBehaviours();
  Value behaviour = all.isTable() ? all[id] : Value();
  if (gFrame) gFrame->behaviourByID.emplace_back(id, behaviour);
  return behaviour;
}

Value stepAt(const Value& group, double index) {
  Value b = behaviourOf(group);
  return b.isTable() ? b[index] : Value();
}

double stepIndex(const Value& group) {
  return group[K::stepIndex].asNumber(1);
}

// Every write of the groups' tick, and so every step it takes, goes through here.
void setField(const Value& t, const Value& key, const Value& v) {
  changed();
  if (Table* tt = t.asTable()) tt->set(key, v);
}

Value callTask(Values (*f)(Args)) {
  return Value(record({{K::class_, "CallTask"}, {K::func, fn(f)}}));
}

bool truthyAnswer(const Values& r) {
  return !r.empty() && r[0].truthy();
}

// The station's `shouldVisit` is the engine's own, which admits everyone without a side effect.
bool admitsAll(const Value& station) {
  if (!gFrame) return false;
  if (gFrame->admitAll.isNil())
    if (Table* base = getClass("Station")) gFrame->admitAll = base->rawget(K::shouldVisit);
  return !gFrame->admitAll.isNil() && station[K::shouldVisit] == gFrame->admitAll;
}

// The station's `shouldVisit` for the customer; the engine's own is not called.
bool shouldVisit(const Value& station, const Value& customer) {
  if (admitsAll(station)) return true;
  changed();
  return truthyAnswer(protectedInvoke(station, K::shouldVisit, customer));
}

// The running task of a customer waits with no end of its own.
bool openEnded(const Value& member) {
  TaskSystem* ts = taskSystem();
  if (!ts) return true;
  Ref<Table> queue = ts->tasksFor(member);
  Task* running = asTask(queue->rawget(Value(1)));
  if (!running) return true;
  if (running->recordClass == "UpdateFuncTask") return true;
  return running->recordClass == "Task" && running->lastsUntilEnded();
}

Values memberDone(Args a) {
  setField(arg(a, 0), K::stepState, K::done);
  return {};
}

// Runs at the station: the station's occupy tasks, its sound, then the mark that the customer is
// done there (after whatever the station queued).
Values occupyStation(Args a) {
  Value customer = arg(a, 0);
  Value station = customer[K::station];
  if (!station.isTable()) return {};
  protectedInvoke(station, "behaviourOccupyTasks", customer);
  if (Value sound = station[K::soundOnOccupy]; sound.isString())
    protectedInvoke(station, "playSample", sound);
  Value level = global("level");
  if (level.isTable() && level[K::onStationOccupy].isCallable())
    protectedInvoke(level, K::onStationOccupy, station, customer);
  addActorTask(customer, callTask(memberDone));
  return {};
}

Value positionOf(const Value& station) {
  Value pos = station[K::workPos];
  if (pos.isTable() && pos[K::x].isNumber()) return pos;
  return pointValue(station[K::x].asNumber(0), station[K::y].asNumber(0));
}

// What the group's main customer reads of the step it takes.
void applyStep(const Value& group, const Value& station, const Value& step) {
  double index = stepIndex(group);
  Value next = stepAt(group, index + 1);
  Value main = group[K::main];
  setField(group, K::step, step);
  setField(station, K::customEatingTime, step[K::customEatingTime]);
  setField(main, K::customThinkTime, step[K::customThinkTime]);
  bool same = next.isTable() && next[K::station] == step[K::station];
  setField(main, K::isNextStationSame, same);
}

void take(const Value& group, const Value& station, const Value& step, const Members& who) {
  changed();
  Table& occ = rawTableAt(*station.asTable(), K::occupants);
  setField(group, kSeekSince, Value());
  if (!group[kLinePlace].isNil()) {
    setField(group, kLinePlace, Value());
    if (TaskSystem* ts = taskSystem())
      for (const Value& m : who) ts->cancelAllTasksFor(m);
  }
  for (const Value& m : who) {
    setField(m, kSeekSince, Value());
    occ.push(m);
    setField(m, K::station, station);
    setField(m, K::stepState, K::taken);
  }
  applyStep(group, station, step);
  bool entering = !group[K::entered].truthy();
  setField(group, K::entered, true);
  for (const Value& m : who) protectedInvoke(station, "behaviourComeInTasks", m);
  for (const Value& m : who) {
    if (entering) {
      Value answer = first(protectedInvoke(station, "getEntranceOverride", m));
      Value pos = answer.isTable() ? answer[1] : Value();
      if (pos.isTable()) {
        setField(m, K::x, pos[K::x]);
        setField(m, K::y, pos[K::y]);
      }
      noteCustomer(m, "enter");
    } else {
      TaskSystem* ts = taskSystem();
      double left = ts ? m[kWaitUntil].asNumber(0) - ts->now() : 0;
      setField(m, kWaitUntil, Value());
      if (left > 0) addActorTask(m, Value(record({{K::class_, "Task"}, {K::duration, left}})));
      addActorTask(m, Value(record({{K::class_, "WalkToTask"}, {K::target, positionOf(station)}})));
    }
    noteCustomer(m, "occupy " + toText(station[K::name]));
    addActorTask(m, callTask(occupyStation));
  }
}

// A register keeps a line: an ordering station, not a party's.
bool keepsLine(const Value& station) {
  return derivesFrom(station, "OrderingStation") && !derivesFrom(station, "PartyStation");
}

enum class Seek { Taken, Waiting, Skip };

// The stations of a queue; outside a frame of the groups, found anew (kept in `found`).
const std::vector<Value>& queueStations(const Value& name, std::vector<Value>& found) {
  if (!gFrame) return found = stationsOf(name);
  if (!gFrame->stationsFound) {
    for (auto& entry : stationsByQueue()) {
      const auto& [queue, station] = entry;
      auto known = std::find_if(gFrame->queues.begin(), gFrame->queues.end(),
                                [&](const auto& q) { return q.first == entry.first; });
      if (known == gFrame->queues.end())
        gFrame->queues.push_back({queue, {station}});
      else
        known->second.push_back(station);
    }
    gFrame->stationsFound = true;
  }
  for (const auto& [queue, stations] : gFrame->queues)
    if (queue == name) return stations;
  found.clear();
  return found;
}

Seek trySeek(const Value& group, const Value& step, const Members& who) {
  Value queue = step[K::station];
  if (const auto* known = queueAnswer(queue); known && known->room < double(who.size()))
    return Seek::Waiting;
  std::vector<Value> found;
  const std::vector<Value>& stations = queueStations(queue, found);
  if (stations.empty()) {
    qfAssert(false, "No station in the queue '" + toText(queue) + "'; the step is skipped");
    return Seek::Skip;
  }
  bool visit = false, readOnly = true;
  double most = -INFINITY;
  for (const Value& st : stations) {
    readOnly = readOnly && admitsAll(st);
    if (!shouldVisit(st, who.front())) continue;
    visit = true;
    double room = st[K::maxOccupants].asNumber(kDefaultMaxOccupants) -
                  double(rawTableAt(*st.asTable(), K::occupants).length());
    most = std::max(most, room);
    if (room < double(who.size())) continue;
    readOnly = false;
    changed();  // mayOccupy may keep a count of its own
    bool all = std::all_of(who.begin(), who.end(), [&](const Value& m) {
      return truthyAnswer(protectedInvoke(st, K::mayOccupy, m));
    });
    if (!all) continue;
    take(group, st, step, who);
    return Seek::Taken;
  }
  if (readOnly && gFrame) {
    FrameCache::QueueAnswer answer{queue, gFrame->changes, Table::classEpoch(), most,
                                   keepsLine(stations.front())};
    auto known = std::find_if(gFrame->queueAnswers.begin(), gFrame->queueAnswers.end(),
                              [&](const auto& a) { return a.queue == queue; });
    if (known == gFrame->queueAnswers.end())
      gFrame->queueAnswers.push_back(answer);
    else
      *known = answer;
  }
  return visit || step[K::mandatory].truthy() ? Seek::Waiting : Seek::Skip;
}

// Leaves the station: its tasks there end, then the station's leave hooks, while it is still
// an occupant.
void leaveStation(const Value& m) {
  Value station = m[K::station];
  if (TaskSystem* ts = taskSystem()) ts->cancelAllTasksFor(m);
  if (!station.isTable()) return;
  protectedInvoke(station, "behaviourLeaveTasks", m);
  protectedInvoke(station, "onStationLeave", m);
  Value level = global("level");
  if (level.isTable() && level[K::onStationLeave].isCallable())
    protectedInvoke(level, K::onStationLeave, station, m);
  Table& occ = rawTableAt(*station.asTable(), K::occupants);
  Ref<Table> kept = Table::make();
  for (size_t i = 1; i <= occ.length(); ++i)
    if (Value o = occ.rawget(Value(double(i))); o != m) kept->push(o);
  station.asTable()->set(K::occupants, Value(kept));
  setField(m, K::station, Value());
}

bool servedAnything(const Value& group) {
  Table* d = group[K::deliveredProducts].asTable();
  return d && d->length() > 0;
}

void finishGroup(Level& level, const Value& group) {
  Value main = group[K::main];
  if (servedAnything(group) && main.isTable() && !main[K::hasPaid].truthy()) payGroup(level, group);
  Table* list = group[K::customers].asTable();
  for (size_t i = 1; list && i <= list->length(); ++i) {
    Value m = list->rawget(Value(double(i)));
    if (!m.isTable()) continue;
    if (!isObsolete(m.asTable())) {
      if (m[K::station].isTable()) leaveStation(m);
      invoke(m, "setObsolete", true);
    }
    noteCustomer(m, "leave");
  }
  setField(group, K::left, true);
  Value em = global("eventManager");
  if (em.isTable()) protectedInvoke(em, "eventTrigger", "CustomerGroupLeave", group);
  invoke(group, "setObsolete", true);
}

void advance(const Value& group, const Members& members) {
  setField(group, kSeekSince, Value());
  for (const Value& m : members) {
    setField(m, K::stepState, Value());
    setField(m, kSeekSince, Value());
  }
  setField(group, K::stepIndex, stepIndex(group) + 1);
}

// The group stays at its station for the next step, which uses the same one.
bool stayForNextStep(const Value& group, const Members& members) {
  Value main = group[K::main];
  Value station = main.isTable() ? main[K::station] : Value();
  Value next = stepAt(group, stepIndex(group) + 1);
  if (!main[K::isNextStationSame].truthy() || !station.isTable() || !next.isTable()) return false;
  std::vector<Value> found;
  const std::vector<Value>& queue = queueStations(next[K::station], found);
  if (std::find(queue.begin(), queue.end(), station) == queue.end()) return false;
  setField(group, K::stepIndex, stepIndex(group) + 1);
  applyStep(group, station, next);
  for (const Value& m : members) {
    setField(m, K::stepState, K::taken);
    noteCustomer(m, "occupy " + toText(station[K::name]));
    addActorTask(m, callTask(occupyStation));
  }
  return true;
}

// True when the mood ran out and the group was sent off.
bool updateMood(Level& level, const Value& group, double dt) {
  Value main = group[K::main];
  if (group[K::served].truthy() || group[K::moodDropEnabled].isFalse() || !main.isTable() ||
      main[K::moodDropAvailable].isFalse())
    return false;
  double dropTime = main[K::moodDropTime].asNumber(kDefaultMoodDropTime);
  if (dropTime <= 0) return false;
  double mood = group[K::mood].asNumber(0) - dt / dropTime;
  setField(group, K::mood, std::max(mood, 0.0));
  if (mood < group[K::startMood].asNumber(0) - 1) setField(group, K::quickBonus, false);
  if (mood > 0) return false;
  leaveUnserved(level, group);
  return true;
}

// A group, or a member of a group that takes its stations one by one, asking for a station of
// its step this frame; `holder` keeps its place in the queues of waiters.
struct Seeker {
  Value group, step, holder;
  Members who;
  double since = 0;    // the holder's place in the queues of waiters
  uint64_t stamp = 0;  // the tick's changes when it began to ask
};

void addSeeker(std::vector<Seeker>& seekers, Seeker s) {
  s.stamp = gFrame ? gFrame->changes : 0;
  seekers.push_back(std::move(s));
}

// What is left of a member's running plain wait at the entrance, which it takes along to the
// walk to its next station; -1 when it runs no such wait.
double entranceWaitLeft(const Value& group, const Value& member) {
  TaskSystem* ts = taskSystem();
  if (!ts || stepIndex(group) != 1) return -1;
  Task* running = asTask(ts->tasksFor(member)->rawget(Value(1)));
  if (!running || running->recordClass != "Task" || running->lastsUntilEnded()) return -1;
  return std::max(0.0, running->duration() - running->elapsed);
}

// Members done at a step of their own leave their stations; the group moves on when all are.
bool settleMembers(const Value& group, const Members& members) {
  bool allDone = true;
  for (const Value& m : members) {
    if (m[K::stepState] == K::done && m[K::station].isTable()) leaveStation(m);
    allDone = allDone && m[K::stepState] == K::done;
  }
  if (allDone) advance(group, membersOf(group));
  return allDone;
}

void tickGroup(Level& level, const Value& group, double dt, std::vector<Seeker>& seekers) {
  Members members = membersOf(group);
  Value step = stepAt(group, stepIndex(group));
  if (members.empty() || !step.isTable()) {
    finishGroup(level, group);
    return;
  }
  if (!group[K::unserved].truthy() && updateMood(level, group, dt)) {
    if (group[K::left].truthy()) return;
    members = membersOf(group);
    step = stepAt(group, stepIndex(group));
    if (members.empty() || !step.isTable()) return;
  }
  for (const Value& m : members)
    if (m[K::leaveStation].truthy()) {
      setField(m, K::leaveStation, Value());
      if (TaskSystem* ts = taskSystem()) ts->cancelAllTasksFor(m);
      setField(m, K::stepState, K::done);
    }
  bool asGroup = !step[K::asGroup].isFalse();
  if (asGroup) {
    bool seeking = std::all_of(members.begin(), members.end(),
                               [](const Value& m) { return m[K::stepState].isNil(); });
    if (seeking) {
      addSeeker(seekers, {group, step, group, std::move(members)});
      return;
    }
    Value main = group[K::main];
    bool mainDone = !main.isTable() || isObsolete(main.asTable()) || main[K::stepState] == K::done;
    if (!mainDone) return;
    for (const Value& m : members)
      if (m[K::stepState] == K::taken && !openEnded(m) && entranceWaitLeft(group, m) < 0) return;
    if (stayForNextStep(group, members)) return;
    TaskSystem* ts = taskSystem();
    for (const Value& m : members) {
      double left = m[K::stepState] == K::taken ? entranceWaitLeft(group, m) : -1;
      if (left > 0 && ts) setField(m, kWaitUntil, ts->now() + left);
      if (m[K::station].isTable()) leaveStation(m);
    }
    advance(group, membersOf(group));
    return;
  }
  if (settleMembers(group, members)) return;
  for (const Value& m : members)
    if (m[K::stepState].isNil()) addSeeker(seekers, {group, step, m, {m}});
}

// This frame's seekers by holder: open addressing over their indices, built without a node per
// seeker.
class SeekerIndex {
 public:
  explicit SeekerIndex(size_t n) {
    size_t cap = 16;
    while (cap < 2 * n) cap <<= 1;
    slots_.assign(cap, {nullptr, 0});
  }
  void add(const Table* holder, size_t i) {
    size_t h = slot(holder);
    while (slots_[h].first && slots_[h].first != holder) h = (h + 1) & (slots_.size() - 1);
    if (!slots_[h].first) slots_[h] = {holder, i};
  }
  // The seeker's index, or -1.
  long find(const Table* holder) const {
    for (size_t h = slot(holder); slots_[h].first; h = (h + 1) & (slots_.size() - 1))
      if (slots_[h].first == holder) return long(slots_[h].second);
    return -1;
  }

 private:
  size_t slot(const Table* t) const {
    return (reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 20 &
           (slots_.size() - 1);
  }
  std::vector<std::pair<const Table*, size_t>> slots_;
};

// The order in which this frame's seekers ask: the level's waiters in the order they began to
// wait, each new seeker at the end, so no frame sorts them. Waiters that have stopped waiting
// (their place cleared or taken anew, or gone) leave the list as it is walked.
std::vector<size_t> turnOrder(Level& level, std::vector<Seeker>& seekers) {
  double order = level.get(kSeekOrder).asNumber(0);
  SeekerIndex seeking(seekers.size());
  for (size_t i = 0; i < seekers.size(); ++i) {
    Seeker& s = seekers[i];
    Value since = s.holder[kSeekSince];
    if (since.isNil()) {
      since = ++order;
      setField(s.holder, kSeekSince, since);
      level.waiters.emplace_back(s.holder.asTable(), since.asNumber());
    }
    s.since = since.asNumber(0);
    seeking.add(s.holder.asTable(), i);
  }
  level.set(kSeekOrder, order);
  std::vector<size_t> turn;
  auto walk = [&] {
    turn.clear();
    size_t kept = 0;
    for (auto& w : level.waiters) {
      if (long i = seeking.find(w.first.get()); i >= 0) {
        if (seekers[size_t(i)].since != w.second) continue;
        turn.push_back(size_t(i));
      } else if (isObsolete(w.first.get()) || w.first->get(kSeekSince).asNumber(-1) != w.second) {
        continue;
      }
      level.waiters[kept++] = std::move(w);
    }
    level.waiters.resize(kept);
  };
  walk();
  if (turn.size() == seekers.size()) return turn;
  // A seeker whose place the list does not hold (set outside the walk): placed by its number.
  std::vector<bool> listed(seekers.size());
  for (size_t i : turn) listed[i] = true;
  for (size_t i = 0; i < seekers.size(); ++i)
    if (!listed[i]) level.waiters.emplace_back(seekers[i].holder.asTable(), seekers[i].since);
  std::stable_sort(level.waiters.begin(), level.waiters.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  walk();
  return turn;
}

// The line at a register: a group inside the shop that a held register refuses waits beside it,
// its place by its turn, and steps up as the groups ahead of it are taken. Place 1 stands
// kLineStep px left of the first register of the queue that the group should visit, each place
// further one more step; the members of a group stand kMemberStep px below one another. (Layouts
// declare no queue points of their own.)
constexpr double kLineStep = 120;
constexpr double kMemberStep = 40;

Value lineStation(const Seeker& s) {
  if (const auto* known = queueAnswer(s.step[K::station]); known && !known->line) return Value();
  if (stepIndex(s.group) <= 1 || !s.group[K::entered].truthy()) return Value();
  std::vector<Value> found;
  for (const Value& st : queueStations(s.step[K::station], found))
    if (shouldVisit(st, s.who.front())) return keepsLine(st) ? st : Value();
  return Value();
}

// Walks the group to its place in the line when that place changed (after what is left of each
// member's entrance wait).
void standInLine(const Seeker& s, const Value& station, double place) {
  if (s.group[kLinePlace].asNumber(0) == place) return;
  setField(s.group, kLinePlace, place);
  TaskSystem* ts = taskSystem();
  Value at = positionOf(station);
  double x = at[K::x].asNumber(0) - kLineStep * place, y = at[K::y].asNumber(0);
  for (size_t i = 0; i < s.who.size(); ++i) {
    const Value& m = s.who[i];
    if (ts) ts->cancelAllTasksFor(m);
    double left = ts ? m[kWaitUntil].asNumber(0) - ts->now() : 0;
    if (left > 0) addActorTask(m, Value(record({{K::class_, "Task"}, {K::duration, left}})));
    Value target = pointValue(x, y + kMemberStep * double(i));
    addActorTask(m, Value(record({{K::class_, "WalkToTask"}, {K::target, target}})));
    noteCustomer(m, "line " + toText(station[K::name]) + " " + numberText(place));
  }
}

// The seekers ask in the order they began to wait for their step's queue, so a freed station
// goes to the one that has waited longest; one that a station refuses does not hold up the rest.
void seekInTurn(Level& level, std::vector<Seeker>& seekers) {
  std::vector<Value> unsettled;
  std::vector<std::pair<Value, double>> lines;  // each register's places handed out this frame
  for (size_t i : turnOrder(level, seekers)) {
    const Seeker& s = seekers[i];
    // Only reads since it asked: the group has not left and is at the same step.
    bool unchanged = gFrame && s.stamp == gFrame->changes;
    if (!unchanged && (s.group[K::left].truthy() || currentStep(s.group) != s.step)) continue;
    Seek seek = trySeek(s.group, s.step, s.who);
    if (seek == Seek::Waiting && s.holder == s.group) {
      if (Value st = lineStation(s); st.isTable()) {
        auto l =
            std::find_if(lines.begin(), lines.end(), [&](const auto& p) { return p.first == st; });
        if (l == lines.end()) l = lines.insert(lines.end(), {st, 0});
        standInLine(s, st, ++l->second);
      }
    }
    if (seek != Seek::Skip) continue;
    if (s.holder == s.group) {
      advance(s.group, s.who);
    } else {
      setField(s.holder, K::stepState, K::done);
      if (std::find(unsettled.begin(), unsettled.end(), s.group) == unsettled.end())
        unsettled.push_back(s.group);
    }
  }
  for (const Value& g : unsettled) settleMembers(g, membersOf(g));
}

// The engine's occupy tasks of a plain station, for the main customer: think and order when
// the step orders, then pay when the group has been served and has not paid.
Values payIfServed(Args a) {
  Value group = arg(a, 0)[K::group];
  Level* level = currentLevel();
  if (!level || !servedAnything(group)) return {};
  // The level hears that the customer is ready to pay before it pays.
  if (Value lv(level); lv["onOrderWantsToPay"].isCallable())
    protectedInvoke(lv, "onOrderWantsToPay", arg(a, 0));
  payGroup(*level, group);
  return {};
}

Values startThinking(Args a) {
  invoke(arg(a, 0), "setOrderStateThinking");
  invoke(arg(a, 0)[K::group], "setMoodDropEnabled", false);
  return {};
}

Values stopThinking(Args a) {
  invoke(arg(a, 0)[K::group], "setMoodDropEnabled", true);
  return {};
}

bool placesOrder(const Value& group, const Value& step) {
  if (!step.isTable() || step[K::placeOrder].isFalse()) return false;
  if (step[K::order].isTable()) return true;
  Value main = group[K::main];
  return !group[K::orderProductsUsed].truthy() && main.isTable() &&
         main[K::orderProducts].isTable();
}

Values stationOccupyTasks(Args a) {
  Value customer = arg(a, 1);
  Value group = customer[K::group];
  if (!group.isTable() || group[K::main] != customer) return {};
  if (placesOrder(group, group[K::step])) {
    addActorTask(customer, callTask(startThinking));
    double think = first(invoke(customer, "getThinkTime")).asNumber(0);
    addActorTask(customer, Value(record({{K::class_, "Task"}, {K::duration, think}})));
    addActorTask(customer, callTask(stopThinking));
    addActorTask(customer, Value(record({{K::class_, "OrderTask"}})));
  }
  addActorTask(customer, callTask(payIfServed));
  return {};
}

}  // namespace

bool hasStations(Level& level) {
  return !nodesUnder<Station>(level.gameLayer.get()).empty();
}

Value currentStep(const Value& group) {
  return stepAt(group, stepIndex(group));
}

void noteCustomer(const Value& customer, const std::string& what) {
  Level* level = currentLevel();
  if (level && level->observer.customer) level->observer.customer(level->now(), customer, what);
}

bool groupLeaving(const Value& customer) {
  Value group = customer[K::group];
  if (!group.isTable()) return false;
  return group[K::left].truthy() || group[K::unserved].truthy() || isObsolete(group.asTable());
}

void leaveUnserved(Level& level, const Value& group) {
  if (group[K::left].truthy() || group[K::unserved].truthy()) return;
  setField(group, K::unserved, true);
  groupUnserved(level, group);
  Members members = membersOf(group);
  for (const Value& m : members) {
    noteCustomer(m, "unserved");
    leaveStation(m);
    setField(m, K::stepState, Value());
    setField(m, kSeekSince, Value());
  }
  Value behaviour = behaviourOf(group);
  Table* steps = behaviour.asTable();
  double n = steps ? double(steps->length()) : 0, exit = n + 1;
  for (double i = stepIndex(group) + 1; i <= n; ++i)
    if (stepAt(group, i)[K::mandatory].truthy()) exit = i;
  setField(group, K::stepIndex, exit);
  setField(group, K::entered, true);
  setField(group, kSeekSince, Value());
  setField(group, kLinePlace, Value());
}

void tickCustomerGroups(Level& level, double dt) {
  if (!level.systemLayer || !hasStations(level)) return;
  std::vector<Value> groups;
  for (const auto& child : level.systemLayer->children())
    if (fastCast<CustomerGroup>(child.get()) && !isObsolete(child.get()) &&
        !child->get(K::left).truthy())
      groups.emplace_back(child.get());
  FrameCache frame;
  struct Scope {
    explicit Scope(FrameCache* f) { gFrame = f; }
    ~Scope() { gFrame = nullptr; }
  } scope(&frame);
  std::vector<Seeker> seekers;
  seekers.reserve(groups.size());
  for (const Value& g : groups) tickGroup(level, g, dt, seekers);
  seekInTurn(level, seekers);
}

void installCustomerWalk() {
  ClassDef(getClass("Station")).method("behaviourOccupyTasks", stationOccupyTasks);
}

}  // namespace lo
