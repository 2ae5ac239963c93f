// The engine's `Tray`: the products one worker carries (children named by product id, each with
// its `source`), at most the level value "maxTraySize" of them, and the compound product the
// worker is assembling from the ingredients of several sources. Its number of places reads and
// writes as `maxTraySize` and as `maxSize`; `createDropProductEffect` shows a product falling
// from its slot and `destroyProduct` takes it off the tray.
#pragma once

#include <string>
#include <vector>

#include "platform/core/node.h"

namespace lo {

class Level;

class Tray : public Sprite {
 public:
  Ref<Table> owner;
  int maxSize = 4;
  bool verticalLayout = true;  // products stacked upwards, else side by side
  // The ingredients being assembled, in commit order: the sources and their ids.
  std::vector<Ref<Table>> ingredients;
  std::string ingredientIds;
  Ref<Table> fetching;  // the source whose ingredient is being fetched

  std::vector<Value> products() const;
  bool full() const { return int(products().size()) >= maxSize; }
  // True when ids, after the ingredients being assembled, make a product (or, with orStart,
  // the start of one).
  bool makesProduct(const std::string& id, bool orStart) const;
  // Gives the ingredients of an abandoned assembly back to their sources.
  void interruptCompound();
  void clearIngredients();

  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;
};

// A tray for a worker under the level's gui layer, sized by the level value "maxTraySize".
Ref<Tray> makeTray(Level& level, Table* worker);
// The id a source gives the product logic (`getIngredientNameForLogic`, else `ingredientName`).
std::string ingredientIdOf(const Value& source);
void installTrayClass();

}  // namespace lo
