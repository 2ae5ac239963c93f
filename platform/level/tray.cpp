/*
 * Runs a worker's tray: the finished products lying on it and the compound being assembled from
 * ingredients. Products are child nodes marked `isProduct`, laid out in a row again whenever one
 * is added or removed. The assembly is a list of sources plus their joined ids, and the product
 * functions decide whether a further ingredient may follow. An ingredient passes through
 * startIngredient and commitIngredient, and the assembly ends by being cleared or interrupted.
 * Removal effects fly a separate copy of the image over the level's top layer, so the product
 * itself can go at once.
 */
#include "platform/level/tray.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/keys.h"
#include "platform/core/node_walk.h"
#include "platform/level/level.h"
#include "platform/level/product_manager.h"
#include "platform/tasks/task_system.h"

namespace lo {

namespace {

constexpr double kSlotStep = 110;  // units between the centres of two products on a tray
constexpr double kProductSize = 100;
constexpr double kFlightMs = 400;           // a product or icon flying to its target
constexpr double kProductDropHeight = 150;  // how far a dropped product falls

Tray& self(Args a) {
  auto* t = dynamic_cast<Tray*>(arg(a, 0).asTable());
  // Raises a script error instead of going on with a null tray when the first argument is
  // something else.
  if (!t) throw ScriptError("Tray expected");
  return *t;
}

void tellObserver(Tray& tray, char sign, const Value& product) {
  Level* level = currentLevel();
  if (level && level->observer.trayChanged)
    level->observer.trayChanged(level->now(), Value(tray.owner), sign, product);
}

void layOut(Tray& tray) {
  int i = 0;
  // Positions follow the order of the children: 0, 110, 220. After the first product goes, the
  // others each move one slot back.
  for (const Value& p : tray.products())
    if (GameNode* n = asNode(p)) n->x = kSlotStep * i++;
}

// A product clicked on a tray goes to the level.
Values onProductClick(Args a) {
  GameNode* product = asNode(arg(a, 0));
  // The tray is found through the product's parent at the time of the click, so a product that no
  // longer lies on a tray sends nothing to the level.
  Tray* tray = product ? dynamic_cast<Tray*>(product->parent()) : nullptr;
  Value level = global("level");
  if (tray && level.isTable()) invoke(level, K::onRemoveProductFromTray, Value(tray), arg(a, 0));
  return {true};
}

Value iconOf(const std::string& id) {
  Value pm = global("productManager");
  // Without a product manager the name is built the same way as the manager's own default.
  return pm.isTable() ? first(invoke(pm, K::getProductIconId, id)) : Value("icon" + id);
}

// A copy of an image that flies from a global point to a global point on the level's top layer
// and is removed when it lands; its `mod` is the flight, to which callers chain their steps.
Value flyCopy(const std::string& image, double fx, double fy, double tx, double ty) {
  Level* level = currentLevel();
  GameNode* layer = level && level->topLayer ? level->topLayer.get() : nullptr;
  // Nil stands for "no flight"; callers that use the result test it with isTable() before reading
  // `mod`.
  if (!layer) return {};
  Ref<GameNode> copy = makeNode("Sprite");
  copy->name = "flyingCopy";
  copy->image = image;
  copy->anchor = Value("center");
  layer->addChild(copy);
  // Both points are converted in place from global to the layer's coordinates, which are what the
  // copy's position and its animation use. They are passed by value, so the caller's numbers stay
  // global.
  layer->toLocal(fx, fy);
  layer->toLocal(tx, ty);
  copy->x = fx;
  copy->y = fy;
  // The steps run in order: the move takes 400 ms, then the copy is removed.
  Ref<ModifierRoot> mod =
      animateSteps(copy.get(), {Value(record({{K::x, tx}, {K::y, ty}, {K::duration, kFlightMs}})),
                                Value(record({{Value("remove"), true}}))});
  copy->rawset(Value("mod"), Value(mod));
  return Value(copy);
}

void productCentre(const Value& product, double& x, double& y) {
  x = y = 0;
  // The conversion starts from the node's own origin (0, 0). Products are anchored at their
  // centre, so that point is their middle. A value that is no node leaves 0, 0.
  if (GameNode* n = asNode(product)) n->toGlobal(x, y);
}

void targetCentre(const Value& target, double& x, double& y) {
  x = y = 0;
  // A target with its own method for this decides where things land; a tray answers with its next
  // free slot. Other targets use their node origin.
  Value centre = target.isTable() && target["getProductGlobalPositionCenter"].isCallable()
                     ? first(invoke(target, "getProductGlobalPositionCenter"))
                     : Value();
  if (centre.isTable()) {
    x = centre[K::x].asNumber(0);
    y = centre[K::y].asNumber(0);
  } else if (GameNode* n = asNode(target)) {
    n->toGlobal(x, y);
  }
}

Value removeProductNode(Tray& tray, const Value& product) {
  GameNode* n = asNode(product);
  // Only a direct child of this tray is taken off. Anything else changes nothing and answers
  // false.
  if (!n || n->parent() != &tray) return Value(false);
  // The observer is told before the node is removed, while the product is still on the tray.
  tellObserver(tray, '-', Value(n->name));
  n->remove();
  layOut(tray);
  return Value(true);
}

// The products named in a list (or one product), flown to target and taken off the tray.
Values removeProductsToTarget(Args a) {
  Tray& tray = self(a);
  // The tray is argument 0. If the same tray is passed again as argument 1, products and target
  // are read one place later.
  size_t first = arg(a, 1).asTable() == &tray ? 2 : 1;
  Value products = arg(a, first), target = arg(a, first + 1);
  std::vector<Value> list;
  // A node is a table too, so asNode() is needed to tell a single product from a list of products.
  if (Table* t = products.asTable(); t && !asNode(products))
    for (size_t i = 1; i <= t->length(); ++i) list.push_back(t->rawget(Value(double(i))));
  else
    list.push_back(products);
  Value last;
  for (const Value& p : list) {
    GameNode* n = asNode(p);
    if (!n || n->parent() != &tray) continue;
    double fx, fy, tx, ty;
    // Both centres are taken before the product is removed, since its place on screen depends on
    // its parent tray.
    productCentre(p, fx, fy);
    targetCentre(target, tx, ty);
    last = flyCopy(n->image, fx, fy, tx, ty);
    removeProductNode(tray, p);
  }
  // With several products only the last flight's modifier is returned, so steps chained to it
  // follow that one. Nil means that nothing flew.
  return {last.isTable() ? last["mod"] : Value()};
}

}  // namespace

std::vector<Value> Tray::products() const {
  std::vector<Value> out;
  for (const Ref<GameNode>& c : children())
    if (!c->deleted && c->rawget(K::isProduct).truthy()) out.emplace_back(c.get());
  return out;
}

std::string ingredientIdOf(const Value& source) {
  if (!source.isTable()) return {};
  // The source's method has precedence; the plain `ingredientName` serves when it is absent or
  // gives no string. An empty result means there is no ingredient.
  Value id = source[K::getIngredientNameForLogic].isCallable()
                 ? first(invoke(source, K::getIngredientNameForLogic))
                 : Value();
  if (!id.isString()) id = source[K::ingredientName];
  return id.isString() ? id.str() : std::string();
}

bool Tray::makesProduct(const std::string& id, bool orStart) const {
  // Ids are joined in the order they were committed: with "#c1-1" on the tray, adding "#c1-2"
  // tests "#c1-1#c1-2". The same ingredients in another order form another id.
  std::string whole = ingredientIds + id;
  return orStart ? startsProduct(whole) : isProduct(whole);
}

void Tray::clearIngredients() {
  ingredients.clear();
  ingredientIds.clear();
  fetching = {};
}

void Tray::interruptCompound() {
  // The list is moved out and the tray cleared before any source is called, so a handler that
  // looks at the tray finds no assembly, and one that starts a new assembly does not have it wiped
  // afterwards. The moved references keep the sources alive during the calls.
  std::vector<Ref<Table>> given = std::move(ingredients);
  clearIngredients();
  for (const Ref<Table>& source : given)
    if (source->get(K::onCompoundInterrupt).isCallable())
      invoke(Value(source), K::onCompoundInterrupt);
}

void Tray::traceRefs(const std::function<void(Table*)>& visit) const {
  // Every reference this class holds is reported here and dropped in clearRefs(). A new Ref member
  // has to be added to both.
  Sprite::traceRefs(visit);
  if (owner) visit(owner.get());
  if (fetching) visit(fetching.get());
  for (const Ref<Table>& s : ingredients) visit(s.get());
}

void Tray::clearRefs() {
  Sprite::clearRefs();
  owner = {};
  fetching = {};
  ingredients.clear();
}

Ref<Tray> makeTray(Level& level, Table* worker) {
  Ref<Table> made = instantiate(getClass("Tray"));
  Ref<Tray> tray(dynamic_cast<Tray*>(made.get()));
  tray->name = "tray";
  tray->owner = Ref<Table>(worker);
  Value size = first(invoke(Value(&level), "calcValueI", "maxTraySize", 4));
  tray->maxSize = int(size.asNumber(4));
  tray->x = 200;
  tray->y = 1400;
  // Without a GUI layer the tray is still made and returned, but it has no parent.
  if (level.guiLayer) level.guiLayer->addChild(Ref<GameNode>(tray.get()));
  return tray;
}

void installTrayClass() {
  ClassDef d = nativeClass<Tray>("Tray", "Sprite");
  // `maxTraySize` and `maxSize` are two names for one field, so writing either changes both.
  // Values that are no number are ignored.
  auto size = [](Tray& t) { return Value(double(t.maxSize)); };
  auto setSize = [](Tray& t, const Value& v) {
    if (v.isNumber()) t.maxSize = int(v.asNumber());
  };
  d.readOnly<Tray>("owner", [](Tray& t) { return t.owner ? Value(t.owner) : Value(); })
      .property<Tray>("maxTraySize", size, setSize)
      .property<Tray>("maxSize", size, setSize)
      .method<Tray>("setVerticalLayout",
                    [](Tray& t, Args a) { t.verticalLayout = arg(a, 1).truthy(); })
      .method<Tray>("full", [](Tray& t, Args) -> Values { return {t.full()}; })
      .method<Tray>("getProductCount",
                    [](Tray& t, Args) -> Values { return {double(t.products().size())}; })
      .method<Tray>("getProducts",
                    [](Tray& t, Args) -> Values {
                      auto out = Table::make();
                      for (const Value& p : t.products()) out->push(p);
                      return {Value(out)};
                    })
      // One ingredient that is a product by itself is no compound, also while it is committed.
      .method<Tray>("isMakingCompound",
                    [](Tray& t, Args) -> Values {
                      // Two ingredients always count as a compound. A single one counts only while
                      // its id is no product yet, that is, while it needs more.
                      return {t.ingredients.size() > 1 ||
                              (!t.ingredients.empty() && !isProduct(t.ingredientIds))};
                    })
      .method<Tray>(
          "makesValidProductOrStart",
          [](Tray& t, Args a) -> Values { return {t.makesProduct(toText(arg(a, 1)), true)}; })
      .method<Tray>(
          "makesValidProduct",
          [](Tray& t, Args a) -> Values { return {t.makesProduct(toText(arg(a, 1)), false)}; })
      .method<Tray>("startIngredient",
                    [](Tray& t, Args a) -> Values {
                      // The source being fetched is argument 5, and the four before it are kept as
                      // raw fields. The assembly itself does not change until commitIngredient.
                      t.fetching = Ref<Table>(arg(a, 5).asTable());
                      t.rawset(K::fetchingDuration, arg(a, 1));
                      t.rawset(K::fetchingPosition, arg(a, 2));
                      t.rawset(K::fetchingTipType, arg(a, 3));
                      t.rawset(K::fetchingRestock, arg(a, 4));
                      return {};
                    })
      .method<Tray>("commitIngredient",
                    [](Tray& t, Args a) -> Values {
                      Value source = arg(a, 1);
                      // Fetching ends here whether or not the ingredient is accepted.
                      t.fetching = {};
                      if (!source.isTable()) return {false};
                      // Such a source is accepted without adding anything to the assembly.
                      if (source[K::dummyProducts].truthy()) return {true};
                      std::string id = ingredientIdOf(source);
                      // A refusal comes before either field is changed, so the source list and the
                      // joined ids stay in step.
                      if (id.empty() || !t.makesProduct(id, true)) return {false};
                      t.ingredients.emplace_back(source.asTable());
                      t.ingredientIds += id;
                      return {true};
                    })
      .method<Tray>("getCurrentIngredients",
                    [](Tray& t, Args) -> Values { return {Value(t.ingredientIds)}; })
      .method<Tray>("getCurrentIngredientList",
                    [](Tray& t, Args) -> Values {
                      auto out = Table::make();
                      for (const Ref<Table>& s : t.ingredients) out->push(Value(s));
                      return {Value(out)};
                    })
      .method<Tray>("clearCurrentIngredients",
                    [](Tray& t, Args) -> Values {
                      // Unlike interruptCompound(), this does not tell the sources.
                      t.clearIngredients();
                      return {};
                    })
      .method<Tray>("getProductGlobalPositionCenter",
                    [](Tray& t, Args) -> Values {
                      // This is the slot after the last product: with two on the tray, x is 220
                      // before the conversion to global coordinates.
                      double x = kSlotStep * double(t.products().size()), y = 0;
                      t.toGlobal(x, y);
                      return {pointValue(x, y)};
                    })
      .method<Tray>("commitProduct",
                    [](Tray& t, Args a) -> Values {
                      std::string id = toText(arg(a, 1));
                      // Tested before a node is made, so a full tray answers false and stays
                      // unchanged.
                      if (t.full()) return {false};
                      Ref<GameNode> p = makeNode("Sprite");
                      p->name = id;
                      p->image = toText(iconOf(id));
                      p->anchor = Value("center");
                      p->width = p->height = kProductSize;
                      p->clickable = true;
                      // products() finds a product by this mark, so it has to be set before
                      // layOut() or the new node would get no slot.
                      p->rawset(K::isProduct, true);
                      p->rawset(K::source, arg(a, 3));
                      p->rawset(K::onClick, fn(onProductClick, "onClick"));
                      t.addChild(p);
                      layOut(t);
                      tellObserver(t, '+', Value(id));
                      return {Value(p)};
                    })
      .method<Tray>("removeProduct",
                    [](Tray& t, Args a) -> Values { return {removeProductNode(t, arg(a, 0))}; })
      .method("removeProductsToTarget", removeProductsToTarget)
      .method<Tray>("createDropTrayEffect",
                    [](Tray& t, Args a) -> Values {
                      // Each product falls from its slot onto the object.
                      double tx = 0, ty = 0;
                      if (GameNode* at = asNode(arg(a, 0))) at->toGlobal(tx, ty);
                      // Only copies fly, all to the same point; the products stay on the tray
                      // until they are removed by another call.
                      for (const Value& p : t.products()) {
                        double fx, fy;
                        productCentre(p, fx, fy);
                        flyCopy(asNode(p)->image, fx, fy, tx, ty);
                      }
                      return {};
                    })
      .method<Tray>("createDropProductEffect",
                    [](Tray&, Args a) -> Values {
                      // The product falls from its slot.
                      GameNode* n = asNode(arg(a, 0));
                      if (!n) return {};
                      double fx, fy;
                      productCentre(arg(a, 0), fx, fy);
                      // The copy keeps its x and moves 150 units along y.
                      flyCopy(n->image, fx, fy, fx, fy + kProductDropHeight);
                      return {};
                    })
      .method<Tray>("destroyProduct",
                    [](Tray& t, Args a) -> Values { return {removeProductNode(t, arg(a, 0))}; })
      .method<Tray>("removeAllProductsFromTray",
                    [](Tray& t, Args) -> Values {
                      // products() returns a new vector, so removing nodes does not disturb this
                      // loop.
                      for (const Value& p : t.products()) removeProductNode(t, p);
                      return {};
                    })
      .method<Tray>("removeIconToTarget",
                    [](Tray&, Args a) -> Values {
                      GameNode* n = asNode(arg(a, 0));
                      if (!n) return {};
                      double fx, fy, tx, ty;
                      productCentre(arg(a, 0), fx, fy);
                      targetCentre(arg(a, 1), tx, ty);
                      // The icon itself stays where it is and need not lie on this tray.
                      Value copy = flyCopy(n->image, fx, fy, tx, ty);
                      return {copy.isTable() ? copy["mod"] : Value()};
                    })
      .method<Tray>("doBlink",
                    [](Tray& t, Args) -> Values {
                      // The count goes up by one with each call, next to the animation.
                      t.rawset(K::blinkCount, t.rawget(K::blinkCount).asNumber(0) + 1);
                      animateSteps(&t,
                                   {Value(record({{K::blink, Value(record({{"startAlpha", 1},
                                                                           {"endAlpha", 0.25},
                                                                           {"fadeIn", 100},
                                                                           {"fadeOut", 100},
                                                                           {"loops", 2}}))}}))});
                      return {};
                    })
      .method<Tray>("checkCompoundIngredients", [](Tray& t, Args a) -> Values {
        // The assembly goes on only while the worker's new task is work on a source whose
        // ingredient continues it.
        TaskSystem* ts = taskSystem();
        // Without a task system an empty table stands in, so the task is nil and the assembly is
        // interrupted.
        Ref<Table> queue = ts ? ts->tasksFor(arg(a, 0)) : Table::make();
        Value task = queue->rawget(Value(1.0));
        Value target = task.isTable() ? task[K::target] : Value();
        // Only the first task in the queue matters. With "#c1-1" committed, a button for "#c1-2"
        // keeps the assembly only if some product begins with "#c1-1#c1-2".
        bool goesOn = target.isTable() && derivesFrom(target, "IngredientButton") &&
                      t.makesProduct(ingredientIdOf(target), true);
        // With no ingredients committed this calls no source, but it still clears the one being
        // fetched.
        if (!goesOn) t.interruptCompound();
        return {};
      });
}

}  // namespace lo
