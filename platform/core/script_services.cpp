/*
 * Lets the engine call into scripts without being stopped by their errors: the protected calls
 * catch a ScriptError, turn it into a message that names its source, and return no values.
 * Messages collect in one shared list, which installation empties. Beside this stand a seeded
 * noise function and the service functions put on `QF`.
 */
#include "platform/core/script_services.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/native_def.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "platform/core/node.h"

namespace lo {

namespace {

// A fixed gradient per whole x, from a hash of x and the seed.
double gradient(uint64_t i, double seed) {
  // The seed is scaled before it becomes an integer, so that seeds differing by a fraction can
  // still give different noise. The unsigned product wraps by definition.
  uint64_t h = i * 0x9e3779b97f4a7c15ull ^ uint64_t(toInteger<long long>(seed * 7919));
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  // The remainder, 0 to 2000000, is mapped onto -1 to 1; 500000 gives -0.5.
  return double(h % 2000001) / 1000000.0 - 1.0;
}

}  // namespace

RecentList<std::string>& engineErrors() {
  static RecentList<std::string> errors;
  return errors;
}

void engineError(const std::string& message) {
  engineErrors().push_back(message);
  if (!rt().quiet) std::cerr << "[error] " << message << '\n';
}

Values protectedCall(const Value& f, Args args, const std::string& where) {
  try {
    return f.call(args);
  } catch (const ScriptError& e) {
    engineError(where + ": " + e.what());
    return {};
  }
}

Values protectedCall(const Value& obj, const Value& hook, Args args) {
  try {
    return callMethod(obj, hook, args);
  } catch (const ScriptError& e) {
    engineError(toText(hook) + " of " + objectText(obj) + ": " + e.what());
    return {};
  }
}

Values protectedCallRead(const Value& obj, const Value& hook, const Value& method, Args args) {
  try {
    constexpr size_t kInline = 4;
    // Up to three arguments fit behind the object in a stack array, which spares the heap
    // allocation that the vector below needs.
    if (args.size() < kInline) {
      Value full[kInline] = {obj};
      std::copy(args.begin(), args.end(), full + 1);
      return method.call(Args(full, args.size() + 1));
    }
    std::vector<Value> full{obj};
    full.insert(full.end(), args.begin(), args.end());
    return method.call(full);
  } catch (const ScriptError& e) {
    engineError(toText(hook) + " of " + objectText(obj) + ": " + e.what());
    return {};
  }
}

std::string objectText(const Value& obj) {
  Table* t = obj.asTable();
  if (!t) return toText(obj);
  Table* cls = classOf(t);
  Value className = cls ? cls->rawget(K::className) : Value();
  std::string text = className.isString() ? className.str() : std::string("table");
  Value name = t->rawget(K::name);
  // A node's own non-empty name takes precedence over a `name` stored in the table, giving for
  // example "Sprite 'door'".
  if (auto* node = dynamic_cast<GameNode*>(t); node && !node->name.empty())
    name = Value(node->name);
  if (name.isString()) text += " '" + name.str() + "'";
  return text;
}

double perlin1d(double x, double seed) {
  double i = std::floor(x);
  double t = x - i;
  // The fade runs from 0 to 1 with no slope at either end, so neighbouring stretches join
  // smoothly; t = 0.5 gives 0.5.
  double fade = t * t * t * (t * (t * 6 - 15) + 10);
  // Unsigned, so that the x past the largest whole x wraps instead of overflowing.
  auto whole = uint64_t(toInteger<long long>(i));
  // Each gradient is weighted by the distance from its own whole x, so the noise is 0 at a whole
  // x. Gradients 1 and -1 at t = 0.5 give a = b = 0.5, which doubles to 1.
  double a = gradient(whole, seed) * t, b = gradient(whole + 1, seed) * (t - 1);
  return std::clamp((a + (b - a) * fade) * 2, -1.0, 1.0);
}

void installScriptServices() {
  engineErrors().clear();
  nativeClass<Table>("ScriptObject").method<Table>("copySetupTable", [](Table& self, Args a) {
    copySetupTable(&self, arg(a, 0).asTable());
  });
  Table& qf = globalTable("QF");
  defineFunction(qf, "getNativeClassNames", [](Args) -> Values {
    auto names = Table::make();
    classes().forEach([&](const Value& k, const Value& v) {
      Table* c = v.asTable();
      // The result is a set, with class names as keys and true as value, not a list.
      if (c && c->classInfo() && c->classInfo()->native) names->rawset(k, Value(true));
    });
    return {Value(names)};
  });
  defineFunction(qf, "errorFunction", [](Args a) -> Values {
    throw ScriptError("Forbidden to assign to the key '" + toText(arg(a, 1)) + "'");
  });
  defineFunction(qf, "debugPrint", [](Args a) {
    std::string line;
    for (size_t i = 0; i < a.size(); ++i) line += (i ? "\t" : "") + toText(a[i]);
    printLine(line);
  });
  defineFunction(qf, "perlin1d", [](Args a) -> Values {
    return {Value(perlin1d(arg(a, 0).asNumber(), arg(a, 1).asNumber()))};
  });
}

}  // namespace lo
