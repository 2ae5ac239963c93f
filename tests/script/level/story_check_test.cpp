// The story check: count conventions, one fault per fixture, row mismatches, the trigger summary.
#include "script/level/story_check.h"

#include <set>

#include "engine/reader.h"
#include "script/level/level_summary.h"
#include "script/tasks/animation_loader.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Adds nothing to the level fixture. The tests feed trees, story files and count rows to the
// checker, then look for exact report lines, so a change in the wording of a report breaks them as
// surely as a change in the counting.
class StoryCheck : public LevelTest {};

// The trailing slash matters: file names are appended directly, and the same joined path is
// expected at the start of a report line.
const std::string kFixtures = "tests/validate/chapter01/level02/";

// Turns table text into a Value, so that trees, rows and trigger lists can be written inline as
// they would stand in a script file.
Value parse(const std::string& text) {
  return tryParse(Value(text));
}

// "{ { 1, ..., n }, n+1, ..." with the given sizes: a number is a single record, a list a group.
std::string numbered(int& next, int count) {
  // The counter is taken by reference and left at the next free key, so successive calls never
  // reuse one: from 1, a count of 12 writes 1 to 12 and leaves 13.
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? ", " : "") + std::to_string(next++);
  return out;
}

// Parts go in as they are, so a part may itself be a group: "{ 1, 2 }" and "3" become "{ { 1, 2 },
// 3 }".
std::string joined(const std::vector<std::string>& parts) {
  std::string out = "{ ";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
  return out + " }";
}

// Level 0 of chapter 1: a posing group of 12, then 75 records one after another.
std::string levelZeroTree() {
  // The totals the test expects follow from this: 12 + 75 = 87 records, and 1 + 75 = 76 entries at
  // the top.
  int k = 1;
  std::vector<std::string> top = {"{ " + numbered(k, 12) + " }"};
  for (int i = 0; i < 75; ++i) top.push_back(std::to_string(k++));
  return joined(top);
}

// Level 6 scene 1 of chapter 1: posing group (24), StartStoryTask, 27 further steps, five of
// them groups (one of which nests four deep), 83 records in all.
std::string levelSixTree() {
  int k = 1;
  // A braced list is evaluated from left to right, so the group takes keys 1 to 24 before k++
  // yields 25. The records sum to 24 + 1 + 22 + 4 * 8 + 4 = 83, and the top entries to 1 + 1 + 22
  // + 4 + 1 = 29.
  std::vector<std::string> top = {"{ " + numbered(k, 24) + " }", std::to_string(k++)};
  for (int i = 0; i < 22; ++i) top.push_back(std::to_string(k++));
  for (int g = 0; g < 4; ++g) top.push_back("{ " + numbered(k, 8) + " }");
  // One record at each of four nested levels. Chapter 1 counts the outer list as a level too,
  // which gives the expected depth of 5, but it counts the whole nest as a single group.
  int a = k++, b = k++, c = k++, d = k++;
  top.push_back("{ " + std::to_string(a) + ", { " + std::to_string(b) + ", { " + std::to_string(c) +
                ", { " + std::to_string(d) + " } } } }");
  return joined(top);
}

TEST_F(StoryCheck, CountConventionsReadTheReferenceShapes) {
  struct Case {
    const char* name;
    std::string tree;
    CountConvention convention;
    TreeShape shape;  // records, top, groups, depth, posing, disabled
  };
  const auto early = CountConvention::Chapter1Early, late = CountConvention::Chapter1Late,
             later = CountConvention::Later;
  // The same tree reads differently by convention. "{ { 1, { 2, 3 } }, 4 }" has 2 groups and depth
  // 2 in later chapters, but 1 group and depth 3 in chapter 1, where even a flat list has depth 1.
  // Posing is the number of records in the group that opens the tree, nested ones included, so 3
  // here and 0 for a flat list.
  std::vector<Case> cases = {
      {"chapter 1 level 0", levelZeroTree(), early, {87, 76, 1, 2, 12, 0}},
      {"chapter 1 level 6 scene 1", levelSixTree(), late, {83, 29, 6, 5, 24, 0}},
      {"a flat list, chapter 1", "{ 1, 2, 3 }", late, {3, 3, 0, 1, 0, 0}},
      {"a flat list, later chapters", "{ 1, 2, 3 }", later, {3, 3, 0, 0, 0, 0}},
      {"nested groups count at every depth in later chapters",
       "{ { 1, { 2, 3 } }, 4 }",
       later,
       {4, 2, 2, 2, 3, 0}},
      {"only outer groups count in chapter 1", "{ { 1, { 2, 3 } }, 4 }", late, {4, 2, 1, 3, 3, 0}},
      {"disabled records are records", "{ 1, 2, 999 }", later, {3, 3, 0, 0, 0, 1}},
  };
  // Most keys in the trees above have no record in this list. They still count as records and not
  // as disabled; only 999, with taskEnabled false, adds to the disabled count.
  Value list =
      parse("{ [1] = { class = 'Task' }, [999] = { class = 'Task', taskEnabled = false } }");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeShape s = treeShape(parse(c.tree), list, c.convention);
    // Comparing vectors puts all six numbers into one failure message.
    EXPECT_EQ((std::vector<int>{s.records, s.top, s.groups, s.depth, s.posing, s.disabled}),
              (std::vector<int>{c.shape.records, c.shape.top, c.shape.groups, c.shape.depth,
                                c.shape.posing, c.shape.disabled}));
  }
  // No options are passed, so checkStoryFile settles the counting convention without help from the
  // caller.
  StoryFileResult chapter2 = checkStoryFile("tests/validate/chapter02/level06/shape_animations");
  ASSERT_EQ(chapter2.descriptors.size(), 1u);
  const TreeShape& s = chapter2.descriptors[0].shape;
  EXPECT_EQ((std::vector<int>{s.records, s.top, s.groups, s.depth}),
            (std::vector<int>{54, 21, 15, 2}));
  EXPECT_TRUE(chapter2.ok());
}

