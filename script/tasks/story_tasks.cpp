// The story frame and the general steps of task chains: StartStoryTask, EndStoryTask,
// StoryBannerTask, CommentTask, TriggerTask, SetTask, VisibleTask, RemoveTask,
// DelayPercentageTask and PlayMacroAnimationTask.
#include "engine/keys.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "engine/serialize.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

// The record's duration, else the global `storyBarsDuration`.
void storyBarsDefaults(Task& t, bool withShowBars) {
  // An unset flag becomes true and an explicit false stays false, so the start methods read plain
  // booleans.
  t.set(K::barsAnimated, !t.get(K::barsAnimated).isFalse());
  if (withShowBars) t.set(K::showBars, !t.get(K::showBars).isFalse());
  if (!t.get(K::duration).isNumber()) t.set(K::duration, global("storyBarsDuration"));
}

// `wait` alone decides the answer: when it is false the task ends at once, though a running level
// has already been told to begin the story. With no level the call is skipped and the answer is
// the same.
Values startStory(Task& t, Args) {
  if (Value level = levelValue(); level.isTable())
    invoke(level, "startStory", t.get(K::barsAnimated), t.get(K::showBars));
  return {Value(waitsOn(t))};
}

Values endStory(Task& t, Args) {
  if (Value level = levelValue(); level.isTable())
    invoke(level, "endStory", t.get(K::barsAnimated));
  return {Value(waitsOn(t))};
}

// The dialog is kept in the task because updateBanner and skipBanner find it there. With the skip
// global set, or no dialog made, the false answer ends the task before anything is shown.
Values startBanner(Task& t, Args) {
  if (global("SKIP_STORY_START_DIALOGS").truthy()) return {Value(false)};
  Value banner = createSceneDialog("banner");
  if (banner.isNil()) return {Value(false)};
  t.set(K::dialog, banner);
  invoke(banner, "setupStoryStartBanner");
  addToLevelLayer(banner, "guiLayer");
  invoke(banner, "show");
  if (Value id = t.get(K::textId); !id.isNil()) invoke(banner, "setBannerText", id);
  return {Value(true)};
}

Values updateBanner(Task& t, Args a) {
  // The base timer runs in both cases, but with a duration of -1 its answer is put aside and the
  // task lasts until the dialog is gone. With the default of 2000 the timer ends it.
  bool timeUp = baseUpdate(t, arg(a, 0).asNumber());
  if (t.duration() == -1) return {Value(isGone(t.get(K::dialog)))};
  return {Value(timeUp)};
}

Values skipBanner(Task& t, Args) {
  Value banner = t.get(K::dialog);
  if (!banner.isTable()) return {};
  invoke(banner, "close");
  if (Value scene = global("scene"); scene.isTable()) invoke(scene, "removeDialog", banner);
  return {};
}

// An unset trigger is fired as an empty string. A duration of 500 keeps the task running
// afterwards, while 0 or -1 ends it here.
Values startTrigger(Task& t, Args) {
  Value trigger = t.get(K::trigger);
  if (Value level = levelValue(); level.isTable())
    invoke(level, "fireTrigger", trigger.isNil() ? Value("") : trigger, Value(&t));
  return {Value(t.duration() > 0)};
}

// SetTask's target: the sprite `tgt` names, else the actor.
Value setTarget(Task& t) {
  Value tgt = t.get(K::tgt);
  Value level = levelValue();
  // A `tgt` that resolves to no table falls back to the actor, as does any `tgt` when no level
  // runs.
  if (!tgt.isNil() && level.isTable())
    if (Value found = first(invoke(level, "resolveSprite", tgt)); found.isTable()) return found;
  return t.get(K::actor);
}

bool notCopied(const Value& key) {
  return key == K::class_ || key == K::actor || key == K::__native;
}

// Two passes write to the target: first the task's own fields, then the entries of `values`. A key
// given in both ends with the one from `values`.
Values startSet(Task& t, Args) {
  Value target = setTarget(t);
  Table* tgt = target.asTable();
  if (!tgt) {
    qfAssert(false, "Must provide a target to put values table on: '" + toText(t.get(K::values)) +
                        "' " + serialize(Value("self"), Value(&t), Value(0)));
    return {Value(false)};
  }
  t.forEach([&](const Value& key, const Value& value) {
    if (notCopied(key) || key == K::values || key == K::tgt || isBuilderField(key)) return;
    tgt->set(key, value);
  });
  // `values` may be text holding a table. Text that does not parse stays a string and adds
  // nothing, but the task's own fields have been written by then.
  Value values = t.get(K::values);
  if (values.isString())
    if (Value parsed = tryParseAsTable(values); parsed.isTable()) values = parsed;
  if (Table* v = values.asTable())
    v->forEach([&](const Value& key, const Value& value) {
      if (!notCopied(key)) tgt->set(key, value);
    });
  return {Value(false)};
}

