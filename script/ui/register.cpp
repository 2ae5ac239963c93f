#include "script/ui/register.h"

namespace lo {

void registerUi() {
  installStoryDialogs();
  installCoffeeTimer();
  installProgressBar();
  installTimedOrderBalloon();
  installTimerVisualisations();
  installWidgetBlueprints();
}

}  // namespace lo
