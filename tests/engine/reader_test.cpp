// The content reader: expressions, literals, tables, statements, names, errors and their bounds.
#include "engine/reader.h"

#include <gtest/gtest.h>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "tests/test_support.h"

namespace lo {
namespace {

// Feeds short texts to the content reader and compares the outcome as text, for results as well as
// for error messages. SetUp puts a few native functions and one object into the globals, chosen so
// that the scripts can show how values are passed, counted and dropped. The first tests cover
// evaluation, the middle ones chunks, environments and errors, and the last ones limits on depth
// and size, the forgiving tryParse functions and expressions compiled into functions. Expected
// error texts contain exact columns, so editing an input usually means editing its expectation.
class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quietRuntime();
    Table& g = globals();
    // Returns two values, which makes it visible where a call is expanded and where it is cut to
    // one.
    g.rawset(Value("pair"), fn([](Args) -> Values { return {Value(1), Value(2)}; }));
    // Reports how many arguments arrived, nils included.
    g.rawset(Value("count"), fn([](Args a) -> Values { return {Value(double(a.size()))}; }));
    // Throws without a place in the message, so a place seen in a test was added by the reader.
    g.rawset(Value("fail"), fn([](Args) -> Values { throw ScriptError("it failed"); }));
    Ref<Table> obj = record({{Value("n"), Value(5)}, {Value("list"), Value(list({10, 20}))}});
    // Reads its first argument instead of capturing the object, so obj:get() works only if the
    // method call passes obj itself.
    obj->rawset(Value("get"), fn([](Args a) -> Values { return {arg(a, 0)[Value("n")]}; }));
    g.rawset(Value("obj"), Value(obj));
  }
  Values eval(const std::string& text) { return evaluate(text); }
};

