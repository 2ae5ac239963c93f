// What the scripted player collects beside its customers, as a person does: a mouse that shows is
// clicked at once, whatever the heroine is doing (the click sends nobody); a hidden achievement
// object in sight whose achievement is not yet won is clicked while the heroine is idle and no
// order, event request or minigame waits (once, when the click makes it vanish; else until its
// achievement is won). Nothing is clicked while a minigame or a dialog above the floor would take
// the press.
#pragma once

#include <set>

#include "platform/level/level.h"

namespace lo {

class FloorView;
class ScriptedPlayer;

class CollectorPlayer {
 public:
  // Queues at most one click through the player; true when it did.
  bool frame(Level& level, ScriptedPlayer& player, FloorView& view);

 private:
  bool clickMouse(Level& level, ScriptedPlayer& player);
  bool clickHidden(ScriptedPlayer& player, FloorView& view);
  std::set<const Table*> clicked_;  // objects that vanish once clicked
};

}  // namespace lo
