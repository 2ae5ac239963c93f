// The content loader: content paths, registered code, refused paths, and broken files undone.
#include "engine/content_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "engine/serialize.h"
#include "engine/table_ops.h"
#include "tests/test_support.h"

namespace lo {
namespace {

namespace fs = std::filesystem;

// The fixtures are reached from the compiled-in content directory, one level up and then down into
// tests, so the working directory of the test run does not matter.
const std::string kFixtures = std::string(LORISA_CONTENT_DIR) + "/../tests/fixtures/content";

// Tests read the fixture root unless they write files of their own. The first writeContent call
// moves the content root to a scratch folder, and from then on fixture paths such as reader/values
// no longer lead to the fixtures.
class ContentLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quietRuntime();
    setContentRoot(kFixtures);
  }
  void TearDown() override {
    setContentRoot("");
    // scratch_ stays empty in a test that wrote nothing, and then there is no folder to remove.
    if (!scratch_.empty()) fs::remove_all(scratch_);
  }
  // A content root of files written by the test.
  void writeContent(const std::string& path, const std::string& text) {
    // Only the first call picks the folder and switches the root; later calls add files beside the
    // earlier ones. The process id in the name keeps test processes that run at the same time out
    // of each other's files.
    if (scratch_.empty()) {
      scratch_ = fs::temp_directory_path() / ("lorisa_content_test_" + std::to_string(::getpid()));
      setContentRoot(scratch_.string());
    }
    // The extension is joined to the path before the root is put in front, so scene/first becomes
    // scene/first.cfg under scratch_. Folders inside the path are created as needed.
    fs::path file = scratch_ / (path + std::string(kContentExtension));
    fs::create_directories(file.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before a test loads it.
    std::ofstream(file, std::ios::binary) << text;
  }
  fs::path scratch_;
};

TEST_F(ContentLoaderTest, LoadsAFileByItsContentPathWithEitherSeparator) {
  for (const char* path : {"reader/values", "reader\\values"}) {
    // Without a fresh runtime the second pass could find the settings left by the first and pass
    // without loading anything. The content root is still in force after the reset.
    resetRuntime(1);
    ContentResult r = doContent(path);
    ASSERT_TRUE(r.ok) << r.error;
    // shown joins the values with a bar: the file returns a table and then the number 2.
    EXPECT_EQ(shown(r.values), "{scale=20,label=\"values\"}|2");
    EXPECT_EQ(tableToString(global("settings")),
              "{speed=2,names={\"a\",\"b\"},[\"long name\"]=\"two\\\nlines\"}");
  }
  // With an environment given, the file's global assignments land in that table. rawget looks at
  // the table alone, so a value found elsewhere could not satisfy the check.
  Ref<Table> env = Table::make();
  ASSERT_TRUE(doContent("reader/values", env.get()).ok);
  EXPECT_EQ(env->rawget(Value("settings"))[Value("speed")].asNumber(), 2);
}

TEST_F(ContentLoaderTest, RegisteredCodeRunsAfterTheFileOrAlone) {
  std::string seen;
  // Registered with a backslash and loaded with a slash: both spellings must meet at one key, and
  // call.path carries the slash form.
  registerContentScript("reader\\values", [&](ContentCall& call) -> Values {
    // The speed is read through call.env while the code runs. Finding 2 there proves that the
    // file's assignments were made before the registered code started.
    seen = call.path + " " + std::to_string(call.hasFile) + " " + shown(call.fileResults) + " " +
           toText(call.env.get(Value("settings"))[Value("speed")]);
    // An empty list leaves the file's own results standing. A list with values takes their place,
    // as the later registration that returns 7 shows.
    return {};
  });
  ContentResult r = doContent("reader/values");
  EXPECT_EQ(seen, "reader/values 1 {scale=20,label=\"values\"}|2 2");
  EXPECT_EQ(shown(r.values), "{scale=20,label=\"values\"}|2");  // the code gave nothing

  // No file stands behind this path, so hasFile is false and the code's values are the whole
  // result. The load still counts as a success, and the write through call.env reaches the globals
  // because no environment was given.
  registerContentScript("reader/code_only", [](ContentCall& call) -> Values {
    call.env.set(Value("hooked"), Value(true));
    return {Value(call.hasFile), Value("from code")};
  });
  r = doContent("reader/code_only");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(shown(r.values), "false|from code");
  EXPECT_TRUE(global("hooked").asBool());
  // A second registration for the same path replaces the first one.
  registerContentScript("reader/values", [](ContentCall&) -> Values { return {Value(7)}; });
  EXPECT_EQ(shown(doContent("reader/values").values), "7");
  // Registering nullptr takes the code away. Both paths are cleared so that no code registered
  // here, some of which refers to locals of this test, remains for a later one.
  registerContentScript("reader/values", nullptr);
  registerContentScript("reader/code_only", nullptr);
  EXPECT_FALSE(doContent("reader/code_only").ok);
}

TEST_F(ContentLoaderTest, PathsWithNeitherFileNorCodeOrOutsideTheRootFail) {
  // Each message quotes the path just as the caller wrote it, backslashes included. The third
  // refused path goes down one folder and up two, so it ends above the root although it begins
  // inside it.
  struct Case {
    const char* path;
    const char* error;
  } cases[] = {
      {"reader/nothing",
       "Cannot load 'reader/nothing': no content file reader/nothing.cfg and no "
       "code for that path"},
      {"../content/x", "Cannot load '../content/x': not a content path"},
      {"reader\\..\\..\\x", "Cannot load 'reader\\..\\..\\x': not a content path"},
      {"/etc/passwd", "Cannot load '/etc/passwd': not a content path"},
      {"", "Cannot load '': not a content path"},
  };
  for (const Case& c : cases) {
    ContentResult r = doContent(c.path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
  // From a script the failure comes back as nil and the message, and is printed as well. The
  // single entry in prints also shows that the doContent calls above printed nothing: they only
  // return the error.
  Values loaded = evaluate("QF.loadfile('reader/nothing')");
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_TRUE(loaded[0].isNil());
  EXPECT_EQ(loaded[1].str(), cases[0].error);
  EXPECT_EQ(rt().prints, std::vector<std::string>{cases[0].error});
  // dofile gives nil alone, without the message.
  EXPECT_EQ(shown(evaluate("dofile('reader/nothing')")), "nil");
}

TEST_F(ContentLoaderTest, ABrokenFileChangesNothing) {
  // kept and settings exist before the failing loads, and partial does not. The checks thus cover
  // both sides of the undoing: an old value must be there afterwards, and a name that was absent
  // must be nil.
  setGlobal("kept", Value("old"));
  ASSERT_TRUE(doContent("reader/values").ok);
  std::string before = tableToString(global("settings"));

  ContentResult syntax = doContent("reader/broken_syntax");
  EXPECT_FALSE(syntax.ok);
  EXPECT_EQ(syntax.error, "reader/broken_syntax.cfg:5:17: expected an expression, found '='");
  EXPECT_TRUE(global("brokenA").isNil());
  EXPECT_TRUE(global("brokenTable").isNil());

  ContentResult running = doContent("reader/broken_runtime");
  EXPECT_FALSE(running.ok);
  EXPECT_EQ(running.error,
            "reader/broken_runtime.cfg:6:20: attempt to index a nil value (global 'missing')");
  EXPECT_EQ(global("kept").str(), "old");
  EXPECT_TRUE(global("partial").isNil());
  EXPECT_EQ(tableToString(global("settings")), before);

  // Emptied so that the comparison below sees only what the two script calls print, in the order
  // they are made.
  rt().prints.clear();
  EXPECT_EQ(shown(evaluate("dofile('reader/broken_runtime')")), "nil");
  EXPECT_EQ(shown(evaluate("QF.loadfile('reader/broken_syntax')")), "nil|" + syntax.error);
  EXPECT_EQ(rt().prints, (std::vector<std::string>{running.error, syntax.error}));
  EXPECT_EQ(global("kept").str(), "old");
}

TEST_F(ContentLoaderTest, ABrokenFileTakesAwayTheFieldsItAddedToAnObject) {
  createNativeClass("JournalTestClass");
  Ref<Table> cls = setupClassTable(Value("JournalTestClass"));
  // hp lives on the class. Undoing the file's write must remove the object's own field, not store
  // 5 in it: reading hp gives 5 either way, and only the printed table tells the two apart.
  cls->rawset(Value("hp"), Value(5));
  Value cv(cls);
  // shown has a getter and no setter, so once the load is undone the getter must answer again.
  cv[K::setGetter](Value("shown"), fn([](Args) -> Values { return {Value("got")}; }));
  std::string stored = "none";
  // The value behind level is a C++ local, not a table field. Putting table fields back would not
  // restore it; the undoing has to go through the setter.
  cv[K::setGetter](Value("level"), fn([&](Args) -> Values { return {Value(stored)}; }));
  cv[K::setSetter](Value("level"), fn([&](Args a) -> Values {
                     stored = toText(arg(a, 1));
                     return {};
                   }));
  Ref<Table> obj = instantiate(cls.get());
  obj->rawset(Value("own"), Value(1));
  setGlobal("obj", Value(obj));
  // The last line indexes a nil global, so the load fails only after all the writes to obj have
  // been made.
  writeContent("journal",
               "obj.hp = 9\nobj.shown = 'mine'\nobj.own = 2\nobj.level = 'set'\n"
               "obj.fresh = {}\nmissing.x = 1\n");
  ContentResult r = doContent("journal");
  EXPECT_FALSE(r.ok);
  // The one field left is own with its first value: hp, shown and fresh are gone, not set to
  // something else.
  EXPECT_EQ(tableToString(Value(obj)), "{own=1}");
  EXPECT_EQ(obj->get(Value("hp")).asNumber(), 5);
  EXPECT_EQ(obj->get(Value("shown")).str(), "got");
  EXPECT_EQ(stored, "none");  // the setter got back what the getter gave before
}

TEST_F(ContentLoaderTest, LoadfileDofileAndTheStockLoader) {
  EXPECT_TRUE(global("loadfile").isNil());
  Ref<Table> env = Table::make();
  setGlobal("env", Value(env));
  // The chunk keeps the environment it was loaded with. Calling it later fills env and leaves the
  // globals without settings.
  Values chunk = evaluate("QF.loadfile('reader/values', env)");
  ASSERT_EQ(chunk.size(), 1u);
  ASSERT_TRUE(chunk[0].isFunction());
  EXPECT_TRUE(env->rawget(Value("settings")).isNil());  // loading runs nothing
  EXPECT_EQ(shown(chunk[0]()), "{scale=20,label=\"values\"}|2");
  EXPECT_FALSE(env->rawget(Value("settings")).isNil());
  EXPECT_TRUE(global("settings").isNil());
  // dofile passes on only the first value; the 2 that the chunk call gave is dropped.
  EXPECT_EQ(shown(evaluate("dofile('reader/values')")), "{scale=20,label=\"values\"}");

  // The stock loader takes a file name as it stands, with folder and extension. A content path
  // means nothing to it, hence the failure to open reader/values below.
  std::string file = kFixtures + "/reader/values.cfg";
  setGlobal("file", Value(file));
  Values stock = evaluate("script_loadfile(file)");
  ASSERT_TRUE(stock.size() == 1 && stock[0].isFunction());
  EXPECT_EQ(shown(stock[0]()), "{scale=20,label=\"values\"}|2");
  EXPECT_EQ(shown(evaluate("script_loadfile('reader/values')")), "nil|cannot open reader/values");
}

TEST_F(ContentLoaderTest, DescriptorFilesLoadedIntoOneTableMergeFieldByField) {
  Ref<Table> task2 = record({{Value("class"), Value("Task")}, {Value("duration"), Value(100)}});
  Ref<Table> task3 =
      record({{Value("class"), Value("MessageTask")}, {Value("textId"), Value("A")}});
  Ref<Table> first = record(
      {{Value(123),
        Value(record({
            {Value("idx"), Value(123)},
            {Value("id"), Value("preShift")},
            {Value("class"), Value("TasksAnimation")},
            {Value("name"), Value("")},
            {Value("actors"), Value(list({"lorisa"}))},
            {Value("list"), Value(record({{Value(2), Value(task2)}, {Value(3), Value(task3)}}))},
            {Value("tree"), Value(list({2, 3}))},
        }))}});
  // This descriptor names only what differs: a new id, another textId for task 3, a new task 4 and
  // a one-entry tree.
  Ref<Table> second =
      record({{Value(123),
               Value(record(
                   {{Value("id"), Value("other")},
                    {Value("list"),
                     Value(record({{Value(3), Value(record({{Value("textId"), Value("B")}}))},
                                   {Value(4), Value(record({{Value("class"), Value("Task")}}))}}))},
                    {Value("tree"), Value(list({4}))}}))}});
  writeContent("scene/first", serialize(Value("animationsDesc"), Value(first)));
  writeContent("scene/second", serialize(Value("animationsDesc"), Value(second)));
  // The same data written with depth 4: task 3 then arrives as one table instead of field by
  // field.
  writeContent("scene/whole", serialize(Value("animationsDesc"), Value(second), Value(4)));

  ASSERT_TRUE(doContent("scene/first").ok);
  ASSERT_TRUE(doContent("scene/second").ok);
  Value d = global("animationsDesc")[Value(123)];
  // Lists merge by index like any other table: {2, 3} overlaid with {4} gives {4, 3}, not {4}.
  // Task 3 keeps its class and takes the new textId, task 2 is untouched and task 4 is added.
  EXPECT_EQ(
      serialize(Value("d"), d),
      serialize(Value("d"),
                Value(record({
                    {Value("idx"), Value(123)},
                    {Value("id"), Value("other")},
                    {Value("class"), Value("TasksAnimation")},
                    {Value("name"), Value("")},
                    {Value("actors"), Value(list({"lorisa"}))},
                    {Value("list"),
                     Value(record({{Value(2), Value(task2)},
                                   {Value(3), Value(record({{Value("class"), Value("MessageTask")},
                                                            {Value("textId"), Value("B")}}))},
                                   {Value(4), Value(record({{Value("class"), Value("Task")}}))}}))},
                    {Value("tree"), Value(list({4, 3}))},
                }))));

  // A task record written whole replaces the earlier one instead of merging into it.
  ASSERT_TRUE(doContent("scene/whole").ok);
  // The class MessageTask from the first file is gone, since the whole record was assigned at
  // once.
  EXPECT_EQ(tableToString(global("animationsDesc")[Value(123)][Value("list")][Value(3)]),
            "{textId=\"B\"}");
}

}  // namespace
}  // namespace lo
