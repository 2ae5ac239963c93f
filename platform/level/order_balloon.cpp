/*
 * Builds an order balloon out of child nodes that are looked up by name and created on first use,
 * so its operations can come in any order. Adding or removing a slot changes only the row's
 * children. `update` must follow to place the icons, size the fill and the balloon, and clip the
 * fill to a share of its height.
 */
#include "platform/level/order_balloon.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "platform/core/keys.h"

namespace lo {

namespace {

void clipBottomShare(GameNode& fill, double fraction) {
  // A full share drops the clip altogether, which also undoes one left by an earlier call.
  if (fraction >= 1) {
    fill.clipRect.reset();
    return;
  }
  // The fill stands on y = 0 and reaches up into negative y, so its bottom share starts at top *
  // fraction. At height 80 and a fraction of 0.25 the clip starts at -20 and is 20 high, ending at
  // 0.
  double top = fill.get(K::top).asNumber(-fill.height);
  fill.clipRect = GameNode::ClipRect{fill.get(K::left).asNumber(-fill.width / 2), top * fraction,
                                     fill.width, fill.height * fraction};
}

void addSlot(OrderBalloon& b, const Value& icon) {
  Ref<GameNode> slot = makeNode("Sprite");
  slot->name = "slot";
  // A nil icon still makes a slot, which has no image but takes its place in the row.
  slot->image = icon.isNil() ? "" : toText(icon);
  b.part("slots").addChild(slot);
}

}  // namespace

GameNode& OrderBalloon::part(const char* partName) {
  if (GameNode* p = findChild(partName)) return *p;
  // The row is a plain node that only holds the slots; the other parts are sprites.
  Ref<GameNode> p = makeNode(std::string(partName) == "slots" ? "GameNode" : "Sprite");
  p->name = partName;
  // The time bar starts hidden, so creating it through `SetFraction` does not bring it into view.
  if (p->name == "timeBar") p->visible = false;
  if (p->name == "fill") {
    p->image = "order_balloon_fill";
    // The bottom anchor matches the rectangle that `update` and the clipping assume, from -height
    // up to 0.
    p->anchor = Value("bottom");
  }
  addChild(p);
  return *p;
}

int OrderBalloon::slotCount() {
  return int(part("slots").children().size());
}

void OrderBalloon::update(double fraction) {
  GameNode& slots = part("slots");
  GameNode& fill = part("fill");
  size_t n = slots.children().size();
  // One slot gives 56 + 24 = 80, just the least size; three give 168 + 24 = 192. An empty balloon
  // keeps 80.
  double w = std::max(kOrderBalloonMinSize, double(n) * kOrderSlotWidth + 24);
  fill.width = w;
  fill.height = kOrderBalloonMinSize;
  fill.set(K::left, -w / 2);
  fill.set(K::top, -fill.height);
  width = w;
  height = fill.height;
  for (size_t i = 0; i < n; ++i) {
    GameNode& slot = *slots.children()[i];
    // Centres the row on x = 0: three slots stand at -56, 0 and 56, two at -28 and 28. The
    // unsigned n - 1 can't wrap, because the loop runs only when there is a slot.
    slot.x = (double(i) - double(n - 1) / 2) * kOrderSlotWidth;
    slot.y = -fill.height / 2;
  }
  // Clipping comes last because it reads the size, `left` and `top` set above.
  clipBottomShare(fill, fraction);
}

void installOrderBalloon() {
  nativeClass<OrderBalloon>("OrderBalloon", "GameNode")
      .field("showDuringStory", true)
      .method<OrderBalloon>("addSlot", [](OrderBalloon& b, Args a) { addSlot(b, arg(a, 0)); })
      .method<OrderBalloon>("addSlots",
                            [](OrderBalloon& b, Args a) {
                              Table* icons = arg(a, 0).asTable();
                              // Anything other than a table gives a null list, and the loop then
                              // adds nothing.
                              for (size_t i = 1; icons && i <= icons->length(); ++i)
                                addSlot(b, icons->rawget(Value(double(i))));
                            })
      .method<OrderBalloon>("removeSlot",
                            [](OrderBalloon& b, Args a) -> Values {
                              // Slots are matched by image, and one call takes away only the first
                              // match, so two equal products need two calls.
                              for (const auto& slot : b.part("slots").children())
                                if (Value(slot->image) == arg(a, 0)) {
                                  slot->remove();
                                  // Returning at once matters: the loop must not go on over a list
                                  // that the removal may have changed.
                                  return {true};
                                }
                              return {false};
                            })
      .method<OrderBalloon>("update",
                            [](OrderBalloon& b, Args a) { b.update(arg(a, 0).asNumber(1)); })
      .method<OrderBalloon>("showTimeBar",
                            [](OrderBalloon& b, Args) { b.part("timeBar").visible = true; })
      .method<OrderBalloon>("hideTimeBar",
                            [](OrderBalloon& b, Args) { b.part("timeBar").visible = false; })
      .method<OrderBalloon>("SetFraction",
                            [](OrderBalloon& b, Args a) {
                              GameNode& bar = b.part("timeBar");
                              // A missing fraction empties the bar, and values outside the range
                              // are cut, so 1.4 shows as full.
                              double f = std::clamp(arg(a, 0).asNumber(0), 0.0, 1.0);
                              bar.set(K::fraction, f);
                              bar.scaleX = f;
                            })
      .method<OrderBalloon>("show", [](OrderBalloon& b, Args) { b.visible = true; })
      .method<OrderBalloon>("hide", [](OrderBalloon& b, Args) { b.visible = false; })
      .readOnly<OrderBalloon>("slotCount", [](OrderBalloon& b) { return Value(b.slotCount()); })
      .readOnly<OrderBalloon>("fill", [](OrderBalloon& b) { return Value(&b.part("fill")); });
}

}  // namespace lo
