#include "engine/class_registry.h"

#include <gtest/gtest.h>

#include "engine/keys.h"
#include "engine/runtime.h"
#include "tests/test_support.h"

namespace lo {
namespace {

class ClassRegistry : public ::testing::Test {
 protected:
  void SetUp() override { quietRuntime(); }
  static Value newInstance(Table* cls) { return first(Value(cls)[K::new_]()); }
  // Class operations are called without passing the class.
  static void op(Table* cls, const Value& name, Value a, Value b) { Value{cls}[name](a, b); }
};

TEST_F(ClassRegistry, SetupErrorsNameTheClasses) {
  EXPECT_EQ(errorOf([] { deriveScriptClass("B", "Missing"); }),
            "Could not find the 'super' table: Missing (base: B)");
  EXPECT_NE(getClass("B"), nullptr);  // filed, not set up
  EXPECT_EQ(getClass("B")->classInfo(), nullptr);
  EXPECT_EQ(errorOf([] { setupClassTable(Value(3)); }), "You need to provide a class name");
  EXPECT_EQ(errorOf([] { setupClassTable(Value("A"), Value(3)); }),
            "You need to provide a super class via a string");
  EXPECT_EQ(errorOf([] { setupClassTable(Value("Nope")); }), "This class does not exist yet: Nope");
  classes().rawset(Value("Odd"), Value(5));
  EXPECT_EQ(errorOf([] { setupClassTable(Value("Odd")); }), "A non-table was stored... WTF?: Odd");
  deriveScriptClass("Self", "Self");
  ASSERT_EQ(rt().assertions.size(), 1u);
  EXPECT_EQ(rt().assertions[0], "Self == Self");
}

TEST_F(ClassRegistry, ReadOrderFieldsThenNearestGetter) {
  createNativeClass("Root");
  Table* root = setupClassTable(Value("Root")).get();
  Table* mid = deriveScriptClass("Mid", "Root").get();
  Table* leaf = deriveScriptClass("Leaf", "Mid").get();
  // A method assigned after deriving is seen by subclasses.
  root->rawset(Value("hello"), Value("root"));
  Value obj = newInstance(leaf);
  EXPECT_EQ(obj["hello"].str(), "root");
  // A field anywhere in the chain hides every getter.
  op(root, K::setGetter, Value("hello"), fn([](Args) -> Values { return {Value("g")}; }));
  EXPECT_EQ(obj["hello"].str(), "root");
  // The nearest getter alone is asked, even when it gives nothing.
  op(root, K::setGetter, Value("g"), fn([](Args) -> Values { return {Value("far")}; }));
  EXPECT_EQ(obj["g"].str(), "far");
  op(mid, K::setGetter, Value("g"), fn([](Args) -> Values { return {}; }));
  EXPECT_TRUE(obj["g"].isNil());
}

TEST_F(ClassRegistry, SetterStoresNothingAndOwnFieldWins) {
  createNativeClass("Base");
  Table* base = setupClassTable(Value("Base")).get();
  auto seen = std::make_shared<std::vector<double>>();
  op(base, K::setSetter, Value("v"), fn([seen](Args a) { seen->push_back(arg(a, 1).asNumber()); }));
  Value obj = newInstance(base);
  obj.asTable()->set(Value("v"), Value(7));
  EXPECT_EQ(*seen, std::vector<double>{7});
  EXPECT_FALSE(obj.asTable()->rawhas(Value("v")));
  obj.asTable()->rawset(Value("v"), Value(1));  // an own field is replaced without the setter
  obj.asTable()->set(Value("v"), Value(2));
  EXPECT_EQ(seen->size(), 1u);
  EXPECT_EQ(obj["v"].asNumber(), 2);
}

TEST_F(ClassRegistry, NewInitSuperInitAndText) {
  createNativeClass("A");
  Table* a = setupClassTable(Value("A")).get();
  Table* b = deriveScriptClass("B", "A").get();
  Table* c = deriveScriptClass("C", "B").get();
  auto calls = std::make_shared<std::vector<std::string>>();
  EXPECT_EQ(newInstance(c).asTable()->count(), 1u);  // only its class field
  Value{c}[K::superInit](Value(Table::make()));  // no init in the chain: nothing
  a->rawset(K::init,
            fn([calls](Args args) { calls->push_back("A:" + std::to_string(args.size())); }));
  b->rawset(K::init, fn([calls, b](Args args) {
              calls->push_back("B");
              b->get(K::superInit).call(args);  // B.superInit always reaches A
            }));
  Value obj = first(Value(c)[K::new_](Value(1), Value(2)));
  EXPECT_EQ(*calls, (std::vector<std::string>{"B", "A:3"}));
  EXPECT_EQ(obj[K::class_].asTable(), c);
  EXPECT_TRUE(derivesFrom(obj, "A"));
  EXPECT_FALSE(derivesFrom(Value(c), "A"));
  EXPECT_EQ(toText(obj), "table");
  a->rawset(K::__tostring, fn([](Args) -> Values { return {Value("an A")}; }));
  EXPECT_EQ(toText(obj), "an A");
}

TEST_F(ClassRegistry, TopMostNativeClassAndSetupCopy) {
  createNativeClass("Object");
  setupClassTable(Value("Object"));
  deriveScriptClass("Shelf", "Object");
  Table& qf = globalTable("QF");
  qf.rawset(Value("getNativeClassNames"),
            fn([](Args) -> Values { return {Value(record({{Value("Object"), Value(true)}}))}; }));
  EXPECT_EQ(getTopMostNativeClassName(Value("Shelf")), "Object");
  EXPECT_EQ(getTopMostNativeClassName(Value("Object")), "Object");
  EXPECT_EQ(getTopMostNativeClassName(Value(1)), "");
  EXPECT_EQ(errorOf([] { getTopMostNativeClassName(Value("Ghost")); }),
            "Could not find parent class of Ghost (for Ghost)");

  Value obj = newInstance(getClass("Shelf"));
  auto setup = record({{Value("class"), Value("X")}, {Value("super"), Value(1)},
                       {Value("className"), Value("Y")}, {Value("size"), Value(3)}});
  copySetupTable(obj.asTable(), setup.get());
  EXPECT_EQ(obj["size"].asNumber(), 3);
  EXPECT_EQ(obj[K::class_].asTable(), getClass("Shelf"));
  EXPECT_EQ(obj[K::className].str(), "Shelf");

  // Development builds refuse keys guarded by QF.errorFunction.
  Value guard = fn([](Args) -> Values { return {}; });
  qf.rawset(Value("errorFunction"), guard);
  setGlobal("isDevelopment", Value(true));
  op(getClass("Object"), K::setSetter, Value("locked"), guard);
  auto bad = record({{Value("locked"), Value(5)}});
  EXPECT_EQ(errorOf([&] { copySetupTable(obj.asTable(), bad.get()); }),
            "Forbidden to assign to the key 'locked' (self = table value = '5'");
}

}  // namespace
}  // namespace lo
