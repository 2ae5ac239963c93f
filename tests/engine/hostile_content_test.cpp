// Content that makes the engine recurse or walk without end: every case ends with an error (or,
// through tryParse, with nil), never with a signal or a hang.
#include <gtest/gtest.h>

#include <string>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "tests/test_support.h"

namespace lo {
namespace {

class HostileContent : public ::testing::Test {
 protected:
  void SetUp() override { quietRuntime(); }
  static void run(const std::string& script) {
    runChunk(*compileScript(script, "hostile.cfg"), globals(), {});
  }
  static Value newInstance(Table* cls) { return first(Value(cls)[K::new_]()); }
};

const std::string kSpent = "expressions nested too deeply";

TEST_F(HostileContent, RecursionThroughNativeCallsRaisesTheStackError) {
  struct Case {
    const char* name;
    const char* script;
    const char* error;  // a part of the message, or "(no error)"
  } cases[] = {
      {"text form is tostring", "T = deriveScriptClass('T') T.__tostring = tostring print(T.new())",
       "hostile.cfg:1:"},
      {"init is new", "X = deriveScriptClass('X') X.init = X.new X.new()", "hostile.cfg:1:"},
      {"assert calls itself", "QF.assert = assert assert(false)", "hostile.cfg:1:"},
      {"loadfile is dofile", "QF.loadfile = dofile dofile('x')", "hostile.cfg:1:"},
      {"getter reads itself",
       "G = deriveScriptClass('G') G.setGetter('x', function_of_x) y = G.new().x",
       "hostile.cfg:1:"},
      {"one expression through tryParse",
       "r = tryParse(\"table.copy_into(QF, {assert = assert}) ~= nil and assert(false)\")",
       "(no error)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quietRuntime();
    // A getter that reads the very key it serves.
    setGlobal("function_of_x", fn([](Args a) -> Values { return {arg(a, 0)["x"]}; }));
    std::string e = errorOf([&] { run(c.script); });
    EXPECT_NE(e.find(c.error), std::string::npos) << e;
    if (std::string(c.error) != "(no error)") {
      EXPECT_NE(e.find(kSpent), std::string::npos) << e;
    }
  }
  EXPECT_TRUE(global("r").isNil());
}

TEST_F(HostileContent, RecursionOnlyInCppRaisesTheStackError) {
  // A hook table whose __index leads back to the table.
  Ref<Table> t = Table::make(), hook = Table::make();
  t->setHook(hook.get());
  hook->rawset(Value("__index"), Value(t));
  EXPECT_EQ(errorOf([&] { t->get(Value("absent")); }), kSpent);
  // The same budget holds when no expression runs at all.
  Table* x = deriveScriptClassOf(Value("X"), Value()).get();
  x->rawset(K::__tostring, global("tostring"));
  EXPECT_EQ(errorOf([&] { toText(newInstance(x)); }), kSpent);
}

TEST_F(HostileContent, LongClassChainsAreWalkedToTheirRoot) {
  constexpr int kChain = 40000;
  createNativeClass("Root");
  setupClassTable(Value("Root"));
  globalTable("QF").rawset(Value("getNativeClassNames"), fn([](Args) -> Values {
                             return {rec({{"Root", true}})};
                           }));
  std::string base = "Root";
  for (int i = 0; i < kChain; ++i) {
    std::string name = "C" + std::to_string(i);
    deriveScriptClass(name, base);
    base = name;
  }
  Table* leaf = getClass(base);
  getClass("Root")->rawset(Value("hello"), Value("root"));
  Value obj = newInstance(leaf);
  EXPECT_EQ(obj["hello"].str(), "root");
  EXPECT_TRUE(derivesFrom(obj, "Root"));
  EXPECT_FALSE(derivesFrom(obj, "Elsewhere"));
  EXPECT_EQ(getTopMostNativeClassName(Value(base)), "Root");
  int visited = 0;
  forEachClassTable(obj, [&](Table*) -> Value {
    ++visited;
    return {};
  });
  EXPECT_EQ(visited, kChain + 1);
  // Each class's text form asks its base's: a chain this long runs out of budget.
  EXPECT_EQ(errorOf([&] { toText(obj); }), kSpent);
}

TEST_F(HostileContent, ASetupOverADescendantIsRefused) {
  run("A = deriveScriptClass('A') deriveScriptClass('B', 'A') deriveScriptClass('C', 'B')"
      " A.kind = 'a'");
  for (const char* script : {"deriveScriptClass('A', 'C')", "deriveScriptClass('A', 'B')",
                             "setupClassTable('B', 'C')"}) {
    std::string e = errorOf([&] { run(script); });
    EXPECT_NE(e.find("cannot be set up over"), std::string::npos) << script << ": " << e;
  }
  EXPECT_EQ(errorOf([] { deriveScriptClass("A", "C"); }),
            "Class A cannot be set up over C, which derives from it");
  // The chain stays as it was: new, reads, writes, derivesFrom and the text form all end.
  Value obj = newInstance(getClass("C"));
  EXPECT_EQ(obj["kind"].str(), "a");
  EXPECT_TRUE(obj["absent"].isNil());
  obj.asTable()->set(Value("absent"), Value(1));
  EXPECT_EQ(obj["absent"].asNumber(), 1);
  EXPECT_TRUE(derivesFrom(obj, "A"));
  EXPECT_FALSE(derivesFrom(obj, "Z"));
  EXPECT_EQ(toText(obj), "table");
}

TEST_F(HostileContent, ALoopWrittenIntoSuperEndsEveryWalk) {
  run("deriveScriptClass('R') A = deriveScriptClass('A', 'R') B = deriveScriptClass('B', 'A')"
      " A.super = B");
  Value obj = newInstance(getClass("B"));
  EXPECT_FALSE(derivesFrom(obj, "Z"));
  EXPECT_TRUE(derivesFrom(obj, "A"));
  int visited = 0;
  forEachClassTable(obj, [&](Table*) -> Value {
    ++visited;
    return {};
  });
  EXPECT_EQ(visited, 2);
  EXPECT_EQ(errorOf([] { getTopMostNativeClassName(Value("B")); }),
            "The class chain of B loops at B");
  EXPECT_EQ(errorOf([&] { toText(obj); }), kSpent);
}

}  // namespace
}  // namespace lo
