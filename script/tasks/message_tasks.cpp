// Message, choice, subtitle and dialog tasks (see register.h).
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

// Runs the tasks that put messages, choices, subtitles and dialogs on screen and wait for them to
// go away. Each task class gets its steps as free functions, bound by name in installMessageTasks,
// and what passes between steps is kept in fields on the task, such as `dlg`, `dialog` and
// `moment`. A message normalises its settings in init, asks its actor for a balloon in start, and
// then looks for that balloon on later updates. Closing is therefore indirect: a click or elapsed
// time only hides the balloon, and the task is done once the balloon can no longer be found.
bool isAnswerKind(const Value& type) {
  for (const char* k : {"ok", "yesno", "optionList", "option", "input"})
    if (type == Value(k)) return true;
  return false;
}

// Only nil counts as unset, so a field that holds false or 0 keeps its value.
void setDefault(Task& t, const Value& key, const Value& v) {
  if (t.get(key).isNil()) t.set(key, v);
}

// Does nothing when there is no level or it lacks the method. A nil `arg` means a call without an
// argument, so nil itself can't be passed on.
void callLevel(const char* op, const Value& arg = {}) {
  Value level = levelValue();
  if (!level.isTable() || !level[Value(op)].isCallable()) return;
  if (arg.isNil())
    invoke(level, op);
  else
    invoke(level, op, arg);
}

Values initMessage(Task& t, Args) {
  setDefault(t, K::msgType, "message");
  // Only an explicit false turns the click off; a missing `needsClick` becomes true. `keepOpen`
  // and `followActor` work the other way round and are false unless set.
  t.set(K::needsClick, !t.get(K::needsClick).isFalse());
  t.set(K::keepOpen, t.get(K::keepOpen).truthy());
  t.set(K::followActor, t.get(K::followActor).truthy());
  setDefault(t, K::tipType, "point");
  setDefault(t, K::tipSide, "center");
  setDefault(t, K::maxLineCount, 4);
  setDefault(t, K::labelWidth, global("defaultMessageBalloonWidth"));
  setDefault(t, K::duration, 0);
  // Answer kinds get `skippable` false from requireUserInput. The `keepOpen` line has to come
  // after it, so that a message that stays open is skippable even when it asks for an answer.
  if (isAnswerKind(t.get(K::msgType))) invoke(Value(&t), "requireUserInput");
  if (t.get(K::keepOpen).truthy()) t.set(K::skippable, true);
  return {};
}

// The balloon of the task on its actor: `dlg`, else the one registered under `textId`.
Value findBalloon(Task& t) {
  Value actor = t.get(K::actor);
  if (!actor.isTable() || !actor["findMessageDialog"].isCallable()) return {};
  Value key = t.get(K::dlg).isNil() ? t.get(K::textId) : t.get(K::dlg);
  Value found = first(invoke(actor, "findMessageDialog", key));
  return isGone(found) ? Value() : found;
}

// While the task system is skipping, no balloon is made, unless the message is unskippable, stays
// open or needs a click. As `needsClick` defaults to true, only messages that turned it off are
// passed over here. The kinds without a method of their own, such as "optionList", use
// showMessageDialog.
Values startMessage(Task& t, Args) {
  Value actor = t.get(K::actor);
  if (!actor.isTable()) return {Value(false)};
  TaskSystem* ts = taskSystem();
  if (ts && ts->skipping && !t.get(K::skippable).isFalse() && !t.get(K::keepOpen).truthy() &&
      !t.get(K::needsClick).truthy())
    return {Value(false)};
  Value type = t.get(K::msgType);
  const char* show = "showMessageDialog";
  if (type == Value("ok")) show = "showOkMessage";
  if (type == Value("yesno")) show = "showYesNoMessage";
  if (type == Value("input")) show = "showInputMessage";
  // The balloon keeps a copy of its description: the copy carries `task`, the task itself
  // answers `task` through its class.
  t.rawset(K::task, Value(&t));
  Value balloon = actor[Value(show)].isCallable() ? first(invoke(actor, show, Value(&t))) : Value();
  t.rawset(K::task, Value());
  // This becomes nil when the actor lacks the method or returns nothing; the later steps then look
  // the balloon up by `textId`.
  t.set(K::dlg, balloon);
  if (t.get(K::needsClick).truthy()) callLevel("showClickToContinue", Value(1500));
  return {};
}

