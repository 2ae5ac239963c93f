// Minigames open through the level one at a time, later ones waiting first in, first out; and the
// end of the shift: looping sounds stop and the story after the shift plays or the engine ends it.
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/node_walk.h"
#include "platform/level/level.h"
#include "script/keys.h"
#include "script/level/register.h"

namespace lo {

namespace {

Table& queueOf(const Value& self) {
  return tableAt(*self.asTable(), K::miniGameQueue);
}

Value popFront(Table& q) {
  size_t n = q.length();
  if (n == 0) return {};
  Value head = q.rawget(Value(1));
  for (size_t i = 1; i < n; ++i) q.rawset(Value(double(i)), q.rawget(Value(double(i + 1))));
  q.rawset(Value(double(n)), Value());
  return head;
}

Values createMiniGame(Level& level, Args a) {
  Value self(&level), name = arg(a, 0);
  Value defs = global("minigames");
  Value def = defs.isTable() && !name.isNil() ? defs[name] : Value();
  if (!def.isTable()) return {};
  if (global("taskSystem.skipping").truthy()) return {};
  Value scene = global("scene");
  Value dialog = scene.isTable() ? first(invoke(scene, "createDialog", def)) : Value();
  if (!dialog.isTable()) {
    qfAssert(false, "The scene could not create the minigame '" + toText(name) + "'");
    return {};
  }
  Table& d = *dialog.asTable();
  d.set(Value("location"), first(invoke(self, "toGlobal", arg(a, 1))));
  d.set(Value("anchor"), arg(a, 2).isNil() ? Value("center") : arg(a, 2));
  d.set(K::traits, arg(a, 3).isNil() ? Value("") : arg(a, 3));
  if (self[K::activeMiniGame].isNil())
    invoke(self, K::activateMiniGame, dialog);
  else
    queueOf(self).push(dialog);
  return {dialog};
}

Values activateMiniGame(Level& level, Args a) {
  Value self(&level), dialog = arg(a, 0);
  if (!self[K::activeMiniGame].isNil() || !dialog.isTable()) return {};
  self.asTable()->set(K::activeMiniGame, dialog);
  Value scene = global("scene");
  if (scene.isTable()) invoke(scene, "openDialog", dialog);
  invoke(dialog, "setupCustomerBackground", dialog[K::traits]);
  invoke(dialog, "start");
  return {};
}

// Takes the dialog out of the queue; true when it was there.
bool unqueue(Table& q, const Value& dialog) {
  size_t n = q.length();
  for (size_t i = 1; i <= n; ++i) {
    if (q.rawget(Value(double(i))) != dialog) continue;
    for (size_t j = i; j < n; ++j) q.rawset(Value(double(j)), q.rawget(Value(double(j + 1))));
    q.rawset(Value(double(n)), Value());
    return true;
  }
  return false;
}

Values deActivateMiniGame(Level& level, Args a) {
  Value self(&level), dialog = arg(a, 0);
  // A minigame that is not the open one (reported closed again, or still waiting) leaves the
  // open one alone.
  if (dialog.isTable() && dialog != level.get(K::activeMiniGame)) {
    unqueue(queueOf(self), dialog);
    return {};
  }
  if (dialog.isTable()) {
    level.set(K::miniGameFailed, dialog["failed"]);
    dialog.asTable()->set(Value("started"), false);
    invoke(dialog, "remove");
  }
  level.set(K::activeMiniGame, Value());
  if (Value next = popFront(queueOf(self)); !next.isNil()) invoke(self, K::activateMiniGame, next);
  Value hook = level.get(K::onMiniGameComplete);
  if (!hook.isCallable()) return {};
  hook(self);
  Value task = global("MainTaskForIngredients");
  Value tasks = global("taskSystem");
  if (!task.isNil() && tasks.isTable()) invoke(tasks, "cancelTask", task);
  level.set(K::onMiniGameComplete, Value());
  return {};
}

Values stopAllSoundLoops(Level& level, Args) {
  walkTree(level.get(K::gameLayer).asTable(), [&](Table* node) {
    if (node->get(K::stopLoopSample).isCallable()) invoke(Value(node), K::stopLoopSample);
    return false;
  });
  return {};
}

bool storyPlays(const Value& self) {
  if (global("player.skipAllStory").truthy() || global("SKIP_STORY").truthy()) return false;
  if (!self["isGamePlayLevel"].truthy()) return true;
  return self["score"].asNumber() >= self["star1Score"].asNumber();
}

// A step that calls f with its task, which holds the level under `level`: there the cycle
// collector sees it, where a function's captures would keep a finished level alive.
Value callStep(const Value& level, Function::Fn f) {
  return Value(record({{K::class_, "CallTask"}, {K::level, level}, {K::func, fn(std::move(f))}}));
}

Value stepLevel(Args a) {
  return a.empty() ? Value() : a.back()[K::level];
}

void playStoryOrFinish(const Value& self, bool story) {
  if (!story) {
    invoke(self, "shiftPendingFinish");
    return;
  }
  Value tasks = global("taskSystem");
  Value post = tasks.isTable() ? first(invoke(tasks, "createAnimation", "postShift")) : Value();
  if (!post.isTable()) {
    invoke(self, "onShiftFinishEnd");
    return;
  }
  self.asTable()->set(K::isPostShiftAnimLevel, true);
  Value added = first(invoke(post, K::atEnd, callStep(self, [](Args a) -> Values {
                               Value level = stepLevel(a);
                               if (level[K::isPostShiftAnimLevel].truthy())
                                 invoke(level, "onShiftFinishEnd");
                               return {};
                             })));
  // A step the animation refused would never run: the shift ends now instead of never.
  if (added.isNil()) invoke(self, "onShiftFinishEnd");
}

Values createPostShiftAnimation(Level& level, Args) {
  Value self(&level);
  if (!self["stopAllSoundLoopsOnLevelEnd"].isFalse()) invoke(self, "stopAllSoundLoops");
  bool story = storyPlays(self);
  Value animation = global("QF.anim.animation");
  Value handle = animation.isCallable() ? first(animation()) : Value();
  if (!handle[K::atEnd].isCallable())
    handle = animation.isCallable() ? first(animation()) : Value();
  if (!handle[K::atEnd].isCallable()) {
    qfAssert(false, "1. the famous atEnd error!");
    // Without a step to play the shift would never end: the engine takes the end at once.
    invoke(self, "shiftPendingFinish");
    return {handle};
  }
  Value added = first(invoke(handle, K::atEnd, callStep(self, [story](Args a) -> Values {
                               playStoryOrFinish(stepLevel(a), story);
                               return {};
                             })));
  if (added.isNil()) playStoryOrFinish(self, story);
  return {handle};
}

}  // namespace

void installMinigameQueue() {
  ClassDef(getClass("TorLevel"))
      .method<Level>("createMiniGame", createMiniGame)
      .method<Level>("activateMiniGame", activateMiniGame)
      .method<Level>("deActivateMiniGame", deActivateMiniGame)
      .method<Level>("stopAllSoundLoops", stopAllSoundLoops)
      .method<Level>("createPostShiftAnimation", createPostShiftAnimation);
}

}  // namespace lo
