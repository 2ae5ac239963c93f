/*
 * Calls the installers of the interface families one after another, so that a single call files
 * their script classes, dialogs and blueprints.
 */
#include "script/ui/register.h"

namespace lo {

void registerUi() {
  installCoffeeTimer();
  installProgressBar();
  installTimedOrderBalloon();
  installTimerVisualisations();
  installWidgetBlueprints();
  installInGameUIDialog();
  installEventBarCircle();
  installLeaderboardUI();
  installLevelDoneDialog();
  installStoryDialogs();
  installYesNoDialog();
  installWorldDialog();
  installDownloadDialogs();
  installLevelPopup();
}

}  // namespace lo