// The result is true once the balloon is gone, or at once for `keepOpen`, whose balloon stays.
// Time hides the balloon only if neither an answer nor a click is awaited.
Values updateMessage(Task& t, Args a) {
  Value actor = t.get(K::actor);
  if (t.get(K::followActor).truthy() && actor.isTable() &&
      actor["calcMessagePosition"].isCallable())
    invoke(actor, "calcMessagePosition");
  bool timeUp = baseUpdate(t, arg(a, 0).asNumber());
  // Looked up before the hide below, so the update that hides the balloon still returns false. A
  // later update that finds no balloon returns true.
  Value balloon = findBalloon(t);
  bool counts = !t.get(K::needsUserInput).truthy() && !t.get(K::needsClick).truthy();
  bool keepOpen = t.get(K::keepOpen).truthy();
  if (timeUp && counts && !keepOpen && !balloon.isNil())
    invoke(actor, "hideMessageDialog", t.get(K::dlg).isNil() ? t.get(K::textId) : t.get(K::dlg));
  bool done = balloon.isNil() || keepOpen;
  if (done || (timeUp && counts)) callLevel("hideClickToContinue");
  return {Value(done)};
}

// Returns false when the message doesn't wait for a click. Otherwise the level is told first,
// while the balloon has not yet been hidden, and updateMessage later notices that it is gone.
Values clickMessage(Task& t, Args) {
  if (!t.get(K::needsClick).truthy()) return {Value(false)};
  Value level = levelValue();
  if (level.isTable() && level["BM_onMessageDialogClicked"].isCallable())
    invoke(level, "BM_onMessageDialogClicked", t.get(K::dlg));
  Value actor = t.get(K::actor);
  if (actor.isTable() && actor["hideMessageDialog"].isCallable())
    invoke(actor, "hideMessageDialog", t.get(K::dlg).isNil() ? t.get(K::textId) : t.get(K::dlg));
  return {Value(true)};
}

Values skipMessage(Task& t, Args) {
  if (t.get(K::keepOpen).truthy()) return {Value(true)};
  Value balloon = findBalloon(t);
  // The balloon can refuse the skip, but only by returning false; an empty result or any other
  // value lets it go on.
  if (balloon.isTable() && balloon[K::onTaskSkip].isCallable())
    if (Values r = invoke(balloon, K::onTaskSkip); !r.empty() && r[0].isFalse())
      return {Value(false)};
  Value actor = t.get(K::actor);
  // A balloon that was found proves that the actor is a table, so the actor needs no check of its
  // own here.
  if (!balloon.isNil() && actor["removeMessageDialog"].isCallable())
    invoke(actor, "removeMessageDialog", balloon);
  callLevel("hideClickToContinue");
  return {Value(true)};
}

// ---- RemoveMessageTask ----

Values startRemoveMessage(Task& t, Args) {
  Value id = t.get(K::textId);
  if (!id.isString()) {
    qfAssert(false, "A RemoveMessageTask needs a text ID to remove that message");
    return {Value(false)};
  }
  Value actor = t.get(K::actor);
  if (actor.isTable() && actor["hideMessageDialog"].isCallable())
    invoke(actor, "hideMessageDialog", id, true);
  return {Value(!t.get(K::wait).isNil())};
}

// Asks for the hide again on each update until no balloon is found under the ID. A missing actor,
// or one that can't search, counts as done, so the task can't wait forever.
Values updateRemoveMessage(Task& t, Args) {
  Value id = t.get(K::textId);
  Value actor = t.get(K::actor);
  if (!id.isString() || !actor.isTable() || !actor["findMessageDialog"].isCallable())
    return {Value(true)};
  if (isGone(first(invoke(actor, "findMessageDialog", id)))) return {Value(true)};
  invoke(actor, "hideMessageDialog", id, true);
  return {Value(false)};
}

Values skipRemoveMessage(Task& t, Args) {
  Value actor = t.get(K::actor);
  if (actor.isTable() && actor["removeMessageDialog"].isCallable())
    invoke(actor, "removeMessageDialog", t.get(K::textId), true);
  return {};
}

