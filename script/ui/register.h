// The interface classes (in-level widgets and their blueprints, the dialogs of the map and of
// every confirmation), filed in order when the game boots.
#pragma once

namespace lo {

void registerUi();

// One per class family, in the order register.cpp files them.
void installCoffeeTimer();
void installProgressBar();
void installTimedOrderBalloon();
void installTimerVisualisations();
void installWidgetBlueprints();
void installYesNoDialog();

}  // namespace lo
