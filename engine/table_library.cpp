/*
 * Fills the script-visible "table" library and the globals "unpack" and "unpack10". Each entry is
 * a lambda that turns its script arguments into C++ values through the argument helpers, then
 * calls a list helper here or a shared operation from table_ops. The list helpers read and write
 * raw with 1-based positions, so a table's hook is never consulted. They lean on two rules of raw
 * writes: storing at length + 1 grows the list, and storing nil at the last position shrinks it.
 */
#include <algorithm>
#include <cmath>

#include "engine/class_registry.h"
#include "engine/library.h"
#include "engine/native_def.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"

namespace lo {

namespace {

Value at(const Table& t, size_t i) {
  return t.rawget(Value(double(i)));
}
void put(Table& t, size_t i, Value v) {
  t.rawset(Value(double(i)), std::move(v));
}

// Walks from the top down so that each element is moved before its old place is overwritten:
// inserting at 2 in {a,b,c} writes 4=c, 3=b, then 2=v. The i > 0 test ends the loop for pos 0,
// where an unsigned i >= pos could never fail.
void listInsert(Table& t, size_t pos, Value v) {
  for (size_t i = t.length(); i >= pos && i > 0; --i) put(t, i + 1, at(t, i));
  put(t, pos, std::move(v));
}

// Shifts the later elements down, then clears the last position: removing 1 from {a,b,c} writes
// 1=b, 2=c, 3=nil. A pos of n + 1 moves and clears nothing.
Value listRemove(Table& t, size_t pos) {
  size_t n = t.length();
  Value removed = at(t, pos);
  for (size_t i = pos; i < n; ++i) put(t, i, at(t, i + 1));
  if (pos <= n) put(t, n, Value());
  return removed;
}

// A list argument: its table, or an error naming the operation.
Table& listArg(Args a, size_t i, const char* op) {
  Table* t = arg(a, i).asTable();
  // The index i counts from 0, while the message counts arguments from 1 as scripts do.
  if (!t)
    throw ScriptError(std::string("bad argument #") + std::to_string(i + 1) + " to '" + op +
                      "' (table expected, got " + kindName(arg(a, i)) + ")");
  return *t;
}

size_t positionArg(Args a, size_t i, size_t low, size_t high, const char* op) {
  double p = arg(a, i).asNumber();
  size_t whole = toInteger<size_t>(p);
  // The last test rejects fractions, such as 2.5 against 2, and also NaN, which passes both range
  // tests because its comparisons are false.
  if (p < double(low) || p > double(high) || p != double(whole))
    throw ScriptError(std::string("bad argument #") + std::to_string(i + 1) + " to '" + op +
                      "' (position out of bounds)");
  return whole;
}

// Draws elements one by one from a shrinking copy and writes them back in drawn order. The erase
// makes this quadratic in the list's length.
void randomize(Table& t) {
  std::vector<Value> rest;
  for (size_t i = 1; i <= t.length(); ++i) rest.push_back(at(t, i));
  std::vector<Value> order;
  while (!rest.empty()) {
    double drawn = mathRandom(std::initializer_list<Value>{Value(double(rest.size()))}).asNumber();
    // The draw may come from a script function, so its result is clamped to a valid position
    // before it is used as an index.
    size_t i = size_t(std::clamp(drawn, 1.0, double(rest.size())));
    order.push_back(std::move(rest[i - 1]));
    rest.erase(rest.begin() + std::ptrdiff_t(i - 1));
  }
  for (size_t i = 0; i < order.size(); ++i) put(t, i + 1, order[i]);
}

// Returns how many elements went, or false when none matched.
Value removeItem(Table& t, const Value& v, bool all) {
  size_t removed = 0;
  for (size_t i = 1; i <= t.length();) {
    if (at(t, i) != v) {
      ++i;
      continue;
    }
    // The position stays put after a removal because the next element has moved into it: taking
    // all a from {a,a,b} removes twice at 1, then steps over b.
    listRemove(t, i);
    ++removed;
    if (!all) break;
  }
  return removed ? Value(double(removed)) : Value(false);
}

// Considers every numeric key, fractions and negatives included: {[-3]=x, [2.5]=y} gives 2.5 and
// y. Without a numeric key there are no results.
Values maxIndex(const Table& t) {
  Value best, bestValue;
  t.forEach([&](const Value& k, const Value& v) {
    if (k.isNumber() && (best.isNil() || k.asNumber() > best.asNumber())) {
      best = k;
      bestValue = v;
    }
  });
  if (best.isNil()) return {};
  return {best, bestValue};
}

Value indexOf(const Table& t, const Value& v) {
  Value found;
  if (v.isNil()) return found;
  t.forEach([&](const Value& k, const Value& x) {
    // The walk cannot be stopped, so this test keeps the first match: list positions come first,
    // then other keys in insertion order.
    if (found.isNil() && x == v) found = k;
  });
  return found;
}

// The elements i..j of a list; "exactly" pads with nothing up to that many.
Values spread(const Table& t, size_t from, size_t to) {
  Values out;
  // Positions past the length are read too and give nil, unless the hash part holds that key: 1 to
  // 4 of {5,6,[4]=9} gives 5, 6, nil, 9.
  for (size_t i = from; i <= to; ++i) out.push_back(at(t, i));
  return out;
}

// Gives at least 4 results, then 10, then the full length: 3 elements give 4 results, 7 give 10,
// 12 give 12.
Values unpack10(const Table& t) {
  size_t n = t.length();
  return spread(t, 1, n <= 4 ? 4 : (n <= 10 ? 10 : n));
}

bool defaultLess(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) return a.asNumber() < b.asNumber();
  if (a.isString() && b.isString()) return a.str() < b.str();
  throw ScriptError(std::string("attempt to compare ") + kindName(a) + " with " + kindName(b));
}

// Sorts a copy and writes it back at the end, so an error raised by a comparison leaves the list
// as it was before the write. Elements that compare equal keep their order.
void sortList(Table& t, const Value& comparator) {
  std::vector<Value> items;
  for (size_t i = 1; i <= t.length(); ++i) items.push_back(at(t, i));
  auto less = [&](const Value& a, const Value& b) {
    if (comparator.isNil()) return defaultLess(a, b);
    Values r = comparator(a, b);
    // A comparator that returns nothing counts as "not less".
    return !r.empty() && r[0].truthy();
  };
  std::stable_sort(items.begin(), items.end(), less);
  for (size_t i = 0; i < items.size(); ++i) put(t, i + 1, items[i]);
}

std::string concat(const Table& t, const std::string& sep, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i <= to; ++i) {
    Value v = at(t, i);
    if (!v.isString() && !v.isNumber())
      throw ScriptError("invalid value (at index " + std::to_string(i) + ") in table for 'concat'");
    std::string text = toText(v);
    // Checked before appending, and summed as doubles so that the sizes cannot wrap around.
    checkStringLength(double(out.size()) + double(sep.size()) + double(text.size()));
    if (i > from) out += sep;
    out += text;
  }
  return out;
}