// ---- OptionChooseTask ----

Values startOptionChoose(Task& t, Args) {
  callLevel("showClickToContinue", Value(1500));
  Ref<Table> decl = Table::make();
  // The scene child is described by the task's own fields, without the native entry and the
  // builder fields.
  t.forEach([&](const Value& k, const Value& v) {
    if (k != K::__native && !isBuilderField(k)) decl->rawset(k, v);
  });
  // Set after the copy, so that no copied value can replace the dialog's class.
  decl->rawset(K::class_, Value("OptionChooseDialog"));
  Value scene = global("scene");
  Value moment = scene.isTable() ? first(invoke(scene, "newChild", Value(decl))) : Value();
  // The update method watches this child and ends the task when it is gone. Without a scene it is
  // nil and start answers false.
  t.set(K::moment, moment);
  return {Value(moment.isTable())};
}

// ---- PlaySubtitlesTask, CreditsDialogTask, LevelDoneDialogTask ----

Values startSubtitles(Task& t, Args) {
  Value id = t.get(K::subtitleId);
  if (id.isNil()) return {};
  Value player = createSceneDialog("subtitle_player");
  if (player.isNil()) return {};
  // The subtitle ID is set before the player joins the scene and is shown. The player isn't kept
  // on the task, so nothing here waits for it.
  player.asTable()->set(K::subtitleId, id);
  if (Value scene = global("scene"); scene.isTable()) invoke(scene, "addChild", player);
  invoke(player, "show");
  return {};
}

// Makes the dialog of that id and keeps it in the task's `dialog`; nil when none is declared.
Value makeTaskDialog(Task& t, const char* id) {
  Value d = createSceneDialog(id);
  if (!d.isNil()) t.set(K::dialog, d);
  return d;
}

Values startCredits(Task& t, Args) {
  Value d = makeTaskDialog(t, "credits");
  if (d.isNil()) return {Value(false)};
  addToLevelLayer(d, "guiLayer");
  invoke(d, "show");
  return {};
}

Values startLevelDone(Task& t, Args) {
  Value d = makeTaskDialog(t, "levelDone");
  if (d.isNil()) return {Value(false)};
  // Has to be set before the scene opens the dialog.
  d.asTable()->set(K::closeOnContinue, true);
  invoke(global("scene"), "openDialog", d);
  return {};
}

// Shared by the credits and level-done tasks, which last as long as the dialog that makeTaskDialog
// stored.
Values dialogGone(Task& t, Args) {
  return {Value(isGone(t.get(K::dialog)))};
}

}  // namespace

// The method names are part of the contract: initMessage reaches requireUserInput by name. The
// `task` getter returns the object it is read from, which is why startMessage can clear its raw
// `task` field afterwards.
void installMessageTasks() {
  taskClass("MessageTask")
      .method<Task>("init", initMessage)
      .method<Task>("requireUserInput",
                    [](Task& t, Args) {
                      // This flag keeps updateMessage from hiding the balloon when time is up.
                      t.set(K::needsUserInput, true);
                      t.set(K::skippable, false);
                      t.set(K::duration, -1);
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
      .method<Task>("init", [](Task& t, Args) { t.set(K::skippable, false); })
      .method<Task>("start", startOptionChoose)
      .method<Task>("update",
                    [](Task& t, Args) -> Values { return {Value(isGone(t.get(K::moment)))}; });
  taskClass("PlaySubtitlesTask").method<Task>("start", startSubtitles);
  taskClass("CreditsDialogTask")
      .method<Task>("start", startCredits)
      .method<Task>("update", dialogGone)
      .method<Task>("skip", [](Task& t, Args) {
        // The dialog may have closed already, so it is closed only if it still exists.
        if (!isGone(t.get(K::dialog))) invoke(t.get(K::dialog), "close");
      });
  taskClass("LevelDoneDialogTask")
      .method<Task>("init", [](Task& t, Args) { t.set(K::skippable, false); })
      .method<Task>("start", startLevelDone)
      .method<Task>("update", dialogGone);
}

}  // namespace lo
