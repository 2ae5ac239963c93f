/*
 * The printer's whole state sits in script globals, so a script can change the switch, the depth
 * or the pending line between calls. The compound commands combine pr, pf and a depth change, and
 * their order decides the level a line prints at.
 */
#include "script/debug_printer.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "script/keys.h"

namespace lo {

namespace {

constexpr int kMaxIndent = 64;

bool on() {
  return globals().rawget(K::DO_PR).truthy();
}
int depth() {
  return globals().rawget(K::pppn).asInt();
}
void setDepth(int d) {
  globals().rawset(K::pppn, Value(d));
}

void pr(Args a) {
  if (!on()) return;
  std::string line = toText(globals().rawget(K::pppp));
  for (const Value& v : a) {
    // The first nil ends the values: pr("a", nil, "b") appends only " a".
    if (v.isNil()) break;
    line += " " + toText(v);
  }
  globals().rawset(K::pppp, Value(line));
}

void pf() {
  if (!on()) return;
  std::string line = toText(globals().rawget(K::pppp));
  if (line.empty()) return;
  // The indent is kept to what a print log can show, whatever `pppn` was set to.
  printLine(std::string(size_t(std::clamp(depth(), 0, kMaxIndent)), '\t') + line);
  globals().rawset(K::pppp, Value(""));
}

void pe(Args a) {
  pr(a);
  pf();
}

void pi(Args a) {
  pf();
  // The pending line went out at the old depth; the new values wait for the deeper one.
  setDepth(depth() + 1);
  pr(a);
}

void pd(Args a) {
  pe(a);
  // The depth drops after printing, so the closing line keeps the inner indent.
  setDepth(depth() - 1);
}

}  // namespace

void installDebugPrinter() {
  setGlobal("DO_PR", Value(false));
  setGlobal("pppn", Value(0));
  setGlobal("pppp", Value(""));
  defineFunction(globals(), "ts", [](Args a) -> Values { return {Value(toText(arg(a, 0)))}; });
  defineFunction(globals(), "pr", pr);
  defineFunction(globals(), "pf", [](Args) { pf(); });
  defineFunction(globals(), "pi", pi);
  defineFunction(globals(), "pd", pd);
  defineFunction(globals(), "pb", [](Args a) {
    pi(a);
    pd({});
  });
  defineFunction(globals(), "pe", pe);
  defineFunction(globals(), "pn", [](Args a) {
    pf();
    pr(a);
  });
  defineFunction(globals(), "pl", [](Args a) {
    pf();
    pe(a);
  });
}

}  // namespace lo
