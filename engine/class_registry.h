// The class registry: class tables filed by name, set up over their base, with the instance
// read (own field, class fields, nearest getter, engine steps) and write (own field, nearest
// setter, engine steps, new own field) built once per class.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/cast.h"
#include "engine/table.h"

namespace lo {

// Set up on each class table by setupClassTable; its read cache is what instances read inline.
struct ClassInfo : ClassReadCache {
  using Factory = Ref<Table> (*)();
  Table* self = nullptr;  // the class table that owns this record
  Ref<Table> base;
  Ref<Table> getters;  // also the class field __getters
  Ref<Table> setters;  // also the class field __setters
  // Builds instances: the C++ type of the nearest engine class; inherited from the base.
  Factory factory = nullptr;
  bool native = false;

  // Engine read steps after the standard two: fn(object, key) -> value.
  const std::vector<Value>& extraReads() const { return extraReads_; }
  void addReadStep(Value step);
  // Engine write steps after the setter step: fn(object, key, value) -> handled.
  const std::vector<Value>& extraWrites() const { return extraWrites_; }
  void addWriteStep(Value step);
  // The base's steps replace this class's.
  void inheritSteps(const ClassInfo& base);

  // Read of a key the instance does not hold itself.
  Value readMissing(const Table* obj, const Value& key) const;
  // Field step: the class's own fields, then its bases'.
  Value readClassField(const Value& key) const;
  void write(Table* obj, const Value& key, Value value) const;
  // The nearest setter of the chain for key, or nil.
  Value findSetter(const Value& key) const;
  template <class F>
  void traceRefs(F&& f) const {
    if (base) f(base.get());
    if (getters) f(getters.get());
    if (setters) f(setters.get());
    for (const Value& v : extraReads_)
      if (Table* t = v.asTable()) f(t);
    for (const Value& v : extraWrites_)
      if (Table* t = v.asTable()) f(t);
  }
  const ClassInfo* baseInfo() const { return base ? base->classInfo() : nullptr; }

  // The read cache's entry of a string key, brought up to date.
  const Entry& cachedSteps(const Value& key) const;
  const Value* classFieldSlot(const Value& key) const;
  const Value* getterSlot(const Value& key) const;
  // The classNames met walking `super` from this class (the strings among them), kept while
  // Table::classEpoch() is unchanged; nullptr when the walk meets a table that is no class,
  // whose writes do not advance the epoch.
  const std::vector<const Str*>* ancestry() const;

 private:
  std::vector<Value> extraReads_;
  std::vector<Value> extraWrites_;
  mutable std::vector<const Str*> ancestry_;
  mutable uint64_t ancestryEpoch_ = 0;
  mutable bool ancestryKept_ = false;
};

// The registry table `classes`.
Table& classes();
// Files an empty class table; nil when the name is taken (the filed table stays).
Value createNativeClass(std::string_view name);
Ref<Table> setupClassTable(const Value& name, const Value& baseName = Value());
Ref<Table> deriveScriptClass(std::string_view name, std::string_view baseName);
// deriveScriptClass for script arguments: a name or base that is not a string raises
// setupClassTable's error; no base sets the class up as a root.
Ref<Table> deriveScriptClassOf(const Value& name, const Value& baseName);
Table* getClass(std::string_view name);
bool derivesFrom(const Value& obj, std::string_view className);
// Whether the class or one of its bases (along `super`) has that className.
bool classDerivesFrom(Table* cls, std::string_view className);
// Walks the object's class and its bases; the first non-nil answer of f.
Value forEachClassTable(const Value& obj, const std::function<Value(Table*)>& f);
std::string getTopMostNativeClassName(const Value& name);
// Copies a declaration's or preset's keys onto an object through the normal write.
void copySetupTable(Table* obj, Table* setup);

// The class of an instance (its hook table when that is a class), else nullptr.
Table* classOf(const Table* obj);
// An instance of the class (built by its engine factory) without calling init.
Ref<Table> instantiate(Table* cls);
// Builds an object from a declaration table {class = "X", ...}: copySetupTable, then init.
Ref<Table> createFromDeclaration(Table* decl, std::string_view defaultClass = "");

// Calls obj[name](obj, args...) when it is callable; a missing method gives no values.
Values callMethod(const Value& obj, const Value& name, Args args);
// The same with the whole argument list, whose first value is obj.
Values callMethodWithSelf(const Value& obj, const Value& name, Args withSelf);
// `invoke(obj, name, args...)`. A function object rather than a function: a call whose arguments
// include a standard type (a std::string name) would otherwise find std::invoke by
// argument-dependent lookup and call the object itself instead of its method.
struct Invoke {
  template <class... A>
  Values operator()(const Value& obj, const Value& name, A&&... a) const {
    // Without arguments the caller's value is the whole list, uncopied, as in callMethod: it
    // must outlive the call.
    if constexpr (sizeof...(A) == 0) {
      return callMethodWithSelf(obj, name, Args(&obj, 1));
    } else {
      const Value withSelf[] = {obj, Value(std::forward<A>(a))...};
      return callMethodWithSelf(obj, name, withSelf);
    }
  }
};
inline constexpr Invoke invoke{};
// First value of a result list, nil when empty.
inline Value first(const Values& v) {
  return v.empty() ? Value() : v[0];
}

// The text form of a value: strings as they are, numbers as numberText, objects through their
// class's text form.
std::string toText(const Value& v);

namespace detail {

// What a bound member function's class, result and parameters are.
template <class M>
struct Member;
template <class R, class C, class... P>
struct Member<R (C::*)(P...)> {
  using Class = C;
};
template <class R, class C, class... P>
struct Member<R (C::*)(P...) const> {
  using Class = C;
};

// A method argument as the parameter type of a bound member function.
template <class P>
std::decay_t<P> fromArg(const Value& v) {
  using D = std::decay_t<P>;
  if constexpr (std::is_same_v<D, Value>) {
    return v;
  } else if constexpr (std::is_same_v<D, bool>) {
    return v.truthy();
  } else if constexpr (std::is_same_v<D, std::string>) {
    return toText(v);
  } else {
    static_assert(std::is_arithmetic_v<D>, "a bound member takes values, flags, texts or numbers");
    return D(v.asNumber());
  }
}

template <auto M, class C, class R, class... P, size_t... I>
Values callMember(C& self, Args a, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    (self.*M)(fromArg<P>(arg(a, I))...);
    return {};
  } else if constexpr (std::is_same_v<std::decay_t<R>, Values>) {
    return (self.*M)(fromArg<P>(arg(a, I))...);
  } else {
    return {Value((self.*M)(fromArg<P>(arg(a, I))...))};
  }
}

template <auto M, class R, class C, class... P>
Values bindMember(R (C::*)(P...), C& self, Args a) {
  return callMember<M, C, R, P...>(self, a, std::index_sequence_for<P...>{});
}
template <auto M, class R, class C, class... P>
Values bindMember(R (C::*)(P...) const, C& self, Args a) {
  return callMember<M, C, R, P...>(self, a, std::index_sequence_for<P...>{});
}

}  // namespace detail

