/*
 * Builds a level from its description and runs its shift from the first trigger to the end of the
 * level. buildLevel makes the level global, runs its setup hooks and adds the frame ticker that
 * drives objects, customers, the shift clock, the interface and the story, in that order.
 * startShift picks the trigger list, fireDueTriggers plays it, and finishShift leads by way of the
 * events' end animations to afterShift and endLevel. The flags shiftStarted, shiftFinished and
 * levelEnded let each stage through once, so hooks may call these methods again without harm.
 */
#include "platform/level/level.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_builder.h"
#include "platform/core/node_walk.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"
#include "platform/level/customer.h"
#include "platform/level/customer_walk.h"
#include "platform/level/event.h"
#include "platform/level/ingredient_button.h"
#include "platform/level/level_services.h"
#include "platform/level/shift_score.h"
#include "platform/level/tray.h"
#include "platform/tasks/task_system_animation.h"

namespace lo {

namespace {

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

// Gives messages something to call the declaration by: its own name, else its class, else the
// table as text.
std::string objectName(Table& decl) {
  for (const Value& key : {K::name, K::class_})
    if (Value v = decl.rawget(key); v.isString()) return v.str();
  return toText(Value(&decl));
}

// A declaration that is one being built (its objects would hold it) or lies too deep is left
// out; `path` holds the declarations being built, outermost first.
bool objectFits(Table& decl, const std::vector<const Table*>& path) {
  std::string what = "Level object '" + objectName(decl) + "'";
  // The path holds only the declarations around this one, so the same declaration may stand twice
  // side by side; only one that contains itself is refused.
  if (std::find(path.begin(), path.end(), &decl) != path.end()) {
    qfAssert(false, what + " is among its own objects; it is skipped there");
    return false;
  }
  // A top level object has an empty path, so 100 levels are built and the 101st is refused.
  if (path.size() >= kMaxObjectDepth) {
    qfAssert(false, what + " nests deeper than " + std::to_string(kMaxObjectDepth) +
                        " levels of objects; it is skipped");
    return false;
  }
  return true;
}

// A time of the level's content: a finite number, else refused with an assertion naming the key.
std::optional<double> finiteTime(const Value& v, const std::string& key) {
  // A value that is no number yields nothing without a message, since a missing time is normal and
  // callers have a fallback; only infinities and NaN raise the assertion.
  if (!v.isNumber()) return std::nullopt;
  if (std::isfinite(v.asNumber())) return v.asNumber();
  qfAssert(false, "The level's '" + key + "' is not a finite time: " + numberText(v.asNumber()));
  return std::nullopt;
}

// A number of the level's `values`, else the fallback.
double levelNumber(const Value& values, const char* key, double fallback) {
  return finiteTime(values.isTable() ? values[key] : Value(), key).value_or(fallback);
}

// A trigger list plays up to its first hole: entries after one would never fire.
void assertNoHole(const Value& list, const std::string& what) {
  Table* t = list.asTable();
  if (!t) return;
  // Looks for whole-number keys beyond the list's length. With entries at 1, 2 and 4 and a length
  // of 2, the key 4 reveals the hole and position 3 is reported. Keys such as names or 2.5 are no
  // list positions and are ignored.
  size_t n = t->length();
  bool later = false;
  t->forEach([&](const Value& k, const Value&) {
    later = later ||
            (k.isNumber() && k.asNumber() > double(n) && k.asNumber() == std::floor(k.asNumber()));
  });
  if (later)
    qfAssert(false, "The trigger list " + what + " has a hole at position " +
                        std::to_string(n + 1) + ": the entries after it never fire");
}

// Builds a layout declaration and the declarations listed in its own `objects`, as children.
void buildObject(GameNode& parent, Table* decl, std::vector<const Table*>& path) {
  // The check must come before the object is made: it is what stops the recursion for a
  // declaration that holds itself.
  if (!objectFits(*decl, path)) return;
  Ref<Table> obj = newChildFrom(parent, decl, "");
  auto* node = dynamic_cast<GameNode*>(obj.get());
  Value kids = decl->rawget(K::objects);
  if (!node || !kids.isTable()) return;
  // The declaration is on the path only while its children are built. The matching pop lets a
  // later sibling use the same declaration, and the early return above leaves before the push, so
  // the two stay in balance.
  path.push_back(decl);
  kids.asTable()->forEach([&](const Value&, const Value& d) {
    if (d.isTable()) buildObject(*node, d.asTable(), path);
  });
  path.pop_back();
}

}  // namespace

// Looks the level up through the global each time instead of keeping a pointer, so callers follow
// whichever level is current; null when the global holds no Level.
Level* currentLevel() {
  return fastCast<Level>(globals().get(K::level).asTable());
}

// The order matters here. The layers come first because the bar and the objects are put on them,
// the hero is looked for once the objects exist, and the trays need the hero. buildLevel has
// already copied the description's keys onto the level, so the triggers, the values and `heroId`
// are read from the level itself.
void Level::initFromDescription(Table* desc) {
  gameLayer = makeLayer(*this, "gameLayer");
  guiLayer = makeLayer(*this, "guiLayer");
  topLayer = makeLayer(*this, "topLayer");
  systemLayer = makeLayer(*this, "systemLayer");
  // The in-level bar, when its blueprint is declared.
  Ref<GameNode> bar;
  if (Table* blueprint = declaration("blueprints", "InGameUIDialog"))
    bar = newChildFrom(*guiLayer, blueprint, "");
  // Written even when there is no bar, so that the global does not go on naming the bar of an
  // earlier level.
  setGlobal("guiBar", bar ? Value(bar) : Value());
  // Set only when still nil, so a description that says false keeps its answer.
  if (get(Value("isGamePlayLevel")).isNil()) set(Value("isGamePlayLevel"), true);
  set(K::EndlessWaveCount, 1);
  set(Value("miceFound"), 0);
  set(Value("score"), 0);
  set(K::isPlaying, false);
  set(K::inStoryMode, false);  // until a story starts
  Value scores = get(Value("scores"));
  // The first row of `scores` holds the scores for one, two and three stars; a missing row or
  // entry counts as 0.
  Value row = scores.isTable() ? scores[1] : Value();
  for (int i = 1; i <= 3; ++i) {
    Value s = row.isTable() ? row[i] : Value();
    set(Value("star" + std::to_string(i) + "Score"), valueOr(s, 0));
  }
  Value objects = desc ? desc->rawget(K::objects) : Value();
  std::vector<const Table*> path;
  if (objects.isTable())
    objects.asTable()->forEach([&](const Value&, const Value& d) {
      if (d.isTable()) buildObject(*gameLayer, d.asTable(), path);
    });
  Value heroName = get(K::heroId).isString() ? get(K::heroId) : Value("lorisa");
  // A hero placed by the layout is used as it stands; otherwise one is made at 1024, 1000 under
  // the same name, so later code can count on the global `hero` whenever that class can be built.
  Table* hero = findNodeByName(gameLayer.get(), heroName.str());
  if (!hero) {
    Ref<Table> decl =
        record({{K::class_, "TorCharacter"}, {K::name, heroName}, {K::x, 1024}, {K::y, 1000}});
    hero = newChildFrom(*gameLayer, decl.get(), "TorCharacter").get();
  }
  setGlobal("hero", nilIfNull(hero));
  // The hero's tray is entered first, whatever its `hasTray` says. The walk below leaves the hero
  // out, or it would get a second tray.
  if (hero) trays_.emplace_back(Ref<Table>(hero), Ref<Table>(makeTray(*this, hero)));
  walkTree(gameLayer.get(), [&](Table* t) {
    if (t != hero && dynamic_cast<Character*>(t) && t->get(K::hasTray).truthy())
      trays_.emplace_back(Ref<Table>(t), Ref<Table>(makeTray(*this, t)));
    return false;
  });
  assertNoHole(get(K::triggers), "'triggers'");
  if (Table* waves = get(K::triggerWaves).asTable()) {
    assertNoHole(Value(waves), "'triggerWaves'");
    for (size_t i = 1; i <= waves->length(); ++i)
      assertNoHole(waves->rawget(Value(double(i))), "'triggerWaves' " + std::to_string(i));
  }
  // A level is endless when it has no trigger of its own but does have `triggerWaves`. A level
  // with neither is not endless and takes the ordinary duration.
  bool endless = !get(K::triggers).isTable() || get(K::triggers).asTable()->length() == 0;
  endless = endless && get(K::triggerWaves).isTable();
  Value values = get(K::values);
  levelDuration = endless ? levelNumber(values, "endlessTime", 75000)
                          : levelNumber(values, "levelDuration", 180000);
  // An arrival list that runs past the clock keeps the shop open until its last group has had
  // the time to be served.
  if (!endless) {
    // Each delay counts from the trigger before it, so their sum is the time of the last arrival.
    // Delays of 100000 and 90000 give 190000, which is past a duration of 180000, so the duration
    // becomes 190000 plus kLastArrivalServeTime. Delays that are not finite are left out, as
    // fireDueTriggers never plays those entries.
    double last = 0;
    Table* list = get(K::triggers).asTable();
    for (size_t i = 1; list && i <= list->length(); ++i) {
      Value e = list->rawget(Value(double(i)));
      Value d = e.isTable() ? e[K::delay] : Value();
      if (d.isNumber() && std::isfinite(d.asNumber())) last += d.asNumber();
    }
    if (last > levelDuration) levelDuration = last + kLastArrivalServeTime;
  }
  // Comes last, so the bar's `setup` finds the hero, the trays, the star scores and the final
  // duration.
  if (bar) protectedInvoke(Value(bar), K::setup);
}

// Enters a tray for its owner. A default tray is handed to the hero instead and takes the place of
// the tray the hero held, whose node is removed; this keeps one entry per worker for the hero,
// which `getTray` and `getDefaultTray` rely on as they answer the first match.
void Level::addTray(Tray& tray) {
  Ref<Table> keep(&tray);
  Value hero = global("hero");
  if (!tray.get(K::isDefaultTray).truthy() || !hero.isTable()) {
    trays_.emplace_back(tray.owner, keep);
    return;
  }
  tray.owner = Ref<Table>(hero.asTable());
  tray.maxSize = int(first(invoke(Value(this), "calcValueI", "maxTraySize", 4)).asNumber(4));
  for (auto& [worker, held] : trays_) {
    if (Value(worker) != hero) continue;
    // Adding the tray the hero already holds must not remove it, hence the comparison with the new
    // one.
    if (auto* old = dynamic_cast<Tray*>(held.get()); old && old != &tray) old->remove();
    held = keep;
    return;
  }
  trays_.emplace_back(tray.owner, keep);
}

// Does not look at pausedForEvent, so the bar and the event ring keep moving while the shift is
// held. Each node is looked up just before its call, because the bar's `onTick` may have replaced
// or removed the ring.
void Level::tickInterface(double dt) {
  for (int i = 0; i < 2; ++i) {
    Value node = i == 0 ? globals().get(K::guiBar) : globals().get(K::level)[K::eventBar];
    if (node.isTable() && !isObsolete(node.asTable())) protectedInvoke(node, K::onTick, dt);
  }
}

void Level::startShift() {
  if (shiftStarted) return;
  // Set before any hook runs, so a hook that calls `shiftStart` again returns at once.
  shiftStarted = true;
  set(K::isPlaying, true);
  if (Value bar = global("guiBar"); bar.isTable()) protectedInvoke(bar, K::showHide, true, true);
  Value triggers = get(K::triggers);
  list_ = triggers.isTable() ? Ref<Table>(triggers.asTable()) : Ref<Table>();
  cursor_ = 1;
  // With no triggers of its own, the level begins with its first wave that is not empty.
  if (!list_ || list_->length() == 0) nextList();
  protectedInvoke(Value(this), "onLevelStart");
  // The events start after `onLevelStart` and before the first triggers, so they are already
  // running when a trigger without delay fires.
  autoStartEvents(*this);
  fireDueTriggers();
  followStory();
}

namespace {

// Answers nil when there is no task system, which callers treat as nothing to play.
Value callTaskSystem(const char* op, const Value& a, const Value& b = Value()) {
  Value ts = global("taskSystem");
  return ts.isTable() ? first(protectedInvoke(ts, op, a, b)) : Value();
}

}  // namespace

// Moves from the story to the shift. It does nothing while the pre-shift story plays; without such
// a story it goes straight on. Then it starts the shift if `autoStartShift` asks for it, and
// otherwise waits for a call of `shiftStart`. The first test ends the work early once there is
// nothing left to start.
void Level::followStory() {
  if (levelEnded || (shiftStarted && (sceneShiftPlayed_ || !inScene))) return;
  auto* story = dynamic_cast<TasksAnimation*>(preShift.get());
  if (story && !story->finished) return;
  if (!shiftStarted && get(K::autoStartShift).truthy()) startShift();
  // The scene's "Shift" is the engine's to start: once, as the shift begins after the story.
  if (shiftStarted && inScene && !sceneShiftPlayed_) {
    // startShift calls followStory itself, so this point can be reached inside the call above.
    // Setting the flag before the animation is made keeps "Shift" from being created twice.
    sceneShiftPlayed_ = true;
    callTaskSystem("createAnimation", Value("Shift"));
  }
}

// Goes on to the next wave with entries, starting over after the last one. Empty waves are passed
// over but still raise the wave count and the clock speed. At most one full round is tried, so
// waves that are all empty end the search with false instead of looping forever.
bool Level::nextList() {
  Value waves = get(K::triggerWaves);
  Table* w = waves.asTable();
  size_t n = w ? w->length() : 0;
  for (size_t tried = 0; tried < n; ++tried) {
    ++wave_;
    // With 3 waves, wave 4 gives (4 - 1) % 3 + 1 = 1, the first list again.
    Value list = w->rawget(Value(double((wave_ - 1) % n + 1)));
    double inc = levelNumber(get(K::values), "endlessTimeSpeedIncreasePerWave", 0);
    set(K::EndlessWaveCount, double(wave_));
    // The first wave runs at speed 1. With an increase of 0.1, wave 4 runs at 1 + 3 * 0.1 = 1.3,
    // so the level's time is used up sooner.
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
  // A trigger's hook may drop the last other reference to the level; this one keeps it alive until
  // the loop is done.
  Ref<Table> keep(this);
  // Each wave list starts at most once a frame: waves whose delays add up to nothing wait for
  // the next frame instead of playing round after round in this one.
  Value waves = get(K::triggerWaves);
  size_t waveCount = waves.isTable() ? waves.asTable()->length() : 0;
  size_t listsStarted = 0;
  while (list_ && !shiftFinished) {
    Value entry = list_->rawget(Value(double(cursor_)));
    if (entry.isNil()) {
      // With 3 waves the counter lets three lists start and stops before a fourth. The cursor
      // stays at the end of the spent list, so the next frame carries on from there.
      if (waveCount > 0 && listsStarted++ == waveCount) break;
      if (!nextList()) break;
      continue;
    }
    // An entry without a numeric delay is due at once after the one before it.
    std::optional<double> delay =
        entry.isTable() ? finiteTime(entry[K::delay], "delay") : std::optional<double>(0);
    if (entry.isTable() && entry[K::delay].isNumber() && !delay) {
      ++cursor_;  // refused: the entry never fires
      continue;
    }
    // The delay counts from the moment the previous trigger really fired, not from when it was
    // due. One due at 1000 but fired in the frame at 1016 puts the next, with a delay of 500, at
    // 1516. An entry not yet due stays under the cursor for the next frame.
    if (shiftTime < lastFire_ + delay.value_or(0)) break;
    lastFire_ = shiftTime;
    // Moved on before the hook is called, so the entry is not played again if the hook fails or
    // comes back into this method.
    ++cursor_;
    if (!entry.isTable()) continue;
    Value name = entry[K::trigger];
    protectedInvoke(Value(this), K::fireTrigger, name.isNil() ? Value("") : name, entry);
  }
}

LevelTime Level::now() const {
  return {shiftTime, mainLoop().now()};
}

void Level::noteTrigger(const Value& name, const Value& entry) {
  if (observer.triggerFired) observer.triggerFired(now(), name, entry);
}

// Keeps two clocks: shiftTime runs plainly and times the triggers, while elapsedTime is scaled by
// the wave speed and decides when the shift is over. At speed 1.5 a frame of 16 ms adds 16 to the
// first and 24 to the second.
void Level::tick(double dt) {
  if (awaitingEndAnimations_) {
    endAnimationWait_ += dt;
    // The limit lets the level end even when an end animation never reports that it has finished.
    if (!endAnimationsRunning() || endAnimationWait_ >= kEndAnimationWaitLimit) afterShift();
    return;
  }
  if (!shiftStarted || shiftFinished || pausedForEvent) return;
  shiftTime += dt;
  elapsedTime += dt * clockSpeed_;
  fireDueTriggers();
  // The triggers go first, so those due in the last frame still fire. One of them may have
  // finished the shift already, hence the new test.
  if (!shiftFinished && elapsedTime >= levelDuration) finishShift();
}

namespace {

// The game layer's nodes of type T, in walk order, leaving out obsolete ones.
template <class T>
std::vector<Value> nodesOf(const Level& level) {
  const auto& found = nodesUnder<T>(level.gameLayer.get());
  std::vector<Value> out;
  out.reserve(found.size());
  for (T* t : found)
    if (!isObsolete(t)) out.emplace_back(t);
  return out;
}

Value listOf(const std::vector<Value>& values) {
  Ref<Table> out = Table::make();
  for (const Value& v : values) out->push(v);
  return Value(out);
}

}  // namespace

// Runs before the shift starts and after it finishes as well; only pausedForEvent stops it.
void Level::tickObjects(double dt) {
  if (pausedForEvent) return;
  const Value step(dt);
  const auto& found = nodesUnder<Object>(gameLayer.get());
  // Hooks may add or remove nodes, so the loop works on a list taken beforehand whose references
  // keep each object alive. Objects added during the loop wait for the next frame, and the second
  // obsolete test passes over those removed by an earlier hook.
  std::vector<Ref<Object>> objects;
  objects.reserve(found.size());
  for (Object* o : found)
    if (!isObsolete(o)) objects.emplace_back(o);
  for (const Ref<Object>& o : objects) {
    if (isObsolete(o.get())) continue;
    // The engine's timing goes before the script's `onTick`, so the hook sees the state of this
    // frame.
    if (auto* source = fastCast<IngredientButton>(o.get())) source->advance(dt);
    Value obj(o);
    if (Value hook = obj[K::onTick]; hook.isCallable())
      protectedCallRead(obj, K::onTick, hook, Args(&step, 1));
  }
}

void Level::finishShift() {
  if (!shiftStarted || shiftFinished) return;
  // Set before the events end, so an event's hook that finishes the shift again does nothing, and
  // a running fireDueTriggers stops after the current trigger.
  shiftFinished = true;
  set(K::isPlaying, false);
  endEvents(*this);
  if (observer.shiftEnded) observer.shiftEnded(now());
  // Asked only after endEvents, as ending an event may be what starts its `endAnimation`. While
  // one still runs, tick does the waiting and calls afterShift later.
  if (endAnimationsRunning()) {
    awaitingEndAnimations_ = true;
    endAnimationWait_ = 0;
    return;
  }
  afterShift();
}

bool Level::endAnimationsRunning() const {
  for (const Value& ev : eventsOf(*this))
    if (auto* anim = asAnimation(ev[K::endAnimation]); anim && !anim->finished) return true;
  return false;
}

// When the script returns an animation, the level stays open until `shiftPendingFinish` or
// `onShiftFinishEnd` calls endLevel.
void Level::afterShift() {
  awaitingEndAnimations_ = false;
  Value handle = first(protectedInvoke(Value(this), "createPostShiftAnimation"));
  // Nothing to play: the level ends at once.
  if (handle.isNil()) endLevel();
}

void Level::endLevel() {
  if (levelEnded) return;
  levelEnded = true;
  protectedInvoke(Value(this), "onLevelEnd");
  // The callback is moved out before it is called, so it runs once and may set a new one or let go
  // of the level. A moved-from function has no defined content, hence the explicit null.
  if (auto ended = std::move(whenEnded)) {
    whenEnded = nullptr;
    ended();
  }
}

// Must match clearRefs: the layers, the trigger list, the story, the trays and the waiters are
// reported here and released there. A new reference held by the level belongs in both.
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
  for (const auto& [seeker, since] : waiters) visit(seeker.get());
}

void Level::clearRefs() {
  GameNode::clearRefs();
  gameLayer = guiLayer = topLayer = systemLayer = {};
  list_ = {};
  preShift = {};
  trays_.clear();
  waiters.clear();
}

namespace {

// Every key is taken over unchanged (the level and the description share their tables), but
// for a value that is no function under the name of one of the level's methods.
void takeOverKeys(Level& level, Table& desc) {
  // The pairs are collected first, because setting a key on the level can run a setter that
  // changes the description during the walk.
  std::vector<std::pair<Value, Value>> keys;
  desc.forEach([&](const Value& k, const Value& v) {
    if (k != K::class_ && k != K::className && k != K::super) keys.emplace_back(k, v);
  });
  for (const auto& [k, v] : keys) {
    // Each key has its own try, so a setter that throws costs only that key and the rest are still
    // taken over.
    try {
      if (!v.isCallable() && level.get(k).isCallable()) {
        qfAssert(false, "The level description's '" + toText(k) +
                            "' is no function and cannot replace the level's method");
        continue;
      }
      level.set(k, v);
    } catch (const ScriptError& e) {
      engineError("level description key '" + toText(k) + "': " + e.what());
    }
  }
}

}  // namespace

Ref<Level> buildLevel(const Ref<Table>& desc, LevelObserver observer, const GameplayScene& scene) {
  clearLevelServiceRecords();
  if (!scene.empty())
    callTaskSystem("loadSceneAnimations", Value(scene.animations), Value(scene.levelFolder));
  Table* cls = getClass("TorLevel");
  Ref<Table> obj = instantiate(cls);
  Ref<Level> level(static_cast<Level*>(obj.get()));
  level->rawset(K::class_, Value(cls));
  level->observer = std::move(observer);
  setGlobal("levelDesc", Value(desc));
  // Set before any hook runs, since currentLevel and the native methods built on it find the level
  // only through this global.
  setGlobal("level", Value(level));
  if (Scene* scene = scenes().current()) scene->addChild(level);
  // Must come before `init`, which reads the triggers, the values and `heroId` from the level.
  takeOverKeys(*level, *desc);
  Value self(level);
  protectedInvoke(self, K::init, Value(desc));
  for (const char* hook : {"preInitializeLevel", "initializeLevel", "onProductsInitialized",
                           "onLevelInitialized", "applyUpgradeEffects"})
    protectedInvoke(self, hook);
  if (Value bar = global("guiBar"); bar.isTable()) protectedInvoke(bar, "onLevelInitialized");
  // Comes after all the level's own hooks, so events find the objects and the upgrade effects in
  // place.
  initializeEvents(*level);
  mainLoop().addTicker("level", [](double dt) {
    if (Level* l = currentLevel()) {
      l->tickObjects(dt);
      // Tested again here, because an object's `onTick` in the call above may just have paused the
      // level.
      if (!l->pausedForEvent) tickCustomerGroups(*l, dt);
      l->tick(dt);
      l->tickInterface(dt);
      l->followStory();  // a shift that starts now runs from the next frame
    }
  });
  if (!scene.empty()) {
    Value story = callTaskSystem("createAnimation", Value("preShift"));
    if (story.isTable()) level->preShift = Ref<Table>(story.asTable());
  }
  level->inScene = !scene.empty();
  // Without a story to wait for, a level with `autoStartShift` starts its shift right here, before
  // buildLevel returns; otherwise the ticker asks again each frame.
  level->followStory();
  return level;
}

namespace {

// A bonus {score, textId, x, y} for the score at once, floating up from there.
Values scoreFloater(Level& self, Args a) {
  createScoreFloater(self, arg(a, 0));
  return {};
}

// Answers the number from the level's `values`, else the caller's fallback if that is a number,
// else 0, so the result is a number in each case.
Values levelValue(Level& self, Args a) {
  Value values = self.get(K::values);
  Value v = values.isTable() ? values[arg(a, 0)] : Value();
  if (v.isNumber()) return {v};
  return {arg(a, 1).isNumber() ? arg(a, 1) : Value(0)};
}

}  // namespace

void installLevelClass() {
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
      .method<Level>("incCleanChain",
                     [](Level& self, Args a) -> Values { return {incCleanChain(self, arg(a, 0))}; })
      .method<Level>("createScoreFloater", scoreFloater)
      .method<Level>("createBonusFloater", scoreFloater)
      .method<Level>("getStars",
                     [](Level& self, Args) -> Values {
                       return {double(starsFor(self, self.get(K::score).asNumber(0)))};
                     })
      .method<Level>("calcValueI",
                     [](Level& self, Args a) -> Values {
                       // Rounds down, so 4.7 gives 4 and -0.5 gives -1.
                       return {std::floor(first(levelValue(self, a)).asNumber())};
                     })
      .method<Level>("addTray",
                     [](Level& self, Args a) {
                       if (auto* tray = dynamic_cast<Tray*>(arg(a, 0).asTable()))
                         self.addTray(*tray);
                     })
      .method<Level>("layoutLevel",
                     [](Level& self, Args) {
                       self.set(K::layoutCount, self.get(K::layoutCount).asNumber(0) + 1);
                     })
      .readOnly<Level>("displayScore",
                       [](Level& self) { return Value(self.get(K::score).asNumber(0)); })
      .readOnly<Level>("maximumScore",
                       [](Level& self) {
                         // A `maximumScore` among the values wins; otherwise it is half as much
                         // again as the score for three stars, so 3000 gives 4500.
                         Value given = self.get(K::values);
                         if (given.isTable() && given[K::maximumScore].isNumber())
                           return given[K::maximumScore];
                         return Value(1.5 * self.get(K::star3Score).asNumber(0));
                       })
      .method<Level>("getTray",
                     [](Level& self, Args a) -> Values {
                       for (const auto& [w, t] : self.trays_)
                         if (Value(w) == arg(a, 0)) return {Value(t)};
                       return {};
                     })
      .method<Level>("getDefaultTray",
                     [](Level& self, Args) -> Values {
                       Value hero = global("hero");
                       for (const auto& [w, t] : self.trays_)
                         if (Value(w) == hero) return {Value(t)};
                       return {};
                     })
      .method<Level>("getSpriteExt",
                     [](Level& self, Args a) -> Values {
                       if (!arg(a, 0).isString()) return {};
                       // The first match wins in the order game, gui, top. The system layer is not
                       // searched.
                       for (auto* l : {&self.gameLayer, &self.guiLayer, &self.topLayer})
                         if (Table* t = findNodeByName(l->get(), arg(a, 0).str()))
                           return {Value(t)};
                       return {};
                     })
      .method<Level>("getObject",
                     [](Level& self, Args a) -> Values {
                       // Objects are searched before events, so an object hides an event of the
                       // same name.
                       for (const Value& obj : nodesOf<Object>(self))
                         if (obj[K::name] == arg(a, 0)) return {obj};
                       for (const Value& ev : eventsOf(self))
                         if (ev[K::name] == arg(a, 0)) return {ev};
                       return {};
                     })
      .method<Level>("getObjects",
                     [](Level& self, Args) -> Values { return {listOf(nodesOf<Object>(self))}; })
      .method<Level>("getCharacters",
                     [](Level& self, Args) -> Values { return {listOf(nodesOf<Character>(self))}; })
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
          [](Level& l, const Value& v) {
            // A value that is no finite number leaves the duration as it was, because with NaN the
            // comparison in tick would never end the shift.
            if (auto t = finiteTime(v, "levelDuration")) l.levelDuration = *t;
          });
  // buildLevel creates this class. It shares the native type and inherits the methods above, so
  // scripts can override them on `TorLevel` and still reach those of `Level`.
  nativeClass<Level>("TorLevel", "Level");
}

}  // namespace lo
