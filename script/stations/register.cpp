/*
 * Installs the station classes through one installer call each, starting with the base `Station`
 * script.
 */
#include "script/stations/register.h"

namespace lo {

void registerStations() {
  installStationScripts();
  installSimpleStations();
  installTableStation();
  installPartyStation();
  installCookStation();
  installClickStation();
  installIngredientExchangeStation();
  installWorkObjectStation();
}

}  // namespace lo
