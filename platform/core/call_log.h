// The recorder of engine calls: stand-in services that need the outside world answer a fixed
// value and note what was asked, so tests can check it. The recorder keeps text, never the
// objects it was given, and only the latest calls; the counts cover the whole run.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "engine/table.h"

namespace lo {

struct EngineCall {
  std::string service;  // "audio", "analytics", ...
  std::string name;     // the operation
  // Numbers, strings and booleans as given; a table as its `name` (or "table"), a function as
  // "function".
  Values args;
};

class CallLog {
 public:
  static constexpr size_t kKept = 1000;
  void add(EngineCall call);
  const std::deque<EngineCall>& recent() const { return recent_; }
  const EngineCall& back() const { return recent_.back(); }
  bool empty() const { return recent_.empty(); }
  size_t count(std::string_view name) const;
  void clear();

 private:
  std::deque<EngineCall> recent_;
  std::map<std::string, size_t, std::less<>> counts_;
};

CallLog& callLog();
// Calls of one operation so far.
size_t callCount(std::string_view name);
void recordCall(std::string_view service, std::string_view name, Args args);
// Installs t[name] as an operation that records its call and answers `answer`.
void recordedService(Table& t, std::string_view name, std::string_view service,
                     Value answer = Value());

}  // namespace lo
