// Message, choice, subtitle and dialog tasks (see register.h).
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/task_system.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

const Value kTextId{"textId"}, kMsgType{"msgType"}, kNeedsClick{"needsClick"},
    kKeepOpen{"keepOpen"}, kFollowActor{"followActor"}, kTipType{"tipType"}, kTipSide{"tipSide"},
    kMaxLineCount{"maxLineCount"}, kLabelWidth{"labelWidth"}, kDuration{"duration"},
    kNeedsUserInput{"needsUserInput"}, kSkippable{"skippable"}, kDlg{"dlg"}, kActor{"actor"},
    kOnTaskSkip{"onTaskSkip"}, kWait{"wait"}, kMoment{"moment"}, kNative{"__native"},
    kSubtitleId{"subtitleId"}, kDialog{"dialog"}, kCloseOnContinue{"closeOnContinue"},
    kTask{"task"};

bool isAnswerKind(const Value& type) {
  for (const char* k : {"ok", "yesno", "optionList", "option", "input"})
    if (type == Value(k)) return true;
  return false;
}

void setDefault(Task& t, const Value& key, const Value& v) {
  if (t.get(key).isNil()) t.set(key, v);
}

void callLevel(const char* op, const Value& arg = {}) {
  Value level = levelValue();
  if (!level.isTable() || !level[Value(op)].isCallable()) return;
  if (arg.isNil())
    invoke(level, op);
  else
    invoke(level, op, arg);
}

Values initMessage(Task& t, Args) {
  setDefault(t, kMsgType, "message");
  t.set(kNeedsClick, !t.get(kNeedsClick).isFalse());
  t.set(kKeepOpen, t.get(kKeepOpen).truthy());
  t.set(kFollowActor, t.get(kFollowActor).truthy());
  setDefault(t, kTipType, "point");
  setDefault(t, kTipSide, "center");
  setDefault(t, kMaxLineCount, 4);
  setDefault(t, kLabelWidth, global("defaultMessageBalloonWidth"));
  setDefault(t, kDuration, 0);
  if (isAnswerKind(t.get(kMsgType))) invoke(Value(&t), "requireUserInput");
  if (t.get(kKeepOpen).truthy()) t.set(kSkippable, true);
  return {};
}

// The balloon of the task on its actor: `dlg`, else the one registered under `textId`.
Value findBalloon(Task& t) {
  Value actor = t.get(kActor);
  if (!actor.isTable() || !actor["findMessageDialog"].isCallable()) return {};
  Value key = t.get(kDlg).isNil() ? t.get(kTextId) : t.get(kDlg);
  Value found = first(invoke(actor, "findMessageDialog", key));
  return isGone(found) ? Value() : found;
}

Values startMessage(Task& t, Args) {
  Value actor = t.get(kActor);
  if (!actor.isTable()) return {Value(false)};
  TaskSystem* ts = taskSystem();
  if (ts && ts->skipping && !t.get(kSkippable).isFalse() && !t.get(kKeepOpen).truthy() &&
      !t.get(kNeedsClick).truthy())
    return {Value(false)};
  Value type = t.get(kMsgType);
  const char* show = "showMessageDialog";
  if (type == Value("ok")) show = "showOkMessage";
  if (type == Value("yesno")) show = "showYesNoMessage";
  if (type == Value("input")) show = "showInputMessage";
  // The balloon keeps a copy of its description: the copy carries `task`, the task itself
  // answers `task` through its class.
  t.rawset(kTask, Value(&t));
  Value balloon = actor[Value(show)].isCallable() ? first(invoke(actor, show, Value(&t))) : Value();
  t.rawset(kTask, Value());
  t.set(kDlg, balloon);
  if (t.get(kNeedsClick).truthy()) callLevel("showClickToContinue", Value(1500));
  return {};
}

Values updateMessage(Task& t, Args a) {
  Value actor = t.get(kActor);
  if (t.get(kFollowActor).truthy() && actor.isTable() && actor["calcMessagePosition"].isCallable())
    invoke(actor, "calcMessagePosition");
  bool timeUp = baseUpdate(t, arg(a, 0).asNumber());
  Value balloon = findBalloon(t);
  bool counts = !t.get(kNeedsUserInput).truthy() && !t.get(kNeedsClick).truthy();
  bool keepOpen = t.get(kKeepOpen).truthy();
  if (timeUp && counts && !keepOpen && !balloon.isNil())
    invoke(actor, "hideMessageDialog", t.get(kDlg).isNil() ? t.get(kTextId) : t.get(kDlg));
  bool done = balloon.isNil() || keepOpen;
  if (done || (timeUp && counts)) callLevel("hideClickToContinue");
  return {Value(done)};
}

Values clickMessage(Task& t, Args) {
  if (!t.get(kNeedsClick).truthy()) return {Value(false)};
  Value level = levelValue();
  if (level.isTable() && level["BM_onMessageDialogClicked"].isCallable())
    invoke(level, "BM_onMessageDialogClicked", t.get(kDlg));
  Value actor = t.get(kActor);
  if (actor.isTable() && actor["hideMessageDialog"].isCallable())
    invoke(actor, "hideMessageDialog", t.get(kDlg).isNil() ? t.get(kTextId) : t.get(kDlg));
  return {Value(true)};
}

