// Tables: an array part for keys 1..n and a hash part iterated in insertion order.
// A table may carry a hook table; an instance's hook table is its class (see class_registry.h).
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/value.h"

namespace lo {

struct ClassInfo;

// What a class's two standard read steps (its fields and its bases', then the nearest getter)
// find for string keys, valid while Table::classEpoch() is unchanged, so the slots they were
// taken from are unchanged too. Each class record (class_registry.h) holds one and fills it;
// it lives here so that Table::get finds a class field inline.
struct ClassReadCache {
  struct Entry {
    Ref<Str> key;
    Value::Bits field;              // the class field; nil when no class of the chain holds it
    const Value* getter = nullptr;  // the nearest getter's slot when there is no field
    uint64_t epoch = 0;
    // The epoch when the field, or nil, is the whole answer: no getter or engine step follows.
    uint64_t finalEpoch = 0;
  };
  static constexpr size_t kSize = 64;
  Entry& slot(const Str* key) const { return entries[key->hash() & (kSize - 1)]; }
  mutable std::array<Entry, kSize> entries;
};

class Table : public RefCounted {
 public:
  Table();
  ~Table() override;
  static Ref<Table> make() { return Ref<Table>(new Table()); }

  // Raw access: no class chain, no accessors.
  Value rawget(const Value& key) const;
  const Value* rawfind(const Value& key) const;
  bool rawhas(const Value& key) const { return rawfind(key) != nullptr; }
  // Storing nil removes the key.
  void rawset(const Value& key, Value value);

  // Access through the hook table: instance read and write of the class chain. An own string
  // field of a small table, and a class field or absent key its class has resolved, are found
  // inline, where the caller reads them.
  Value get(const Value& key) const {
    if (!key.isString()) return getIndexed(key);
    Value::Bits found;
    if (findInline(key.asStr(), found)) return Value(found);
    return getString(key);
  }
  // What get gives for a string key when it is found without a call (an own field of a small
  // hash part, or what the class's read cache holds as the whole answer), uncounted.
  bool findInline(const Str* key, Value::Bits& found) const {
    if (mayOwn(key)) {
      // A hash part beyond the linear limit is indexed (see insertEntry).
      if (entries_.size() > kLinearLimit) return false;
      for (const Entry& e : entries_)
        if (e.key.identity() == key && e.key.isString()) {
          found = e.value.bits();
          return true;
        }
    }
    if (!hookReads_) return false;
    const ClassReadCache::Entry& e = hookReads_->slot(key);
    if (e.finalEpoch != classEpoch_ || e.key.get() != key) return false;
    found = e.field;
    return true;
  }
  void set(const Value& key, Value value);
  Value operator[](const Value& key) const { return get(key); }

  // Keys 1..n up to the first missing one.
  size_t length() const { return array_.size(); }
  // Number of keys of any kind.
  size_t count() const { return array_.size() + live_; }
  bool empty() const { return count() == 0; }
  void push(Value v) { rawset(Value(double(length() + 1)), std::move(v)); }
  // Array part, then hash part in insertion order. Safe when fields change during the walk.
  bool next(size_t& pos, Value& key, Value& value) const;
  template <class F>
  void forEach(F&& f) const {
    size_t pos = 0;
    Value k, v;
    while (next(pos, k, v)) f(k, v);
  }
  void clear();

  Table* hook() const { return hook_.get(); }
  void setHook(Table* hook);
  // Non-null for class tables.
  ClassInfo* classInfo() const { return cls_.get(); }
  ClassInfo& makeClassInfo();
  // Writes to this table change what class reads give (a class's accessor tables).
  void markClassPart() { classPart_ = true; }
  // Advances on every write to a class table or class part; class read caches compare it.
  static uint64_t classEpoch() { return classEpoch_; }
  // Makes every class read cache stale, for changes to classes outside their tables.
  static void advanceClassEpoch() { ++classEpoch_; }

  // Engine types report the tables their C++ members hold, for the cycle collector.
  virtual void traceRefs(const std::function<void(Table*)>& visit) const;
  // Engine types drop those references when the collector frees them.
  virtual void clearRefs() {}

  static size_t liveCount();

 protected:
  // Freed tables are deleted one after another, never recursively, so that deeply nested data
  // cannot overflow the stack when it goes away.
  void destroy() noexcept override;

 private:
  friend class Collector;
  struct Entry {
    Value key;
    Value value;
  };
  static constexpr size_t kLinearLimit = 8;  // small hash parts are scanned without an index
  // The bit of a string key in ownKeys_, from its address: no load on the way to the scan.
  static unsigned keyBit(const Str* key) {
    return unsigned(reinterpret_cast<uintptr_t>(key) >> 6) & 63;
  }
  bool mayOwn(const Str* key) const { return (ownKeys_ >> keyBit(key)) & 1; }
  Value* findSlot(const Value& key);
  // get for keys that are not strings or tables with an index.
  Value getIndexed(const Value& key) const;
  // get of a string key findInline did not answer.
  Value getString(const Value& key) const;
  // get of a string key the table does not hold: the class chain.
  Value getInherited(const Value& key) const;
  int findEntry(const Value& key) const;
  void insertEntry(const Value& key, Value value);
  void indexEntry(size_t hash, size_t entry);
  void removeEntry(int idx);
  void rebuildIndex();
  void migrateToArray();

  std::vector<Value> array_;
  std::vector<Entry> entries_;  // dense, insertion order; removed entries have a nil key
  // Open addressing into entries_, empty when small. A slot keeps its key's hash beside the entry
  // (+1, 0 when free), so that probing past other keys never touches their entries.
  struct Slot {
    uint32_t entry = 0;
    uint32_t tag = 0;
  };
  std::vector<Slot> index_;
  uint32_t live_ = 0;
  // The keyBit of every string key the hash part has held since it was last compacted: a read
  // of a key whose bit is clear skips the scan.
  uint64_t ownKeys_ = 0;
  Ref<Table> hook_;
  // The read cache of the hook's class record when it was set (null when the hook was no
  // class), so that class reads follow one pointer less. A record lasts as long as its table,
  // which hook_ keeps; the collector drops this first.
  const ClassReadCache* hookReads_ = nullptr;
  std::unique_ptr<ClassInfo> cls_;
  // Intrusive list of all tables, for the cycle collector.
  Table* prevLive_ = nullptr;
  Table* nextLive_ = nullptr;
  int64_t gcCount_ = 0;
  bool gcMark_ = false;
  bool classPart_ = false;
  static inline uint64_t classEpoch_ = 1;
  void touchClass() {
    if (cls_ || classPart_) ++classEpoch_;
  }
};

// Frees tables that only reference each other. Returns how many were freed.
size_t collectCycles();

// Builds a list table from values.
Ref<Table> list(std::initializer_list<Value> items);
// Builds a table from key/value pairs.
Ref<Table> record(std::initializer_list<std::pair<Value, Value>> fields);
// The table stored raw under `key` in `t`; a new empty one is stored there when it holds none.
Table& rawTableAt(Table& t, const Value& key);
// The same through normal access (class chain, getters and setters).
Table& tableAt(Table& t, const Value& key);

}  // namespace lo
