// The table library: copies by depth, copy_into, tostring, lists, removal, unpack and randomize.
#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "tests/engine/library_test_support.h"

namespace lo {
namespace {

class TableLibrary : public LibraryTest {
 protected:
  static Value k(const char* s) { return Value(s); }
  // Reads only the list part, up to length(); named keys do not show in the result.
  static std::vector<double> numbers(const Table& t) {
    std::vector<double> out;
    for (size_t i = 1; i <= t.length(); ++i) out.push_back(t.rawget(Value(double(i))).asNumber());
    return out;
  }
  static Ref<Table> nums(std::initializer_list<double> xs) {
    auto t = Table::make();
    for (double x : xs) t->push(Value(x));
    return t;
  }
};

TEST_F(TableLibrary, CopySharesOrCopiesByDepth) {
  auto shared = list({Value(1)});
  auto src = record({{k("a"), Value(shared)}, {k("b"), Value(shared)}, {k("n"), Value(5)}});
  // True sets no depth limit, so the sub-table under a and b is copied too, but just once.
  Ref<Table> deep = copyTable(Value(src), Value(true));
  Value a = deep->rawget(k("a"));
  EXPECT_NE(a.asTable(), shared.get());
  EXPECT_EQ(a, deep->rawget(k("b")));  // one new sub-table under both keys
  EXPECT_EQ(deep->rawget(k("n")).asNumber(), 5);
  // Nil, 0, false and 1 all copy the top level only and leave the sub-tables shared with the
  // source.
  for (Value depth : {Value(), Value(0), Value(false), Value(1)})
    EXPECT_EQ(copyTable(Value(src), depth)->rawget(k("a")).asTable(), shared.get());
  // A negative depth goes below the top level, as true does.
  EXPECT_NE(copyTable(Value(src), Value(-1))->rawget(k("a")).asTable(), shared.get());

  // Depth 2 copies one nested level and shares the next.
  auto inner = list({Value(2)});
  auto nested = record({{k("outer"), Value(record({{k("inner"), Value(inner)}}))}});
  // The top table is level 1 and outer level 2, so both are new, while inner on level 3 is still
  // the table of the source.
  Ref<Table> two = copyTable(Value(nested), Value(2));
  EXPECT_NE(two->rawget(k("outer")), nested->rawget(k("outer")));
  EXPECT_EQ(two->rawget(k("outer"))["inner"].asTable(), inner.get());
}

TEST_F(TableLibrary, CyclesSurviveADeepCopy) {
  auto parent = Table::make();
  auto child = record({{k("parent"), Value(parent)}});
  parent->rawset(k("child"), Value(child));
  parent->rawset(k("self"), Value(parent));
  // Each new table has to be known before its entries are copied. Otherwise child would lead back
  // to parent and the copy would never end.
  Ref<Table> copy = copyTable(Value(parent), Value(true));
  Table* c = copy->rawget(k("child")).asTable();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, child.get());
  // The back reference must point into the copy; pointing at parent would tie the two structures
  // together.
  EXPECT_EQ(c->rawget(k("parent")).asTable(), copy.get());
  EXPECT_EQ(copy->rawget(k("self")).asTable(), copy.get());
  // Both structures hold themselves in a cycle, and counted references alone would never free
  // them.
  parent->clear();
  copy->clear();
}

TEST_F(TableLibrary, CopyIntoOverwriteAndMerge) {
  auto src = record({{k("points"), Value(5)}, {k("pos"), Value(record({{k("x"), Value(1)}}))}});
  auto keep = record({{k("points"), Value(10)}, {k("pos"), Value(3)}});
  // The third argument copies sub-tables and the false after it turns overwriting off, so points
  // stays 10.
  copyInto(keep, Value(src), Value(true), Value(false));
  EXPECT_EQ(keep->rawget(k("points")).asNumber(), 10);
  Value pos = keep->rawget(k("pos"));
  ASSERT_TRUE(pos.isTable());  // a table replaces a non-table even with overwrite off
  // The table that replaced the 3 is a copy, so changing it later leaves src alone.
  EXPECT_NE(pos, src->rawget(k("pos")));
  EXPECT_EQ(pos["x"].asNumber(), 1);

  auto over = record({{k("points"), Value(10)}, {k("pos"), Value(record({{k("y"), Value(2)}}))}});
  Table* present = over->rawget(k("pos")).asTable();
  // Overwriting is on when the argument is left out, so points becomes 5. A table meeting a table
  // is merged, which keeps y and the identity that other holders of pos depend on.
  copyInto(over, Value(src), Value(true));
  EXPECT_EQ(over->rawget(k("points")).asNumber(), 5);
  EXPECT_EQ(over->rawget(k("pos")).asTable(), present);  // merged into the present table
  EXPECT_EQ(present->rawget(k("x")).asNumber(), 1);
  EXPECT_EQ(present->rawget(k("y")).asNumber(), 2);

  // A source that is not a table changes nothing, and the target comes back as it was.
  Ref<Table> untouched = copyInto(keep, Value(4), Value(true));
  EXPECT_EQ(untouched.get(), keep.get());
  // An empty Ref as target gets a new table, so callers must use the returned one.
  EXPECT_NE(copyInto(Ref<Table>(), Value(src), Value()).get(), nullptr);
}

TEST_F(TableLibrary, CopyIntoHookOption) {
  auto hook = record({{k("m"), Value(1)}});
  auto src = Table::make();
  src->setHook(hook.get());
  // "set" and true share the hook itself, and leaving the option out gives the target no hook. A
  // number, as below, makes a copy of the hook.
  EXPECT_EQ(copyInto(Table::make(), Value(src), Value(), Value(), Value("set"))->hook(),
            hook.get());
  EXPECT_EQ(copyInto(Table::make(), Value(src), Value(), Value(), Value(true))->hook(), hook.get());
  EXPECT_EQ(copyInto(Table::make(), Value(src), Value())->hook(), nullptr);
  Ref<Table> target = copyInto(Table::make(), Value(src), Value(), Value(), Value(1));
  Table* copied = target->hook();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, hook.get());
  EXPECT_EQ(copied->rawget(k("m")).asNumber(), 1);
}

