/*
 * Builds the declaration tables of pieces that several metagame dialogs use, and changes the look
 * of nodes that already exist. The builders start from default fields and lay the caller's extra
 * fields over them. Node names tie the two halves together: the unaffordable look finds the sheen,
 * frame and icon by the names used in the declarations, so a name has to change on both sides. The
 * only global state read here is the player's coins.
 */
#include "script/metagame/metagame_parts.h"

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/keys.h"

namespace lo::metagame {

// A profile without a coin count has 0 coins.
double coins() {
  return global("player")[Value("coins")].asNumber(0);
}

namespace {

// Writes into the given table and returns it. An extra field replaces a default of the same key:
// buyLabel({{"textSize", 40}}) ends up with 40 and not 55.
Value withFields(Value d, DeclFields extra) {
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

// A child that does not exist is skipped, so a button need not have every part that
// showUnaffordable touches.
void setPart(GameNode& parent, const char* name, const char* key, const Value& v) {
  if (GameNode* n = parent.findChild(name)) n->set(Value(key), v);
}

}  // namespace

Value nodeValue(GameNode& n) {
  return Value(static_cast<Table*>(&n));
}

// Gives nil both for a value that is not a node and for a name that is not found.
Value sub(const Value& node, const char* name) {
  GameNode* n = asNode(node);
  GameNode* c = n ? n->findChild(name) : nullptr;
  return c ? nodeValue(*c) : Value();
}

std::string str(const char* a, const std::string& b) {
  return std::string(a) + b;
}

Value sprite(const char* name, const std::string& image, DeclFields extra) {
  return withFields(decl({{"class", "Sprite"}, {"name", name}, {"image", image}}), extra);
}

Value effect(const char* library, const char* emitter, DeclFields extra) {
  return withFields(decl({{"class", "ParticleEffect"}, {"library", library}, {"emitter", emitter}}),
                    extra);
}

Value wobblingBeam(const std::string& name, double angle, DeclFields extra) {
  return withFields(decl({{"class", "TransformObject"},
                          {"name", Value(name)},
                          {"image", "images/FX/discoballglow/discoballBeam"},
                          {"alpha", 0.2},
                          {"anchor", "top"},
                          {"rotation", angle},
                          {"scaleYAmount", 2},
                          {"scaleYSpeed", 0.1},
                          {"rotationAmount", 5},
                          {"rotationSpeed", 0.01},
                          {"alphaAmount", 0.15},
                          {"alphaSpeed", 0.15},
                          {"startRandom", true}}),
                    extra);
}

Value buyButtonFrame(const std::string& image, double border) {
  return decl({{"class", "BorderSprite"},
               {"name", "buy_button_image"},
               {"image", image},
               {"width", 500},
               {"height", 125},
               {"border", border}});
}

Value buyLabel(DeclFields extra) {
  return withFields(decl({{"class", "Label"},
                          {"name", "moneyField"},
                          {"textId", "MENU_BUY"},
                          {"setup", "outline"},
                          {"textSize", 55},
                          {"color1", 0x006200},
                          {"anchor", "left"}}),
                    extra);
}

// Adds only the sheen itself. The frame, price label and icon come from the caller, and without a
// buyButtonFrame among the parts showUnaffordable finds no "buy_button_image" to change.
Value buyButton(double y, std::initializer_list<Value> parts) {
  Value button = decl({{"class", "Button"},
                       {"name", "buy_button"},
                       {"setup", "btn"},
                       {"y", y},
                       {"width", 500},
                       {"height", 125}});
  Ref<Table> list = Table::make();
  for (const Value& p : parts) list->push(p);
  list->push(effect("particles/effectsUI", "buttonSheen",
                    {{"name", "buttonSheenFX"},
                     {"scaleX", 25},
                     {"scaleY", 2},
                     {"speedMultiplier", 3},
                     {"loop", true}}));
  button.asTable()->rawset(Value("children"), Value(list));
  return button;
}

// Does nothing when the value is not a node. The price label is looked up by the name the caller
// gives, as it can differ between buttons.
void showUnaffordable(const Value& button, const char* priceName, const std::string& redIcon) {
  GameNode* b = asNode(button);
  if (!b) return;
  b->enabled = false;
  setPart(*b, "buttonSheenFX", "visible", false);
  setPart(*b, "buy_button_image", "frame", 1);
  setPart(*b, "buy_button_image", "width", 500);
  setPart(*b, "buy_button_image", "height", 125);
  setPart(*b, priceName, "color1", 0x640339);
  setPart(*b, priceName, "color0", 0xFD7170);
  setPart(*b, "moneyIcon", "image", redIcon);
}

void popIn(GameNode& n) {
  // The small scale is set before the node becomes visible, so it does not appear at its old size
  // first.
  n.set(K::scale, 0.01);
  n.visible = true;
  animateSteps(&n, {decl({{"scale", 1}, {"duration", 300}, {"ease", "easeInOvershoot"}})});
}

}  // namespace lo::metagame
