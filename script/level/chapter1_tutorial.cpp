// Chapter 1 level 1's tutorial, the code under its gameplay file: the state machine on the
// level, the click guard `InputGuardObject`, the hint arrows, the hooks that move the states on,
// the tutorial's triggers and the yes/no choices. The descriptors of the gameplay scene hold the
// content; this code plays them by id and reacts to the triggers they fire.
//
// Two rules the level relies on, decided here:
// - A state's descriptor plays at most once per entry into that state: the fitting room's
//   replacement work-finish handler and `onStationCleaned` both report one cleaning, and only the
//   first plays "onTutorialStep09". Setting the state anew (a change of state) opens a new entry;
//   setting the current state again does not.
// - Balloons take clicks before the guard (the input's rule, platform/input.cpp): the guard
//   stands between the player and the level's objects, never the dialogs, so the second yes/no
//   question is answerable while the guard is up.
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/core/node_walk.h"
#include "platform/core/script_services.h"
#include "platform/level/level.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/level/level_description.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Drives the tutorial as a loop between triggers and hooks: a trigger sets the current state or
// asks for arrows, and a hook that finds its state current plays an animation from that state's
// list. What the steps share sits in fields on the level table: the mode flag, the state and its
// played flag, the guard, the current customer and the list of arrow names. startTutorial has to
// run first, because handleTrigger acts on the other tutorial triggers only while the mode is on,
// and finishTutorialEnd takes the mode back down. The guard and the arrows work as a pair: an
// arrow opens a hole in the guard for its object, and handling the arrow closes it.
const char* const kGuardClass = "InputGuardObject";
const char* const kFirstQuestion = "ch01lvl01sc02msgtut1b";
const char* const kRepeatQuestion = "ch01lvl01sc02msgtut16";
// The states in which the end of the work at an arrowed object moves the tutorial on.
const char* const kWorkStates[] = {"counterCustomerCollectOrder", "shopCustomerCollectOrder",
                                   "shopCustomerClothingRestockBlueprint",
                                   "counterCustomerCheckoutOrder", "shopCustomerCheckoutOrder"};

// The value must hold a table, since the result of asTable is dereferenced without a check;
// callers test isTable first where the value may be nil.
Table& tableOf(const Value& v) {
  return *v.asTable();
}

// An id that is no string is ignored, so a state without a fitting animation, or startTutorial
// called without an id, plays nothing and raises no error here.
void play(const Value& id) {
  if (Value ts = global("taskSystem"); ts.isTable() && id.isString())
    protectedInvoke(ts, "createAnimation", id);
}

void tell(const std::string& what) {
  Level* level = currentLevel();
  if (level && level->observer.note) level->observer.note(level->now(), what);
}

// The note to the level's observer is made even when no QF.trackEvent function exists, so the
// event can still be followed there.
void track(const char* event) {
  if (Value track = global("QF.trackEvent"); track.isCallable()) track(Value(event), Value(""));
  tell(std::string("analytics ") + event);
}

bool isMode(const Value& level) {
  return level[K::tutorialActive].truthy();
}

Value objectNamed(const Value& level, const Value& name) {
  return first(invoke(level, K::getSpriteExt, name));
}

bool declaredState(const Value& level, const Value& name) {
  Value states = level[K::tutorialStates];
  return name.isString() && states.isTable() && states[name].isTable();
}

void assertDeclaredState(const Value& level, const Value& name) {
  qfAssert(declaredState(level, name),
           "No tutorial state \"" + toText(name) + "\" in the level's tutorialStates");
}

// ---- the state machine ----

Values setTutorialState(Args a) {
  Value level = arg(a, 0), name = arg(a, 1);
  Value current = level[K::tutorialState];
  // The code after the assertion allows for it returning: setting the current state again then
  // leaves the played flag as it was, so the state's animation is not played twice.
  qfAssert(current != name, "Tutorial already in state \"" + toText(name) + "\".");
  assertDeclaredState(level, name);
  if (current != name) tableOf(level).set(K::tutorialStatePlayed, Value());
  tableOf(level).set(K::tutorialState, name);
  tell("tutorial state " + toText(name));
  return {};
}

