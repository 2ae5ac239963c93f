// The overhead, particle, focus, conscience and hint tasks: OverheadTask, RemoveOverheadTask,
// RemoveAllOverheadsTask, ParticleTask, RemoveParticleTask, SetFocusTask, RemoveFocusTask,
// SpawnConscienceTask, RemoveConscienceTask and HintTask.
//
// Particle effects without a parent go on the level's shared `particleNode`; every effect a
// ParticleTask makes is filed by name on the level (`particleEffects`), so RemoveParticleTask finds
// it wherever it was placed. A waiting ParticleTask without a duration, and a RemoveParticleTask
// whose duration has not passed, end when the task's `playing` is unset: at their first tick.
#pragma once

namespace lo {

void installEffectTasks();

}  // namespace lo
