// The tasks that move what the player sees: CameraTask, PositionTask, InterpolateTask,
// FadeScreenTask, MoveScreenTask and SetSceneTransitionTask. Each tween keeps its start values
// from `start` and writes its end values in `finish`, so a skipped or cut tween ends exactly there.
#pragma once

namespace lo {

void installScreenTasks();

}  // namespace lo
