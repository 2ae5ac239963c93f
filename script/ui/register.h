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
// The dialogs a story opens: the declarations "banner", "levelDone", "credits" and
// "subtitle_player", the credits roll's class and the subtitle player (`SubtitlePlayer`), which
// shows the timed lines of a track of `subtitles` one at a time on its own clock or on one set
// from outside (`setTime`), and goes away after its last line when it runs on its own.
void installStoryDialogs();
// The dialog "yes_no" of every confirmation and notice (`YesNoDialog`).
void installYesNoDialog();
// The world map "map_world" (`WorldDialog`), its node blueprints and background groups.
void installWorldDialog();

}  // namespace lo
