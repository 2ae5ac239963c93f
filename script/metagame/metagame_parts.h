// Declaration and node helpers that the metagame's dialogs share.
#pragma once

#include <string>

#include "platform/core/node.h"
#include "script/ui/declaration.h"

namespace lo::metagame {

// The loaded profile's coins.
double coins();

Value nodeValue(GameNode& n);
// A descendant of the node by name, nil when there is none.
Value sub(const Value& node, const char* name);
std::string str(const char* a, const std::string& b);
Value sprite(const char* name, const std::string& image, DeclFields extra = {});
Value effect(const char* library, const char* emitter, DeclFields extra = {});
// A disco beam of the image "images/FX/discoballglow/discoballBeam", anchored at its top and
// turned by angle degrees, wobbling in scale, turn and opacity; extra adds its own fields.
Value wobblingBeam(const std::string& name, double angle, DeclFields extra);
// The frame of a buy button: a BorderSprite "buy_button_image" of 500 x 125.
Value buyButtonFrame(const std::string& image, double border);
// The price label "moneyField" of a buy button, showing "MENU_BUY" until a price is set.
Value buyLabel(DeclFields extra = {});
// The button "buy_button" at y, 500 x 125, holding the parts and then the looping sheen
// "buttonSheenFX".
Value buyButton(double y, std::initializer_list<Value> parts);
// The unaffordable look of a buy button: disabled, its sheen hidden, its frame on frame 1 at
// 500 x 125, the price label's outline 0x640339 and fill 0xFD7170, and the red currency icon.
void showUnaffordable(const Value& button, const char* priceName, const std::string& redIcon);
// Shows the node popping in: from a hundredth of its size to full size in 300 ms, overshooting.
void popIn(GameNode& n);

}  // namespace lo::metagame
