// RequestEvent: a request actor walks from a start point to an end point and asks the heroine,
// with a balloon, for a product or for her attention; she walks over on a click, and the actor
// answers and walks back. In reset mode each visit fills the event's progress instead of
// passing a step.
#include <algorithm>

#include "platform/core/animation.h"
#include "platform/core/node.h"
#include "platform/core/node_walk.h"
#include "script/events/event_support.h"
#include "script/events/register.h"
#include "script/keys.h"

namespace lo {

namespace {

using namespace events;

const char* const kClass = "RequestEvent";

void setState(const Value& s, const char* state) {
  s.asTable()->set(K::eventState, state);
}

bool stateIs(const Value& s, const char* state) {
  return s[K::eventState] == Value(state);
}

void init(Event& event, Args a) {
  callSuper(kClass, K::init, event, a);
  Value s(&event);
  Table& t = event;
  Value products = listOr(s[K::requestProducts]);
  t.set(K::requestProducts, products);
  t.set(K::requestRandomProducts, s[K::requestRandomProducts].truthy());
  t.set(K::requestAttention, listLength(products) == 0 || s[K::requestAttention].truthy());
  // Each listed product can get its visit: 3 products with eventSteps 2 give 3 steps, while a
  // declared 5 stays 5.
  t.set(K::eventSteps, std::max(number(s, K::eventSteps, 1), listLength(products)));
  t.set(K::requestAnimation, keyOr(s, K::requestAnimation, "idle"));
  t.set(K::requestTime, number(s, K::requestTime, 5000));
  t.set(K::restTime, number(s, K::restTime, 5000));
  for (const Value& key :
       {K::requestMessages, K::requestMessageAvatarNames, K::requestMessageAvatarImages})
    t.set(key, listOr(s[key]));
  t.set(K::failWhenMiss, s[K::failWhenMiss].truthy());
  t.set(K::updateProgress, s[K::updateProgress].truthy());
  t.set(K::resetPorgressOnly, s[K::resetPorgressOnly].truthy());
  t.set(K::showBalloon, !s[K::updateProgress].truthy());
  // Starts at 1 because it is the number of the current visit: it picks that visit's product and
  // message by a 1-based index, and onStartReached compares it with eventSteps.
  t.set(K::requestsMade, 1);
  t.set(K::eventTimer, t.get(K::restTime));
  setState(s, "waiting");
}

// The actor and its balloon answer clicks through the event they belong to.
Values actorClick(Args a) {
  Value owner = arg(a, 0);
  // A click on the balloon arrives with the balloon, which carries no requestEvent, so its parent,
  // the actor, is asked instead.
  if (GameNode* node = asNode(owner); node && owner[K::requestEvent].isNil() && node->parent())
    owner = Value(node->parent());
  Value event = owner[K::requestEvent];
  return event.isTable() ? invoke(event, K::onRequestActorClick) : Values{};
}

// Turns the declared names into objects, ties the actor and its balloon to the event and starts
// the first walk. Without an actor node or a point object the state becomes "completed", in which
// onEventTick counts nothing.
void onEventInitialize(Event& owner, Args) {
  Value s(&owner);
  Table& t = owner;
  qfAssert(!s[K::pointObject].isNil(), "No pointObject specified for the request event!");
  qfAssert(!s[K::requestActor].isNil(), "No requestActor specified for the request event!");
  Value points = levelCall("resolveSprite", s[K::pointObject]);
  Value level = global("level");
  Value actor =
      level.isTable() ? first(invoke(level, "resolveActor", s[K::requestActor])) : Value();
  t.set(K::pointObject, points);
  t.set(K::requestActor, actor);
  if (!s[K::updateObject].isNil())
    t.set(K::updateObject, levelCall("resolveSprite", s[K::updateObject]));
  GameNode* node = asNode(actor);
  if (!node || !points.isTable()) {
    setState(s, "completed");
    return;
  }
  actor.asTable()->set(K::requestEvent, s);
  actor.asTable()->set(K::onClick, fn(actorClick, "onClick"));
  Value balloon = first(invoke(actor, K::addChild, "timed_order_balloon"));
  if (GameNode* b = asNode(balloon)) {
    Value over = actor[K::overheadPosition];
    b->x = over.isTable() ? over[K::x].asNumber(0) : 0;
    b->y = over.isTable() ? over[K::y].asNumber(0) : -node->height;
    b->visible = false;
    // The hidden balloon may stay clickable, as onRequestActorClick drops a click in any state but
    // "requesting".
    b->clickable = true;
    balloon.asTable()->set(K::onClick, fn(actorClick, "onClick"));
  }
  t.set(K::orderBalloon, balloon);
  invoke(s, K::walkToStart);
}

// Queues the walk and then a call of the method named by `then`, so that method runs on arrival.
// "walking" stops the countdown meanwhile, as onEventTick counts only in "waiting" and
// "requesting".
void walkTo(const Value& s, const char* pointOp, const char* then) {
  Value actor = s[K::requestActor];
  Value point = first(invoke(s[K::pointObject], pointOp));
  invoke(actor, K::addTask,
         Value(record(
             {{K::class_, "WalkToTask"}, {K::target, point}, {K::playDefaultOnFinish, true}})));
  invoke(actor, K::addTask, callTask(s, then));
  setState(s, "walking");
}

void onStartReached(Event& event, Args) {
  Value s(&event);
  // With eventSteps 3 the actor sets out for visits 1, 2 and 3; coming back with requestsMade at 4
  // ends the walks.
  if (s[K::requestsMade].asNumber() <= s[K::eventSteps].asNumber()) {
    setState(s, "waiting");
    event.set(K::eventTimer, s[K::restTime]);
  } else {
    setState(s, "completed");
  }
}

void walkToEnd(Event& event, Args) {
  Value s(&event);
  walkTo(s, "getEndPoint", "onEndReached");
  // The look is set under the key requestEvent, the same one removeRequestAppearance uses to
  // replace or remove it.
  if (Value pre = s[K::preRequestAppearance]; !pre.isNil())
    invoke(s[K::requestActor], K::setAppearance, K::requestEvent, pre);
}

Values getNextProduct(Event& event, Args) {
  Value s(&event), products = s[K::requestProducts];
  double n = listLength(products);
  if (n == 0) return {};
  if (s[K::requestRandomProducts].truthy()) return {at(products, events::drawIndex(n))};
  // The product follows the visit number and stays at the last one: with 2 products, visit 3 asks
  // for the second again.
  return {at(products, std::min(s[K::requestsMade].asNumber(1), n))};
}

Value locationName() {
  Value info = global("gameInfo"), player = global("player");
  if (!info.isTable() || !player.isTable()) return Value("");
  return first(invoke(info, "getLocationName", player["currentLevel"], player["sceneID"]));
}

void createRequest(Event& event, Args) {
  Value s(&event), actor = s[K::requestActor], balloon = s[K::orderBalloon];
  Table& t = event;
  setState(s, "requesting");
  if (s[K::showBalloon].truthy()) invoke(balloon, K::show);
  double time = s[K::requestTime].asNumber(0);
  t.set(K::eventTimer, time);
  // Zero means no time limit: the fill is hidden and the timer is set so high that the ticks do
  // not run it down.
  if (time == 0) {
    if (GameNode* fill = asNode(balloon[K::fill])) fill->visible = false;
    t.set(K::eventTimer, 1e18);
  }
  actor.asTable()->set(K::clickable, true);
  invoke(actor, K::playAnimation, s[K::requestAnimation], -1);
  if (Value sound = s[K::requestSound]; !sound.isNil()) invoke(s, K::playSample, sound);
  if (s[K::requestAttention].truthy()) return;
  // The "#" is part of the order: a product tea gives "#tea", which orderedProduct compares with
  // the names on the tray and which ends the icon path as product#tea.
  Value order("#" + toText(first(invoke(s, K::GetNextProduct))));
  t.set(K::currentOrder, order);
  if (GameNode* icon = asNode(balloon[K::icon]))
    icon->image = "locations/" + toText(locationName()) + "/images/icons/product" + order.str();
}

void removeRequest(Event& event, Args) {
  Value s(&event);
  invoke(s[K::orderBalloon], K::hide);
  if (Table* actor = s[K::requestActor].asTable()) actor->set(K::clickable, false);
}

void onEventTick(Args a) {
  Value s = arg(a, 0);
  Table& t = selfTable(a);
  bool waiting = stateIs(s, "waiting");
  // In "delivering" the countdown stands still, so a request can't run out while the heroine is on
  // her way.
  if (!waiting && !stateIs(s, "requesting")) return;
  double timer = s[K::eventTimer].asNumber() - arg(a, 1).asNumber(0);
  t.set(K::eventTimer, timer);
  if (waiting) {
    if (timer <= 0) invoke(s, K::walkToEnd);
    return;
  }
  double total = s[K::requestTime].asNumber(0);
  // An endless request shows a full time.
  double fraction = total > 0 ? timer / total : 1;
  invoke(s[K::orderBalloon], K::setFraction, fraction);
  // With updateProgress the progress drains with the time: 1250 left of 5000 sets 0.25.
  if (s[K::updateProgress].truthy()) invoke(s, K::setProgress, fraction);
  if (timer > 0) return;
  // Only a miss that fails a step moves on to the next visit number. Otherwise the actor returns
  // with the same number, and so with the same product when the choice isn't random.
  if (s[K::failWhenMiss].truthy()) {
    invoke(s, K::failStep);
    t.set(K::requestsMade, s[K::requestsMade].asNumber() + 1);
  }
  invoke(s, K::removeRequest);
  invoke(s, K::walkToStart);
}

// Passes the time to tick first, then counts down the message, a state onEventTick ignores. When
// the time is up, walkToStart leaves "message", so the dialog is closed once.
void onTick(Event& event, Args a) {
  Value s(&event);
  invoke(s, K::tick, arg(a, 0));
  if (!stateIs(s, "message")) return;
  double timer = s[K::eventTimer].asNumber() - arg(a, 0).asNumber(0);
  event.set(K::eventTimer, timer);
  if (timer > 0) return;
  invoke(s[K::requestActor], K::hideMessageDialog, s[K::shownMessage], true);
  invoke(s, K::walkToStart);
}

Value heroTarget(const Value& actor, const Value& hero) {
  Value pos = first(invoke(actor, K::getWorkPos, hero));
  qfAssert(pos.isTable(), "Could not find a proper work position for requester.");
  // A position of 0, 0 counts as none. The heroine then goes to the actor's own position with 25
  // added to y: an actor at 300, 400 gives 300, 425.
  if (pos.isTable() && (pos[K::x].asNumber(0) != 0 || pos[K::y].asNumber(0) != 0)) return pos;
  GameNode* node = asNode(actor);
  return pointValue(node ? node->x : 0, node ? node->y + 25 : 25);
}

// Made for a CallTask with the heroine as object and the actor in params, which arrive as
// arguments 0 and 1. Without a callable setDirection the direction is written to the heroine's
// field.
Value turnTowards() {
  return fn(
      [](Args a) -> Values {
        Value hero = arg(a, 0), actor = arg(a, 1);
        Value dir = first(global("getDirectionBetween")(hero, actor));
        if (hero[K::setDirection].isCallable())
          invoke(hero, K::setDirection, dir);
        else
          hero.asTable()->set(K::direction, dir);
        return {};
      },
      "turnTowards");
}

void onRequestActorClick(Event& event, Args) {
  Value s(&event), actor = s[K::requestActor], hero = global("hero");
  if (!stateIs(s, "requesting") || !hero.isTable()) return;
  // Leaving "requesting" before anything is queued makes a second click on the actor or balloon do
  // nothing, and it stops the countdown.
  setState(s, "delivering");
  auto add = [&](Ref<Table> rec) { invoke(hero, K::addTask, Value(rec)); };
  // The heroine's tasks are queued in the order they are to happen: walk, progress, turn, work
  // animation, and last onHeroArrive, which settles the request.
  add(record({{K::class_, "WalkToTask"},
              {K::target, heroTarget(actor, hero)},
              {K::playDefaultOnFinish, true}}));
  // In this mode the progress is set to 1 once she has arrived, and onHeroArrive passes no step.
  if (s[K::resetPorgressOnly].truthy()) {
    Value task = callTask(s, "setProgress");
    task.asTable()->set(K::params, Value(list({Value(1)})));
    invoke(hero, K::addTask, task);
  }
  if (actor[K::workDuration].asNumber(0) > 0 && actor[K::workAnimation].isString()) {
    add(record({{K::class_, "CallTask"},
                {K::object, hero},
                {K::params, Value(list({actor}))},
                {K::func, turnTowards()}}));
    add(record({{K::class_, "PlayAnimationTask"},
                {K::animation, actor[K::workAnimation]},
                {K::duration, actor[K::workDuration]},
                {K::cycles, actor[K::workCycles]},
                {K::frameTime, actor[K::workFrameTime]}}));
    add(record({{K::class_, "PlayDefaultAnimationTask"}}));
    // With a work animation the balloon goes away at the click, not when the work is done;
    // onHeroArrive can show it again if the product is missing.
    invoke(s[K::orderBalloon], K::hide);
  }
  invoke(hero, K::addTask, callTask(s, "onHeroArrive"));
  actor.asTable()->set(K::blink, true);
}

// The first product of the heroine's tray named by the order, or nil.
Value orderedProduct(const Value& tray, const Value& order) {
  Value products = tray.isTable() ? first(invoke(tray, K::getProducts)) : Value();
  for (double i = 1; i <= listLength(products); ++i)
    if (Value p = at(products, i); p[K::name] == order) return p;
  return {};
}

void onHeroArrive(Event& event, Args) {
  Value s(&event), actor = s[K::requestActor], hero = global("hero");
  Value tray = levelCall("getTray", hero);
  Value product = orderedProduct(tray, s[K::currentOrder]);
  // Attention needs no product. Otherwise the tray must hold the ordered one; if it doesn't, the
  // request goes back to "requesting" with the time that was left at the click.
  if (s[K::requestAttention].truthy() || product.isTable()) {
    if (product.isTable()) {
      invoke(tray, K::removeIconToTarget, product, actor);
      invoke(tray, K::removeProduct, product);
    }
    invoke(s, K::removeRequest);
    invoke(s, K::removeRequestAppearance);
    // showMessage reads requestsMade before it is raised below, so visit 1 shows message 1.
    invoke(s, K::showMessage);
    invoke(s, K::updateUpdateObject);
    if (!s[K::resetPorgressOnly].truthy()) {
      invoke(s, K::passStep);
      event.set(K::requestsMade, s[K::requestsMade].asNumber() + 1);
    }
  } else {
    invoke(hero, K::playAnimation, "shakeno", 1, 150, "default");
    setState(s, "requesting");
    if (s[K::showBalloon].truthy()) invoke(s[K::orderBalloon], K::show);
  }
  if (Table* t = actor.asTable()) t->set(K::blink, false);
}

void removeRequestAppearance(Event& event, Args) {
  Value s(&event), actor = s[K::requestActor];
  Value post = s[K::postRequestAppearance], pre = s[K::preRequestAppearance];
  // Three outcomes: no post look removes the request's look, a post look equal to the pre look
  // leaves things as they are, and a different one replaces it.
  if (post.isNil())
    invoke(actor, K::removeAppearance, K::requestEvent);
  else if (post != pre)
    invoke(actor, K::setAppearance, K::requestEvent, post);
}

void showMessage(Event& event, Args) {
  Value s(&event), actor = s[K::requestActor];
  setState(s, "message");
  event.set(K::eventTimer, 5000);
  double n = s[K::requestsMade].asNumber(1);
  Value text = at(s[K::requestMessages], n);
  event.set(K::shownMessage, text);
  // A visit without a message walks back at once; walkToStart replaces the state, so the 5000 is
  // not waited out.
  if (text.isNil()) {
    invoke(s, K::walkToStart);
    return;
  }
  if (s[K::requestMessageType] == Value("sms")) {
    invoke(actor, K::showSmsMessageDialog,
           Value(record({{K::textId, text},
                         {K::avatarNameID, at(s[K::requestMessageAvatarNames], n)},
                         {K::avatarImage, at(s[K::requestMessageAvatarImages], n)}})));
  } else {
    invoke(actor, K::showMessageDialog, Value(record({{K::textId, text}})));
  }
}

Values flownIconArrived(Args a) {
  Value icon = arg(a, 0);
  Value event = icon[K::requestEvent];
  if (GameNode* n = asNode(icon)) n->obsolete = true;
  if (event.isTable()) invoke(event, K::updateObjectFrame);
  return {};
}

// Flies a copy of the balloon's icon from the actor to the target; flownIconArrived then discards
// it and updates the target's frame. Without a target or actor node nothing happens.
void updateUpdateObject(Event& event, Args) {
  Value s(&event), target = s[K::updateObject];
  GameNode* actor = asNode(s[K::requestActor]);
  GameNode* icon = asNode(s[K::orderBalloon][K::icon]);
  if (!asNode(target) || !actor) return;
  // Half the actor's height up from its position: y 400 and height 120 give 340.
  double cy = actor->y - actor->height / 2;
  Value sprite = levelCall("add", Value(record({{K::class_, "Sprite"},
                                                {K::image, icon ? icon->image : ""},
                                                {K::anchor, "center"},
                                                {K::x, actor->x},
                                                {K::y, cy}})));
  GameNode* node = asNode(sprite);
  if (!node) return;
  // flownIconArrived finds the event through the flying sprite, so the sprite has to carry it.
  sprite.asTable()->set(K::requestEvent, s);
  animateSteps(node, {Value(record({{K::follow, target}, {K::offset, -200}, {K::duration, 750}})),
                      Value(record({{K::call, fn(flownIconArrived, "updateObjectFrame")}}))});
}

void updateObjectFrame(Event& event, Args) {
  Value s(&event);
  GameNode* target = asNode(s[K::updateObject]);
  if (!target) return;
  double frames = s[K::updateObject][K::frameCount].asNumber(1);
  // After the first passed visit requestsMade is 2 and so is the frame; with 4 frames it stops at
  // 4.
  target->frame = int(std::min(s[K::requestsMade].asNumber(), frames));
}

}  // namespace

void installRequestEvent() {
  // onEventTick is registered in the plain form and so gets the event as argument 0 and the time
  // as argument 1. The names must match the strings given to callTask, such as "onHeroArrive".
  scriptClass(kClass, "Event")
      .method<Event>("init", init)
      .method<Event>("onEventInitialize", onEventInitialize)
      .method("onEventTick", onEventTick)
      .method<Event>("onTick", onTick)
      .method<Event>(
          "walkToStart",
          [](Event& event, Args) { walkTo(Value(&event), "getStartPoint", "onStartReached"); })
      .method<Event>("onStartReached", onStartReached)
      .method<Event>("walkToEnd", walkToEnd)
      .method<Event>("onEndReached",
                     [](Event& event, Args) { invoke(Value(&event), K::createRequest); })
      .method<Event>("createRequest", createRequest)
      .method<Event>("GetNextProduct", getNextProduct)
      .method<Event>("removeRequest", removeRequest)
      .method<Event>("onRequestActorClick", onRequestActorClick)
      .method<Event>("onHeroArrive", onHeroArrive)
      .method<Event>("removeRequestAppearance", removeRequestAppearance)
      .method<Event>("showMessage", showMessage)
      .method<Event>("updateUpdateObject", updateUpdateObject)
      .method<Event>("updateObjectFrame", updateObjectFrame);
}

}  // namespace lo
