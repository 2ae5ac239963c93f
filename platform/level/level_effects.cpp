/*
 * Extends the script-visible classes and the `hints` table with the effects a story calls for, and
 * adds one ticker to the main loop. State is kept where scripts can reach it: the consciences in a
 * table on the level, the arrows in a list on `hints`, the indicator in a field of its node. Fades
 * and the end of a video are handed to `animateSteps` as steps, while the bookkeeping around them
 * is done directly. The ticker separately gives game-layer nodes that the level does not tick
 * their own frame step.
 */
#include "platform/level/level_effects.h"

#include <algorithm>
#include <vector>

#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/audio.h"
#include "platform/core/keys.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_walk.h"
#include "platform/core/script_services.h"
#include "platform/level/level.h"
#include "platform/level/object.h"

namespace lo {

namespace {

// Fades the node out and takes it out of the tree.
void fadeAway(GameNode* n) {
  animateSteps(n, {record({{"duration", kEffectFadeOut}, {"alpha", 0}, {"remove", true}})});
}

// Finds or makes the direct child of that name, so repeated calls give the same node. An owner
// that is no `GameNode` gives nil.
Value child(Table& owner, const char* name, const char* cls) {
  auto* self = dynamic_cast<GameNode*>(&owner);
  if (!self) return {};
  // The parent test passes over a node of the same name deeper in the tree; in that case a new
  // direct child is made.
  if (GameNode* n = self->findChild(name); n && n->parent() == self)
    return Value(static_cast<Table*>(n));
  Ref<GameNode> n = makeNode(cls);
  n->name = name;
  self->addChild(n);
  return Value(static_cast<Table*>(n.get()));
}

// The overlay lives on the level's top layer; the same one serves every focus of the level.
Value focusLayer(Level& level) {
  // A level without a top layer carries the overlay itself.
  Table* top = level.topLayer ? static_cast<Table*>(level.topLayer.get()) : &level;
  Value layer = child(*top, "focusLayer", "FocusLayer");
  // `shown` is nil only before this first set-up, so a later call does not hide a focus that is
  // already showing.
  if (GameNode* n = asNode(layer); n && n->get(K::shown).isNil()) {
    n->visible = false;
    n->set(K::shown, false);
  }
  return layer;
}

void installFocusLayer() {
  // Makes one method per key; each stores its argument on the overlay under that key and does
  // nothing more.
  auto setter = [](const Value& key) {
    return [key](Args a) {
      if (Table* t = arg(a, 0).asTable()) t->set(key, arg(a, 1));
    };
  };
  nativeClass<GameNode>("FocusLayer", "GameNode")
      .method("setTargetScale", setter(K::targetScale))
      .method("setFollowOffset", setter(K::followOffset))
      .method("setFollowTarget", setter(K::followTarget))
      .method("setCustomImage", setter(K::customImage))
      .method<GameNode>("show",
                        [](GameNode& n, Args a) {
                          n.set(K::focusType, arg(a, 0));
                          n.set(K::shown, true);
                          // Cleared on each show, so a target brought to the front for an earlier
                          // focus does not stay there for this one.
                          n.set(K::targetInFront, false);
                          n.visible = true;
                          // `hide` and `skip` both take alpha down to 0, so it has to be set again
                          // here or the overlay would be visible but transparent.
                          n.alpha = arg(a, 1).asNumber(1);
                        })
      .method<GameNode>("showTargetInFront",
                        [](GameNode& n, Args) { n.set(K::targetInFront, true); })
      .method<GameNode>("hide",
                        [](GameNode& n, Args) {
                          // `shown` turns false at once, while the node itself stays visible until
                          // the fade has run; the second step then hides it.
                          n.set(K::shown, false);
                          animateSteps(&n, {record({{"duration", kEffectFadeOut}, {"alpha", 0}}),
                                            record({{"visible", false}})});
                        })
      .method<GameNode>("skip", [](GameNode& n, Args) {
        n.set(K::shown, false);
        n.visible = false;
        n.alpha = 0;
      });
}

Values spawnConscience(Level& level, Args a) {
  Value name = arg(a, 0), type = arg(a, 1), at = arg(a, 2);
  if (!level.gameLayer || !name.isString()) return {};
  Table& list = rawTableAt(level, K::consciences);
  // A name stands for one figure at a time: spawning it again takes the earlier one out without a
  // fade.
  if (GameNode* old = asNode(list.rawget(name))) old->remove();
  Ref<GameNode> c = makeNode("Conscience");
  c->name = name.str();
  c->set(K::type, type.isNil() ? Value("angel") : type);
  // The picture follows from the type: with no type given it is "conscience/angel".
  c->image = "conscience/" + toText(c->get(K::type));
  c->set(K::spawnEffect, true);
  c->x = at[K::x].asNumber(0);
  c->y = at[K::y].asNumber(0);
  level.gameLayer->addChild(c);
  list.rawset(name, Value(static_cast<Table*>(c.get())));
  return {Value(static_cast<Table*>(c.get()))};
}

// The named conscience leaves the level's list at once and fades out.
Values removeConscience(Level& level, Args a) {
  Table& list = rawTableAt(level, K::consciences);
  GameNode* c = asNode(list.rawget(arg(a, 0)));
  if (!c) return {};
  // Clearing the list entry below may drop a reference to the figure, which is still used
  // afterwards, so one is held here until the return.
  Ref<GameNode> keep(c);
  // Done before the fade, so `getConscience` finds nothing under the name and a new figure can be
  // spawned under it while the old one is still fading.
  list.rawset(arg(a, 0), Value());
  if (!c->deleted) fadeAway(c);
  return {Value(static_cast<Table*>(c))};
}

// A conscience is a level object, so that it speaks in balloons as the story characters do.
void installConsciences() {
  nativeClass<Object>("Conscience", "Object")
      .method<GameNode>("removeSpawnEffect",
                        [](GameNode& n, Args) { n.set(K::spawnEffect, false); });
  ClassDef(getClass("Level"))
      .method<Level>("spawnConscience", spawnConscience)
      .method<Level>("removeConscience", removeConscience)
      .method<Level>("getConscience",
                     [](Level& l, Args a) -> Values {
                       return {rawTableAt(l, K::consciences).rawget(arg(a, 0))};
                     })
      .method<Level>("getFocusLayer", [](Level& l, Args) -> Values { return {focusLayer(l)}; });
}

// A node's indicator is its child "overhead", also kept in its `overhead` field.
void installOverheads() {
  ClassDef(getClass("GameNode"))
      .method<GameNode>("createOverhead",
                        [](GameNode& n, Args a) -> Values {
                          // A node has at most one indicator in its field; making a new one first
                          // removes the old one at once. The arguments are the image, an optional
                          // sample to play, and the flags `doPop` and `showDuringStory`.
                          if (GameNode* old = asNode(n.rawget(K::overhead))) old->remove();
                          Ref<GameNode> o = makeNode("Sprite");
                          o->name = "overhead";
                          o->image = toText(arg(a, 0));
                          o->set(K::doPop, arg(a, 2).truthy());
                          o->set(K::showDuringStory, arg(a, 3).truthy());
                          n.addChild(o);
                          n.rawset(K::overhead, Value(static_cast<Table*>(o.get())));
                          if (arg(a, 1).isString()) playSample(&n, arg(a, 1));
                          return {Value(static_cast<Table*>(o.get()))};
                        })
      .method<GameNode>("removeOverhead", [](GameNode& n, Args a) -> Values {
        GameNode* o = asNode(n.rawget(K::overhead));
        // The field is emptied before the node goes, so a `createOverhead` during the fade does
        // not find the old indicator and cut it short.
        n.rawset(K::overhead, Value());
        if (!o || o->deleted) return {};
        // A truthy argument asks for the fade; otherwise the indicator leaves the tree
        // immediately.
        if (arg(a, 0).truthy())
          fadeAway(o);
        else
          o->remove();
        return {};
      });
}

// An arrow stays until `followArrow` is called with its target and its callback answers true, or
// until it is removed.
void installHints() {
  Value hints = global("hints");
  Table* h = hints.asTable();
  // Without a global `hints` table the three arrow functions are not installed.
  if (!h) return;
  h->rawset(Value("createArrowFor"), fn(
                                         [](Args a) -> Values {
                                           Table& arrows = rawTableAt(selfTable(a), K::arrows);
                                           // The caller gets the same table that is put in the
                                           // list, so changes it makes to the arrow count. Ids are
                                           // not checked for duplicates.
                                           Ref<Table> arrow = record({{K::id, arg(a, 1)},
                                                                      {K::direction, arg(a, 2)},
                                                                      {K::target, arg(a, 3)},
                                                                      {K::callback, arg(a, 4)}});
                                           arrows.push(Value(arrow));
                                           return {Value(arrow)};
                                         },
                                         "createArrowFor"));
  h->rawset(Value("removeArrow"), fn(
                                      [](Args a) {
                                        Table& arrows = rawTableAt(selfTable(a), K::arrows);
                                        Ref<Table> kept = Table::make();
                                        arrows.forEach([&](const Value&, const Value& x) {
                                          // Arrows that share the id all go; the rest keep their
                                          // order in a new list, which then replaces the old one.
                                          if (x[K::id] != arg(a, 1)) kept->push(x);
                                        });
                                        arg(a, 0).asTable()->rawset(K::arrows, Value(kept));
                                      },
                                      "removeArrow"));
  h->rawset(Value("followArrow"),
            fn(
                [](Args a) -> Values {
                  Table& arrows = rawTableAt(selfTable(a), K::arrows);
                  Ref<Table> kept = Table::make();
                  bool any = false;
                  Values snapshot;
                  // A callback may add arrows or, through `removeArrow`, replace the list, so the
                  // loop below runs over a copy taken beforehand.
                  arrows.forEach([&](const Value&, const Value& x) { snapshot.push_back(x); });
                  for (const Value& x : snapshot) {
                    bool done = false;
                    if (x[K::target] == arg(a, 1)) {
                      // The answer tells that some arrow had this target, even when its callback
                      // was not satisfied and the arrow stays.
                      any = true;
                      Value cb = x[K::callback];
                      // An arrow without a callback is never done here, so it stays until
                      // `removeArrow` takes it.
                      done = cb.isCallable() && first(cb()).truthy();
                    }
                    if (!done) kept->push(x);
                  }
                  // Arrows a callback made (the next of a tutorial's list) stay.
                  rawTableAt(selfTable(a), K::arrows).forEach([&](const Value&, const Value& x) {
                    if (std::find(snapshot.begin(), snapshot.end(), x) == snapshot.end())
                      kept->push(x);
                  });
                  // With arrows A and B on different targets, following A's target while its
                  // callback adds C and answers true leaves B and C.
                  arg(a, 0).asTable()->rawset(K::arrows, Value(kept));
                  return {Value(any)};
                },
                "followArrow"));
}

// The video stand-in plays `length` ms (kVideoLength unless set); its `time` is the ms played, and
// its `onEndReached` hook runs when it reaches the end.
void installVideo() {
  ClassDef(getClass("TheoraVideo"))
      .method<GameNode>(
          "play",
          [](GameNode& v, Args) {
            v.set(K::startedAt, mainLoop().now());
            // One function serves all videos: it takes the video from its argument and captures
            // nothing.
            static const Value ended = fn(
                [](Args a) {
                  // Set before the hook runs, so `onEndReached` already sees the video as ended.
                  if (Table* t = arg(a, 0).asTable()) t->set(K::ended, true);
                  protectedInvoke(arg(a, 0), "onEndReached");
                },
                "videoEnded");
            animateSteps(
                &v,
                {record({{"delay", v.get(K::length).asNumber(kVideoLength)}, {"call", ended}})});
          })
      .getter("time", [](Args a) -> Values {
        Value v = arg(a, 0);
        Value at = v.isTable() ? v.asTable()->rawget(K::startedAt) : Value();
        // A video that was never played has no start time and reads 0.
        if (!at.isNumber()) return {Value(0)};
        double length = v[K::length].asNumber(kVideoLength);
        // Started at 12000 with a length of 5000, it reads 2500 at 14500 and stays at 5000 from
        // 17000 on. The default length must match the one in `play`, or `time` and the end hook
        // would disagree.
        return {Value(std::min(length, mainLoop().now() - at.asNumber()))};
      });
}

void installLevelLookups() {
  ClassDef(getClass("Level")).method<Level>("getCharacter", [](Level& level, Args a) -> Values {
    Value c = first(invoke(Value(&level), "getSpriteExt", arg(a, 0)));
    // A sprite of that name that is not a `Character` gives nil, as does a name that finds
    // nothing.
    return {derivesFrom(c, "Character") ? c : Value()};
  });
}

// The nodes under the layer that are no `Object`, in walk order, kept while the tree is unchanged.
const std::vector<GameNode*>& nonObjectsUnder(GameNode* layer) {
  static GameNode* root = nullptr;
  static uint64_t version = 0;
  static std::vector<GameNode*> nodes;
  // The cache has a single slot, keyed by layer and tree version. It holds bare pointers, so it
  // relies on the version changing whenever a node joins or leaves the tree. The returned
  // reference shows new contents once a later call rebuilds the list.
  if (root == layer && version == GameNode::treeVersion()) return nodes;
  root = layer;
  version = GameNode::treeVersion();
  nodes.clear();
  for (GameNode* t : nodesUnder<GameNode>(layer))
    if (!fastCast<Object>(t)) nodes.push_back(t);
  return nodes;
}

// Level nodes that are no `Object` (which the level ticks itself) but have an `onTick` hook (the
// camera, follow objects, crowd controllers) take their per-frame step after the level's.
void tickLevelObjects(double dt) {
  Level* level = currentLevel();
  if (!level || !level->gameLayer) return;
  // Hooks can change the tree and drop nodes, so the nodes to tick are gathered first and held by
  // reference. A node added by a hook gets its first step on a later frame.
  std::vector<Ref<Table>> due;
  for (GameNode* t : nonObjectsUnder(level->gameLayer.get()))
    if (!isObsolete(t) && t->get(K::onTick).isCallable()) due.emplace_back(t);
  // Checked again just before the call, because an earlier hook in this same pass may have made
  // the node obsolete.
  for (const auto& t : due)
    if (!isObsolete(t.get())) protectedInvoke(Value(t), K::onTick, Value(dt));
}

}  // namespace

// The classes looked up with `getClass` (`Level`, `GameNode`, `TheoraVideo`) and the global
// `hints` are expected to exist by the time this runs.
void installLevelEffects() {
  mainLoop().addTicker("levelObjects", tickLevelObjects);
  installFocusLayer();
  installConsciences();
  installOverheads();
  installHints();
  installLevelLookups();
  installVideo();
}

}  // namespace lo
