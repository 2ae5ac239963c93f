#include "engine/table.h"

#include <cmath>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/number_conversion.h"

namespace lo {

namespace {

Table* gLiveHead = nullptr;
size_t gLiveCount = 0;

// The array index of a key, or 0 when the key is not a positive whole number.
size_t arrayIndex(const Value& key) {
  if (!key.isNumber()) return 0;
  double d = key.asNumber();
  if (!(d >= 1 && d <= 4294967295.0)) return 0;
  auto i = toInteger<size_t>(d);
  return double(i) == d ? i : 0;
}

// Key equality and hash without leaving this unit: the hot path of every field read.
inline bool sameKey(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::Number:
      return a.asNumber() == b.asNumber();
    case Kind::Boolean:
      return a.asBool() == b.asBool();
    default:
      return a.identity() == b.identity();
  }
}

inline size_t keyHash(const Value& v) {
  if (const Str* s = v.asStr()) return s->hash();
  return v.hash();
}

}  // namespace

Table::Table() {
  nextLive_ = gLiveHead;
  if (gLiveHead) gLiveHead->prevLive_ = this;
  gLiveHead = this;
  ++gLiveCount;
}

Table::~Table() {
  touchClass();
  if (prevLive_)
    prevLive_->nextLive_ = nextLive_;
  else
    gLiveHead = nextLive_;
  if (nextLive_) nextLive_->prevLive_ = prevLive_;
  --gLiveCount;
}

size_t Table::liveCount() {
  return gLiveCount;
}

void Table::destroy() noexcept {
  // Never destroyed: tables that static objects hold die after every function-local static.
  static std::vector<Table*>& pending = *new std::vector<Table*>;
  static bool draining = false;
  pending.push_back(this);
  if (draining) return;
  draining = true;
  while (!pending.empty()) {
    Table* t = pending.back();
    pending.pop_back();
    delete t;
  }
  draining = false;
}

ClassInfo& Table::makeClassInfo() {
  if (!cls_) cls_ = std::make_unique<ClassInfo>();
  return *cls_;
}

int Table::findEntry(const Value& key) const {
  if (index_.empty()) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (sameKey(entries_[i].key, key)) return int(i);
    return -1;
  }
  size_t mask = index_.size() - 1;
  size_t hash = keyHash(key);
  auto tag = uint32_t(hash >> 32);
  for (size_t h = hash & mask;; h = (h + 1) & mask) {
    Slot slot = index_[h];
    if (slot.entry == 0) return -1;
    if (slot.tag == tag && sameKey(entries_[slot.entry - 1].key, key)) return int(slot.entry - 1);
  }
}

void Table::indexEntry(size_t hash, size_t entry) {
  size_t mask = index_.size() - 1;
  size_t h = hash & mask;
  while (index_[h].entry != 0) h = (h + 1) & mask;
  index_[h] = {uint32_t(entry + 1), uint32_t(hash >> 32)};
}

const Value* Table::rawfind(const Value& key) const {
  if (size_t i = arrayIndex(key); i && i <= array_.size()) return &array_[i - 1];
  if (live_ == 0) return nullptr;
  int e = findEntry(key);
  return e < 0 ? nullptr : &entries_[size_t(e)].value;
}

Value* Table::findSlot(const Value& key) {
  return const_cast<Value*>(rawfind(key));
}

Value Table::rawget(const Value& key) const {
  const Value* v = rawfind(key);
  return v ? *v : Value();
}

void Table::rebuildIndex() {
  // Compact removed entries, then index when the part is large.
  size_t out = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].key.isNil()) continue;
    if (out != i) entries_[out] = std::move(entries_[i]);
    ++out;
  }
  entries_.resize(out);
  ownKeys_ = 0;
  for (const Entry& e : entries_)
    if (const Str* k = e.key.asStr()) ownKeys_ |= uint64_t(1) << keyBit(k);
  index_.clear();
  if (entries_.size() <= kLinearLimit) return;
  size_t cap = 16;
  while (cap < entries_.size() * 2) cap <<= 1;
  index_.assign(cap, Slot{});
  for (size_t i = 0; i < entries_.size(); ++i) indexEntry(keyHash(entries_[i].key), i);
}