TEST_F(TableLibrary, ToStringForm) {
  auto t = list({Value(1), Value(2)});
  t->rawset(k("k"), Value(3));
  EXPECT_EQ(tableToString(Value(t)), "{1,2,k=3}");
  auto odd = record({{k("two words"), Value("a\"b\\c\nd\re")}, {Value(true), Value(false)}});
  // A table met again while it is being written appears as <table>, which ends the recursion.
  odd->rawset(k("self"), Value(odd));
  EXPECT_EQ(tableToString(Value(odd)),
            "{[\"two words\"]=\"a\\\"b\\\\c\\\nd\\re\",[true]=false,self=<table>}");
  auto keyed = Table::make();
  keyed->rawset(Value(keyed), Value(1));  // a key already written is left out
  keyed->rawset(Value(list({Value(9)})), Value(2));
  EXPECT_EQ(tableToString(Value(keyed)), "{[{9}]=2}");
  EXPECT_EQ(tableToString(Value(1.5)), "1.5");
  EXPECT_EQ(tableToString(Value("plain")), "plain");
  // The length is passed explicitly because a plain C string would stop at the zero byte.
  EXPECT_EQ(quoteString(std::string_view("a\0b", 3)), "\"a\\000b\"");
  // The table holds itself as a key, which is a cycle just as a value would be, so it is emptied
  // by hand.
  keyed->clear();
  odd->clear();
}

