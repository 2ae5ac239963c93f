// The engine's generic services and node classes, in install order.
#pragma once

namespace lo {

void registerEngineCore();

}  // namespace lo
