// The in-level widget classes and their blueprints, filed in order when the game boots.
#pragma once

namespace lo {

void registerUi();

// One per class family, in the order register.cpp files them.
void installCoffeeTimer();
void installProgressBar();
void installTimedOrderBalloon();
void installTimerVisualisations();
void installWidgetBlueprints();

}  // namespace lo
