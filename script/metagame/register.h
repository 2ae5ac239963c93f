// The metagame: the upgrade catalogue, the upgrade shop, its tiles and purchase popup, its
// tutorial, and the coin-to-diamond exchange, registered in this order.
#pragma once

namespace lo {

void registerMetagame();

// Loads the catalogue `upgradesv2` and refuses a build's `diamondPrice` of 0 or less.
void installUpgradeCatalogue();
// The shop dialog `shopDialog`, its tiles and purchase popup.
void installShopDialog();
// The shop's tutorial methods and its tip box.
void installShopTutorial();
// The coin-to-diamond exchange `buy_diamonds`.
void installBuyDiamondsDialog();

}  // namespace lo
