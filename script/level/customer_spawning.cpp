// Customer groups from "spawn" entries: members from `customers` or from `traits` and
// `groupSize`, each completed from the level's customer types, then the group added to the level.
#include <algorithm>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/keys.h"
#include "platform/level/level.h"
#include "script/keys.h"
#include "script/level/register.h"

namespace lo {

namespace {

// A bound on `groupSize`: larger groups are refused.
constexpr double kLargestGroup = 1000;

// Keys of the entry that the group never takes over, beside those it sets itself.
bool notCopied(const Value& k) {
  static const char* const kSkip[] = {
      "trigger",   "triggers", "delay", "type", "defaultValues", "customers", "root", "params",
      "__deleted", "__native", "class", "name", "quickBonus",    "startMood", "size"};
  for (const char* s : kSkip)
    if (k == Value(s)) return true;
  return false;
}

std::string entryText(const Value& entry) {
  Value serialize = global("serialize");
  if (serialize.isFunction()) {
    try {
      return toText(first(serialize("meta", entry, 0)));
    } catch (const ScriptError&) {
    }
  }
  return tableToString(entry);
}

Value typeName(const Value& traits, size_t i) {
  Table* list = traits.asTable();
  if (!list) return traits;
  size_t n = list->length();
  return n ? list->rawget(Value(double(i % n + 1))) : Value();
}

// Member records from `customers`; false when an element is neither a type name nor a record.
bool membersFromList(Table& given, Table& members) {
  bool ok = true;
  given.forEach([&](const Value&, const Value& v) {
    if (!ok) return;
    if (v.isString()) {
      members.push(Value(record({{K::traits, v}})));
    } else if (v.isTable()) {
      members.push(Value(copyTable(v, Value())));
    } else {
      qfAssert(false, "assertion failed!");
      ok = false;
    }
  });
  return ok;
}

// Member records from `traits` and `groupSize`; false (after an assertion) when the size is no
// finite number below kLargestGroup.
bool membersFromTraits(const Value& entry, Table& members) {
  if (!entry[K::behaviourID].isString())
    qfAssert(false, "Please set a behaviour for this customer group");
  Value size = entry[K::groupSize];
  double wanted = size.isNumber() ? size.asNumber() : 1;
  if (!(wanted < kLargestGroup)) {
    qfAssert(false, "A customer group cannot have groupSize " + numberText(wanted));
    return false;
  }
  int n = int(std::max(wanted, 0.0));
  Value types = global("levelDesc.characterTypes");
  if (!types.isTable()) types = global("level.characterTypes");
  for (int i = 1; i <= n; ++i) {
    Value name = typeName(entry[K::traits], size_t(i));
    if (global("UseFlamingoEasterEgg").truthy()) {
      printLine("Flamingo!!!");
      Value flamingo(toText(name) + "_flamingo");
      if (name.isString() && types.isTable() && types[flamingo].isTable()) name = flamingo;
    }
    members.push(Value(record({{K::traits, name}})));
  }
  return true;
}

// The name under which the level's customer types hold the record (the member's traits when
// they name it), or nil.
Value typeNameOf(const Value& types, const Value& traits, const Value& type) {
  Table* t = types.asTable();
  if (!t || !type.isTable()) return Value();
  if (!traits.isNil() && t->get(traits) == type) return traits;
  Value found;
  t->forEach([&](const Value& k, const Value& v) {
    if (found.isNil() && v == type) found = k;
  });
  return found;
}

void completeMember(const Value& self, const Value& entry, Table& m, size_t i, double groupId) {
  Value traits = m.rawget(K::traits);
  qfAssert(traits.isString(), "assertion failed!");
  qfAssert(!m.rawget(K::__used).truthy(), "assertion failed!");
  m.rawset(K::__used, true);
  Value type = first(invoke(self, "getGenderTraits", double(i), Value(&m), entry));
  Value types = self[K::characterTypes];
  // The type the member was made from: its traits, or the male variant it took.
  Value typeName = typeNameOf(types, traits, type);
  m.rawset(K::customerType, typeName.isNil() ? traits : typeName);
  Ref<Table> member(&m);
  if (type.isTable())
    copyInto(member, type, Value(true), Value(false));
  else
    qfAssert(false, "Could not find character traits type: '" + toText(traits) + "'");
  Value base = types.isTable() ? types[K::default_] : Value();
  if (base.isTable()) copyInto(member, base, Value(true), Value(false));
  if (m.rawget(K::class_).isNil()) m.rawset(K::class_, "Customer");
  if (m.rawget(K::name).isNil())
    m.rawset(K::name, "Group " + numberText(groupId) + ", Customer #" + numberText(double(i)));
  for (const Value* k : {&K::orderProducts, &K::orderSize, &K::behaviourID})
    if (m.rawget(*k).isNil()) m.rawset(*k, entry[*k]);
}

Values spawnCustomerGroup(Level& level, Args a) {
  Value self(&level), entry = arg(a, 0);
  double id = self[K::customerGroupId].asNumber() + 1;
  self.asTable()->set(K::customerGroupId, id);
  if (!entry.isTable()) {
    qfAssert(false, "Could not create the customers with this data: " + entryText(entry));
    return {};
  }
  Value cls = entry[K::class_], name = entry[K::name];
  auto decl = record({{K::class_, cls.isNil() ? Value("CustomerGroup") : cls},
                      {K::name, name.isNil() ? Value("CustomerGroup " + numberText(id)) : name},
                      {"quickBonus", true}});
  auto members = Table::make();
  decl->rawset(K::customers, Value(members));
  if (Value given = entry[K::customers]; given.isTable()) {
    if (!membersFromList(*given.asTable(), *members)) return {};
  } else if (!membersFromTraits(entry, *members)) {
    return {};
  }
  Value defaults = entry[K::defaultValues];
  for (size_t i = 1; i <= members->length(); ++i) {
    Table* m = members->rawget(Value(double(i))).asTable();
    if (!m) continue;
    if (m->rawget(K::class_).isNil()) m->rawset(K::class_, "Customer");
    if (defaults.isTable()) copyInto(Ref<Table>(m), defaults, Value(true), Value(true));
  }
  Value head = members->rawget(Value(1));
  if (!head.isTable() || !head[K::traits].isString()) {
    qfAssert(false, "Could not create the customers with this data: " + entryText(entry));
    return {};
  }
  Value types = self[K::characterTypes];
  if (!types.isTable() || !types[head[K::traits]].isTable())
    qfAssert(false, "Customer type not found: '" + head[K::traits].str() + "'");
  for (size_t i = 1; i <= members->length(); ++i)
    if (Table* m = members->rawget(Value(double(i))).asTable())
      completeMember(self, entry, *m, i, id);
  // The level's first customer may think for a time of its own (`firstCustomerThinkTime`).
  if (Value own = self[K::firstCustomerThinkTime]; id == 1 && own.isNumber())
    head.asTable()->rawset(K::thinkTime, own);
  Value mood = entry[K::startMood];
  decl->rawset(K::startMood, mood.isNil() ? first(invoke(self, "calcValueI", "startMood")) : mood);
  entry.asTable()->forEach([&](const Value& k, const Value& v) {
    if (notCopied(k)) return;
    decl->rawset(k, v.isTable() ? Value(copyTable(v, Value(true))) : v);
  });
  decl->rawset(Value("size"), double(members->length()));
  Value layer = self["systemLayer"];
  if (!layer.isTable()) {
    qfAssert(false, "The level has no systemLayer for 'CustomerGroup " + numberText(id) + "'");
    return {};
  }
  return {first(invoke(layer, "newChild", Value(decl)))};
}

Values getGenderTraits(Level& level, Args a) {
  Value self(&level), member = arg(a, 1), entry = arg(a, 2);
  double i = arg(a, 0).asNumber();
  Value types = self[K::characterTypes];
  if (!types.isTable()) return {};
  Value traits = member[K::traits];
  Value male = types[Value(toText(traits) + "man")];
  bool mixed = !(entry.isTable() && entry[K::mixedGenders].isFalse());
  if (mixed && male.isTable()) {
    if (i == 2) return {male};
    if (i >= 3) {
      const Value bounds[] = {1, 2};
      if (mathRandom(Args(bounds, 2)).asNumber() == 1) return {male};
    }
  }
  return {types[traits]};
}

// The group's payer of a customer, asserting when the customer has no group or the group no
// payer.
Value mainOf(const Value& customer) {
  Value group = customer.isTable() ? customer[K::group] : Value();
  Value main = group.isTable() ? group[K::main] : Value();
  qfAssert(main.isTable(), "Customer '" + toText(customer) + "' has no group with a main customer");
  return main;
}

}  // namespace

void installCustomerSpawning() {
  ClassDef(getClass("TorLevel"))
      .method<Level>("spawnCustomerGroup", spawnCustomerGroup)
      .method<Level>("getGenderTraits", getGenderTraits);
  defineFunction(globals(), "setMainHasPaid", [](Args a) {
    Value main = mainOf(arg(a, 1));
    if (main.isTable()) main.asTable()->set(K::hasPaid, true);
  });
  defineFunction(globals(), "addWaitForMainPayTask", [](Args a) -> Values {
    Value customer = arg(a, 1);
    if (!customer.isTable()) {
      qfAssert(false, "addWaitForMainPayTask needs a customer");
      return {};
    }
    // The task's own actor, not a captured customer: no cycle the collector
    // cannot see.
    Value test = fn([](Args a) -> Values {
      Value customer = arg(a, 0)["actor"];
      Value group = customer.isTable() ? customer[K::group] : Value();
      Value main = group.isTable() ? group[K::main] : Value();
      return {main.isTable() && main[K::hasPaid] == Value(true)};
    });
    invoke(customer, "addTask", Value(record({{K::class_, "UpdateFuncTask"}, {"func", test}})));
    return {};
  });
}

}  // namespace lo
