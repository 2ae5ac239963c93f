// The serialisers: line and compact forms, read-back, JSON, deepcopy and the nesting limit.
#include "engine/serialize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/class_registry.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "tests/test_support.h"

namespace lo {
namespace {

using namespace std::string_literals;

// Structural equality that also requires a table shared in a to be shared in b.
bool sameShape(const Value& a, const Value& b, std::map<const Table*, const Table*>& pairs) {
  // Anything but a pair of tables goes by plain equality, so a table against a number is simply
  // different.
  if (!a.isTable() || !b.isTable()) return a == b;
  const Table* ta = a.asTable();
  const Table* tb = b.asTable();
  // A table of a met before must lead to the same table of b again. The lookup goes by the tables
  // of a, so two separate tables of a that became one table in b are not told apart.
  if (auto it = pairs.find(ta); it != pairs.end()) return it->second == tb;
  // The pair is noted before the entries are walked, so a table that holds itself ends at the
  // lookup above instead of recursing forever.
  pairs[ta] = tb;
  // The walk below looks up only the keys of a; equal counts rule out additional keys in b.
  if (ta->count() != tb->count()) return false;
  bool same = true;
  ta->forEach([&](const Value& k, const Value& v) {
    // A table used as a key fails the comparison, since rawget on tb could not find a rebuilt
    // table by its identity. After the first difference the && skips the work for the remaining
    // entries.
    same = same && !k.isTable() && sameShape(v, tb->rawget(k), pairs);
  });
  return same;
}

bool sameShape(const Value& a, const Value& b) {
  std::map<const Table*, const Table*> pairs;
  return sameShape(a, b, pairs);
}

// Gives the list 1..n, or an empty table for n = 0.
Ref<Table> numbers(int n) {
  Ref<Table> t = Table::make();
  for (int i = 1; i <= n; ++i) t->push(Value(i));
  return t;
}

class SerializeTest : public ::testing::Test {
 protected:
  void SetUp() override { quietRuntime(); }
  // Runs serialized text in a fresh environment and gives the variable back.
  Value readBack(const std::string& text, const char* name) {
    // Each call gets a new environment, so `data = data or {}` starts from nothing and not from
    // the result of an earlier read-back.
    Ref<Table> env = Table::make();
    runChunk(*compileScript(text, "serialized"), *env, {});
    return env->rawget(Value(name));
  }
};

TEST_F(SerializeTest, LineFormExample) {
  Ref<Table> cfg = record(
      {{Value("a"), Value(1)}, {Value("b"), Value("x")}, {Value("items"), Value(list({1, 2}))}});
  // Each table gets its `or {}` line before the lines of its entries, because an assignment such
  // as cfg.items[1] = 1 needs cfg.items to exist when the text runs.
  EXPECT_EQ(serialize(Value("cfg"), Value(cfg)),
            "cfg = cfg or {}\ncfg.a = 1\ncfg.b = \"x\"\ncfg.items = cfg.items or {}\n"
            "cfg.items[1] = 1\ncfg.items[2] = 2\n");
}

TEST_F(SerializeTest, LineFormEdgeCases) {
  Ref<Table> shared = record({{Value("x"), Value(1)}});
  // The second meeting of a table is written as a reference to its first path, here d.b = d.a,
  // which keeps it one table after reading back.
  EXPECT_EQ(serialize(Value("d"),
                      Value(record({{Value("a"), Value(shared)}, {Value("b"), Value(shared)}}))),
            "d = d or {}\nd.a = d.a or {}\nd.a.x = 1\nd.b = d.a\n");
  EXPECT_EQ(serialize(Value("e"), Value(Table::make())), "e = e or {}\n");
  Ref<Table> keys = record({{Value("end"), Value(1)},
                            {Value("a b"), Value(2)},
                            {Value(3), Value(3)},
                            {Value(true), Value(4)},
                            {Value("k10"), Value(5)},
                            {Value("k2"), Value(6)},
                            {Value("_ok1"), Value(fn([](Args) -> Values { return {}; }))}});
  // Natural order puts k2 before k10. The word end needs brackets although it is made of letters,
  // because it is reserved in the script language. The function under _ok1 gets no line at all.
  EXPECT_EQ(serialize(Value("d"), Value(keys)),
            "d = d or {}\nd.k2 = 6\nd.k10 = 5\nd[3] = 3\nd[\"a b\"] = 2\nd[\"end\"] = 1\n"
            "d[true] = 4\n");
  // The s suffix keeps the zero byte and what follows it in the string. A newline is written as a
  // backslash and a real line break, and the zero byte takes three digits, so that a digit after
  // it could not be read as part of the escape.
  EXPECT_EQ(serialize(Value("s"), Value("q\"b\\n\nr\rz\0!"s)),
            "s = \"q\\\"b\\\\n\\\nr\\rz\\000!\"\n");
  // The fourth argument takes the place of the line break at the end of the statement; the nil
  // before it leaves the line form in force.
  EXPECT_EQ(serialize(Value("x"), Value(1.5), Value(), Value("END")), "x = 1.5END");
  // A table key has no text that would find the same key again, so it raises instead of being left
  // out.
  EXPECT_EQ(errorOf([] {
              serialize(Value("k"), Value(record({{Value(Table::make()), 1}})));
            }),
            "Trying to serialize a key that is a table");
}

TEST_F(SerializeTest, TiesOfNaturalOrderAreBrokenByBytes) {
  // a1 and a01 are equal in natural order, as both hold the number 1. Bytes then decide: '0' comes
  // before '1' in the second place, so a01 is first whichever key was inserted first.
  Ref<Table> one = record({{Value("a1"), Value(1)}, {Value("a01"), Value(1)}});
  Ref<Table> two = record({{Value("a01"), Value(1)}, {Value("a1"), Value(1)}});
  EXPECT_EQ(serialize(Value("t"), Value(one)), "t = t or {}\nt.a01 = 1\nt.a1 = 1\n");
  EXPECT_EQ(serialize(Value("t"), Value(one)), serialize(Value("t"), Value(two)));
}

TEST_F(SerializeTest, CompactOutputDoesNotDependOnStorageOrder) {
  // One table met twice in a compact part is written where it comes first in the written order.
  Ref<Table> shared = list({1});
  Ref<Table> one = record({{Value("b"), Value(shared)}, {Value("a"), Value(shared)}});
  Ref<Table> two = record({{Value("a"), Value(shared)}, {Value("b"), Value(shared)}});
  Ref<Table> items = list({Value(list({"x"})), Value(list({"y"}))});
  one->rawset(Value("z"), Value(items));
  two->rawset(Value("z"), Value(items));
  std::string text = serialize(Value("c"), Value(two), Value(0));
  // Key b is missing because its table was already written under a. A list of numbers stays on one
  // line, while a list holding a string or a table gets a line for each item.
  EXPECT_EQ(text,
            "c = {\n\ta = { 1, },\n\tz = {\n\t\t{\n\t\t\t\"x\",\n\t\t},\n\t\t{\n\t\t\t\"y\""
            ",\n\t\t},\n\t},\n}");
  EXPECT_EQ(serialize(Value("c"), Value(one), Value(0)), text);
}

TEST_F(SerializeTest, CompactForms) {
  Ref<Table> meta = record({{Value("delay"), Value(1500)},
                            {Value("traits"), Value("c1rich")},
                            {Value("trigger"), Value("spawn")}});
  // Depth 0 turns the variable itself into one constructor, so there is no `or {}` line and no
  // line break after the closing brace.
  EXPECT_EQ(serialize(Value("meta"), Value(meta), Value(0)),
            "meta = {\n\tdelay = 1500,\n\ttraits = \"c1rich\",\n\ttrigger = \"spawn\",\n}");
  Ref<Table> v = record({{Value("x"), Value(1)},
                         {Value("a"), Value(list({1, 2}))},
                         {Value("b"), Value(record({{Value("c"), Value(record({{Value("d"), 1}}))},
                                                    {Value("s"), Value(list({"p", "q"}))}}))}});
  // With 2, v itself is still written as lines and its sub-tables a and b become constructors.
  // Inside b the table c fits on one line, but s holds strings and is spread out.
  EXPECT_EQ(
      serialize(Value("v"), Value(v), Value(2)),
      "v = v or {}\nv.a = { 1, 2, }\nv.b = {\n\tc = { d=1, },\n\ts = {\n\t\t\"p\",\n\t\t\"q\",\n"
      "\t},\n}\nv.x = 1\n");
  // A negative depth means the line form throughout, the same as giving none.
  EXPECT_EQ(serialize(Value("v"), Value(v), Value(-1)), serialize(Value("v"), Value(v)));
  // Thirty numbers are the most that stay on one line; the thirty-first below moves every item to
  // a line of its own.
  EXPECT_EQ(serialize(Value("n"), Value(numbers(30)), Value(0)).substr(0, 14), "n = { 1, 2, 3,");
  std::string many = serialize(Value("n"), Value(numbers(31)), Value(0));
  EXPECT_EQ(many.substr(0, 12), "n = {\n\t1,\n\t2");
  EXPECT_EQ(many.substr(many.size() - 6), "\t31,\n}");
  Ref<Table> mixed = list({1, 2});
  mixed->rawset(Value("z"), Value(true));
  mixed->rawset(Value("k"), Value(fn([](Args) -> Values { return {}; })));
  // List items come first without keys, then the named keys in order, though z was inserted before
  // k. A function appears as the text "function" here, whereas the line form leaves it out.
  EXPECT_EQ(serialize(Value("m"), Value(mixed), Value(0)), "m = { 1, 2, k=\"function\", z=true, }");
}

TEST_F(SerializeTest, HookMarksAndTablesMetAgainInACompactPart) {
  // Two numbers would fit on one line; the inline mark set to false on the hook is what spreads
  // them.
  Ref<Table> marked = list({1, 2});
  marked->setHook(record({{Value("__allowCompactSerialize"), Value(true)},
                          {Value("__allowInlineSerialize"), Value(false)}})
                      .get());
  // Depth 2 would write d.n as a constructor, as it does for v.a in CompactForms. The mark on its
  // hook overrules the depth and keeps it in lines.
  Ref<Table> never = list({3});
  never->setHook(record({{Value("__allowCompactSerialize"), Value(false)}}).get());
  Ref<Table> d = record({{Value("m"), Value(marked)}, {Value("n"), Value(never)}});
  EXPECT_EQ(serialize(Value("d"), Value(d), Value(2)),
            "d = d or {}\nd.m = {\n\t1,\n\t2,\n}\nd.n = d.n or {}\nd.n[1] = 3\n");

  Ref<Table> s = list({1});
  // While the constructor of c is being evaluated there is no c.a to refer to, so the second
  // meeting under b is dropped and reported by a print.
  Ref<Table> twice = record({{Value("a"), Value(s)}, {Value("b"), Value(s)}});
  EXPECT_EQ(serialize(Value("c"), Value(twice), Value(0)), "c = {\n\ta = { 1, },\n}");
  // Stops the test here if nothing was printed, since the next line indexes the first entry.
  ASSERT_EQ(rt().prints.size(), 1u);
  EXPECT_EQ(rt().prints[0], "Error: value marked as 'illegal' ({1})");
}

TEST_F(SerializeTest, MissingVariablesAndNames) {
  // A nil value makes serialize look the name up among the globals. An unknown name gives empty
  // text and a print, not an error.
  EXPECT_EQ(serialize(Value("nothingHere"), Value()), "");
  EXPECT_EQ(rt().prints, std::vector<std::string>{"Variable 'nothingHere' does not exist"});
  setGlobal("present", Value(7));
  EXPECT_EQ(serialize(Value("present"), Value()), "present = 7\n");
  EXPECT_EQ(evaluate("table.serialize('present')")[0].str(), "present = 7\n");
  // The first argument has to be a name; a number is reported through the recorded assertions and
  // the result is not used.
  serialize(Value(5), Value(1));
  EXPECT_EQ(rt().assertions,
            std::vector<std::string>{"Argument to serialize should be the *name* of a variable"});
}

TEST_F(SerializeTest, ReadingBackRebuildsAnEqualTable) {
  Ref<Table> shared = record({{Value("v"), Value(1)}});
  Ref<Table> holes = Table::make();
  // Gaps at 3 and from 5 to 9 make sure that each value comes back under its own index and is not
  // moved up to close the holes.
  for (int k : {1, 2, 4, 10}) holes->rawset(Value(k), Value(k * 10));
  Ref<Table> data = record({
      {Value("list"), Value(holes)},
      {Value("deep"),
       Value(record({{Value("er"), Value(record({{Value("text"), Value("a \"q\"\n\\ \r\0z"s)},
                                                 {Value("flag"), Value(false)}}))}}))},
      {Value("shared1"), Value(shared)},
      {Value("shared2"), Value(shared)},
      {Value("inner"), Value(record({{Value("again"), Value(shared)}}))},
      {Value(3), Value("three")},
      {Value("odd key"), Value(-1.5)},
      {Value(true), Value(0.1)},
      {Value("mixed"), Value(list({1, 2}))},
      {Value("empty"), Value(Table::make())},
      {Value("goto"), Value(1)},
  });
  // Gives one table both list items and a named key.
  data->rawget(Value("mixed")).asTable()->rawset(Value("k"), Value("v"));
  // A cycle can be written in the line form, because data already exists when the line for
  // data.self runs.
  data->rawset(Value("self"), Value(data));

  Value back = readBack(serialize(Value("data"), Value(data)), "data");
  EXPECT_TRUE(sameShape(Value(data), back)) << serialize(Value("data"), back);
  Table& b = *back.asTable();
  // Tables are equal only when they are the same table, so these two checks prove identity and not
  // just like contents.
  EXPECT_EQ(b.rawget(Value("shared1")), b.rawget(Value("shared2")));
  EXPECT_EQ(b.rawget(Value("self")), back);

  // A constructor cannot always refer back to a table met before, as
  // HookMarksAndTablesMetAgainInACompactPart shows. The cycle and the additional uses of shared
  // are therefore removed before the compact depths are tried.
  data->rawset(Value("self"), Value());
  data->rawset(Value("inner"), Value());
  data->rawset(Value("shared2"), Value());
  for (int depth : {0, 1, 2, 3}) {
    Value compact = readBack(serialize(Value("data"), Value(data), Value(depth)), "data");
    EXPECT_TRUE(sameShape(Value(data), compact)) << depth;
  }
}

TEST_F(SerializeTest, ATableMetAgainIsMadeBeforeTheLinesThatReadIt) {
  Ref<Table> inner = list({1});
  // The same table is reached as x.aB and as x.a[1]. Sorting whole paths by bytes would put x.aB
  // first, since 'B' (66) is below '[' (91), and its line would then read x.a[1] before it was
  // made. The expected text finishes everything under x.a first.
  Ref<Table> t = record({{Value("aB"), Value(inner)}, {Value("a"), Value(list({Value(inner)}))}});
  std::string text = serialize(Value("x"), Value(t));
  EXPECT_EQ(text,
            "x = x or {}\nx.a = x.a or {}\nx.a[1] = x.a[1] or {}\nx.a[1][1] = 1\nx.aB = x.a[1]\n");
  EXPECT_TRUE(sameShape(Value(t), readBack(text, "x")));
}

TEST_F(SerializeTest, JsonWriter) {
  EXPECT_EQ(serializeToJSON(Value()), "null");
  // An empty table has no keys that would tell a list from a map, and it is written as a list.
  EXPECT_EQ(serializeToJSON(Value(Table::make())), "[]");
  EXPECT_EQ(serializeToJSON(Value(record({{Value("a"), 1}, {Value("b"), 2}}))),
            "{\"a\": 1,\"b\": 2}");
  EXPECT_EQ(serializeToJSON(Value(list({1, "x\"", true}))), "[1,\"x\\\"\",true]");
  Ref<Table> pretty = record({{Value("b"), Value(list({1, 2}))},
                              {Value("a"), Value(1)},
                              {Value("c"), Value(Table::make())}});
  // The pretty form also sorts its keys: b was inserted before a.
  EXPECT_EQ(serializeToJSON(Value(pretty), true),
            "{\n\t\"a\":1, \n\t\"b\":[\n\t\t1, \n\t\t2\n\t], \n\t\"c\":[\n\t]\n}");
  // The first key decides on an object, whose keys must be strings, so the number key 2 raises.
  EXPECT_EQ(errorOf([] {
              serializeToJSON(Value(record({{Value("a"), 1}, {Value(2), 3}})));
            }),
            "Cannot serialize a 'number' key: '2");
  Ref<Table> loop = Table::make();
  loop->rawset(Value("me"), Value(loop));
  EXPECT_EQ(errorOf([&] { serializeToJSON(Value(loop)); }),
            "Trying to save a recursive table into JSON. Impossibru!");
  Ref<Table> twice = list({1});
  // Only a table inside itself is an error. One that is met twice side by side is written out
  // twice.
  EXPECT_EQ(serializeToJSON(Value(list({Value(twice), Value(twice)}))), "[[1],[1]]");
  // Breaks the cycle, because a table that holds a counted reference to itself would never be
  // released.
  loop->rawset(Value("me"), Value());
}

TEST_F(SerializeTest, DeepcopyCopiesEverythingOnce) {
  Ref<Table> shared = list({1});
  Ref<Table> hook = record({{Value("__allowInlineSerialize"), Value(false)}});
  Ref<Table> src = record({{Value("a"), Value(shared)}, {Value("b"), Value(shared)}});
  src->setHook(hook.get());
  Value copy = deepcopy(Value(src));
  Table& c = *copy.asTable();
  EXPECT_TRUE(sameShape(c.rawget(Value("a")), Value(shared)));
  EXPECT_EQ(c.rawget(Value("a")), c.rawget(Value("b")));  // shared in the copy too
  // The copy shares its own new table under a and b, and that table is not the one of the source.
  EXPECT_NE(c.rawget(Value("a")), Value(shared));
  ASSERT_NE(c.hook(), nullptr);
  // A plain hook table is copied along with its owner; the class table further down is the
  // exception.
  EXPECT_NE(c.hook(), hook.get());
  EXPECT_TRUE(c.hook()->rawget(Value("__allowInlineSerialize")).isFalse());
  EXPECT_EQ(deepcopy(Value("s")), Value("s"));

  createNativeClass("DeepcopyTestClass");
  Ref<Table> cls = setupClassTable(Value("DeepcopyTestClass"));
  Ref<Table> instance = record({{Value("hp"), Value(3)}});
  instance->setHook(cls.get());
  EXPECT_EQ(deepcopy(Value(instance)).asTable()->hook(), cls.get());  // classes are shared
  Ref<Table> loop = Table::make();
  loop->rawset(Value(1), Value(loop));
  // Unlike copyTable, which rebuilds cycles, deepcopy refuses them.
  EXPECT_EQ(errorOf([&] { deepcopy(Value(loop)); }), "deepcopy of a table that contains itself");
  loop->rawset(Value(1), Value());
}

// x nested `levels` deep, as a content file builds it with repeated `x = {x}` statements.
Value nestedByScript(int levels) {
  // The empty table counts as level 1 and each further statement wraps it once more, so levels = 3
  // gives {{{}}}. No statement nests its braces, which lets a script build tables much deeper than
  // a constructor it could parse.
  std::string text = "x = {}\n";
  for (int i = 1; i < levels; ++i) text += "x = {x}\n";
  // Runs in the globals, so x keeps its last value after the call; WritesOnlyWhatReadsBack relies
  // on that.
  runChunk(*compileScript(text, "deep.cfg"), globals(), {});
  return global("x");
}

TEST_F(SerializeTest, WalksOverTablesRaiseOnNestingDeeperThanTheLimit) {
  struct Case {
    // Also the start of the expected message, which is why both JSON forms carry the same name.
    const char* what;
    std::function<void(const Value&)> walk;
  };
  const Case cases[] = {
      {"serializeToJSON", [](const Value& v) { serializeToJSON(v); }},
      {"serializeToJSON", [](const Value& v) { serializeToJSON(v, true); }},
      {"deepcopy", [](const Value& v) { deepcopy(v); }},
      {"table.tostring", [](const Value& v) { tableToString(v); }},
      {"copy", [](const Value& v) { copyTable(v, Value(true)); }},
      {"contains", [](const Value& v) { tableContains(v, Value(7), true); }},
  };
  // Exactly the limit must still pass. The search for 7 finds nothing, so it too goes down to the
  // innermost table.
  Value atLimit = nestedByScript(kMaxTableNesting);
  for (const Case& c : cases) EXPECT_EQ(errorOf([&] { c.walk(atLimit); }), "(no error)") << c.what;
  EXPECT_EQ(deepcopy(atLimit).asTable()->count(), 1u);
  // At this depth a walk that recursed to the bottom could use up the stack, so the limit has to
  // stop it on the way down.
  Value deeper = nestedByScript(200000);
  for (const Case& c : cases)
    EXPECT_EQ(errorOf([&] { c.walk(deeper); }),
              std::string(c.what) + ": nesting deeper than 1000 levels");
}

// serialize writes no deeper than its text reads back, in the line form, the compact form and
// with a table met again inside a compact part.
TEST_F(SerializeTest, WritesOnlyWhatReadsBack) {
  // Nil gives lines only, 0 braces only, and 100 changes from lines to braces part of the way
  // down.
  for (const Value& compact : {Value(), Value(0), Value(1), Value(100)}) {
    Value atLimit = nestedByScript(kMaxSerializeNesting);
    Value back = readBack(serialize(Value("x"), atLimit, compact), "x");
    EXPECT_TRUE(sameShape(atLimit, back)) << toText(compact);
    // One level more raises. This call also leaves x at 200 levels, which the script expression
    // after the loop serializes.
    EXPECT_EQ(errorOf([&] { serialize(Value("x"), nestedByScript(kMaxSerializeNesting + 1)); }),
              "serialize: nesting deeper than 199 levels");
  }
  EXPECT_EQ(errorOf([] { evaluate("serialize(\"x\")"); }),
            "expression:1:10: serialize: nesting deeper than 199 levels");

  // A table 142 levels down x.a is met again inside x.b, which is written compact: the path to
  // it adds to the braces around it.
  Ref<Table> deep = nestedByScript(150).asTable();
  Value shared(deep);
  // Each step goes down one level, so shared is a table inside deep and still has 10 of its 150
  // levels below it.
  for (int i = 0; i < 140; ++i) shared = shared.asTable()->rawget(Value(1));
  Ref<Table> compactHook = record({{Value("__allowCompactSerialize"), Value(true)}});
  // With 142 levels of path, 50 wrappers come to 192 and 60 to 202, on either side of the limit of
  // 199.
  for (int wrappers : {50, 60}) {
    Ref<Table> wrapped = list({shared});
    for (int i = 1; i < wrappers; ++i) wrapped = list({Value(wrapped)});
    // The mark makes x.b compact although no depth is passed to serialize.
    wrapped->setHook(compactHook.get());
    Ref<Table> top = record({{Value("a"), Value(deep)}, {Value("b"), Value(wrapped)}});
    if (wrappers == 60) {
      EXPECT_EQ(errorOf([&] { serialize(Value("x"), Value(top)); }),
                "serialize: nesting deeper than 199 levels");
      continue;
    }
    Value back = readBack(serialize(Value("x"), Value(top)), "x");
    EXPECT_TRUE(sameShape(Value(top), back));
  }
}

TEST_F(SerializeTest, SerializeTableWritesTheTextAndReportsAFileItCannotWrite) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "lorisa_serialize_test";
  std::filesystem::create_directories(dir);
  std::string file = (dir / "out.cfg").string();
  SerializedFile r = serializeTable(Value("x"), Value(1), file);
  // The text of serialize ends in one line break and serializeTable adds another; the file holds
  // the same bytes as the result.
  EXPECT_EQ(r.text, "x = 1\n\n");
  EXPECT_EQ(r.error, "");
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x = 1\n\n");
  // The parent directory is missing, so the file cannot be opened. The text is still returned,
  // next to the error.
  SerializedFile bad = serializeTable(Value("x"), Value(1), (dir / "no" / "such" / "f").string());
  EXPECT_EQ(bad.text, "x = 1\n\n");
  EXPECT_NE(bad.error.find("No such file or directory"), std::string::npos);
  std::filesystem::remove_all(dir);
  // This Linux device can be opened, but writes to it fail for lack of space. So short a text may
  // stay in a buffer until the flush or close, so the failure has to be noticed there as well.
  // Systems without the device skip the check.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(serializeTable(Value("x"), Value(1), "/dev/full").error,
              "/dev/full: No space left on device");
  }
}

}  // namespace
}  // namespace lo
