// The scripted player's use of the shop's props, as a person plays them; a prop that something
// covers is not clicked. A click that costs the
// heroine nothing (no work follows it) is made at once, whatever she is doing: the pose model
// while she asks for her photo, the parrot while it sits on the floor (it takes off and drops its
// feather). A work at a prop is queued only while the heroine is idle and no order, request or
// minigame waits: a fallen feather is picked up; a stock with room is filled at a restocker of it
// or at a source whose stocking proxy fills it, taking turns (the one used longest ago first); and
// the vending machine is played for a product of its own while the tray is empty. One
// exception: an order for a product that only the vending machine gives is a reason to play it
// whatever waits. Once the machine's chooser spins, the pointer is stopped on the product an
// order wants (else on the first it reaches). The DJ booth's song requests and its green dial are
// the scripted player's own (its song sources are product sources, its dial a timer dial).
#pragma once

#include <map>
#include <vector>

#include "engine/table.h"

namespace lo {

class FloorView;
class Level;
class ScriptedPlayer;

class PropPlayer {
 public:
  explicit PropPlayer(Level& level) : level_(&level) {}
  // Queues at most one click through the player; true when it did.
  bool frame(ScriptedPlayer& player, FloorView& view);

 private:
  bool clickAtOnce(ScriptedPlayer& player, FloorView& view);
  Level* level_;
  std::map<Table*, double> lastFilled_;  // shift time of each restocking prop's last click
};

}  // namespace lo
