#include "script/ui/register.h"

namespace lo {

void registerUi() {
  installCoffeeTimer();
  installProgressBar();
  installTimedOrderBalloon();
  installTimerVisualisations();
  installWidgetBlueprints();
  installStoryDialogs();
  installYesNoDialog();
  installWorldDialog();
}

}  // namespace lo
