/*
 * Answers which ids are products and which images and minigame data belong to them, from two
 * sources: a catalogue kept in memory and the running level's `productSettings`, read afresh for
 * each question. The catalogue is one shared static object that the first query fills through
 * entries(), and it stays until forgetProductCatalogue() replaces it. isProduct() and
 * startsProduct() weigh both sources, while productEntry() sees the catalogue alone.
 * installProductManager() drops the old catalogue and puts script methods over these functions on
 * the global `productManager` table.
 */
#include "platform/level/product_manager.h"

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"

namespace lo {

namespace {

constexpr const char* kCataloguePath = "products/catalogue";

struct Catalogue {
  bool loaded = false;
  Ref<Table> entries = Table::make();  // id -> entry
};

Catalogue& catalogue() {
  static Catalogue c;
  return c;
}

// Each entry is an id, or a table with `id` and its minigame, icon or button image.
void load() {
  Catalogue& c = catalogue();
  // Set before the content is read, so a missing or broken catalogue is reported once and then
  // stays empty instead of being read again at each query.
  c.loaded = true;
  c.entries = Table::make();
  ContentResult r = doContent(kCataloguePath);
  Table* root = r.ok && !r.values.empty() ? r.values[0].asTable() : nullptr;
  Table* list = root ? root->rawget(K::products).asTable() : nullptr;
  if (!list) {
    qfAssert(false, r.ok ? std::string(kCataloguePath) + ": no 'products' list" : r.error);
    return;
  }
  for (size_t i = 1; i <= list->length(); ++i) {
    Value e = list->rawget(Value(double(i)));
    Value id = e.isTable() ? e[K::id] : e;
    if (!id.isString() || id.str().empty() || id.str()[0] != '#') {
      qfAssert(false, std::string(kCataloguePath) + ": entry " + std::to_string(i) +
                          " is no product id beginning with '#'");
      // A bad entry is skipped alone; the ones after it still load.
      continue;
    }
    // A bare id gets an empty table, which makes its entry non-nil and so counts as a product. An
    // id listed twice keeps its last entry.
    c.entries->rawset(id, e.isTable() ? e : Value(Table::make()));
  }
}

Table& entries() {
  if (!catalogue().loaded) load();
  return *catalogue().entries;
}

bool levelNames(const std::string& id) {
  Value ps = global("level.productSettings");
  return ps.isTable() && !ps.asTable()->rawget(Value(id)).isNil();
}

std::string textOf(const Value& v) {
  return v.isString() ? v.str() : std::string();
}

Value entryField(const Value& id, const Value& key) {
  Value e = productEntry(textOf(id));
  return e.isTable() ? e.asTable()->rawget(key) : Value();
}

// Whether a product the level names is longer than the id and begins with it.
bool levelExtends(const std::string& id) {
  bool found = false;
  if (Value ps = global("level.productSettings"); ps.isTable())
    ps.asTable()->forEach([&](const Value& k, const Value&) {
      // The size test comes first because it keeps the index at id.size() in range. The '#' test
      // ends the match at an ingredient boundary: "#c1-1" is extended by "#c1-1#c1-2" but not by
      // "#c1-10".
      found = found || (k.isString() && k.str().size() > id.size() &&
                        k.str().compare(0, id.size(), id) == 0 && k.str()[id.size()] == '#');
    });
  return found;
}

}  // namespace

// A catalogue id that the level does not name is no product while the level names a longer one
// that begins with it: the compound the level orders goes on past it ("#c1-1#c1-2" on the way
// to "#c1-1#c1-2#c1-3").
bool isProduct(const std::string& id) {
  if (id.empty()) return false;
  if (levelNames(id)) return true;
  // Only longer ids named by the level hide a catalogue id; longer ids in the catalogue do not.
  return !entries().rawget(Value(id)).isNil() && !levelExtends(id);
}

bool startsProduct(const std::string& prefix) {
  if (isProduct(prefix)) return true;
  bool found = false;
  auto starts = [&](const Value& k) {
    if (found || !k.isString()) return;
    const std::string& s = k.str();
    // An empty prefix matches any id that begins with '#', so it is answered with true as soon as
    // the catalogue has one entry.
    found = s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0 &&
            s[prefix.size()] == '#';
  };
  entries().forEach([&](const Value& k, const Value&) { starts(k); });
  if (Value ps = global("level.productSettings"); ps.isTable())
    ps.asTable()->forEach([&](const Value& k, const Value&) { starts(k); });
  return found;
}

Value productEntry(const std::string& id) {
  return entries().rawget(Value(id));
}

void forgetProductCatalogue() {
  catalogue() = Catalogue{};
}

void installProductManager() {
  forgetProductCatalogue();
  Value pm = global("productManager");
  if (!pm.isTable()) {
    pm = Value(Table::make());
    setGlobal("productManager", pm);
  }
  Table& t = *pm.asTable();
  auto method = [&](const char* name, Function::Fn f) { t.rawset(Value(name), fn(f, name)); };
  // Argument 0 is the `productManager` table itself, so the id is argument 1. A value that is no
  // string becomes "", which is no product.
  method("isValidProduct", [](Args a) -> Values { return {isProduct(textOf(arg(a, 1)))}; });
  method("getProductIconId", [](Args a) -> Values {
    Value icon = entryField(arg(a, 1), K::icon);
    // Without an icon string in the entry the name is built from the id: "#c1-1" gives
    // "icon#c1-1".
    return {icon.isString() ? icon : Value("icon" + textOf(arg(a, 1)))};
  });
  method("getProductButtonId", [](Args a) -> Values {
    Value button = entryField(arg(a, 1), K::button);
    return {button.isString() ? button : Value("button" + textOf(arg(a, 1)))};
  });
  method("getProductMiniGame",
         [](Args a) -> Values { return {entryField(arg(a, 1), K::miniGame)}; });
  method("getPosMiniGame",
         [](Args a) -> Values { return {entryField(arg(a, 1), K::posMiniGame)}; });
  method("getAnchorMiniGame",
         [](Args a) -> Values { return {entryField(arg(a, 1), K::anchorMiniGame)}; });
}

}  // namespace lo
