// The story frame and the general steps of task chains: StartStoryTask, EndStoryTask,
// StoryBannerTask, CommentTask, TriggerTask, SetTask, VisibleTask, RemoveTask,
// DelayPercentageTask and PlayMacroAnimationTask.
#include "engine/keys.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "engine/serialize.h"
#include "platform/task_system.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

const Value kBarsAnimated{"barsAnimated"}, kShowBars{"showBars"}, kDuration{"duration"},
    kTextId{"textId"}, kDialog{"dialog"}, kTrigger{"trigger"}, kTgt{"tgt"}, kValues{"values"},
    kNative{"__native"}, kActor{"actor"}, kVisible{"visible"}, kPercentageDelay{"percentageDelay"},
    kAnimationId{"animationId"}, kWaitTillFinished{"waitTillFinished"}, kFinished{"finished"},
    kObject{"object"}, kFunc{"func"};

// The record's duration, else the global `storyBarsDuration`.
void storyBarsDefaults(Task& t, bool withShowBars) {
  t.set(kBarsAnimated, !t.get(kBarsAnimated).isFalse());
  if (withShowBars) t.set(kShowBars, !t.get(kShowBars).isFalse());
  if (!t.get(kDuration).isNumber()) t.set(kDuration, global("storyBarsDuration"));
}

Values startStory(Task& t, Args) {
  if (Value level = levelValue(); level.isTable())
    invoke(level, "startStory", t.get(kBarsAnimated), t.get(kShowBars));
  return {Value(waitsOn(t))};
}

Values endStory(Task& t, Args) {
  if (Value level = levelValue(); level.isTable()) invoke(level, "endStory", t.get(kBarsAnimated));
  return {Value(waitsOn(t))};
}

Values startBanner(Task& t, Args) {
  if (global("SKIP_STORY_START_DIALOGS").truthy()) return {Value(false)};
  Value banner = createSceneDialog("banner");
  if (banner.isNil()) return {Value(false)};
  t.set(kDialog, banner);
  invoke(banner, "setupStoryStartBanner");
  addToLevelLayer(banner, "guiLayer");
  invoke(banner, "show");
  if (Value id = t.get(kTextId); !id.isNil()) invoke(banner, "setBannerText", id);
  return {Value(true)};
}

Values updateBanner(Task& t, Args a) {
  bool timeUp = baseUpdate(t, arg(a, 0).asNumber());
  if (t.duration() == -1) return {Value(isGone(t.get(kDialog)))};
  return {Value(timeUp)};
}

Values skipBanner(Task& t, Args) {
  Value banner = t.get(kDialog);
  if (!banner.isTable()) return {};
  invoke(banner, "close");
  if (Value scene = global("scene"); scene.isTable()) invoke(scene, "removeDialog", banner);
  return {};
}

Values startTrigger(Task& t, Args) {
  Value trigger = t.get(kTrigger);
  if (Value level = levelValue(); level.isTable())
    invoke(level, "fireTrigger", trigger.isNil() ? Value("") : trigger, Value(&t));
  return {Value(t.duration() > 0)};
}

// SetTask's target: the sprite `tgt` names, else the actor.
Value setTarget(Task& t) {
  Value tgt = t.get(kTgt);
  Value level = levelValue();
  if (!tgt.isNil() && level.isTable())
    if (Value found = first(invoke(level, "resolveSprite", tgt)); found.isTable()) return found;
  return t.get(kActor);
}

bool notCopied(const Value& key) {
  return key == K::class_ || key == kActor || key == kNative;
}

Values startSet(Task& t, Args) {
  Value target = setTarget(t);
  Table* tgt = target.asTable();
  if (!tgt) {
    qfAssert(false, "Must provide a target to put values table on: '" + toText(t.get(kValues)) +
                        "' " + serialize(Value("self"), Value(&t), Value(0)));
    return {Value(false)};
  }
  t.forEach([&](const Value& key, const Value& value) {
    if (notCopied(key) || key == kValues || key == kTgt || isBuilderField(key)) return;
    tgt->set(key, value);
  });
  Value values = t.get(kValues);
  if (values.isString())
    if (Value parsed = tryParseAsTable(values); parsed.isTable()) values = parsed;
  if (Table* v = values.asTable())
    v->forEach([&](const Value& key, const Value& value) {
      if (!notCopied(key)) tgt->set(key, value);
    });
  return {Value(false)};
}

Values startVisible(Task& t, Args) {
  if (Table* actor = t.get(kActor).asTable()) actor->set(kVisible, t.get(kVisible).truthy());
  return {Value(false)};
}

Values startRemove(Task& t, Args) {
  Value actor = t.get(kActor);
  if (!actor.isTable() || actor[kNative].isString()) return {Value(false)};
  if (actor["removeFromParent"].isCallable())
    invoke(actor, "removeFromParent");
  else
    invoke(actor, "remove");
  return {Value(false)};
}

Values initDelayPercentage(Task& t, Args) {
  if (!t.get(kPercentageDelay).isNumber()) t.set(kPercentageDelay, 10);
  if (Value level = levelValue(); level.isTable())
    t.set(kDuration, t.get(kPercentageDelay).asNumber() / 100 * level["levelDuration"].asNumber());
  return {};
}

// The step appended at the end of a macro animation: it marks its `object` finished, and a task
// waiting for it ends at that moment.
Values markFinished(Args a) {
  Task* task = asTask(arg(a, 0));
  if (!task) return {};
  task->set(kFinished, true);
  if (TaskSystem* ts = taskSystem(); ts && task->running()) ts->endTask(task, ts->leftoverNow());
  return {};
}

Values initMacro(Task& t, Args) {
  t.set(kWaitTillFinished, !t.get(kWaitTillFinished).isFalse());
  t.set(kFinished, false);
  return {};
}

Values startMacro(Task& t, Args) {
  Value id = t.get(kAnimationId);
  if (id.isNil()) return {Value(false)};
  Value anim = first(invoke(global("taskSystem"), "createAnimation", id));
  if (!anim.isTable()) {
    t.set(kFinished, true);
    return {Value(false)};
  }
  static const Value finish = fn(markFinished, "markFinished");
  invoke(anim, "atEnd",
         Value(record({{K::class_, "CallTask"}, {kObject, Value(&t)}, {kFunc, finish}})));
  return {t.get(kWaitTillFinished)};
}

Values updateMacro(Task& t, Args) {
  return {Value(t.get(kFinished).truthy())};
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
                      if (!t.get(kDuration).isNumber()) t.set(kDuration, 2000);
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
