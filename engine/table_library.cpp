#include "engine/library.h"

namespace lo {
void installTableLibrary() {}
}  // namespace lo
