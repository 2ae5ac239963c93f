/*
 * Copies, searches and prints tables, and compares and quotes strings, for the script library and
 * other engine code. The public functions turn script options into plain C++ ones and start a
 * private recursion at depth 1. Each recursion passes through checkNesting, which raises a script
 * error when data is nested too deeply. Each also remembers the tables it has met, so shared and
 * cyclic tables are handled once: the copier in a memo, the search in a visited list, the printer
 * in a seen set that callers may share.
 */
#include "engine/table_ops.h"

#include <cctype>
#include <unordered_map>

#include "engine/class_registry.h"
#include "engine/math_ops.h"
#include "engine/runtime.h"

namespace lo {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isNameStart(char c) {
  // The cast matters: isalpha is undefined for negative char values, which bytes above 127 can be.
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNameChar(char c) {
  return isNameStart(c) || isDigit(c);
}

// Splits off the leading run of non-digits and the digit run after it.
void splitRuns(std::string_view& s, std::string_view& text, std::string_view& digits) {
  // "ab12cd" gives text "ab" and digits "12" and leaves "cd" in s. Either run may be empty, but a
  // non-empty s always gets shorter, which ends naturalCompare's loop.
  size_t i = 0;
  while (i < s.size() && !isDigit(s[i])) ++i;
  size_t j = i;
  while (j < s.size() && isDigit(s[j])) ++j;
  text = s.substr(0, i);
  digits = s.substr(i, j - i);
  s = s.substr(j);
}

int sign(int c) {
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Digit runs compared by value, however long they are.
int compareDigits(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a[0] == '0') a.remove_prefix(1);
  while (b.size() > 1 && b[0] == '0') b.remove_prefix(1);
  // Without leading zeros the longer run is the larger number, and runs of equal length order as
  // text: "007" becomes "7" and sorts before "12".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return sign(a.compare(b));
}

// A whole number key from 1 to n.
bool isListKey(const Value& k, size_t n) {
  double d = k.asNumber(0);
  // The range tests come first so that the cast sees only values from 1 to n.
  return d >= 1 && d <= double(n) && d == double(size_t(d));
}

bool tableSeen(const Table& seen, const Value& t) {
  return seen.rawhas(t);
}

// Levels still to copy; negative means all.
double depthLevels(const Value& depth) {
  // True means all levels; false, nil, 0 and other non-numbers mean one.
  if (depth.isBool()) return depth.asBool() ? -1 : 1;
  if (!depth.isNumber() || depth.asNumber() == 0) return 1;
  return depth.asNumber() < 0 ? -1 : depth.asNumber();
}

// One copy run. The memo maps each source table to its copy, so a table reached twice is copied
// once and the result keeps the same sharing.
class Copier {
 public:
  explicit Copier(bool overwrite) : overwrite_(overwrite) {}

  void copy(Table& target, Table& source, double levels, int depth = 1) {
    checkNesting(depth, "copy");
    // Entered before the walk, so that a table holding itself gets a copy that holds the copy.
    memo_.emplace(&source, Ref<Table>(&target));
    source.forEach([&](const Value& k, const Value& v) {
      Table* sub = v.asTable();
      bool deeper = levels < 0 || levels > 1;
      // At the last level subtables are shared, not copied: level 1 copies only the fields, level
      // 2 also the tables directly below.
      if (!sub || !deeper) {
        if (overwrite_ || !target.rawhas(k)) target.rawset(k, v);
        return;
      }
      auto it = memo_.find(sub);
      if (it != memo_.end()) {
        target.rawset(k, Value(it->second));
        return;
      }
      Value present = target.rawget(k);
      // A subtable already in the target is merged into: {a={x=1}} receiving {a={y=2}} ends with
      // a={x=1,y=2}.
      Ref<Table> into = present.isTable() ? Ref<Table>(present.asTable()) : Table::make();
      target.rawset(k, Value(into));
      copy(*into, *sub, levels < 0 ? levels : levels - 1, depth + 1);
    });
  }

