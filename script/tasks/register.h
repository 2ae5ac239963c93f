// The task-tree builder and the hooks of the task system, then the game's story task families,
// registered in this order.
#pragma once

namespace lo {

void registerTasks();

// The story frame (StartStoryTask, EndStoryTask, StoryBannerTask) and the general task classes
// of any chain (CommentTask, TriggerTask, SetTask, VisibleTask, RemoveTask, DelayPercentageTask,
// PlayMacroAnimationTask); CallTask is the engine's.
void installStoryTasks();
// MessageTask, RemoveMessageTask, OptionChooseTask, PlaySubtitlesTask, CreditsDialogTask and
// LevelDoneDialogTask, over the balloons of the level objects.
void installMessageTasks();
// The tasks that move what the player sees: CameraTask, PositionTask, InterpolateTask,
// FadeScreenTask, MoveScreenTask and SetSceneTransitionTask. Each tween keeps its start values
// from `start` and writes its end values in `finish`, so a skipped or cut tween ends exactly
// there.
void installScreenTasks();

}  // namespace lo
