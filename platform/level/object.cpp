/*
 * Supplies the native behaviour of clickable level objects: animation playback, value lookup,
 * overheads, jumps and the count of waiting work. `playAnimation` records cycles, frame time and
 * callback on the sprite, `matchFrameTimeTo` reads and adjusts them, and `playDefault` clears
 * them. Overheads can be stacked: each cover stores the overhead it hides and that one's former
 * parent on itself, which forms a chain starting at the object's `overhead`. `createOverhead`
 * removes the overhead it replaces, so covering has to detach the old one first.
 */
#include "platform/level/object.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/node_walk.h"
#include "platform/tasks/actor_state.h"
#include "platform/tasks/task_system.h"

namespace lo {

namespace {

// A value of the object's own `values`, else the level's, else the default.
Values calcValue(Object& self, Args a) {
  Value own = self.get(K::values);
  // Only a numeric entry counts; any other kind falls through to the level.
  if (Value v = own.isTable() ? own[arg(a, 0)] : Value(); v.isNumber()) return {v};
  Value level = global("level");
  // The level is not asked about itself, since a level using this same method would then call
  // itself without end.
  if (level.isTable() && level.asTable() != &self)
    return invoke(level, K::calcValue, arg(a, 0), arg(a, 1));
  // The default must be a number too, otherwise the result is 0.
  return {arg(a, 1).isNumber() ? arg(a, 1) : Value(0)};
}

// Plays an animation (name, cycles, frameTime, whenFinished, reversed): cycles below 0 loop; the
// frame time, when given, replaces the animation's.
void playAnimation(SpriteExt& self, Args a) {
  Value me(&self);
  Value name = arg(a, 0);
  if (!name.isString()) return;
  SpriteAnimation anim = spriteAnimationOf(me, name.str());
  // A frame time of 0, below 0 or left out keeps the animation's own.
  if (arg(a, 2).asNumber(0) > 0) anim.frameTime = arg(a, 2).asNumber();
  // Left out, the count is 1. A fraction is cut for playback, so 2.7 plays 2 cycles, while the
  // property set below keeps 2.7.
  double cycles = arg(a, 1).asNumber(1);
  bool reversed = arg(a, 4).truthy();
  if (cycles < 0)
    loopAnimation(me, name.str(), anim, reversed);
  else
    playAnimationCycles(me, name.str(), anim, int(cycles), reversed, arg(a, 3));
  // These record what was started; `matchFrameTimeTo` needs the cycle count to spread a duration
  // over the frames.
  self.set(K::animationCycles, cycles);
  self.set(K::animationFrameTime, anim.frameTime);
  self.set(K::animationWhenFinished, arg(a, 3));
}

// Stretches the playing animation's cycles over ms.
void matchFrameTimeTo(SpriteExt& self, Args a) {
  Value me(&self);
  Value name = self.get(K::currentAnimation);
  if (!name.isString() || !arg(a, 0).isNumber()) return;
  SpriteAnimation anim = spriteAnimationOf(me, name.str());
  // A loop has a negative count and is treated as one cycle, as is a missing count. For example, 2
  // cycles of 10 frames matched to 1000 ms give 1000 / 20 = 50 ms a frame.
  double cycles = std::max(1.0, self.get(K::animationCycles).asNumber(1));
  self.set(K::animationFrameTime, arg(a, 0).asNumber() / (cycles * anim.frames));
}

void playDefault(SpriteExt& self) {
  Value me(&self);
  // The loop is stopped before the default is shown, so that it does not go on over it.
  stopLoopingAnimation(me);
  Value name = self.get(K::defaultAnimation);
  showAnimation(me, name.isString() ? name.str() : "idle", 1);
  // Clearing the record keeps the previous animation's cycle count from being used by a later
  // `matchFrameTimeTo`.
  for (const Value& k : {K::animationCycles, K::animationFrameTime, K::animationWhenFinished})
    self.set(k, Value());
}

// The overhead hangs over its parent as a child named after its id; the story's form (an image,
// a sound, pop and story switches) is the node's.
Values createOverhead(Args a) {
  // Without a description table the call goes on to GameNode's own `createOverhead` with all its
  // arguments.
  if (!arg(a, 1).isTable()) return Value(getClass("GameNode"))[Value("createOverhead")].call(a);
  Table* desc = arg(a, 1).asTable();
  GameNode* parent = desc ? asNode(desc->get(Value("parent"))) : nullptr;
  // The parent named in the description wins; the object the method was called on is the fallback.
  if (!parent) parent = asNode(arg(a, 0));
  if (!parent) return {};
  // A node given first in the description is itself the overhead, under the parent.
  Value given = desc ? desc->rawget(Value(1)) : Value();
  // The overhead shown so far is removed for good, unless it is the very node being given, which
  // must survive to be shown again.
  if (Table* old = parent->get(K::overhead).asTable(); old && Value(old) != given)
    invoke(Value(old), "remove");
  if (GameNode* node = asNode(given)) {
    // A node already under this parent is not added a second time.
    if (node->parent() != parent) parent->addChild(Ref<GameNode>(node));
    parent->set(K::overhead, given);
    return {given};
  }
  Value id = desc ? desc->get(K::id) : Value();
  Ref<Table> decl = record({{K::class_, "Sprite"},
                            {K::name, "overhead"},
                            {K::image, id.isString() ? Value("overhead_" + id.str()) : Value()},
                            {K::y, -parent->height}});
  Ref<GameNode> node = newChildFrom(*parent, decl.get(), "Sprite");
  // When no node could be made, the property is cleared, so it does not go on naming the removed
  // one.
  parent->set(K::overhead, node ? Value(node) : Value());
  return {node ? Value(node) : Value()};
}

// The cover that holds `covered` in the object's chain of covers, or nil.
Table* coverOf(const Value& object, const Value& covered) {
  // The guard ends the walk after 64 covers, so a chain that loops back on itself can't hang the
  // game.
  int guard = 64;
  for (Table* t = object[K::overhead].asTable(); t && guard-- > 0;
       t = t->rawget(K::overheadCovered).asTable())
    if (t->rawget(K::overheadCovered) == covered) return t;
  return nullptr;
}

void removeOverhead(Object& self) {
  Value overhead = self.get(K::overhead);
  if (GameNode* n = asNode(overhead)) n->remove();
  self.set(K::overhead, Value());
}

}  // namespace

void coverOverhead(const Value& object, const Value& node) {
  Table* self = object.asTable();
  Table* cover = node.asTable();
  if (!self || !cover) return;
  Value old = self->get(K::overhead);
  // Showing the node that is already the overhead covers nothing, which keeps a node from being
  // recorded as its own cover.
  if (GameNode* n = asNode(old); n && old != node) {
    cover->rawset(K::overheadCovered, old);
    // The covered overhead may hang under a node other than the object, so its parent is
    // remembered for putting it back there.
    cover->rawset(K::overheadCoveredParent, n->parent() ? Value(n->parent()) : object);
    if (n->parent()) n->parent()->detachChild(n);
    // This has to be empty before `createOverhead` runs, because that call removes whatever
    // overhead it still finds here.
    self->set(K::overhead, Value());
  }
  // The node at index 1 makes `createOverhead` adopt it instead of building a sprite.
  invoke(object, "createOverhead", Value(record({{Value(1), node}, {K::parent, object}})));
}

void uncoverOverhead(const Value& object, const Value& node) {
  Table* self = object.asTable();
  Table* cover = node.asTable();
  if (!self || !cover) return;
  Value covered = cover->rawget(K::overheadCovered),
        parent = cover->rawget(K::overheadCoveredParent);
  // The links are read first and then taken off the node, so it carries no stale ones if it is
  // used as a cover again.
  cover->rawset(K::overheadCovered, Value());
  cover->rawset(K::overheadCoveredParent, Value());
  GameNode* n = asNode(covered);
  // The node is the one on show, so the covered overhead returns to its old parent. If either of
  // the two has been deleted meanwhile, the object ends up with no overhead.
  if (self->get(K::overhead) == node) {
    GameNode* p = asNode(parent);
    bool back = n && p && !n->deleted && !p->deleted;
    self->set(K::overhead, back ? covered : Value());
    if (back) p->addChild(Ref<GameNode>(n));
    return;
  }
  // The node is itself covered, so its links pass to the cover above it. With A under B under C,
  // uncovering B leaves C covering A, and uncovering C later brings A back.
  if (Table* later = coverOf(object, node)) {
    later->rawset(K::overheadCovered, covered);
    later->rawset(K::overheadCoveredParent, parent);
    return;
  }
  // The node is no longer in the chain, so nothing could bring the detached overhead back, and it
  // is removed.
  if (n) n->remove();
}

namespace {

bool isWorkTask(const Value& v) {
  Table* t = v.asTable();
  Table* cls = t ? classOf(t) : nullptr;
  // The name is read from the object's own class without following inheritance, so a class derived
  // from WorkTask under another name is not counted.
  return cls && cls->rawget(K::className) == Value("WorkTask");
}

// A walking shortcut from one level point to another, kept on the level; the walks take it.
Values addJump(Object& object, Args a) {
  Value level = global("level");
  if (!level.isTable()) return {};
  Table& jumps = rawTableAt(*level.asTable(), K::jumps);
  // Ids follow the list's length: the first jump gets 1, the third 3. They match the positions
  // only as long as entries are not taken out of the list.
  double id = double(jumps.length() + 1);
  jumps.push(Value(
      record({{K::id, id}, {"owner", Value(&object)}, {"from", arg(a, 0)}, {"to", arg(a, 1)}})));
  return {Value(id)};
}

// The walk held on a shortcut goes on from its far end.
Values onJumpComplete(Object& object, Args a) {
  // Only phase 2 moves on to 3; a call for a walk in any other phase, or for something that is no
  // task, changes nothing.
  if (Task* walk = asTask(arg(a, 0)); walk && walk->get(K::jumpPhase) == Value(2))
    walk->set(K::jumpPhase, 3);
  return {};
}

}  // namespace

int pendingWorkTasks(const Value& worker) {
  TaskSystem* ts = taskSystem();
  if (!ts || !worker.isTable()) return 0;
  Ref<Table> queue = ts->tasksFor(worker);
  int count = 0;
  for (size_t i = 1; i <= queue->length(); ++i) {
    Value t = queue->rawget(Value(double(i)));
    auto* task = asTask(t);
    // `Created` marks a task that has not started. A queue with a running work task, a waiting one
    // and a waiting task of another class counts 1.
    if (task && task->state == Task::State::Created && isWorkTask(t)) ++count;
  }
  return count;
}

void installObjectClass() {
  // Every extended sprite plays animations and shows which one runs.
  ClassDef(getClass("SpriteExt"))
      .method<SpriteExt>("playAnimation", playAnimation)
      .method<SpriteExt>("matchFrameTimeTo", matchFrameTimeTo)
      .method<SpriteExt>("playDefaultAnimation", [](SpriteExt& self, Args) { playDefault(self); })
      .method<SpriteExt>(
          "getAnimation",
          [](SpriteExt& spriteExt, Args) -> Values { return {spriteExt[K::currentAnimation]}; })
      .readOnly<SpriteExt>("currentCycles",
                           [](SpriteExt& self) { return self.get(K::animationCycles); });
  nativeClass<Object>("Object", "SpriteExt")
      .method("onClick", [](Args) -> Values { return {}; })
      .method("getWorkCharacter", [](Args) -> Values { return {global("hero")}; })
      .method("onWorkStart", [](Args) -> Values { return {true}; })
      .method("onWorkFinish", [](Args) -> Values { return {}; })
      .method("onWorkCancel", [](Args) -> Values { return {}; })
      .method("onLevelInitialized", [](Args) -> Values { return {}; })
      .method("onMessageClick", [](Args) -> Values { return {}; })
      .method<Object>("setIsInside",
                      [](Object& self, Args a) { self.rawset(K::isInsideOverride, arg(a, 0)); })
      .method<Object>("getWorkPos",
                      [](Object& self, Args) -> Values { return {self.get(K::workPos)}; })
      .method<Object>("calcValue", calcValue)
      .method<Object>("addJump", addJump)
      .method<Object>("onJumpComplete", onJumpComplete)
      .method("createOverhead", createOverhead)
      .method<Object>("setAppearance",
                      [](Object& self, Args a) -> Values {
                        rawTableAt(self, K::appearance).rawset(arg(a, 0), arg(a, 1));
                        return {};
                      })
      .method<Object>("removeAppearance",
                      [](Object& self, Args a) -> Values {
                        // Removing is storing nil under the key, so `getAppearance` then returns
                        // nil for it.
                        rawTableAt(self, K::appearance).rawset(arg(a, 0), Value());
                        return {};
                      })
      .method<Object>("getAppearance",
                      [](Object& self, Args a) -> Values {
                        return {rawTableAt(self, K::appearance).rawget(arg(a, 0))};
                      })
      .method<Object>("removeOverhead", [](Object& self, Args) { removeOverhead(self); })
      .readOnly<Object>("pendingWorkTaskWithCount",
                        [](Object& self) { return Value(pendingWorkTasks(Value(&self))); });
}

}  // namespace lo
