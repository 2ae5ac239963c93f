// The story check's headless play: a level of the scene's location (its layout objects for
// that level, no shift) in which "preShift", "Shift", "postShift" and the macros play to their
// end, each balloon clicked after a short wait.
#pragma once

#include <string>
#include <vector>

#include "engine/table.h"
#include "script/level/story_check.h"

namespace lo {

// The values, the customer types and the context's layout, with the objects of other levels
// left out; a layer that does not load adds a fault.
Ref<Table> stageDescription(const StoryFileContext& c, std::vector<std::string>& faults);
// Plays the file's story ids (a scene file's "preShift", "Shift", "postShift"; every macro) and
// adds to the result a fault for each that does not end, leaves tasks running or story mode on,
// and a mismatch for each point of the row's end state that does not hold after "preShift".
void playStoryIds(const StoryFileContext& c, const Value& row, StoryFileResult& r);

}  // namespace lo
