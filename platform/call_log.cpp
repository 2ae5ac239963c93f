/*
 * Keeps one process-wide list of calls, which wrapped script functions append to and `callCount`
 * searches by operation name alone, whatever the service.
 */
#include "platform/call_log.h"

namespace lo {

std::vector<EngineCall>& callLog() {
  static std::vector<EngineCall> log;
  return log;
}

size_t callCount(std::string_view name) {
  size_t n = 0;
  for (const EngineCall& c : callLog()) n += c.name == name;
  return n;
}

void recordCall(std::string_view service, std::string_view name, Args args) {
  callLog().push_back({std::string(service), std::string(name), Values(args.begin(), args.end())});
}

void recordedService(Table& t, std::string_view name, std::string_view service, Value answer) {
  // The closure outlives this call, so it owns string copies instead of the caller's views.
  std::string n(name), s(service);
  t.rawset(Value(name), fn(
                            [n, s, answer](Args a) -> Values {
                              recordCall(s, n, a);
                              if (answer.isNil()) return {};
                              return {answer};
                            },
                            n));
}

}  // namespace lo
