// RequestBaseEvent: a requester asks again and again, with a balloon, for something to be done
// with one object of a pool; each satisfied request passes a step, a missed one can fail one.
// The pool holds each request object once for every time it is still to be requested; a pool
// that runs dry before the event's steps are counted is filled again, so no request goes out
// without an object.
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/node_walk.h"
#include "script/events/event_support.h"
#include "script/events/register.h"

namespace lo {

namespace {

using namespace events;

const char* const kClass = "RequestBaseEvent";

Value pool(const Value& s) {
  return s[K::requestObjectsPool];
}

// A numeric global REQUEST_EVENT_INTERVAL wins over the event's own value. finishRequest reads it
// again for the next wait, so a change to the global takes hold from there.
double requestInterval(const Value& s) {
  Value global = lo::global("REQUEST_EVENT_INTERVAL");
  return global.isNumber() ? global.asNumber() : number(s, K::requestInterval, 5000);
}

// The two fields change together: the flag is true only in "pending", and setting eventState alone
// would leave it stale.
void setState(const Value& s, const char* state) {
  s.asTable()->set(K::eventState, state);
  s.asTable()->set(K::requestSatisfactionPending, std::string_view(state) == "pending");
}

Value names(const Value& s) {
  Value ids = s[K::requestObjectIDs];
  return ids.isTable() ? ids : Value(Table::make());
}

// Works on the declaration before the base init and on the event after it. The event itself
// arrives as argument 0 and the declaration as argument 1; without a declaration table, values are
// looked up on the event.
void init(Args a) {
  Value s = arg(a, 0), decl = arg(a, 1);
  Table* d = decl.asTable();
  auto declared = [&](const Value& key) { return d ? d->get(key) : s[key]; };
  double n = listLength(declared(K::requestObjectIDs));
  Value passed = decl;
  // The step count goes into a copy: the layout the declaration belongs to stays as it is.
  if (d && declared(K::eventSteps).isNil() && declared(K::timesToRequest).isNumber() && n > 0) {
    // Two objects with timesToRequest 3 and no eventSteps give 6 steps. The base init has to
    // receive this number, so it is worked out before callSuper; a declared eventSteps is left
    // alone.
    Ref<Table> copy = events::shallowCopy(decl);
    copy->set(K::eventSteps, declared(K::timesToRequest).asNumber() * n);
    passed = Value(copy);
  }
  const Value args[] = {s, passed};
  callSuper(kClass, K::init, Args(args, 2));
  Table& t = selfTable(a);
  // Without timesToRequest the count is derived from the steps: 5 steps over 2 objects give 2.5,
  // rounded to 3, so the pool gets 6 entries. The result is at least 1: 4 steps over 3 objects
  // give 1, and the fourth request needs a refill.
  double times = 1;
  if (Value declaredTimes = declared(K::timesToRequest); declaredTimes.isNumber())
    times = declaredTimes.asNumber();
  else if (s[K::eventSteps].isNumber())
    times = s[K::eventSteps].asNumber() / std::max(1.0, n);
  times = std::max(1.0, std::round(times));
  t.set(K::timesToRequest, times);
  t.set(K::requester, keyOr(s, K::requester, s[K::actor]));
  t.set(K::requestObjectIDs, names(s));
  t.set(K::requestIcon, keyOr(s, K::requestIcon, "images/game_scene/exclamation_icon"));
  t.set(K::requestTime, number(s, K::requestTime, 0));
  t.set(K::requestInterval, requestInterval(s));
  t.set(K::requestSound, keyOr(s, K::requestSound, "sound/gameplay/customer/balloon_order"));
  t.set(K::requestRandomOrder, s[K::requestRandomOrder].truthy());
  t.set(K::failWhenMiss, s[K::failWhenMiss].truthy());
  t.set(K::requestsMade, 0);
  t.set(K::requestObjectsPool, Table::make());
  t.set(K::requestObjectsPoolCursor, 1);
  t.set(K::requestedObjects, Table::make());
  t.set(K::requestObjectsIndices, Table::make());
  setState(s, "waiting");
  t.set(K::eventTimer, requestInterval(s));
}

// A click on the balloon answers as its target's click.
Values balloonClick(Args a) {
  GameNode* node = asNode(arg(a, 0));
  GameNode* target = node ? node->parent() : nullptr;
  return target ? invoke(Value(target), K::onClick) : Values{};
}

// Adds the balloon as a child of the target, hidden and unclickable until onRequest. It returns
// nothing when the target is no node, which is why onRequest and removeRequest test orderBalloon.
Values addRequestBalloon(Event& event, Args a) {
  Value s(&event), target = arg(a, 0);
  GameNode* node = asNode(target);
  if (!node) return {};
  Value balloon = first(invoke(target, K::addChild, "timed_order_balloon"));
  GameNode* b = asNode(balloon);
  if (!b) return {};
  target.asTable()->set(K::orderBalloon, balloon);
  // The fill shows the time left, so it is hidden for a request without a time limit.
  if (GameNode* fill = asNode(balloon[K::fill])) fill->visible = s[K::requestTime].asNumber(0) > 0;
  Value over = target[K::overheadPosition];
  b->x = over.isTable() ? over[K::x].asNumber(0) : 0;
  b->y = over.isTable() ? over[K::y].asNumber(0) : -node->height;
  b->clickable = false;
  if (GameNode* icon = asNode(balloon[K::icon])) icon->image = s[K::requestIcon].str();
  b->visible = false;
  balloon.asTable()->set(K::onClick, fn(balloonClick, "onClick"));
  return {balloon};
}

void appendTimes(Table& p, const Value& object, double times) {
  for (double i = 0; i < times; ++i) p.push(object);
}

// Fills the pool: each request object `timesToRequest` times in a row, else the requester.
void resetRequestObjects(Event& event, Args) {
  // Objects A and B with timesToRequest 2 give the pool A, A, B, B. An id that resolves to nothing
  // adds no entries, and the requester stands in only when the whole list came out empty.
  Value s(&event);
  Ref<Table> p = Table::make();
  double times = s[K::timesToRequest].asNumber(1);
  Value ids = names(s);
  for (double i = 1; i <= listLength(ids); ++i) {
    Value object = events::levelCall("getSpriteExt", at(ids, i));
    qfAssert(object.isTable(), "Request event '" + toText(s[K::name]) + "' finds no object '" +
                                   toText(at(ids, i)) + "'");
    if (object.isTable()) appendTimes(*p, object, times);
  }
  if (p->length() == 0 && s[K::requesterObject].isTable())
    appendTimes(*p, s[K::requesterObject], times);
  s.asTable()->set(K::requestObjectsPool, Value(p));
  s.asTable()->set(K::requestObjectsPoolCursor, 1);
}

// A requester that is missing or can't be resolved puts the event in "finished", a state in which
// onEventTick returns at once.
void onEventInitialize(Event& owner, Args) {
  Value s(&owner);
  Value name = s[K::requester];
  qfAssert(!name.isNil(), "No requester specified for the request event!");
  Value requester = name.isNil() ? Value() : events::levelCall("resolveSprite", name);
  qfAssert(requester.isTable(), "Requester '" + toText(name) + "' could not be found.");
  if (!requester.isTable()) {
    setState(s, "finished");
    return;
  }
  // requesterObject must be set before the pool is filled, since resetRequestObjects falls back on
  // it when no request object is found.
  s.asTable()->set(K::requesterObject, requester);
  s.asTable()->set(K::orderBalloon, first(invoke(s, K::addRequestBalloon, requester)));
  invoke(s, K::resetRequestObjects);
  if (s[K::requestRandomOrder].truthy()) invoke(s, K::shuffleRequestsPool, true);
}

void onEventTick(Event& event, Args a) {
  Value s(&event);
  Value state = s[K::eventState];
  if (state == Value("finished")) return;
  double dt = arg(a, 0).asNumber(0);
  // "pending" freezes the countdown. resumeRequest only sets the state back to "requesting", so
  // the request goes on with the time it had left.
  if (state != Value("pending")) s.asTable()->set(K::eventTimer, s[K::eventTimer].asNumber() - dt);
  double timer = s[K::eventTimer].asNumber();
  if (state == Value("waiting")) {
    if (timer <= 0) invoke(s, K::queueRequest);
  } else if (state == Value("requesting")) {
    double total = s[K::requestTime].asNumber(0);
    // A request without a time limit leaves here: it can't be missed, and the division below never
    // sees zero.
    if (total <= 0) return;
    invoke(s[K::orderBalloon], K::setFraction, timer / total);
    if (timer <= 0) invoke(s, K::requestFail);
  }
}

// Without an argument the request starts by itself, at the end of the pre-request animation or of
// this call. An explicit false does neither: the object is chosen, and startRequest is left to the
// caller.
void queueRequest(Event& event, Args a) {
  Value s(&event);
  bool atOnce = !arg(a, 0).isFalse();
  // An id that names no animation shows the request at once instead of waiting for an end.
  if (atOnce && playAnimation(s[K::preRequestAnimationID], s, "startRequest").isTable())
    atOnce = false;
  // The tick has no branch for "requestingPending", so no second request is queued while the
  // pre-request animation runs. startRequest sets a fresh timer afterwards.
  setState(s, "requestingPending");
  invoke(s, K::generateNewRequest);
  if (atOnce) invoke(s, K::startRequest);
}

void startRequest(Event& event, Args) {
  Value s(&event);
  setState(s, "requesting");
  double time = s[K::requestTime].asNumber(0);
  // A zero time becomes a number so large that the ticks do not run it down.
  s.asTable()->set(K::eventTimer, time == 0 ? 1e18 : time);
  invoke(s, K::onRequest, first(invoke(s, K::getRequestObjects)));
}

void onRequest(Event& event, Args) {
  Value s(&event), balloon = s[K::orderBalloon];
  if (balloon.isTable()) {
    invoke(balloon, K::show);
    invoke(balloon, K::setFraction, 1);
    balloon.asTable()->set(K::clickable, true);
  }
  playAnimation(s[K::requestStartAnimationID]);
  invoke(s, K::playSample, s[K::requestSound]);
}

void removeRequest(Event& event, Args) {
  Value balloon = event[K::orderBalloon];
  if (!balloon.isTable()) return;
  invoke(balloon, K::hide);
  balloon.asTable()->set(K::clickable, false);
}

void countMade(const Value& s) {
  s.asTable()->set(K::requestsMade, s[K::requestsMade].asNumber() + 1);
}

// A miss counts toward requestsMade only with failWhenMiss; otherwise it fails no step. The object
// stays in the pool either way, since its removal belongs to satisfyRequest.
void requestFail(Event& event, Args) {
  Value s(&event);
  if (s[K::failWhenMiss].truthy()) {
    countMade(s);
    invoke(s, K::failStep);
  }
  invoke(s, K::removeRequest);
  invoke(s, K::finishRequest);
  playAnimation(s[K::requestFailAnimationID]);
}

// The order matters. The pool entry is removed while requestObjectsIndices still names it, as
// finishRequest clears that list, and passStep comes before finishRequest so that an event ended
// by its last step begins no further wait.
void satisfyRequest(Event& event, Args) {
  Value s(&event);
  countMade(s);
  invoke(s, K::removeRequest);
  invoke(s, K::removeRequestedObjectsFromPool);
  invoke(s, K::passStep);
  invoke(s, K::finishRequest);
  playAnimation(s[K::requestSuccessAnimationID]);
}

void clearRequest(Table& t) {
  t.set(K::requestedObjects, Table::make());
  t.set(K::requestObjectsIndices, Table::make());
}

// After the event's end no further request is made.
void finishRequest(Event& event, Args) {
  Value s(&event);
  Table& t = event;
  clearRequest(t);
  if (s[K::requestsMade] != s[K::eventSteps] && !s[K::ended].truthy()) {
    setState(s, "waiting");
    t.set(K::eventTimer, requestInterval(s));
  } else {
    setState(s, "finished");
    t.set(K::eventTimer, 0);
  }
}

// Moves the cursor first and then returns it, wrapping to 1 past the end: a fresh pool of 3 serves
// 2, then 3, then 1 as long as nothing is removed.
Values getNextRequestPoolIndex(Event& event, Args) {
  Value s(&event);
  double cursor = s[K::requestObjectsPoolCursor].asNumber(1) + 1;
  if (cursor > listLength(pool(s))) cursor = 1;
  s.asTable()->set(K::requestObjectsPoolCursor, cursor);
  return {cursor};
}

void generateNewRequest(Event& event, Args) {
  Value s(&event);
  if (listLength(pool(s)) == 0) invoke(s, K::resetRequestObjects);
  // When the next index is about to wrap to 1, the pool is shuffled first, so that the new round
  // gets a new order. requestRandomOrder decides only about the initial shuffle.
  if (s[K::requestObjectsPoolCursor].asNumber(1) + 1 > listLength(pool(s)))
    invoke(s, K::shuffleRequestsPool, false);
  double index = first(invoke(s, K::getNextRequestPoolIndex)).asNumber(1);
  Value object = at(pool(s), index);
  event.set(K::requestedObjects, object.isNil() ? Table::make() : list({object}));
  event.set(K::requestObjectsIndices, list({Value(index)}));
}

void removeRequestedObjectsFromPool(Event& event, Args) {
  Value s(&event);
  Value index = at(s[K::requestObjectsIndices], 1);
  Table* p = pool(s).asTable();
  if (p && index.isNumber()) events::removeAt(*p, index.asNumber());
  clearRequest(event);
  // Removing entry 3 of 3 leaves the cursor at 3 over a pool of 2, so it goes back to 1. Removing
  // entry 2 of 3 leaves it at 2, still inside the pool.
  if (s[K::requestObjectsPoolCursor].asNumber(1) > listLength(pool(s))) {
    invoke(s, K::shuffleRequestsPool, false);
    event.set(K::requestObjectsPoolCursor, 1);
  }
}

// Swaps drawn positions, never bringing the entry that stood last (any entry of its object)
// to the front, unless the shuffle is the initial one.
void shuffleRequestsPool(Event& event, Args a) {
  Value s(&event);
  bool initial = arg(a, 0).truthy();
  Table* p = pool(s).asTable();
  if (!p || p->length() <= 2) return;
  double n = double(p->length());
  // Nil for the initial shuffle, which switches off the test in the loop. Later the last entry may
  // be the one just asked for, and at the front it could be asked for again at once.
  Value last = initial ? Value() : p->rawget(Value(n));
  for (double i = 1; i <= n; ++i) {
    double j = events::drawIndex(n);
    if (i == j) continue;
    Value vi = p->rawget(Value(i)), vj = p->rawget(Value(j));
    // With A, B, C in the pool, a draw of 3 at position 1 would put C in front, so that swap is
    // skipped and the loop goes on.
    if (!last.isNil() && ((j == 1 && vi == last) || (i == 1 && vj == last))) continue;
    p->rawset(Value(i), vj);
    p->rawset(Value(j), vi);
  }
}

}  // namespace

void installRequestBaseEvent() {
  scriptClass(kClass, "Event")
      .method("init", init)
      .method<Event>("onEventInitialize", onEventInitialize)
      .method<Event>("onEventTick", onEventTick)
      .method<Event>("onEventEnded",
                     [](Event& event, Args) { setState(Value(&event), "finished"); })
      .method<Event>("addRequestBalloon", addRequestBalloon)
      .method<Event>("onRequest", onRequest)
      .method<Event>("removeRequest", removeRequest)
      .method<Event>("requestFail", requestFail)
      .method<Event>("queueRequest", queueRequest)
      .method<Event>("startRequest", startRequest)
      .method<Event>("satisfyRequest", satisfyRequest)
      .method<Event>("satisfyRequestPending",
                     [](Event& event, Args) { setState(Value(&event), "pending"); })
      .method<Event>("resumeRequest",
                     [](Event& event, Args) { setState(Value(&event), "requesting"); })
      .method<Event>("finishRequest", finishRequest)
      .method<Event>("getRequestObjects",
                     [](Event& event, Args) -> Values { return {event[K::requestedObjects]}; })
      .method<Event>("setState",
                     [](Event& event, Args a) { setState(Value(&event), arg(a, 0).str().c_str()); })
      .method<Event>("generateNewRequest", generateNewRequest)
      .method<Event>("getNextRequestPoolIndex", getNextRequestPoolIndex)
      .method<Event>("removeRequestedObjectsFromPool", removeRequestedObjectsFromPool)
      .method<Event>("resetRequestObjects", resetRequestObjects)
      .method<Event>("shuffleRequestsPool", shuffleRequestsPool);
}

}  // namespace lo
