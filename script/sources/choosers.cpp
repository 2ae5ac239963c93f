// The choosers of product sources: `IngredientButtonBrowser` (a row browsed with two arrows),
// `IngredientButtonGroup` (a balloon holding a grid of sources) and `IngredientButtonSpinner` (a
// dial whose pointer turns over the sources' icons).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/audio.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/sources/sources.h"

namespace lo {

namespace {

// A pair of coordinates for arithmetic on this side; pointOf and valueOf convert it from and to
// the script's point tables.
struct Point {
  double x = 0, y = 0;
};

// The cast to Table* gives the object the same form that within builds for each parent node, so
// the two Values can be compared.
Value me(Object& self) {
  return Value(static_cast<Table*>(&self));
}

// The Object step of the method, on self with the arguments after it.
Values base(const char* method, Object& self, Args rest) {
  // The receiver goes in front because the class method is called as a plain function and expects
  // the object as its first argument.
  std::vector<Value> all{me(self)};
  all.insert(all.end(), rest.begin(), rest.end());
  return callClassMethod("Object", method, Args(all));
}

// A coordinate absent from the table reads as 0.
Point pointOf(const Value& v) {
  return {v[K::x].asNumber(0), v[K::y].asNumber(0)};
}

// A null node becomes nil rather than a Value around a null pointer, so a later asNode on the
// stored field gives null again.
Value valueOrNil(GameNode* n) {
  return n ? Value(static_cast<Table*>(n)) : Value();
}

Value valueOf(Point p) {
  return pointValue(p.x, p.y);
}

// A default goes in only where the key reads nil, so a declared false or 0 survives. Call it after
// the Object init step, as the init methods here do.
void setDefaults(Object& self, std::initializer_list<std::pair<const char*, Value>> defaults) {
  for (const auto& [key, v] : defaults)
    if (self.get(Value(key)).isNil()) self.set(Value(key), v);
}

// The sound keys are optional; a chooser without one stays silent.
void playIfSet(Object& self, const Value& key) {
  if (Value s = self.get(key); !s.isNil()) playSample(&self, s);
}

// The sources named in the list, looked up with the level's `getSpriteExt` (missing ones
// skipped); each gets the chooser under the key.
Ref<Table> findSources(Object& self, const Value& names, const Value& chooserKey,
                       const char* lookup = "getSpriteExt") {
  Ref<Table> found = Table::make();
  Value level = currentLevelValue();
  Table* list = names.asTable();
  // With no level, or with names that are not a table, the loop does not run and the caller gets
  // an empty table, not nil.
  for (size_t i = 1; list && level.isTable() && i <= list->length(); ++i) {
    Value s = first(invoke(level, lookup, list->rawget(Value(double(i)))));
    // Skipping closes the gap: of the names a, b and c with b unknown, the result holds a at 1 and
    // c at 2. An index into the result is therefore not an index into the names.
    if (!asNode(s)) continue;
    s.asTable()->set(chooserKey, me(self));
    // The choosers place sources by their centre, in grid cells as well as on the dial's product
    // spot, so the anchor must be the centre before any position is worked out.
    asNode(s)->anchor = Value("center");
    found->push(s);
  }
  return found;
}

// Anything but a table counts as 0, which lets loops and range checks run before the level has
// filled in the list.
size_t countOf(const Value& list) {
  return list.isTable() ? list.asTable()->length() : 0;
}

// The index starts at 1, as in the script's lists. The result is null for an index with no node,
// and callers here dereference it, so they must stay within 1 to countOf.
GameNode* nodeAt(const Value& list, size_t i) {
  return asNode(list.isTable() ? list.asTable()->rawget(Value(double(i))) : Value());
}

Value step(std::initializer_list<std::pair<Value, Value>> fields) {
  return Value(record(fields));
}

// --- Browser -------------------------------------------------------------------------------------

size_t middleOf(Object& self) {
  // The place of the middle source in ingredientButtons, counted from 1; 0 stands for an empty
  // row.
  return size_t(self.get(K::middleId).asNumber(0));
}

// The resting place of source i beside the middle. Sources left of the middle are counted from the
// left store location, the others backwards from the right one. With 7 sources, middle 5, left x
// 100 and offset 5, source 3 rests at 100 + 5 * 2 = 110; with right x 400 and offset -5, source 6
// rests at 400 - 5 * 1 = 395.
Point browsePos(Object& self, double i) {
  double n = double(countOf(self.get(K::ingredientButtons)));
  Point left = pointOf(self.get(K::storeLocationLeft)),
        right = pointOf(self.get(K::storeLocationRight));
  // centerPos asks for index 0 when the first source is in the middle and for n + 1 when the last
  // one is. These two lines answer with the bare store locations.
  if (i < 1) return left;
  if (i > n) return right;
  // The side is chosen by the current middleId, so a caller that moves the middle must store the
  // new value first.
  if (i < double(middleOf(self))) {
    Point off = pointOf(self.get(K::browseLeftOffset));
    return {left.x + off.x * (i - 1), left.y + off.y * (i - 1)};
  }
  Point off = pointOf(self.get(K::browseRightOffset));
  return {right.x + off.x * (n - i), right.y + off.y * (n - i)};
}

// Halfway between the two neighbours of the middle, so the centre shifts a little as the middle
// moves. With 5 sources, left x 100, right x 400 and offsets of 5 and -5, middle 3 gives (105 +
// 395) / 2 = 250, while middle 1 gives (100 + 385) / 2 = 242.5.
Point centerPos(Object& self) {
  double m = double(middleOf(self));
  Point a = browsePos(self, m - 1), b = browsePos(self, m + 1);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// An arrow is open while a source lies beyond the middle on its side. With one source or none,
// both arrows are closed and show frame 1. An arrow the level did not supply is skipped.
void setButtonStates(Object& self) {
  size_t m = middleOf(self), n = countOf(self.get(K::ingredientButtons));
  const std::pair<Value, bool> arrows[] = {{K::leftButton, m > 1}, {K::rightButton, m < n}};
  for (const auto& [key, open] : arrows)
    if (GameNode* arrow = asNode(self.get(key))) {
      arrow->clickable = open;
      arrow->frame = open ? 0 : 1;
    }
}

// Moves the middle one source to the left for a negative dir, otherwise to the right. Two sources
// are animated; the rest stay on the same side of the middle, and their places depend on their
// index alone, so they need no move.
void browse(Object& self, int dir) {
  Value sources = self.get(K::ingredientButtons);
  size_t m = middleOf(self), n = countOf(sources);
  // Stops at either end. On an empty row both m and n are 0, so both directions return here before
  // nodeAt could yield null.
  if (dir < 0 ? m <= 1 : m >= n) return;
  size_t next = dir < 0 ? m - 1 : m + 1;
  // This must come before centerPos and browsePos, which read middleId. Going from 3 to 4, source
  // 3 now counts as left of the middle and gets a left-hand place; going from 3 to 2, it gets a
  // right-hand one.
  self.set(K::middleId, double(next));
  double speed = self.get(K::browseSpeed).asNumber(500);
  GameNode* now = nodeAt(sources, next);
  Point c = centerPos(self);
  animateSteps(
      now,
      {step({{K::x, c.x}, {K::y, c.y}, {K::scaleX, 1}, {K::scaleY, 1}, {K::duration, speed}})});
  // Clicks are switched over at once, without waiting for the movement, so a source on its way out
  // cannot be picked while it shrinks.
  now->clickable = true;
  GameNode* before = nodeAt(sources, m);
  Point p = browsePos(self, double(m));
  Value browser = me(self);
  animateSteps(before, {step({{K::x, p.x},
                              {K::y, p.y},
                              {K::scaleX, self.get(K::browseScaleX)},
                              {K::scaleY, self.get(K::browseScaleY)},
                              {K::duration, speed},
                              {K::call, fn([browser](Args) -> Values {
                                 // Called by name so that a script class can supply its own
                                 // browsed; the built-in one does nothing.
                                 invoke(browser, "browsed");
                                 return {};
                               })}})});
  before->clickable = false;
  playIfSet(self, K::browseSound);
  setButtonStates(self);
}

// The same arrangement that browse arrives at, set without animation. It needs ingredientButtons
// and middleId to be stored already.
void layOutBrowser(Object& self) {
  Value sources = self.get(K::ingredientButtons);
  size_t n = countOf(sources), m = middleOf(self);
  for (size_t i = 1; i <= n; ++i) {
    GameNode* s = nodeAt(sources, i);
    Point p = i == m ? centerPos(self) : browsePos(self, double(i));
    s->x = p.x;
    s->y = p.y;
    // The middle source keeps the scale and clickable state it came with; the ones at the sides
    // are narrowed and closed to clicks.
    if (i == m) continue;
    s->scaleX = self.get(K::browseScaleX).asNumber(0.2);
    s->scaleY = self.get(K::browseScaleY).asNumber(1);
    s->clickable = false;
  }
  setButtonStates(self);
}

// Returns nil when the level has no sprite of that name, and the row then works without that
// arrow.
Value makeArrow(Object& self, const Value& name, const char* browseMethod) {
  Value arrow = first(invoke(currentLevelValue(), "getSpriteExt", name));
  GameNode* node = asNode(arrow);
  if (!node) return {};
  node->clickable = true;
  Value browser = me(self);
  // Set on the sprite's own table, so these two functions apply to this arrow alone and leave its
  // class untouched.
  arrow.asTable()->rawset(Value("allowWork"), fn([](Args) -> Values { return {false}; }));
  // The closure holds the browseMethod pointer, not a copy of the text, so callers must pass a
  // string that outlives the arrow, such as a literal. The call by name lets a script class
  // replace browseLeft or browseRight.
  arrow.asTable()->rawset(K::onClick, fn([browser, browseMethod](Args) -> Values {
                            invoke(browser, browseMethod);
                            return {true};
                          }));
  return arrow;
}

void browserLevelInitialized(Object& self, Args a) {
  base("onLevelInitialized", self, a);
  Value leftName = self.get(K::browseButtonLeft), rightName = self.get(K::browseButtonRight);
  Value names = self.get(K::ingredientButtonIds);
  qfAssert(!leftName.isNil(), "No left browse button!");
  qfAssert(!rightName.isNil(), "No right browse button!");
  qfAssert(names.isTable(), "No ingredient buttons!");
  // The arrows and sources below are looked up by invoking the level, so there is nothing to do
  // without one.
  if (!currentLevelValue().isTable()) return;
  self.set(K::leftButton, makeArrow(self, leftName, "browseLeft"));
  self.set(K::rightButton, makeArrow(self, rightName, "browseRight"));
  Ref<Table> sources = findSources(self, names, K::ingredientButtonBrowser);
  self.set(K::ingredientButtons, Value(sources));
  double n = double(sources->length());
  // Starts near the middle of the row: 5 sources give 2, 6 give 3. A single source gives
  // floor(0.5) = 0, which the clamp lifts to 1. An empty row is handled apart, because a clamp
  // from 1 to 0 is not a valid range.
  self.set(K::middleId, n < 1 ? 0 : std::clamp(std::floor(n / 2), 1.0, n));
  layOutBrowser(self);
}

void installBrowser() {
  scriptClass("IngredientButtonBrowser", "Object")
      .method<Object>("init",
                      [](Object& self, Args a) {
                        base("init", self, a);
                        setDefaults(self, {{"storeLocationLeft", pointValue(0, 0)},
                                           {"storeLocationRight", pointValue(0, 0)},
                                           {"browseLeftOffset", pointValue(5, 0)},
                                           {"browseRightOffset", pointValue(-5, 0)},
                                           {"browseScaleX", 0.2},
                                           {"browseScaleY", 1},
                                           {"browseSpeed", 500}});
                      })
      .method<Object>("onLevelInitialized", browserLevelInitialized)
      .method<Object>("setButtonStates", [](Object& self, Args) { setButtonStates(self); })
      .method<Object>("browseLeft", [](Object& self, Args) { browse(self, -1); })
      .method<Object>("browseRight", [](Object& self, Args) { browse(self, 1); })
      .method<Object>("getBrowsePos",
                      [](Object& self, Args a) -> Values {
                        return {valueOf(browsePos(self, arg(a, 0).asNumber(0)))};
                      })
      .method<Object>("getCenterPos",
                      [](Object&, Args a) -> Values {
                        // Works on the two points passed in and reads nothing from the browser,
                        // unlike centerPos, which finds the neighbours itself.
                        Point p = pointOf(arg(a, 0)), q = pointOf(arg(a, 1));
                        return {pointValue((p.x + q.x) / 2, (p.y + q.y) / 2)};
                      })
      .method<Object>("getButtonCenterOffset",
                      [](Object& self, Args a) -> Values {
                        // The signed distance of a source from the middle: with middle 3, source 5
                        // gives 2 and source 1 gives -2. A source that is not in the row gives no
                        // value at all.
                        Table* list = self.get(K::ingredientButtons).asTable();
                        for (size_t i = 1; list && i <= list->length(); ++i)
                          if (list->rawget(Value(double(i))) == arg(a, 0))
                            return {double(i) - double(middleOf(self))};
                        return {};
                      })
      .method<Object>("browsed", [](Object&, Args) {});
}

// --- Group ---------------------------------------------------------------------------------------

constexpr double kGroupOpenSpeed = 0.7, kGroupCloseSpeed = 0.85, kCell = 115;
// The bottom border is the deepest. createIngredientsBalloon adds the borders to the size of the
// grid and starts the grid kBorderTop below the upper edge.
constexpr double kBorderLeft = 30, kBorderRight = 30, kBorderTop = 30, kBorderBottom = 90;
// Drawn above every object of the floor.
constexpr double kBalloonFloor = 9999999999;

// Passes each source with its index from 1. The node is dereferenced unchecked, which relies on
// findSources putting nothing but nodes in the list.
void eachSource(Object& self, const std::function<void(GameNode&, size_t)>& f) {
  Value sources = self.get(K::ingredientButtons);
  for (size_t i = 1; i <= countOf(sources); ++i) f(*nodeAt(sources, i), i);
}

void createIngredientsBalloon(Object& self) {
  Value level = currentLevelValue();
  GameNode* layer = asNode(level.isTable() ? level[K::gameLayer] : Value());
  if (!layer) return;
  double n = double(countOf(self.get(K::ingredientButtons)));
  double c = self.get(K::balloonColumnsMax).asNumber(2),
         r = self.get(K::balloonRowsMax).asNumber(100);
  // Too many sources for the allowed rows widen the grid instead: 6 sources with 2 rows and 2
  // columns give 6 / 2 = 3 columns.
  if (r * c < n) c = n / r;
  // Balloon and button holder both hang under this root, so one position and one floor value serve
  // for the two.
  Value root = first(invoke(Value(layer), "addChild", step({{K::class_, "Sprite"}})));
  root.asTable()->set(K::floor, kBalloonFloor);
  Value balloon = first(invoke(root, "addChild",
                               step({{K::class_, "BorderSprite"},
                                     {K::name, "balloon"},
                                     {K::image, "searchbin" + numberText(c)},
                                     {K::borderLeft, kBorderLeft},
                                     {K::borderRight, kBorderRight},
                                     {K::borderTop, kBorderTop},
                                     {K::borderBottom, kBorderBottom},
                                     {K::anchor, "bottom"}})));
  Value holder = first(invoke(root, "addChild", step({{K::class_, "GameNode"}})));
  double pad = self.get(K::buttonPadding).asNumber(20);
  // A fractional column count lays out the grid in whole columns.
  double columns = std::max(1.0, std::ceil(c));
  Value workPos = self.get(K::workPos);
  eachSource(self, [&](GameNode& s, size_t i) {
    // Column and row, both from 0: with 3 columns, source 4 gets k = 3 % 3 = 0 and j = 3 / 3 = 1,
    // the start of the second row.
    double k = double((i - 1) % size_t(columns)), j = double((i - 1) / size_t(columns));
    // From here on the source is a child of the holder, so the x and y set below are in the
    // holder's space.
    asNode(holder)->addChild(Ref<GameNode>(&s));
    s.anchor = Value("center");
    // The centre of the cell. With a padding of 20, the first two columns lie at 57.5 and 192.5.
    s.x = kCell / 2 + k * (kCell + pad);
    s.y = kCell / 2 + j * (kCell + pad);
    s.clickable = true;
    s.set(K::workPos, workPos);
  });
  // The balloon is sized by the cells in use: 5 sources in 2 columns take 3 rows, so w = 230 + 20
  // = 250 and h = 345 + 40 = 385, and the balloon becomes 310 by 505. The max with 0 keeps an
  // empty group from getting negative padding.
  double usedCols = std::min(n, columns), usedRows = std::ceil(n / columns);
  double w = kCell * usedCols + pad * std::max(0.0, usedCols - 1);
  double h = kCell * usedRows + pad * std::max(0.0, usedRows - 1);
  GameNode* b = asNode(balloon);
  b->width = kBorderLeft + kBorderRight + w;
  b->height = kBorderTop + kBorderBottom + h;
  Point at = pointOf(self.get(K::balloonPosition));
  // balloonPosition is relative to the group, but the root is a child of the game layer, so the
  // point goes through global coordinates into the layer's.
  self.toGlobal(at.x, at.y);
  layer->toLocal(at.x, at.y);
  asNode(root)->x = at.x;
  asNode(root)->y = at.y;
  // Centres the grid over the root's origin, where the balloon's bottom anchor stands. In the 310
  // by 505 example the holder sits at (-125, -475), and the grid ends at -475 + 385 = -90, just
  // above the bottom border.
  asNode(holder)->x = -w / 2;
  asNode(holder)->y = -b->height + kBorderTop;
  self.set(K::balloonRoot, root);
  self.set(K::groupBalloon, balloon);
  self.set(K::ingredientsContainer, holder);
}

// Removes the running open or close animation when it still has parts.
void stopOpenClose(Object& self) {
  // The cast gives null when no animation has been stored yet, and nothing is stopped then.
  auto* running = dynamic_cast<ModifierRoot*>(self.get(K::openCloseAnim).asTable());
  if (running && !running->chainDone() && !running->contents().empty())
    running->removeFromAnimation();
}

// The caller adds its modifiers and must then call endGroup. Storing the root overwrites the
// previous one, so stopOpenClose has to run first or the older animation could no longer be
// reached.
Ref<ModifierRoot> newGroupAnimation(Object& self) {
  Ref<ModifierRoot> root = beginAnimation(nullptr, "", global("scene").asTable());
  root->beginGroup();
  self.set(K::openCloseAnim, Value(root));
  return root;
}

// The balloon and every source at full size and shown, or at size 0 and hidden.
void showAtOnce(Object& self, GameNode& balloon, bool shown) {
  auto set = [shown](GameNode& n) {
    n.scaleX = n.scaleY = shown ? 1 : 0;
    n.visible = shown;
  };
  set(balloon);
  eachSource(self, [&](GameNode& s, size_t) { set(s); });
}

// Opens a closed group with sound and animation. A group that is already open is snapped to its
// full size without sound, which also cuts short an opening still in progress.
void openGroup(Object& self, bool instant) {
  GameNode* balloon = asNode(self.get(K::groupBalloon));
  if (!balloon) return;
  if (!self.get(K::groupIsOpen).truthy()) {
    playIfSet(self, K::openGroupSound);
    balloon->visible = true;
    self.set(K::groupIsOpen, true);
    self.set(K::groupOpenTime, 0);
  } else {
    instant = true;
  }
  // Runs before both branches: a closing animation left alive would go on shrinking what is being
  // shown.
  stopOpenClose(self);
  if (instant) {
    showAtOnce(self, *balloon, true);
    return;
  }
  const double ms = 250 * kGroupOpenSpeed;
  Ref<ModifierRoot> root = newGroupAnimation(self);
  root->appendSequential(makeModifier(
      step({{K::scale, 1}, {K::duration, ms}, {K::ease, "easeInOvershoot"}}), balloon));
  eachSource(self, [&](GameNode& s, size_t i) {
    s.visible = true;
    // The sources pop up one after another: the first waits (100 + 25) * 0.7 = 87.5 ms and the
    // fourth (100 + 100) * 0.7 = 140 ms, each then growing for 175 ms.
    root->appendSequential(makeModifier(step({{K::delay, (100 + 25 * double(i)) * kGroupOpenSpeed},
                                              {K::scale, 1},
                                              {K::duration, ms},
                                              {K::ease, "easeInOvershoot"}}),
                                        &s));
  });
  root->endGroup();
}

// The mirror of openGroup: an open group closes with sound, the closed hook and animation, while a
// closed one is just hidden at once.
void closeGroup(Object& self, bool instant) {
  GameNode* balloon = asNode(self.get(K::groupBalloon));
  if (!balloon) return;
  if (self.get(K::groupIsOpen).truthy()) {
    playIfSet(self, K::closeGroupSound);
    // The flag drops before the closed hook is invoked, so a script that asks isShowingIngredients
    // from there hears false.
    self.set(K::groupIsOpen, false);
    self.set(K::groupOpenTime, 0);
    invoke(me(self), "closed");
  } else {
    instant = true;
  }
  stopOpenClose(self);
  if (instant) {
    showAtOnce(self, *balloon, false);
    return;
  }
  const double ms = 250 * kGroupCloseSpeed;
  Value group = me(self);
  Ref<ModifierRoot> root = newGroupAnimation(self);
  // The balloon folds in two moves: first its width goes to 0, then the modifier appended after
  // the sources takes its height to 0.
  root->appendSequential(makeModifier(
      step({{K::delay, 100}, {K::scaleX, 0}, {K::duration, ms}, {K::ease, "easeIn"}}), balloon));
  eachSource(self, [&](GameNode& s, size_t) {
    root->appendSequential(makeModifier(step({{K::delay, 100 * kGroupCloseSpeed},
                                              {K::scale, 0},
                                              {K::duration, 150 * kGroupCloseSpeed}}),
                                        &s));
  });
  root->appendSequential(makeModifier(step({{K::delay, 150 * kGroupCloseSpeed},
                                            {K::scaleY, 0},
                                            {K::duration, ms},
                                            {K::call, fn([group](Args a) -> Values {
                                               // The group may have been opened again by the time
                                               // this runs, and the balloon must then stay visible.
                                               if (!group[K::groupIsOpen].truthy())
                                                 if (GameNode* b = asNode(arg(a, 0)))
                                                   b->visible = false;
                                               return {};
                                             })}}),
                                      balloon));
  root->endGroup();
}

bool containsIngredients(Object& self) {
  return countOf(self.get(K::ingredientButtons)) > 0;
}

bool trayHolds(const Value& tray, const Value& id) {
  Value list = first(invoke(tray, "getProducts", true));
  Table* products = list.asTable();
  for (size_t i = 1; products && i <= products->length(); ++i)
    if (products->rawget(Value(double(i)))[K::name] == id) return true;
  return false;
}

// Returns true only when this call opens the group. A group already open is closed instead, so
// repeated clicks toggle it.
bool tryOpen(Object& self) {
  bool may = containsIngredients(self) && !self.get(K::groupIsOpen).truthy();
  // No name means no condition. Otherwise the worker's tray must already hold that product; a
  // worker without a tray is refused too.
  if (Value needed = self.get(K::dependsOnIngredientName); may && !needed.isNil()) {
    Value worker = first(invoke(me(self), "getWorkCharacter"));
    Value tray = first(invoke(currentLevelValue(), K::getTray, worker));
    may = tray.isTable() && trayHolds(tray, needed);
    // Points the player to the source that has to be used first.
    if (Value dep = self.get(K::dependsOnIngredientButton); !may && dep.isTable())
      invoke(dep, "doAttentionBlink");
  }
  if (may)
    openGroup(self, false);
  else if (self.get(K::groupIsOpen).truthy())
    closeGroup(self, false);
  return may;
}

// Climbs from the hit node through its parents, so the root itself counts as well as anything
// below it. A hit that is no node gives false.
bool within(const Value& hit, const Value& root) {
  for (GameNode* n = asNode(hit); n; n = n->parent())
    if (Value(static_cast<Table*>(n)) == root) return true;
  return false;
}

void groupClicked(Object& self, Args a) {
  Value hit = arg(a, 0);
  // A click on the group itself belongs to onClick, which toggles it; closing here as well would
  // handle the same click twice.
  if (!self.get(K::groupIsOpen).truthy() || within(hit, me(self))) return;
  Value tray = first(invoke(currentLevelValue(), "getDefaultTray"));
  GameNode* balloon = asNode(self.get(K::groupBalloon));
  // The hit test on the click point also catches a click over the balloon's area when the hit node
  // is not one of the root's children.
  bool onBalloon = within(hit, self.get(K::balloonRoot)) ||
                   (balloon && balloon->hitTest(arg(a, 1).asNumber(0), arg(a, 2).asNumber(0)));
  bool onTray = tray.isTable() && within(hit, tray);
  // Picking from the balloon or clicking the tray restarts the open timer and keeps the group
  // open, unless balloonCloseOnPick is set. A click anywhere else closes it.
  if ((onTray || onBalloon) && !self.get(K::balloonCloseOnPick).truthy())
    self.set(K::groupOpenTime, 0);
  else
    closeGroup(self, false);
}

void groupLevelInitialized(Object& self, Args a) {
  base("onLevelInitialized", self, a);
  Value level = currentLevelValue();
  if (!level.isTable()) return;
  Value dep = first(invoke(level, "getSpriteExt", self.get(K::dependsOnIngredientButtonId)));
  self.set(K::dependsOnIngredientButton, dep);
  // The name is copied once, here. When the level finds no such source, a dependsOnIngredientName
  // declared by the script stays in force.
  if (dep.isTable()) self.set(K::dependsOnIngredientName, dep[K::ingredientName]);
  self.set(K::ingredientButtons,
           Value(findSources(self, self.get(K::ingredients), K::ingredientButtonGroup)));
  // Needs the source list stored just before, since it sizes the balloon by it and moves the
  // sources into it.
  createIngredientsBalloon(self);
  // init has set groupIsOpen to false, so this hides everything without the closing sound or the
  // closed hook.
  closeGroup(self, true);
  self.clickable = containsIngredients(self);
  self.set(K::initialClickable, self.clickable);
}

void installGroup() {
  scriptClass("IngredientButtonGroup", "Object")
      .method<Object>("init",
                      [](Object& self, Args a) {
                        base("init", self, a);
                        setDefaults(self, {{"ingredients", Value(Table::make())},
                                           {"balloonPosition", pointValue(0, 0)},
                                           {"buttonPadding", 20},
                                           {"balloonColumnsMax", 2},
                                           {"balloonRowsMax", 100},
                                           {"balloonCloseOnPick", false},
                                           {"openOnWork", false}});
                        self.set(K::groupIsOpen, false);
                        self.set(K::groupOpenTime, 0);
                        self.clickable = true;
                        if (Value level = currentLevelValue(); level.isTable())
                          invoke(level, "addOnClickListener", me(self));
                      })
      .method<Object>("onLevelInitialized", groupLevelInitialized)
      .method<Object>("containsIngredients",
                      [](Object& self, Args) -> Values { return {containsIngredients(self)}; })
      .method<Object>("isShowingIngredients",
                      [](Object& self, Args) -> Values { return {self.get(K::groupIsOpen)}; })
      .method<Object>("resetGroupOpenTimer",
                      [](Object& self, Args) { self.set(K::groupOpenTime, 0); })
      .method<Object>("createIngredientsBalloon",
                      [](Object& self, Args) { createIngredientsBalloon(self); })
      .method<Object>("openGroup",
                      [](Object& self, Args a) { openGroup(self, arg(a, 0).truthy()); })
      .method<Object>("closeGroup",
                      [](Object& self, Args a) { closeGroup(self, arg(a, 0).truthy()); })
      .method<Object>("tryOpen", [](Object& self, Args) -> Values { return {tryOpen(self)}; })
      .method<Object>("closed", [](Object&, Args) {})
      .method<Object>("allowWork",
                      [](Object& self, Args) -> Values { return {self.get(K::openOnWork)}; })
      .method<Object>("onWorkStart",
                      [](Object& self, Args a) -> Values {
                        // With openOnWork unset, the group takes no work and a click opens it
                        // directly. When it is set, the click goes to Object's onClick and the
                        // group opens here, as the work starts.
                        if (!self.get(K::openOnWork).truthy()) return {false};
                        tryOpen(self);
                        return base("onWorkStart", self, a);
                      })
      .method<Object>("onClick",
                      [](Object& self, Args a) {
                        if (self.get(K::openOnWork).truthy())
                          base("onClick", self, a);
                        else
                          tryOpen(self);
                      })
      .method<Object>("onClicked", groupClicked)
      .method<Object>("onTick", [](Object& self, Args a) {
        // The script's tick runs for a closed group too; the open timer below counts only while
        // the group is open.
        invoke(me(self), "tick", arg(a, 0));
        if (!self.get(K::groupIsOpen).truthy()) return;
        double open = self.get(K::groupOpenTime).asNumber(0) + arg(a, 0).asNumber(0);
        self.set(K::groupOpenTime, open);
        // Without a numeric balloonMaxOpenTime the group stays open until something closes it.
        // With 3000 and ticks of 50, it closes on the 60th tick after the last reset.
        if (Value most = self.get(K::balloonMaxOpenTime);
            most.isNumber() && open >= most.asNumber())
          closeGroup(self, false);
      });
}

// --- Spinner -------------------------------------------------------------------------------------

constexpr double kIconRadius = 75, kDialMs = 200, kDialSmall = 0.01;

GameNode* pointerOf(Object& self) {
  return asNode(self.get(K::chooserPointer));
}

// Icon i stands for source i, as both lists are filled by one loop. The chosen icon grows to full
// size and the others go to half size, slightly faded.
void updateIcons(Object& self) {
  Table* icons = self.get(K::productIcons).asTable();
  double choice = self.get(K::currentChoice).asNumber(1);
  for (size_t i = 1; icons && i <= icons->length(); ++i) {
    bool chosen = double(i) == choice;
    animateSteps(asNode(icons->rawget(Value(double(i)))), {step({{K::scale, chosen ? 1 : 0.5},
                                                                 {K::alpha, chosen ? 1 : 0.8},
                                                                 {K::duration, kDialMs}})});
  }
}

void showChooser(Object& self) {
  GameNode* dial = asNode(self.get(K::chooser));
  GameNode* pointer = pointerOf(self);
  if (!dial || !pointer) return;
  double start = 0;
  if (self.get(K::startRandom).truthy()) {
    start = std::floor(first(global("math")["Random"](0, 360)).asNumber(0));
    // Kept for turnPointer, which measures the single circle of oneCircle from this angle.
    self.set(K::startRotation, start);
  }
  pointer->rotation = start;
  // The first turn after the dial has opened replaces this by the sector under the pointer: a
  // start at 200 degrees with 4 sources selects number 3.
  self.set(K::currentChoice, 1);
  updateIcons(self);
  dial->visible = true;
  dial->scaleX = dial->scaleY = kDialSmall;
  Value spinner = me(self);
  animateSteps(dial, {step({{K::scale, 1},
                            {K::duration, kDialMs},
                            {K::ease, "easeIn"},
                            {K::call, fn([spinner](Args) -> Values {
                               // Set when the dial's growing step makes its call, so the pointer
                               // stands still until then.
                               spinner.asTable()->set(K::choosing, true);
                               return {};
                             })}})});
  playIfSet(self, K::openSound);
}

// Dropping choosing first halts the pointer at once, while the dial is still shrinking.
void hideChooser(Object& self) {
  self.set(K::choosing, false);
  if (GameNode* dial = asNode(self.get(K::chooser)))
    animateSteps(dial, {step({{K::scale, kDialSmall},
                              {K::duration, kDialMs},
                              {K::ease, "easeIn"},
                              {K::visible, false}})});
}

// currentChoice survives hideChooser, so it still names the source afterwards. With no source at
// that index nothing is ordered.
void makeChoice(Object& self) {
  hideChooser(self);
  Value sources = self.get(K::ingredientButtons);
  Value chosen = sources.isTable() ? sources[self.get(K::currentChoice)] : Value();
  if (chosen.isTable()) invoke(chosen, "onClickAddWorkTask");
}

void turnPointer(Object& self, double dt) {
  GameNode* pointer = pointerOf(self);
  double n = self.get(K::productCount).asNumber(0);
  // n below 1 must return here, as n is a divisor below.
  if (!self.get(K::choosing).truthy() || !pointer || n < 1) return;
  // pointerTime is the number of seconds spent on each source, with dt in milliseconds. With 4
  // sources, a pointerTime of 1 and a dt of 50, the pointer turns 90 * 0.05 = 4.5 degrees, and a
  // circle takes 4 seconds.
  pointer->rotation += 360 / (self.get(K::pointerTime).asNumber(1) * n) * dt / 1000;
  // The rotation keeps growing past 360, so it is folded first: 560 degrees becomes 200, and with
  // 4 sources floor(200 / 90) + 1 = 3.
  double under = std::floor(std::fmod(pointer->rotation, 360) / (360 / n)) + 1;
  if (under != self.get(K::currentChoice).asNumber(0)) {
    self.set(K::currentChoice, under);
    updateIcons(self);
    playIfSet(self, K::selectSound);
  }
  // Compares the unfolded rotation: a start at 200 closes the dial past 560, with nothing chosen.
  if (self.get(K::oneCircle).truthy() &&
      pointer->rotation > self.get(K::startRotation).asNumber(0) + 360) {
    hideChooser(self);
    playIfSet(self, K::closeSound);
  }
}

// A declared number wins. Otherwise the lower edge follows from the anchor: y 100 and height 80
// give 140 with the anchor at half height, and 100 with it at the bottom.
double bottomOf(Object& self) {
  if (Value b = self.get(K::bottom); b.isNumber()) return b.asNumber();
  double fx = 0.5, fy = 0.5;
  anchorFractions(self.anchor, fx, fy);
  return self.y + self.height * (1 - fy);
}

void spinnerLevelInitialized(Object& self, Args a) {
  base("onLevelInitialized", self, a);
  Value dial = first(invoke(me(self), "addChild", "product_chooser"));
  GameNode* dialNode = asNode(dial);
  if (!dialNode) return;
  Point at = pointOf(self.get(K::chooserLocation));
  dialNode->x = at.x;
  dialNode->y = at.y;
  dialNode->visible = false;
  GameNode* back = dialNode->findChild("chooserBack");
  self.set(K::chooser, dial);
  self.set(K::chooserBack, valueOrNil(back));
  self.set(K::chooserPointer, valueOrNil(dialNode->findChild("chooserPointer")));
  Value spinner = me(self);
  if (back) {
    back->clickable = true;
    // A click on the dial is passed to the spinner's own onClick, so the dial and the spinner
    // behave as one button.
    back->rawset(K::onClick, fn([spinner](Args) -> Values {
                   invoke(spinner, K::onClick);
                   return {true};
                 }));
  }
  // Until now ingredientButtons holds names; further down it is replaced by the nodes found, so
  // the names must be read first.
  Ref<Table> sources =
      findSources(self, self.get(K::ingredientButtons), K::ingredientButtonSpinner, "getObject");
  Point products = pointOf(self.get(K::productsLocation));
  double floor = self.get(K::floor).asNumber(0), bottom = bottomOf(self);
  Ref<Table> icons = Table::make();
  double n = double(sources->length()), sector = 2 * std::numbers::pi / std::max(n, 1.0);
  for (size_t i = 1; i <= sources->length(); ++i) {
    GameNode* s = nodeAt(Value(sources), i);
    s->x = products.x;
    s->y = products.y;
    s->set(K::workPos, self.get(K::workPos));
    s->visible = false;
    // Lifts the source's floor by the distance between the two lower edges, plus 2. With floor 10,
    // bottom 200, products.y 150 and height 60, it is 10 + (200 - 180) + 2 = 32.
    s->set(K::floor, floor + (bottom - (products.y + s->height / 2)) + 2);
    s->set(K::available, false);
    if (!back) continue;
    // The middle of sector i, turned back a quarter so that sector 1 begins at the top, matching
    // turnPointer's count from rotation 0. With 4 sources, icon 1 lies at 90 - 45 - 90 = -45
    // degrees, to the upper right at about (53, -53).
    double angle = sector * double(i) - sector / 2 - std::numbers::pi / 2;
    icons->push(first(invoke(Value(static_cast<Table*>(back)), "addChild",
                             step({{K::class_, "Sprite"},
                                   {K::name, "icon" + std::to_string(i)},
                                   {K::image, s->image},
                                   {K::anchor, "center"},
                                   {K::x, kIconRadius * std::cos(angle)},
                                   {K::y, kIconRadius * std::sin(angle)}}))));
  }
  self.set(K::ingredientButtons, Value(sources));
  self.set(K::productIcons, Value(icons));
  self.set(K::productCount, n);
  self.clickable = true;
}

void installSpinner() {
  scriptClass("IngredientButtonSpinner", "Object")
      .method<Object>("init",
                      [](Object& self, Args a) {
                        base("init", self, a);
                        setDefaults(self, {{"chooserLocation", pointValue(0, 0)},
                                           {"productsLocation", pointValue(0, 0)},
                                           {"ingredientButtons", Value(Table::make())},
                                           {"pointerTime", 1},
                                           {"startRandom", false},
                                           {"oneCircle", false}});
                        self.set(K::choosing, false);
                        self.set(K::currentChoice, 1);
                        self.set(K::startRotation, 0);
                      })
      .method<Object>("onLevelInitialized", spinnerLevelInitialized)
      .method<Object>("onTick",
                      [](Object& self, Args a) {
                        invoke(me(self), "tick", arg(a, 0));
                        turnPointer(self, arg(a, 0).asNumber(0));
                      })
      .method<Object>("onClick",
                      [](Object& self, Args) {
                        // One click opens the dial and the next one, while the pointer is turning,
                        // takes the source under it. Object's onClick is not called.
                        if (self.get(K::choosing).truthy())
                          makeChoice(self);
                        else
                          showChooser(self);
                      })
      .method<Object>("showChooser", [](Object& self, Args) { showChooser(self); })
      .method<Object>("hideChooser", [](Object& self, Args) { hideChooser(self); })
      .method<Object>("updateIcons", [](Object& self, Args) { updateIcons(self); })
      .method<Object>("makeChoice", [](Object& self, Args) { makeChoice(self); });
}

}  // namespace

// Each of the three classes builds on Object and none uses another, so their order here is free.
void installIngredientChoosers() {
  installBrowser();
  installGroup();
  installSpinner();
}

}  // namespace lo
