// CoffeeTimer: a dial whose pointer turns a fraction of a full turn and whose face shows its
// green frame while the fraction lies strictly between 0.33 and 0.66.
#include "engine/keys.h"
#include "script/super_call.h"
#include "script/ui/register.h"

namespace lo {

namespace {

const Value kPointer{"pointer"}, kFraction{"fraction"}, kFrame{"frame"};

bool isGreen(const Value& self) {
  double f = self[kFraction].asNumber(0);
  return f > 0.33 && f < 0.66;
}

void init(Args a) {
  Value self = arg(a, 0);
  self.asTable()->set(kPointer, first(invoke(self, "findChild", "pointer")));
  self.asTable()->set(kFraction, 0);
}

void setFraction(Args a) {
  Value self = arg(a, 0);
  double f = arg(a, 1).asNumber(0);
  if (Table* pointer = self[kPointer].asTable()) pointer->set(Value("rotation"), 360 * f);
  self.asTable()->set(kFraction, f);
  double frame = isGreen(self) ? 1 : 0;
  if (self[kFrame].asNumber(0) != frame) self.asTable()->set(kFrame, frame);
}

}  // namespace

void installCoffeeTimer() {
  scriptClass("CoffeeTimer", "Button")
      .field("dumpFields", Value(list({"fraction"})))
      .method("init", init)
      .method("setFraction", setFraction)
      .method("isGreen", [](Args a) -> Values { return {Value(isGreen(arg(a, 0)))}; });
}

}  // namespace lo
