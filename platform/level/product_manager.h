// The engine's `productManager` over the product catalogue (content "products/catalogue"): which
// ids are products, their icons, button images and product minigames.
#pragma once

#include <string>

#include "engine/value.h"

namespace lo {

// A product of the catalogue, or of the running level's `productSettings`.
bool isProduct(const std::string& id);
// Some product begins with prefix, the prefix ending where an ingredient id ends.
bool startsProduct(const std::string& prefix);
// The catalogue's entry of a product (nil when it has none): `miniGame`, `posMiniGame`,
// `anchorMiniGame`, `icon`, `button`.
Value productEntry(const std::string& id);
// Reads the catalogue again at the next query (a new content root, a test's own).
void forgetProductCatalogue();
void installProductManager();

}  // namespace lo
