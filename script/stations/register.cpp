#include "script/stations/register.h"

namespace lo {

void registerStations() {
  installStationScripts();
  installSimpleStations();
  installTableStation();
}

}  // namespace lo
