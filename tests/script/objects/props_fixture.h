// The shop-floor props on small layouts of their own, run frame by frame with 16 ms frames.
#pragma once

#include <vector>

#include "platform/main_loop.h"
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
};

}  // namespace lo::test
