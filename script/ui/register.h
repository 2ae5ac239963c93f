// The interface classes: in-level widgets and their blueprints, the dialogs a story opens, and
// the dialogs of the map and of every confirmation, filed in order when the game boots.
#pragma once

namespace lo {

void registerUi();

// One per class family, in the order register.cpp files them.
void installCoffeeTimer();
void installProgressBar();
void installTimedOrderBalloon();
void installTimerVisualisations();
void installWidgetBlueprints();
// The in-level bar `InGameUIDialog` (the global `guiBar`) and its blueprint.
void installInGameUIDialog();
// The event ring `EventBarCircle` and its blueprints "event_bar_circle" and
// "event_bar_circle_no_progress".
void installEventBarCircle();
// The endless leaderboard panel `LeaderboardUI` and the row blueprint "leaderboardItemUI".
void installLeaderboardUI();
// The results dialog "levelDone" and the game's hooks on the engine's `LevelDoneDialog`.
void installLevelDoneDialog();
// The dialogs a story opens: the declarations "banner", "credits" and
// "subtitle_player", the credits roll's class and the subtitle player (`SubtitlePlayer`), which
// shows the timed lines of a track of `subtitles` one at a time on its own clock or on one set
// from outside (`setTime`), and goes away after its last line when it runs on its own.
void installStoryDialogs();
// The dialog "yes_no" of every confirmation and notice (`YesNoDialog`).
void installYesNoDialog();
// The world map "map_world" (`WorldDialog`), its node blueprints and background groups.
void installWorldDialog();
// The secondary-archive dialogs "data_dl" and "download_confirm".
void installDownloadDialogs();
// The level popup "MapLevelStatsDialog" of the world map.
void installLevelPopup();

}  // namespace lo
