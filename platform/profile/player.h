// The player profile (`Player`/`TorPlayer`, the global `player`) with its fields, level statistics
// and unlock rule, its achievement and upgrade managers, and its five saved slots.
#pragma once

#include "engine/table.h"

namespace lo {

// Coins and diamonds are typed state: whichever way they are changed, they never fall below 0.
class Player : public Table {
 public:
  double coins = 0;
  double diamonds = 0;
};

// A level key as the text used to file its statistics: "season-chapter-level-bonus".
std::string levelKeyText(const Value& levelInfo);
// The `state` table of the profile manager an operation was called on (with ':'), or null with
// an assertion naming the operation.
Table* managerState(Args a, const char* operation);
// Installs the classes and loads slot 1 as `player`.
void installPlayerClasses();

constexpr int kProfileSlots = 5;
// Profile slots 1 to kProfileSlots, each a record "profile_<id>" of the save store.
bool isProfileSlot(const Value& id);
// The slot's saved fields, nil when nothing is saved there.
Value savedProfile(int id);
void erasePlayer(int id);
// Saves the player's data fields (and its achievements and upgrades) to its slot `id`; false
// when they reached memory only.
bool savePlayer(Player& self);
// Saves the loaded profile, when there is one: the game does so as it closes, so progress made
// since the last save (a photo, an achievement step) is not lost.
void saveLoadedPlayer();
// The slot's profile, or a fresh one with that id, as the global `player`.
void loadPlayer(int id);

}  // namespace lo
