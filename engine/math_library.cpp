#include "engine/library.h"

namespace lo {
void installMathLibrary() {}
}  // namespace lo
