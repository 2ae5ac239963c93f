// The profile's achievement manager (`player.achievementManager`): the catalogue
// `achievementCatalogue` (content metagame/achievements), progress by steps kept in the profile's
// `achievements` table, the unlock, and the notice that shows an achievement once it is won.
#pragma once

#include "engine/table.h"

namespace lo {

// How long the notice of a won achievement stays open before it closes itself.
constexpr double kAchievementNoticeMs = 3000;

// Loads the catalogue (a broken or missing file is reported and leaves it empty) and the
// per-frame notice of won achievements.
void installAchievements();
// A manager over a profile's `achievements` table, which holds each used id's
// {achieved, seenUnlockAnimation, currentProgress}.
Ref<Table> makeAchievementManager(Table& achievements);
// A loaded `achievements` table made sound: entries of ids the catalogue lacks go, progress is a
// number from 0 to the target, and an achievement is achieved exactly when it reaches its target
// (a saved achieved mark raises the progress to the target).
void normaliseAchievements(Table& achievements);

}  // namespace lo
