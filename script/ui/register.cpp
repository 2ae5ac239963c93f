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
  installStoryDialogs();
  installYesNoDialog();
  installWorldDialog();
}

}  // namespace lo
