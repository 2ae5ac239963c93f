// Hostile data for the object model: content files that are not regular files or lead out of the
// content folder, and scripts that build huge strings, value lists, shared tables and local
// lists. Each case ends with a clear error or a correct result, quickly and in bounded memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/reader.h"
#include "engine/serialize.h"
#include "tests/test_support.h"

namespace lo {
namespace {

namespace fs = std::filesystem;

// What a script gives, or the message it raises.
std::string outcome(const std::string& script) {
  // Compiling and running both happen inside the try, so a ScriptError from either becomes text
  // that can be compared with the expected result.
  try {
    return shown(runChunk(*compileScript(script, "hostile.cfg"), globals(), {}));
  } catch (const ScriptError& e) {
    return std::string("error: ") + e.what();
  }
}

// t0 = {} and t(i) = {t(i-1), t(i-1)}: a table whose every level shares the one below twice.
std::string sharedChain(int levels) {
  return "local t = {}\n" + [&] {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "t = {t, t}\n";
    return s;
  }() + "chain = t\n";
}

TEST(HostileData, ScriptsEndWithAnErrorOrAResult) {
  quietRuntime();
  // The expected text is either the results joined by bars or "error: " with the position and
  // message, so a case also fixes where the error is reported.
  struct Case {
    std::string script;
    std::string expected;
  };
  // The strings of 40000000 characters bracket the limit: one more character is accepted, while
  // twice the length is refused.
  std::string tooLarge = "resulting string too large";
  // Huge counts must not be looped over: an empty string repeated 1e15 times is empty at once, and
  // concat up to 1e300 stops at the missing index 3. deepcopy and serialize keep sharing, so 150
  // levels take 302 lines. JSON cannot share: each level is two copies plus brackets and a comma,
  // so 16 levels from a two-character leaf give 5 * 65536 - 3 = 327677 characters, and 200 levels
  // must be refused. The width of the Random range, 2e308, overflows a double although both ends
  // fit.
  const Case cases[] = {
      {"return string.rep('', 1e15), string.rep('', 1e300, ''), string.rep('x', 0/0)", "||"},
      {"return string.rep('ab', -1), string.rep('ab', 2.5, ',')", "|ab,ab"},
      {"return string.rep('x', 1e15)", "error: hostile.cfg:1:18: " + tooLarge},
      {"return string.rep('', 1/0, ',')", "error: hostile.cfg:1:18: " + tooLarge},
      {"local s = string.rep('x', 40000000)\nreturn s .. s",
       "error: hostile.cfg:2:10: " + tooLarge},
      {"local s = string.rep('x', 40000000)\nreturn #(1 .. s), 1", "40000001|1"},
      {"local s = string.rep('x', 40000000)\nreturn string.format('%s%s', s, s)",
       "error: hostile.cfg:2:21: " + tooLarge},
      {"local s = string.rep('x', 40000000)\nreturn table.concat({s, s})",
       "error: hostile.cfg:2:20: " + tooLarge},
      {"local s = string.rep('x', 40000000)\nreturn table.tostring({s, s})",
       "error: hostile.cfg:2:22: table.tostring: " + tooLarge},
      {"return table.concat({'a', 'b'}, '', 1, 1e300)",
       "error: hostile.cfg:1:20: invalid value (at index 3) in table for 'concat'"},
      {"return table.unpack({}, 1, 1e15)", "error: hostile.cfg:1:20: too many results to unpack"},
      {"return table.unpack({1, 2}, 1, 0/0)", ""},
      {"return table.unpack({1, 2}, -1e300, 1/0)",
       "error: hostile.cfg:1:20: too many results to unpack"},
      {sharedChain(200) + "local c = deepcopy(chain)\nreturn c[1] == c[2], c[1][1] == c[2][2]",
       "true|true"},
      {sharedChain(200) + "return serializeToJSON(chain)",
       "error: hostile.cfg:203:23: serializeToJSON: " + tooLarge},
      {sharedChain(150) + "return #string.split(serialize('x', chain), '\\n')", "302"},
      {sharedChain(16) + "return #serializeToJSON(chain), #serializeToJSON(chain, true)",
       "327677|4587517"},
      {"local t = {1}\nt[2] = t\nreturn deepcopy(t)",
       "error: hostile.cfg:3:16: deepcopy of a table that contains itself"},
      {"return serializeToJSON({a = 0/0, b = 1/0, c = -1/0, d = {-1/0}, e = 1})",
       "{\"a\": null,\"b\": null,\"c\": null,\"d\": [null],\"e\": 1}"},
      {"local r = math.Random(-1e308, 1e308)\nreturn r == math.floor(r), r >= -1e308, "
       "r <= 1e308",
       "true|true|true"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.script), c.expected) << c.script;
}

TEST(HostileData, ManyLocalsCompileInLinearTime) {
  quietRuntime();
  std::string text = "local v0 = 0\n";
  const int n = 200000;
  // Each local is the one before plus 1, starting at 0, so the last equals n. Every line looks up
  // a name among all the locals declared so far; a cost that grew with their number would make the
  // whole quadratic. No time is measured, so a slow compiler shows only as a slow run.
  for (int i = 1; i <= n; ++i)
    text += "local v" + std::to_string(i) + " = v" + std::to_string(i - 1) + " + 1\n";
  text += "return v" + std::to_string(n);
  EXPECT_EQ(outcome(text), std::to_string(n));
}

TEST(HostileData, SerializedNonFiniteNumbersReadBack) {
  quietRuntime();
  // NaN appears only as a value because it cannot be a table key; minus infinity is used as both
  // key and value.
  Ref<Table> t = record({{Value("nan"), Value(std::nan(""))},
                         {Value("inf"), Value(HUGE_VAL)},
                         {Value(-HUGE_VAL), Value(-HUGE_VAL)}});
  for (const Value& depth : {Value(), Value(0)}) {
    Ref<Table> env = Table::make();
    // The text is run as a script in a fresh table, so the serialiser must write these numbers as
    // expressions that compile and give the same value.
    runChunk(*compileScript(serialize(Value("x"), Value(t), depth), "x.cfg"), *env, {});
    Table& back = *env->rawget(Value("x")).asTable();
    // NaN is not equal to itself, so an equality check could never pass here.
    EXPECT_TRUE(std::isnan(back.rawget(Value("nan")).asNumber()));
    EXPECT_EQ(back.rawget(Value("inf")).asNumber(), HUGE_VAL);
    EXPECT_EQ(back.rawget(Value(-HUGE_VAL)).asNumber(), -HUGE_VAL);
  }
}

// The content root is one folder below base_, with outside beside it. A link can thus lead out of
// the root and still end at a file the test made and will remove.
class HostileContentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    quietRuntime();
    base_ = fs::temp_directory_path() / ("lorisa_hostile_data_" + std::to_string(::getpid()));
    fs::create_directories(base_ / "content" / "sub");
    fs::create_directories(base_ / "outside");
    // If this file were ever run it would set the global leaked, which the test looks for at the
    // end.
    std::ofstream(base_ / "outside" / "secret.cfg") << "leaked = true\nreturn 1";
    std::ofstream(base_ / "content" / "sub" / "real.cfg") << "return 'real'";
    setContentRoot((base_ / "content").string());
  }
  void TearDown() override {
    setContentRoot("");
    // remove_all deletes symbolic links themselves and does not follow them, so the link to
    // /dev/zero leaves the device alone.
    fs::remove_all(base_);
  }
  fs::path content(const std::string& name) const { return base_ / "content" / name; }
  fs::path base_;
};

