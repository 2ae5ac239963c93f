// Field reads and method calls through class chains, beside a plain hash-map lookup.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"

namespace lo {
namespace {

const Value kOwn("own");
const Value kField("f");
const Value kMethod("m");
const Value kAbsent("absent");

// An instance whose class chain holds `depth` classes; the root holds the field and the method.
Value chainInstance(int depth) {
  static bool ready = [] {
    resetRuntime(1);
    rt().quiet = true;
    return true;
  }();
  (void)ready;
  std::string prefix = "Chain" + std::to_string(depth) + "_";
  createNativeClass(prefix + "1");
  Ref<Table> root = setupClassTable(Value(prefix + "1"));
  root->rawset(kField, Value(1.5));
  root->rawset(kMethod, fn([](Args a) -> Values { return {Value(1)}; }));
  Ref<Table> cls = root;
  for (int i = 2; i <= depth; ++i)
    cls = deriveScriptClass(prefix + std::to_string(i), prefix + std::to_string(i - 1));
  Value obj = first(Value(cls)[K::new_]());
  obj.asTable()->set(kOwn, Value(2.5));
  return obj;
}

void readLoop(benchmark::State& state, const Value& obj, const Value& key) {
  Table* t = obj.asTable();
  for (auto _ : state) {
    Value v = t->get(key);
    benchmark::DoNotOptimize(v);
  }
}

void BM_OwnFieldRead(benchmark::State& state) {
  readLoop(state, chainInstance(1), kOwn);
}

void BM_ClassFieldRead(benchmark::State& state) {
  readLoop(state, chainInstance(int(state.range(0))), kField);
}

void BM_AbsentKeyRead(benchmark::State& state) {
  readLoop(state, chainInstance(3), kAbsent);
}

void BM_MethodCall(benchmark::State& state) {
  Value obj = chainInstance(int(state.range(0)));
  for (auto _ : state) {
    Values r = invoke(obj, kMethod);
    benchmark::DoNotOptimize(r);
  }
}

// The class test the game makes per node per frame, answered at the far end of the chain.
void BM_DerivesFrom(benchmark::State& state) {
  Value obj = chainInstance(3);
  for (auto _ : state) {
    bool found = derivesFrom(obj, "Chain3_1");
    benchmark::DoNotOptimize(found);
  }
}

void BM_HashMapRead(benchmark::State& state) {
  std::unordered_map<std::string, double> map{{"own", 2.5}, {"f", 1.5}, {"x", 1}, {"y", 2}};
  const std::string key = "own";
  for (auto _ : state) {
    double v = map.find(key)->second;
    benchmark::DoNotOptimize(v);
  }
}

BENCHMARK(BM_OwnFieldRead);
BENCHMARK(BM_ClassFieldRead)->Arg(2)->Arg(3);
BENCHMARK(BM_MethodCall)->Arg(3);
BENCHMARK(BM_AbsentKeyRead);
BENCHMARK(BM_DerivesFrom);
BENCHMARK(BM_HashMapRead);

}  // namespace
}  // namespace lo

BENCHMARK_MAIN();
