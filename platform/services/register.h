// The engine's outside services (build switches, analytics, social, game services, the secondary
// archive, the browser, the level catalogue), in install order.
#pragma once

namespace lo {

void registerEngineServices();

}  // namespace lo
