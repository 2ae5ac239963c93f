// Upgrade effects: the `effects` table of named effects a bought upgrade applies to a level, and
// the step that applies the object effects once the level has been initialised.
#pragma once

namespace lo {

void registerEffects();

void installUpgradeEffects();
// Applies the description effects of the chapter's bought upgrades to `levelDesc`.
void applyDescriptionEffects(int chapter);

}  // namespace lo
