#include "engine/class_registry.h"

#include <new>
#include <unordered_set>

#include "engine/keys.h"
#include "engine/runtime.h"

namespace lo {

namespace {

bool isClassTable(const Value& v) {
  return v.isTable() && v.asTable()->classInfo();
}

// Tells when a walk along links comes back to an entry it passed: Brent's method, constant memory
// and a few times the chain's length in steps.
class LoopWatch {
 public:
  bool loops(const void* p) {
    if (p == mark_) return true;
    if (++steps_ == span_) {
      mark_ = p;
      span_ *= 2;
      steps_ = 0;
    }
    return false;
  }

 private:
  const void* mark_ = nullptr;
  size_t span_ = 1;
  size_t steps_ = 0;
};

// The tables a walk has visited: a short list, then a hash set once chains grow long.
class Visited {
 public:
  // False when t was visited before.
  bool add(Table* t) {
    if (set_.empty()) {
      for (Table* s : list_)
        if (s == t) return false;
      if (list_.size() < kShort) {
        list_.push_back(t);
        return true;
      }
      set_.insert(list_.begin(), list_.end());
    }
    return set_.insert(t).second;
  }

 private:
  static constexpr size_t kShort = 16;
  std::vector<Table*> list_;
  std::unordered_set<Table*> set_;
};

// The init that a class reads (its own or one further up), called when callable.
void callInitOf(const Value& cls, Args args) {
  Value init = cls[K::init];
  if (init.isFunction() || init.isTable()) init.call(args);
}

}  // namespace

const Value* ClassInfo::classFieldSlot(const Value& key) const {
  for (const ClassInfo* c = this; c; c = c->baseInfo())
    if (const Value* v = c->self->rawfind(key)) return v;
  return nullptr;
}

const Value* ClassInfo::getterSlot(const Value& key) const {
  for (const ClassInfo* c = this; c; c = c->baseInfo())
    if (c->getters)
      if (const Value* g = c->getters->rawfind(key)) return g;
  return nullptr;
}

const ClassInfo::Entry& ClassInfo::cachedSteps(const Value& key) const {
  Entry& e = slot(key.asStr());
  uint64_t epoch = Table::classEpoch();
  if (e.epoch == epoch && e.key.get() == key.asStr()) return e;
  e.key = Ref<Str>(key.asStr());
  const Value* field = classFieldSlot(key);
  e.field = field ? field->bits() : Value::Bits();
  e.getter = field ? nullptr : getterSlot(key);
  e.epoch = epoch;
  e.finalEpoch = field || (!e.getter && extraReads_.empty()) ? epoch : 0;
  return e;
}

void ClassInfo::addReadStep(Value step) {
  extraReads_.push_back(std::move(step));
  Table::advanceClassEpoch();
}

void ClassInfo::addWriteStep(Value step) {
  extraWrites_.push_back(std::move(step));
}

void ClassInfo::inheritSteps(const ClassInfo& base) {
  extraReads_ = base.extraReads_;
  extraWrites_ = base.extraWrites_;
  Table::advanceClassEpoch();
}

Value ClassInfo::readClassField(const Value& key) const {
  if (key.isString()) return Value(cachedSteps(key).field);
  const Value* v = classFieldSlot(key);
  return v ? *v : Value();
}

Value ClassInfo::readMissing(const Table* obj, const Value& key) const {
  const Value* getter;
  if (key.isString()) {
    const Entry& e = cachedSteps(key);
    if (e.field.kind != Kind::Nil) return Value(e.field);
    getter = e.getter;
  } else {
    if (const Value* field = classFieldSlot(key)) return *field;
    getter = getterSlot(key);
  }
  if (getter) {
    Value g = *getter;  // the call may replace the getter
    // The nearest getter's answer is final for the getter step.
    Value v = first(g.call(std::initializer_list<Value>{Value(const_cast<Table*>(obj))}));
    if (!v.isNil()) return v;
  }
  if (!extraReads_.empty()) {
    Value self(const_cast<Table*>(obj));
    for (const Value& step : extraReads_)
      if (Value v = first(step(self, key)); !v.isNil()) return v;
  }
  return {};
}

Value ClassInfo::findSetter(const Value& key) const {
  for (const ClassInfo* c = this; c; c = c->baseInfo())
    if (c->setters)
      if (const Value* s = c->setters->rawfind(key)) return *s;
  return {};
}

void ClassInfo::write(Table* obj, const Value& key, Value value) const {
  if (obj->rawhas(key)) {
    obj->rawset(key, std::move(value));
    return;
  }
  if (Value s = findSetter(key); !s.isNil()) {
    s(Value(obj), value);
    return;
  }
  for (const Value& step : extraWrites_)
    if (first(step(Value(obj), key, value)).truthy()) return;
  obj->rawset(key, std::move(value));
}

Table& classes() {
  return rawTableAt(globals(), K::classes);
}

Value createNativeClass(std::string_view name) {
  Value key(name);
  if (classes().rawhas(key)) return {};
  auto cls = Table::make();
  classes().rawset(key, cls);
  return cls;
}

Table* getClass(std::string_view name) {
  Value c = classes().rawget(Value(name));
  return isClassTable(c) || c.isTable() ? c.asTable() : nullptr;
}

Table* classOf(const Table* obj) {
  Table* h = obj ? obj->hook() : nullptr;
  return h && h->classInfo() ? h : nullptr;
}

Ref<Table> instantiate(Table* cls) {
  ClassInfo* info = cls->classInfo();
  Ref<Table> obj = info && info->factory ? info->factory() : Table::make();
  obj->setHook(cls);
  return obj;
}

static std::string classTextForm(Table* cls, const Value& obj) {
  Value tf = cls->get(K::__tostring);
  if (tf.isFunction()) return toText(first(tf(obj)));
  return kindName(obj);
}

Ref<Table> setupClassTable(const Value& name, const Value& baseName) {
  if (!name.isString()) throw ScriptError("You need to provide a class name");
  if (!baseName.isNil() && !baseName.isString())
    throw ScriptError("You need to provide a super class via a string");
  Value entry = classes().rawget(name);
  if (entry.isNil()) throw ScriptError("This class does not exist yet: " + name.str());
  if (!entry.isTable()) throw ScriptError("A non-table was stored... WTF?: " + name.str());
  Table* base = nullptr;
  if (!baseName.isNil()) {
    Value b = classes().rawget(baseName);
    if (!b.isTable())
      throw ScriptError("Could not find the 'super' table: " + baseName.str() +
                        " (base: " + name.str() + ")");
    base = b.asTable();
  }
  Ref<Table> cls(entry.asTable());
  if (base == cls.get()) base = nullptr;  // never over itself
  // Set-up chains never loop, so the walks along them end. A table that was never set up is
  // nobody's base yet.
  for (Table* up = cls->classInfo() ? base : nullptr; up;
       up = up->classInfo() ? up->classInfo()->base.get() : nullptr)
    if (up == cls.get())
      throw ScriptError("Class " + name.str() + " cannot be set up over " + baseName.str() +
                        ", which derives from it");
  ClassInfo& info = cls->makeClassInfo();
  info.self = cls.get();
  const ClassInfo* baseInfo = base ? base->classInfo() : nullptr;
  if (base && !baseInfo) base->makeClassInfo().self = base;  // a plain table filed as a class
  baseInfo = base ? base->classInfo() : nullptr;
  info.base = Ref<Table>(base);

  cls->rawset(K::className, name);
  cls->rawset(K::class_, cls);
  cls->rawset(K::super, base ? Value(base) : Value());

  Table* self = cls.get();
  if (base) {
    Value baseV(base);
    cls->rawset(K::superInit, fn([baseV](Args a) { callInitOf(baseV, a); }, "superInit"));
    cls->rawset(K::classInit, fn(
                                  [](Args a) {
                                    Value obj = arg(a, 0);
                                    callInitOf(obj[K::class_], a);
                                  },
                                  "classInit"));
    if (!cls->rawhas(K::__tostring)) {
      // The base is read when called, so a class set up again over another base follows it.
      cls->rawset(K::__tostring,
                  fn(
                      [self](Args a) -> Values {
                        Table* up = self->rawget(K::super).asTable();
                        return {Value(up ? classTextForm(up, arg(a, 0)) : kindName(arg(a, 0)))};
                      },
                      "__tostring"));
    }
  } else {
    Value noop = fn([](Args) -> Values { return {}; });
    cls->rawset(K::superInit, noop);
    cls->rawset(K::classInit, noop);
  }

  cls->rawset(K::new_, fn(
                           [self](Args a) -> Values {
                             Ref<Table> obj = instantiate(self);
                             obj->rawset(K::class_, Value(self));
                             Value init = obj->get(K::init);
                             if (init.isFunction() || init.isTable()) {
                               Values full{Value(obj)};
                               full.insert(full.end(), a.begin(), a.end());
                               init.call(full);
                             }
                             return {Value(obj)};
                           },
                           "new"));

  // Accessors are taken over when the class is set up again.
  Value g = cls->rawget(K::__getters), s = cls->rawget(K::__setters);
  info.getters = g.isTable() ? Ref<Table>(g.asTable()) : Table::make();
  info.setters = s.isTable() ? Ref<Table>(s.asTable()) : Table::make();
  info.getters->markClassPart();
  cls->rawset(K::__getters, info.getters);
  cls->rawset(K::__setters, info.setters);
  if (baseInfo) {
    info.inheritSteps(*baseInfo);
    if (!info.native) info.factory = baseInfo->factory;
  }

  Ref<Table> getters = info.getters, setters = info.setters;
  cls->rawset(K::setAccessors, fn(
                                   [getters, setters](Args a) {
                                     getters->rawset(arg(a, 0), arg(a, 1));
                                     setters->rawset(arg(a, 0), arg(a, 2));
                                   },
                                   "setAccessors"));
  cls->rawset(K::setGetter,
              fn([getters](Args a) { getters->rawset(arg(a, 0), arg(a, 1)); }, "setGetter"));
  cls->rawset(K::setSetter,
              fn([setters](Args a) { setters->rawset(arg(a, 0), arg(a, 1)); }, "setSetter"));
  return cls;
}

Ref<Table> deriveScriptClassOf(const Value& name, const Value& baseName) {
  if (name == baseName) {
    qfAssert(false, toText(name) + " == " + toText(baseName));
    Value existing = name.isNil() ? Value() : classes().rawget(name);
    return existing.isTable() ? Ref<Table>(existing.asTable()) : Ref<Table>();
  }
  if (name.isString() && !classes().rawhas(name)) classes().rawset(name, Table::make());
  return setupClassTable(name, baseName);
}

Ref<Table> deriveScriptClass(std::string_view name, std::string_view baseName) {
  return deriveScriptClassOf(Value(name), Value(baseName));
}

static Table* walkStart(const Value& obj) {
  Table* t = obj.asTable();
  if (!t) return nullptr;
  if (Table* c = classOf(t)) return c;
  Value c = t->rawget(K::class_);
  if (c.isTable()) return c.asTable();
  Value s = t->rawget(K::super);
  return s.asTable();
}

Value forEachClassTable(const Value& obj, const std::function<Value(Table*)>& f) {
  Visited visited;
  for (Table* c = walkStart(obj); c && visited.add(c); c = c->rawget(K::super).asTable())
    if (Value r = f(c); !r.isNil()) return r;
  return {};
}

const std::vector<const Str*>* ClassInfo::ancestry() const {
  uint64_t epoch = Table::classEpoch();
  if (ancestryEpoch_ != epoch) {
    ancestryEpoch_ = epoch;
    ancestryKept_ = true;
    ancestry_.clear();
    LoopWatch watch;
    for (Table* c = self; c && !watch.loops(c); c = c->rawget(K::super).asTable()) {
      if (!c->classInfo()) {
        ancestryKept_ = false;
        break;
      }
      if (const Str* name = c->rawget(K::className).asStr()) ancestry_.push_back(name);
    }
  }
  return ancestryKept_ ? &ancestry_ : nullptr;
}

bool classDerivesFrom(Table* cls, std::string_view className) {
  if (const ClassInfo* info = cls ? cls->classInfo() : nullptr)
    if (const std::vector<const Str*>* names = info->ancestry()) {
      for (const Str* name : *names)
        if (name->text() == className) return true;
      return false;
    }
  LoopWatch watch;
  for (Table* c = cls; c && !watch.loops(c); c = c->rawget(K::super).asTable())
    if (const Str* name = c->rawget(K::className).asStr(); name && name->text() == className)
      return true;
  return false;
}

bool derivesFrom(const Value& obj, std::string_view className) {
  Table* t = obj.asTable();
  if (!t || t->classInfo()) return false;  // asked of a class table: nothing
  return classDerivesFrom(classOf(t), className);
}

std::string getTopMostNativeClassName(const Value& name) {
  if (!name.isString()) return "";
  Value names = global("QF.getNativeClassNames");
  Value set = names.isFunction() ? first(names()) : Value();
  Value current = name;
  LoopWatch watch;
  while (true) {
    if (set.isTable() && set.asTable()->rawget(current).truthy()) return current.str();
    Value cls = classes().rawget(current);
    if (!cls.isTable())
      throw ScriptError("Could not find parent class of " + current.str() + " (for " + name.str() +
                        ")");
    if (watch.loops(cls.asTable()))
      throw ScriptError("The class chain of " + name.str() + " loops at " + current.str());
    Value base = cls.asTable()->rawget(K::super);
    if (!base.isTable())
      throw ScriptError("Class " + current.str() + " has no base class while searching for " +
                        current.str());
    current = base.asTable()->rawget(K::className);
  }
}

void copySetupTable(Table* obj, Table* setup) {
  if (!obj || !setup) return;
  Value objSkip = obj->get(K::skipKeys);
  Value setupSkip = setup->rawget(K::skipKeys);
  auto skipped = [&](const Value& k) {
    if (k == K::skipKeys || k == K::class_ || k == K::className || k == K::super) return true;
    if (objSkip.isTable() && objSkip.asTable()->rawget(k).truthy()) return true;
    return setupSkip.isTable() && setupSkip.asTable()->rawget(k).truthy();
  };
  bool dev = global("isDevelopment").truthy();
  Value errorFunction = dev ? global("QF.errorFunction") : Value();
  setup->forEach([&](const Value& k, const Value& v) {
    if (skipped(k)) return;
    if (dev && !errorFunction.isNil()) {
      Value setter = forEachClassTable(Value(obj), [&](Table* c) -> Value {
        Value s = c->rawget(K::__setters);
        return s.isTable() ? s.asTable()->rawget(k) : Value();
      });
      if (setter == errorFunction)
        throw ScriptError("Forbidden to assign to the key '" + toText(k) +
                          "' (self = " + toText(Value(obj)) + " value = '" + toText(v) + "'");
    }
    obj->set(k, v);
  });
}

Ref<Table> createFromDeclaration(Table* decl, std::string_view defaultClass) {
  Value className = decl->rawget(K::class_);
  std::string name = className.isString() ? className.str() : std::string(defaultClass);
  Table* cls = getClass(name);
  if (!cls || !cls->classInfo()) {
    qfAssert(false, "Unknown class '" + name + "' in declaration");
    return {};
  }
  Ref<Table> obj = instantiate(cls);
  copySetupTable(obj.get(), decl);
  invoke(Value(obj), K::init, Value(decl));
  return obj;
}

namespace {

// A short argument list built on the stack, left uninitialised beyond its values.
class InlineArgs {
 public:
  static constexpr size_t kCapacity = 8;
  void push(const Value& v) { new (raw_ + size_++ * sizeof(Value)) Value(v); }
  Args args() const { return Args(data(), size_); }
  ~InlineArgs() {
    for (size_t i = 0; i < size_; ++i) data()[i].~Value();
  }

