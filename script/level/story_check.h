// Checks of the story's descriptor files (scene files, a level's gameplay_animations, the
// macros): each file loaded alone, its descriptors' fields, trees, named ids and actors, the
// event declarations that start its sequences, its counts beside the row of the count table,
// and the story descriptors played headless in the scene's location.
#pragma once

#include <string>
#include <vector>

#include "engine/table.h"
#include "script/level/level_registry.h"

namespace lo {

// How a file's tree is counted; each chapter's script counts in its own way.
//  - Chapter1Early (chapter 1, levels 0 to 5): records are the entries of the tree, top-level
//    steps the entries of its outer list, the posing group the records of the first entry when
//    that entry is a group; groups and depth as for Chapter1Late.
//  - Chapter1Late (chapter 1, levels 6 to 10): depth counts the tree itself as 1 (a flat list
//    is depth 1); groups are the groups of the outer list, the posing group among them.
//  - Later (chapters 2 on): groups are every nested list at any depth; depth counts the levels
//    below the tree (a flat list is depth 0).
enum class CountConvention { Chapter1Early, Chapter1Late, Later };
CountConvention conventionOf(const LevelKey& key);
const char* conventionName(CountConvention c);

struct TreeShape {
  int records = 0;   // number entries anywhere in the tree
  int top = 0;       // entries of the outer list
  int groups = 0;    // see CountConvention
  int depth = 0;     // see CountConvention
  int posing = 0;    // records of the first entry when it is a group
  int disabled = 0;  // records named by the tree with `taskEnabled` false
};
TreeShape treeShape(const Value& tree, const Value& list, CountConvention c);

// The list keys the tree names, in play order (depth first, a group's entries in list order).
std::vector<Value> treeKeys(const Value& tree);

// Where a descriptor file plays, read from its path: a scene file
// ".../chapterNN/levelNN[_bonus01]/scene_NN_animations", a level's gameplay_animations, or the
// macros. The location is the scene's (a gameplay file's: the gameplay scene's); a `layout`
// file in the file's own folder stands in for the location's layout (fixtures use this).
struct StoryFileContext {
  enum class Kind { Scene, Gameplay, Macros };
  std::string path;
  Kind kind = Kind::Scene;
  bool inLevel = false;  // the path names a level folder
  LevelKey key;
  std::string levelFolder;  // the content folder holding the file
  std::string location;     // "" when none is known
  std::string layoutPath;   // the layout the actor names are looked up in, "" for none
  CountConvention convention = CountConvention::Later;
};
StoryFileContext storyFileContext(const std::string& path);

struct DescriptorResult {
  std::string id;
  double key = 0;
  TreeShape shape;
  std::vector<std::string> faults;      // "key 5: ..." or "<field>: ..."
  std::vector<std::string> mismatches;  // against the count table's row
};

struct StoryFileResult {
  std::string path;
  CountConvention convention = CountConvention::Later;
  std::vector<DescriptorResult> descriptors;  // in key order
  std::vector<std::string> faults;      // of the file as a whole, each naming what it is about
  std::vector<std::string> mismatches;  // of the file as a whole against its row
  int records = 0;                      // list entries of every descriptor
  int filler = 0;                       // records with comment "filler"
  bool hasRow = false;
  bool ok() const;
};

struct StoryCheckOptions {
  bool play = true;  // play "preShift", "Shift", "postShift" and the macros headless
  Value row;         // the file's row of the count table; nil: the table's own row, if any
  Value table;       // the count table; nil: the shipped one
};

// Every check of one file. Boots nothing: the game must be booted.
StoryFileResult checkStoryFile(const std::string& path, const StoryCheckOptions& o = {});
// The lines `lorisa validate` prints for one file: one per descriptor, "<file> <id> records=N
// top=T groups=G depth=D ok" or "... fault" followed by its faults and mismatches, each naming
// the file and the descriptor.
std::vector<std::string> reportLines(const StoryFileResult& r);

// What `validate all` walks: every scene file a scene list names, every scene_NN_animations in
// a level folder that no list names, every gameplay_animations and the macros; existing files
// only, in path order.
std::vector<std::string> allStoryFiles();

// The count table of the story files, by content path (see content/story/README.md).
inline constexpr const char* kStoryCountsPath = "story/counts";
Value storyCountTable(const std::string& path = kStoryCountsPath);

}  // namespace lo
