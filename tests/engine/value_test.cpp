// Str: interned strings outlive the removal of others.
#include "engine/value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lo {
namespace {

// Many strings come and go in an order unrelated to their slots: the ones still held are found
// again as the same object, the dropped ones leave the pool and come back as new ones.
TEST(Str, InternedStringsSurviveTheRemovalOfOthers) {
  size_t before = Str::liveCount();
  constexpr int kCount = 5000;
  std::vector<Value> held;
  for (int i = 0; i < kCount; ++i) held.emplace_back("pool" + std::to_string(i));
  EXPECT_EQ(Str::liveCount(), before + kCount);
  for (int i = 0; i < kCount; ++i)
    if (i % 3 != 0) held[size_t(i)] = Value();
  for (int i = 0; i < kCount; ++i) {
    Value again("pool" + std::to_string(i));
    if (i % 3 == 0)
      EXPECT_EQ(again.identity(), held[size_t(i)].identity()) << i;
    else
      EXPECT_EQ(again.str(), "pool" + std::to_string(i));
  }
  held.clear();
  EXPECT_EQ(Str::liveCount(), before);
}

}  // namespace
}  // namespace lo
