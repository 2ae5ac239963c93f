// VendingMachine: a first work opens a bar of product icons along which a pointer bounces; a click
// stops it on a product, and the next work makes that product at its (hidden) source.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/animation.h"
#include "platform/object.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"
#include "script/ui/declaration.h"

namespace lo {

namespace {

constexpr double kBarHeight = 200, kIconOffsetX = 80;

const Value kChooserLocation{"chooserLocation"}, kProductsLocation{"productsLocation"},
    kIngredientButtons{"ingredientButtons"}, kPointerTime{"pointerTime"}, kStartUp{"startUp"},
    kStartPosition{"startPosition"}, kMaxLoops{"maxLoops"}, kOpenSound{"openSound"},
    kCloseSound{"closeSound"}, kGiveSound{"giveSound"}, kChooser{"chooser"},
    kChooserBack{"chooserBack"}, kChooserPointer{"chooserPointer"}, kProductIcons{"productIcons"},
    kProductCount{"productCount"}, kSpinning{"spinning"}, kChoosing{"choosing"},
    kPointerPosition{"pointerPosition"}, kDirection{"direction"}, kTotalLoops{"totalLoops"},
    kCurrentChoice{"currentChoice"};

const char* const kClass = "VendingMachine";

Value me(Object& self) {
  return Value(&self);
}

double num(Object& self, const Value& key, double fallback = 0) {
  return self.get(key).asNumber(fallback);
}

void playIfGiven(Object& self, const Value& key) {
  if (Value s = self.get(key); s.isString() && !s.str().empty()) invoke(me(self), "playSample", s);
}

void init(Object& self, Args a) {
  callSuper(kClass, K::init, self, a);
  const std::pair<Value, Value> defaults[] = {{kChooserLocation, pointValue(0, 0)},
                                              {kProductsLocation, pointValue(0, 0)},
                                              {kIngredientButtons, Value(list({}))},
                                              {kPointerTime, 1},
                                              {kStartPosition, 0},
                                              {kMaxLoops, 0}};
  for (const auto& [key, v] : defaults)
    if (self.get(key).isNil()) self.set(key, v);
  self.set(kSpinning, false);
  self.set(kChoosing, false);
  self.set(kProductCount, 0);
}

void initChooser(Object& self, Args) {
  Value chooser = first(invoke(me(self), "addChild", "product_chooser"));
  if (GameNode* c = asNode(chooser)) {
    Value at = self.get(kChooserLocation);
    c->x = at[K::x].asNumber(0);
    c->y = at[K::y].asNumber(0);
    c->visible = false;
  }
  self.set(kChooser, chooser);
  Value back = first(invoke(chooser, "getChild", kChooserBack));
  Value pointer = first(invoke(chooser, "getChild", kChooserPointer));
  if (GameNode* b = asNode(back)) {
    b->anchor = Value("top");
    b->height = kBarHeight;
    b->clickable = true;
    Ref<Table> machine(&self);
    b->rawset(K::onClick, fn(
                              [machine](Args) -> Values {
                                invoke(Value(machine), K::onClick);
                                return {};
                              },
                              "chooserBackClick"));
  }
  if (GameNode* p = asNode(pointer)) p->anchor = Value("center");
  self.set(kChooserBack, back);
  self.set(kChooserPointer, pointer);
}

void initProductObjects(Object& self, Args) {
  Value level = global("level");
  Ref<Table> found = Table::make();
  Value names = self.get(kIngredientButtons);
  Value to = self.get(kProductsLocation);
  if (Table* list = names.asTable())
    for (size_t i = 1; i <= list->length(); ++i) {
      Value source = level.isTable()
                         ? first(invoke(level, "getObject", list->rawget(Value(double(i)))))
                         : Value();
      GameNode* n = asNode(source);
      if (!n) continue;
      n->anchor = Value("center");
      n->x = to[K::x].asNumber(0);
      n->y = to[K::y].asNumber(0);
      n->visible = false;
      found->push(source);
    }
  self.set(kIngredientButtons, Value(found));
  self.set(kProductCount, double(found->length()));
}

void initProductIcons(Object& self, Args) {
  double n = num(self, kProductCount);
  Ref<Table> icons = Table::make();
  Value chooser = self.get(kChooser);
  for (double i = 1; i <= n; ++i) {
    Value source = self.get(kIngredientButtons)[i];
    Value icon = first(invoke(chooser, "addChild",
                              decl({{"class", "Sprite"},
                                    {"name", "icon" + numberText(i)},
                                    {"image", source[K::image]},
                                    {"anchor", "center"},
                                    {"x", kIconOffsetX},
                                    {"y", i * (kBarHeight / n) - kBarHeight / (2 * n)}})));
    icons->push(icon);
  }
  self.set(kProductIcons, Value(icons));
}

void onLevelInitialized(Object& self, Args a) {
  callSuper(kClass, K::onLevelInitialized, self, a);
  Value m = me(self);
  invoke(m, "initChooser");
  invoke(m, "initProductObjects");
  invoke(m, "initProductIcons");
  self.clickable = true;
}

void updateIcons(Object& self, Args) {
  Table* icons = self.get(kProductIcons).asTable();
  if (!icons) return;
  double choice = num(self, kCurrentChoice, 1);
  for (size_t i = 1; i <= icons->length(); ++i) {
    bool chosen = double(i) == choice;
    animateSteps(
        asNode(icons->rawget(Value(double(i)))),
        {decl({{"scale", chosen ? 1 : 0.5}, {"alpha", chosen ? 1 : 0.8}, {"duration", 200}})});
  }
}

void showChooser(Object& self, Args) {
  Value m = me(self);
  if (GameNode* p = asNode(self.get(kChooserPointer))) p->rotation = 90;
  self.set(kTotalLoops, 0);
  self.set(kPointerPosition, num(self, kStartPosition));
  self.set(kDirection, self.get(kStartUp).truthy() ? -1 : 1);
  self.set(kCurrentChoice, 1);
  invoke(m, "updateIcons");
  GameNode* c = asNode(self.get(kChooser));
  if (c) {
    c->visible = true;
    c->scaleX = c->scaleY = 0.01;
    Ref<Table> machine(&self);
    Value spin = fn(
        [machine](Args) -> Values {
          machine->set(kSpinning, true);
          return {};
        },
        "startSpinning");
    animateSteps(
        c, {decl({{"scale", 1}, {"duration", 200}, {"ease", "easeIn"}}), decl({{"call", spin}})});
  }
  playIfGiven(self, kOpenSound);
}

void hideChooser(Object& self, Args) {
  self.set(kSpinning, false);
  self.set(kChoosing, false);
  if (GameNode* c = asNode(self.get(kChooser)))
    animateSteps(c, {decl({{"scale", 0.01}, {"duration", 200}, {"ease", "easeIn"}}),
                     decl({{"visible", false}})});
}

void movePointer(Object& self, Args a) {
  double pos = num(self, kPointerPosition) +
               num(self, kPointerTime, 1) * arg(a, 0).asNumber(0) / 100 * num(self, kDirection, 1);
  self.set(kPointerPosition, pos);
  if (GameNode* p = asNode(self.get(kChooserPointer)))
    p->y = self.get(kChooserLocation)[K::y].asNumber(0) + pos;
}

void updateDirection(Object& self, Args) {
  // Only an end the pointer moves towards turns it, so a pointer that passed an end by a step
  // does not turn again on its way back.
  double pos = num(self, kPointerPosition), dir = num(self, kDirection, 1);
  if (!(pos >= kBarHeight && dir > 0) && !(pos <= 0 && dir < 0)) return;
  self.set(kTotalLoops, num(self, kTotalLoops) + 1);
  self.set(kDirection, -num(self, kDirection, 1));
}

void updateCurrentChoice(Object& self, Args) {
  double n = num(self, kProductCount);
  if (n < 1) return;
  double band = std::floor(n * num(self, kPointerPosition) / kBarHeight) + 1;
  band = std::clamp(band, 1.0, n);
  if (band == num(self, kCurrentChoice)) return;
  self.set(kCurrentChoice, band);
  invoke(me(self), "updateIcons");
}

void closeIfOverMaxLoops(Object& self, Args) {
  double max = num(self, kMaxLoops);
  if (max <= 0 || num(self, kTotalLoops) <= max) return;
  invoke(me(self), "hideChooser");
  playIfGiven(self, kCloseSound);
}

void onTick(Object& self, Args a) {
  Value m = me(self);
  invoke(m, "tick", arg(a, 0));
  if (!self.get(kSpinning).truthy()) return;
  invoke(m, "movePointer", arg(a, 0));
  invoke(m, "updateDirection");
  invoke(m, "updateCurrentChoice");
  invoke(m, "closeIfOverMaxLoops");
}

Values onClick(Object& self, Args a) {
  Values r = callSuper(kClass, K::onClick, self, a);
  if (self.get(kSpinning).truthy()) {
    self.set(kSpinning, false);
    self.set(kChoosing, true);
  }
  return r;
}

Value chosenProduct(Object& self) {
  return self.get(kIngredientButtons)[num(self, kCurrentChoice, 1)];
}

Values onWorkStart(Object& self, Args a) {
  if (self.get(kChoosing).truthy()) {
    Value product = chosenProduct(self);
    return {product.isTable() && first(invoke(product, K::onWorkStart, arg(a, 0))).truthy()};
  }
  Values verdict = callSuper(kClass, K::onWorkStart, self, a);
  if (first(verdict).truthy()) invoke(me(self), "defaultOnWorkStart", arg(a, 0));
  return verdict;
}

void onWorkFinish(Object& self, Args a) {
  Value m = me(self);
  if (!self.get(kChoosing).truthy()) {
    callSuper(kClass, K::onWorkFinish, self, a);
    invoke(m, "showChooser");
    return;
  }
  if (Value product = chosenProduct(self); product.isTable())
    invoke(product, K::onWorkFinish, arg(a, 0));
  invoke(m, "hideChooser");
  playIfGiven(self, kGiveSound);
}

}  // namespace

void installVendingMachine() {
  scriptClass(kClass, "Object")
      .method<Object>("init", init)
      .method<Object>("onLevelInitialized", onLevelInitialized)
      .method<Object>("initChooser", initChooser)
      .method<Object>("initProductObjects", initProductObjects)
      .method<Object>("initProductIcons", initProductIcons)
      .method<Object>("onTick", onTick)
      .method<Object>("onClick", onClick)
      .method<Object>("onWorkStart", onWorkStart)
      .method<Object>("onWorkFinish", onWorkFinish)
      .method<Object>("showChooser", showChooser)
      .method<Object>("hideChooser", hideChooser)
      .method<Object>("updateIcons", updateIcons)
      .method<Object>("movePointer", movePointer)
      .method<Object>("updateDirection", updateDirection)
      .method<Object>("updateCurrentChoice", updateCurrentChoice)
      .method<Object>("closeIfOverMaxLoops", closeIfOverMaxLoops);
}

}  // namespace lo
