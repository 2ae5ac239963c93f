// The message, choice, subtitle and dialog tasks: MessageTask, RemoveMessageTask,
// OptionChooseTask, PlaySubtitlesTask, CreditsDialogTask and LevelDoneDialogTask. The balloons
// are the level objects' (showMessageDialog and its kin, findMessageDialog, hideMessageDialog,
// removeMessageDialog).
#pragma once

namespace lo {

void installMessageTasks();

}  // namespace lo