void Table::insertEntry(const Value& key, Value value) {
  if (entries_.size() >= 16 && live_ * 2 < entries_.size()) rebuildIndex();
  entries_.push_back({key, std::move(value)});
  if (const Str* k = key.asStr()) ownKeys_ |= uint64_t(1) << keyBit(k);
  ++live_;
  if (index_.empty()) {
    if (entries_.size() > kLinearLimit) rebuildIndex();
    return;
  }
  if (entries_.size() * 2 > index_.size()) {
    rebuildIndex();
    return;
  }
  indexEntry(keyHash(key), entries_.size() - 1);
}

void Table::removeEntry(int idx) {
  // Removed entries stay as holes (nil key) so that a walk in progress keeps its place;
  // they are compacted when entries are added.
  Entry& e = entries_[size_t(idx)];
  e.key = Value();
  e.value = Value();
  --live_;
  if (live_ == 0) {
    entries_.clear();
    index_.clear();
    ownKeys_ = 0;
  }
}

void Table::migrateToArray() {
  while (live_ > 0) {
    Value k(double(array_.size() + 1));
    int e = findEntry(k);
    if (e < 0) return;
    Value v = std::move(entries_[size_t(e)].value);
    removeEntry(e);
    array_.push_back(std::move(v));
  }
}

void Table::rawset(const Value& key, Value value) {
  if (key.isNil() || (key.isNumber() && std::isnan(key.asNumber()))) return;
  touchClass();
  if (size_t i = arrayIndex(key)) {
    if (i <= array_.size()) {
      if (!value.isNil()) {
        array_[i - 1] = std::move(value);
        return;
      }
      // A hole: the elements after it leave the array part.
      for (size_t j = i; j < array_.size(); ++j)
        insertEntry(Value(double(j + 1)), std::move(array_[j]));
      array_.resize(i - 1);
      return;
    }
    if (i == array_.size() + 1 && !value.isNil()) {
      array_.push_back(std::move(value));
      migrateToArray();
      return;
    }
  }
  int e = live_ ? findEntry(key) : -1;
  if (e >= 0) {
    if (value.isNil())
      removeEntry(e);
    else
      entries_[size_t(e)].value = std::move(value);
    return;
  }
  if (!value.isNil()) insertEntry(key, std::move(value));
}

bool Table::next(size_t& pos, Value& key, Value& value) const {
  while (pos < array_.size()) {
    size_t i = pos++;
    if (array_[i].isNil()) continue;
    key = Value(double(i + 1));
    value = array_[i];
    return true;
  }
  while (pos - array_.size() < entries_.size()) {
    const Entry& e = entries_[pos - array_.size()];
    ++pos;
    if (e.key.isNil()) continue;
    key = e.key;
    value = e.value;
    return true;
  }
  return false;
}

void Table::clear() {
  touchClass();
  std::vector<Value> a = std::move(array_);
  std::vector<Entry> e = std::move(entries_);
  array_.clear();
  entries_.clear();
  index_.clear();
  ownKeys_ = 0;
  live_ = 0;
  // a and e release their values here, after the table is consistent again.
}

void Table::traceRefs(const std::function<void(Table*)>&) const {}

namespace {

// The read of a key the table does not hold: its class chain, or its hook table's __index.
[[gnu::noinline]] Value readMissing(const Table* t, const Value& key) {
  Table* hook = t->hook();
  if (hook) {
    if (const ClassInfo* c = hook->classInfo()) return c->readMissing(t, key);
    Value idx = hook->rawget(K::__index);
    if (idx.isTable()) {
      // Hook tables may lead back to the table itself.
      if (stackBudgetSpent()) raiseStackSpent();
      return idx.asTable()->get(key);
    }
    if (idx.isFunction()) {
      Values r = idx(Value(const_cast<Table*>(t)), key);
      return r.empty() ? Value() : r[0];
    }
    return {};
  }
  if (const ClassInfo* c = t->classInfo()) return c->readClassField(key);
  return {};
}

}  // namespace

Value Table::getIndexed(const Value& key) const {
  if (!key.isString()) {
    if (const Value* v = rawfind(key)) return *v;
    return readMissing(this, key);
  }
  if (int e = findEntry(key); e >= 0) return entries_[size_t(e)].value;
  return getInherited(key);
}