TEST_F(ReaderTest, ExpressionsFollowPrecedenceAndAssociativity) {
  // Powers group from the right, so 2 ^ 3 ^ 2 is 2 ^ 9 = 512, and bind tighter than a leading
  // minus, so -2 ^ 2 is -4. Floor division and modulo round down: -7 // 2 is -4, hence -7 % 3 is
  // 2. The rows with nope.x and fail() would raise if the unused side of "and" or "or" were
  // evaluated.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"10 - 4 - 3", "3"},
      {"2 ^ 3 ^ 2", "512"},
      {"-2 ^ 2", "-4"},
      {"2 ^ -1", "0.5"},
      {"1 .. 2 .. 3", "123"},
      {"'a' .. 1 + 2", "a3"},
      {"1 < 2 == true", "true"},
      {"not nil == true", "true"},
      {"not 1 == 2", "false"},
      {"#'abc' + 1", "4"},
      {"- -3", "3"},
      {"nil or false", "false"},
      {"false and nil", "false"},
      {"1 and 2", "2"},
      {"nil and nope.x", "nil"},
      {"1 or fail()", "1"},
      {"1 or 2 and nil", "1"},
      {"7 // 2", "3"},
      {"-7 // 2", "-4"},
      {"-7 % 3", "2"},
      {"7 % -3", "-2"},
      {"5.5 % 2", "1.5"},
      {"7 / 2", "3.5"},
      {"'10' + 1", "11"},
      {"3 == 3.0", "true"},
      {"'a' < 'b'", "true"},
      {"'b' >= 'ab'", "true"},
      {"1 ~= 1", "false"},
      {"{} == {}", "false"},
      {"1 -- a comment", "1"},
      {"--[==[ a long\n comment ]==] 2", "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(eval(c.text)), c.expected) << c.text;
}

TEST_F(ReaderTest, LiteralsNumbersAndStrings) {
  // Hexadecimal numbers take a fraction and a binary exponent: 0xA.8p1 is 10.5 * 2 = 21. A newline
  // right after the opening [[ is dropped, and \z skips the white space that follows, line breaks
  // included.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"0x1F", "31"},
      {"0xA.8p1", "21"},
      {"1e3", "1000"},
      {"2.5E-1", "0.25"},
      {".5", "0.5"},
      {"3.", "3"},
      {"'it\\'s'", "it's"},
      {"\"\\65\\x42\\t|\"", "AB\t|"},
      {"'a\\\nb'", "a\nb"},
      {"[[\nlong]]", "long"},
      {"[==[a]]b]==]", "a]]b"},
      {"'a\\z   \n  b'", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(eval(c.text)), c.expected) << c.text;
  // A decimal escape takes at most three digits, so this is a zero byte followed by the character
  // 1. The expected string needs its length of 2 because a plain C string would end at the zero,
  // and the literal is split so that C++ does not read \01 as one octal escape.
  EXPECT_EQ(eval("'\\0001'")[0].str(), std::string("\0"
                                                   "1",
                                                   2));
}

TEST_F(ReaderTest, TablesAccessAndCalls) {
  // A call expands to all its values only in last place: count(pair(), 5) is 2 because pair is cut
  // to one value there, and parentheses cut it in last place too. A positional entry wins over an
  // explicit [1], and the length of a table with a gap stops before the nil.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"{1, 2; 3,}", "{1,2,3}"},
      {"{a = 1, ['b c'] = 2, [3] = 4}", "{a=1,[\"b c\"]=2,[3]=4}"},
      {"{[1] = 'a', 'b'}", "{\"b\"}"},
      {"#{1, 2, nil, 4}", "2"},
      {"({x = {y = {1}}}).x.y[1]", "1"},
      {"obj.n", "5"},
      {"obj['n']", "5"},
      {"obj.list[2]", "20"},
      {"obj:get()", "5"},
      {"obj.get(obj)", "5"},
      {"obj.missing", "nil"},
      {"count(pair())", "2"},
      {"count(pair(), 5)", "2"},
      {"count((pair()))", "1"},
      {"count(nil, nil)", "2"},
      {"count{1, 2}", "1"},
      {"count'text'", "1"},
      {"#{pair()}", "2"},
      {"#{pair(), 9}", "2"},
      {"pair()", "1|2"},
      {"1, 'two', {3}", "1|two|{3}"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(eval(c.text)), c.expected) << c.text;
}

TEST_F(ReaderTest, StatementsAssignDeclareAndReturn) {
  // The second local n reads the first one, giving 2 * 10 = 20. pair() fills both p and q, so p +
  // q is 3, while a single 7 for two names leaves s nil.
  ChunkPtr chunk = compileScript(R"(
    -- data statements as content files write them
    cfg = cfg or {}
    cfg.a = 1; cfg.items = cfg.items or {}
    cfg.items[1] = 'x'
    cfg["b c"] = cfg.a + 1
    local n = 2
    local n = n * 10
    p, q = pair()
    r, s = 7
    count(1)
    return n, cfg.items[1], p + q, s
  )",
                                 "test.cfg");
  Values r = runChunk(*chunk, globals(), {});
  EXPECT_EQ(shown(r), "20|x|3|nil");
  EXPECT_EQ(tableToString(global("cfg")), "{a=1,items={\"x\"},[\"b c\"]=2}");
  EXPECT_TRUE(global("n").isNil());  // locals stay in the chunk
  // Running the same compiled chunk again must give the same result: locals start afresh, so n is
  // 20 and not 200, and "cfg or {}" keeps the existing table, whose fields are written again with
  // equal values.
  Values again = runChunk(*chunk, globals(), {});
  EXPECT_EQ(tableToString(global("cfg")), "{a=1,items={\"x\"},[\"b c\"]=2}");
  EXPECT_EQ(shown(again), "20|x|3|nil");
}

