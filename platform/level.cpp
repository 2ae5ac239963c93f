/*
 * Builds a level from its description and runs its shift. `buildLevel` makes the object global,
 * copies the description into it and calls the script's set-up steps, of which `init` creates
 * layers, objects, hero and trays. From then on a ticker drives `tick`, which moves two clocks,
 * fires the triggers that are due and finishes the shift when the level time is used up. Start,
 * finish and end each happen once, guarded by flags that are set before script code is called.
 */
#include "platform/level.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/character.h"
#include "platform/customer.h"
#include "platform/game_info.h"
#include "platform/level_services.h"
#include "platform/main_loop.h"
#include "platform/node_builder.h"
#include "platform/player.h"
#include "platform/scene.h"

namespace lo {

namespace {

const Value kTriggers{"triggers"};
const Value kTriggerWaves{"triggerWaves"};
const Value kTrigger{"trigger"};
const Value kDelay{"delay"};
const Value kValues{"values"};
const Value kObjects{"objects"};
const Value kFireTrigger{"fireTrigger"};
const Value kIsPlaying{"isPlaying"};
const Value kEndlessWaveCount{"EndlessWaveCount"};
const Value kHeroId{"heroId"};

Value nilIfNull(Table* t) {
  return t ? Value(t) : Value();
}

Ref<GameNode> makeLayer(Level& level, const char* name) {
  Ref<GameNode> layer = makeNode("GameNode");
  layer->name = name;
  level.addChild(layer);
  return layer;
}

double valueOr(const Value& v, double fallback) {
  return v.isNumber() ? v.asNumber() : fallback;
}

// Deeper layouts are refused: real ones nest a few levels.
constexpr size_t kMaxObjectDepth = 100;

// Names a declaration for messages: its `name`, else its class when that is a string, else the
// table's own text form.
std::string objectName(Table& decl) {
  for (const Value& key : {K::name, K::class_})
    if (Value v = decl.rawget(key); v.isString()) return v.str();
  return toText(Value(&decl));
}

// A declaration that is one being built (its objects would hold it) or lies too deep is left
// out; `path` holds the declarations being built, outermost first.
bool objectFits(Table& decl, const std::vector<const Table*>& path) {
  std::string what = "Level object '" + objectName(decl) + "'";
  // Compared by identity and only with the declarations around it, so the same table may stand
  // twice side by side; just a table inside itself is refused.
  if (std::find(path.begin(), path.end(), &decl) != path.end()) {
    qfAssert(false, what + " is among its own objects; it is skipped there");
    return false;
  }
  // `path` counts the enclosing declarations: the outermost sees 0, the hundredth level sees 99
  // and is built, the next sees 100 and is refused.
  if (path.size() >= kMaxObjectDepth) {
    qfAssert(false, what + " nests deeper than " + std::to_string(kMaxObjectDepth) +
                        " levels of objects; it is skipped");
    return false;
  }
  return true;
}

// Builds a layout declaration and the declarations listed in its own `objects`, as children.
void buildObject(GameNode& parent, Table* decl, std::vector<const Table*>& path) {
  if (!objectFits(*decl, path)) return;
  Ref<Table> obj = newChildFrom(parent, decl, "");
  auto* node = dynamic_cast<GameNode*>(obj.get());
  Value kids = decl->rawget(kObjects);
  // An object that isn't a node can't take children, so its `objects` are passed over.
  if (!node || !kids.isTable()) return;
  // Pushed only while the children are built and popped after, so that `path` is always the chain
  // of ancestors.
  path.push_back(decl);
  kids.asTable()->forEach([&](const Value&, const Value& d) {
    if (d.isTable()) buildObject(*node, d.asTable(), path);
  });
  path.pop_back();
}

}  // namespace

// Gives nullptr when the global is unset or holds something else, which callers have to check.
Level* currentLevel() {
  return dynamic_cast<Level*>(global("level").asTable());
}

void Level::initFromDescription(Table* desc) {
  // The layers come first because the bar, the objects and the hero are built on them.
  gameLayer = makeLayer(*this, "gameLayer");
  guiLayer = makeLayer(*this, "guiLayer");
  topLayer = makeLayer(*this, "topLayer");
  systemLayer = makeLayer(*this, "systemLayer");
  // The in-level bar, when its blueprint is declared.
  Ref<GameNode> bar;
  if (Table* blueprint = declaration("blueprints", "InGameUIDialog"))
    bar = newChildFrom(*guiLayer, blueprint, "");
  // Set to nil when there is no bar, so that an earlier level's bar doesn't stay reachable.
  setGlobal("guiBar", bar ? Value(bar) : Value());
  // Description keys are already on the level here, so an explicit false is kept.
  if (get(Value("isGamePlayLevel")).isNil()) set(Value("isGamePlayLevel"), true);
  set(kEndlessWaveCount, 1);
  set(Value("miceFound"), 0);
  set(Value("score"), 0);
  set(kIsPlaying, false);
  // Only the first row of `scores` is used: {500, 900, 1400} sets `star1Score` to 500,
  // `star2Score` to 900 and `star3Score` to 1400; missing entries give 0.
  Value scores = get(Value("scores"));
  Value row = scores.isTable() ? scores[1] : Value();
  for (int i = 1; i <= 3; ++i) {
    Value s = row.isTable() ? row[i] : Value();
    set(Value("star" + std::to_string(i) + "Score"), valueOr(s, 0));
  }
  Value objects = desc ? desc->rawget(kObjects) : Value();
  std::vector<const Table*> path;
  if (objects.isTable())
    objects.asTable()->forEach([&](const Value&, const Value& d) {
      if (d.isTable()) buildObject(*gameLayer, d.asTable(), path);
    });
  Value heroName = get(kHeroId).isString() ? get(kHeroId) : Value("lorisa");
  // The layout may place the hero itself, so objects are built before this search; a default hero
  // is made only when no node has the name.
  Table* hero = findNodeByName(gameLayer.get(), heroName.str());
  if (!hero) {
    Ref<Table> decl =
        record({{K::class_, "TorCharacter"}, {K::name, heroName}, {K::x, 1024}, {K::y, 1000}});
    hero = newChildFrom(*gameLayer, decl.get(), "TorCharacter").get();
  }
  setGlobal("hero", nilIfNull(hero));
  // The hero gets a tray whatever its `hasTray` says; the walk below leaves it out so that it
  // doesn't get a second one.
  if (hero) trays_.emplace_back(Ref<Table>(hero), makeTray(hero));
  walkTree(gameLayer.get(), [&](Table* t) {
    if (t != hero && dynamic_cast<Character*>(t) && t->get(Value("hasTray")).truthy())
      trays_.emplace_back(Ref<Table>(t), makeTray(t));
    return false;
  });
  // Waves make a level endless only when its own trigger list is missing or empty; a single plain
  // trigger makes it a timed level.
  bool endless = !get(kTriggers).isTable() || get(kTriggers).asTable()->length() == 0;
  endless = endless && get(kTriggerWaves).isTable();
  Value values = get(kValues);
  auto value = [&](const char* k, double d) {
    return values.isTable() ? valueOr(values[k], d) : d;
  };
  // The two kinds read different keys of `values`: an endless level ignores `levelDuration` there
  // and lasts 75000 ms unless `endlessTime` is a number.
  levelDuration = endless ? value("endlessTime", 75000) : value("levelDuration", 180000);
}

void Level::startShift() {
  if (shiftStarted) return;
  shiftStarted = true;
  set(kIsPlaying, true);
  Value triggers = get(kTriggers);
  list_ = triggers.isTable() ? Ref<Table>(triggers.asTable()) : Ref<Table>();
  cursor_ = 1;
  // A level without triggers of its own begins with its first filled wave.
  if (!list_ || list_->length() == 0) nextList();
  invoke(Value(this), "onLevelStart");
  // Triggers without delay fire now, after `onLevelStart`, rather than on the first tick.
  fireDueTriggers();
}

bool Level::nextList() {
  Value waves = get(kTriggerWaves);
  Table* w = waves.asTable();
  size_t n = w ? w->length() : 0;
  // Each wave is tried at most once per call, so a level whose waves are all empty gives up
  // instead of looping. Empty waves still count in `EndlessWaveCount`.
  for (size_t tried = 0; tried < n; ++tried) {
    ++wave_;
    // Waves repeat in a circle: with 3 lists, wave 4 takes (4 - 1) % 3 + 1 = list 1.
    Value list = w->rawget(Value(double((wave_ - 1) % n + 1)));
    Value values = get(kValues);
    double inc = values.isTable() ? valueOr(values["endlessTimeSpeedIncreasePerWave"], 0) : 0;
    set(kEndlessWaveCount, double(wave_));
    // With an increase of 0.1 per wave, the level clock runs at 1.2 in wave 3, so 1000 ms of frame
    // time use up 1200 ms of the level.
    clockSpeed_ = 1 + double(wave_ - 1) * inc;
    if (list.isTable() && list.asTable()->length() > 0) {
      list_ = Ref<Table>(list.asTable());
      cursor_ = 1;
      return true;
    }
  }
  list_ = {};
  return false;
}

void Level::fireDueTriggers() {
  // Holds the level alive through the loop, since a trigger's script may replace the global level.
  Ref<Table> keep(this);
  // Checked anew each round because a fired trigger can finish the shift.
  while (list_ && !shiftFinished) {
    Value entry = list_->rawget(Value(double(cursor_)));
    // The end of a list leads into the next wave; the delay of its first entry counts from the
    // last trigger fired before.
    if (entry.isNil()) {
      if (!nextList()) break;
      continue;
    }
    double delay = entry.isTable() ? valueOr(entry[kDelay], 0) : 0;
    // Delays count from the moment the previous entry really fired, so lateness adds up: after a
    // fire at 2016, a delay of 500 is due at 2516. Entries with delay 0 follow in the same call.
    if (shiftTime < lastFire_ + delay) break;
    lastFire_ = shiftTime;
    // Moved on before the table check, so an entry that isn't a table is stepped over instead of
    // being read again and again.
    ++cursor_;
    if (!entry.isTable()) continue;
    if (observer.triggerFired) observer.triggerFired(shiftTime, entry);
    Value name = entry[kTrigger];
    invoke(Value(this), kFireTrigger, name.isNil() ? Value("") : name, entry);
  }
}

void Level::tick(double dt) {
  if (!shiftStarted || shiftFinished) return;
  // `shiftTime` is plain frame time and sets the triggers' pace; `elapsedTime` runs at the wave's
  // speed and is what uses up the level.
  shiftTime += dt;
  elapsedTime += dt * clockSpeed_;
  fireDueTriggers();
  // The flag is tested again because a trigger may just have finished the shift.
  if (!shiftFinished && elapsedTime >= levelDuration) finishShift();
}

void Level::finishShift() {
  if (!shiftStarted || shiftFinished) return;
  shiftFinished = true;
  set(kIsPlaying, false);
  if (observer.shiftEnded) observer.shiftEnded(shiftTime);
  // When the script returns a handle, the level stays open until `shiftPendingFinish` or
  // `onShiftFinishEnd` is called.
  Value handle = first(invoke(Value(this), "createPostShiftAnimation"));
  // Nothing to play: the level ends at once.
  if (handle.isNil()) endLevel();
}

void Level::endLevel() {
  // Several routes lead here, yet `onLevelEnd` is called only once.
  if (levelEnded) return;
  levelEnded = true;
  invoke(Value(this), "onLevelEnd");
}

// Reports what native members hold besides the node's own references: layers, the current trigger
// list, the pre-shift animation and both halves of each tray pair.
void Level::traceRefs(const std::function<void(Table*)>& visit) const {
  GameNode::traceRefs(visit);
  for (auto* l : {&gameLayer, &guiLayer, &topLayer, &systemLayer})
    if (*l) visit(l->get());
  if (list_) visit(list_.get());
  if (preShift) visit(preShift.get());
  for (const auto& [w, t] : trays_) {
    visit(w.get());
    visit(t.get());
  }
}

void Level::clearRefs() {
  GameNode::clearRefs();
  gameLayer = guiLayer = topLayer = systemLayer = {};
  list_ = {};
  preShift = {};
  trays_.clear();
}

namespace {

// Without a task system the result is nil, so a level can be built without one.
Value callTaskSystem(const char* op, const Value& a, const Value& b = Value()) {
  Value ts = global("taskSystem");
  return ts.isTable() ? first(invoke(ts, op, a, b)) : Value();
}

}  // namespace

Ref<Level> buildLevel(const Ref<Table>& desc, LevelObserver observer, const GameplayScene& scene) {
  if (!scene.empty())
    callTaskSystem("loadSceneAnimations", Value(scene.animations), Value(scene.levelFolder));
  Table* cls = getClass("TorLevel");
  Ref<Table> obj = instantiate(cls);
  // The cast is unchecked and relies on `TorLevel` being registered on the native class, so
  // `installLevelClasses` must have run before.
  Ref<Level> level(static_cast<Level*>(obj.get()));
  level->rawset(K::class_, Value(cls));
  level->observer = std::move(observer);
  setGlobal("levelDesc", Value(desc));
  // Global before `init`, because objects built there may look for the current level: a customer
  // group puts its members on that level's game layer.
  setGlobal("level", Value(level));
  if (Scene* scene = scenes().current()) scene->addChild(level);
  // Every key is taken over unchanged: the level and the description share their tables.
  desc->forEach([&](const Value& k, const Value& v) {
    // Class keys are left out so that the description can't replace the class link set above.
    if (k != K::class_ && k != K::className && k != K::super) level->set(k, v);
  });
  Value self(level);
  invoke(self, K::init, Value(desc));
  invoke(self, "preInitializeLevel");
  invoke(self, "initializeLevel");
  invoke(self, "onProductsInitialized");
  invoke(self, "onLevelInitialized");
  // Looks the level up on every tick instead of capturing it, so a replaced level no longer gets
  // time.
  mainLoop().addTicker("level", [](double dt) {
    if (Level* l = currentLevel()) l->tick(dt);
  });
  if (!scene.empty()) {
    Value story = callTaskSystem("createAnimation", Value("preShift"));
    if (story.isTable()) level->preShift = Ref<Table>(story.asTable());
  }
  // Comes last, when every set-up step is done; triggers without delay then fire before the caller
  // receives the level.
  if (desc->rawget(Value("autoStartShift")).truthy()) level->startShift();
  return level;
}

namespace {

// Takes a number from `values`, else the caller's default if that is a number, else 0.
Values levelValue(Level& self, Args a) {
  Value values = self.get(kValues);
  Value v = values.isTable() ? values[arg(a, 0)] : Value();
  if (v.isNumber()) return {v};
  return {arg(a, 1).isNumber() ? arg(a, 1) : Value(0)};
}

}  // namespace

void installLevelClasses() {
  // Character classes are installed ahead of the customer ones, since `Customer` names `Character`
  // as its base.
  installLevelNodeOperations();
  installCharacterClasses();
  installCustomerClasses();
  installLevelServices();
  installPlayerClasses();
  installGameInfo();
  nativeClass<Level>("Level", "GameNode")
      .method<Level>("init",
                     [](Level& self, Args a) { self.initFromDescription(arg(a, 0).asTable()); })
      .method<Level>("onInitialized",
                     [](Level& self, Args) { self.rawset(Value("initialized"), true); })
      .method("handleTrigger", [](Args) -> Values { return {}; })
      .method<Level>("shiftStart", [](Level& self, Args) { self.startShift(); })
      .method<Level>("finishShift", [](Level& self, Args) { self.finishShift(); })
      .method<Level>("shiftPendingFinish", [](Level& self, Args) { self.endLevel(); })
      .method<Level>("onShiftFinishEnd", [](Level& self, Args) { self.endLevel(); })
      .method<Level>("calcValue", [](Level& self, Args a) { return levelValue(self, a); })
      .method<Level>("calcValueI",
                     [](Level& self, Args a) -> Values {
                       // Rounds down, also below zero: 2.7 gives 2 and -2.5 gives -3.
                       return {std::floor(first(levelValue(self, a)).asNumber())};
                     })
      .method<Level>("getTray",
                     [](Level& self, Args a) -> Values {
                       for (const auto& [w, t] : self.trays_)
                         if (Value(w) == arg(a, 0)) return {Value(t)};
                       return {};
                     })
      .method<Level>("getDefaultTray",
                     [](Level& self, Args) -> Values {
                       // The hero is read at the time of the call; one that got no tray during
                       // set-up gives nil.
                       Value hero = global("hero");
                       for (const auto& [w, t] : self.trays_)
                         if (Value(w) == hero) return {Value(t)};
                       return {};
                     })
      .method<Level>("getSpriteExt",
                     [](Level& self, Args a) -> Values {
                       if (!arg(a, 0).isString()) return {};
                       // The first hit wins in this order, so a node on the game layer hides one
                       // of the same name on the others; the system layer isn't searched.
                       for (auto* l : {&self.gameLayer, &self.guiLayer, &self.topLayer})
                         if (Table* t = findNodeByName(l->get(), arg(a, 0).str()))
                           return {Value(t)};
                       return {};
                     })
      .method<Level>("add",
                     [](Level& self, Args a) -> Values {
                       Table* decl = arg(a, 0).asTable();
                       if (!decl || !self.gameLayer) return {};
                       Ref<GameNode> obj = newChildFrom(*self.gameLayer, decl, "");
                       return {obj ? Value(obj) : Value()};
                     })
      .readOnly<Level>("gameLayer", [](Level& l) { return Value(l.gameLayer); })
      .readOnly<Level>("guiLayer", [](Level& l) { return Value(l.guiLayer); })
      .readOnly<Level>("topLayer", [](Level& l) { return Value(l.topLayer); })
      .readOnly<Level>("systemLayer", [](Level& l) { return Value(l.systemLayer); })
      .readOnly<Level>("shiftTime", [](Level& l) { return Value(l.shiftTime); })
      .property<Level>(
          "elapsedTime", [](Level& l) { return Value(l.elapsedTime); },
          [](Level& l, const Value& v) { l.elapsedTime = v.asNumber(); })
      .property<Level>(
          "levelDuration", [](Level& l) { return Value(l.levelDuration); },
          [](Level& l, const Value& v) { l.levelDuration = v.asNumber(); });
  // Adds nothing native, but is the class that `buildLevel` instantiates.
  nativeClass<Level>("TorLevel", "Level");
}

}  // namespace lo
