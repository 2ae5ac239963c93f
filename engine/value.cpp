/*
 * Keeps one pool of interned strings and builds the comparison, hashing and calling of dynamic
 * values on it. A text goes through Str::intern, which finds or adds its single object; the last
 * release reaches Str::destroy, which takes it out of the pool again. Pointer equality in
 * operator== and the stored hash used by Value::hash both rest on that. The pool and the reference
 * counts use no locks, so values must not be shared between running threads, while the stack mark
 * is kept per thread.
 */
#include "engine/value.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/table.h"

namespace lo {

namespace {

// The interned strings: open addressing on the text's hash, at most half full. A slot keeps the
// hash beside the string, so probing past other strings never reads them.
class StrPool {
 public:
  Str* find(std::string_view text, size_t hash) const {
    // Before the first insert there is no valid mask: size 0 less 1 would wrap around.
    if (slots_.empty()) return nullptr;
    for (size_t i = hash & mask();; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (!s.str) return nullptr;
      if (s.hash == hash && s.str->text() == text) return s.str;
    }
  }
  void insert(Str* s) {
    // Duplicates are not checked here, so the caller looks the text up first. With 1024 slots, 512
    // strings fit and the 513th doubles the table; probing therefore always meets an empty slot
    // and ends.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    place(s);
    ++count_;
  }
  // Backward-shift deletion: the entries after the hole move up unless that would put them
  // before their home slot, so every run stays unbroken without markers.
  void erase(const Str* s) {
    // The string must be in the pool, as the search below stops at nothing else.
    size_t hole = s->hash() & mask();
    while (slots_[hole].str != s) hole = (hole + 1) & mask();
    for (size_t j = (hole + 1) & mask(); slots_[j].str; j = (j + 1) & mask()) {
      size_t home = slots_[j].hash & mask();
      // Distances wrap with the mask, so runs crossing the end of the table work too. With the
      // hole at 5 and an entry at 6, home 5 gives 1 >= 1 and it moves; home 6 gives 0 >= 1 and it
      // stays.
      if (((j - home) & mask()) >= ((j - hole) & mask())) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = {};
    --count_;
  }
  size_t size() const { return count_; }

 private:
  struct Slot {
    size_t hash = 0;
    Str* str = nullptr;
  };
  size_t mask() const { return slots_.size() - 1; }
  void place(Str* s) {
    size_t i = s->hash() & mask();
    while (slots_[i].str) i = (i + 1) & mask();
    slots_[i] = {s->hash(), s};
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    // Sizes stay powers of two, as mask() needs, and a new mask changes home slots, so each string
    // is placed again.
    slots_.assign(std::max<size_t>(1024, old.size() * 2), Slot{});
    for (const Slot& s : old)
      if (s.str) place(s.str);
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

StrPool& pool() {
  // Allocated once and never freed, so static Values can still release their strings at program
  // exit.
  static auto* p = new StrPool();
  return *p;
}

}  // namespace

Str* Str::intern(std::string_view text) {
  size_t hash = std::hash<std::string_view>{}(text);
  if (Str* found = pool().find(text, hash)) return found;
  // The count starts at zero; the Value that wraps the pointer takes the first reference.
  Str* s = new Str(std::string(text), hash);
  pool().insert(s);
  return s;
}

void Str::destroy() noexcept {
  // Must precede the delete, because erase reads the hash from the string.
  pool().erase(this);
  delete this;
}

size_t Str::liveCount() {
  return pool().size();
}

namespace {

// Whether the object's RefCounted part is at its start, as Value::counter() takes it.
template <class T>
bool countedAtStart(T* p) {
  return static_cast<const void*>(static_cast<RefCounted*>(p)) == static_cast<const void*>(p);
}

}  // namespace

Value::Value(Str* s) : kind_(s ? Kind::String : Kind::Nil) {
  u_.s = s;
  assert(!s || countedAtStart(s));
  retain();
}
Value::Value(Table* t) : kind_(t ? Kind::Table : Kind::Nil) {
  u_.t = t;
  assert(!t || countedAtStart(t));
  retain();
}
Value::Value(Function* f) : kind_(f ? Kind::Function : Kind::Nil) {
  u_.f = f;
  assert(!f || countedAtStart(f));
  retain();
}

const std::string& Value::str() const {
  static const std::string kEmpty;
  return kind_ == Kind::String ? u_.s->text() : kEmpty;
}

Value Value::operator[](const Value& key) const {
  return kind_ == Kind::Table ? u_.t->get(key) : Value();
}

namespace {

Value callOperation(Table* t) {
  static const Value kCall("__call");
  Table* h = t ? t->hook() : nullptr;
  return h ? h->rawget(kCall) : Value();
}

}  // namespace

bool Value::tableCallable() const {
  return callOperation(u_.t).isFunction();
}

Values Value::callTable(Args args) const {
  if (kind_ == Kind::Table) {
    // This copy keeps the function alive even if the call replaces the hook's entry.
    Value op = callOperation(u_.t);
    if (op.isFunction()) {
      Values full;
      full.reserve(args.size() + 1);
      // The table itself goes first: t(1, 2) reaches the function as (t, 1, 2).
      full.push_back(*this);
      full.insert(full.end(), args.begin(), args.end());
      return op.call(full);
    }
  }
  return {};
}

bool Value::operator==(const Value& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Nil:
      return true;
    case Kind::Boolean:
      return u_.b == o.u_.b;
    case Kind::Number:
      // NaN differs from itself here, while -0 equals 0, which hash() has to match.
      return u_.n == o.u_.n;
    default:
      return u_.p == o.u_.p;
  }
}

size_t Value::hash() const {
  switch (kind_) {
    case Kind::Nil:
      return 0;
    case Kind::Boolean:
      return u_.b ? 0x9e3779b97f4a7c15ull : 0x7f4a7c159e3779b9ull;
    case Kind::Number: {
      double d = u_.n == 0 ? 0.0 : u_.n;  // -0 and 0 are one key
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      bits ^= bits >> 33;
      bits *= 0xff51afd7ed558ccdull;
      bits ^= bits >> 33;
      return size_t(bits);
    }
    case Kind::String:
      return u_.s->hash();
    default: {
      auto bits = uint64_t(reinterpret_cast<uintptr_t>(u_.p));
      bits ^= bits >> 29;
      bits *= 0xbf58476d1ce4e5b9ull;
      bits ^= bits >> 32;
      return size_t(bits);
    }
  }
}

constinit thread_local StackMark tStackMark;

bool stackBeyondBudget(uintptr_t here) noexcept {
  StackMark& m = tStackMark;
  // At the start of a thread top and limit are both 0, so its first call falls through and sets
  // the mark.
  if (here < m.limit) return true;
  m.top = here;
  m.limit = here > kStackBudget ? here - kStackBudget : 0;
  return false;
}

void raiseStackSpent() {
  throw ScriptError(kStackSpentMessage);
}

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Nil:
      return "nil";
    case Kind::Boolean:
      return "boolean";
    case Kind::Number:
      return "number";
    case Kind::String:
      return "string";
    case Kind::Table:
      return "table";
    case Kind::Function:
      return "function";
  }
  return "userdata";
}

std::string numberText(double n) {
  if (std::isnan(n)) return n != n && std::signbit(n) ? "-nan" : "nan";
  if (std::isinf(n)) return n > 0 ? "inf" : "-inf";
  char buf[64];
  // Fourteen digits drop rounding noise: 0.1 + 0.2 gives 0.3 and 3.0 gives 3, while 1e14 becomes
  // 1e+14.
  std::snprintf(buf, sizeof buf, "%.14g", n);
  return buf;
}

}  // namespace lo