// A list position argument (nil: fallback) clamped to 0 .. 2^53, so that it converts exactly.
size_t indexArg(Args a, size_t i, size_t fallback) {
  if (arg(a, i).isNil()) return fallback;
  // Fractions round down (2.7 gives 2) and negatives give 0. NaN needs its own test: clamp would
  // let it through, and converting it to size_t is undefined.
  double p = std::floor(numArg(a, i));
  return size_t(std::clamp(std::isnan(p) ? 0.0 : p, 0.0, 0x1p53));
}

// Lua's bound on the values one call may give.
constexpr size_t kMaxUnpack = 1'000'000;

// The set of tables already written: the given one, else a fresh one.
Ref<Table> seenSet(Args a, size_t i) {
  // A set passed in by the script is used directly, so tables written by one call count as seen in
  // the next.
  Table* t = arg(a, i).asTable();
  return t ? Ref<Table>(t) : Table::make();
}

void installCopyAndQueries(Table& tbl) {
  defineFunction(tbl, "copy", [](Args a) -> Values {
    return one(Value(copyTable(arg(a, 0), arg(a, 1), arg(a, 2))));
  });
  defineFunction(tbl, "copy_into", [](Args a) -> Values {
    // With no table as first argument the target is null; copyInto then makes a new one, which the
    // script gets as the result.
    Table* target = arg(a, 0).asTable();
    return one(Value(copyInto(Ref<Table>(target), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4))));
  });
  defineFunction(tbl, "count", [](Args a) -> Values {
    return one(Value(double(listArg(a, 0, "count").count())));
  });
  defineFunction(tbl, "empty",
                 [](Args a) -> Values { return one(listArg(a, 0, "empty").empty()); });
  // Looks at the list part alone: {x=1} is empty here but not for "empty".
  defineFunction(tbl, "iempty",
                 [](Args a) -> Values { return one(listArg(a, 0, "iempty").length() == 0); });
  defineFunction(tbl, "is_array",
                 [](Args a) -> Values { return one(isArray(listArg(a, 0, "is_array"))); });
  defineFunction(tbl, "contains", [](Args a) -> Values {
    return one(tableContains(arg(a, 0), arg(a, 1), arg(a, 2).truthy(), arg(a, 3).truthy(),
                             arg(a, 4).truthy()));
  });
  defineFunction(tbl, "index_of", [](Args a) -> Values {
    Table* t = arg(a, 0).asTable();
    return t ? one(indexOf(*t, arg(a, 1))) : Values{};
  });
  defineFunction(tbl, "max_index", [](Args a) -> Values {
    Table* t = arg(a, 0).asTable();
    return t ? maxIndex(*t) : Values{};
  });
  defineFunction(tbl, "tostring", [](Args a) -> Values {
    return one(Value(tableToString(arg(a, 0), *seenSet(a, 1))));
  });
  defineFunction(tbl, "val_to_str", [](Args a) -> Values {
    return one(Value(valueToText(arg(a, 0), *seenSet(a, 1))));
  });
  defineFunction(tbl, "key_to_str",
                 [](Args a) -> Values { return one(Value(keyToText(arg(a, 0), *seenSet(a, 1)))); });
}

