// The request events that decide what satisfies a request: RequestClickEvent (clicks on the
// request object), RequestProductEvent (a product handed to the requester), RequestWorkEvent
// (a worker's work on the request object), with BadMealEvent and EurekaWorkEvent over the work
// request.

#include "engine/runtime.h"
#include "platform/core/node.h"
#include "script/events/event_support.h"
#include "script/events/register.h"

namespace lo {

namespace {

using namespace events;

// Writes the class's hook onto the object itself, so a replacement installed by a request event is
// overwritten. What comes back is the class's version, not a hook that was set on this one object
// beforehand.
void giveBackClassHook(const Value& obj, const Value& hook) {
  Table* cls = classOf(obj.asTable());
  if (cls) obj.asTable()->set(hook, Value(cls)[hook]);
}

void setClickable(const Value& obj, bool on) {
  if (Table* t = obj.asTable()) t->set(K::clickable, on);
}

// Asks the event through its script method on every call and keeps no copy, so callers see the
// list as it stands at that moment. Index 1 is the first object.
Value requestObjects(const Value& s) {
  return listOr(first(invoke(s, K::getRequestObjects)));
}

bool stateIs(const Value& s, const char* state) {
  return s[K::eventState] == Value(state);
}

// The back link from an object to the event that took it over, written when the hooks are
// installed. giveBack leaves it in place, so its presence alone does not show that a request is
// running.
Value eventOf(const Value& obj) {
  return obj[K::requestEvent];
}

// Kept on the object and reset to nil by giveBack. It differs from orig_clickable, which product
// requests write on the requester, so the two saved values cannot overwrite each other on one
// object.
const Value kClickableBefore{"requestClickableBefore"};

// The objects a click or work request takes over are given back whole once the event has ended:
// their class's `onClick`, `onWorkStart`, `onWorkFinish` and `allowWork`, and the clickable value
// they had when the event first took them, so a source used by a request hands out its products
// again for the rest of the shift.
void takeOver(const Value& s, const Value& obj, Function::Fn allowWork) {
  // Set before the scan below, so a repeated request on an object already in the list still gets
  // its allowWork hook renewed.
  obj.asTable()->set(K::allowWork, fn(std::move(allowWork), "allowWork"));
  Value taken = s[K::allowWorkObjects];
  if (!taken.isTable()) {
    taken = Value(Table::make());
    s.asTable()->set(K::allowWorkObjects, taken);
  }
  // An object already listed keeps its first saved value and is not added twice. Without this
  // early return a second request would save the clickable value the event itself had set.
  for (double i = 1; i <= listLength(taken); ++i)
    if (at(taken, i) == obj) return;
  obj.asTable()->set(kClickableBefore, obj[K::clickable].truthy());
  taken.asTable()->push(obj);
}

void giveBack(const Value& s) {
  Value taken = s[K::allowWorkObjects];
  for (double i = 1; i <= listLength(taken); ++i) {
    Value obj = at(taken, i);
    for (const Value& hook : {K::onClick, K::onWorkStart, K::onWorkFinish, K::allowWork})
      giveBackClassHook(obj, hook);
    setClickable(obj, obj[kClickableBefore].truthy());
    obj.asTable()->set(kClickableBefore, Value());
  }
  // Dropping the list makes the next takeOver start a fresh one, and a second giveBack finds no
  // objects left to reset.
  s.asTable()->set(K::allowWorkObjects, Value());
}

// cls has to be the class the method is registered on, not the event's own class. For a
// BadMealEvent the name passed is RequestWorkEvent; starting the super lookup from BadMealEvent
// would find this same method again and never end.
void endedGivingBack(const char* cls, Args a) {
  callSuper(cls, K::onEventEnded, a);
  giveBack(arg(a, 0));
}

// Click request.

void initClick(Event& event, Args a) {
  callSuper("RequestClickEvent", K::init, event, a);
  Value s(&event);
  Table& t = event;
  // The settings are copied to working fields once, with 10 clicks as the fallback, and the click
  // handlers read only the copies.
  t.set(K::amountOfClicks, number(s, K::amountClicks, 10));
  t.set(K::resetWhenFails, s[K::resetClicks].truthy());
  t.set(K::animationOnClick, s[K::onClickAnimation]);
  t.set(K::counterClicks, 0);
  t.set(K::playingAnimation, false);
}

// A click is counted even while an animation plays; only the start of another animation is held
// back until clickAnimationEnded clears the flag.
Values requestObjectClick(Args a) {
  Value event = eventOf(arg(a, 0));
  if (!event.isTable()) return {true};
  invoke(event, K::IncreaseBar);
  Value id = event[K::animationOnClick];
  if (!id.isNil() && !event[K::playingAnimation].truthy()) {
    // Raised before the call, so an end callback that came during playAnimation would not be
    // overwritten. If no animation table comes back, the flag is lowered again, since otherwise
    // later clicks would never animate.
    event.asTable()->set(K::playingAnimation, true);
    if (!playAnimation(id, event, "clickAnimationEnded").isTable())
      event.asTable()->set(K::playingAnimation, false);
  }
  return {true};
}

void onClickRequest(Event& event, Args a) {
  callSuper("RequestClickEvent", K::onRequest, event, a);
  Value s(&event), objects = requestObjects(s);
  for (double i = 1; i <= listLength(objects); ++i) {
    Value obj = at(objects, i);
    if (!obj.isTable()) continue;
    setClickable(obj, true);
    obj.asTable()->set(K::requestEvent, s);
    obj.asTable()->set(K::onClick, fn(requestObjectClick, "onClick"));
    // While a click request holds the object, allowWork answers false whatever its class would
    // say.
    takeOver(s, obj, [](Args) -> Values { return {false}; });
  }
}

// The click that reaches "amountClicks" completes the request: it is satisfied once (one step
// passes) and the count starts again for the next request.
void increaseBar(Event& event, Args) {
  Value s(&event);
  Table& t = event;
  double count = s[K::counterClicks].asNumber(0), amount = s[K::amountOfClicks].asNumber(10);
  if (count > amount) {
    t.set(K::counterClicks, 0);
    return;
  }
  count += 1;
  t.set(K::counterClicks, count);
  // Progress is a fraction: with amount 4, the first three clicks report 0.25, 0.5 and 0.75, and
  // the fourth reports 1.
  invoke(s, K::setProgress, count / amount);
  if (count == amount && stateIs(s, "requesting")) {
    // Zeroed before satisfyRequest, so a follow-up request started from inside that call counts
    // from 0 and its clicks are not wiped afterwards.
    t.set(K::counterClicks, 0);
    invoke(s, K::satisfyRequest);
  }
}

void removeClickRequest(Event& event, Args a) {
  callSuper("RequestClickEvent", K::removeRequest, event, a);
  Value s(&event);
  printLine("removeRequest");
  // Without the reset flag the count survives: after 6 of 10 clicks the counter stays at 6, while
  // with the flag both bar and counter go back to 0.
  if (s[K::resetWhenFails].truthy()) {
    invoke(s, K::setProgress, 0);
    event.set(K::counterClicks, 0);
  }
  Value objects = requestObjects(s);
  // Only clicking is switched off here; the replaced hooks stay on the objects until onEventEnded
  // gives them back.
  for (double i = 1; i <= listLength(objects); ++i) setClickable(at(objects, i), false);
}

// Product request.

Value requester(const Value& s) {
  return s[K::requesterObject];
}

// Splits product requests into two paths. A hero requester gets no click or work hooks and is
// served by productTick; for others the hooks on the requester do the work.
bool heroRequests(const Value& s) {
  Value hero = global("hero");
  return hero.isTable() && requester(s) == hero;
}

// A request object named "tea" gives "#tea", the form that both the tray's product names and the
// product manager's icon lookup are addressed with.
Value productId(const Value& obj) {
  return Value("#" + toText(obj[K::name]));
}

Value heroTray() {
  return levelCall("getTray", global("hero"));
}

// Returns the first product whose name equals the id, or nil when there is no tray or no match.
// The flag is handed on to getProducts unchanged.
Value productOnTray(const Value& tray, const Value& id, const Value& flag) {
  Value products = tray.isTable() ? first(invoke(tray, K::getProducts, flag)) : Value();
  for (double i = 1; i <= listLength(products); ++i)
    if (Value p = at(products, i); p[K::name] == id) return p;
  return {};
}

Values requesterClick(Args a) {
  Value event = eventOf(arg(a, 0));
  return event.isTable() ? invoke(event, K::onRequesterClick) : Values{};
}

// The handover is decided when work starts, not at the click. If at least one product changes
// hands, the request is satisfied before the class's own hook runs; otherwise the request resumes
// and the hook answers false without calling the class.
Values requesterWorkStart(Args a) {
  Value obj = arg(a, 0), event = eventOf(obj);
  // callClassHook is given the object separately, so subspan(1) drops it from the arguments to
  // keep it from being passed twice.
  if (!event.isTable()) return callClassHook(obj, K::onWorkStart, a.subspan(1));
  if (first(invoke(event, K::giveProducts)).truthy()) {
    invoke(event, K::satisfyRequest);
    return callClassHook(obj, K::onWorkStart, a.subspan(1));
  }
  invoke(event, K::resumeRequest);
  return {false};
}

// The class's hook still runs for its effects, but its answer is dropped: requesterWorkStart is
// the place where the work can be refused.
Values requesterAllowWork(Args a) {
  callClassHook(arg(a, 0), K::allowWork, a.subspan(1));
  return {true};
}

void productStart(Event& event, Args) {
  Value s(&event), who = requester(s);
  if (!who.isTable() || heroRequests(s)) return;
  Table& r = *who.asTable();
  // Must come before clickable is overwritten, or productEnded would restore true for a requester
  // that was not clickable. A nil value is stored as false.
  r.set(K::orig_clickable, r.get(K::clickable).truthy());
  r.set(K::clickable, true);
  r.set(K::initialClickable, true);
  r.set(K::requestEvent, s);
  r.set(K::onClick, fn(requesterClick, "onClick"));
  r.set(K::onWorkStart, fn(requesterWorkStart, "onWorkStart"));
  r.set(K::allowWork, fn(requesterAllowWork, "allowWork"));
}

void productEnded(Event& event, Args a) {
  callSuper("RequestProductEvent", K::onEventEnded, event, a);
  Value s(&event), who = requester(s);
  if (!who.isTable() || heroRequests(s)) return;
  who.asTable()->set(K::clickable, who[K::orig_clickable].truthy());
  for (const Value& hook : {K::onClick, K::onWorkStart, K::allowWork}) giveBackClassHook(who, hook);
}

// Only the first request object picks the balloon's image here. With no object, product manager or
// icon node, the image is left as it was.
void productRequest(Event& event, Args a) {
  callSuper("RequestProductEvent", K::onRequest, event, a);
  Value s(&event), obj = at(requestObjects(s), 1);
  Value pm = global("productManager");
  GameNode* icon = asNode(s[K::orderBalloon][K::icon]);
  if (!obj.isTable() || !pm.isTable() || !icon) return;
  icon->image = toText(first(invoke(pm, K::getProductIconId, productId(obj))));
}

void productTick(Event& event, Args a) {
  callSuper("RequestProductEvent", K::onEventTick, event, a);
  Value s(&event);
  // An empty list has to stop here, because hasRequestedProductOnTray answers true when there is
  // nothing to look for and the request would go pending at once.
  if (!heroRequests(s) || listLength(requestObjects(s)) == 0) return;
  if (first(invoke(s, K::hasRequestedProductOnTray, false)).truthy()) {
    // The state test keeps an already pending request from being made pending again on later
    // ticks. If a product leaves the tray while pending, the branch below resumes the request.
    if (!stateIs(s, "pending")) invoke(s, K::satisfyRequestPending);
    if (first(invoke(s, K::giveProducts)).truthy()) invoke(s, K::satisfyRequest);
  } else if (stateIs(s, "pending")) {
    invoke(s, K::resumeRequest);
  }
}

Values hasRequestedProductOnTray(Event& event, Args a) {
  Value s(&event), objects = requestObjects(s), tray = heroTray();
  for (double i = 1; i <= listLength(objects); ++i)
    if (productOnTray(tray, productId(at(objects, i)), arg(a, 0)).isNil()) return {false};
  return {true};
}

// Looser than hasRequestedProductOnTray, which needs all the products: with two requested and one
// on the tray, that one is handed over and the result is true. Missing products are skipped.
Values giveProducts(Event& event, Args) {
  Value s(&event), objects = requestObjects(s), tray = heroTray();
  bool given = false;
  for (double i = 1; i <= listLength(objects); ++i) {
    Value product = productOnTray(tray, productId(at(objects, i)), false);
    if (product.isNil()) continue;
    invoke(tray, K::removeIconToTarget, product, requester(s));
    invoke(tray, K::removeProduct, product);
    given = true;
  }
  return {given};
}

void onRequesterClick(Event& event, Args) {
  Value s(&event);
  if (!stateIs(s, "requesting") && !stateIs(s, "pending")) return;
  invoke(s, K::satisfyRequestPending);
  callClassHook(requester(s), K::onClick);
}

// Work request.

void updateWorkObjectState(Args a) {
  Value obj = arg(a, 1);
  bool active = arg(a, 2).truthy(), inUse = arg(a, 3).truthy();
  if (!obj.isTable()) return;
  setClickable(obj, active || inUse);
  if (inUse || active)
    invoke(obj, K::setAppearance, "state", inUse ? "use" : "active");
  else
    invoke(obj, K::removeAppearance, "state");
}

// Goes through the script method by name, so a derived class that overrides updateWorkObjectState
// is respected.
void setWorkState(const Value& s, const Value& obj, bool active, bool inUse) {
  invoke(s, K::updateWorkObjectState, obj, active, inUse);
}

Values workClick(Args a) {
  Value obj = arg(a, 0), event = eventOf(obj);
  setClickable(obj, false);
  // The request must be pending before the class's onClick runs, since workAllowWork refuses work
  // in any other state.
  if (event.isTable()) invoke(event, K::satisfyRequestPending);
  obj.asTable()->set(K::onClick, Value());
  return callClassHook(obj, K::onClick, a.subspan(1));
}

Values workStart(Args a) {
  Value obj = arg(a, 0), event = eventOf(obj);
  if (event.isTable()) {
    // removeRequest clears the state of all request objects, this one included, so the "use" state
    // can only be set after it.
    invoke(event, K::removeRequest);
    setWorkState(event, obj, false, true);
  }
  // Needed after setWorkState, which makes an object in use clickable.
  setClickable(obj, false);
  obj.asTable()->set(K::onWorkStart, Value());
  return callClassHook(obj, K::onWorkStart, a.subspan(1));
}

Values workFinish(Args a) {
  Value obj = arg(a, 0), event = eventOf(obj);
  // Holds while the class's hook runs. With an event present, setWorkState then turns clicking off
  // again; without one the object stays clickable.
  setClickable(obj, true);
  obj.asTable()->set(K::onWorkFinish, Value());
  Values result = callClassHook(obj, K::onWorkFinish, a.subspan(1));
  if (event.isTable()) {
    setWorkState(event, obj, false, false);
    // Left until last: a next request started from this call may mark the object active and
    // install fresh hooks, which clearing the state afterwards would undo.
    invoke(event, K::satisfyRequest);
  }
  return result;
}

Values workAllowWork(Args a) {
  Value obj = arg(a, 0), event = eventOf(obj);
  if (!event.isTable() || !stateIs(event, "pending")) return {false};
  return {first(callClassHook(obj, K::allowWork, a.subspan(1))).truthy()};
}

void workRequest(Event& event, Args a) {
  callSuper("RequestWorkEvent", K::onRequest, event, a);
  Value s(&event), objects = requestObjects(s);
  for (double i = 1; i <= listLength(objects); ++i) {
    Value obj = at(objects, i);
    if (!obj.isTable()) continue;
    setWorkState(s, obj, true, false);
    Table& o = *obj.asTable();
    o.set(K::requestEvent, s);
    o.set(K::onClick, fn(workClick, "onClick"));
    o.set(K::onWorkStart, fn(workStart, "onWorkStart"));
    o.set(K::onWorkFinish, fn(workFinish, "onWorkFinish"));
    takeOver(s, obj, workAllowWork);
  }
}

// Leaves the hooks alone, because workStart calls this at the start of the work and onWorkFinish
// is still needed to satisfy the request.
void removeWorkRequest(Event& event, Args a) {
  callSuper("RequestWorkEvent", K::removeRequest, event, a);
  Value s(&event), objects = requestObjects(s);
  for (double i = 1; i <= listLength(objects); ++i) setWorkState(s, at(objects, i), false, false);
}

void badMealFail(Event& event, Args a) {
  Value ts = global("taskSystem");
  // Cancelled before the base failure runs, so tasks which that step might add for the requester
  // are not swept away too.
  if (ts.isTable()) invoke(ts, K::cancelAllTasksFor, requester(Value(&event)));
  callSuper("BadMealEvent", K::requestFail, event, a);
}

// Eureka work.

void initEureka(Event& event, Args a) {
  callSuper("EurekaWorkEvent", K::init, event, a);
  Value s(&event);
  event.set(K::eurakaAnimation, keyOr(s, K::eurakaAnimation, "eureka"));
  event.set(K::eurakaAnimationDuration, number(s, K::eurakaAnimationDuration, 1000));
}

void eurekaQueue(Event& event, Args) {
  Value s(&event);
  // The base method is called with false in place of the caller's arguments, and the start itself
  // is left to the startRequest task put at the front of the worker's queue below.
  const Value args[] = {s, Value(false)};
  callSuper("EurekaWorkEvent", K::queueRequest, Args(args, 2));
  Value obj = at(requestObjects(s), 1);
  Value worker = obj.isTable() ? first(invoke(obj, K::getWorkCharacter)) : Value();
  if (!worker.isTable()) return;
  // Put at the front one by one, last first, so they run in the order shown, the balloon first.
  invoke(worker, K::addTaskAtFront, Value(record({{K::class_, "PlayDefaultAnimationTask"}})));
  invoke(worker, K::addTaskAtFront,
         Value(record({{K::class_, "PlayAnimationTask"},
                       {K::animation, s[K::eurakaAnimation]},
                       {K::cycles, 1},
                       {K::duration, s[K::eurakaAnimationDuration]}})));
  invoke(worker, K::addTaskAtFront, callTask(s, "startRequest"));
}

}  // namespace

// Handlers registered with method<Event> receive the event apart from their arguments, while plain
// ones find it at index 0. The name strings must match the keys used with invoke, or the calls
// will not reach these functions.
void installWorkRequests() {
  scriptClass("RequestClickEvent", "RequestBaseEvent")
      .method<Event>("init", initClick)
      .method<Event>("onRequest", onClickRequest)
      .method<Event>("removeRequest", removeClickRequest)
      .method<Event>("IncreaseBar", increaseBar)
      .method<Event>("clickAnimationEnded",
                     [](Event& event, Args) { event.set(K::playingAnimation, false); })
      .method("onEventEnded", [](Args a) { endedGivingBack("RequestClickEvent", a); });
  scriptClass("RequestProductEvent", "RequestBaseEvent")
      .method<Event>("onEventStart", productStart)
      .method<Event>("onEventEnded", productEnded)
      .method<Event>("onRequest", productRequest)
      .method<Event>("onEventTick", productTick)
      .method<Event>("hasRequestedProductOnTray", hasRequestedProductOnTray)
      .method<Event>("giveProducts", giveProducts)
      .method<Event>("onRequesterClick", onRequesterClick);
  scriptClass("RequestWorkEvent", "RequestBaseEvent")
      .method("updateWorkObjectState", updateWorkObjectState)
      .method<Event>("onRequest", workRequest)
      .method<Event>("removeRequest", removeWorkRequest)
      .method("onEventEnded", [](Args a) { endedGivingBack("RequestWorkEvent", a); });
  scriptClass("BadMealEvent", "RequestWorkEvent").method<Event>("requestFail", badMealFail);
  scriptClass("EurekaWorkEvent", "RequestWorkEvent")
      .method<Event>("init", initEureka)
      .method<Event>("queueRequest", eurekaQueue);
}

}  // namespace lo
