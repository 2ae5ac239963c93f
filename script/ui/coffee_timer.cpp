// CoffeeTimer: a dial whose pointer turns a fraction of a full turn and whose face shows its
// green frame while the fraction lies strictly between 0.33 and 0.66.
#include "engine/keys.h"
#include "platform/core/image_sizes.h"
#include "platform/core/node.h"
#include "script/keys.h"
#include "script/super_call.h"
#include "script/ui/register.h"

namespace lo {

namespace {

bool isGreen(const Value& self) {
  double f = self[K::fraction].asNumber(0);
  return f > 0.33 && f < 0.66;
}

// A dial declared without a size takes its art's, which is its click area.
void init(Button& node, Args) {
  if (node.width <= 0 || node.height <= 0) {
    ImageSize art = imageSize(node.image);
    node.width = art.width;
    node.height = art.height;
  }
  Value self(&node);
  self.asTable()->set(K::pointer, first(invoke(self, "findChild", "pointer")));
  self.asTable()->set(K::fraction, 0);
}

void setFraction(Button& node, Args a) {
  Value self(&node);
  double f = arg(a, 0).asNumber(0);
  if (Table* pointer = self[K::pointer].asTable()) pointer->set(Value("rotation"), 360 * f);
  self.asTable()->set(K::fraction, f);
  double frame = isGreen(self) ? 1 : 0;
  if (self[K::frame].asNumber(0) != frame) self.asTable()->set(K::frame, frame);
}

}  // namespace

void installCoffeeTimer() {
  scriptClass("CoffeeTimer", "Button")
      .field("dumpFields", Value(list({"fraction"})))
      .method<Button>("init", init)
      .method<Button>("setFraction", setFraction)
      .method<Button>("isGreen",
                      [](Button& node, Args) -> Values { return {Value(isGreen(Value(&node)))}; });
}

}  // namespace lo
