// Restockers fill the sources with room; stocking proxies route products into their targets.
#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// The tests call the props' work hooks directly instead of waiting for the hero to walk to them,
// so what each hook returns and changes can be checked one call at a time.
class Restocking : public LevelTest {
 protected:
  static Value object(const char* cls, const char* name, double x,
                      std::initializer_list<std::pair<const char*, Value>> extra) {
    Ref<Table> d = record({{"class", cls},
                           {"name", name},
                           {"x", x},
                           {"y", 900},
                           {"width", 100},
                           {"height", 100},
                           {"workPos", obj({{"x", x}, {"y", 1000}})}});
    // The extra fields go in last, so one that repeats a key such as "y" replaces the default
    // above.
    for (const auto& [k, v] : extra) d->rawset(Value(k), v);
    return Value(d);
  }
  static Value stocked(const char* name, double x, const char* id, double stock, double max) {
    return object("IngredientButton", name, x,
                  {{"ingredientName", id},
                   {"usesStock", true},
                   {"stock", stock},
                   {"maxStock", max},
                   {"clickable", true}});
  }
  // The lookup goes through the global level at the time of the call, so a Value fetched before
  // another playObjects has to be fetched again.
  static Value get(const char* name) { return first(invoke(global("level"), "getObject", name)); }
  static double stockOf(const char* name) { return get(name)["stock"].asNumber(); }
};

// Takes one restock through start, update and finish by hand, with one source full, one name that
// matches no object and one source with room.
TEST_F(Restocking, ARestockerFillsOnlyTheSourcesWithRoomAndShowsItsBar) {
  playObjects({stocked("full", 600, "#d1", 4, 4), stocked("room", 800, "#d2", 1, 4),
               object("Restocker", "crate", 1200,
                      {{"restockObjectIds", Value(list({"full", "missing", "room"}))},
                       {"restockAmount", 2},
                       {"workDuration", 400},
                       {"showProgressBar", true},
                       {"progressBarOffset", obj({{"x", 0}, {"y", -50}})}})});
  Value crate = get("crate"), hero = global("hero");
  EXPECT_TRUE(crate["clickable"].truthy());
  EXPECT_EQ(get("room")["restocker"], crate);
  // Entries count from 1. The unknown name leaves no gap, so "room" is entry 2 and not 3.
  ASSERT_TRUE(crate["restockObjects"][2] == get("room")) << "a missing name is skipped";
  Value bar = crate["progressBar"];
  ASSERT_TRUE(bar.isTable());
  EXPECT_FALSE(bar["visible"].truthy());
  // A multiplier of 3 would stretch the 400 ms to 1200, so the duration check below shows that the
  // crate's work ignores it.
  hero.asTable()->set(Value("durationMultiplier"), 3);
  Value task = first(invoke(hero, "addTask", rec({{"class", "WorkTask"}, {"target", crate}})));
  Values started = invoke(crate, "onWorkStart", task);
  EXPECT_TRUE(first(started).truthy());
  EXPECT_EQ(task["duration"].asNumber(), 400) << "no duration multiplier";
  EXPECT_TRUE(bar["visible"].truthy());
  EXPECT_TRUE(crate["beingWorkedOnBy"].isNil()) << "no exclusive lock";
  invoke(crate, "onWorkUpdate", task, 100);
  EXPECT_EQ(crate["progress"].asNumber(), 100);
  invoke(crate, "onWorkFinish", task);
  EXPECT_FALSE(bar["visible"].truthy());
  // Finishing adds the restockAmount of 2 only where there is room: "room" goes from 1 to 3 of 4,
  // while "full" stays at 4 of 4.
  EXPECT_EQ(stockOf("full"), 4);
  EXPECT_EQ(stockOf("room"), 3);
}

TEST_F(Restocking, ARestockerRefusesWhenEverySourceIsFullOrItHasNone) {
  struct Case {
    const char* why;
    std::vector<Value> ids;
    double stock;
  };
  for (const Case& c : {Case{"all full", {"a"}, 4}, Case{"no sources", {}, 1}}) {
    Ref<Table> ids = Table::make();
    // Table entries start at 1, hence i + 1. In the "no sources" case the loop never runs and the
    // crate gets an empty table.
    for (size_t i = 0; i < c.ids.size(); ++i) ids->rawset(Value(double(i + 1)), c.ids[i]);
    playObjects({stocked("a", 600, "#d1", c.stock, 4),
                 object("Restocker", "crate", 1200, {{"restockObjectIds", Value(ids)}})});
    Value crate = get("crate");
    Value task = rec({{"actor", global("hero")}});
    EXPECT_FALSE(first(invoke(crate, "onWorkStart", task)).truthy()) << c.why;
    // Being clickable depends on having sources, not on their room: with "a" at 4 of 4 the crate
    // stays clickable and still refuses to start.
    EXPECT_EQ(crate["clickable"].truthy(), !c.ids.empty()) << c.why;
    EXPECT_EQ(stockOf("a"), c.stock) << c.why;
  }
}

