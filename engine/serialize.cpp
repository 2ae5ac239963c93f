#include "engine/serialize.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"

namespace lo {

namespace {

const Value kAllowCompact("__allowCompactSerialize");
const Value kAllowInline("__allowInlineSerialize");
constexpr size_t kMaxInlineItems = 30;

// naturalCompare with byte order breaking its ties, so output never depends on storage order.
bool naturalLess(const std::string& a, const std::string& b) {
  int c = naturalCompare(a, b);
  return c != 0 ? c < 0 : a < b;
}

std::string join(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

// A mark on a table's hook table (read through the class chain for class tables).
Value hookMark(const Table& t, const Value& key) {
  Table* h = t.hook();
  if (!h) return {};
  return h->classInfo() ? h->get(key) : h->rawget(key);
}

// A number as the reader reads it back: the reader has no names for infinity and NaN.
std::string numberSource(double n) {
  if (std::isnan(n)) return "0/0";
  if (std::isinf(n)) return n > 0 ? "1/0" : "-1/0";
  return numberText(n);
}

bool isBareName(const Value& k) {
  return k.isString() && isName(k.str()) && !isReservedWord(k.str());
}

std::string keyText(const Value& k) {
  if (isBareName(k)) return k.str();
  if (k.isNumber()) return "[" + numberSource(k.asNumber()) + "]";
  if (k.isBool()) return "[" + toText(k) + "]";
  if (k.isString()) return "[" + quoteString(k.str()) + "]";
  throw ScriptError(std::string("Trying to serialize a key that is a ") + kindName(k));
}

// What follows a path for a key: ".name" or "[key]".
std::string pathText(const Value& k) {
  return isBareName(k) ? "." + k.str() : keyText(k);
}

// The text of a number, boolean or string; other values only in the compact form.
std::optional<std::string> valueText(const Value& v, bool compact) {
  if (v.isNumber()) return numberSource(v.asNumber());
  if (v.isBool()) return toText(v);
  if (v.isString()) return quoteString(v.str());
  if (compact) return quoteString(toText(v));
  return std::nullopt;
}

struct KeyedValue {
  std::string text;  // path or key text, used for sorting
  Value key;
  Value value;
};

class LineWriter {
 public:
  explicit LineWriter(std::optional<double> compactDepth) : compactDepth_(compactDepth) {}

  void write(const std::string& path, const Value& v, int depth) {
    Table* t = v.asTable();
    if (!t) {
      if (auto text = valueText(v, false)) addLine(path + " = " + *text);
      return;
    }
    checkDepth(depth);
    if (illegal_.count(t)) return reportIllegal(v);
    if (auto it = paths_.find(t); it != paths_.end()) {
      addLine(path + " = " + it->second.path);
      return;
    }
    paths_.emplace(t, FirstPath{path, depth});
    if (t->empty()) {
      addLine(path + " = " + path + " or {}");
      return;
    }
    if (writtenCompact(*t, depth)) {
      compactStart_ = depth;
      addLine(path + " = " + compact(*t, "", depth));
      return;
    }
    addLine(path + " = " + path + " or {}");
    std::vector<KeyedValue> keys;
    t->forEach([&](const Value& k, const Value& x) { keys.push_back({pathText(k), k, x}); });
    sortKeys(keys);
    for (const KeyedValue& kv : keys) write(path + kv.text, kv.value, depth + 1);
  }

  // Lines in the order of the walk: keys sorted at each level, a table's line before those of
  // its fields. Sorting the lines as whole texts would put "x.aB = x.a[1]" before the line that
  // makes x.a[1].
  std::string text() { return join(lines_, "\n"); }

 private:
  bool writtenCompact(const Table& t, int depth) const {
    Value mark = hookMark(t, kAllowCompact);
    if (!mark.isNil()) return mark.truthy();
    return compactDepth_ && *compactDepth_ <= depth;
  }

  void reportIllegal(const Value& v) {
    printLine("Error: value marked as 'illegal' (" + tableToString(v) + ")");
  }

  static bool writtenInline(const Table& t) {
    if (hookMark(t, kAllowInline).isFalse() || t.length() > kMaxInlineItems) return false;
    bool plain = true;
    t.forEach(
        [&](const Value&, const Value& x) { plain = plain && !x.isTable() && !x.isString(); });
    return plain;
  }

  std::string compact(Table& t, const std::string& indent, int depth) {
    checkDepth(depth);
    if (t.empty()) return "{}";
    size_t n = t.length();
    std::vector<std::string> items;
    std::vector<KeyedValue> keyed;
    size_t seen = 0;
    t.forEach([&](const Value& k, const Value& x) {
      if (seen++ >= n) keyed.push_back({keyText(k), k, x});
    });
    sortKeys(keyed);
    if (writtenInline(t)) {
      for (size_t i = 1; i <= n; ++i) items.push_back(*valueText(t.rawget(Value(double(i))), true));
      for (const KeyedValue& kv : keyed)
        items.push_back(kv.text + "=" + *valueText(kv.value, true));
      for (const std::string& item : items) count(item.size() + 2);
      return "{ " + join(items, ", ") + ", }";
    }
    // Items in their written order, so that a table met twice is written where it comes first.
    std::string inner = indent + "\t";
    auto add = [&](const std::string& key, const Value& x) {
      std::optional<std::string> text = itemText(x, inner, depth + 1);
      if (!text) return;
      count(inner.size() + key.size() + (x.isTable() ? 0 : text->size()) + 2);
      items.push_back(inner + key + *text);
    };
    for (size_t i = 1; i <= n; ++i) add("", t.rawget(Value(double(i))));
    for (const KeyedValue& kv : keyed) add(kv.text + " = ", kv.value);
    return "{\n" + join(items, ",\n") + ",\n" + indent + "}";
  }

  std::optional<std::string> itemText(const Value& x, const std::string& indent, int depth) {
    Table* sub = x.asTable();
    if (!sub) return valueText(x, true);
    if (illegal_.count(sub)) {
      reportIllegal(x);
      return std::nullopt;
    }
    if (auto it = paths_.find(sub); it != paths_.end()) {
      // The path, read inside the braces around it, nests as deep as both together.
      checkDepth(depth - compactStart_ + it->second.depth);
      count(it->second.path.size());
      return it->second.path;
    }
    illegal_.insert(sub);
    return compact(*sub, indent, depth);
  }

  static void sortKeys(std::vector<KeyedValue>& keys) {
    std::sort(keys.begin(), keys.end(), [](const KeyedValue& a, const KeyedValue& b) {
      return naturalLess(a.text + " =", b.text + " =");
    });
  }

  // Tables nested deeper than the reader reads back are not written.
  static void checkDepth(int depth) {
    if (depth > kMaxSerializeNesting)
      throw ScriptError("serialize: nesting deeper than " + std::to_string(kMaxSerializeNesting) +
                        " levels");
  }

  void addLine(std::string line) {
    count(line.size() + 1);
    lines_.push_back(std::move(line));
  }

  // Keeps the text within kMaxStringLength as it grows (compact items count what they add).
  void count(size_t bytes) {
    size_ += bytes;
    checkStringLength(double(size_), "serialize");
  }

  std::optional<double> compactDepth_;
  size_t size_ = 0;
  struct FirstPath {
    std::string path;
    int depth;
  };
  int compactStart_ = 0;                               // depth of the table written compact
  std::unordered_map<const Table*, FirstPath> paths_;  // where each table was first written
  std::unordered_set<const Table*> illegal_;           // tables met inside a compact part
  std::vector<std::string> lines_;
};

class JsonWriter {
 public:
  explicit JsonWriter(bool pretty) : pretty_(pretty) {}

  std::string text(const Value& v) {
    write(v, 0);
    return std::move(out_);
  }

 private:
  // JSON has no infinity or NaN: such numbers are written as null.
  void write(const Value& v, int indent) {
    if (v.isNil() || (v.isNumber() && !std::isfinite(v.asNumber()))) return add("null");
    Table* t = v.asTable();
    if (!t) return add(valueText(v, false).value_or(""));
    checkNesting(indent + 1, "serializeToJSON");
    if (std::find(path_.begin(), path_.end(), t) != path_.end())
      throw ScriptError("Trying to save a recursive table into JSON. Impossibru!");
    // A table met again is written again, as the text already made for it.
    auto key = std::make_pair(static_cast<const Table*>(t), indent);
    if (auto it = written_.find(key); it != written_.end()) {
      add(std::string_view(out_).substr(it->second.first, it->second.second));
      return;
    }
    size_t start = out_.size();
    path_.push_back(t);
    writeTable(*t, indent);
    path_.pop_back();
    written_.emplace(key, std::make_pair(start, out_.size() - start));
  }

  void writeTable(const Table& t, int indent) {
    bool array = isArray(t);
    std::vector<KeyedValue> entries;
    t.forEach([&](const Value& k, const Value& x) {
      if (!array && !k.isString())
        throw ScriptError(std::string("Cannot serialize a '") + kindName(k) + "' key: '" +
                          toText(k));
      if (writable(x)) entries.push_back({array ? std::string() : k.str(), k, x});
    });
    if (!array)
      std::sort(entries.begin(), entries.end(), [](const KeyedValue& a, const KeyedValue& b) {
        return naturalLess(a.text, b.text);
      });
    add(array ? "[" : "{");
    std::string inner = "\n" + std::string(size_t(indent + 1), '\t');
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i) add(pretty_ ? ", " : ",");
      if (pretty_) add(inner);
      if (!array) {
        add(quoteString(entries[i].text));
        add(pretty_ ? ":" : ": ");
      }
      write(entries[i].value, indent + 1);
    }
    if (pretty_) add("\n" + std::string(size_t(indent), '\t'));
    add(array ? "]" : "}");
  }

