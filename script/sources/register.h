// Product sources and their choosers, in order: the product source, then the classes that
// derive from it, then the choosers.
#pragma once

namespace lo {

void registerSources();

}  // namespace lo
