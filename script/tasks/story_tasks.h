// The story frame (StartStoryTask, EndStoryTask, StoryBannerTask) and the general task classes
// of any chain (CommentTask, TriggerTask, SetTask, VisibleTask, RemoveTask, DelayPercentageTask,
// PlayMacroAnimationTask); CallTask is the engine's.
#pragma once

namespace lo {

void installStoryTasks();

}  // namespace lo