// Unlike inState, which merely compares, this asserts that the name is declared, so a misspelt
// state is reported instead of just answering false.
Values isInTutorialState(Args a) {
  Value level = arg(a, 0), name = arg(a, 1);
  assertDeclaredState(level, name);
  return {Value(level[K::tutorialState] == name)};
}

Values nextTutorialStateAnimation(Args a) {
  Value level = arg(a, 0);
  // The index counts from 1 and picks one of the state's ids; onSewingFailed passes 2 for the
  // second, and a missing index means the first.
  double index = arg(a, 1).isNumber() ? arg(a, 1).asNumber() : 1;
  Value state = level[K::tutorialState];
  if (!state.isString() || level[K::tutorialStatePlayed].truthy()) return {};
  // The flag is set before playing and whether or not an id is found. With a single id in the
  // list, index 2 plays nothing, yet the entry is used up and a later call with index 1 plays
  // nothing either.
  tableOf(level).set(K::tutorialStatePlayed, true);
  Value states = level[K::tutorialStates];
  Value ids = states.isTable() ? states[state] : Value();
  play(ids.isTable() ? ids[index] : Value());
  return {};
}

bool inState(const Value& level, const char* name) {
  return level[K::tutorialState] == Value(name);
}

// Calls the method through the level rather than the C++ function, so a level that carries its own
// nextTutorialStateAnimation is respected.
void next(const Value& level, double index = 1) {
  invoke(level, "nextTutorialStateAnimation", index);
}

// ---- the guard and the hero's tray ----

Values createInputGuard(Args a) {
  Value level = arg(a, 0);
  auto* lv = dynamic_cast<Level*>(level.asTable());
  if (!lv || !lv->gameLayer) return {};
  // A guard left from an earlier start is removed first; otherwise the field would be overwritten
  // and removeInputGuard could no longer reach the old node.
  if (Value old = level[K::tutorialInputGuard]; old.isTable()) invoke(level, "removeInputGuard");
  Ref<Table> decl = record({{K::class_, kGuardClass}, {K::name, "tutorialInputGuard"}});
  Ref<GameNode> guard = newChildFrom(*lv->gameLayer, decl.get(), kGuardClass);
  if (!guard) return {};
  guard->set(K::floor, 999999999999.0);
  tableOf(level).set(K::tutorialInputGuard, Value(guard));
  return {};
}

Values removeInputGuard(Args a) {
  Value level = arg(a, 0);
  // When there is no guard the cast yields null and just the field is cleared, so the method can
  // be called without one.
  if (auto* guard = dynamic_cast<GameNode*>(level[K::tutorialInputGuard].asTable()))
    guard->remove();
  tableOf(level).set(K::tutorialInputGuard, Value());
  return {};
}

Value heroTray(const Value& level) {
  return first(invoke(level, "getTray", global("hero")));
}

Values disableAllObjects(Args a) {
  Value tray = heroTray(arg(a, 0));
  if (!tray.isTable()) return {};
  // The tray's setting is recorded once, as a plain true or false. A second call finds the tray
  // already switched off, and recording again would make restoreAllObjects put back false.
  if (tray[K::old_clickable].isNil())
    tableOf(tray).set(K::old_clickable, tray[K::clickable] == Value(true));
  tableOf(tray).set(K::clickable, false);
  return {};
}

Values restoreAllObjects(Args a) {
  Value tray = heroTray(arg(a, 0));
  // The recorded value is a boolean only after disableAllObjects has run, so a tray that was never
  // disabled keeps its setting.
  if (tray.isTable() && tray[K::old_clickable].isBool())
    tableOf(tray).set(K::clickable, tray[K::old_clickable]);
  return {};
}

// ---- entering and leaving the mode ----

