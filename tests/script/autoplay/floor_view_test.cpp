// The players' view of the floor: the props found by class follow the node tree from frame to
// frame (one added later, one made obsolete, one removed), and who waits is told apart for the
// two rules that read it (an unshown request counts for the collector, not for the prop player).
#include "script/autoplay/floor_view.h"

#include <string>
#include <vector>

#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

class FloorViewTest : public LevelTest {
 protected:
  static Value object(const char* cls, const char* name, double x) {
    return Value(record({{"class", cls},
                         {"name", name},
                         {"x", x},
                         {"y", 900},
                         {"width", 100},
                         {"height", 100},
                         {"targetIDs", Value(Table::make())},
                         {"restockObjectIds", Value(Table::make())}}));
  }
  static Value add(Level& level, const Value& decl) {
    return first(invoke(Value(&level), "add", decl));
  }
  // The names of the props of the kinds in a new frame's view.
  std::vector<std::string> props(Level& level, unsigned kinds) {
    FloorView view(level, kinds_);
    std::vector<std::string> names;
    for (const Value& p : view.props(kinds)) names.push_back(toText(p["name"]));
    return names;
  }
  FloorKinds kinds_;
};

using Names = std::vector<std::string>;

TEST_F(FloorViewTest, ThePropsFollowTheTreeFromFrameToFrame) {
  Ref<Level> level =
      startShift({object("StockingProxy", "proxy1", 600), object("Restocker", "crate", 900)});
  EXPECT_EQ(props(*level, kStockingProxyKind), Names({"proxy1"}));
  EXPECT_EQ(props(*level, kStockingProxyKind | kRestockerKind), Names({"proxy1", "crate"}));
  Value later = add(*level, object("StockingProxy", "proxy2", 1200));
  ASSERT_TRUE(later.isTable());
  EXPECT_EQ(props(*level, kStockingProxyKind), Names({"proxy1", "proxy2"})) << "added later";
  invoke(first(invoke(Value(level), "getObject", "proxy1")), "setObsolete");
  EXPECT_EQ(props(*level, kStockingProxyKind), Names({"proxy2"})) << "obsolete";
  invoke(later, "remove");
  EXPECT_EQ(props(*level, kStockingProxyKind), Names()) << "removed";
  EXPECT_EQ(props(*level, kRestockerKind), Names({"crate"}));
}

TEST_F(FloorViewTest, AnUnshownRequestWaitsForTheCollectorOnly) {
  Ref<Level> level = startShift({});
  Value asker = add(*level, object("Object", "asker", 600));
  asker.asTable()->set(Value("attentionBarTask"), Value(Table::make()));
  auto waits = [&](bool shownOnly) { return FloorView(*level, kinds_).somethingWaits(shownOnly); };
  EXPECT_TRUE(waits(true));
  EXPECT_TRUE(waits(false));
  fastCast<GameNode>(asker.asTable())->visible = false;
  EXPECT_FALSE(waits(true));
  EXPECT_TRUE(waits(false));
  // A customer waiting for an order waits shown or not.
  Value customer = add(*level, object("Object", "customer", 900));
  fastCast<GameNode>(customer.asTable())->visible = false;
  customer.asTable()->set(Value("orderBalloon"), Value(Table::make()));
  customer.asTable()->set(Value("group"), obj({{"orderTask", Value(Table::make())}}));
  EXPECT_TRUE(waits(true));
}

}  // namespace
}  // namespace lo::test
