// Social login and sharing: the Facebook operations, the system share sheet and the internet
// check. The stand-in is never connected unless a test connects it, and records what was asked.
#pragma once

namespace lo {

struct SocialState {
  bool usingFacebook = false;  // the build uses Facebook
  bool connected = false;      // the player is logged in to Facebook
  bool internet = false;
};

SocialState& social();

// Files the QF operations and disconnects the stand-in.
void installSocial();

}  // namespace lo
