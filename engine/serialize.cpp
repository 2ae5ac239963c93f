#include "engine/serialize.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

void sortNatural(std::vector<std::string>& items) {
  std::sort(items.begin(), items.end(), naturalLess);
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

bool isBareName(const Value& k) {
  return k.isString() && isName(k.str()) && !isReservedWord(k.str());
}

std::string keyText(const Value& k) {
  if (isBareName(k)) return k.str();
  if (k.isNumber() || k.isBool()) return "[" + toText(k) + "]";
  if (k.isString()) return "[" + quoteString(k.str()) + "]";
  throw ScriptError(std::string("Trying to serialize a key that is a ") + kindName(k));
}

// What follows a path for a key: ".name" or "[key]".
std::string pathText(const Value& k) {
  return isBareName(k) ? "." + k.str() : keyText(k);
}

// The text of a number, boolean or string; other values only in the compact form.
std::optional<std::string> valueText(const Value& v, bool compact) {
  if (v.isNumber() || v.isBool()) return toText(v);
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
      if (auto text = valueText(v, false)) lines_.push_back(path + " = " + *text);
      return;
    }
    checkNesting(depth, "serialize");
    if (illegal_.count(t)) return reportIllegal(v);
    if (auto it = paths_.find(t); it != paths_.end()) {
      lines_.push_back(path + " = " + it->second);
      return;
    }
    paths_.emplace(t, path);
    if (t->empty()) {
      lines_.push_back(path + " = " + path + " or {}");
      return;
    }
    if (writtenCompact(*t, depth)) {
      lines_.push_back(path + " = " + compact(*t, "", depth));
      return;
    }
    lines_.push_back(path + " = " + path + " or {}");
    std::vector<KeyedValue> keys;
    t->forEach([&](const Value& k, const Value& x) { keys.push_back({pathText(k), k, x}); });
    // Sorted as their lines will be, so that a table is first met where its line sorts first.
    std::sort(keys.begin(), keys.end(), [](const KeyedValue& a, const KeyedValue& b) {
      return naturalLess(a.text + " =", b.text + " =");
    });
    for (const KeyedValue& kv : keys) write(path + kv.text, kv.value, depth + 1);
  }

  std::string text() {
    sortNatural(lines_);
    return join(lines_, "\n");
  }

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
    checkNesting(depth, "serialize");
    if (t.empty()) return "{}";
    size_t n = t.length();
    std::vector<std::string> listItems, keyedItems;
    if (writtenInline(t)) {
      t.forEach([&](const Value& k, const Value& x) {
        if (listItems.size() < n) {
          listItems.push_back(*valueText(x, true));
        } else {
          keyedItems.push_back(keyText(k) + "=" + *valueText(x, true));
        }
      });
      sortNatural(keyedItems);
      listItems.insert(listItems.end(), keyedItems.begin(), keyedItems.end());
      return "{ " + join(listItems, ", ") + ", }";
    }
    std::string inner = indent + "\t";
    size_t seen = 0;
    t.forEach([&](const Value& k, const Value& x) {
      bool listed = seen++ < n;
      std::string key = listed ? "" : keyText(k) + " = ";
      std::optional<std::string> text = itemText(x, inner, depth + 1);
      if (!text) return;
      (listed ? listItems : keyedItems).push_back(inner + key + *text);
    });
    sortNatural(keyedItems);
    listItems.insert(listItems.end(), keyedItems.begin(), keyedItems.end());
    return "{\n" + join(listItems, ",\n") + ",\n" + indent + "}";
  }

  std::optional<std::string> itemText(const Value& x, const std::string& indent, int depth) {
    Table* sub = x.asTable();
    if (!sub) return valueText(x, true);
    if (illegal_.count(sub)) {
      reportIllegal(x);
      return std::nullopt;
    }
    if (auto it = paths_.find(sub); it != paths_.end()) return it->second;
    illegal_.insert(sub);
    return compact(*sub, indent, depth);
  }

  std::optional<double> compactDepth_;
  std::unordered_map<const Table*, std::string> paths_;  // where each table was first written
  std::unordered_set<const Table*> illegal_;             // tables met inside a compact part
  std::vector<std::string> lines_;
};

class JsonWriter {
 public:
  explicit JsonWriter(bool pretty) : pretty_(pretty) {}

  std::string write(const Value& v, int indent) {
    if (v.isNil()) return "null";
    Table* t = v.asTable();
    if (!t) return valueText(v, false).value_or("");
    checkNesting(indent + 1, "serializeToJSON");
    if (std::find(path_.begin(), path_.end(), t) != path_.end())
      throw ScriptError("Trying to save a recursive table into JSON. Impossibru!");
    path_.push_back(t);
    std::vector<std::string> items;
    bool array = isArray(*t);
    if (array) {
      t->forEach([&](const Value&, const Value& x) {
        if (writable(x)) items.push_back(write(x, indent + 1));
      });
    } else {
      std::vector<KeyedValue> entries;
      t->forEach([&](const Value& k, const Value& x) {
        if (!k.isString())
          throw ScriptError(std::string("Cannot serialize a '") + kindName(k) + "' key: '" +
                            toText(k));
        if (writable(x)) entries.push_back({k.str(), k, x});
      });
      std::sort(entries.begin(), entries.end(), [](const KeyedValue& a, const KeyedValue& b) {
        return naturalLess(a.text, b.text);
      });
      for (const KeyedValue& e : entries)
        items.push_back(quoteString(e.text) + (pretty_ ? ":" : ": ") + write(e.value, indent + 1));
    }
    path_.pop_back();
    std::string open = array ? "[" : "{", close = array ? "]" : "}";
    if (!pretty_) return open + join(items, ",") + close;
    std::string inner = "\n" + std::string(size_t(indent + 1), '\t');
    std::string out = open;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + inner + items[i];
    return out + "\n" + std::string(size_t(indent), '\t') + close;
  }

 private:
  static bool writable(const Value& v) {
    return v.isTable() || v.isNumber() || v.isBool() || v.isString();
  }
  bool pretty_;
  std::vector<const Table*> path_;
};

Value deepcopyIn(const Value& v, std::vector<const Table*>& path) {
  Table* t = v.asTable();
  if (!t) return v;
  if (std::find(path.begin(), path.end(), t) != path.end())
    throw ScriptError("deepcopy of a table that contains itself");
  path.push_back(t);
  checkNesting(int(path.size()), "deepcopy");
  Ref<Table> copy = Table::make();
  t->forEach([&](const Value& k, const Value& x) {
    copy->rawset(deepcopyIn(k, path), deepcopyIn(x, path));
  });
  if (Table* h = t->hook()) {
    copy->setHook(h->classInfo() ? h : deepcopyIn(Value(h), path).asTable());
  }
  path.pop_back();
  return Value(copy);
}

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
  std::fwrite(result.text.data(), 1, result.text.size(), f);
  std::fclose(f);
  return result;
}

std::string serializeToJSON(const Value& value, bool pretty) {
  return JsonWriter(pretty).write(value, 0);
}

Value deepcopy(const Value& value) {
  std::vector<const Table*> path;
  return deepcopyIn(value, path);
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