TEST_F(HostileContentFiles, OnlyRegularFilesInsideTheContentFolderAreRead) {
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here. The
  // loader must find out what it is without waiting on it.
  ASSERT_EQ(::mkfifo(content("fifo.cfg").c_str(), 0600), 0);
  fs::create_directories(content("folder.cfg"));
  fs::create_symlink(base_ / "outside" / "secret.cfg", content("escape.cfg"));
  // Here a folder on the way is the link and the file at the end is an ordinary one. Looking only
  // at the last part of the path would let it through.
  fs::create_symlink(base_ / "outside", content("outdir"));
  // Reading this device would never reach an end. It is neither inside the folder nor a regular
  // file, and the message expected is the one about leading outside.
  fs::create_symlink("/dev/zero", content("zero.cfg"));
  // Links as such are allowed: this one ends inside the content folder and must load.
  fs::create_symlink(content("sub") / "real.cfg", content("inside.cfg"));
  // A link to nothing counts as no file at all, so it gets the ordinary message for a missing
  // path.
  fs::create_symlink(base_ / "nowhere.cfg", content("dangling.cfg"));
  // Joining an empty name leaves a trailing separator, so file names can be appended directly in
  // the messages.
  std::string root = content("").string();
  struct Case {
    const char* path;
    std::string error;
  } cases[] = {
      {"fifo", "Cannot load 'fifo': '" + root + "fifo.cfg' is not a regular file"},
      {"folder", "Cannot load 'folder': '" + root + "folder.cfg' is not a regular file"},
      {"escape", "Cannot load 'escape': '" + root + "escape.cfg' leads outside the content folder"},
      {"outdir/secret", "Cannot load 'outdir/secret': '" + root +
                            "outdir/secret.cfg' leads outside the content folder"},
      {"zero", "Cannot load 'zero': '" + root + "zero.cfg' leads outside the content folder"},
      {"dangling",
       "Cannot load 'dangling': no content file dangling.cfg and no code for that path"},
  };
  for (const Case& c : cases) {
    ContentResult r = doContent(c.path);
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_EQ(r.error, c.error);
  }
  // The refused files must not have run either; an error returned after running them would leave
  // this global set.
  EXPECT_TRUE(global("leaked").isNil());
  ContentResult linked = doContent("inside");
  ASSERT_TRUE(linked.ok) << linked.error;
  EXPECT_EQ(shown(linked.values), "real");
  // The stock loader reads any file by name, but only a regular one.
  setGlobal("fifo", Value(content("fifo.cfg").string()));
  // The FIFO is refused here too, with nil and a message instead of a wait.
  EXPECT_EQ(shown(evaluate("script_loadfile(fifo)")),
            "nil|'" + root + "fifo.cfg' is not a regular file");
}

}  // namespace
}  // namespace lo
