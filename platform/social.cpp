/*
 * Files the social functions on `QF` as recorded services, giving the three connection checks
 * false as their answer and the login and sharing operations none.
 */
#include "platform/social.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/call_log.h"

namespace lo {

void installSocial() {
  Table& qf = globalTable("QF");
  for (const char* q : {"IsUsingFacebook", "hasConnectionToFacebook", "hasInternetConnection"})
    recordedService(qf, q, "social", Value(false));
  for (const char* op :
       {"facebookLogin", "facebookLogout", "shareImageOnFacebook", "shareImageNative"})
    recordedService(qf, op, "social");
}

}  // namespace lo
