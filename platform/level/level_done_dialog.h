// The engine's results dialog `LevelDoneDialog`. Its set-up (`init`) takes the running level's
// score and star thresholds; its per-frame work (`tick`) counts the score shown in `scoreLabel`
// up from 0 to the level's score in kScoreCountMs and shows `star1` to `star3` as the count
// passes each threshold. `button_continue` first completes a running count, then closes the
// dialog when `closeOnContinue` is set; `button_retry` asks the scene's `retryLevelClicked`.
#pragma once

namespace lo {

inline constexpr double kScoreCountMs = 2000;

void installLevelDoneDialogClass();

}  // namespace lo
