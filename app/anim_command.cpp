#include <iostream>

#include "app/commands.h"

namespace lo::app {

int animCommand(const Options&, const Arguments&) {
  std::cerr << "not built yet\n";
  return 1;
}

}  // namespace lo::app
