// Parts the metagame's dialogs share: declarations of sprites, particle effects and the green buy
// button with its price, and the look that button takes when the price exceeds the player's money.
#pragma once

#include <string>

#include "platform/node.h"
#include "script/ui/declaration.h"
#include "script/ui/world_dialog.h"

namespace lo::meta {

using map::call;
using map::child;
using map::put;

Value nodeValue(GameNode& n);
Value sprite(const char* name, const std::string& image, DeclFields extra = {});
Value effect(const char* library, const char* emitter, DeclFields extra = {});

// The button `buy_button` at y: the frame `buy_button_image` (500 by 125), the coin icon
// `moneyIcon`, the price label and the looping sheen `buttonSheenFX`.
struct BuyButton {
  double y;
  const char* frameImage;
  double border;
  double iconX, iconScale;
  const char* priceName;
  const char* priceKey;  // "text" or "textId"
  const char* priceValue;
  double priceX;
};
Value buyButton(const BuyButton& b);

// Disabled, sheen hidden, the frame on frame 1 at 500 by 125, the price label's outline 0x640339
// and fill 0xFD7170, and the red currency icon.
void showUnaffordable(const Value& button, const char* priceName, const std::string& redIcon);

}  // namespace lo::meta
