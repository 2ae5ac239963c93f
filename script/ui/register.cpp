#include "script/ui/register.h"

namespace lo {

void registerUi() {
  installCoffeeTimer();
  installProgressBar();
  installTimedOrderBalloon();
  installTimerVisualisations();
  installWidgetBlueprints();
  installStoryDialogs();
}

}  // namespace lo
