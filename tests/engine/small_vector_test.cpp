// SmallVector: copies, moves and edits inline and on the heap, and the values it keeps alive.
#include "engine/small_vector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/table.h"

namespace lo {
namespace {

using Small = SmallVector<std::string, 2>;

std::string joined(const Small& v) {
  std::string out;
  // The comma depends on out being empty, not on the position, so a leading empty element would
  // not show in the result.
  for (const std::string& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

// Long texts live on the heap, so a double free or a lost element shows under the sanitizers.
std::string text(int i) {
  return "element number " + std::to_string(i) + " with a text too long for small strings";
}

Small filled(int n) {
  Small v;
  for (int i = 0; i < n; ++i) v.push_back(text(i));
  return v;
}

// Every case runs with the elements inline (1, 2) and on the heap (3, 5).
TEST(SmallVector, CopyMoveAndDestructionInlineAndOnTheHeap) {
  for (int n : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(n);
    Small v = filled(n);
    ASSERT_EQ(v.size(), size_t(n));
    // Two elements are the inline limit: n = 2 still has capacity 2, and n = 3 has moved to the
    // heap.
    EXPECT_EQ(v.capacity() > 2, n > 2);

    Small copy(v);
    EXPECT_EQ(copy, v);
    Small moved(std::move(copy));
    EXPECT_EQ(moved, v);
    // A moved-from vector must be empty in both storage forms, not just valid.
    EXPECT_TRUE(copy.empty());

    // Starts with four heap elements, so the assignment has to drop some for n = 0 to 3 and add
    // one for n = 5.
    Small assigned = filled(4);
    assigned = v;
    EXPECT_EQ(assigned, v);
    Small moveAssigned = filled(1);
    moveAssigned = std::move(assigned);
    EXPECT_EQ(moveAssigned, v);
    EXPECT_TRUE(assigned.empty());
    // A vector that was moved from must accept new elements again.
    assigned.push_back("reused");
    EXPECT_EQ(joined(assigned), "reused");

    // Self-assignment must not destroy the elements before they are copied.
    moveAssigned = moveAssigned;
    EXPECT_EQ(moveAssigned, v);
  }
}

TEST(SmallVector, EditsKeepOrderAcrossTheInlineLimit) {
  struct Case {
    const char* name;
    std::function<void(Small&)> edit;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"push and emplace",
       [](Small& v) {
         v.push_back("a");
         v.emplace_back("b");
         // The arguments go to the string constructor, which makes "ccc" from a count and a
         // character.
         v.emplace_back(3, 'c');
       },
       "a,b,ccc"},
      {"insert front",
       [](Small& v) {
         v = {"b", "c"};
         // The third element passes the inline limit, so the insert has to move to the heap and
         // still keep the order.
         v.insert(v.begin(), "a");
       },
       "a,b,c"},
      {"insert range",
       [](Small& v) {
         const std::vector<std::string> more = {"b", "c"};
         v = {"a", "d"};
         v.insert(v.begin() + 1, more.begin(), more.end());
       },
       "a,b,c,d"},
      {"erase one",
       [](Small& v) {
         v = {"a", "b", "c"};
         v.erase(v.begin() + 1);
       },
       "a,c"},
      {"erase range",
       [](Small& v) {
         v = {"a", "b", "c", "d"};
         v.erase(v.begin(), v.begin() + 3);
       },
       "d"},
      {"resize up and down",
       [](Small& v) {
         v = {"a"};
         // Grows to a,z,z with copies of the given value; the next call cuts it back to a,z.
         v.resize(3, "z");
         v.resize(2);
       },
       "a,z"},
      {"pop and clear",
       [](Small& v) {
         v = {"a", "b", "c"};
         v.pop_back();
         v.pop_back();
       },
       "a"},
      {"push an own element while growing",
       [](Small& v) {
         v = {"a", "b"};
         // v is full, so the push moves the elements while its argument still refers to one of
         // them. The new element must be made before the old storage goes.
         v.push_back(v[0]);
       },
       "a,b,a"},
      {"reserve keeps elements",
       [](Small& v) {
         v = {"a", "b"};
         v.reserve(10);
       },
       "a,b"},
      {"from iterators",
       [](Small& v) {
         const std::string letters[] = {"x", "y", "z"};
         v = Small(std::begin(letters), std::end(letters));
       },
       "x,y,z"},
  };
  for (const Case& c : cases) {
    Small v;
    c.edit(v);
    EXPECT_EQ(joined(v), c.expected) << c.name;
  }
}

TEST(SmallVector, ValuesKeepTheirTablesAliveAndReleaseThemOnce) {
  Ref<Table> t = Table::make();
  {
    Values vs = {Value(t), Value(t)};
    vs.push_back(Value(t));
    Values copy = vs;
    // One reference is held by t, three by vs and three by copy; the temporaries of the braced
    // list are already gone.
    EXPECT_EQ(t->refCount(), 7u);
    EXPECT_EQ(Args(vs).size(), 3u);
    EXPECT_THROW(vs.at(3), std::out_of_range);
  }
  // A count above 1 would mean a reference that was never released, and one released twice would
  // have freed t too early.
  EXPECT_EQ(t->refCount(), 1u);
}

}  // namespace
}  // namespace lo
