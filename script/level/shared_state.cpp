/*
 * Copies the fields of tables a running level may alter and writes them back later. take fills
 * globals_ with the values of the shared globals and tables_ with a flat field copy per table;
 * restore hands each copy to putBack, which mends the table in place, so references held elsewhere
 * still point at it.
 */
#include "script/level/shared_state.h"

#include <unordered_set>

#include "engine/class_registry.h"
#include "engine/runtime.h"

namespace lo {

namespace {

constexpr const char* kSharedGlobals[] = {"upgradesv2", "texts"};

void putBack(Table& t, const std::vector<std::pair<Value, Value>>& fields) {
  Ref<Table> kept = Table::make();
  for (const auto& [k, v] : fields) kept->rawset(k, true);
  // Keys added since the copy are gathered first, so the table is not changed while forEach walks
  // it.
  std::vector<Value> gone;
  t.forEach([&](const Value& k, const Value&) {
    if (!kept->rawhas(k)) gone.push_back(k);
  });
  for (const Value& k : gone) t.rawset(k, Value());
  for (const auto& [k, v] : fields)
    if (!(t.rawget(k) == v)) t.rawset(k, v);
}

}  // namespace

std::shared_ptr<SharedStateSnapshot> SharedStateSnapshot::take() {
  auto s = std::make_shared<SharedStateSnapshot>();
  for (const char* name : kSharedGlobals) {
    Value v = globals().rawget(Value(name));
    s->globals_.emplace_back(name, v);
    if (Table* t = v.asTable()) s->keep(t);
  }
  // Classes are copied one level deep: a table held in a class field is kept as a reference and
  // not followed from here.
  classes().forEach([&](const Value&, const Value& cls) {
    Table* t = cls.asTable();
    if (!t) return;
    Fields f;
    t->forEach([&](const Value& k, const Value& v) { f.emplace_back(k, v); });
    s->tables_.emplace_back(Ref<Table>(t), std::move(f));
  });
  return s;
}

// Every table reachable from t through values (keys that are tables stay as they are).
void SharedStateSnapshot::keep(Table* root) {
  std::unordered_set<Table*> seen;
  std::vector<Table*> todo{root};
  while (!todo.empty()) {
    Table* t = todo.back();
    todo.pop_back();
    // A table reached twice, or through a cycle, is copied once.
    if (!seen.insert(t).second) continue;
    Fields f;
    t->forEach([&](const Value& k, const Value& v) {
      f.emplace_back(k, v);
      if (Table* child = v.asTable()) todo.push_back(child);
    });
    tables_.emplace_back(Ref<Table>(t), std::move(f));
  }
}

void SharedStateSnapshot::restore() {
  if (restored_) return;
  restored_ = true;
  for (const auto& [name, v] : globals_) globals().rawset(Value(name), v);
  for (const auto& [t, fields] : tables_) putBack(*t, fields);
}

}  // namespace lo
