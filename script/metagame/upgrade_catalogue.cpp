// The upgrade catalogue is content; a build's coin price of a diamond must be positive.
#include <cmath>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "script/metagame/register.h"

namespace lo {

void installUpgradeCatalogue() {
  ContentResult r = doContent("metagame\\upgradesv2");
  qfAssert(r.ok, r.error);
  if (!global("upgradesv2").isTable()) setGlobal("upgradesv2", Value(Table::make()));
  Value price = global("diamondPrice");
  if (!price.isNil() &&
      !(price.isNumber() && price.asNumber() > 0 && std::isfinite(price.asNumber()))) {
    qfAssert(false, "diamondPrice must be a finite number of coins above 0, not " + toText(price) +
                        "; the exchange charges 300");
    setGlobal("diamondPrice", Value());
  }
}

}  // namespace lo
