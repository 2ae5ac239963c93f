#include "engine/library.h"

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "engine/serialize.h"

namespace lo {

namespace {

Values single(Value v) { return {std::move(v)}; }

void def(Table& t, std::string_view name, Function::Fn f) {
  t.rawset(Value(name), fn(std::move(f), std::string(name)));
}

}  // namespace

void installCoreFunctions() {
  Table& g = globals();
  Table& qf = globalTable("QF");
  def(qf, "assert", [](Args a) -> Values {
    qfAssert(arg(a, 0).truthy(), arg(a, 1).isNil() ? "assertion failed!" : toText(arg(a, 1)));
    return {};
  });
  def(g, "assert", [](Args a) -> Values {
    Value qfAssertFn = global("QF.assert");
    qfAssertFn(arg(a, 0), arg(a, 1));
    return {};
  });
  def(g, "print", [](Args a) -> Values {
    std::string line;
    for (size_t i = 0; i < a.size(); ++i) line += (i ? "\t" : "") + toText(a[i]);
    printLine(line);
    return {};
  });
  def(g, "tostring", [](Args a) -> Values { return single(Value(toText(arg(a, 0)))); });
  def(g, "type", [](Args a) -> Values { return single(Value(kindName(arg(a, 0)))); });
  def(g, "isTable", [](Args a) -> Values { return single(arg(a, 0).isTable()); });
  def(g, "isString", [](Args a) -> Values { return single(arg(a, 0).isString()); });
  def(g, "isNumber", [](Args a) -> Values { return single(arg(a, 0).isNumber()); });
  def(g, "isBoolean", [](Args a) -> Values { return single(arg(a, 0).isBool()); });
  def(g, "isCallable", [](Args a) -> Values {
    const Value& v = arg(a, 0);
    if (v.isFunction()) return single(true);
    Table* h = v.isTable() ? v.asTable()->hook() : nullptr;
    return single(h != nullptr && h->get(K::__call).isFunction());
  });

  classes();
  def(g, "createNativeClass", [](Args a) -> Values { return single(createNativeClass(arg(a, 0).str())); });
  def(g, "setupClassTable", [](Args a) -> Values {
    return single(Value(setupClassTable(arg(a, 0), arg(a, 1))));
  });
  def(g, "deriveScriptClass", [](Args a) -> Values {
    return single(Value(deriveScriptClassOf(arg(a, 0), arg(a, 1))));
  });
  def(g, "getClass", [](Args a) -> Values { return single(Value(getClass(arg(a, 0).str()))); });
  def(g, "derivesFrom", [](Args a) -> Values {
    return derivesFrom(arg(a, 0), arg(a, 1).str()) ? single(true) : Values{};
  });
  def(g, "forEachClassTable", [](Args a) -> Values {
    Value f = arg(a, 1);
    return single(forEachClassTable(arg(a, 0), [&](Table* c) { return first(f(Value(c))); }));
  });
  def(g, "getTopMostNativeClassName", [](Args a) -> Values {
    return single(Value(getTopMostNativeClassName(arg(a, 0))));
  });
}

void installLibrary() {
  installCoreFunctions();
  installMathLibrary();
  installTableLibrary();
  installStringLibrary();
  installReader();
  installSerializer();
  installContentLoader();
}

}  // namespace lo
