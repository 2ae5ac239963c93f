// The string library: pattern search, find and affixes, split, natural order, format, tonumber.
#include "engine/class_registry.h"
#include "engine/pattern.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "tests/engine/library_test_support.h"

namespace lo {
namespace {

class StringLibrary : public LibraryTest {
 protected:
  static std::string text(std::string_view path, std::initializer_list<Value> args) {
    return first(call(path, args)).str();
  }
  static std::vector<std::string> pieces(const Value& list) {
    std::vector<std::string> out;
    // Script lists start at index 1, so the loop runs up to and including the length.
    for (size_t i = 1; i <= list.asTable()->length(); ++i)
      out.push_back(list[Value(double(i))].str());
    return out;
  }
};

TEST_F(StringLibrary, PatternSearch) {
  // An empty match ends one place before it starts, so "" in "x" gives 1 and 0. The lazy a-b on
  // "aaab" starts at 1 and grows until it reaches the b at 4. In "[]]" the first ] is a member of
  // the set and does not close it.
  struct Case {
    const char* subject;
    const char* pattern;
    int start, end;  // 1-based, inclusive; 0 for no match
  } cases[] = {
      {"hello world", "o w", 5, 7}, {"hello", "l+", 3, 4},     {"hello", "^h", 1, 1},
      {"hello", "^e", 0, 0},        {"hello", "o$", 5, 5},     {"hello", "l$", 0, 0},
      {"abc123def", "%d+", 4, 6},   {"abc123", "%a*", 1, 3},   {"  x", "%S", 3, 3},
      {"a.b", "%.", 2, 2},          {"a.b", ".", 1, 1},        {"key=val", "[=:]", 4, 4},
      {"x-y", "[%w]-[%-]", 1, 2},   {"aaab", "a-b", 1, 4},     {"color", "colou?r", 1, 5},
      {"ABCdef", "%u+", 1, 3},      {"ABCdef", "%l+", 4, 6},   {"0x1F", "%x+$", 3, 4},
      {"a,b", "[^,]+", 1, 1},       {"tab\there", "%s", 4, 4}, {"hi!", "%p", 3, 3},
      {"_1", "[_%d]+", 1, 2},       {"x", "", 1, 0},           {"", "a*", 1, 0},
      {"z]", "[]]", 2, 2},          {"f(x)", "%(x%)", 2, 4},   {"ab", "(a)(b)", 1, 2},
      {"aaa", "a*$", 1, 3},         {"b", "[a-c]", 1, 1},      {"d", "[a-c]", 0, 0},
  };
  for (const Case& c : cases) {
    Values r = call("string.find", {Value(c.subject), Value(c.pattern)});
    // No match is a nil result, not a pair of zeros; the 0 in the table is only a marker.
    if (c.start == 0) {
      EXPECT_TRUE(first(r).isNil()) << c.subject << " ~ " << c.pattern;
      continue;
    }
    // Two results are required even for "(a)(b)", so captures are not returned after the
    // positions.
    ASSERT_EQ(r.size(), 2u) << c.subject << " ~ " << c.pattern;
    EXPECT_EQ(r[0].asNumber(), c.start) << c.subject << " ~ " << c.pattern;
    EXPECT_EQ(r[1].asNumber(), c.end) << c.subject << " ~ " << c.pattern;
  }
  EXPECT_EQ(errorOf([] { findPattern("x", "%"); }), "malformed pattern (ends with '%')");
  EXPECT_EQ(errorOf([] { findPattern("x", "[a"); }), "malformed pattern (missing ']')");
  // Five greedy repeats over 5000 letters with no b to end on can be divided up in a vast number
  // of ways. The matcher must give up with an error rather than try them all.
  std::string longText(5000, 'a');
  EXPECT_EQ(errorOf([&] { findPattern(longText, "a*a*a*a*a*b"); }), "pattern too complex");
}

TEST_F(StringLibrary, FindContainsAndAffixes) {
  // The final true makes the dot an ordinary character. From place 3 it is found at 4; as a
  // pattern it would match the b at 3.
  Values plain = call("string.find", {Value("a.b.c"), Value("."), Value(3), Value(true)});
  EXPECT_EQ(plain[0].asNumber(), 4);
  // A negative start counts from the end: -3 in six letters is place 4, so the b found is the one
  // at 5.
  EXPECT_EQ(call("string.find", {Value("abcabc"), Value("b"), Value(-3)})[0].asNumber(), 5);
  Values c = call("string.contains", {Value("the cat"), Value("c%a+")});
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].asNumber(), 5);
  EXPECT_EQ(c[1].asNumber(), 7);
  // No match gives no results at all, where string.find gives nil.
  EXPECT_TRUE(call("string.contains", {Value("the cat"), Value("dog")}).empty());
  EXPECT_TRUE(first(call("string.starts_with", {Value("#s9"), Value("#")})).asBool());
  EXPECT_FALSE(first(call("string.starts_with", {Value("s9"), Value("#")})).asBool());
  EXPECT_TRUE(first(call("string.ends_with", {Value("image.png"), Value(".png")})).asBool());
  // The suffix is longer than the text, which must be false and not a read before its start.
  EXPECT_FALSE(first(call("string.ends_with", {Value("png"), Value(".png")})).asBool());
}

