// The choosers of product sources: `IngredientButtonBrowser`, `IngredientButtonGroup` and
// `IngredientButtonSpinner`.
#include "engine/class_registry.h"
#include "script/sources/sources.h"

namespace lo {

void installIngredientChoosers() {}

}  // namespace lo
