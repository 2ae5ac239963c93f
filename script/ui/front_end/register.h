// The front end: the title screen, the menu, settings and language, the profile dialogs,
// credits, how to play, the promotional dialogs and the online back end's notices.
#pragma once

namespace lo {

// Files the front end's classes and declarations, in the order of the list below.
void registerFrontEnd();

void installStartDialog();
void installMainMenu();
void installLanguageDialog();
void installSettingsDialog();
void installProfileDialogs();
void installDeleteSlotDialog();
void installCreditsDialog();
void installHowToPlayDialog();
void installPromotionalDialogs();
void installRestLayerDialogs();

}  // namespace lo