Values startTutorial(Args a) {
  Value level = arg(a, 0);
  Table& t = tableOf(level);
  // State and played flag are cleared so that a restart begins in no state; the first
  // setTutorialState is then a change even if it names the state the last run ended in.
  t.set(K::tutorialState, Value());
  t.set(K::tutorialStatePlayed, Value());
  t.set(K::tutorialActive, true);
  t.set(K::inputAlwaysEnabled, true);
  t.set(K::currentMessageId, "");
  invoke(level, "disableAllObjects");
  t.set(K::isGamePlayLevel, false);
  invoke(level, "createInputGuard");
  // The id is optional: the first question's yes passes "onTutorial_Yes", while the
  // "startTutorial" trigger passes none and so only sets up the mode.
  play(arg(a, 1));
  return {};
}

// Plays just the closing animation and leaves the mode on. The teardown is finishTutorialEnd,
// reached by a trigger of that name, which handleTrigger accepts only while the mode is still
// active.
Values startTutorialEnd(Args) {
  play(Value("onTutorial_END_"));
  return {};
}

Values finishTutorialEnd(Args a) {
  Value level = arg(a, 0);
  Table& t = tableOf(level);
  track("tutorial_completed");
  // The hooks test the state and not the mode flag, so clearing the state is what stops them from
  // reacting during the rest of the level.
  t.set(K::tutorialState, Value());
  t.set(K::tutorialActive, false);
  t.set(K::inputAlwaysEnabled, false);
  invoke(level, "restoreAllObjects");
  t.set(K::isGamePlayLevel, true);
  invoke(level, "removeInputGuard");
  return {};
}

// The two questions by their dialog ids; any other balloon ends the tutorial. An answer that is
// neither button (a click on the question's text) is taken here, so that the question stays up.
Values onMessageClick(Args a) {
  Value level = arg(a, 0), answer = arg(a, 1), id = arg(a, 2);
  bool yes = answer == Value("yes"), no = answer == Value("no");
  if (id == Value(kFirstQuestion)) {
    if (no) {
      play(Value("onTutorial_No"));
      track("tutorial_skipped");
    } else if (yes) {
      // Only this question starts the mode. A yes to the repeated question replays the same
      // animation without startTutorial, so the guard and the current state stay as they are.
      invoke(level, "startTutorial", "onTutorial_Yes");
      track("tutorial_started");
    }
    return yes || no ? Values{} : Values{Value(true)};
  }
  if (id == Value(kRepeatQuestion)) {
    if (yes || no) play(Value(no ? "onTutorial_No_End" : "onTutorial_Yes"));
    return yes || no ? Values{} : Values{Value(true)};
  }
  invoke(level, "startTutorialEnd");
  return {};
}

// ---- arrows ----

Values onArrowHandledWorkFinish(const Value& level, Args a);

void doHintArrow(const Value& level, const Value& target, const Value& id);

// "tutorialCustomer1" is an alias for the customer stored last by a hook, not an object's name; it
// gives nil until a hook has stored one.
Value resolveArrowName(const Value& level, const std::string& name) {
  if (name == "tutorialCustomer1") return level[K::currentTutorialCustomer];
  return objectNamed(level, Value(name));
}

// The fitting room pointed at: the station cleans as its class does and, in the mode, moves the
// tutorial on; it keeps the handler for the rest of the level.
Value dirtyFittingRoom(const Value& level) {
  // The plain station is used only while it is shown; if it is absent or hidden, the upgraded one
  // is looked up instead.
  Value station = objectNamed(level, Value("stationFitting1"));
  if (!station.isTable() || !station[K::visible].truthy())
    station = objectNamed(level, Value("stationFitting1_upgrade"));
  if (!station.isTable()) return station;
  Value finish = fn(
      [level](Args w) -> Values {
        Value self = arg(w, 0);
        Table* cls = classOf(self.asTable());
        // The class's handler is looked up when the work ends and called directly, because the
        // station's own field now holds this replacement and calling that would recurse.
        if (Value own = cls ? Value(cls)[K::onWorkFinish] : Value(); own.isCallable()) own.call(w);
        // No state is checked here: whichever state is current plays its first animation, unless
        // this entry has already played.
        if (isMode(level)) next(level);
        return {Value(true)};
      },
      "onWorkFinish");
  tableOf(station).set(K::onWorkFinish, finish);
  return station;
}