// Ends each line with a newline. A search that includes the newline then matches to the end of the
// line, so "row 6" cannot be satisfied by "row 60".
std::string allLines(const StoryFileResult& r) {
  std::string out;
  for (const std::string& line : reportLines(r)) out += line + "\n";
  return out;
}

TEST_F(StoryCheck, EachFixtureFailsOnItsOneFaultNamingFileDescriptorAndKey) {
  StoryCheckOptions o;
  // The rows come from the test's own table, which keeps the expected mismatches independent of
  // the real count table.
  o.table = storyCountTable("tests/validate/rows");
  struct Case {
    const char* file;
    const char* line;  // after "<path> "
  } cases[] = {
      {"key_twice_animations", "preShift key 4: stands 2 times in the tree"},
      {"key_missing_animations", "preShift key 4: not in the tree"},
      {"no_end_story_animations", "preShift key 1: StartStoryTask with no EndStoryTask"},
      {"message_order_animations",
       "preShift row: message 1 FIXTURE_LINE_1 by lorisa, row FIXTURE_LINE_0 by sebastian"},
      {"outcome_animations",
       "request0 key 2: onFailedAnimation 'nowhere' names no descriptor of the scene's table"},
      {"actor_animations", "preShift key 6: actor 'fran' resolves to nothing in the scene"},
      {"gameplay_animations", "- event fixtureEvent: eventSteps 3, more than its 2 start ids"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    StoryFileResult r = checkStoryFile(kFixtures + c.file, o);
    EXPECT_FALSE(r.ok());
    std::string lines = allLines(r);
    // Only the presence of the line is required. A fixture may report more, as the story left open
    // does when it is played.
    EXPECT_NE(lines.find(kFixtures + c.file + " " + c.line + "\n"), std::string::npos) << lines;
  }
  // The story left open also leaves story mode on when it is played.
  EXPECT_NE(allLines(checkStoryFile(kFixtures + "no_end_story_animations", o))
                .find("preShift play: story mode still on at the end"),
            std::string::npos);
  StoryFileResult sound = checkStoryFile(kFixtures + "sound_animations", o);
  // The counterpart to the faults: hasRow shows that the file really was compared with a row, so
  // passing does not just mean that no row was found.
  EXPECT_TRUE(sound.hasRow);
  EXPECT_TRUE(sound.ok()) << allLines(sound);
}

TEST_F(StoryCheck, ARowThatDiffersFromTheFileShowsEachMismatch) {
  struct Case {
    const char* entry;  // fields of the sound fixture's preShift entry
    // Each entry departs from the same sound file, whose preShift has keys 1 to 5. For example,
    // "from 1 to 6 except 2" asks for 1, 3, 4, 5 and 6, so 6 is missing and 2 is extra. With
    // messagesPrefix the file may hold more messages than the row but not fewer: 0..2 asks for
    // three and the file has two. With classesOfFirst = 3 only the first three steps are counted.
    const char* mismatch;
  } cases[] = {
      {"records = 6, top = 4", "records 5, row 6"},
      {"top = 4", "top 5, row 4"},
      {"key = 900", "key 901, row 900"},
      {"keys = { from = 1, to = 6, except = { 2 } }", "keys missing 6 extra 2"},
      {"keys = { count = 5, from = 1, to = 6 }", "keys 5 keys 1..5, row 5 keys from 1 to 6"},
      {"classes = { MessageTask = 3, StartStoryTask = 1 }", "MessageTask 2, row 3"},
      {"classes = { MessageTask = 2 }, classesOfFirst = 3", "MessageTask of the first 3 1, row 2"},
      {"messages = { 'FIXTURE_LINE_0..1 sebastian' }",
       "message 2 FIXTURE_LINE_1 by lorisa, row FIXTURE_LINE_1 by sebastian"},
      {"messages = { 'FIXTURE_LINE_0' }", "messages 2, row 1"},
      {"messages = { 'FIXTURE_LINE_0..2' }, messagesPrefix = true", "messages 2, row 3 or more"},
      {"obligations = { 'bannerThird' }", "bannerThird: the third step is no StoryBannerTask"},
      {"obligations = { 'outfitwork' }", "outfitwork: lorisa is never put into outfitwork"},
      {"banner = 4000", "no StoryBannerTask of 4000 ms"},
      {"endState = { at = { sebastian = { 1, 2 } } }", "end: sebastian at (1500, 900), row (1, 2)"},
      {"endState = { hidden = { 'sebastian' } }", "end: sebastian shown, row hidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    StoryCheckOptions o;
    // The fields are spliced into a row with a single descriptor, so the row can disagree only
    // where the case says so.
    o.row = parse(std::string("{ descriptors = { { id = 'preShift', ") + c.entry + " } } }");
    StoryFileResult r = checkStoryFile(kFixtures + "sound_animations", o);
    EXPECT_NE(allLines(r).find("sound_animations preShift row: " + std::string(c.mismatch) + "\n"),
              std::string::npos)
        << allLines(r);
  }
  StoryCheckOptions o;
  // Ids are matched whole, and in both directions: 'Shift' is not taken for 'preShift', and each
  // side reports the descriptor the other lacks.
  o.row = parse("{ descriptors = { { id = 'Shift' } } }");
  std::string lines = allLines(checkStoryFile(kFixtures + "sound_animations", o));
  EXPECT_NE(lines.find("row: descriptor 'Shift' is not in the file"), std::string::npos) << lines;
  EXPECT_NE(lines.find("row: descriptor 'preShift' is not in the row"), std::string::npos);
}

TEST_F(StoryCheck, TheMacroFileHoldsNineSoundDescriptors) {
  StoryFileResult r = checkStoryFile(kMacroAnimationsPath);
  EXPECT_EQ(r.descriptors.size(), 9u);
  // No table is passed here, yet a row is found, so the check falls back on a count table by
  // itself.
  EXPECT_TRUE(r.hasRow);
  EXPECT_TRUE(r.ok()) << allLines(r);
}

// Every story file `validate all` walks, and every row of the count table whose file exists,
// passes every check; a file that lands is checked here with no new test.
TEST_F(StoryCheck, EveryStoryFileAndEveryRowWithAFilePass) {
  // A set, because a path may come both from the walk and from the count table and should be
  // checked once.
  std::set<std::string> paths;
  for (const std::string& p : allStoryFiles()) paths.insert(p);
  Value table = storyCountTable();
  ASSERT_TRUE(table.isTable());
  table.asTable()->forEach([&](const Value& path, const Value&) {
    // A row may stand in the table before its file exists; such rows are skipped, not failed.
    if (descriptorFileExists(toText(path))) paths.insert(toText(path));
  });
  // Guards against a walk that finds nothing, which would let the loop below pass without checking
  // a file.
  EXPECT_TRUE(paths.count(kMacroAnimationsPath));
  for (const std::string& path : paths) {
    StoryFileResult r = checkStoryFile(path);
    EXPECT_TRUE(r.ok()) << allLines(r);
  }
}

TEST_F(StoryCheck, TheTriggerSummaryCountsEntriesBehavioursTypesAndSizes) {
  Value triggers = parse(
      "{ { trigger = 'spawn', delay = 2000, behaviourID = 'counter', traits = 'c1regular' },"
      "  { trigger = 'spawn', delay = 500, behaviourID = 'fitting', traits = { 'c1rich', "
      "'c1senior' }, groupSize = 2, orderSize = 2 },"
      "  { trigger = 'spawnMouse', delay = 1000 },"
      "  { trigger = 'spawn', delay = 0.5, customers = { { traits = 'c1rich', orderProducts = "
      "'#d1' } } } }");
  // Three totals come first, then the counts in sorted order; the comparison is exact. firstDelay
  // belongs to the first entry, not to the smallest delay, and the sum is 2000 + 500 + 1000 + 0.5.
  // Behaviour and sizes are counted for the three spawns only, with "-" for a missing behaviour or
  // order size, while a missing group size counts as 1. c1rich appears twice: once in a traits
  // list and once inside customers.
  std::vector<std::string> want = {
      "entries 4",           "firstDelay 2000",     "delaySum 3500.5", "behaviour - 1",
      "behaviour counter 1", "behaviour fitting 1", "groupSize 1 2",   "groupSize 2 1",
      "orderSize - 2",       "orderSize 2 1",       "trigger spawn 3", "trigger spawnMouse 1",
      "type c1regular 1",    "type c1rich 2",       "type c1senior 1"};
  EXPECT_EQ(triggerSummary(triggers), want);
}

}  // namespace
}  // namespace lo::test
