// Which ids are products of the level: the catalogue's and those the level names, a compound the
// level orders going on past a shorter one of the catalogue.
#include "platform/level/product_manager.h"

#include "engine/class_registry.h"
#include "tests/platform/platform_fixture.h"

namespace lo::testing {
namespace {

class ProductManager : public PlatformTest {};

TEST_F(ProductManager, ACatalogueCompoundIsNoProductWhileTheLevelOrdersALongerOne) {
  struct Row {
    std::vector<const char*> named;  // the level's product settings
    const char* id;
    bool product, starts;
  };
  const Row rows[] = {
      {{}, "#c1-1#c1-2", true, true},                                 // the catalogue's
      {{"#c1-1#c1-2#c1-3"}, "#c1-1#c1-2", false, true},               // on the way
      {{"#c1-1#c1-2#c1-3"}, "#c1-1#c1-2#c1-3", true, true},           // done
      {{"#c1-1#c1-2", "#c1-1#c1-2#c1-3"}, "#c1-1#c1-2", true, true},  // named: done first
      {{"#c1-1#c1-2#c1-3"}, "#c1-1#c1-3", true, true},                // another way
      {{"#c1-1#c1-2#c1-3"}, "#c1-1#c1-2#c1-2", false, false},         // no such product
      {{"#s7"}, "#s", false, false},                                  // parts are whole ids
  };
  for (const Row& r : rows) {
    Ref<Table> settings = Table::make();
    for (const char* id : r.named) settings->rawset(Value(id), Value(Table::make()));
    setGlobal("level", Value(record({{"productSettings", Value(settings)}})));
    EXPECT_EQ(isProduct(r.id), r.product) << r.id << " over " << r.named.size() << " named";
    EXPECT_EQ(startsProduct(r.id), r.starts) << r.id;
  }
}

}  // namespace
}  // namespace lo::testing
