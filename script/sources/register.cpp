/*
 * Installs the source classes base first, so that each derived class finds its parent already
 * registered.
 */
#include "script/sources/register.h"

#include "script/sources/sources.h"

namespace lo {

void registerSources() {
  installIngredientButtonScripts();
  installTimedIngredientButton();
  installAttendIngredient();
  installGrow();
  installIngredientChoosers();
  installWorkstationIngredientButton();
}

}  // namespace lo