TEST_F(Restocking, AProxyChecksItsTargetsCapacity) {
  struct Case {
    const char* why;
    std::initializer_list<std::pair<const char*, Value>> mode;
    double aStock, aMax, bStock, bMax;
    bool ok;
  };
  // The second shared case has A at 3 of 3 and B at 2 of 5, a total of 5, and is refused although
  // B alone has room for 3 more. In plain mode only A counts, since it holds #d1: an empty B does
  // not help and a full B does not hinder. In multi mode room in either target is enough, whatever
  // product it holds.
  const Case cases[] = {
      {"shared 3 of 5", {{"sharedCap", true}}, 2, 3, 1, 5, true},
      {"shared 5 of 5", {{"sharedCap", true}}, 3, 3, 2, 5, false},
      {"plain: the #d1 target is full", {}, 3, 3, 0, 5, false},
      {"plain: the #d1 target has room", {}, 2, 3, 5, 5, true},
      {"multi: B has room", {{"multiStockProxy", true}}, 3, 3, 0, 5, true},
      {"multi: all full", {{"multiStockProxy", true}}, 3, 3, 5, 5, false},
  };
  for (const Case& c : cases) {
    Value proxyDecl =
        object("StockingProxy", "proxy", 1400, {{"targetIDs", Value(list({"A", "B", "none"}))}});
    // The mode has to be in the declaration before playObjects builds the proxy from it.
    for (const auto& [k, v] : c.mode) proxyDecl.asTable()->rawset(Value(k), v);
    playObjects({stocked("A", 600, "#d1", c.aStock, c.aMax),
                 stocked("B", 800, "#d2", c.bStock, c.bMax), proxyDecl});
    Value proxy = get("proxy");
    EXPECT_EQ(first(invoke(proxy, "canStock", "#d1")).truthy(), c.ok) << c.why;
    Value src = rec({{"ingredientName", "#d1"}});
    Value task = rec({{"actor", global("hero")}, {"duration", 200}});
    // Starting the work must give the same answer as canStock, so a refused product is already
    // stopped at the start and not only at the commit.
    EXPECT_EQ(first(invoke(proxy, "notify_onWorkStart", src, task)).truthy(), c.ok) << c.why;
  }
}

TEST_F(Restocking, AProxyCommitsIntoTheTargetsThatTakeTheProduct) {
  // Multi-stock: A is full, so B takes the product and becomes a source of it.
  playObjects({stocked("A", 600, "#d1", 3, 3), stocked("B", 800, "#d2", 0, 5),
               stocked("maker", 1000, "#s1", 0, 0),
               object("StockingProxy", "proxy", 1400,
                      {{"targetIDs", Value(list({"A", "B"}))}, {"multiStockProxy", true}})});
  Value proxy = get("proxy"), maker = get("maker");
  Value task = rec({{"actor", global("hero")}});
  EXPECT_TRUE(first(invoke(proxy, "notify_onCommit", task, maker, "#s1", 0, 0)).truthy());
  EXPECT_EQ(stockOf("A"), 3);
  EXPECT_EQ(stockOf("B"), 1);
  // B was declared with #d2 and stood empty; taking #s1 changes both its product and the animation
  // folder derived from it.
  EXPECT_EQ(get("B")["ingredientName"], Value("#s1"));
  EXPECT_EQ(get("B")["baseAnimation"], Value("button#s1/"));

  // Plain: both targets of the name receive it; a name no target holds goes nowhere.
  playObjects({stocked("A", 600, "#d1", 0, 3), stocked("B", 800, "#d1", 0, 5),
               stocked("maker", 1000, "#d1", 0, 0),
               object("StockingProxy", "proxy", 1400, {{"targetIDs", Value(list({"A", "B"}))}})});
  // The second playObjects put a new layout in place, so both handles are looked up anew.
  proxy = get("proxy");
  maker = get("maker");
  EXPECT_TRUE(first(invoke(proxy, "notify_onCommit", task, maker, "#d1", 0, 0)).truthy());
  // One commit adds 1 to each matching target, 2 in all, instead of stopping at the first that
  // takes it.
  EXPECT_EQ(stockOf("A"), 1);
  EXPECT_EQ(stockOf("B"), 1);
  EXPECT_FALSE(first(invoke(proxy, "notify_onCommit", task, maker, "#x9", 0, 0)).truthy());
}

}  // namespace
}  // namespace lo::test