Values skipMessage(Task& t, Args) {
  if (t.get(kKeepOpen).truthy()) return {Value(true)};
  Value balloon = findBalloon(t);
  if (balloon.isTable() && balloon[kOnTaskSkip].isCallable())
    if (Values r = invoke(balloon, kOnTaskSkip); !r.empty() && r[0].isFalse())
      return {Value(false)};
  Value actor = t.get(kActor);
  if (!balloon.isNil() && actor["removeMessageDialog"].isCallable())
    invoke(actor, "removeMessageDialog", balloon);
  callLevel("hideClickToContinue");
  return {Value(true)};
}

// ---- RemoveMessageTask ----

Values startRemoveMessage(Task& t, Args) {
  Value id = t.get(kTextId);
  if (!id.isString()) {
    qfAssert(false, "A RemoveMessageTask needs a text ID to remove that message");
    return {Value(false)};
  }
  Value actor = t.get(kActor);
  if (actor.isTable() && actor["hideMessageDialog"].isCallable())
    invoke(actor, "hideMessageDialog", id, true);
  return {Value(!t.get(kWait).isNil())};
}

Values updateRemoveMessage(Task& t, Args) {
  Value id = t.get(kTextId);
  Value actor = t.get(kActor);
  if (!id.isString() || !actor.isTable() || !actor["findMessageDialog"].isCallable())
    return {Value(true)};
  if (isGone(first(invoke(actor, "findMessageDialog", id)))) return {Value(true)};
  invoke(actor, "hideMessageDialog", id, true);
  return {Value(false)};
}

Values skipRemoveMessage(Task& t, Args) {
  Value actor = t.get(kActor);
  if (actor.isTable() && actor["removeMessageDialog"].isCallable())
    invoke(actor, "removeMessageDialog", t.get(kTextId), true);
  return {};
}

// ---- OptionChooseTask ----

Values startOptionChoose(Task& t, Args) {
  callLevel("showClickToContinue", Value(1500));
  Ref<Table> decl = Table::make();
  t.forEach([&](const Value& k, const Value& v) {
    if (k != kNative && !isBuilderField(k)) decl->rawset(k, v);
  });
  decl->rawset(K::class_, Value("OptionChooseDialog"));
  Value scene = global("scene");
  Value moment = scene.isTable() ? first(invoke(scene, "newChild", Value(decl))) : Value();
  t.set(kMoment, moment);
  return {Value(moment.isTable())};
}

// ---- PlaySubtitlesTask, CreditsDialogTask, LevelDoneDialogTask ----

Values startSubtitles(Task& t, Args) {
  Value id = t.get(kSubtitleId);
  if (id.isNil()) return {};
  Value player = createSceneDialog("subtitle_player");
  if (player.isNil()) return {};
  player.asTable()->set(kSubtitleId, id);
  if (Value scene = global("scene"); scene.isTable()) invoke(scene, "addChild", player);
  invoke(player, "show");
  return {};
}

Values startCredits(Task& t, Args) {
  Value d = createSceneDialog("credits");
  if (d.isNil()) return {Value(false)};
  t.set(kDialog, d);
  addToLevelLayer(d, "guiLayer");
  invoke(d, "show");
  return {};
}

Values startLevelDone(Task& t, Args) {
  Value d = createSceneDialog("levelDone");
  if (d.isNil()) return {Value(false)};
  t.set(kDialog, d);
  d.asTable()->set(kCloseOnContinue, true);
  invoke(global("scene"), "openDialog", d);
  return {};
}

Values dialogGone(Task& t, Args) {
  return {Value(isGone(t.get(kDialog)))};
}

}  // namespace

void installMessageTasks() {
  taskClass("MessageTask")
      .method<Task>("init", initMessage)
      .method<Task>("requireUserInput",
                    [](Task& t, Args) {
                      t.set(kNeedsUserInput, true);
                      t.set(kSkippable, false);
                      t.set(kDuration, -1);
                    })
      .method<Task>("start", startMessage)
      .method<Task>("update", updateMessage)
      .method<Task>("click", clickMessage)
      .method<Task>("skip", skipMessage)
      .getter("task", [](Args a) -> Values { return {arg(a, 0)}; });
  taskClass("RemoveMessageTask")
      .method<Task>("start", startRemoveMessage)
      .method<Task>("update", updateRemoveMessage)
      .method<Task>("skip", skipRemoveMessage);
  taskClass("OptionChooseTask")
      .method<Task>("init", [](Task& t, Args) { t.set(kSkippable, false); })
      .method<Task>("start", startOptionChoose)
      .method<Task>("update",
                    [](Task& t, Args) -> Values { return {Value(isGone(t.get(kMoment)))}; });
  taskClass("PlaySubtitlesTask").method<Task>("start", startSubtitles);
  taskClass("CreditsDialogTask")
      .method<Task>("start", startCredits)
      .method<Task>("update", dialogGone)
      .method<Task>("skip", [](Task& t, Args) {
        if (!isGone(t.get(kDialog))) invoke(t.get(kDialog), "close");
      });
  taskClass("LevelDoneDialogTask")
      .method<Task>("init", [](Task& t, Args) { t.set(kSkippable, false); })
      .method<Task>("start", startLevelDone)
      .method<Task>("update", dialogGone);
}

}  // namespace lo
