/*
 * Answers the social queries of scripts from one in-memory `SocialState` and records each call, so
 * a flag changed through `social()` shows in the next query.
 */
#include "platform/services/social.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"

namespace lo {

SocialState& social() {
  static SocialState state;
  return state;
}

namespace {

// The member pointer selects the flag, which is read when the script calls, not at install time.
void query(Table& qf, const char* name, bool SocialState::*flag) {
  std::string n = name;
  qf.rawset(Value(name), fn(
                             [n, flag](Args a) -> Values {
                               recordCall("social", n, a);
                               return {Value(social().*flag)};
                             },
                             n));
}

}  // namespace

void installSocial() {
  // The reset happens in place, so references from `social()` taken before an install remain
  // valid.
  social() = SocialState{};
  Table& qf = globalTable("QF");
  query(qf, "IsUsingFacebook", &SocialState::usingFacebook);
  query(qf, "hasConnectionToFacebook", &SocialState::connected);
  query(qf, "hasInternetConnection", &SocialState::internet);
  for (const char* op : {"facebookLogin", "facebookLogout"}) recordedService(qf, op, "social");
  // Nothing leaves the machine: a share is recorded and answers why it went nowhere.
  for (const char* op : {"shareImageOnFacebook", "shareImageNative"})
    recordedService(qf, op, "social", Value("not connected"));
}

}  // namespace lo
