#include "script/game.h"

#include "platform/platform.h"
#include "script/debug_printer.h"
#include "script/node_glue.h"

namespace lo {

void bootGame(uint64_t seed) {
  bootPlatform(seed);
  installNodeGlue();
  installDebugPrinter();
}

}  // namespace lo
