// `OrderBalloonForProducts`: the engine's order balloon with a pop-in and pop-out of its own and
// a fill clipped to a share from the bottom; its blueprint "order_balloon_products".
#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/level/order_balloon.h"
#include "script/keys.h"
#include "script/objects/register.h"

namespace lo {

namespace {

// Length of the pop-in and of the pop-out, in ms.
constexpr double kPopMs = 300;

// Ends the pop that is under way, if there is one, and clears openCloseAnim in either case. show
// and hide reach it through its registered name, shopOpenCloseAnimation.
Values stopPop(OrderBalloon& node, Args) {
  Value self(&node);
  Value anim = self[K::openCloseAnim];
  // An animation with neither children nor contents is not removed, just forgotten below.
  if (anim.isTable() &&
      (first(invoke(anim, "hasChildren")).truthy() || first(invoke(anim, "hasContents")).truthy()))
    invoke(anim, "remove");
  self.asTable()->set(K::openCloseAnim, Value());
  return {};
}

// Keeps the new animation in openCloseAnim, where stopPop looks for it; when none was started the
// field becomes nil.
void pop(const Value& self, Ref<Table> step) {
  Ref<ModifierRoot> anim = animateSteps(asNode(self), {Value(step)});
  self.asTable()->set(K::openCloseAnim, anim ? Value(anim) : Value());
}

Values show(OrderBalloon& node, Args) {
  Value self(&node);
  invoke(self, K::update, 1, false);
  // Has to come before the new pop: a hide still running would go on shrinking the balloon and
  // turn it invisible again.
  invoke(self, "shopOpenCloseAnimation");
  node.visible = true;
  node.scaleX = node.scaleY = 0.01;
  pop(self, record({{K::duration, kPopMs}, {K::scale, 1}, {K::ease, "easeInOvershoot"}}));
  return {};
}

Values hide(OrderBalloon& node, Args) {
  Value self(&node);
  invoke(self, "shopOpenCloseAnimation");
  pop(self,
      record({{K::duration, kPopMs}, {K::scale, 0.01}, {K::ease, "easeIn"}, {K::visible, false}}));
  return {};
}

Values setFraction(OrderBalloon& node, Args a) {
  Value fill = node.get(K::fill);
  if (!fill.isTable()) return {};
  double f = arg(a, 0).asNumber(0);
  // The clip scales the fill's top and height by the same share. With top -80, height 80 and a
  // share of 0.25 it starts at y -20 and is 20 high, so its lower edge stays at 0 and the fill is
  // cut from above.
  fill.asTable()->set(Value("clipRect"),
                      Value(record({{K::x, fill[K::left]},
                                    {K::y, fill[K::top].asNumber(0) * f},
                                    {K::width, fill[K::width]},
                                    {K::height, fill[K::height].asNumber(0) * f}})));
  return {};
}

}  // namespace

void installOrderBalloonForProducts() {
  scriptClass("OrderBalloonForProducts", "OrderBalloon")
      .method("init", [](Args) -> Values { return {}; })
      .method<OrderBalloon>("show", show)
      .method<OrderBalloon>("hide", hide)
      .method<OrderBalloon>("setFraction", setFraction)
      .method<OrderBalloon>("shopOpenCloseAnimation", stopPop);
  globalTable("blueprints")
      .rawset(Value("order_balloon_products"),
              Value(record({{K::class_, "OrderBalloonForProducts"}, {"anchor", "bottomCenter"}})));
}

}  // namespace lo
