// The metagame: the upgrade catalogue, the upgrade shop, its tiles and purchase popup, its
// tutorial, the coin-to-diamond exchange, the achievement popup and book, the dress-up dialog,
// its item popup and the picture stage, registered in this order.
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
// The achievement popup `achievement_popup` (AchievementsPopup).
void installAchievementPopup();
// The achievements book `achievements` (AchievementsDialog) and its button preset `ach_btn`;
// decides from the screen of the moment whether the book is narrow.
void installAchievementsDialog();
// The doll's item lists, the dress-up dialog `dressup` and its tiles `dressupItem`.
void installDressupDialog();
// The dress-up item popup `dressupPopup` and its purchase.
void installDressupPopup();
// The picture stage `shareDress` and its button blueprints.
void installShareDressDialog();

}  // namespace lo