Values startVisible(Task& t, Args) {
  if (Table* actor = t.get(K::actor).asTable()) actor->set(K::visible, t.get(K::visible).truthy());
  return {Value(false)};
}

Values startRemove(Task& t, Args) {
  Value actor = t.get(K::actor);
  if (!actor.isTable() || actor[K::__native].isString()) return {Value(false)};
  if (actor["removeFromParent"].isCallable())
    invoke(actor, "removeFromParent");
  else
    invoke(actor, "remove");
  return {Value(false)};
}

// The percentage is of the whole level: the default 10 with a `levelDuration` of 60000 gives 10 /
// 100 * 60000 = 6000. With no level the duration stays as the record has it.
Values initDelayPercentage(Task& t, Args) {
  if (!t.get(K::percentageDelay).isNumber()) t.set(K::percentageDelay, 10);
  if (Value level = levelValue(); level.isTable())
    t.set(K::duration,
          t.get(K::percentageDelay).asNumber() / 100 * level["levelDuration"].asNumber());
  return {};
}

// The step appended at the end of a macro animation: it marks its `object` finished, and a task
// waiting for it ends at that moment.
Values markFinished(Args a) {
  Task* task = asTask(arg(a, 0));
  if (!task) return {};
  // The flag comes first, so updateMacro can still end the task if endTask is not reached. A task
  // that is no longer running only gets the flag.
  task->set(K::finished, true);
  if (TaskSystem* ts = taskSystem(); ts && task->running()) ts->endTask(task, ts->leftoverNow());
  return {};
}

Values initMacro(Task& t, Args) {
  t.set(K::waitTillFinished, !t.get(K::waitTillFinished).isFalse());
  t.set(K::finished, false);
  return {};
}

// The ids of the animations playing a macro, outermost first, as "|a|b|": a macro that plays
// itself, or two that play each other, would add one animation a frame for ever.
const Value kMacroChain("__macroChain");

// The chain set by startMacro wins; an animation without one begins it with its own id. If "a"
// plays "b", the task in "a" sees "|a|" and "b" is given "|a|b|".
std::string macroChainOf(const Task& t) {
  if (!t.animation) return "|";
  Value chain = t.animation->get(kMacroChain);
  if (chain.isString()) return chain.str();
  Value id = t.animation->get(K::id);
  return "|" + (id.isString() ? id.str() + "|" : "");
}

Values startMacro(Task& t, Args) {
  Value id = t.get(K::animationId);
  if (id.isNil()) return {Value(false)};
  std::string chain = macroChainOf(t);
  // The bars on both sides make the match whole: "walk" is not found in "|walk2|".
  if (id.isString() && chain.find("|" + id.str() + "|") != std::string::npos) {
    qfAssert(false, "Macro animation plays itself: " + id.str());
    t.set(K::finished, true);
    return {Value(false)};
  }
  Value anim = first(invoke(global("taskSystem"), "createAnimation", id));
  if (!anim.isTable()) {
    t.set(K::finished, true);
    return {Value(false)};
  }
  anim.asTable()->set(kMacroChain, Value(chain + toText(id) + "|"));
  static const Value finish = fn(markFinished, "markFinished");
  // The call is put at the end and holds the task as its `object`, so markFinished gets this task
  // once the macro's steps before it are through.
  invoke(anim, "atEnd",
         Value(record({{K::class_, "CallTask"}, {K::object, Value(&t)}, {K::func, finish}})));
  // When this is false the task ends now and the macro plays on alone.
  return {t.get(K::waitTillFinished)};
}

Values updateMacro(Task& t, Args) {
  return {Value(t.get(K::finished).truthy())};
}

}  // namespace

void installStoryTasks() {
  taskClass("StartStoryTask")
      .method<Task>("init", [](Task& t, Args) { storyBarsDefaults(t, true); })
      .method<Task>("start", startStory);
  taskClass("EndStoryTask")
      .method<Task>("init", [](Task& t, Args) { storyBarsDefaults(t, false); })
      .method<Task>("start", endStory);
  taskClass("StoryBannerTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      if (!t.get(K::duration).isNumber()) t.set(K::duration, 2000);
                    })
      .method<Task>("start", startBanner)
      .method<Task>("update", updateBanner)
      .method<Task>("skip", skipBanner);
  taskClass("CommentTask");
  taskClass("TriggerTask").method<Task>("start", startTrigger).getter("root", [](Args a) -> Values {
    return {arg(a, 0)};
  });
  taskClass("SetTask").method<Task>("start", startSet);
  taskClass("VisibleTask").method<Task>("start", startVisible);
  taskClass("RemoveTask").method<Task>("start", startRemove);
  taskClass("DelayPercentageTask").method<Task>("init", initDelayPercentage);
  taskClass("PlayMacroAnimationTask")
      .method<Task>("init", initMacro)
      .method<Task>("start", startMacro)
      .method<Task>("update", updateMacro);
}

}  // namespace lo
