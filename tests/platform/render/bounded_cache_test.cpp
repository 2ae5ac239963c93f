// The bounded cache: the least recently used entry goes first, each released once.
#include "platform/render/bounded_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lo {
namespace {

TEST(BoundedCache, DropsTheLeastRecentlyUsedAndReleasesEachEntryOnce) {
  std::vector<std::string> released;
  {
    BoundedCache<std::string, std::string> cache(2, [&](std::string& v) { released.push_back(v); });
    cache.put("a", "A");
    cache.put("b", "B");
    ASSERT_NE(cache.find("a"), nullptr);  // "a" is now the more recent
    cache.put("c", "C");                  // full: "b" goes
    EXPECT_EQ(released, (std::vector<std::string>{"B"}));
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(*cache.find("a"), "A");
    cache.put("a", "A2");  // a replaced entry is released, and the bound still holds
    EXPECT_EQ(released, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(*cache.find("a"), "A2");
  }
  EXPECT_EQ(released, (std::vector<std::string>{"B", "A", "A2", "C"}));  // the newest first
}

}  // namespace
}  // namespace lo
