// Class reads are cached per class; every change to a class table, its accessors or its chain
// must show in the next read.
#include <gtest/gtest.h>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "tests/test_support.h"

namespace lo {
namespace {

class ClassReadCache : public ::testing::Test {
 protected:
  void SetUp() override {
    quietRuntime();
    createNativeClass("Root");
    root_ = setupClassTable(Value("Root")).get();
    mid_ = deriveScriptClass("Mid", "Root").get();
    leaf_ = deriveScriptClass("Leaf", "Mid").get();
    obj_ = first(Value(leaf_)[K::new_]());
  }
  static Value constant(Value v) {
    return fn([v](Args) -> Values { return {v}; });
  }
  Value read(const char* key) { return obj_[Value(key)]; }
  Table *root_, *mid_, *leaf_;
  Value obj_;
};

TEST_F(ClassReadCache, FieldChangesShowAtOnce) {
  EXPECT_TRUE(read("f").isNil());  // an absent read is cached too
  root_->rawset(Value("f"), Value(1));
  EXPECT_EQ(read("f").asNumber(), 1);
  mid_->rawset(Value("f"), Value(2));  // a nearer class now holds it
  EXPECT_EQ(read("f").asNumber(), 2);
  mid_->rawset(Value("f"), Value());
  EXPECT_EQ(read("f").asNumber(), 1);
  root_->rawset(Value("f"), Value());
  EXPECT_TRUE(read("f").isNil());
  obj_.asTable()->rawset(Value("f"), Value(9));
  EXPECT_EQ(read("f").asNumber(), 9);
}

TEST_F(ClassReadCache, AccessorChangesShowAtOnce) {
  EXPECT_TRUE(read("g").isNil());
  Value{root_}[K::setGetter](Value("g"), constant(Value("root")));
  EXPECT_EQ(read("g").str(), "root");
  Value{mid_}[K::setGetter](Value("g"), constant(Value()));
  EXPECT_TRUE(read("g").isNil());  // the nearest getter's answer is final
  Value{mid_}[K::setAccessors](Value("g"), Value(), Value());
  EXPECT_EQ(read("g").str(), "root");
  leaf_->rawset(Value("g"), Value("field"));  // a field hides every getter
  EXPECT_EQ(read("g").str(), "field");
}

TEST_F(ClassReadCache, RederivingChangesTheChain) {
  root_->rawset(Value("f"), Value("root"));
  EXPECT_EQ(read("f").str(), "root");
  createNativeClass("Other");
  Table* other = setupClassTable(Value("Other")).get();
  other->rawset(Value("f"), Value("other"));
  deriveScriptClass("Mid", "Other");
  EXPECT_EQ(read("f").str(), "other");
  other->clear();
  EXPECT_TRUE(read("f").isNil());
}

// Instances find class fields without scanning their own keys when their mask says so; an own
// key added later, in a small or an indexed hash part, must still hide the class field.
TEST_F(ClassReadCache, OwnFieldsHideCachedClassFields) {
  root_->rawset(Value("f"), Value("class"));
  for (int extra : {0, 3, 20}) {
    Value obj = first(Value(leaf_)[K::new_]());
    Table* t = obj.asTable();
    for (int i = 0; i < extra; ++i) t->rawset(Value("k" + std::to_string(i)), Value(i));
    EXPECT_EQ(obj["f"].str(), "class") << extra;
    t->set(Value("f"), Value("own"));
    EXPECT_EQ(obj["f"].str(), "own") << extra;
    for (int i = 0; i < extra; ++i) t->rawset(Value("k" + std::to_string(i)), Value());
    t->rawset(Value("g"), Value(1));  // compacts the removed keys away
    EXPECT_EQ(obj["f"].str(), "own") << extra;
    t->rawset(Value("f"), Value());
    EXPECT_EQ(obj["f"].str(), "class") << extra;
    t->clear();
    EXPECT_EQ(obj["f"].str(), "class") << extra;
  }
}

TEST_F(ClassReadCache, AnEngineStepAddedLaterAnswersACachedAbsentKey) {
  EXPECT_TRUE(read("e").isNil());
  root_->classInfo()->addReadStep(constant(Value("step")));
  EXPECT_TRUE(read("e").isNil());  // the derived classes took the steps when they were set up
  leaf_->classInfo()->addReadStep(constant(Value("step")));
  EXPECT_EQ(read("e").str(), "step");
}

// A hook that becomes a class after it was set is read as a class.
TEST_F(ClassReadCache, AHookSetUpAsAClassLaterIsReadAsOne) {
  Ref<Table> hook = Table::make();
  Ref<Table> obj = Table::make();
  obj->setHook(hook.get());
  classes().rawset(Value("Late"), Value(hook));
  setupClassTable(Value("Late"), Value("Root"));
  root_->rawset(Value("f"), Value(3));
  EXPECT_EQ(obj->get(Value("f")).asNumber(), 3);
}

// derivesFrom keeps each class's names along super; renaming a class, rewriting super or
// renaming a plain table in the chain shows at once.
TEST_F(ClassReadCache, DerivesFromFollowsNamesAndChains) {
  EXPECT_TRUE(derivesFrom(obj_, "Mid"));
  EXPECT_TRUE(derivesFrom(obj_, "Root"));
  EXPECT_FALSE(derivesFrom(obj_, "Mi"));
  mid_->rawset(K::className, Value("Renamed"));
  EXPECT_FALSE(derivesFrom(obj_, "Mid"));
  EXPECT_TRUE(derivesFrom(obj_, "Renamed"));
  Value plainValue = rec({{"className", "Plain"}});
  Table* plain = plainValue.asTable();
  mid_->rawset(K::super, plainValue);
  EXPECT_FALSE(derivesFrom(obj_, "Root"));
  EXPECT_TRUE(derivesFrom(obj_, "Plain"));
  plain->rawset(K::className, Value("Other"));  // no class epoch for a plain table
  EXPECT_FALSE(derivesFrom(obj_, "Plain"));
  EXPECT_TRUE(derivesFrom(obj_, "Other"));
  plain->rawset(K::super, Value(leaf_));  // a loop through the plain table
  EXPECT_TRUE(derivesFrom(obj_, "Leaf"));
  EXPECT_FALSE(derivesFrom(obj_, "Root"));
  EXPECT_FALSE(derivesFrom(Value(leaf_), "Leaf"));  // a class table asked
  plain->clear();
}

}  // namespace
}  // namespace lo
