/*
 * Keeps the engine's shared state behind rt() and works on it. Global lookups, the print log and
 * assertions use that one Runtime, which rt() creates with an empty globals table on first use.
 * resetRuntime swaps in a fresh table and installs the library into it.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/class_registry.h"
#include "engine/library.h"
#include "engine/number_conversion.h"

namespace lo {

uint64_t Rng::nextU64() {
  auto rotl = [](uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

void Rng::seed_(uint64_t s) {
  for (auto& w : s_) {
    // s changes before each word and the mixing is one-to-one, so at most one word is zero; an
    // all-zero state would give nothing but zeros.
    s += 0x9e3779b97f4a7c15ull;
    uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    w = z ^ (z >> 31);
  }
}

double Rng::range(double a, double b) {
  // A NaN bound stands for the other one.
  if (std::isnan(a)) a = b;
  if (std::isnan(b)) b = a;
  if (b < a) std::swap(a, b);
  if (b - a < 0x1p53) {
    // range(1, 6) has a span of 6 and adds 0 to 5 to 1. Equal bounds still use up a draw.
    auto span = uint64_t(b - a) + 1;
    return a + double(nextU64() % span);
  }
  // Past 2^53 not every whole number is a double: draw a point of the span (weighted so that
  // nothing overflows) and take the whole number at or below it.
  double f = fraction();
  return std::clamp(std::floor(a * (1 - f) + b * f), a, b);
}

Runtime& rt() {
  static Runtime* r = [] {
    auto* x = new Runtime();
    x->globals = Table::make();
    return x;
  }();
  return *r;
}

void resetRuntime(uint64_t seed) {
  Runtime& r = rt();
  // Emptied as well as replaced, because a Ref held elsewhere would otherwise keep the old entries
  // alive.
  r.globals->clear();
  r.globals = Table::make();
  r.rng.seed(seed);
  // quiet, capturePrints and assertMode keep their values across a reset.
  r.assertions.clear();
  r.prints.clear();
  collectCycles();
  installLibrary();
}

Value global(std::string_view path) {
  Value cur(rt().globals);
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    std::string_view part = path.substr(start, dot == std::string_view::npos ? dot : dot - start);
    Table* t = cur.asTable();
    // A missing or non-table step before the end of the path gives nil.
    if (!t) return {};
    cur = t->get(Value(part));
    if (dot == std::string_view::npos) return cur;
    start = dot + 1;
  }
}

void setGlobal(std::string_view name, Value v) {
  globals().rawset(Value(name), std::move(v));
}

Table& globalTable(std::string_view name) {
  return rawTableAt(globals(), Value(name));
}

void printLine(const std::string& text) {
  Runtime& r = rt();
  if (r.capturePrints) r.prints.push_back(text);
  if (!r.quiet) std::cerr << "[print] " << text << '\n';
}

void qfAssert(bool cond, const std::string& message) {
  if (cond) return;
  Runtime& r = rt();
  switch (r.assertMode) {
    case AssertMode::Record:
      r.assertions.push_back(message);
      // Record still reaches the log line below; Throw leaves before it.
      break;
    case AssertMode::Throw:
      throw ScriptError("assertion failed: " + message);
    case AssertMode::Log:
      break;
  }
  if (!r.quiet) std::cerr << "[assert] " << message << '\n';
}

}  // namespace lo
