// TimedOrderBalloon: an attention balloon whose fill rises from the bottom with a fraction and
// which pops in and out.
#include "engine/keys.h"
#include "platform/animation.h"
#include "script/ui/clip.h"
#include "script/ui/register.h"

namespace lo {

namespace {

const Value kFill{"fill"}, kIcon{"icon"}, kOpenCloseAnim{"openCloseAnim"};

void init(Args a) {
  Value self = arg(a, 0);
  self.asTable()->set(kFill, first(invoke(self, "findChild", "orderBalloonFill")));
  self.asTable()->set(kIcon, first(invoke(self, "findChild", "orderBalloonIcon")));
}

void setFraction(Args a) {
  GameNode* fill = asNode(arg(a, 0)[kFill]);
  if (!fill) return;
  double f = arg(a, 1).asNumber(0);
  double fx, fy;
  anchorFractions(fill->anchor, fx, fy);
  double left = fill->x - fx * fill->width, top = fill->y - fy * fill->height;
  setClip(*fill, left, top * f, fill->width, fill->height * f);
}

void stopPopAnimation(const Value& self) {
  Value anim = self[kOpenCloseAnim];
  if (anim.isTable()) invoke(anim, "remove");
  self.asTable()->set(kOpenCloseAnim, Value());
}

void pop(const Value& self, std::initializer_list<Value> steps) {
  stopPopAnimation(self);
  GameNode* node = asNode(self);
  if (!node) return;
  self.asTable()->set(kOpenCloseAnim, Value(animateSteps(node, steps)));
}

void show(Args a) {
  Value self = arg(a, 0);
  stopPopAnimation(self);
  self.asTable()->set(Value("visible"), true);
  pop(self, {Value(record({{"scale", 0.01}})),
             Value(record({{"scale", 1}, {"duration", 300}, {"ease", "easeInOvershoot"}}))});
}

void hide(Args a) {
  pop(arg(a, 0), {Value(record({{"scale", 0.01}, {"duration", 300}, {"ease", "easeIn"}})),
                  Value(record({{"visible", false}}))});
}

}  // namespace

void installTimedOrderBalloon() {
  scriptClass("TimedOrderBalloon", "Button")
      .method("init", init)
      .method("setFraction", setFraction)
      .method("show", show)
      .method("hide", hide)
      .method("shopOpenCloseAnimation", [](Args a) { stopPopAnimation(arg(a, 0)); });
}

}  // namespace lo