  void add(std::string_view text) {
    checkStringLength(double(out_.size() + text.size()), "serializeToJSON");
    out_ += text;
  }

  static bool writable(const Value& v) {
    return v.isTable() || v.isNumber() || v.isBool() || v.isString();
  }
  bool pretty_;
  std::string out_;
  std::vector<const Table*> path_;
  std::map<std::pair<const Table*, int>, std::pair<size_t, size_t>> written_;  // start, length
};

// Copies each table once: a table met again gives the same copy, as the source shares it.
class DeepCopier {
 public:
  Value copy(const Value& v) {
    Table* t = v.asTable();
    if (!t || t->classInfo()) return v;  // class tables are shared, as hooks or as fields
    if (std::find(path_.begin(), path_.end(), t) != path_.end())
      throw ScriptError("deepcopy of a table that contains itself");
    if (auto it = copies_.find(t); it != copies_.end()) return Value(it->second);
    path_.push_back(t);
    checkNesting(int(path_.size()), "deepcopy");
    Ref<Table> out = Table::make();
    t->forEach([&](const Value& k, const Value& x) { out->rawset(copy(k), copy(x)); });
    if (Table* h = t->hook()) out->setHook(h->classInfo() ? h : copy(Value(h)).asTable());
    path_.pop_back();
    copies_.emplace(t, out);
    return Value(out);
  }

