// The sound, music and movie tasks: PlaySoundTask, LoopSoundTask, StopLoopSoundTask,
// PlayMusicTask, FadeMusicTask, PauseMusicTask and PlayMovieTask. The sounds play on the actor;
// the music is the level's (setMusicAndMood, fadeMusic, pauseMusic).
#pragma once

namespace lo {

void installSoundTasks();

}  // namespace lo