Value Table::getString(const Value& key) const {
  // A small hash part was scanned inline.
  if (mayOwn(key.asStr()) && entries_.size() > kLinearLimit)
    if (int e = findEntry(key); e >= 0) return entries_[size_t(e)].value;
  return getInherited(key);
}

Value Table::getInherited(const Value& key) const {
  // Without the record: no hook, a hook that is no class, or one that became a class later.
  if (!hookReads_) return readMissing(this, key);
  if (const ClassReadCache::Entry& e = hookReads_->slot(key.asStr());
      e.finalEpoch == classEpoch_ && e.key.get() == key.asStr())
    return Value(e.field);
  return static_cast<const ClassInfo*>(hookReads_)->readMissing(this, key);
}

void Table::setHook(Table* hook) {
  hook_ = Ref<Table>(hook);
  hookReads_ = hook ? hook->classInfo() : nullptr;
}

void Table::set(const Value& key, Value value) {
  if (hook_) {
    if (const ClassInfo* c = hook_->classInfo()) {
      c->write(this, key, std::move(value));
      return;
    }
  }
  rawset(key, std::move(value));
}

// Trial deletion over every table: references from other tables are subtracted, tables still
// referenced from outside are roots, everything reachable from them lives.
class Collector {
 public:
  static size_t run() {
    std::vector<Table*> all;
    all.reserve(gLiveCount);
    for (Table* t = gLiveHead; t; t = t->nextLive_) {
      t->gcCount_ = t->refs_;
      t->gcMark_ = false;
      all.push_back(t);
    }
    for (Table* t : all) forEachChild(t, [](Table* c) { --c->gcCount_; });
    std::vector<Table*> stack;
    for (Table* t : all)
      if (t->gcCount_ > 0 && !t->gcMark_) {
        t->gcMark_ = true;
        stack.push_back(t);
      }
    while (!stack.empty()) {
      Table* t = stack.back();
      stack.pop_back();
      forEachChild(t, [&](Table* c) {
        if (!c->gcMark_) {
          c->gcMark_ = true;
          stack.push_back(c);
        }
      });
    }
    std::vector<Ref<Table>> garbage;
    for (Table* t : all)
      if (!t->gcMark_) garbage.emplace_back(t);
    // Records go with their tables below, in any order: reads meanwhile take the hook's own.
    for (auto& t : garbage) t->hookReads_ = nullptr;
    for (auto& t : garbage) {
      t->clearRefs();
      t->hook_ = Ref<Table>();
      t->cls_.reset();
      // Class caches may hold what the table holds: stale before its values go.
      ++Table::classEpoch_;
      t->clear();
    }
    size_t n = garbage.size();
    garbage.clear();
    return n;
  }

 private:
  template <class F>
  static void forEachChild(Table* t, F&& f) {
    auto visitValue = [&](const Value& v) {
      if (Table* c = v.asTable()) f(c);
    };
    for (const Value& v : t->array_) visitValue(v);
    for (const Table::Entry& e : t->entries_) {
      visitValue(e.key);
      visitValue(e.value);
    }
    if (t->hook_) f(t->hook_.get());
    if (t->cls_) t->cls_->traceRefs(f);
    t->traceRefs(f);
  }
};

size_t collectCycles() {
  return Collector::run();
}

Ref<Table> list(std::initializer_list<Value> items) {
  auto t = Table::make();
  for (const Value& v : items) t->push(v);
  return t;
}

Ref<Table> record(std::initializer_list<std::pair<Value, Value>> fields) {
  auto t = Table::make();
  for (const auto& [k, v] : fields) t->rawset(k, v);
  return t;
}

Table& rawTableAt(Table& t, const Value& key) {
  if (Table* found = t.rawget(key).asTable()) return *found;
  Ref<Table> made = Table::make();
  t.rawset(key, Value(made));
  return *made;
}

Table& tableAt(Table& t, const Value& key) {
  if (Table* found = t.get(key).asTable()) return *found;
  Ref<Table> made = Table::make();
  t.set(key, Value(made));
  return *made;
}

}  // namespace lo
