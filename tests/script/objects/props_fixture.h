// The shop-floor props on small layouts of their own, run frame by frame with 16 ms frames.
#pragma once

#include <deque>
#include <vector>

#include "platform/core/main_loop.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {

class PropsTest : public LevelTest {
 protected:
  // A level of the objects whose shift lasts `duration` ms.
  Ref<Level> withObjects(const std::vector<Value>& objects, double duration = 60000) {
    Ref<Table> desc = baseDesc();
    desc->rawget(Value("values")).asTable()->rawset(Value("levelDuration"), duration);
    auto all = Table::make();
    for (const Value& o : objects) all->push(o);
    desc->rawset(Value("objects"), Value(all));
    return build(desc);
  }
  static Value object(const char* name) {
    return first(invoke(global("level"), "getSpriteExt", name));
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) mainLoop().tick(16);
  }
  static Value pt(double x, double y) { return rec({{"x", x}, {"y", y}}); }
  // A character walking 200 pixels a second.
  static Value walker(const char* name, double x, double y) {
    return obj({{"class", "Character"}, {"name", name}, {"x", x}, {"y", y}, {"walkSpeed", 200}});
  }
  // math.Random answers each draw's lower bound, except a coin flip (0 to 1), which takes the
  // next of `coins` while there are any.
  void drawLowerBounds() {
    global("math").asTable()->rawset(
        Value("Random"), fn([this](Args a) -> Values {
          if (arg(a, 0) == Value(0) && arg(a, 1) == Value(1) && !coins.empty()) {
            double c = coins.front();
            coins.pop_front();
            return {c};
          }
          return {arg(a, 0)};
        }));
  }
  std::deque<double> coins;
};

}  // namespace lo::test
