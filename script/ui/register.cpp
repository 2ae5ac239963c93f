#include "script/ui/register.h"

namespace lo {

void registerUi() {
  installStoryDialogs();
}

}  // namespace lo
