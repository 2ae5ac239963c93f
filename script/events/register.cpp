/*
 * Registers the shift's event classes by running their install functions in one fixed order.
 */
#include "script/events/register.h"

namespace lo {

void registerEvents() {
  installRequestBaseEvent();
  installRequestEvent();
  installScriptedEvents();
  installFixEvents();
  installCounterEvents();
  installFindEvents();
  installWorkRequests();
  installMeterEvents();
}

}  // namespace lo
