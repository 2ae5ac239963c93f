#include "script/ui/register.h"

namespace lo {

void installUiClasses() {
  installCoffeeTimer();
  installProgressBar();
  installTimedOrderBalloon();
  installTimerVisualisations();
  installWidgetBlueprints();
}

}  // namespace lo