TEST_F(StringLibrary, Split) {
  // The separator is a pattern. An empty piece before a leading separator is dropped, while the
  // one after a trailing separator is kept, so ",a,,b," gives a, "", b, "". A separator that
  // matches nothing yields no pieces, as it could never move forward.
  struct Case {
    const char* text;
    const char* sep;
    std::vector<std::string> want;
  } cases[] = {
      {",a,,b,", ",", {"a", "", "b", ""}},
      {"lorisa,hero", ",", {"lorisa", "hero"}},
      {"one", ",", {"one"}},
      {"", ",", {""}},
      {"a b", "%s", {"a", "b"}},
      {"abc", "", {}},
      {"abc", "x*", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pieces(first(call("string.split", {Value(c.text), Value(c.sep)}))), c.want) << c.text;
}

TEST_F(StringLibrary, NaturalCompareByName) {
  // Digits compare as a number, so 10 comes after 9, although the byte '1' is below '9'.
  EXPECT_EQ(first(call("string.naturalCompare", {Value("item10"), Value("item9")})).asNumber(), 1);
  EXPECT_EQ(first(call("string.naturalCompare", {Value("item9"), Value("item10")})).asNumber(), -1);
  EXPECT_EQ(first(call("string.naturalCompare", {Value("same"), Value("same")})).asNumber(), 0);
}

TEST_F(StringLibrary, Format) {
  // In these rows %i cuts 3.9 down to 3, %c turns 65 into A, and %q adds quotes and writes a
  // newline as a backslash with a real line break.
  struct Case {
    const char* fmt;
    std::vector<Value> args;
    const char* want;
  } cases[] = {
      {"%d coins", {Value(12)}, "12 coins"},
      {"%5d|%-4d|%03d", {Value(7), Value(8), Value(9)}, "    7|8   |009"},
      {"%i", {Value(3.9)}, "3"},
      {"%s and %s", {Value("a"), Value(2)}, "a and 2"},
      {"%5s|%-5s|%.2s", {Value("ab"), Value("cd"), Value("xyz")}, "   ab|cd   |xy"},
      {"%.2f %g %g", {Value(3.14159), Value(0.5), Value(1e20)}, "3.14 0.5 1e+20"},
      {"%x %X %02x", {Value(255), Value(255), Value(10)}, "ff FF 0a"},
      {"100%%", {}, "100%"},
      {"%q", {Value("a\"b\n")}, "\"a\\\"b\\\n\""},
      {"%s", {Value(true)}, "true"},
      {"%u|%o|%c|%e", {Value(7), Value(8), Value(65), Value(1500)}, "7|10|A|1.500000e+03"},
  };
  for (const Case& c : cases) {
    // The number of arguments differs by row, so they are gathered in a vector behind the format
    // and passed as a view of it.
    std::vector<Value> args{Value(c.fmt)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(first(global("string.format").call(Args(args.data(), args.size()))).str(), c.want)
        << c.fmt;
  }
  // The width 5 is a minimum and cuts nothing off: 700 letters and the bar make 701. The result
  // must not be bound to a small fixed buffer.
  std::string wide =
      first(call("string.format", {Value("%5s|"), Value(std::string(700, 'x'))})).str();
  EXPECT_EQ(wide.size(), 701u);
  // The format itself is argument 1, so its first value is number 2. A missing value and one of
  // the wrong type have different messages.
  EXPECT_EQ(errorOf([] { call("string.format", {Value("%d")}); }),
            "bad argument #2 to 'format' (no value)");
  EXPECT_EQ(errorOf([] {
              call("string.format", {Value("%d"), Value("x")});
            }),
            "bad argument #2 to 'format' (number expected, got string)");
}

TEST_F(StringLibrary, StockOperations) {
  // Both ends are included, so 2 to 4 gives three letters. Below, a start after the end gives an
  // empty string and places outside the text are moved to its ends.
  EXPECT_EQ(text("string.sub", {Value("hello"), Value(2), Value(4)}), "ell");
  EXPECT_EQ(text("string.sub", {Value("hello"), Value(-3)}), "llo");
  EXPECT_EQ(text("string.sub", {Value("hello"), Value(4), Value(2)}), "");
  EXPECT_EQ(text("string.sub", {Value("hello"), Value(0), Value(100)}), "hello");
  EXPECT_EQ(first(call("string.len", {Value("hello")})).asNumber(), 5);
  EXPECT_EQ(text("string.upper", {Value("aB1")}), "AB1");
  EXPECT_EQ(text("string.lower", {Value("aB1")}), "ab1");
  EXPECT_EQ(text("string.rep", {Value("ab"), Value(3)}), "ababab");
  // The separator goes between the copies only, not after the last one.
  EXPECT_EQ(text("string.rep", {Value("ab"), Value(3), Value(",")}), "ab,ab,ab");
  EXPECT_EQ(text("string.rep", {Value("ab"), Value(0)}), "");
  // One result for each byte in the range; without a range only the first byte is returned.
  Values bytes = call("string.byte", {Value("AB"), Value(1), Value(2)});
  ASSERT_EQ(bytes.size(), 2u);
  EXPECT_EQ(bytes[1].asNumber(), 66);
  EXPECT_EQ(first(call("string.byte", {Value("A")})).asNumber(), 65);
  EXPECT_EQ(text("string.char", {Value(72), Value(105)}), "Hi");
  EXPECT_EQ(errorOf([] { call("string.len", {Value()}); }),
            "bad argument #1 to 'len' (string expected, got nil)");
}

TEST_F(StringLibrary, ToNumber) {
  // Without a base, spaces around the number, a 0x prefix and an exponent are accepted, but
  // trailing letters, inf and nan are not. With a base each digit must be below it: "ff" in base
  // 16 is 15 * 16 + 15 = 255, while "2" in base 2 gives nil.
  struct Case {
    Value in;
    Value base;
    Value want;
  } cases[] = {
      {Value("42"), Value(), Value(42)},   {Value(" 1.5 "), Value(), Value(1.5)},
      {Value("0x10"), Value(), Value(16)}, {Value("-3"), Value(), Value(-3)},
      {Value("1e2"), Value(), Value(100)}, {Value("ff"), Value(16), Value(255)},
      {Value("101"), Value(2), Value(5)},  {Value("12a"), Value(), Value()},
      {Value(""), Value(), Value()},       {Value("inf"), Value(), Value()},
      {Value("nan"), Value(), Value()},    {Value(7), Value(), Value(7)},
      {Value(true), Value(), Value()},     {Value("2"), Value(2), Value()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(first(call("tonumber", {c.in, c.base})), c.want) << toText(c.in);
}

}  // namespace
}  // namespace lo
