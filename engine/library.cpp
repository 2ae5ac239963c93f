/*
 * Fills the globals table with the functions that scripts call by name. installLibrary runs the
 * core part first and then one installer per module; the core part wraps engine functions in small
 * lambdas that unpack the arguments and pack the results. A new module needs its own call in
 * installLibrary to be installed with the rest.
 */
#include "engine/library.h"

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/keys.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "engine/serialize.h"

namespace lo {

void installCoreFunctions() {
  Table& g = globals();
  Table& qf = globalTable("QF");
  defineFunction(qf, "assert", [](Args a) -> Values {
    qfAssert(arg(a, 0).truthy(), arg(a, 1).isNil() ? "assertion failed!" : toText(arg(a, 1)));
    return {};
  });
  defineFunction(g, "assert", [](Args a) -> Values {
    // Looked up at each call rather than captured, so replacing QF.assert changes assert too. A
    // missing message is passed on as nil and gets its default text there.
    Value qfAssertFn = global("QF.assert");
    qfAssertFn(arg(a, 0), arg(a, 1));
    return {};
  });
  defineFunction(g, "print", [](Args a) -> Values {
    std::string line;
    for (size_t i = 0; i < a.size(); ++i) line += (i ? "\t" : "") + toText(a[i]);
    printLine(line);
    return {};
  });
  defineFunction(g, "tostring", [](Args a) -> Values { return one(Value(toText(arg(a, 0)))); });
  defineFunction(g, "type", [](Args a) -> Values { return one(Value(kindName(arg(a, 0)))); });
  defineFunction(g, "isTable", [](Args a) -> Values { return one(arg(a, 0).isTable()); });
  defineFunction(g, "isString", [](Args a) -> Values { return one(arg(a, 0).isString()); });
  defineFunction(g, "isNumber", [](Args a) -> Values { return one(arg(a, 0).isNumber()); });
  defineFunction(g, "isBoolean", [](Args a) -> Values { return one(arg(a, 0).isBool()); });
  defineFunction(g, "isCallable", [](Args a) -> Values {
    const Value& v = arg(a, 0);
    if (v.isFunction()) return one(true);
    // A table counts as callable when its hook has a __call that is itself a function.
    Table* h = v.isTable() ? v.asTable()->hook() : nullptr;
    return one(h != nullptr && h->get(K::__call).isFunction());
  });

  classes();
  defineFunction(g, "createNativeClass",
                 [](Args a) -> Values { return one(createNativeClass(arg(a, 0).str())); });
  defineFunction(g, "setupClassTable", [](Args a) -> Values {
    return one(Value(setupClassTable(arg(a, 0), arg(a, 1))));
  });
  defineFunction(g, "deriveScriptClass", [](Args a) -> Values {
    return one(Value(deriveScriptClassOf(arg(a, 0), arg(a, 1))));
  });
  defineFunction(g, "getClass",
                 [](Args a) -> Values { return one(Value(getClass(arg(a, 0).str()))); });
  defineFunction(g, "derivesFrom", [](Args a) -> Values {
    // A failed test returns no value at all, not false.
    return derivesFrom(arg(a, 0), arg(a, 1).str()) ? one(true) : Values{};
  });
  defineFunction(g, "forEachClassTable", [](Args a) -> Values {
    Value f = arg(a, 1);
    // Only the first value that the script function returns is handed back to the walk.
    return one(forEachClassTable(arg(a, 0), [&](Table* c) { return first(f(Value(c))); }));
  });
  defineFunction(g, "getTopMostNativeClassName",
                 [](Args a) -> Values { return one(Value(getTopMostNativeClassName(arg(a, 0)))); });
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