TEST_F(TableLibrary, NaturalCompare) {
  // Leading zeros do not count, so x007 and x7 are equal; serialize needs its byte order for such
  // ties. A digit sorts before a letter, which puts a9 before ab, and a text that ends first is
  // the smaller one.
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {"level10", "level9", 1}, {"level9", "level10", -1}, {"a", "a", 0},  {"a", "a1", -1},
      {"a1b", "a1c", -1},       {"b", "a10", 1},           {"", "", 0},    {"", "x", -1},
      {"x007", "x7", 0},        {"x1y2", "x1y10", -1},     {"10", "9", 1}, {"a9", "ab", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(naturalCompare(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

TEST_F(TableLibrary, ContainsAndArrays) {
  auto inner = list({Value("deep")});
  auto t = record({{k("a"), Value(1)}, {k("sub"), Value(inner)}});
  inner->push(Value(t));  // a cycle is searched once
  EXPECT_TRUE(tableContains(Value(t), Value(1)));
  // Without the third argument only the top level is searched, so a value inside sub is not found.
  EXPECT_FALSE(tableContains(Value(t), Value("deep")));
  EXPECT_TRUE(tableContains(Value(t), Value("deep"), true));
  EXPECT_FALSE(tableContains(Value(t), Value("nope"), true));
  EXPECT_FALSE(tableContains(Value(t), Value("a")));
  // The fifth argument searches the keys as well; the line above shows that they are ignored by
  // default.
  EXPECT_TRUE(tableContains(Value(t), Value("a"), false, false, true));
  // Nil is never contained, and a first argument that is not a table contains nothing, even when
  // it equals the value.
  EXPECT_FALSE(tableContains(Value(t), Value()));
  EXPECT_FALSE(tableContains(Value(3), Value(3)));
  EXPECT_TRUE(isArray(*Table::make()));
  EXPECT_TRUE(isArray(*list({Value(1), Value(2)})));
  EXPECT_FALSE(isArray(*t));
  auto gap = list({Value(1)});
  // Index 2 is missing, and an array needs every index from 1 on without a gap.
  gap->rawset(Value(3), Value(3));
  EXPECT_FALSE(isArray(*gap));
  EXPECT_TRUE(isName("_a1") && !isName("1a") && !isName("") && !isName("a-b"));
  // inner and t hold each other, so one of them is emptied to let both be freed.
  inner->clear();
}

TEST_F(TableLibrary, RemoveItem) {
  struct Case {
    std::vector<double> before;
    double value;
    Value all;
    // The number of items removed, or false when there were none. Without the all flag only the
    // first match goes, which gives 1. In {2,2,2} the matches are neighbours, so moving the rest
    // up after a removal must not make the search skip one.
    Value want;
    std::vector<double> after;
  } cases[] = {
      {{1, 2, 2, 3}, 2, Value(true), Value(2), {1, 3}},
      {{1, 2, 2, 3}, 2, Value(), Value(1), {1, 2, 3}},
      {{1, 2, 2, 3}, 9, Value(true), Value(false), {1, 2, 2, 3}},
      {{2, 2, 2}, 2, Value(true), Value(3), {}},
      {{}, 1, Value(), Value(false), {}},
  };
  for (const Case& c : cases) {
    auto t = Table::make();
    for (double x : c.before) t->push(Value(x));
    EXPECT_EQ(first(call("table.remove_item", {Value(t), Value(c.value), c.all})), c.want);
    EXPECT_EQ(numbers(*t), c.after);
  }
}

TEST_F(TableLibrary, MaxIndexAndIndexOf) {
  // The key x is not a number and plays no part in the highest index, even though its value 99 is
  // the largest.
  auto t = record({{Value(1), k("one")}, {Value(7), k("seven")}, {k("x"), Value(99)}});
  Values r = call("table.max_index", {Value(t)});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].asNumber(), 7);
  EXPECT_EQ(r[1].str(), "seven");
  EXPECT_TRUE(call("table.max_index", {Value(record({{k("x"), Value(1)}}))}).empty());
  // With negative keys only, the answer is -2; a search that started from 0 would find none.
  EXPECT_EQ(
      call("table.max_index", {Value(record({{Value(-2), Value(1)}, {Value(-5), Value(1)}}))})[0]
          .asNumber(),
      -2);
  EXPECT_EQ(first(call("table.index_of", {Value(t), k("seven")})).asNumber(), 7);
  // The result is the key that holds the value, which may be a string as well as an index.
  EXPECT_EQ(first(call("table.index_of", {Value(t), Value(99)})).str(), "x");
  EXPECT_TRUE(first(call("table.index_of", {Value(t), Value(5)})).isNil());
}

TEST_F(TableLibrary, Unpack10PadsToFourOrTen) {
  // Up to 4 items give 4 results and 5 to 10 items give 10, with nil in the unused places. Longer
  // lists are returned in full without padding.
  struct Case {
    size_t items;
    size_t results;
  } cases[] = {{0, 4}, {3, 4}, {4, 4}, {5, 10}, {10, 10}, {11, 11}, {14, 14}};
  for (const Case& c : cases) {
    auto t = Table::make();
    for (size_t i = 1; i <= c.items; ++i) t->push(Value(double(i)));
    Values r = call("unpack10", {Value(t)});
    ASSERT_EQ(r.size(), c.results) << c.items;
    for (size_t i = 0; i < r.size(); ++i)
      EXPECT_EQ(r[i], i < c.items ? Value(double(i + 1)) : Value()) << c.items << " at " << i;
  }
}

TEST_F(TableLibrary, ListOperations) {
  auto t = nums({2, 3});
  EXPECT_EQ(first(call("table.push_front", {Value(t), Value(1)})).asNumber(), 1);
  EXPECT_EQ(first(call("table.push_back", {Value(t), Value(4)})).asNumber(), 4);
  EXPECT_EQ(numbers(*t), (std::vector<double>{1, 2, 3, 4}));
  // 3 is already in the list, so nothing is added and the result is false; 5 is new and goes to
  // the end.
  EXPECT_FALSE(first(call("table.insert_if_unique", {Value(t), Value(3)})).asBool());
  EXPECT_TRUE(first(call("table.insert_if_unique", {Value(t), Value(5)})).asBool());
  EXPECT_EQ(first(call("table.pop_front", {Value(t)})).asNumber(), 1);
  EXPECT_EQ(first(call("table.pop_back", {Value(t)})).asNumber(), 5);
  EXPECT_EQ(numbers(*t), (std::vector<double>{2, 3, 4}));
  call("table.append_table", {Value(t), Value(nums({8, 9}))});
  EXPECT_EQ(numbers(*t), (std::vector<double>{2, 3, 4, 8, 9}));
  auto empty = Table::make();
  // Taking from an empty list gives no results at all, not a nil.
  EXPECT_TRUE(call("table.pop_front", {Value(empty)}).empty());
  EXPECT_TRUE(call("table.pop_back", {Value(empty)}).empty());
  EXPECT_TRUE(first(call("table.empty", {Value(empty)})).asBool());
  // iempty looks at the list part only, so a table with just a named key counts as empty here but
  // not for table.empty.
  EXPECT_TRUE(first(call("table.iempty", {Value(record({{k("a"), Value(1)}}))})).asBool());
  EXPECT_FALSE(first(call("table.empty", {Value(record({{k("a"), Value(1)}}))})).asBool());
  EXPECT_EQ(first(call("table.count", {Value(record({{k("a"), Value(1)}, {Value(1), Value(1)}}))}))
                .asNumber(),
            2);
  EXPECT_FALSE(first(call("table.is_array", {Value(record({{k("a"), Value(1)}}))})).asBool());
  EXPECT_TRUE(first(call("table.is_array", {Value(t)})).asBool());
  EXPECT_EQ(first(call("table.tostring", {Value(t)})).str(), "{2,3,4,8,9}");
  EXPECT_EQ(first(call("table.key_to_str", {k("a b")})).str(), "[\"a b\"]");
  EXPECT_EQ(first(call("table.val_to_str", {k("a")})).str(), "\"a\"");
}

TEST_F(TableLibrary, RandomizeDrawsOverTheRemainingLength) {
  std::vector<double> draws;
  std::vector<double> answers{2, 3, 1, 1};
  // Stands in for math.Random: it notes the upper bound it is asked for and returns a prepared
  // answer, which makes the shuffle repeatable. It refers to the local vectors, so it must not be
  // called after this test. A fifth draw would read past the end of answers.
  globalTable("math").rawset(k("Random"), fn([&](Args a) -> Values {
                               draws.push_back(arg(a, 0).asNumber());
                               return {Value(answers[draws.size() - 1])};
                             }));
  auto t = nums({10, 20, 30, 40});
  call("table.randomize", {Value(t)});
  // The bound shrinks by one with each item taken, so each draw can only pick from what is left.
  EXPECT_EQ(draws, (std::vector<double>{4, 3, 2, 1}));
  // Take 2nd of {10,20,30,40}, then 3rd of {10,30,40}, then 1st of {10,30}, then 30.
  EXPECT_EQ(numbers(*t), (std::vector<double>{20, 40, 10, 30}));
}

TEST_F(TableLibrary, StockOperations) {
  auto t = nums({1, 3});
  // With three arguments the second is the position and the third the value; the next call leaves
  // the position out and appends.
  call("table.insert", {Value(t), Value(2), Value(2)});
  call("table.insert", {Value(t), Value(4)});
  EXPECT_EQ(numbers(*t), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(first(call("table.remove", {Value(t), Value(1)})).asNumber(), 1);
  // Without a position the last item is removed, leaving {2,3} for the calls below.
  EXPECT_EQ(first(call("table.remove", {Value(t)})).asNumber(), 4);
  EXPECT_EQ(first(call("table.concat", {Value(t), k(", ")})).str(), "2, 3");
  Values u = call("table.unpack", {Value(nums({5, 6, 7}))});
  EXPECT_EQ(u.size(), 3u);
  auto s = nums({3, 1, 2});
  call("table.sort", {Value(s)});
  EXPECT_EQ(numbers(*s), (std::vector<double>{1, 2, 3}));
  // The function answers whether its first argument goes before its second, so > sorts downwards.
  call("table.sort",
       {Value(s), fn([](Args a) -> Values { return {Value(a[0].asNumber() > a[1].asNumber())}; })});
  EXPECT_EQ(numbers(*s), (std::vector<double>{3, 2, 1}));
  try {
    // t holds two items here, so position 9 lies far past the first free place, 3.
    call("table.insert", {Value(t), Value(9), Value(1)});
    // Reached only when the insert did not raise, so that a missing error fails the test.
    ADD_FAILURE() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "bad argument #2 to 'insert' (position out of bounds)");
  }
}

}  // namespace
}  // namespace lo