 private:
  bool overwrite_;
  std::unordered_map<Table*, Ref<Table>> memo_;
};

bool containsIn(Table& t, const Value& v, bool nested, bool hook, bool keys,
                std::vector<Table*>& visited, int depth = 1) {
  checkNesting(depth, "contains");
  // The list is shared by the whole search and never shrinks, so a table met again was already
  // searched or is being searched, and cycles end here.
  for (Table* s : visited)
    if (s == &t) return false;
  visited.push_back(&t);
  bool found = false;
  t.forEach([&](const Value& k, const Value& x) {
    if (found) return;
    if (x == v || (keys && k == v))
      found = true;
    else if (nested && x.isTable())
      found = containsIn(*x.asTable(), v, nested, hook, keys, visited, depth + 1);
  });
  // The hook comes after the table's own content, and its own hook is followed in turn.
  if (!found && hook && t.hook())
    found = containsIn(*t.hook(), v, nested, hook, keys, visited, depth + 1);
  return found;
}

std::string tableTextAt(const Value& v, Table& seen, int depth);

// table.tostring's parts at a nesting depth (1 for a table given to it).
std::string valueTextAt(const Value& v, Table& seen, int depth) {
  if (v.isString()) return quoteString(v.str());
  if (!v.isTable()) return toText(v);
  // Tables stay marked after they are written, so repeats are shortened as well as cycles: a list
  // holding one empty table twice gives {{},<table>}.
  if (tableSeen(seen, v)) return "<table>";
  return tableTextAt(v, seen, depth);
}

std::string keyTextAt(const Value& k, Table& seen, int depth) {
  if (k.isString() && isName(k.str())) return k.str();
  if (k.isTable() && tableSeen(seen, k)) return "[<table>]";
  return "[" + valueTextAt(k, seen, depth) + "]";
}

std::string tableTextAt(const Value& v, Table& seen, int depth) {
  Table* t = v.asTable();
  if (!t) return toText(v);
  checkNesting(depth, "table.tostring");
  // Marked before the contents are written, so that a reference back to this table prints as
  // <table> instead of recursing.
  seen.rawset(v, Value(true));
  std::string out = "{";
  size_t n = t->length();
  auto add = [&](const std::string& part) {
    // The 2 covers the comma and the closing brace.
    checkStringLength(double(out.size() + part.size() + 2), "table.tostring");
    if (out.size() > 1) out += ',';
    out += part;
  };
  for (size_t i = 1; i <= n; ++i) add(valueTextAt(t->rawget(Value(double(i))), seen, depth + 1));
  t->forEach([&](const Value& k, const Value& x) {
    if (isListKey(k, n)) return;
    // An entry whose key is a table already written is left out entirely, value included.
    if (k.isTable() && tableSeen(seen, k)) return;
    // Built in its own statement because key and value both mark tables as seen; the key must do
    // so first for a fixed result.
    std::string key = keyTextAt(k, seen, depth + 1);
    add(key + "=" + valueTextAt(x, seen, depth + 1));
  });
  return out + "}";
}

}  // namespace

void checkNesting(int depth, std::string_view what) {
  if (depth <= kMaxTableNesting) return;
  throw ScriptError(std::string(what) + ": nesting deeper than " +
                    std::to_string(kMaxTableNesting) + " levels");
}

void checkStringLength(double length, std::string_view what) {
  if (length <= double(kMaxStringLength)) return;
  throw ScriptError((what.empty() ? "" : std::string(what) + ": ") + "resulting string too large");
}

// Compares text runs as text and digit runs by value, so "item2" sorts before "item10", while
// "a01" and "a1" are equal.
int naturalCompare(std::string_view a, std::string_view b) {
  while (!a.empty() || !b.empty()) {
    std::string_view ta, da, tb, db;
    splitRuns(a, ta, da);
    splitRuns(b, tb, db);
    if (int c = sign(ta.compare(tb))) return c;
    // When just one side has digits here, the side without them sorts first: "a" before "a1".
    int c = !da.empty() && !db.empty() ? compareDigits(da, db) : sign(da.compare(db));
    if (c) return c;
  }
  return 0;
}

std::string quoteString(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        // A newline becomes a backslash followed by a real line break.
        out += "\\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        // Three digits, so that a digit following the zero byte is not read as part of the escape.
        out += "\\000";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

bool isName(std::string_view s) {
  if (s.empty() || !isNameStart(s[0])) return false;
  for (char c : s)
    if (!isNameChar(c)) return false;
  return true;
}

bool isArray(const Table& t) {
  // True when the hash part holds no keys, so an empty table counts as an array.
  return t.count() == t.length();
}

std::string valueToText(const Value& v, Table& seen) {
  return valueTextAt(v, seen, 1);
}

std::string keyToText(const Value& k, Table& seen) {
  return keyTextAt(k, seen, 1);
}

std::string tableToString(const Value& v, Table& seen) {
  return tableTextAt(v, seen, 1);
}

std::string tableToString(const Value& v) {
  Ref<Table> seen = Table::make();
  return tableToString(v, *seen);
}

Ref<Table> copyInto(Ref<Table> target, const Value& source, const Value& depth,
                    const Value& overwrite, const Value& hookOption) {
  if (!target) target = Table::make();
  Table* src = source.asTable();
  if (!src) return target;
  // Only an explicit false keeps existing fields; nil overwrites.
  Copier(!overwrite.isFalse()).copy(*target, *src, depthLevels(depth));
  if (Table* hook = src->hook(); hook && hookOption.truthy()) {
    // A number copies the hook to that depth, and its own hook likewise; true or "set" shares the
    // source's hook.
    if (hookOption.isNumber())
      target->setHook(copyInto(Ref<Table>(), Value(hook), hookOption, Value(), hookOption).get());
    else if (hookOption.asBool() || hookOption.str() == "set")
      target->setHook(hook);
  }
  return target;
}

Ref<Table> copyTable(const Value& source, const Value& depth, const Value& overwrite) {
  return copyInto(Ref<Table>(), source, depth, overwrite);
}

bool tableContains(const Value& t, const Value& v, bool nested, bool hook, bool keys) {
  if (v.isNil() || !t.isTable()) return false;
  std::vector<Table*> visited;
  return containsIn(*t.asTable(), v, nested, hook, keys, visited);
}

Value mathRandom(Args args) {
  // Looked up on each call, so a script function stored there takes over from the built-in draw at
  // once.
  Value random = global("math.Random");
  if (random.isFunction()) {
    Values r = random.call(args);
    return r.empty() ? Value() : r[0];
  }
  return randomDraw(args);
}

}  // namespace lo