 private:
  std::vector<const Table*> path_;
  std::unordered_map<const Table*, Ref<Table>> copies_;
};

}  // namespace

bool isReservedWord(std::string_view s) {
  static const std::unordered_set<std::string_view> kWords = {
      "and", "break",    "do",     "else", "elseif", "end",   "false",
      "for", "function", "if",     "in",   "local",  "nil",   "not",
      "or",  "repeat",   "return", "then", "true",   "until", "while"};
  return kWords.count(s) != 0;
}

std::string serialize(const Value& name, const Value& value, const Value& compactDepth,
                      const Value& trailer) {
  std::optional<double> depth;
  if (compactDepth.isNumber() && compactDepth.asNumber() >= 0) depth = compactDepth.asNumber();
  Value v = value.isNil() ? globals().get(name) : value;
  if (v.isNil()) {
    printLine("Variable '" + toText(name) + "' does not exist");
    return "";
  }
  qfAssert(name.isString(), "Argument to serialize should be the *name* of a variable");
  LineWriter writer(depth);
  writer.write(toText(name), v, 1);
  std::string out = writer.text();
  if (!trailer.isNil()) return out + toText(trailer);
  return out + (depth && *depth == 0 ? "" : "\n");
}

SerializedFile serializeTable(const Value& name, const Value& value, const std::string& path,
                              const Value& compactDepth) {
  SerializedFile result{serialize(name, value, compactDepth) + "\n", ""};
  if (path.empty()) return result;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    result.error = path + ": " + std::strerror(errno);
    return result;
  }
  // A full disk shows at the write or only when the buffer is flushed at the close.
  int error = 0;
  auto failed = [&] {
    if (!error) error = errno ? errno : EIO;
  };
  errno = 0;
  if (std::fwrite(result.text.data(), 1, result.text.size(), f) != result.text.size()) failed();
  if (std::fflush(f) != 0) failed();
  if (std::fclose(f) != 0) failed();
  if (error) result.error = path + ": " + std::strerror(error);
  return result;
}

std::string serializeToJSON(const Value& value, bool pretty) {
  return JsonWriter(pretty).text(value);
}

Value deepcopy(const Value& value) {
  return DeepCopier().copy(value);
}

void installSerializer() {
  Table& g = globals();
  auto serializeFn = [](Args a) -> Values {
    return one(serialize(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)));
  };
  defineFunction(g, "serialize", serializeFn);
  defineFunction(globalTable("table"), "serialize", serializeFn);
  defineFunction(g, "serializeTable", [](Args a) -> Values {
    SerializedFile r = serializeTable(arg(a, 0), arg(a, 1), arg(a, 2).str(), arg(a, 3));
    if (r.error.empty()) return one(r.text);
    return {Value(r.text), Value(r.error)};
  });
  defineFunction(g, "serializeToJSON", [](Args a) -> Values {
    return one(serializeToJSON(arg(a, 0), arg(a, 1).truthy()));
  });
  defineFunction(g, "deepcopy", [](Args a) -> Values { return one(deepcopy(arg(a, 0))); });
}

}  // namespace lo
