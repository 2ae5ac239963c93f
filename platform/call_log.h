// The recorder of engine calls: stand-in services that need the outside world answer a fixed
// value and note what was asked, so tests can check it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/table.h"

namespace lo {

struct EngineCall {
  std::string service;  // "audio", "analytics", ...
  std::string name;     // the operation
  Values args;
};

std::vector<EngineCall>& callLog();
// Calls of one operation so far.
size_t callCount(std::string_view name);
void recordCall(std::string_view service, std::string_view name, Args args);
// Installs t[name] as an operation that records its call and answers `answer`.
void recordedService(Table& t, std::string_view name, std::string_view service,
                     Value answer = Value());

}  // namespace lo