 private:
  Value* data() const { return std::launder(reinterpret_cast<Value*>(raw_)); }
  alignas(Value) mutable unsigned char raw_[kCapacity * sizeof(Value)];
  size_t size_ = 0;
};

bool callableMethod(const Value& m) {
  return m.isFunction() || (m.isTable() && m.asTable()->hook());
}

}  // namespace

namespace {

[[gnu::noinline]] Values callMethodFound(const Value& obj, const Value& name, Args withSelf) {
  Table* t = obj.asTable();
  if (!t) return {};
  Value m = t->get(name);  // holds the method while it runs, should it replace itself
  return callableMethod(m) ? m.call(withSelf) : Values();
}

}  // namespace

Values callMethodWithSelf(const Value& obj, const Value& name, Args withSelf) {
  // A function found inline is called here; anything else takes the full read.
  Table* t = obj.asTable();
  Value::Bits m;
  if (t && name.isString() && t->findInline(name.asStr(), m) && m.kind == Kind::Function) {
    Ref<Function> held(m.u.f);  // the method may replace itself while it runs
    return held->call(withSelf);
  }
  return callMethodFound(obj, name, withSelf);
}

Values callMethod(const Value& obj, const Value& name, Args args) {
  if (args.empty()) return callMethodWithSelf(obj, name, Args(&obj, 1));
  Value m = obj[name];
  if (!callableMethod(m)) return {};
  if (args.size() < InlineArgs::kCapacity) {
    InlineArgs full;
    full.push(obj);
    for (const Value& a : args) full.push(a);
    return m.call(full.args());
  }
  Values full;
  full.reserve(args.size() + 1);
  full.push_back(obj);
  full.insert(full.end(), args.begin(), args.end());
  return m.call(full);
}

std::string toText(const Value& v) {
  switch (v.kind()) {
    case Kind::Nil:
      return "nil";
    case Kind::Boolean:
      return v.asBool() ? "true" : "false";
    case Kind::Number:
      return numberText(v.asNumber());
    case Kind::String:
      return v.str();
    case Kind::Function:
      return "function";
    case Kind::Table: {
      Table* h = v.asTable()->hook();
      if (!h) return "table";
      Value tf = h->classInfo() ? h->get(K::__tostring) : h->rawget(K::__tostring);
      if (tf.isFunction()) return toText(first(tf(v)));
      return "table";
    }
  }
  return "userdata";
}

ClassDef& ClassDef::accessor(Table* accessors, std::string_view key, Value f) {
  accessors->rawset(Value(key), std::move(f));
  return *this;
}

ClassDef& ClassDef::field(std::string_view key, Value v) {
  cls_->rawset(Value(key), std::move(v));
  return *this;
}

ClassDef scriptClass(std::string_view name, std::string_view baseName) {
  return ClassDef(deriveScriptClass(name, baseName).get());
}

}  // namespace lo
