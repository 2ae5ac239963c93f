#include "script/metagame/metagame_parts.h"

namespace lo::meta {

namespace {

Value with(Value d, DeclFields extra) {
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

void set(GameNode* parent, const char* name, const char* key, const Value& v) {
  if (GameNode* n = parent ? parent->findChild(name) : nullptr) n->set(Value(key), v);
}

}  // namespace

Value nodeValue(GameNode& n) {
  return Value(static_cast<Table*>(&n));
}

Value sprite(const char* name, const std::string& image, DeclFields extra) {
  return with(decl({{"class", "Sprite"}, {"name", name}, {"image", image}}), extra);
}

Value effect(const char* library, const char* emitter, DeclFields extra) {
  return with(decl({{"class", "ParticleEffect"}, {"library", library}, {"emitter", emitter}}),
              extra);
}

Value buyButton(const BuyButton& b) {
  return withChildren(decl({{"class", "Button"},
                            {"name", "buy_button"},
                            {"setup", "btn"},
                            {"y", b.y},
                            {"width", 500},
                            {"height", 125}}),
                      {decl({{"class", "BorderSprite"},
                             {"name", "buy_button_image"},
                             {"image", b.frameImage},
                             {"width", 500},
                             {"height", 125},
                             {"border", b.border}}),
                       sprite("moneyIcon", "images/gui/common_components/coin_greenb",
                              {{"x", b.iconX}, {"scale", b.iconScale}}),
                       decl({{"class", "Label"},
                             {"name", b.priceName},
                             {b.priceKey, b.priceValue},
                             {"x", b.priceX},
                             {"setup", "outline"},
                             {"textSize", 55},
                             {"color1", 0x006200},
                             {"anchor", "left"}}),
                       effect("particles/effectsUI", "buttonSheen",
                              {{"name", "buttonSheenFX"},
                               {"scaleX", 25},
                               {"scaleY", 2},
                               {"speedMultiplier", 3},
                               {"loop", true}})});
}

void showUnaffordable(const Value& button, const char* priceName, const std::string& redIcon) {
  GameNode* b = asNode(button);
  if (!b) return;
  b->enabled = false;
  set(b, "buttonSheenFX", "visible", false);
  set(b, "buy_button_image", "frame", 1);
  set(b, "buy_button_image", "width", 500);
  set(b, "buy_button_image", "height", 125);
  set(b, priceName, "color1", 0x640339);
  set(b, priceName, "color0", 0xFD7170);
  set(b, "moneyIcon", "image", redIcon);
}

}  // namespace lo::meta
