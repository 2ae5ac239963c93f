// The in-level widget classes and their blueprints, filed in order when the game boots.
#pragma once

namespace lo {

void installUiClasses();

// One per class family, in the order register.cpp files them.
void installCoffeeTimer();
void installProgressBar();
void installTimedOrderBalloon();
void installTimerVisualisations();
void installWidgetBlueprints();

}  // namespace lo
