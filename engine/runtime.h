// The one place for the engine's global state: the globals table, the seeded random source,
// the print log and the assertion handler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/table.h"

namespace lo {

// xoshiro256** seeded through splitmix64: the stock generator.
class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { seed_(seed); }
  void seed(uint64_t s) { seed_(s); }
  uint64_t nextU64();
  // A fraction in [0, 1).
  double fraction() { return double(nextU64() >> 11) * 0x1.0p-53; }
  // A whole number from a to b, both included.
  double range(double a, double b);

 private:
  void seed_(uint64_t s);
  uint64_t s_[4]{};
};

enum class AssertMode { Log, Record, Throw };

struct Runtime {
  Ref<Table> globals;
  Rng rng;
  AssertMode assertMode = AssertMode::Log;
  std::vector<std::string> assertions;  // recorded in Record mode
  bool quiet = false;                   // hides the print log
  bool capturePrints = false;
  std::vector<std::string> prints;  // recorded while capturePrints
};

Runtime& rt();
// Fresh globals and registry, seeded generator, every module installed again.
void resetRuntime(uint64_t seed = 1);

inline Table& globals() {
  return *rt().globals;
}
// globals[name], or a field path "a.b.c".
Value global(std::string_view path);
void setGlobal(std::string_view name, Value v);
// The table under a global name, made when missing.
Table& globalTable(std::string_view name);

// The print log: standard error with a prefix.
void printLine(const std::string& text);
// The assertion handler behind QF.assert: a failed condition logs the message and carries on.
void qfAssert(bool cond, const std::string& message);

}  // namespace lo
