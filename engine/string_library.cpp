#include "engine/library.h"

namespace lo {
void installStringLibrary() {}
}  // namespace lo
