// Dynamic values of the object model: nil, boolean, number, interned string, table and function.
// Strings, tables and functions are reference counted; copying a Value is cheap.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/number_conversion.h"
#include "engine/small_vector.h"

namespace lo {

// Intrusive reference count shared by strings, tables and functions.
class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  void retain() noexcept { ++refs_; }
  void release() noexcept {
    if (--refs_ == 0) destroy();
  }
  uint32_t refCount() const noexcept { return refs_; }

 protected:
  virtual ~RefCounted() = default;
  virtual void destroy() noexcept { delete this; }

 private:
  friend class Collector;
  uint32_t refs_ = 0;
};

// Owning pointer to a reference-counted object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : p_(p) {  // NOLINT: implicit by design
    if (p_) p_->retain();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(o.get()) {}  // NOLINT
  ~Ref() {
    if (p_) p_->release();
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const Ref& o) const { return p_ == o.p_; }

 private:
  T* p_ = nullptr;
};

// An interned string: equal texts share one object, compare by pointer and hash once.
class Str final : public RefCounted {
 public:
  static Str* intern(std::string_view text);
  const std::string& text() const { return text_; }
  size_t hash() const { return hash_; }
  static size_t liveCount();

 private:
  Str(std::string text, size_t hash) : text_(std::move(text)), hash_(hash) {}
  void destroy() noexcept override;
  std::string text_;
  size_t hash_;
};

class Table;
class Function;
class Value;

using Args = std::span<const Value>;
// Result lists: most calls answer zero or one value, kept inline.
using Values = SmallVector<Value, 3>;

enum class Kind : uint8_t { Nil, Boolean, Number, String, Table, Function };

class Value {
  union U {
    bool b;
    double n;
    Str* s;
    Table* t;
    Function* f;
    const void* p;
  };

 public:
  // A value's bits without a reference of their own, for caches that keep them only while the
  // slot they were copied from is unchanged; Value(bits) takes a reference again.
  struct Bits {
    Kind kind = Kind::Nil;
    U u{.p = nullptr};
  };

  Value() = default;
  Value(std::nullptr_t) {}                                // NOLINT
  Value(bool b) : kind_(Kind::Boolean) { u_.b = b; }      // NOLINT
  Value(double n) : kind_(Kind::Number) { u_.n = n; }     // NOLINT
  Value(int n) : Value(double(n)) {}                      // NOLINT
  Value(long n) : Value(double(n)) {}                     // NOLINT
  Value(long long n) : Value(double(n)) {}                // NOLINT
  Value(unsigned n) : Value(double(n)) {}                 // NOLINT
  Value(unsigned long n) : Value(double(n)) {}            // NOLINT
  Value(const char* s) : Value(Str::intern(s)) {}         // NOLINT
  Value(std::string_view s) : Value(Str::intern(s)) {}    // NOLINT
  Value(const std::string& s) : Value(Str::intern(s)) {}  // NOLINT
  Value(Str* s);                                          // NOLINT
  Value(Table* t);                                        // NOLINT
  Value(Function* f);                                     // NOLINT
  template <class T>
  requires std::is_base_of_v<Table, T> Value(const Ref<T>& t)
      : Value(static_cast<Table*>(t.get())) {}       // NOLINT
  Value(const Ref<Function>& f) : Value(f.get()) {}  // NOLINT

  explicit Value(const Bits& b) : kind_(b.kind), u_(b.u) { retain(); }
  Bits bits() const { return {kind_, u_}; }

  Value(const Value& o) : kind_(o.kind_), u_(o.u_) { retain(); }
  Value(Value&& o) noexcept : kind_(o.kind_), u_(o.u_) { o.kind_ = Kind::Nil; }
  ~Value() { release(); }
  Value& operator=(const Value& o) {
    if (this != &o) {
      Value tmp(o);
      swap(tmp);
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    Value tmp(std::move(o));
    swap(tmp);
    return *this;
  }
  void swap(Value& o) noexcept {
    std::swap(kind_, o.kind_);
    std::swap(u_, o.u_);
  }

  Kind kind() const { return kind_; }
  bool isNil() const { return kind_ == Kind::Nil; }
  bool isBool() const { return kind_ == Kind::Boolean; }
  bool isNumber() const { return kind_ == Kind::Number; }
  bool isString() const { return kind_ == Kind::String; }
  bool isTable() const { return kind_ == Kind::Table; }
  bool isFunction() const { return kind_ == Kind::Function; }
  // Only nil and false are false-like.
  bool truthy() const { return kind_ != Kind::Nil && !(kind_ == Kind::Boolean && !u_.b); }
  explicit operator bool() const { return truthy(); }
  // "true unless false": off only for an explicit false.
  bool isFalse() const { return kind_ == Kind::Boolean && !u_.b; }

  bool asBool() const { return kind_ == Kind::Boolean && u_.b; }
  double asNumber(double fallback = 0) const { return kind_ == Kind::Number ? u_.n : fallback; }
  // Truncated and clamped to int; NaN and non-numbers give the fallback.
  int asInt(int fallback = 0) const {
    return kind_ == Kind::Number ? toInteger<int>(u_.n, fallback) : fallback;
  }
  Str* asStr() const { return kind_ == Kind::String ? u_.s : nullptr; }
  // The text of a string value, or "" for anything else.
  const std::string& str() const;
  Table* asTable() const { return kind_ == Kind::Table ? u_.t : nullptr; }
  Function* asFunction() const { return kind_ == Kind::Function ? u_.f : nullptr; }
  const void* identity() const { return u_.p; }

  // Field access through the table's class chain (nil for non-tables).
  Value operator[](const Value& key) const;
  // A function value, or a table whose hook table holds a `__call` function. Answered in place
  // for what is no table: most hooks a frame asks every node for are absent.
  bool isCallable() const {
    return kind_ == Kind::Function || (kind_ == Kind::Table && tableCallable());
  }
  // Calls a function value or a callable table; anything else gives no values.
  Values call(Args args) const;
  template <class... A>
  Values operator()(A&&... a) const {
    const Value args[] = {Value(std::forward<A>(a))..., Value()};
    return call(Args(args, sizeof...(A)));
  }

  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }
  size_t hash() const;

