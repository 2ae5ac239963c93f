// The dialogs a story opens: the declarations "banner", "levelDone", "credits" and
// "subtitle_player", the credits roll's class and the subtitle player (`SubtitlePlayer`), which
// shows the timed lines of a track of `subtitles` one at a time on its own clock or on one set
// from outside (`setTime`), and goes away after its last line when it runs on its own.
#pragma once

namespace lo {

void installStoryDialogs();

}  // namespace lo
