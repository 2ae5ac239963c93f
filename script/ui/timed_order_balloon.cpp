// TimedOrderBalloon: an attention balloon whose fill rises from the bottom with a fraction and
// which pops in and out.
#include "engine/keys.h"
#include "platform/core/animation.h"
#include "script/keys.h"
#include "script/ui/clip.h"
#include "script/ui/register.h"

namespace lo {

namespace {

// Looks the two children up once by name and keeps them in fields; the names must match those in
// the "timed_order_balloon" blueprint.
void init(Button& node, Args) {
  Value self(&node);
  self.asTable()->set(K::fill, first(invoke(self, "findChild", "orderBalloonFill")));
  self.asTable()->set(K::icon, first(invoke(self, "findChild", "orderBalloonIcon")));
}

void setFraction(Button& node, Args a) {
  GameNode* fill = as<GameNode>(node.get(K::fill));
  if (!fill) return;
  double f = arg(a, 0).asNumber(0);
  double fx, fy;
  anchorFractions(fill->anchor, fx, fy);
  double left = fill->x - fx * fill->width, top = fill->y - fy * fill->height;
  // The sum relies on the fill's bottom edge lying at y 0, so that top is minus its height: with
  // height 80 and f 0.25 the clip runs from -20 down to 0.
  setClip(*fill, left, top * f, fill->width, fill->height * f);
}

void stopPopAnimation(const Value& self) {
  Value anim = self[K::openCloseAnim];
  if (anim.isTable()) invoke(anim, "remove");
  self.asTable()->set(K::openCloseAnim, Value());
}

// The running animation goes first, so two never scale the balloon together; a hide cut short by
// show also loses its last step, which would turn the balloon invisible again.
void pop(const Value& self, std::initializer_list<Value> steps) {
  stopPopAnimation(self);
  GameNode* node = asNode(self);
  if (!node) return;
  self.asTable()->set(K::openCloseAnim, Value(animateSteps(node, steps)));
}

void show(Button& node, Args) {
  Value self(&node);
  stopPopAnimation(self);
  self.asTable()->set(Value("visible"), true);
  // The first step has no duration: it sets the tiny scale from which the second grows.
  pop(self, {Value(record({{"scale", 0.01}})),
             Value(record({{"scale", 1}, {"duration", 300}, {"ease", "easeInOvershoot"}}))});
}

void hide(Button& node, Args) {
  // Visibility is dropped as a step after the shrinking, so the balloon stays in view while it
  // closes.
  pop(Value(&node), {Value(record({{"scale", 0.01}, {"duration", 300}, {"ease", "easeIn"}})),
                     Value(record({{"visible", false}}))});
}

}  // namespace

void installTimedOrderBalloon() {
  scriptClass("TimedOrderBalloon", "Button")
      .method<Button>("init", init)
      .method<Button>("setFraction", setFraction)
      .method<Button>("show", show)
      .method<Button>("hide", hide)
      .method<Button>("shopOpenCloseAnimation",
                      [](Button& node, Args) { stopPopAnimation(Value(&node)); });
}

}  // namespace lo
