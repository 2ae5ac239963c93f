// Social login and sharing: the Facebook operations, the system share sheet and the internet
// check. The stand-in is never connected and records what was asked.
#pragma once

namespace lo {

void installSocial();

}  // namespace lo
