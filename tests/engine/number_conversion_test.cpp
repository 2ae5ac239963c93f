// Number conversion: truncation, clamping and NaN, and library calls given hostile numbers.
#include "engine/number_conversion.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/reader.h"
#include "tests/engine/library_test_support.h"

namespace lo {
namespace {

// Pins down how doubles become integers and what the script library does with the extremes. The
// first test calls the conversion directly for three integer types, covering truncation, clamping
// at the type's limits and the fallback for NaN. The second evaluates script expressions that pass
// NaN and huge numbers to library functions, and compares either the resulting values or the error
// text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

template <class T>
constexpr T kMin = std::numeric_limits<T>::min();
template <class T>
constexpr T kMax = std::numeric_limits<T>::max();

TEST(NumberConversion, TruncatesClampsAndMapsNaNToTheStatedValue) {
  // Near the limits the three types part ways. 2^63 is one too many for int64_t and clamps, but
  // fits uint64_t exactly. 9223372036854774784 is 2^63 - 1024, the largest double below 2^63, and
  // must convert without clamping. Negative input becomes 0 for the unsigned type.
  struct Case {
    double in;
    int asInt;
    int64_t asInt64;
    uint64_t asSize;
  } cases[] = {
      {2.9, 2, 2, 2},
      {-2.9, -2, -2, 0},
      {-0.0, 0, 0, 0},
      {kNaN, 7, 7, 7},
      {kInf, kMax<int>, kMax<int64_t>, kMax<uint64_t>},
      {-kInf, kMin<int>, kMin<int64_t>, 0},
      {1e300, kMax<int>, kMax<int64_t>, kMax<uint64_t>},
      {-1e300, kMin<int>, kMin<int64_t>, 0},
      {2147483647.5, kMax<int>, 2147483647, 2147483647},
      {-2147483648.5, kMin<int>, -2147483648, 0},
      {9223372036854775808.0, kMax<int>, kMax<int64_t>, 9223372036854775808ull},
      {9223372036854774784.0, kMax<int>, 9223372036854774784, 9223372036854774784ull},
      {-9223372036854775808.0, kMin<int>, kMin<int64_t>, 0},
      {18446744073709551616.0, kMax<int>, kMax<int64_t>, kMax<uint64_t>},
  };
  for (const Case& c : cases) {
    // The 7 is the answer for NaN alone; rows that clamp must not return it.
    EXPECT_EQ(toInteger<int>(c.in, 7), c.asInt) << c.in;
    EXPECT_EQ(toInteger<int64_t>(c.in, 7), c.asInt64) << c.in;
    EXPECT_EQ(toInteger<uint64_t>(c.in, 7), c.asSize) << c.in;
  }
  // Without a stated fallback NaN becomes 0. Value::asInt follows the same rules, and its fallback
  // is not used for numbers that are merely out of range.
  EXPECT_EQ(toInteger<int>(kNaN), 0);
  EXPECT_EQ(Value(kNaN).asInt(3), 3);
  EXPECT_EQ(Value(-1e300).asInt(3), kMin<int>);
}

// The helpers take positions, counts, bases and codes from content: NaN, infinities and numbers
// past every integer type give a defined answer or the usual error, never undefined behaviour.
using HostileNumbers = LibraryTest;

TEST_F(HostileNumbers, LibraryCallsGiveDefinedAnswers) {
  // NaN acts as position 0 in the string calls: as a start for sub or find it means the beginning,
  // as an end for sub it leaves nothing. unpack begins at 1 for NaN or -1e300 instead of walking
  // up from there. Where no sensible answer exists, as for a base or an insert position, the usual
  // argument error is expected. The math.Random rows test a bound, because the drawn value is not
  // fixed.
  struct Case {
    const char* expression;
    const char* want;  // the values joined by "|", or the error
  } cases[] = {
      {"string.sub('abc', 1e300)", ""},
      {"string.sub('abc', -1e300)", "abc"},
      {"string.sub('abc', 0/0)", "abc"},
      {"string.sub('abc', 0.5)", "abc"},
      {"string.sub('abc', 1, 1e300)", "abc"},
      {"string.sub('abc', 2, -1e300)", ""},
      {"string.sub('abc', 1, 0/0)", ""},
      {"string.byte('abc', 1e300)", ""},
      {"string.byte('abc', -1e300, 1e300)", "97|98|99"},
      {"string.byte('abc', 0/0)", ""},
      {"string.find('abc', 'b', 1e300)", "nil"},
      {"string.find('abc', 'b', -1e300)", "2|2"},
      {"string.find('abc', 'b', 0/0)", "2|2"},
      {"string.rep('a', -1e300)", ""},
      {"('x'):rep(-1e300)", ""},
      {"string.rep('a', 0/0)", ""},
      {"string.rep('a', 1e300)", "resulting string too large"},
      {"string.format('%d', 1e300)", "9223372036854775807"},
      {"string.format('%d', -1e300)", "-9223372036854775808"},
      {"string.format('%d|%x', 0/0, 0/0)", "0|0"},
      {"#string.format('%c', 1e300)", "1"},
      {"#string.format('%c', 0/0)", "1"},
      {"string.char(0/0)", "bad argument #1 to 'char' (value out of range)"},
      {"string.char(1e300)", "bad argument #1 to 'char' (value out of range)"},
      {"tonumber('10', 1e300)", "bad argument #2 to 'tonumber' (base out of range)"},
      {"tonumber('10', 0/0)", "bad argument #2 to 'tonumber' (base out of range)"},
      {"tonumber('z', 36)", "35"},
      {"table.unpack({1, 2}, 0/0)", "1|2"},
      {"table.unpack({1, 2}, -1e300)", "1|2"},
      {"table.unpack({1, 2}, 1e300)", ""},
      {"table.unpack({1, 2}, 1, -1e300)", ""},
      {"table.unpack({1, 2}, 1, 0/0)", ""},
      {"table.concat({1, 2}, ',', 1e300)", ""},
      {"table.concat({1, 2}, ',', 1, 0/0)", ""},
      {"table.insert({1, 2}, 0/0, 3)", "bad argument #2 to 'insert' (position out of bounds)"},
      {"table.insert({1, 2}, 1e300, 3)", "bad argument #2 to 'insert' (position out of bounds)"},
      {"table.remove({1, 2}, 0/0)", "bad argument #2 to 'remove' (position out of bounds)"},
      {"({5})[0/0]", "nil"},
      {"math.__old_random(0/0)", "1"},
      {"math.__old_random(1e300) >= 1", "true"},
      {"math.Random(0, 1e300) >= 0", "true"},
      {"math.Random(-1e300, 1e300) <= 1e300", "true"},
  };
  for (const Case& c : cases) {
    // Holds the shown values or the error text, so one comparison serves both kinds of row.
    std::string got;
    try {
      got = shown(evaluate(c.expression));
    } catch (const ScriptError& e) {
      got = e.what();
      // Drops the place in front of the message. A place such as "expression:1:5: " has its first
      // colon followed by a space at its end, so the cut falls right there. This relies on the
      // error carrying such a prefix.
      got = got.substr(got.find(": ") + 2);
    }
    EXPECT_EQ(got, c.want) << c.expression;
  }
}

}  // namespace
}  // namespace lo
