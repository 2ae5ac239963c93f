// The field helpers: numbers read with a default, guarded writes, a method's first answer and a
// child by name, on tables, instances and values that are no tables.
#include "engine/fields.h"

#include <gtest/gtest.h>

#include "engine/keys.h"
#include "engine/runtime.h"
#include "tests/test_support.h"

namespace lo {
namespace {

class Fields : public ::testing::Test {
 protected:
  void SetUp() override { quietRuntime(); }
};

// Reads go through the class chain and take only numbers; anything else is the caller's default.
TEST_F(Fields, NumbersReadThroughTheClassAndFallBackOnAnythingElse) {
  createNativeClass("Root");
  setupClassTable(Value("Root"));
  Ref<Table> cls = deriveScriptClass("Holder", "Root");
  cls->set(Value("inherited"), Value(4));
  Value obj = first(Value(cls)[K::new_]());
  put(obj, "own", 2.5);
  put(obj, "text", "7");
  put(obj, "flag", true);
  struct Case {
    Value from;
    const char* key;
    double expected;
  };
  const Case cases[] = {
      {obj, "own", 2.5},   {obj, "inherited", 4}, {obj, "text", -1},     {obj, "flag", -1},
      {obj, "absent", -1}, {Value(), "own", -1},  {Value(3), "own", -1}, {Value("s"), "own", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(number(c.from, c.key, -1), c.expected);
  }
  EXPECT_EQ(number(*obj.asTable(), "inherited"), 4);
  EXPECT_EQ(number(obj, "absent"), 0);
  put(Value(5), "own", 1);  // no table: nothing happens
  put(Value(), "own", 1);
}

// call passes the object first and answers the first value; child asks the node's findChild.
TEST_F(Fields, CallAnswersTheFirstValueAndChildAsksFindChild) {
  Ref<Table> node = Table::make();
  node->rawset(Value("pair"), fn([](Args a) -> Values {
                 return {Value(arg(a, 0).asTable() != nullptr), arg(a, 1), arg(a, 2)};
               }));
  node->rawset(Value("findChild"), fn([](Args a) -> Values {
                 return {arg(a, 1) == Value("lid") ? arg(a, 0) : Value()};
               }));
  Value n(node);
  EXPECT_EQ(call(n, "pair", {Value(1), Value(2)}), Value(true));
  EXPECT_EQ(call(n, "missing"), Value());
  node->rawset(Value("notAMethod"), Value(3));
  EXPECT_EQ(call(n, "notAMethod"), Value());
  EXPECT_EQ(call(Value(7), "pair"), Value());
  EXPECT_EQ(child(n, "lid"), n);
  EXPECT_EQ(child(n, "other"), Value());
  EXPECT_EQ(child(Value("node"), "lid"), Value());
}

}  // namespace
}  // namespace lo
