/*
 * Runs the current scene and its dialogs: builds them from declarations, opens and closes dialogs,
 * and swaps scenes, at once or through a transition node. A scene change has two stages: gotoScene
 * files a request, and applyPendingChange later carries it out through switchTo. Closing a dialog
 * is staged too: startHidePhase queues it, and sweep removes it when its animation ends or its
 * time is up. The one SceneManager behind scenes() holds this state, and the script methods
 * installed at the end forward to it.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <cmath>

#include "engine/keys.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/audio.h"
#include "platform/core/call_log.h"
#include "platform/core/drawn_box.h"
#include "platform/core/keys.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_accessors.h"
#include "platform/core/node_builder.h"
#include "platform/core/node_walk.h"
#include "platform/core/screen.h"
#include "platform/core/script_services.h"

namespace lo {

namespace {

// The engine's own hide phase, and the longest a closing dialog waits for its exit animations.
constexpr double kHideTime = 200;
constexpr double kLongestHide = 1000;

Value self(Table* t) {
  return Value(t);
}

// A time the content gives: a finite number, else the fallback after an assertion.
double globalTime(const char* name, double fallback) {
  double t = global(name).asNumber(fallback);
  if (std::isfinite(t)) return t;
  qfAssert(false, std::string("'") + name + "' is not a finite time: " + numberText(t));
  return fallback;
}

Value step(std::initializer_list<std::pair<Value, Value>> fields) {
  return Value(record(fields));
}

bool animating(const GameNode& n) {
  return animations().animating(&n);
}

void removeObsolete(GameNode& n) {
  // nodesUnder returns bare pointers that go stale when the tree changes, so the nodes are
  // gathered as references before the first remove.
  std::vector<Ref<GameNode>> doomed;
  for (GameNode* c : nodesUnder<GameNode>(&n))
    if (c->obsolete && !c->deleted) doomed.emplace_back(c);
  for (auto& c : doomed) c->remove();
}

}  // namespace

// Dialogs are reported besides the child nodes because a dialog is listed from its creation,
// before openDialog makes it a child.
void Scene::traceRefs(const std::function<void(Table*)>& visit) const {
  GameNode::traceRefs(visit);
  for (auto& d : dialogs) visit(d.get());
}

void Scene::clearRefs() {
  GameNode::clearRefs();
  dialogs.clear();
}

SceneManager& scenes() {
  static SceneManager manager;
  return manager;
}

double SceneManager::eventTime() {
  // A positive credit dates the event back from the loop's clock: now 1000 with credit 16 gives
  // 984. A negative credit counts as 0.
  return mainLoop().now() - std::max(animations().credit, 0.0);
}

void SceneManager::note(const std::string& what, double at) {
  flow.push_back(numberText(at) + " " + what);
}

void SceneManager::reset() {
  if (current_) current_->remove();
  current_ = Ref<Scene>();
  transition_ = Ref<GameNode>();
  live_.clear();
  closing_.clear();
  closedAt_.clear();
  pending_.clear();
  pendingTransition_.clear();
  nextTransition_.clear();
  flow.clear();
  // Lets the next map scene open its start dialog again.
  titleShown_ = false;
  gameClosed = false;
}

// ---- Dialogs ----

Ref<Dialog> SceneManager::createDialog(const Value& idOrDeclaration) {
  // A table is taken as the declaration itself and leaves the id empty; a string is looked up
  // among `dialogs`.
  Table* decl = idOrDeclaration.asTable();
  std::string id = idOrDeclaration.isString() ? idOrDeclaration.str() : "";
  if (!decl) decl = declaration("dialogs", id);
  if (!decl) {
    qfAssert(false, "No dialog declared as '" + id + "'");
    return {};
  }
  Ref<GameNode> node = buildNode(decl, "TorDialog");
  Ref<Dialog> d(dynamic_cast<Dialog*>(node.get()));
  if (!d) {
    if (node) qfAssert(false, "Dialog '" + id + "' is not of a dialog class");
    return {};
  }
  d->declId = id;
  if (d->name.empty()) d->name = id;
  // A first position at the screen's centre; centreIfAsked corrects it once the dialog is open and
  // its parts are placed.
  if (self(d.get())[K::autoCenter].truthy()) {
    d->x = screen().unitWidth / 2;
    d->y = screen().unitHeight / 2;
  }
  // From here findDialog and hasDialog see the dialog, although it is not in the tree until
  // openDialog adds it.
  if (current_) current_->dialogs.push_back(d);
  return d;
}

void SceneManager::openDialog(Dialog& d) {
  if (d.deleted) {
    qfAssert(false, "A removed dialog cannot be opened again: " + d.declId);
    return;
  }
  if (current_) current_->addChild(Ref<GameNode>(&d));  // on top of what is open
  // While switchTo enters a scene, enteringAt_ holds the time of that change, so dialogs opened on
  // entry are noted with the scene's time. A negative value means that no scene is being entered.
  note("dialog " + (d.declId.empty() ? d.name : d.declId),
       enteringAt_ >= 0 ? enteringAt_ : eventTime());
  showDialog(d);
  centreIfAsked(d);
}

// An `autoCenter` dialog opened on the scene is centred by what it draws once `onShow` (or
// `layout`) has placed its parts; one shown in a layer is placed by its layer.
void SceneManager::centreIfAsked(Dialog& d) {
  if (!d.deleted && current_ && d.parent() == current_.get() && self(&d)[K::autoCenter].truthy())
    centreDialog(d);
}

// Moves the dialog to the end of live_ and keeps it listed once: showing A, B and A again leaves
// B, A.
void SceneManager::noteShown(Dialog& d) {
  std::erase_if(live_, [&](const Ref<Dialog>& x) { return x.get() == &d; });
  live_.emplace_back(&d);
}

bool SceneManager::hasDialog(const std::string& id) const {
  return findDialog(id) != nullptr;
}

Dialog* SceneManager::findDialog(const std::string& id) const {
  if (!current_) return nullptr;
  for (auto& d : current_->dialogs)
    if (!d->deleted && d->declId == id) return d.get();
  return nullptr;
}

void SceneManager::removeDialog(Dialog& d) {
  // The erasures below may drop the last other reference, so the dialog is held until the method
  // returns.
  Ref<Dialog> keep(&d);
  if (!d.deleted) d.remove();
  auto same = [&](const Ref<Dialog>& x) { return x.get() == &d; };
  std::erase_if(live_, same);
  if (current_) std::erase_if(current_->dialogs, same);
}

void SceneManager::startHidePhase(Dialog& d) {
  note("close " + (d.declId.empty() ? d.name : d.declId), eventTime());
  // The delay gives sweep an animation to wait for. An explicit false skips it, while a missing
  // key does not.
  if (!self(&d)[K::doHideAnimation].isFalse())
    animateSteps(&d, {step({{K::delay, Value(kHideTime)}})});
  // closing_ and closedAt_ run in parallel, entry i of one belonging to entry i of the other, so
  // they must be pushed, erased and cleared together.
  closing_.emplace_back(&d);
  closedAt_.push_back(mainLoop().now());
}

void SceneManager::layoutAll() {
  // A hook may show or close dialogs and so change live_, hence the walk over a copy. live() is
  // asked just before each call because an earlier hook may have closed that dialog.
  std::vector<Ref<Dialog>> snapshot = live_;
  for (auto& d : snapshot)
    if (d->live()) {
      callHook(d.get(), K::layout);
      centreIfAsked(*d);
    }
}

// ---- Frame phases ----

void SceneManager::sweep() {
  for (size_t i = 0; i < closing_.size();) {
    Dialog& d = *closing_[i];
    // The time limit ends a close whose animation goes on: a dialog closed at 5000 and still
    // animating stays at 5999 and goes at 6000.
    bool over = d.deleted || !animating(d) || mainLoop().now() - closedAt_[i] >= kLongestHide;
    if (!over) {
      ++i;
      continue;
    }
    // The reference is taken before the erase, which could otherwise free the dialog. The index
    // stays put, since the next entry slides into this slot.
    Ref<Dialog> keep = closing_[i];
    closing_.erase(closing_.begin() + long(i));
    closedAt_.erase(closedAt_.begin() + long(i));
    removeDialog(*keep);
  }
  if (current_) {
    // Must come before the two purges below: removing an obsolete node also marks the dialogs
    // under it as deleted, and the purges then drop them from the lists.
    removeObsolete(*current_);
    std::erase_if(current_->dialogs, [](const Ref<Dialog>& d) { return d->deleted; });
  }
  std::erase_if(live_, [](const Ref<Dialog>& d) { return d->deleted; });
}

void SceneManager::tickDialogs(double dt) {
  std::vector<Ref<Dialog>> snapshot = live_;
  const Value args[] = {Value(dt)};
  for (auto& d : snapshot)
    if (d->live()) callHook(d.get(), K::onTick, Args(args, 1));
}

// ---- Scene changes ----

void SceneManager::gotoScene(const std::string& id) {
  // The latest request wins: a second call before the change is applied replaces the id, the time
  // and the transition. nextTransition_ is used up here, so it serves a single change.
  pending_ = id;
  pendingAt_ = eventTime();
  pendingTransition_ = nextTransition_;
  nextTransition_.clear();
}

void SceneManager::applyPendingChange() {
  // A request made while a transition runs stays pending until transition_ is empty again.
  if (pending_.empty() || transition_) return;
  // The request is copied and cleared before anything else runs, because the new scene's `onEnter`
  // may call gotoScene, and clearing afterwards would lose that new request.
  std::string id = pending_, tid = pendingTransition_;
  pending_.clear();
  pendingTransition_.clear();
  Table* decl = tid.empty() ? nullptr : declaration("scenes", tid);
  if (!tid.empty() && !decl) qfAssert(false, "No transition declared as '" + tid + "'");
  Ref<GameNode> t = decl ? buildNode(decl, "FadeBlackTransition") : Ref<GameNode>();
  // With no transition, or one that cannot be built, the scene changes at once and is noted at the
  // time of the request.
  if (!t) {
    switchTo(id, pendingAt_);
    return;
  }
  transition_ = t;
  t->x = screen().unitWidth / 2;
  t->y = screen().unitHeight / 2;
  t->alpha = 0;
  note("transition " + tid, pendingAt_);
  callHook(t.get(), K::onActivate);
  double time = self(t.get())[K::time].asNumber(300);
  // The swap runs between the two fades, at full alpha: with a time of 300 the scenes change about
  // 300 after the start and the transition ends at about 600. The id is captured by value because
  // the function outlives this call.
  Value swap = fn([id](Args) { scenes().switchTo(id); }, "transition");
  Value done = fn([](Args) { scenes().endTransition(); }, "transitionDone");
  animateSteps(t.get(),
               {step({{K::alpha, Value(1)}, {K::duration, Value(time)}}), step({{K::call, swap}}),
                step({{K::alpha, Value(0)}, {K::duration, Value(time)}}),
                step({{K::call, done}, {K::remove, Value(true)}})});
}

void SceneManager::switchTo(const std::string& id) {
  switchTo(id, eventTime());
}

void SceneManager::switchTo(const std::string& id, double at) {
  // The next scene is built and checked before the old one is touched, so an unknown id or a wrong
  // class leaves the current scene in place.
  Table* decl = declaration("scenes", id);
  Ref<GameNode> built;
  if (decl) {
    built = buildNode(decl, "Scene");
  } else if (id == "splash" || id == "map" || id == "game") {
    // These three ids work without a declaration. makeNode does not run `init`, so it is called
    // here, with an empty table in place of the declaration.
    built = makeNode(id == "splash" ? "SplashScene" : id == "map" ? "MapScene" : "GameScene");
    protectedInvoke(Value(built), K::init, Value(Table::make()));
  } else {
    qfAssert(false, "No scene declared as '" + id + "'");
    return;
  }
  Ref<Scene> next(dynamic_cast<Scene*>(built.get()));
  if (!next) {
    qfAssert(false, "Scene '" + id + "' is not of a scene class");
    return;
  }
  if (Ref<Scene> old = current_) {
    animations().stopScene(old.get());
    // A dialog that was created but not opened is not under the scene, so removing the scene alone
    // would miss it.
    for (auto& d : old->dialogs) d->remove();
    old->remove();
  }
  live_.clear();
  closing_.clear();
  closedAt_.clear();
  current_ = next;
  next->sceneId = id;
  setGlobal("scene", Value(next));
  note("scene " + id, at);
  // By now current_, the dialog lists and the global `scene` have let go of the old scene, so
  // cycles within it can be collected.
  collectCycles();
  enteringAt_ = at;
  enter(*next);
  enteringAt_ = -1;
}

void SceneManager::enter(Scene& s) {
  Value sv = self(&s);
  if (derivesFrom(sv, "SplashScene")) {
    s.alpha = 0;
    // With the default times the map is requested 3500 after entry: 500 fading in, 500 shown, 2500
    // fading out. gotoScene just files the request, so the splash scene is not torn down inside
    // its own animation.
    Value next = fn([](Args) { scenes().gotoScene("map"); }, "splashDone");
    animateSteps(
        &s,
        {step({{K::alpha, Value(1)}, {K::duration, Value(globalTime("SPLASH_FADE_IN_TIME", 500))}}),
         step({{K::delay, Value(globalTime("SPLASH_DISPLAY_TIME", 500))}}),
         step({{K::alpha, Value(0)},
               {K::duration, Value(globalTime("SPLASH_FADE_OUT_TIME", 2500))}}),
         step({{K::call, next}})});
  }
  if (derivesFrom(sv, "MapScene")) {
    // The world map is opened before the title so that the title lies on top.
    if (declaration("dialogs", "map_world"))
      if (Ref<Dialog> map = createDialog(Value("map_world"))) openDialog(*map);
    if (!titleShown_ && declaration("dialogs", "start_dialog")) {
      // Set before the dialog is built, so the title is tried once until reset, and later visits
      // to the map go without it.
      titleShown_ = true;
      if (Ref<Dialog> title = createDialog(Value("start_dialog"))) {
        openDialog(*title);
        if (titleFlow_) titleFlow_(*title);
      }
    }
  }
  // The scene's own hook comes last and can find the dialogs opened above.
  callHook(&s, Value("onEnter"));
}

// ---- Installation ----

namespace {

Values yesNoDialog(Args a) {
  // Argument 0 is the scene the method was called on, so the text id is argument 1. The finished
  // dialog is returned unopened.
  std::string textId = toText(arg(a, 1));
  Ref<Dialog> d = scenes().createDialog(Value("yes_no"));
  if (!d) return {};
  // The message is the text of the id, the header that of "<id>_HEADER"; a text the texts table
  // lacks shows empty.
  auto show = [&](const char* part, const std::string& id) {
    GameNode* n = d->findChild(part);
    if (!n) return;
    n->setTextId(id);
    Value texts = global("texts");
    // A missing `texts` table clears the text as well. The node keeps its text id either way.
    if (!texts.isTable() || texts[Value(id)].isNil()) n->text.clear();
  };
  show("HEADER", textId + "_HEADER");
  show("MESSAGE", textId);
  Value dv(d);
  // The handler finds its dialog from the button: a dialog held in the function would keep
  // itself alive, out of the cycle collector's sight.
  auto wire = [&](const char* button, const Value& handler) {
    GameNode* b = d->findChild(button);
    if (!b) return;
    b->rawset(K::onClick, fn(
                              [handler](Args a) -> Values {
                                // Climbs from the clicked button to the nearest Dialog. `handler`
                                // is the key, `yes` or `no`, and is read at the click, so a
                                // function put on the dialog after its creation is found.
                                GameNode* n = as<GameNode>(arg(a, 0));
                                while (n && !dynamic_cast<Dialog*>(n)) n = n->parent();
                                if (!n) return {};
                                Value dv(static_cast<Table*>(n));
                                Value h = dv[handler];
                                // With nothing under the key the button closes the dialog;
                                // otherwise closing is left to the function.
                                if (h.isNil()) {
                                  if (Dialog* dialog = as<Dialog>(dv)) closeDialog(*dialog);
                                  return {};
                                }
                                return h();
                              },
                              button));
  };
  wire("BUTTON_YES", K::yes);
  wire("BUTTON_NO", K::no);
  return {dv};
}

void installSceneClass() {
  ClassDef scene = nativeClass<Scene>("Scene", "GameNode");
  textField<Scene>(scene, "sceneId", &Scene::sceneId);
  // This method and the dialog methods after it ignore which scene they are called on and act on
  // the manager's current one.
  scene.method<Scene>("createDialog", [](Scene&, Args a) -> Values {
    Ref<Dialog> d = scenes().createDialog(arg(a, 0));
    return d ? Values{Value(d)} : Values{};
  });
  scene.method<Scene>("openDialog", [](Scene&, Args a) {
    if (Dialog* d = as<Dialog>(arg(a, 0))) scenes().openDialog(*d);
  });
  scene.method<Scene>("hasDialog", [](Scene&, Args a) -> Values {
    return {Value(scenes().hasDialog(toText(arg(a, 0))))};
  });
  scene.method<Scene>("findDialog", [](Scene&, Args a) -> Values {
    Dialog* d = scenes().findDialog(toText(arg(a, 0)));
    return {d ? Value(static_cast<Table*>(d)) : Value()};
  });
  scene.method<Scene>("removeDialog", [](Scene&, Args a) {
    if (Dialog* d = as<Dialog>(arg(a, 0))) scenes().removeDialog(*d);
  });
  scene.method("createYesNoDialog", yesNoDialog);
  // The in-game menu: made, set up and opened by the engine, unless one is there already.
  scene.method("requestMenu", [](Args a) {
    // The request is recorded before the checks, so one that opens no menu is recorded too.
    recordCall("scene", "requestMenu", a.subspan(1));
    if (!arg(a, 1).truthy() || scenes().hasDialog("main_menu") ||
        !declaration("dialogs", "main_menu"))
      return;
    Ref<Dialog> menu = scenes().createDialog(Value("main_menu"));
    if (!menu) return;
    // The `setup` hook runs before openDialog, so the menu is prepared when it is shown.
    callHook(menu.get(), K::setup);
    scenes().openDialog(*menu);
  });
  scene.method("getCurrentMusicID", [](Args) -> Values {
    return {audio().music.empty() ? Value() : Value(audio().music)};
  });
  scene.method("scrossFadeToMusic", [](Args a) {
    recordCall("scene", "scrossFadeToMusic", a.subspan(1));
    // getCurrentMusicID reads the id stored here and answers nil when it is empty.
    audio().music = toText(arg(a, 1));
  });
  // The three scene kinds share one C++ type; enter tells them apart with derivesFrom, so a class
  // derived from MapScene also gets the map's dialogs.
  nativeClass<Scene>("SplashScene", "Scene");
  nativeClass<Scene>("MapScene", "Scene");
  nativeClass<Scene>("GameScene", "Scene");
  nativeClass<GameNode>("FadeBlackTransition", "GameNode");
}

}  // namespace

void installScenes() {
  // Installing again starts from a clean state, with the scene of an earlier run removed.
  scenes().reset();
  for (const char* registry : {"dialogs", "blueprints", "scenes", "setups"}) globalTable(registry);
  installSceneClass();
  Table& qf = globalTable("QF");
  defineFunction(qf, "setTransition", [](Args a) {
    // A nil becomes the empty id, which applyPendingChange takes as no transition.
    scenes().setTransition(arg(a, 0).isNil() ? "" : toText(arg(a, 0)));
  });
  defineFunction(qf, "createAndGotoScene", [](Args a) { scenes().gotoScene(toText(arg(a, 0))); });
}

}  // namespace lo
