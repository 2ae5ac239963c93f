/*
 * Gives scripts their string functions in the global table "string", and the global tonumber.
 * installStringLibrary registers lambdas that read their arguments, call the helpers above them
 * and return a list of values; a missing or mistyped string argument raises a ScriptError naming
 * its number and the function. Script positions count from 1 and may be negative, so startOffset
 * and endOffset turn them into a 0-based range with an exclusive end before the text is touched.
 * Lengths and positions are in bytes, and nothing is kept between calls.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/class_registry.h"
#include "engine/library.h"
#include "engine/native_def.h"
#include "engine/number_conversion.h"
#include "engine/pattern.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"

namespace lo {

namespace {

std::string badArgument(size_t i, const char* op, const std::string& what) {
  return "bad argument #" + std::to_string(i + 1) + " to '" + op + "' (" + what + ")";
}

// A string argument; numbers give their text.
std::string strArg(Args a, size_t i, const char* op) {
  const Value& v = arg(a, i);
  if (v.isString()) return v.str();
  if (v.isNumber()) return numberText(v.asNumber());
  throw ScriptError(badArgument(i, op, std::string("string expected, got ") + kindName(v)));
}

// A 1-based, possibly negative position turned into a 0-based offset clamped to the text; NaN
// counts as 0.
long startOffset(double pos, size_t len) {
  long p = toInteger<long>(pos);
  // With length 5, position -2 gives offset 3 and -9 gives 0. A positive position beyond the text
  // is not cut here, so callers compare the offset with the length or with the end offset.
  if (p > 0) return p - 1;
  if (p == 0) return 0;
  return std::max(0L, long(len) + p);
}

// A 1-based inclusive end is the same number as a 0-based exclusive one, so only negative
// positions need converting: with length 5, -1 gives 5 and -2 gives 4. The result can be below 0,
// as -9 gives -3, which leaves callers an empty range.
long endOffset(double pos, size_t len) {
  if (pos < 0) pos = double(len) + pos + 1;
  return std::min(long(len), toInteger<long>(pos));
}

Values find(std::string_view s, std::string_view pattern, double init, bool plain) {
  long from = startOffset(init, s.size());
  // An offset equal to the length is allowed: a plain search for an empty pattern in "abc" from
  // position 4 gives 4 and 3, an empty match at the end.
  if (size_t(from) > s.size()) return {Value()};
  if (plain || isPlainPattern(pattern)) {
    size_t at = s.find(pattern, size_t(from));
    if (at == std::string_view::npos) return {Value()};
    return {Value(double(at + 1)), Value(double(at + pattern.size()))};
  }
  auto m = findPattern(s, pattern, size_t(from));
  if (!m) return {Value()};
  return {Value(double(m->start + 1)), Value(double(m->end))};
}

bool matchesEmpty(std::string_view pattern) {
  return findPattern("", pattern).has_value();
}

Ref<Table> split(std::string_view s, std::string_view separator) {
  auto pieces = Table::make();
  // A separator that can match nothing would not mark a definite place to cut, so it yields an
  // empty table instead of pieces.
  if (matchesEmpty(separator)) return pieces;
  size_t pos = 0;
  while (true) {
    auto m = findPattern(s, separator, pos);
    if (!m) {
      pieces->push(Value(s.substr(std::min(pos, s.size()))));
      return pieces;
    }
    // With separator "," the text ",a" gives only "a", since a match at offset 0 adds no piece,
    // while "a,,b" keeps its empty middle piece.
    if (m->start > 0) pieces->push(Value(s.substr(pos, m->start - pos)));
    pos = m->start + 1;
  }
}

std::optional<double> parseInBase(std::string_view text, int base) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double n = 0;
  for (char c : text) {
    // Letters count from 10, so "-ff" in base 16 is -(15 * 16 + 15) = -255. Other characters get
    // 99, above the largest base tonumber allows, and so fail.
    int d = std::isdigit(static_cast<unsigned char>(c))
                ? c - '0'
                : (std::isalpha(static_cast<unsigned char>(c))
                       ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                       : 99);
    if (d >= base) return std::nullopt;
    n = n * base + d;
  }
  return negative ? -n : n;
}

std::optional<double> parseNumber(std::string text, int base) {
  auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
  if (base != 10) return parseInBase(text, base);
  // strtod would also accept words such as "inf" and "nan"; no decimal or hexadecimal number
  // contains i or n, so refusing these letters excludes no ordinary number.
  if (text.empty() || text.find_first_of("iInN") != std::string::npos) return std::nullopt;
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  double n = std::strtod(start, &end);
  if (end != start + text.size()) return std::nullopt;
  return n;
}

// snprintf into a string of the size it needs.
template <class T>
std::string printed(const std::string& fmt, T value) {
  int n = std::snprintf(nullptr, 0, fmt.c_str(), value);
  if (n <= 0) return {};
  std::string out(size_t(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), fmt.c_str(), value);
  out.resize(size_t(n));
  return out;
}

// One conversion of string.format: flags, width and precision without the leading '%', and its
// argument.
std::string formatOne(const std::string& options, char conv, const Value& v, size_t index) {
  std::string f = "%" + options;
  auto number = [&]() {
    if (!v.isNumber())
      throw ScriptError(
          badArgument(index, "format", std::string("number expected, got ") + kindName(v)));
    return v.asNumber();
  };
  auto whole = [&]() { return toInteger<long long>(number()); };
  switch (conv) {
    case 'd':
    case 'i':
      return printed(f + "lld", whole());
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      // A negative number wraps to its unsigned form, so -1 with %x prints sixteen f digits where
      // long long has 64 bits.
      return printed(f + "ll" + conv, (unsigned long long)whole());
    case 'c':
      return printed(f + "c", toInteger<int>(number()));
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
      return printed(f + conv, number());
    case 'q':
      return quoteString(v.isString() ? v.str() : toText(v));
    case 's': {
      std::string text = toText(v);
      // Without options the text skips snprintf, which would stop at a zero byte.
      return options.empty() ? text : printed(f + "s", text.c_str());
    }
    default:
      throw ScriptError(std::string("invalid option '%") + conv + "' to 'format'");
  }
}

std::string format(Args a) {
  std::string fmt = strArg(a, 0, "format");
  std::string out;
  size_t next = 1;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') {
      out += fmt[i];
      continue;
    }
    if (++i < fmt.size() && fmt[i] == '%') {
      out += '%';
      continue;
    }
    size_t optionsStart = i;
    while (i < fmt.size() && std::string_view("-+ #0").find(fmt[i]) != std::string_view::npos) ++i;
    // The first pass reads the width, the second a dot and the precision, each at most two digits.
    // In "%123d" the 3 is therefore taken as the conversion letter, and formatOne rejects it.
    for (int part = 0; part < 2; ++part) {
      if (part == 1 && (i >= fmt.size() || fmt[i] != '.')) break;
      if (part == 1) ++i;
      for (int d = 0; d < 2 && i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i]));
           ++d)
        ++i;
    }
    if (i >= fmt.size())
      throw ScriptError("invalid conversion '%" + fmt.substr(optionsStart) + "' to 'format'");
    if (next >= a.size()) throw ScriptError(badArgument(next, "format", "no value"));
    out += formatOne(fmt.substr(optionsStart, i - optionsStart), fmt[i], a[next], next);
    checkStringLength(double(out.size()));
    ++next;
  }
  return out;
}

void installGameStrings(Table& str) {
  defineFunction(str, "starts_with", [](Args a) -> Values {
    return one(
        std::string_view(strArg(a, 0, "starts_with")).starts_with(strArg(a, 1, "starts_with")));
  });
  defineFunction(str, "ends_with", [](Args a) -> Values {
    return one(std::string_view(strArg(a, 0, "ends_with")).ends_with(strArg(a, 1, "ends_with")));
  });
  defineFunction(str, "contains", [](Args a) -> Values {
    Values r = find(strArg(a, 0, "contains"), strArg(a, 1, "contains"), 1, false);
    // find reports no match as a single nil; here that becomes an empty list, and a match gives
    // its start and end.
    return r.size() == 2 ? r : Values{};
  });
  defineFunction(str, "split", [](Args a) -> Values {
    return one(Value(split(strArg(a, 0, "split"), strArg(a, 1, "split"))));
  });
  defineFunction(str, "naturalCompare", [](Args a) -> Values {
    return one(Value(
        double(naturalCompare(strArg(a, 0, "naturalCompare"), strArg(a, 1, "naturalCompare")))));
  });
}

void installStockStrings(Table& str) {
  defineFunction(str, "format", [](Args a) -> Values { return one(Value(format(a))); });
  defineFunction(str, "len",
                 [](Args a) -> Values { return one(Value(double(strArg(a, 0, "len").size()))); });
  defineFunction(str, "sub", [](Args a) -> Values {
    std::string s = strArg(a, 0, "sub");
    long from = startOffset(arg(a, 1).isNil() ? 1 : numArg(a, 1), s.size());
    long to = endOffset(arg(a, 2).isNil() ? -1 : numArg(a, 2), s.size());
    // For "hello" with positions 2 and -2, from is 1 and to is 4, which gives "ell"; a crossed
    // range gives an empty string.
    return one(Value(from < to ? s.substr(size_t(from), size_t(to - from)) : std::string()));
  });
  defineFunction(str, "upper", [](Args a) -> Values {
    std::string s = strArg(a, 0, "upper");
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return one(Value(s));
  });
  defineFunction(str, "lower", [](Args a) -> Values {
    std::string s = strArg(a, 0, "lower");
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return one(Value(s));
  });
  defineFunction(str, "rep", [](Args a) -> Values {
    std::string s = strArg(a, 0, "rep"), sep = arg(a, 2).isNil() ? "" : strArg(a, 2, "rep"), out;
    double n = std::floor(numArg(a, 1));
    // The count test is written as a negation so that NaN also ends here. Two empty texts give an
    // empty result whatever the count.
    if (!(n >= 1) || (s.empty() && sep.empty())) return one(Value(""));
    // Computed in double so that a huge count cannot wrap size_t, and before the result is
    // allocated: "ab" three times with "-" needs 3 * 2 + 2 * 1 = 8 bytes.
    checkStringLength(n * double(s.size()) + (n - 1) * double(sep.size()));
    out.reserve(size_t(n) * s.size() + size_t(n - 1) * sep.size());
    for (size_t i = 0; i < size_t(n); ++i) out += (i ? sep : "") + s;
    return one(Value(out));
  });
  defineFunction(str, "find", [](Args a) -> Values {
    return find(strArg(a, 0, "find"), strArg(a, 1, "find"), arg(a, 2).isNil() ? 1 : numArg(a, 2),
                arg(a, 3).truthy());
  });
  defineFunction(str, "byte", [](Args a) -> Values {
    std::string s = strArg(a, 0, "byte");
    double i = arg(a, 1).isNil() ? 1 : numArg(a, 1);
    long from = startOffset(i, s.size());
    // The end defaults to the start position, so -1 alone gives just the last byte; a position
    // outside the text gives no values.
    long to = endOffset(arg(a, 2).isNil() ? i : numArg(a, 2), s.size());
    Values out;
    for (long k = from; k < to; ++k)
      out.push_back(Value(double(static_cast<unsigned char>(s[size_t(k)]))));
    return out;
  });
  defineFunction(str, "char", [](Args a) -> Values {
    std::string out;
    for (size_t i = 0; i < a.size(); ++i) {
      double c = a[i].asNumber(-1);
      // Also a negation, so that NaN is rejected with the numbers outside 0 to 255.
      if (!(c >= 0 && c <= 255)) throw ScriptError(badArgument(i, "char", "value out of range"));
      out += char(toInteger<int>(c));
    }
    return one(Value(out));
  });
}

}  // namespace

void installStringLibrary() {
  Table& str = globalTable("string");
  installGameStrings(str);
  installStockStrings(str);
  defineFunction(globals(), "tonumber", [](Args a) -> Values {
    const Value& v = arg(a, 0);
    int base = arg(a, 1).isNil() ? 10 : toInteger<int>(numArg(a, 1));
    if (base < 2 || base > 36) throw ScriptError(badArgument(1, "tonumber", "base out of range"));
    if (v.isNumber() && base == 10) return one(v);
    if (!v.isString() && !v.isNumber()) return one(Value());
    // A number in a base other than 10 is read again from its text: 10 in base 2 parses "10" and
    // gives 2.
    auto n = parseNumber(v.isString() ? v.str() : numberText(v.asNumber()), base);
    return one(n ? Value(*n) : Value());
  });
}

}  // namespace lo