// Runs when an arrow's object is handled. It wraps the object's work-finish handler so that the
// end of the work is noticed, closes the hole in the guard, and puts up the next arrow of a list
// if one is left.
bool onArrowHandled(const Value& level, const Value& target) {
  Table& t = tableOf(target);
  t.set(K::old_onWorkFinish, target[K::onWorkFinish]);
  t.set(K::onWorkFinish,
        fn([level](Args w) -> Values { return onArrowHandledWorkFinish(level, w); },
           "onArrowHandledWorkFinish"));
  // The hole is closed before the next arrow opens its own. Both are keyed by the object's name,
  // so in the other order a list naming one object twice in a row would lose the second hole.
  if (Value guard = level[K::tutorialInputGuard]; guard.isTable())
    invoke(guard, K::removeAllowed, target);
  Value names = level[K::tutorialHintArrowObjects];
  double idx = level[K::tutorialHintArrowIdx].asNumber(0);
  size_t n = names.isTable() ? names.asTable()->length() : 0;
  // The index is the 1-based place of the arrow just handled. With three names it starts at 1;
  // handling moves it to 2 and then 3, and at 3 the test fails and the chain stops. A finished
  // list therefore stays finished when a later request names a single object, which does not touch
  // these fields.
  if (n > 1 && idx < double(n)) {
    tableOf(level).set(K::tutorialHintArrowIdx, idx + 1);
    Value name = names[idx + 1];
    Value next = resolveArrowName(level, toText(name));
    if (!next.isTable())
      qfAssert(false, "Cannot find " + toText(name));
    else
      doHintArrow(level, next, name);
  }
  return true;
}

void doHintArrow(const Value& level, const Value& target, const Value& id) {
  Value callback =
      fn([level, target](Args) -> Values { return {Value(onArrowHandled(level, target))}; },
         "onArrowHandled");
  if (Value hints = global("hints"); hints.isTable())
    invoke(hints, "createArrowFor", id, Value(), target, callback);
  // The object is let through the guard even when there is no hints table to draw the arrow, so
  // the step can still be carried out.
  if (Value guard = level[K::tutorialInputGuard]; guard.isTable())
    invoke(guard, K::addAllowed, target);
}

// Stands in for the object's handler for one finish: it moves the tutorial on if a work state is
// current, then removes itself and passes the call on. In other states, such as the fitting room's
// cleaning, only the handler it replaced can play the animation.
Values onArrowHandledWorkFinish(const Value& level, Args a) {
  Value object = arg(a, 0);
  if (isMode(level))
    for (const char* state : kWorkStates)
      if (inState(level, state)) next(level);
  Value old = object[K::old_onWorkFinish];
  // The old handler is put back before it is called, so whatever it sets on the object in its turn
  // is not overwritten here.
  tableOf(object).set(K::onWorkFinish, old);
  tableOf(object).set(K::old_onWorkFinish, Value());
  return old.isCallable() ? old.call(a) : Values{};
}

