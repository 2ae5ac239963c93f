// VendingMachine: a first work opens a bar of product icons along which a pointer bounces; a click
// stops it on a product, and the next work makes that product at its (hidden) source.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"
#include "script/ui/declaration.h"

namespace lo {

namespace {

// The pointer's position runs from 0 to this height. The back sprite, the icon spacing, the
// turning points and the choice bands all use it, so they must change together.
constexpr double kBarHeight = 200, kIconOffsetX = 80;

const char* const kClass = "VendingMachine";

Value me(Object& self) {
  return Value(&self);
}

// A sound field that is nil, not a string or empty plays nothing, so each sound of the machine may
// be left undeclared.
void playIfGiven(Object& self, const Value& key) {
  if (Value s = self.get(key); s.isString() && !s.str().empty()) invoke(me(self), "playSample", s);
}

void init(Object& self, Args a) {
  callSuper(kClass, K::init, self, a);
  // Only fields still nil take a default, so declared values stay. A maxLoops of 0 means the
  // pointer bounces without limit.
  const std::pair<Value, Value> defaults[] = {{K::chooserLocation, pointValue(0, 0)},
                                              {K::productsLocation, pointValue(0, 0)},
                                              {K::ingredientButtons, Value(list({}))},
                                              {K::pointerTime, 1},
                                              {K::startPosition, 0},
                                              {K::maxLoops, 0}};
  for (const auto& [key, v] : defaults)
    if (self.get(key).isNil()) self.set(key, v);
  // While spinning is set the pointer moves and a click can stop it; while choosing is set a
  // product is picked and the next work belongs to it. A stopping click switches from the first
  // flag to the second.
  self.set(K::spinning, false);
  self.set(K::choosing, false);
  self.set(K::productCount, 0);
}

// Builds the chooser hidden at its declared place and keeps its back and pointer in fields, since
// the later steps reach them there.
void initChooser(Object& self, Args) {
  Value chooser = first(invoke(me(self), "addChild", "product_chooser"));
  if (GameNode* c = asNode(chooser)) {
    Value at = self.get(K::chooserLocation);
    c->x = at[K::x].asNumber(0);
    c->y = at[K::y].asNumber(0);
    c->visible = false;
  }
  self.set(K::chooser, chooser);
  Value back = first(invoke(chooser, "getChild", K::chooserBack));
  Value pointer = first(invoke(chooser, "getChild", K::chooserPointer));
  if (GameNode* b = asNode(back)) {
    b->anchor = Value("top");
    b->height = kBarHeight;
    b->clickable = true;
    Ref<Table> machine(&self);
    // The back takes clicks itself, so it passes them on to the machine's onClick; a click on the
    // bar then stops the pointer just as a click on the machine does.
    b->rawset(K::onClick, fn(
                              [machine](Args) -> Values {
                                invoke(Value(machine), K::onClick);
                                return {};
                              },
                              "chooserBackClick"));
  }
  if (GameNode* p = asNode(pointer)) p->anchor = Value("center");
  self.set(K::chooserBack, back);
  self.set(K::chooserPointer, pointer);
}

// Turns ingredientButtons from a list of names into a list of the objects found. Names without an
// object are dropped, so productCount and the indexes cover found products only, in their declared
// order.
void initProductObjects(Object& self, Args) {
  Value level = global("level");
  Ref<Table> found = Table::make();
  Value names = self.get(K::ingredientButtons);
  Value to = self.get(K::productsLocation);
  if (Table* list = names.asTable())
    for (size_t i = 1; i <= list->length(); ++i) {
      Value source = level.isTable()
                         ? first(invoke(level, "getObject", list->rawget(Value(double(i)))))
                         : Value();
      GameNode* n = asNode(source);
      if (!n) continue;
      n->anchor = Value("center");
      // The products share one spot and stay hidden; what the player sees of them in the chooser
      // is their icons.
      n->x = to[K::x].asNumber(0);
      n->y = to[K::y].asNumber(0);
      n->visible = false;
      found->push(source);
    }
  self.set(K::ingredientButtons, Value(found));
  self.set(K::productCount, double(found->length()));
}

void initProductIcons(Object& self, Args) {
  double n = number(self, K::productCount);
  Ref<Table> icons = Table::make();
  Value chooser = self.get(K::chooser);
  for (double i = 1; i <= n; ++i) {
    Value source = self.get(K::ingredientButtons)[i];
    // Each icon sits in the middle of its band of the bar. With 4 products a band is 50 high, so
    // the icons stand at 25, 75, 125 and 175, matching the bands of updateCurrentChoice.
    Value icon = first(invoke(chooser, "addChild",
                              decl({{"class", "Sprite"},
                                    {"name", "icon" + numberText(i)},
                                    {"image", source[K::image]},
                                    {"anchor", "center"},
                                    {"x", kIconOffsetX},
                                    {"y", i * (kBarHeight / n) - kBarHeight / (2 * n)}})));
    icons->push(icon);
  }
  self.set(K::productIcons, Value(icons));
}

// The order matters: the icons are added to the chooser that initChooser makes, and take their
// images and count from the objects that initProductObjects finds.
void onLevelInitialized(Object& self, Args a) {
  callSuper(kClass, K::onLevelInitialized, self, a);
  Value m = me(self);
  invoke(m, "initChooser");
  invoke(m, "initProductObjects");
  invoke(m, "initProductIcons");
  self.clickable = true;
}

// Animates the chosen icon to full size and opacity and the others to half size and 0.8 opacity.
// Icons and products share the same index from 1, so currentChoice serves for both.
void updateIcons(Object& self, Args) {
  Table* icons = self.get(K::productIcons).asTable();
  if (!icons) return;
  double choice = number(self, K::currentChoice, 1);
  for (size_t i = 1; i <= icons->length(); ++i) {
    bool chosen = double(i) == choice;
    animateSteps(
        asNode(icons->rawget(Value(double(i)))),
        {decl({{"scale", chosen ? 1 : 0.5}, {"alpha", chosen ? 1 : 0.8}, {"duration", 200}})});
  }
}

// Starts a new round: the loop count, position, direction and choice are reset, so nothing of the
// round before carries over.
void showChooser(Object& self, Args) {
  Value m = me(self);
  if (GameNode* p = asNode(self.get(K::chooserPointer))) p->rotation = 90;
  self.set(K::totalLoops, 0);
  self.set(K::pointerPosition, number(self, K::startPosition));
  self.set(K::direction, self.get(K::startUp).truthy() ? -1 : 1);
  // The choice starts at 1 whatever the start position is; the first tick of the spin corrects it
  // to the band the pointer is in.
  self.set(K::currentChoice, 1);
  invoke(m, "updateIcons");
  GameNode* c = asNode(self.get(K::chooser));
  if (c) {
    c->visible = true;
    c->scaleX = c->scaleY = 0.01;
    Ref<Table> machine(&self);
    // Spinning is set only by the last step of the opening animation. Until then ticks leave the
    // pointer still and a click cannot stop it on a product.
    Value spin = fn(
        [machine](Args) -> Values {
          machine->set(K::spinning, true);
          return {};
        },
        "startSpinning");
    animateSteps(
        c, {decl({{"scale", 1}, {"duration", 200}, {"ease", "easeIn"}}), decl({{"call", spin}})});
  }
  tellProp(m, "opens its chooser");
  playIfGiven(self, K::openSound);
}

// Both flags fall at once, so the pointer stops and the next work is no longer a product's, while
// the chooser itself disappears only after it has shrunk.
void hideChooser(Object& self, Args) {
  self.set(K::spinning, false);
  self.set(K::choosing, false);
  if (GameNode* c = asNode(self.get(K::chooser)))
    animateSteps(c, {decl({{"scale", 0.01}, {"duration", 200}, {"ease", "easeIn"}}),
                     decl({{"visible", false}})});
}

// The step is pointerTime times the tick's time divided by 100, signed by the direction: with
// pointerTime 1 and a tick of 50 the pointer moves 0.5 along the bar. The position is kept apart
// from the drawn y, which has the chooser's y added.
void movePointer(Object& self, Args a) {
  double pos = number(self, K::pointerPosition) + number(self, K::pointerTime, 1) *
                                                      arg(a, 0).asNumber(0) / 100 *
                                                      number(self, K::direction, 1);
  self.set(K::pointerPosition, pos);
  if (GameNode* p = asNode(self.get(K::chooserPointer)))
    p->y = self.get(K::chooserLocation)[K::y].asNumber(0) + pos;
}

void updateDirection(Object& self, Args) {
  // Only an end the pointer moves towards turns it, so a pointer that passed an end by a step
  // does not turn again on its way back.
  double pos = number(self, K::pointerPosition), dir = number(self, K::direction, 1);
  if (!(pos >= kBarHeight && dir > 0) && !(pos <= 0 && dir < 0)) return;
  // Each end reached counts as one loop, so a way there and back counts as two.
  self.set(K::totalLoops, number(self, K::totalLoops) + 1);
  self.set(K::direction, -number(self, K::direction, 1));
}

void updateCurrentChoice(Object& self, Args) {
  double n = number(self, K::productCount);
  // Without products there is no band to choose, and the clamp below needs an upper bound of at
  // least 1.
  if (n < 1) return;
  // With 4 products, position 120 gives floor(2.4) + 1 = 3. Position 200 would give 5 and a
  // position just below 0 would give 0, so the clamp brings the overshoot at the ends back to 4
  // and 1.
  double band = std::floor(n * number(self, K::pointerPosition) / kBarHeight) + 1;
  band = std::clamp(band, 1.0, n);
  // An unchanged choice returns here, so the icon animations are not started anew on each tick.
  if (band == number(self, K::currentChoice)) return;
  self.set(K::currentChoice, band);
  invoke(me(self), "updateIcons");
}

// The limit itself is still allowed: with maxLoops 3 the chooser closes at the fourth end reached.
// It closes without setting choosing, so the next work is an ordinary one again.
void closeIfOverMaxLoops(Object& self, Args) {
  double max = number(self, K::maxLoops);
  if (max <= 0 || number(self, K::totalLoops) <= max) return;
  invoke(me(self), "hideChooser");
  tellProp(me(self), "closes unchosen");
  playIfGiven(self, K::closeSound);
}

void onTick(Object& self, Args a) {
  Value m = me(self);
  invoke(m, "tick", arg(a, 0));
  if (!self.get(K::spinning).truthy()) return;
  // The pointer moves first, so that the turn, the choice and the loop limit are all judged by the
  // new position of this tick.
  invoke(m, "movePointer", arg(a, 0));
  invoke(m, "updateDirection");
  invoke(m, "updateCurrentChoice");
  invoke(m, "closeIfOverMaxLoops");
}

Value chosenProduct(Object& self);

// The base class handles each click first, and its result is returned in either case. Clearing
// spinning freezes currentChoice, because onTick no longer updates it, and choosing hands that
// product to onWorkStart.
Values onClick(Object& self, Args a) {
  Values r = callSuper(kClass, K::onClick, self, a);
  if (self.get(K::spinning).truthy()) {
    self.set(K::spinning, false);
    self.set(K::choosing, true);
    tellProp(me(self), "stops on " + toText(chosenProduct(self)[K::name]));
  }
  return r;
}

Value chosenProduct(Object& self) {
  return self.get(K::ingredientButtons)[number(self, K::currentChoice, 1)];
}

// A work is the chosen product's when it starts while a product is chosen; the task keeps that
// product, so that its finish is the product's even when the chooser has moved on meanwhile.
const Value kProductOfWork{"vendingProduct"};

// While a product is chosen, that product's own onWorkStart decides, and the task is marked only
// if it accepts. Otherwise the base class decides, and defaultOnWorkStart follows only an accepted
// start.
Values onWorkStart(Object& self, Args a) {
  if (self.get(K::choosing).truthy()) {
    Value product = chosenProduct(self);
    bool accepted = product.isTable() && first(invoke(product, K::onWorkStart, arg(a, 0))).truthy();
    if (accepted && arg(a, 0).isTable()) arg(a, 0).asTable()->set(kProductOfWork, product);
    return {accepted};
  }
  Values verdict = callSuper(kClass, K::onWorkStart, self, a);
  if (first(verdict).truthy()) invoke(me(self), "defaultOnWorkStart", arg(a, 0));
  return verdict;
}

// The mark on the task, not the choosing flag, tells the two kinds of work apart. An unmarked work
// finishes as the machine's own and opens the chooser; a marked one is finished by its product and
// closes it.
void onWorkFinish(Object& self, Args a) {
  Value m = me(self);
  Value task = arg(a, 0);
  Value product = task.isTable() ? task[kProductOfWork] : Value();
  if (!product.isTable()) {
    callSuper(kClass, K::onWorkFinish, self, a);
    // A work of the machine that ends while its chooser is already open leaves it as it is.
    if (GameNode* chooser = asNode(self.get(K::chooser)); !chooser || !chooser->visible)
      invoke(m, "showChooser");
    return;
  }
  invoke(product, K::onWorkFinish, arg(a, 0));
  tellProp(m, "gives " + toText(product[K::ingredientName]));
  invoke(m, "hideChooser");
  playIfGiven(self, K::giveSound);
}

}  // namespace

// The methods call one another by name through invoke, so a step renamed here must be renamed at
// its calls too.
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
