// Table: its array part and length, removal and walk order, and the cycle collector.
#include "engine/table.h"

#include <gtest/gtest.h>

#include "engine/runtime.h"

namespace lo {
namespace {

TEST(Table, ArrayPartAndLength) {
  auto t = Table::make();
  t->rawset(Value(2), Value("b"));
  EXPECT_EQ(t->length(), 0u);
  t->rawset(Value(1), Value("a"));
  EXPECT_EQ(t->length(), 2u);  // key 2 moved into the array part
  t->rawset(Value(4), Value("d"));
  EXPECT_EQ(t->length(), 2u);  // counts to the first missing key
  t->rawset(Value(1.0), Value("A"));
  EXPECT_EQ(t->rawget(Value(1)).str(), "A");  // 1 and 1.0 are one key
  t->rawset(Value(1), Value());
  EXPECT_EQ(t->length(), 0u);
  EXPECT_EQ(t->rawget(Value(2)).str(), "b");
  EXPECT_EQ(t->count(), 2u);
}

TEST(Table, NilRemovesAndIterationIsInsertionOrdered) {
  auto t = Table::make();
  for (int i = 0; i < 40; ++i) t->rawset(Value("k" + std::to_string(i)), Value(i));
  for (int i = 0; i < 40; i += 2) t->rawset(Value("k" + std::to_string(i)), Value());
  t->rawset(Value("k0"), Value(100));
  std::vector<std::string> keys;
  t->forEach([&](const Value& k, const Value&) { keys.push_back(k.str()); });
  ASSERT_EQ(keys.size(), 21u);
  EXPECT_EQ(keys.front(), "k1");
  EXPECT_EQ(keys.back(), "k0");  // re-inserted after removal goes last
  for (int i = 1; i < 40; i += 2)
    EXPECT_EQ(t->rawget(Value("k" + std::to_string(i))).asNumber(), i);
  EXPECT_TRUE(t->rawget(Value("k2")).isNil());
}

TEST(Table, RemovingFieldsDuringAWalkVisitsEveryOtherField) {
  auto t = Table::make();
  for (int i = 0; i < 20; ++i) t->rawset(Value("f" + std::to_string(i)), Value(i));
  int seen = 0;
  t->forEach([&](const Value& k, const Value&) {
    t->rawset(k, Value());
    ++seen;
  });
  EXPECT_EQ(seen, 20);
  EXPECT_TRUE(t->empty());
}

TEST(Collector, FreesCyclesAndKeepsReachableTables) {
  resetRuntime(1);
  collectCycles();
  size_t before = Table::liveCount();
  Ref<Table> kept = Table::make();
  {
    auto level = Table::make();
    for (int i = 0; i < 3000; ++i) {
      auto parent = Table::make();
      auto child = Table::make();
      parent->rawset(Value("child"), child);
      child->rawset(Value("parent"), parent);
      child->rawset(Value("level"), level);  // objects hold the level...
      level->push(parent);                   // ...and the level holds them
      parent->setHook(child.get());
    }
    kept->rawset(Value("survivor"), level->rawget(Value(1)));
  }
  EXPECT_GT(Table::liveCount(), before + 6000);
  collectCycles();
  // The survivor keeps its pair and the level alive, through the level everything.
  EXPECT_FALSE(kept->rawget(Value("survivor"))["child"].isNil());
  kept->rawset(Value("survivor"), Value());
  collectCycles();
  EXPECT_EQ(Table::liveCount(), before + 1);
}

}  // namespace
}  // namespace lo

namespace lo {
namespace {

TEST(Table, DeeplyNestedDataIsFreedWithoutRecursion) {
  size_t before = Table::liveCount();
  {
    Ref<Table> outer = Table::make();
    for (int i = 0; i < 200000; ++i) outer = list({Value(outer)});
  }
  EXPECT_EQ(Table::liveCount(), before);
}

}  // namespace
}  // namespace lo