TEST_F(ReaderTest, NamesResolveInTheGivenEnvironment) {
  // A given environment replaces the globals and does not fall back to them: obj is nil here
  // although SetUp defined it. Assignments land in the environment as well, so y becomes 3 + 1 = 4
  // there and stays unset globally.
  Ref<Table> env = record({{Value("x"), Value(3)}});
  EXPECT_EQ(shown(evaluate("x * 2", env.get())), "6");
  EXPECT_EQ(shown(evaluate("obj", env.get())), "nil");
  runChunk(*compileScript("y = x + 1", "env.cfg"), *env, {});
  EXPECT_EQ(env->rawget(Value("y")).asNumber(), 4);
  EXPECT_TRUE(global("y").isNil());
}

TEST_F(ReaderTest, ErrorsNameSourceLineColumnAndWhatWasExpected) {
  // Lines and columns count from 1, and the end of input lies one past the last character: "1 +"
  // fails at column 4. An unclosed bracket is reported where the input ends and also names where
  // it was opened. An unfinished string points at its opening quote, a bad escape at its
  // backslash.
  struct Case {
    const char* text;
    bool script;
    const char* expected;
  } cases[] = {
      {"1 +", false, "expression:1:4: expected an expression, found end of input"},
      {"{1, 2", false,
       "expression:1:6: expected ',' or ';' or '}' to close '{' at line 1:1, found end of input"},
      {"f(1\n", false, "expression:2:1: expected ')' to close '(' at line 1:2, found end of input"},
      {"a[1", false, "expression:1:4: expected ']' to close '[' at line 1:2, found end of input"},
      {"1 2", false, "expression:1:3: expected end of input, found '2'"},
      {"'abc", false, "expression:1:1: unfinished string"},
      {"'a\nb'", false, "expression:1:1: unfinished string"},
      {"'\\q'", false, "expression:1:2: invalid escape sequence '\\q'"},
      {"'\\300'", false, "expression:1:2: invalid escape sequence (decimal escape above 255)"},
      {"3x", false, "expression:1:1: malformed number '3x'"},
      {"0x", false, "expression:1:1: malformed number '0x'"},
      {"[==[ open", false, "expression:1:1: unfinished long string"},
      {"a @ b", false, "expression:1:3: expected end of input, found '@'"},
      {"{a = }", false, "expression:1:6: expected an expression, found '}'"},
      {"function() end", false,
       "expression:1:1: function definitions are not supported: content scripts hold no code"},
      {"x = 1\ny = = 2", true, "t.cfg:2:5: expected an expression, found '='"},
      {"x = 1\nreturn 1\ny = 2", true, "t.cfg:3:1: expected end of input after return, found 'y'"},
      {"x + 1", true, "t.cfg:1:3: expected '=' or a call, found '+'"},
      {"f() = 1", true,
       "t.cfg:1:2: cannot assign to this expression (expected a name, field or index)"},
      {"if x then end", true, "t.cfg:1:1: 'if' is not supported: content scripts hold no code"},
      {"--[[ never closed", true, "t.cfg:1:1: unfinished long comment"},
      {"local = 1", true, "t.cfg:1:7: expected a name after 'local', found '='"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // Compiles without running, so these errors come from reading alone. The script flag selects
    // between statements, with a source name, and an expression list, reported as "expression".
    // The casts to void give both branches one type.
    std::string e = errorOf(
        [&] { c.script ? (void)compileScript(text, "t.cfg") : (void)compileExpressionList(text); });
    EXPECT_EQ(e, c.expected) << c.text;
  }
}

TEST_F(ReaderTest, RuntimeErrorsNameTheValueAndPlace) {
  // The column is that of the operator, dot or bracket that failed, not of the operand: in "1 +
  // {}" it is 3, the plus sign. The text in parentheses tells how the bad value was reached:
  // global, field, method or constant. The plain message thrown by fail() gains the place of the
  // call.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"nope.x", "expression:1:5: attempt to index a nil value (global 'nope')"},
      {"obj.missing.x", "expression:1:12: attempt to index a nil value (field 'missing')"},
      {"nope()", "expression:1:5: attempt to call a nil value (global 'nope')"},
      {"obj:nope()", "expression:1:4: attempt to call a nil value (method 'nope')"},
      {"1 + {}", "expression:1:3: attempt to perform arithmetic on a table value"},
      {"'a' + 1", "expression:1:5: attempt to perform arithmetic on a string value (constant 'a')"},
      {"1 < 'a'", "expression:1:3: attempt to compare number with string"},
      {"'a' .. nil", "expression:1:5: attempt to concatenate a nil value"},
      {"#5", "expression:1:1: attempt to get length of a number value"},
      {"{[nil] = 1}", "expression:1:3: table index is nil"},
      {"{[0/0] = 1}", "expression:1:4: table index is NaN"},
      {"fail()", "expression:1:5: it failed"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf([&] { evaluate(c.text); }), c.expected) << c.text;
  RunOptions strict;
  // Normally an unset name is nil and the addition would be what fails. In strict mode the name
  // itself raises, so the column moves from the operator to the name at 5.
  strict.strictGlobals = true;
  EXPECT_EQ(errorOf([&] { evaluate("1 + nope", nullptr, strict); }),
            "expression:1:5: unknown name 'nope'");
}

TEST_F(ReaderTest, NestingAndSizeAreBounded) {
  // Repeats the opening text, adds the middle, then repeats the closing text. An empty part turns
  // nesting into a chain, such as "1+1+1".
  auto nested = [](int n, const char* open, const char* inner, const char* close) {
    std::string s;
    for (int i = 0; i < n; ++i) s += open;
    s += inner;
    for (int i = 0; i < n; ++i) s += close;
    return s;
  };
  const std::string limit = "too many nested levels (at most 200)";
  EXPECT_EQ(shown(evaluate(nested(150, "(", "1", ")"))), "1");
  // Depth in brackets and depth in a chain together stay below the limit: 1 + 90 + 89 = 180.
  // Indexing 89 times into 90 nested tables leaves the innermost, {1}.
  EXPECT_EQ(shown(evaluate("(" + nested(90, "{", "1", "}") + ")" + nested(89, "[1]", "", ""))),
            "{1}");
  // Chains such as +1 and .b count too: they are not nested in the text, but each link wraps the
  // expression before it. The 100000 open braces are never closed, and the limit must be reported
  // before the reader goes that deep or notices the missing braces.
  for (const std::string& deep :
       {nested(300, "(", "1", ")"), nested(300, "{", "", "}"), nested(300, "- ", "x", ""),
        nested(300, "f(", "", ")"), nested(300, "a ..", "b", ""), nested(300, "", "1", "+1"),
        "a" + nested(300, ".b", "", ""), nested(100000, "{", "", "")}) {
    std::string e = errorOf([&] { compileExpressionList(deep); });
    EXPECT_NE(e.find(limit), std::string::npos) << deep.substr(0, 20) << ": " << e;
  }
  // One byte over the limit, and nothing but spaces, so the size is the sole reason to refuse it.
  std::string big(kMaxInputSize + 1, ' ');
  EXPECT_EQ(errorOf([&] { compileScript(big, "big.cfg"); }),
            "big.cfg: input too large (8388609 bytes, at most 8388608)");
}

TEST_F(ReaderTest, ExpressionsEvaluatingExpressionsCannotExhaustTheStack) {
  // Each call starts a new evaluation of a text that is itself barely nested, so the limit on
  // levels within one text cannot stop it. A bound across evaluations must end the recursion with
  // an ordinary error.
  globals().rawset(Value("again"), fn([](Args a) -> Values { return evaluate("again()"); }));
  EXPECT_NE(errorOf([] { evaluate("again()"); }).find("expressions nested too deeply"),
            std::string::npos);
  // Each level hands the next one to tryParse in a long string of its own level.
  std::string text = "1";
  // Each level uses one more = in its brackets, so the closing brackets inside do not end the
  // outer string: level 0 gives tryParse[[1]], level 1 gives tryParse[=[tryParse[[1]]]=]. The 1
  // has to come back through all 400 levels.
  for (int level = 0; level < 400; ++level) {
    std::string eq(size_t(level), '=');
    text = "tryParse[" + eq + "[" + text + "]" + eq + "]";
  }
  EXPECT_EQ(shown(tryParse(Value(text))), "1");
}

TEST_F(ReaderTest, TryParseNeverRaises) {
  // Prints are captured and assertions recorded so that the two checks at the end can show that
  // failed parsing stays silent.
  rt().capturePrints = true;
  rt().assertMode = AssertMode::Record;
  // Input that is not a string comes back as it is, and a list of values is cut to its first. A
  // trailing semicolon is accepted, but statements such as an assignment or a return give nil.
  struct Case {
    Value input;
    const char* expected;
  } cases[] = {
      {Value("1 +"), "nil"},
      {Value("{1, 2}"), "{1,2}"},
      {Value(""), "nil"},
      {Value(), "nil"},
      {Value(42), "42"},
      {Value("1, 2"), "1"},
      {Value("nope.x"), "nil"},
      {Value("fail()"), "nil"},
      {Value("{r=1,g=1,b=1}"), "{r=1,g=1,b=1}"},
      {Value("obj.n + 1;"), "6"},
      {Value("clickable = false"), "nil"},
      {Value("return 1"), "nil"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(tryParse(c.input)), c.expected) << toText(c.input);
  EXPECT_TRUE(rt().prints.empty());
  EXPECT_TRUE(rt().assertions.empty());
}

TEST_F(ReaderTest, TryParseAsTableWrapsUnlessTheTextStartsWithABrace) {
  // The test is on the very first character: " {1}" begins with a space, so it is wrapped and
  // becomes a table within a table. Wrapping also turns "clickable=false" into a field and empty
  // text into an empty table.
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"1, 2", "{1,2}"},
      {"{1, 2}", "{1,2}"},
      {"clickable=false", "{clickable=false}"},
      {"frame = 1", "{frame=1}"},
      {" {1}", "{{1}}"},
      {"", "{}"},
      {"1 +", "nil"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown(tryParseAsTable(Value(c.input))), c.expected) << c.input;
  // Content reaches the same two functions as globals.
  EXPECT_EQ(shown(evaluate("tryParseAsTable('1, 2')")), "{1,2}");
  EXPECT_EQ(shown(evaluate("tryParse('1 +')")), "nil");
}

TEST_F(ReaderTest, CompiledExpressionsTakeActorAndTask) {
  // The listed names are parameters, filled by position when the function is called.
  Value setting = compileExpression("actor.visible and task.duration > 100", {"actor", "task"});
  ASSERT_TRUE(setting.isFunction());
  Ref<Table> actor = record({{Value("visible"), Value(true)}});
  Ref<Table> task = record({{Value("duration"), Value(500)}});
  EXPECT_EQ(shown(setting(actor, task)), "true");
  // The tables are read again on each call, so a change to the actor shows without compiling anew.
  actor->rawset(Value("visible"), Value(false));
  EXPECT_EQ(shown(setting(actor, task)), "false");
  EXPECT_TRUE(setting(Value(), task).empty());  // a failure gives nothing
  // Text that does not compile gives nil in place of a function, so a caller can tell it from one
  // that fails when run.
  EXPECT_TRUE(compileExpression("actor.", {"actor", "task"}).isNil());
  // This variable hides the helper function global for the rest of the test. The expression still
  // sees globals such as obj beside its parameter, and a missing argument is nil: 5 + 2 = 7 with
  // the argument, 5 + 0 = 5 without.
  Value global = compileExpression("obj.n + (actor or 0)", {"actor"});
  EXPECT_EQ(shown(global(2)), "7");
  EXPECT_EQ(shown(global()), "5");
}

}  // namespace
}  // namespace lo
