// The player profile (`Player`/`TorPlayer`, the global `player`) with its fields, level statistics
// and unlock rule, and its achievement and upgrade managers.
#pragma once

#include "engine/table.h"

namespace lo {

class Player : public Table {};

// A level key as the text used to file its statistics: "season-chapter-level-bonus".
std::string levelKeyText(const Value& levelInfo);
void installPlayerClasses();

}  // namespace lo