void arrowRequest(const Value& level, const Value& params) {
  if (!params.isString()) {
    qfAssert(false, "doHintArrow needs the names of its objects, not " + toText(params));
    return;
  }
  std::string text;
  for (char c : params.str())
    if (!std::isspace(static_cast<unsigned char>(c))) text += c;
  std::vector<std::string> names;
  // Splits at commas. "a, b" has become "a,b": the first comma is at 1, giving "a", then the
  // search from 2 finds none and substr clamps the huge length to the end, giving "b". At least
  // one name is always pushed, even for empty text, so front() below is valid.
  for (size_t from = 0;;) {
    size_t comma = text.find(',', from);
    names.push_back(text.substr(from, comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (names.size() > 1) {
    Ref<Table> list = Table::make();
    for (const std::string& n : names) list->push(Value(n));
    tableOf(level).set(K::tutorialHintArrowObjects, Value(list));
    // The first arrow is put up below by this same request, so the index starts at 1 and
    // onArrowHandled goes on with the second name.
    tableOf(level).set(K::tutorialHintArrowIdx, 1);
  }
  const std::string& name = names.front();
  // "dirtyFittingRoomStation" has its special meaning only as the first name; further down a list,
  // resolveArrowName would look it up as an ordinary object.
  Value target =
      name == "dirtyFittingRoomStation" ? dirtyFittingRoom(level) : resolveArrowName(level, name);
  if (!target.isTable()) {
    qfAssert(false, "Cannot find " + name);
    return;
  }
  doHintArrow(level, target, Value(name));
}

// ---- triggers ----

void spawnCustomer(const Value& level, const Value& params) {
  Value group = tryParse(params);
  qfAssert(group.isTable(), "The tutorial's customer is no table: " + toText(params));
  if (group.isTable()) invoke(level, "fireTrigger", "spawn", group);
}

// Cancels the first task listed for the stored customer. It is the counterpart of onStationLeave,
// which puts a task in front to hold the customer until the tutorial lets it go.
void continueTutorial(const Value& level) {
  Value customer = level[K::currentTutorialCustomer];
  Value ts = global("taskSystem");
  if (!customer.isTable() || !ts.isTable()) return;
  Value tasks = first(invoke(ts, K::getTasksFor, customer));
  if (Value current = tasks.isTable() ? tasks[1] : Value(); current.isTable())
    invoke(ts, K::cancelTask, current);
}

// Restocking goes through the guard's increaseStock, so without a guard nothing happens.
void restockDress(const Value& level, const Value& params) {
  Value object = first(invoke(level, K::getObject, params));
  Value guard = level[K::tutorialInputGuard];
  if (object.isTable() && guard.isTable()) invoke(guard, K::increaseStock, object);
}

Values handleTrigger(Args a) {
  Value level = arg(a, 0), name = arg(a, 1), entry = arg(a, 2);
  Value params = entry.isTable() ? entry[K::params] : Value();
  const std::string n = name.isString() ? name.str() : "";
  // This trigger is the one tutorial trigger accepted outside the mode, since it is what turns the
  // mode on.
  if (n == "startTutorial") {
    invoke(level, "startTutorial");
  } else if (isMode(level)) {
    if (n == "doHintArrow") arrowRequest(level, params);
    if (n == "setTutorialState") invoke(level, "setTutorialState", params);
    if (n == "continueTutorial") continueTutorial(level);
    if (n == "spawnCustomer") spawnCustomer(level, params);
    if (n == "finishTutorialEnd") invoke(level, "finishTutorialEnd");
    if (n == "restockDress") restockDress(level, params);
  }
  // The earlier handler gets every trigger with its arguments unchanged, the tutorial's own
  // included, and its result is the one returned. The class's method is the fallback when the
  // level holds no saved handler.
  Value old = level[K::old_handleTrigger];
  if (!old.isCallable()) old = Value(getClass("TorLevel"))[K::handleTrigger];
  return old.isCallable() ? old.call(a) : Values{};
}

// ---- hooks ----

// The customer and the station of a station hook, in either order.
std::pair<Value, Value> customerAndStation(Args a) {
  Value one = arg(a, 1), two = arg(a, 2);
  // Only the first argument is tested; if it is no station, the order is taken to be customer
  // first.
  if (derivesFrom(one, "Station")) std::swap(one, two);
  return {one, two};
}

// The station's queue is its name, or the queue object the level made of it.
bool tutorialFittingRoom(const Value& level, const Value& station) {
  Value queue = station.isTable() ? station[K::queue] : Value();
  if (queue.isTable()) queue = queue[K::name];
  // The string test keeps a station without a queue from matching a level that names no tutorial
  // queue, where nil would equal nil.
  return queue.isString() && queue == level[K::tutorialFittingRoomStationQueue];
}

Values customerHook(Args a, std::initializer_list<const char*> states) {
  Value level = arg(a, 0);
  for (const char* s : states)
    if (inState(level, s)) {
      // The customer is stored before the animation is played, so that an arrow at
      // "tutorialCustomer1" asked for by it finds this customer.
      tableOf(level).set(K::currentTutorialCustomer, arg(a, 1));
      next(level);
      // Stopping at the first match keeps one hook call from also matching a later name, should
      // the animation have changed the state.
      break;
    }
  return {};
}

Values onStationOccupy(Args a) {
  Value level = arg(a, 0);
  auto [customer, station] = customerAndStation(a);
  if (!inState(level, "shopCustomerFittingOrder") || !tutorialFittingRoom(level, station))
    return {};
  next(level);
  tableOf(level).set(K::currentTutorialCustomer, customer);
  return {};
}

Values onStationLeave(Args a) {
  Value level = arg(a, 0);
  auto [customer, station] = customerAndStation(a);
  if (!inState(level, "shopCustomerFittingOrder") || !tutorialFittingRoom(level, station))
    return {};
  // If occupying the station already played this entry and the state was not changed since, this
  // call plays nothing and the hook only adds the task below.
  next(level);
  Ref<Table> wait = record({{K::class_, "Task"}, {K::duration, -1}});
  if (customer.isTable()) invoke(customer, "addTaskAtFront", Value(wait));
  return {};
}

// The failed branch of the sewing state: it plays the second id where onStockIncrease plays the
// first. Both share the played flag, so whichever comes first decides the entry.
Values onSewingFailed(Args a) {
  Value level = arg(a, 0), object = arg(a, 1);
  if (!inState(level, "shopCustomerClothingRestockSew")) return {};
  next(level, 2);
  // The clean-up puts back what an arrow's handling left on the object.
  if (object.isTable() && object[K::old_onWorkFinish].isCallable()) {
    tableOf(object).set(K::onWorkFinish, object[K::old_onWorkFinish]);
    tableOf(object).set(K::old_onWorkFinish, Value());
  }
  return {};
}

Values stateHook(Args a, const char* state) {
  if (inState(arg(a, 0), state)) next(arg(a, 0));
  return {};
}

// ---- the guard's class ----

// The point lies on the node or on one of its shown parts.
bool covers(const GameNode* n, double x, double y) {
  if (!n || n->deleted || !n->visible) return false;
  if (n->hitTest(x, y)) return true;
  for (const auto& c : n->children())
    if (covers(c.get(), x, y)) return true;
  return false;
}

void installInputGuard() {
  scriptClass(kGuardClass, "Object")
      .method<Object>("init",
                      [](Object& self, Args a) {
                        // The base class initialises first, so that the values set below are the
                        // ones that remain.
                        callSuper(kGuardClass, K::init, self, a);
                        // The table is made for each guard in init, so a new guard begins with no
                        // holes and shares none with an earlier one.
                        self.set(K::allowedObjects, Value(Table::make()));
                        self.set(K::isInsidePriority, 99999999);
                        self.set(K::visible, true);
                        self.set(K::alpha, 1);
                        self.set(K::clickable, true);
                        self.set(K::cursorType, "arrow");
                        // Passes the class's override as the node's inside test, which turns the
                        // guard into a surface with holes.
                        invoke(Value(&self), "setIsInside",
                               Value(getClass(kGuardClass))[Value("isInsideOverride")]);
                      })
      .method<Object>("addAllowed",
                      [](Object& self, Args a) {
                        Value o = arg(a, 0);
                        // Keyed by name: adding the same object again makes no second entry, and
                        // another object of the same name would replace it.
                        if (o.isTable()) tableOf(self.get(K::allowedObjects)).set(o[K::name], o);
                      })
      .method<Object>("removeAllowed",
                      [](Object& self, Args a) {
                        Value o = arg(a, 0);
                        if (o.isTable())
                          tableOf(self.get(K::allowedObjects)).set(o[K::name], Value());
                      })
      .method<Object>(
          "isInsideOverride",
          [](Object& self, Args a) -> Values {
            double x = arg(a, 0).asNumber(), y = arg(a, 1).asNumber();
            bool onAllowed = false;
            // The guard counts as hit everywhere except over an allowed object. With an empty
            // table it is hit at every point, and its empty onClick then does nothing with the
            // click.
            tableOf(self.get(K::allowedObjects)).forEach([&](const Value&, const Value& o) {
              onAllowed = onAllowed || covers(dynamic_cast<GameNode*>(o.asTable()), x, y);
            });
            return {Value(!onAllowed)};
          })
      .method("onClick", [](Args) -> Values { return {}; })
      .method("increaseStock", [](Args a) -> Values {
        // This method is registered without a typed self, so the guard is argument 0 and the
        // object argument 1, unlike in addAllowed and removeAllowed.
        if (Value o = arg(a, 1); o.isTable()) invoke(o, "incStock", 1, true);
        return {};
      });
}

// The functions of the level's description, which become the level's methods.
void fileFunctions(Table& desc) {
  auto put = [&](const char* name, Function::Fn f) {
    desc.rawset(Value(name), fn(std::move(f), name));
  };
  // Saved from the class so that the handleTrigger set below can pass each trigger on to it.
  desc.rawset(K::old_handleTrigger, Value(getClass("TorLevel"))[K::handleTrigger]);
  put("setTutorialState", setTutorialState);
  put("isInTutorialState", isInTutorialState);
  put("nextTutorialStateAnimation", nextTutorialStateAnimation);
  put("createInputGuard", createInputGuard);
  put("removeInputGuard", removeInputGuard);
  put("startTutorial", startTutorial);
  put("startTutorialEnd", startTutorialEnd);
  put("finishTutorialEnd", finishTutorialEnd);
  put("disableAllObjects", disableAllObjects);
  put("restoreAllObjects", restoreAllObjects);
  put("onMessageClick", onMessageClick);
  put("handleTrigger", handleTrigger);
  put("onOrderPlaced", [](Args a) {
    return customerHook(a, {"counterCustomerPlaceOrder", "shopCustomerPlaceOrder"});
  });
  put("onOrderDelivered", [](Args a) {
    return customerHook(a, {"counterCustomerDeliverOrder", "shopCustomerDeliverOrder"});
  });
  put("onOrderWantsToPay", [](Args a) { return customerHook(a, {"shopCustomerReadyOrder"}); });
  put("onStationOccupy", onStationOccupy);
  put("onStationLeave", onStationLeave);
  put("onStationCleaned",
      [](Args a) { return stateHook(a, "shopCustomerCleanFittingRoomStation"); });
  // Sewing that succeeds shows as a rise in stock, so this plays the state's first id; rises in
  // other states are ignored.
  put("onStockIncrease", [](Args a) -> Values {
    if (inState(arg(a, 0), "shopCustomerClothingRestockSew")) next(arg(a, 0), 1);
    return {};
  });
  put("onSewingFailed", onSewingFailed);
}

}  // namespace

void installChapter1Tutorial() {
  // The class is installed at once, but the level's functions are added only when the registered
  // script runs, because `levelDesc` has to be the description in place at that moment.
  installInputGuard();
  std::string path = wispPath("chapterPath", "01") + "level01" + wispPath("levelPath");
  registerContentScript(path, [](ContentCall&) -> Values {
    fileFunctions(globalTable("levelDesc"));
    return {};
  });
}

}  // namespace lo
