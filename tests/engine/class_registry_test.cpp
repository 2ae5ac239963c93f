// The class registry: setup and its errors, the read order, new and init, setup copies, invoke.
#include "engine/class_registry.h"

#include <gtest/gtest.h>

#include "engine/keys.h"
#include "engine/runtime.h"
#include "tests/test_support.h"

namespace lo {
namespace {

// Checks the class registry by building small class chains and asserting on reads, writes, init
// calls and error texts. createNativeClass with setupClassTable gives a root, deriveScriptClass
// puts classes below it, newInstance calls the class's new and op its accessor operations. Several
// tests change a class after an object of it exists, which shows that lookups follow the live
// chain. Class names recur between tests with other parents, so each test counts on the start
// state that SetUp prepares.
class ClassRegistry : public ::testing::Test {
 protected:
  void SetUp() override { quietRuntime(); }
  static Value newInstance(Table* cls) { return first(Value(cls)[K::new_]()); }
  // Class operations are called without passing the class.
  static void op(Table* cls, const Value& name, Value a, Value b) { Value{cls}[name](a, b); }
};

// A method name or argument of a standard type calls the method, not the object.
TEST_F(ClassRegistry, InvokeWithStandardStringsCallsTheMethod) {
  Ref<Table> obj = Table::make();
  // invoke passes the object itself as argument 0, so the text given by the caller arrives as
  // argument 1.
  obj->rawset(Value("echo"), fn([](Args a) -> Values { return {arg(a, 1)}; }, "echo"));
  std::string name = "echo", text = "hello";
  EXPECT_EQ(first(invoke(Value(obj), name, text)), Value("hello"));
  EXPECT_EQ(first(invoke(Value(obj), Value("echo"), std::string("x"))), Value("x"));
}

TEST_F(ClassRegistry, SetupErrorsNameTheClasses) {
  EXPECT_EQ(errorOf([] { deriveScriptClass("B", "Missing"); }),
            "Could not find the 'super' table: Missing (base: B)");
  // The failed derive has already filed B before it misses the super class. A non-null getClass is
  // therefore no proof of a usable class; classInfo must be checked too.
  EXPECT_NE(getClass("B"), nullptr);  // filed, not set up
  EXPECT_EQ(getClass("B")->classInfo(), nullptr);
  EXPECT_EQ(errorOf([] { setupClassTable(Value(3)); }), "You need to provide a class name");
  EXPECT_EQ(errorOf([] { setupClassTable(Value("A"), Value(3)); }),
            "You need to provide a super class via a string");
  EXPECT_EQ(errorOf([] { setupClassTable(Value("Nope")); }), "This class does not exist yet: Nope");
  classes().rawset(Value("Odd"), Value(5));
  EXPECT_EQ(errorOf([] { setupClassTable(Value("Odd")); }), "A non-table was stored... WTF?: Odd");
  // Script arguments reach setupClassTable's checks as they are.
  Value derive = global("deriveScriptClass");
  EXPECT_EQ(errorOf([&] { derive(Value(5), Value("B")); }), "You need to provide a class name");
  EXPECT_EQ(errorOf([&] { derive(Value("D"), Value(5)); }),
            "You need to provide a super class via a string");
  Value rootOnly = first(derive(Value("R")));
  EXPECT_EQ(rootOnly.asTable(), getClass("R"));
  EXPECT_TRUE(rootOnly["super"].isNil());
  EXPECT_EQ(classes().rawget(Value("")), Value());
  deriveScriptClass("Self", "Self");
  // Deriving a class from itself records an assertion instead of throwing. A count of exactly one
  // also shows that none of the errors above recorded one.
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
  // Mid is nearer to Leaf than Root, so its getter is the one asked; its empty answer becomes nil
  // and "far" is not tried.
  op(mid, K::setGetter, Value("g"), fn([](Args) -> Values { return {}; }));
  EXPECT_TRUE(obj["g"].isNil());
}

TEST_F(ClassRegistry, SetterStoresNothingAndOwnFieldWins) {
  createNativeClass("Base");
  Table* base = setupClassTable(Value("Base")).get();
  auto seen = std::make_shared<std::vector<double>>();
  // The setter receives the object first and the value second. The list is held by shared pointer
  // so that the stored function and the test see the same one.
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
  Value{c}[K::superInit](Value(Table::make()));      // no init in the chain: nothing
  // Records the argument count: the object plus the two values given to new make the 3 in "A:3".
  a->rawset(K::init,
            fn([calls](Args args) { calls->push_back("A:" + std::to_string(args.size())); }));
  // superInit is taken from the captured b, not from the object's class. For an instance of C, C's
  // superInit would lead back to this function and recurse without end.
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
  // Declared again over another base, the text form follows the new base.
  createNativeClass("Other");
  setupClassTable(Value("Other"))->rawset(K::__tostring, fn([](Args) -> Values {
                                            return {Value("another")};
                                          }));
  // C is not declared again, yet obj, made earlier from C, follows the new base, since C still
  // reaches its ancestors through B.
  deriveScriptClass("B", "Other");
  EXPECT_EQ(toText(obj), "another");
}

TEST_F(ClassRegistry, TopMostNativeClassAndSetupCopy) {
  createNativeClass("Object");
  setupClassTable(Value("Object"));
  deriveScriptClass("Shelf", "Object");
  Table& qf = globalTable("QF");
  // Only Object counts as native in this list: Shelf climbs one step to it, and Object answers
  // with itself.
  qf.rawset(Value("getNativeClassNames"), fn([](Args) -> Values {
              return {Value(record({{Value("Object"), Value(true)}}))};
            }));
  EXPECT_EQ(getTopMostNativeClassName(Value("Shelf")), "Object");
  EXPECT_EQ(getTopMostNativeClassName(Value("Object")), "Object");
  EXPECT_EQ(getTopMostNativeClassName(Value(1)), "");
  EXPECT_EQ(errorOf([] { getTopMostNativeClassName(Value("Ghost")); }),
            "Could not find parent class of Ghost (for Ghost)");
  // Lonely is missing from that list and has no super, so the climb from Kid runs out and must
  // raise an error. Only parts of its text are checked.
  createNativeClass("Lonely");
  setupClassTable(Value("Lonely"));
  deriveScriptClass("Kid", "Lonely");
  std::string lonely = errorOf([] { getTopMostNativeClassName(Value("Kid")); });
  EXPECT_NE(lonely.find("Lonely"), std::string::npos) << lonely;
  EXPECT_TRUE(lonely.ends_with(" while searching for Lonely")) << lonely;

  Value obj = newInstance(getClass("Shelf"));
  auto setup = record({{Value("class"), Value("X")},
                       {Value("super"), Value(1)},
                       {Value("className"), Value("Y")},
                       {Value("size"), Value(3)}});
  // The setup tries to replace class, super and className; they must be skipped, or the object
  // would lose its class. Only size goes through.
  copySetupTable(obj.asTable(), setup.get());
  EXPECT_EQ(obj["size"].asNumber(), 3);
  EXPECT_EQ(obj[K::class_].asTable(), getClass("Shelf"));
  EXPECT_EQ(obj[K::className].str(), "Shelf");

  // Development builds refuse keys guarded by QF.errorFunction.
  Value guard = fn([](Args) -> Values { return {}; });
  // The same function value serves as QF.errorFunction and as the setter of locked, and that match
  // marks the key as forbidden. The guard itself does nothing, so the error comes from
  // copySetupTable. The setter sits on Object and still covers an instance of Shelf.
  qf.rawset(Value("errorFunction"), guard);
  setGlobal("isDevelopment", Value(true));
  op(getClass("Object"), K::setSetter, Value("locked"), guard);
  auto bad = record({{Value("locked"), Value(5)}});
  EXPECT_EQ(errorOf([&] { copySetupTable(obj.asTable(), bad.get()); }),
            "Forbidden to assign to the key 'locked' (self = table value = '5'");
}

TEST_F(ClassRegistry, CopySetupTableSkipsTheSkipKeysOfObjectAndSetup) {
  createNativeClass("Holder");
  Table* holder = setupClassTable(Value("Holder")).get();
  holder->rawset(K::skipKeys, Value(record({{Value("byClass"), Value(true)}})));
  Value obj = newInstance(holder);
  auto setup = record({{Value("byClass"), Value(1)},
                       {Value("bySetup"), Value(2)},
                       {Value("shown"), Value(3)},
                       {K::skipKeys, Value(record({{Value("bySetup"), Value(true)}}))}});
  copySetupTable(obj.asTable(), setup.get());
  Table* t = obj.asTable();
  // byClass is dropped by the class's list and bySetup by the setup's own, so both lists apply
  // together. skipKeys itself is not copied either, or the count would be 3.
  EXPECT_EQ(t->count(), 2u);  // its class and the one key copied
  EXPECT_EQ(t->rawget(Value("shown")).asNumber(), 3);
}

TEST_F(ClassRegistry, ClassInitUsesTheObjectsOwnClassAndWalksVisitEachClassOnce) {
  createNativeClass("A");
  Table* a = setupClassTable(Value("A")).get();
  Table* b = deriveScriptClass("B", "A").get();
  Table* c = deriveScriptClass("C", "B").get();
  auto calls = std::make_shared<std::vector<std::string>>();
  for (auto [cls, name] : {std::pair{a, "A"}, {b, "B"}, {c, "C"}})
    cls->rawset(K::init, fn([calls, name](Args) -> Values {
                  calls->push_back(name);
                  return {};
                }));
  Value obj = newInstance(c);
  calls->clear();
  // Called through B, classInit still runs the init of the object's own class, hence "C".
  // superInit starts from the class it is called through, so B leads to "A".
  Value{b}[K::classInit](obj);
  Value{b}[K::superInit](obj);
  Value{a}[K::classInit](obj);  // a root class: nothing
  EXPECT_EQ(*calls, (std::vector<std::string>{"C", "A"}));

  // Answers only at A, so getting "A" back from a walk that starts at C or B shows that nil
  // answers let it go on.
  Value names = fn([](Args x) -> Values {
    Value n = arg(x, 0)[K::className];
    return {n == Value("A") ? n : Value()};
  });
  Value walk = global("forEachClassTable");
  EXPECT_EQ(first(walk(obj, names)).str(), "A");
  EXPECT_EQ(first(walk(rec({{K::class_, Value(b)}}), names)).str(), "A");
  // A class whose super is itself: unless the walk notices tables it has visited it would never
  // end, as the callback returns nothing.
  Ref<Table> loop = Table::make();
  loop->rawset(K::super, Value(loop));
  auto visits = std::make_shared<int>(0);
  Value count = fn([visits](Args) -> Values {
    ++*visits;
    return {};
  });
  EXPECT_TRUE(first(walk(Value(loop), count)).isNil());
  EXPECT_EQ(*visits, 1);
  loop->clear();
}

TEST_F(ClassRegistry, EngineStepsRunAfterTheStandardOnesInDerivedClasses) {
  createNativeClass("Engine");
  Table* engine = setupClassTable(Value("Engine")).get();
  auto written = std::make_shared<std::vector<std::string>>();
  engine->classInfo()->addReadStep(fn([](Args x) -> Values {
    return {arg(x, 1) == Value("e") || arg(x, 1) == Value("g") ? Value("extra") : Value()};
  }));
  // A write step returns true to claim the write, and the object then stores nothing; an empty
  // result lets the value be stored as usual. So w ends up only in written, and other on the
  // object.
  engine->classInfo()->addWriteStep(fn([written](Args x) -> Values {
    if (arg(x, 1) != Value("w")) return {};
    written->push_back(toText(arg(x, 2)));
    return {Value(true)};
  }));
  // Derived after the steps were added, because a class takes its base's steps at its own setup.
  Table* game = deriveScriptClass("Game", "Engine").get();
  op(game, K::setGetter, Value("g"), fn([](Args) -> Values { return {}; }));
  Value obj = newInstance(game);
  EXPECT_EQ(obj["e"].str(), "extra");
  EXPECT_EQ(obj["g"].str(), "extra");  // a getter giving nothing leaves the engine steps
  obj.asTable()->set(Value("w"), Value(4));
  obj.asTable()->set(Value("other"), Value(5));
  EXPECT_EQ(*written, std::vector<std::string>{"4"});
  EXPECT_FALSE(obj.asTable()->rawhas(Value("w")));
  EXPECT_EQ(obj.asTable()->rawget(Value("other")).asNumber(), 5);

  // Declared again over another base, the class keeps its methods and accessors.
  game->rawset(Value("m"), Value(1));
  deriveScriptClass("Game", "Engine");
  EXPECT_EQ(obj["m"].asNumber(), 1);
  EXPECT_EQ(obj["g"].str(), "extra");
  Value{game}[K::setAccessors](Value("g"), Value(), Value());
  // Reading g would give "extra" with or without the getter, so its removal is checked in
  // __getters directly.
  EXPECT_TRUE(Value(game)[K::__getters]["g"].isNil());
}

}  // namespace
}  // namespace lo
