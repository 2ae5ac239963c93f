// The start scene's handling of the title dialog once it is shown (play, privacy panel).
#pragma once

namespace lo {

void installTitleFlow();

}  // namespace lo