// Fluent registration of a class and its methods from C++.
class ClassDef {
 public:
  explicit ClassDef(Table* cls) : cls_(cls) {}
  Table* table() const { return cls_; }
  // A method called as obj:name(...): args[0] is the object. It may answer values or nothing.
  template <class F>
  requires std::is_invocable_v<F&, Args> ClassDef& method(std::string_view name, F f) {
    cls_->rawset(Value(name), fn(std::move(f), std::string(name)));
    return *this;
  }
  // A method whose object is cast to the engine type T (an error when it is not one); it may
  // answer values or nothing.
  template <class T, class F>
  ClassDef& method(std::string_view name, F f) {
    std::string n(name);
    return method(name, [f, n](Args a) -> Values {
      if constexpr (std::is_void_v<std::invoke_result_t<F, T&, Args>>) {
        f(self<T>(a, n), a.subspan(1));
        return {};
      } else {
        return f(self<T>(a, n), a.subspan(1));
      }
    });
  }
  // A method bound to the member function M of an engine type: obj:name(...) calls
  // obj->M(...) with the arguments after the object converted to M's parameter types.
  template <auto M>
  ClassDef& method(std::string_view name) {
    using C = typename detail::Member<decltype(M)>::Class;
    return method<C>(name, [](C& self, Args a) { return detail::bindMember<M>(M, self, a); });
  }
  template <class F>
  ClassDef& getter(std::string_view key, F f) {
    return accessor(cls_->classInfo()->getters.get(), key, fn(std::move(f), std::string(key)));
  }
  template <class F>
  ClassDef& setter(std::string_view key, F f) {
    return accessor(cls_->classInfo()->setters.get(), key, fn(std::move(f), std::string(key)));
  }
  // A typed property of the engine type T: get(T&) -> Value, set(T&, const Value&).
  template <class T, class G, class S>
  ClassDef& property(std::string_view key, G get, S set) {
    std::string n(key);
    getter(key, [get, n](Args a) -> Values { return {get(self<T>(a, n))}; });
    return setter(key, [set, n](Args a) -> Values {
      set(self<T>(a, n), arg(a, 1));
      return {};
    });
  }
  template <class T, class G>
  ClassDef& readOnly(std::string_view key, G get) {
    std::string n(key);
    return getter(key, [get, n](Args a) -> Values { return {get(self<T>(a, n))}; });
  }
  ClassDef& field(std::string_view key, Value v);

  template <class T>
  static T& self(Args a, const std::string& what) {
    return cast<T>(arg(a, 0), what);
  }

 private:
  ClassDef& accessor(Table* accessors, std::string_view key, Value f);
  Table* cls_;
};

// Files and sets up an engine class whose instances are built as the C++ type T.
template <class T>
ClassDef nativeClass(std::string_view name, std::string_view baseName = {}) {
  createNativeClass(name);
  Ref<Table> cls = setupClassTable(Value(name), baseName.empty() ? Value() : Value(baseName));
  ClassInfo& info = *cls->classInfo();
  info.native = true;
  info.factory = []() -> Ref<Table> { return Ref<Table>(new T()); };
  return ClassDef(cls.get());
}
// A game class derived by name.
ClassDef scriptClass(std::string_view name, std::string_view baseName);

}  // namespace lo
