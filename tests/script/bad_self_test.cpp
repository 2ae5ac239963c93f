// Game-class methods called on something that is not an object raise, never crash.
#include <gtest/gtest.h>

#include "engine/class_registry.h"
#include "tests/script/game_test_support.h"

namespace lo {
namespace {

using BadSelf = testing::GameTest;

// Each method is taken from its class and run once with the number 5 and once with nil as self, 14
// calls in all. Every call must raise.
TEST_F(BadSelf, MethodsOnANumberOrNothingRaise) {
  const std::pair<const char*, const char*> methods[] = {{"TableStation", "init"},
                                                         {"IngredientButton", "init"},
                                                         {"TimedIngredientButton", "init"},
                                                         {"AttendIngredient", "init"},
                                                         {"Grow", "init"},
                                                         {"FixableObject", "init"},
                                                         {"WorkstationIngredientButton", "init"}};
  for (auto [cls, method] : methods)
    for (const Value& self : {Value(5), Value()}) {
      // The lookup goes through the class, since neither 5 nor nil has a method to find.
      Value f = Value(getClass(cls))[method];
      ASSERT_TRUE(f.isCallable()) << cls;
      // The message itself is checked, so an error raised later, say over the empty table
      // argument, does not pass.
      EXPECT_NE(errorOf([&] { f(self, Value(Table::make())); }).find("bad self"), std::string::npos)
          << cls << "." << method;
    }
}

}  // namespace
}  // namespace lo