 private:
  // Only strings, tables and functions are counted; the check stays inline.
  bool counted() const { return kind_ >= Kind::String; }
  void retain() const {
    if (counted()) retainCounted();
  }
  void release() {
    if (counted()) releaseCounted();
  }
  // Strings, tables and functions all start with their RefCounted part (checked where they are
  // made), so the count is one step from the pointer whatever the kind.
  RefCounted* counter() const { return static_cast<RefCounted*>(const_cast<void*>(u_.p)); }
  void retainCounted() const { counter()->retain(); }
  void releaseCounted() { counter()->release(); }
  bool tableCallable() const;
  Values callTable(Args args) const;
  Kind kind_ = Kind::Nil;
  U u_{.p = nullptr};
};

// The stack budget of native calls and of the evaluator, in bytes: recursion that runs through
// C++ operations raises an error long before the stack runs out. It is measured from the
// shallowest call seen on the thread, so frame sizes (larger under sanitizers) do not matter.
#if defined(__SANITIZE_ADDRESS__)
// Sanitizer frames are several times larger; half the usual 8 MiB stack stays free.
constexpr uintptr_t kStackBudget = uintptr_t(4) << 20;
#else
constexpr uintptr_t kStackBudget = uintptr_t(1) << 20;
#endif
// The message of the error raised when the budget is spent.
inline constexpr const char* kStackSpentMessage = "expressions nested too deeply";

struct StackMark {
  uintptr_t top = 0;    // the shallowest call seen
  uintptr_t limit = 0;  // top less the budget
};
extern constinit thread_local StackMark tStackMark;
// Moves the mark up to a shallower call; true when `here` lies beyond the budget.
bool stackBeyondBudget(uintptr_t here) noexcept;

// True when the caller's frame lies beyond the budget: two comparisons on the hot path.
[[gnu::always_inline]] inline bool stackBudgetSpent() noexcept {
  auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  const StackMark& m = tStackMark;
  if (here >= m.limit && here <= m.top) [[likely]]
    return false;
  return stackBeyondBudget(here);
}
// Raises the ScriptError of a spent budget.
[[noreturn]] void raiseStackSpent();

// A native operation: takes a list of values and gives a list of values. fn() makes one: the
// callable lives inside the object (NativeFunction) and a call reaches it through one pointer.
class Function : public RefCounted {
 public:
  using Fn = std::function<Values(Args)>;
  // Every native call is an entry into C++ that content may repeat without end.
  Values call(Args args) const {
    if (stackBudgetSpent()) [[unlikely]]
      raiseStackSpent();
    return run_(*this, args);
  }
  const std::string& name() const { return name_; }

 protected:
  using Run = Values (*)(const Function&, Args);
  Function(Run run, std::string name) : run_(run), name_(std::move(name)) {}

 private:
  Run run_;
  std::string name_;
};

template <class F>
class NativeFunction final : public Function {
 public:
  NativeFunction(F f, std::string name) : Function(&run, std::move(name)), f_(std::move(f)) {}

 private:
  static Values run(const Function& self, Args a) {
    return static_cast<const NativeFunction&>(self).f_(a);
  }
  mutable F f_;  // a callable may keep state between calls
};

inline Values Value::call(Args args) const {
  return kind_ == Kind::Function ? u_.f->call(args) : callTable(args);
}

// Makes a function value from a callable taking Args and returning Values.
template <class F>
requires std::is_invocable_r_v<Values, F&, Args> Value fn(F f, std::string name = {}) {
  return Value(static_cast<Function*>(new NativeFunction<F>(std::move(f), std::move(name))));
}
// The same for a callable that answers nothing.
template <class F>
requires std::is_void_v<std::invoke_result_t<F&, Args>> Value fn(F f, std::string name = {}) {
  return fn(
      [f = std::move(f)](Args a) mutable -> Values {
        f(a);
        return {};
      },
      std::move(name));
}

// Raised errors carry their exact message.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

const char* kindName(Kind k);
inline const char* kindName(const Value& v) {
  return kindName(v.kind());
}

// The i-th argument, nil when absent.
inline const Value& arg(Args a, size_t i) {
  static const Value kNil;
  return i < a.size() ? a[i] : kNil;
}

// "%.14g" text of a number: whole numbers without a decimal point.
std::string numberText(double n);

}  // namespace lo
