// The in-level interface's widgets and dialogs, registered in this order.
#pragma once

namespace lo {

void registerUi();

// The dialogs a story opens: the declarations "banner", "levelDone", "credits" and
// "subtitle_player", the credits roll's class and the subtitle player (`SubtitlePlayer`), which
// shows the timed lines of a track of `subtitles` one at a time on its own clock or on one set
// from outside (`setTime`), and goes away after its last line when it runs on its own.
void installStoryDialogs();
void installCoffeeTimer();
void installProgressBar();
void installTimedOrderBalloon();
void installTimerVisualisations();
void installWidgetBlueprints();

}  // namespace lo
