// What the engine's level offers a story: story mode with its bars (`startStory`, `endStory`,
// `inStoryMode`), the click-to-continue prompt, the fade layer, placement of actors at targets
// (`targetToWorldPos`, a node's `locationByTarget`) and the story banner dialog class.
#pragma once

namespace lo {

// Files the operations on Level, GameNode and Banner, and the global `storyBarsDuration`.
void installLevelStory();

}  // namespace lo