void installListOperations(Table& tbl) {
  defineFunction(tbl, "push_front", [](Args a) -> Values {
    listInsert(listArg(a, 0, "push_front"), 1, arg(a, 1));
    return one(arg(a, 1));
  });
  defineFunction(tbl, "push_back", [](Args a) -> Values {
    Table& t = listArg(a, 0, "push_back");
    put(t, t.length() + 1, arg(a, 1));
    return one(arg(a, 1));
  });
  defineFunction(tbl, "insert_if_unique", [](Args a) -> Values {
    Table& t = listArg(a, 0, "insert_if_unique");
    // The search covers values under every key, so one stored under a string key also blocks the
    // insert.
    if (tableContains(arg(a, 0), arg(a, 1))) return one(false);
    put(t, t.length() + 1, arg(a, 1));
    return one(true);
  });
  defineFunction(tbl, "pop_front", [](Args a) -> Values {
    Table& t = listArg(a, 0, "pop_front");
    return t.length() ? one(listRemove(t, 1)) : Values{};
  });
  defineFunction(tbl, "pop_back", [](Args a) -> Values {
    Table& t = listArg(a, 0, "pop_back");
    return t.length() ? one(listRemove(t, t.length())) : Values{};
  });
  defineFunction(tbl, "randomize", [](Args a) -> Values {
    randomize(listArg(a, 0, "randomize"));
    return {};
  });
  defineFunction(tbl, "append_table", [](Args a) -> Values {
    Table& t = listArg(a, 0, "append_table");
    Table* other = arg(a, 1).asTable();
    if (!other) return {};
    // The items are copied out first, so that appending a list to itself ends: {1,2} becomes
    // {1,2,1,2}.
    Values items = spread(*other, 1, other->length());
    for (Value& v : items) put(t, t.length() + 1, std::move(v));
    return {};
  });
  defineFunction(tbl, "remove_item", [](Args a) -> Values {
    return one(removeItem(listArg(a, 0, "remove_item"), arg(a, 1), arg(a, 2).truthy()));
  });
}

void installStockTable(Table& tbl) {
  defineFunction(tbl, "insert", [](Args a) -> Values {
    Table& t = listArg(a, 0, "insert");
    // The argument count decides, not nil, so an explicit nil third argument still takes the
    // positional path.
    if (a.size() < 3) {
      put(t, t.length() + 1, arg(a, 1));
      return {};
    }
    listInsert(t, positionArg(a, 1, 1, t.length() + 1, "insert"), arg(a, 2));
    return {};
  });
  defineFunction(tbl, "remove", [](Args a) -> Values {
    Table& t = listArg(a, 0, "remove");
    size_t n = t.length();
    if (arg(a, 1).isNil()) return n ? one(listRemove(t, n)) : one(Value());
    // A list of 3 accepts positions 1 to 4, an empty one 0 and 1.
    return one(listRemove(t, positionArg(a, 1, n ? 1 : 0, n + 1, "remove")));
  });
  defineFunction(tbl, "concat", [](Args a) -> Values {
    Table& t = listArg(a, 0, "concat");
    size_t from = indexArg(a, 2, 1), to = indexArg(a, 3, t.length());
    return one(Value(concat(t, arg(a, 1).isNil() ? "" : toText(arg(a, 1)), from, to)));
  });
  auto unpack = [](Args a) -> Values {
    Table& t = listArg(a, 0, "unpack");
    size_t from = std::max<size_t>(1, indexArg(a, 1, 1)), to = indexArg(a, 2, t.length());
    // The order test comes first because to - from would wrap for an empty range. Positions 1 to
    // 1,000,000 differ by 999,999 and pass; one more throws.
    if (to >= from && to - from >= kMaxUnpack) throw ScriptError("too many results to unpack");
    return spread(t, from, to);
  };
  defineFunction(tbl, "unpack", unpack);
  defineFunction(globals(), "unpack", unpack);
  defineFunction(tbl, "sort", [](Args a) -> Values {
    sortList(listArg(a, 0, "sort"), arg(a, 1));
    return {};
  });
}

}  // namespace

void installTableLibrary() {
  Table& tbl = globalTable("table");
  installCopyAndQueries(tbl);
  installListOperations(tbl);
  installStockTable(tbl);
  defineFunction(globals(), "unpack10", [](Args a) -> Values {
    Table* t = arg(a, 0).asTable();
    // A non-table still yields four results, the minimum unpack10 gives for a short list.
    return t ? unpack10(*t) : Values(4);
  });
}

}  // namespace lo
