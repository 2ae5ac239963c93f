// A story file beside its row of the count table (content/story/counts.cfg, described in
// content/story/README.md): its descriptors' shapes, classes, keys, lines and obligations.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/table.h"
#include "script/level/story_check.h"

namespace lo {

// The row's entry for the descriptor id, or nil.
Value rowEntry(const Value& row, const std::string& id);
// The lines of a row's `messages`, expanded: "ID speaker", "ID" (speaker not given) and
// "PREFIXa..b [speaker]" for the ids PREFIXa to PREFIXb. The speaker is "" when not given.
std::vector<std::pair<std::string, std::string>> expandMessages(const Value& messages);
// Adds a mismatch to the result for every point where the loaded file differs from its row.
void compareWithRow(const Table& loaded, const Value& row, const StoryFileContext& c,
                    StoryFileResult& r);

}  // namespace lo
