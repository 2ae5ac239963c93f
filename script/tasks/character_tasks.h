// The character, appearance and walk tasks: EmotionTask, SitTask, StandUpTask, LeaveStationTask,
// SetAnimationWalkSpeedTask, ResetAnimationWalkSpeedTask, PlayDefaultAnimationTask,
// AllowIdleAnimationsTask, BaseAnimationTask, SetAppearanceTask, RemoveAppearanceTask, and the
// walks UpgradesWalkToTask and WalkToStationaryPositionTask, which only choose WalkToTask's target.
#pragma once

namespace lo {

void installCharacterTasks();

}  // namespace lo
