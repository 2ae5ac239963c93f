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
// PlaySoundTask, LoopSoundTask, StopLoopSoundTask, PlayMusicTask, FadeMusicTask, PauseMusicTask
// and PlayMovieTask: the sounds play on the actor, the music is the level's (setMusicAndMood,
// fadeMusic, pauseMusic).
void installSoundTasks();
// EmotionTask, SitTask, StandUpTask, LeaveStationTask, SetAnimationWalkSpeedTask,
// ResetAnimationWalkSpeedTask, PlayDefaultAnimationTask, AllowIdleAnimationsTask,
// BaseAnimationTask, SetAppearanceTask, RemoveAppearanceTask, and the walks UpgradesWalkToTask
// and WalkToStationaryPositionTask, which only choose WalkToTask's target.
void installCharacterTasks();
// OverheadTask, RemoveOverheadTask, RemoveAllOverheadsTask, ParticleTask, RemoveParticleTask,
// SetFocusTask, RemoveFocusTask, SpawnConscienceTask, RemoveConscienceTask and HintTask.
// Particle effects without a parent go on the level's shared `particleNode`; every effect a
// ParticleTask makes is filed by name on the level (`particleEffects`), so RemoveParticleTask
// finds it wherever it was placed. A waiting ParticleTask without a duration, and a
// RemoveParticleTask whose duration has not passed, end when the task's `playing` is unset: at
// their first tick.
void installEffectTasks();
// PlayPrefabAnimationTask (a keyframe clip on a level node), ScarePigeonTask,
// VehicleSpawnerStopVehicles, VehicleSpawnerContinueVehicles, CrowdPlayAnimationTask,
// CrowdWalkToTask, StartFollowTask and StopFollowTask.
void installPropTasks();
// AttentionBarTask, ClickTask, EventPassStep, EventFailStep and StartEventTask, over the running
// scripted event `ActiveEvent`.
void installEventTasks();
// ProductTask, MinigameTask and Minigame_ImmediateTask: a story character's orders of products
// or of a minigame service during a scripted event.
void installOrderTasks();

}  // namespace lo
