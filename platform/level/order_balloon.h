// The engine's order balloon `OrderBalloon`: product icons in a row of slots over a fill that
// can be clipped, with a time bar; shown over a level object, also during the story.
#pragma once

#include "platform/core/node.h"

namespace lo {

// The width a slot takes in the row, and the balloon's least size.
inline constexpr double kOrderSlotWidth = 56;
inline constexpr double kOrderBalloonMinSize = 80;

class OrderBalloon : public GameNode {
 public:
  // Its parts, made when first used: the fill, the row of slots and the time bar.
  GameNode& part(const char* partName);
  int slotCount();
  // Lays the slots out and sizes the fill to them; below 1 the fill is clipped to that share.
  void update(double fraction);
};

void installOrderBalloon();

}  // namespace lo
