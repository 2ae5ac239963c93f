/*
 * Reduces each call's arguments to plain values, then appends the call to one shared log that
 * pairs a short queue of recent calls with running totals. recordCall is the way in, and functions
 * made by recordedService go through it too.
 */
#include "platform/core/call_log.h"

#include "engine/keys.h"

namespace lo {

namespace {

Value recorded(const Value& v) {
  if (v.isFunction()) return Value("function");
  Table* t = v.asTable();
  if (!t) return v;
  Value name = t->get(K::name);
  return name.isString() ? name : Value("table");
}

}  // namespace

void CallLog::add(EngineCall call) {
  // Counted before the call is moved into the queue. The key is the operation alone, so equal
  // names in two services share a total.
  ++counts_[call.name];
  recent_.push_back(std::move(call));
  // The 1001st call pushes out the first, while its count stays.
  if (recent_.size() > kKept) recent_.pop_front();
}

size_t CallLog::count(std::string_view name) const {
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

void CallLog::clear() {
  recent_.clear();
  counts_.clear();
}

CallLog& callLog() {
  static CallLog log;
  return log;
}

size_t callCount(std::string_view name) {
  return callLog().count(name);
}

void recordCall(std::string_view service, std::string_view name, Args args) {
  Values text;
  text.reserve(args.size());
  for (const Value& v : args) text.push_back(recorded(v));
  callLog().add({std::string(service), std::string(name), std::move(text)});
}

void recordedService(Table& t, std::string_view name, std::string_view service, Value answer) {
  // The function outlives this call, so it owns copies of both names.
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
