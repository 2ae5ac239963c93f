// MiniGame: the panel of one minigame opening. It builds its step controls and decoration from
// the definition, counts the steps they report, closes 400 ms after the last one (with the quick
// bonus when that came soon enough) or fails once its clock passes the timeout, and tells the
// level, the running events and the waiting minigame task.
//
// Decided here:
// - The dialog stays alive until its `onTick` returns (the scene ticks a held snapshot of its
//   dialogs), so the success path still reads its position after `deActivateMiniGame` removed it.
// - The sequential reveal shows the next item only when it is a button; any other item there is
//   skipped (nothing is revealed for it) instead of failing.
// - The success hook `showPositiveFeedbackOnMinigameCompleted` runs at once: the dialog leaves
//   the tree in the same tick, where an animation of it would never run.
// - A slider's looping sound stops when the dialog is removed.
#include <cmath>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "platform/core/audio.h"
#include "platform/core/dialog.h"
#include "platform/core/keys.h"
#include "script/keys.h"
#include "script/minigames/minigame_support.h"
#include "script/minigames/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Runs one minigame panel from construction to removal. Init copies the definition's items, builds
// controls and decoration between a background and a border, and counts the controls as steps;
// start then applies the trait and the position. Controls call back by method name to report steps
// or move frame strips. The clock in onTick sees allStepsDone and ends in success, or ends in
// failure on timeout. The finished flag keeps either ending from running twice, and
// linkedFrameStripImage holds the nodes whose frames are being driven.
constexpr double kTimeoutMs = 100000, kFinishDelayMs = 400;
// The filled background and the border share this size, and start copies the background's size to
// the dialog.
constexpr double kPanelWidth = 986, kPanelHeight = 884;

Value me(Dialog& d) {
  return Value(static_cast<Table*>(&d));
}

Value frame(const char* name, const char* image, double x) {
  return Value(record({{K::class_, "BorderSprite"},
                       {K::name, name},
                       {K::image, image},
                       {K::x, x},
                       {K::width, kPanelWidth},
                       {K::height, kPanelHeight},
                       {"borderLeft", 70},
                       {"borderRight", 70},
                       {"borderTop", 60},
                       {"borderBottom", 75}}));
}

// Returns the node that was made, which the builders below test before they use it.
Value addChild(const Value& parent, const Value& decl) {
  return first(invoke(parent, "addChild", decl));
}

// Nil when the registry is not a table.
Value controlDeclaration(const char* id) {
  Value reg = global("minigames");
  return reg.isTable() ? reg[Value(id)] : Value();
}

bool isA(const Value& v, const char* cls) {
  return v.isTable() && derivesFrom(v, cls);
}

// The item as the dialog keeps it: its keys, its place in the list and the definition's flag.
Ref<Table> ownItem(const Value& item, size_t id, bool sequential) {
  // A shallow copy: the dialog writes id, ordinal and element into its items, and these must not
  // end up in the definition that another opening will read. The two keys set after the copy win
  // over equal names in the definition.
  Ref<Table> own = Table::make();
  item.asTable()->forEach([&](const Value& k, const Value& v) { own->rawset(k, v); });
  own->rawset(K::id, double(id));
  own->rawset(K::sequential, sequential);
  return own;
}

// Replaces the control's empty afterClick; buttonClick calls it with the control as first
// argument.
Values afterClick(Args a) {
  invoke(minigameOf(arg(a, 0)), "stepDone");
  return {};
}

// The ordinal counts down from the number of typed items: with 4 of them, id 1 gets 4 and id 4
// gets 1. It has to be in the item before setup, which turns it into the label. In a sequential
// minigame item 1 alone starts visible among the buttons.
void buildButton(const Value& self, Table& item, double totalSteps, bool sequential) {
  item.rawset(K::ordinal, totalSteps - item.rawget(K::id).asNumber() + 1);
  Value ctl = addChild(self, controlDeclaration("button"));
  if (!ctl.isTable()) return;
  item.rawset(K::element, ctl);
  invoke(ctl, "setup", Value(&item));
  put(ctl, K::afterClick, fn(afterClick, "afterClick"));
  if (sequential && item.rawget(K::id).asNumber() != 1) put(ctl, K::visible, false);
}

// Items are built from last to first, so the first entry in sliders is the slider with the highest
// id. In a sequential minigame that one starts visible, the others hidden, and stepDoneSlider
// works through the list from its front.
void buildSlider(const Value& self, Table& item, bool sequential) {
  Value ctl = addChild(self, controlDeclaration("slider"));
  if (!ctl.isTable()) return;
  item.rawset(K::element, ctl);
  invoke(ctl, "setup", Value(&item));
  Table& sliders = rawTableAt(*self.asTable(), K::sliders);
  if (sequential && sliders.length() > 0) put(ctl, K::visible, false);
  sliders.push(ctl);
}

void buildHold(const Value& self, Table& item) {
  Value ctl = addChild(self, controlDeclaration("hold"));
  if (!ctl.isTable()) return;
  item.rawset(K::element, ctl);
  invoke(ctl, "setup", Value(&item));
  Table& front = rawTableAt(*self.asTable(), K::itemsInFrontOfBorder);
  GameNode* node = asNode(ctl);
  // The order here is the order in which bringToFront adds them again: gutter, backdrop, button.
  // The hold keeps references to its bar, fill and button in fields, so it goes on working after
  // they leave it.
  for (const Value& part : {ctl[K::bar], nodeValue(node ? node->findChild("mg_bg_hold") : nullptr),
                            ctl[K::sliderButton]})
    if (part.isTable()) front.push(part);
}

// Step 7: the hold parts go in front of the frame, where they were on the panel.
void bringToFront(const Value& self) {
  Table& front = rawTableAt(*self.asTable(), K::itemsInFrontOfBorder);
  for (size_t i = 1; i <= front.length(); ++i) {
    GameNode* part = asNode(front.rawget(Value(double(i))));
    if (!part) continue;
    // The part's own origin is taken to global and then to dialog coordinates while it still hangs
    // on its old parent. Measured after addChild, the old place would be lost.
    double x = 0, y = 0;
    part->toGlobal(x, y);
    GameNode* dialog = asNode(self);
    dialog->toLocal(x, y);
    dialog->addChild(Ref<GameNode>(part));
    part->x = x;
    part->y = y;
  }
}

// Builds from back to front: filled background, items, border, then the hold parts. Each control
// reads CallBackActive in its own init, so that global is set before the first child is added.
Values init(Dialog& d, Args a) {
  Value self = me(d), desc = arg(a, 0);
  callSuper("MiniGame", K::init, d, a);
  d.name = "MiniGame";
  setGlobal("CallBackActive", self);
  put(self, K::timeout, kTimeoutMs);
  put(self, K::finishDelay, kFinishDelayMs);
  addChild(self, frame("background", "images/gui/minigames/mg_bg_filled", 0));
  put(self, K::timer, 0);
  put(self, K::steps, 0);
  put(self, K::stepsCompleted, 0);
  put(self, K::sliders, Value(Table::make()));
  put(self, K::itemsInFrontOfBorder, Value(Table::make()));
  put(self, K::modal, false);
  put(self, K::doDarkenBackground, false);
  Table* items = desc[K::items].asTable();
  bool sequential = desc[K::sequential].truthy();
  Ref<Table> own = Table::make();
  double total = 0;
  size_t n = items ? items->length() : 0;
  for (size_t i = 1; i <= n; ++i) {
    Value item = items->rawget(Value(double(i)));
    if (!item.isTable()) item = Value(Table::make());
    // Counts items that name a type, known control or not, and serves the ordinals. The number of
    // steps to complete is counted separately below.
    if (!item[K::type].isNil()) ++total;
    own->push(Value(ownItem(item, i, sequential)));
  }
  put(self, K::totalSteps, total);
  put(self, K::items, Value(own));
  // Going backwards adds item 1 last. With no items, i starts at 0 and the loop is skipped.
  for (size_t i = n; i >= 1; --i) {
    Table& item = *own->rawget(Value(double(i))).asTable();
    std::string type = toText(item.rawget(K::type));
    if (type == "Button") {
      buildButton(self, item, total, sequential);
    } else if (type == "Slider") {
      buildSlider(self, item, sequential);
    } else if (type == "Hold") {
      buildHold(self, item);
    } else {
      // Decoration is added from the definition's entry instead of the copy, so it does not get
      // the id and sequential keys. It adds no step.
      addChild(self, items->rawget(Value(double(i))));
      continue;
    }
    // A control that could not be built leaves element nil and is not counted; otherwise the panel
    // would wait for a step nobody can report.
    if (!item.rawget(K::element).isNil()) put(self, K::steps, number(self, K::steps) + 1);
  }
  addChild(self, frame("background_border", "images/gui/minigames/mg_bg", -2));
  bringToFront(self);
  Value level = global("level");
  // Both bonus values are read once at opening, so a change in the level's values during play does
  // not affect this panel.
  put(self, K::quickBonusTime,
      level.isTable() ? first(invoke(level, "calcValueI", "minigameQuickBonusTime")) : Value(0));
  put(self, K::quickBonus,
      level.isTable() ? first(invoke(level, "calcValueI", "minigameQuickBonus")) : Value(0));
  put(self, K::started, false);
  put(self, K::finished, false);
  // Cleared here, so setupCustomerBackground has to be called after init and before start to have
  // an effect.
  put(self, K::minigameTraits, Value());
  return {};
}

// Shows the art that matches the trait, then takes over size and place. The default art is hidden
// just when the trait's own art exists, so an unknown trait keeps the default.
Values start(Dialog& d, Args) {
  Value self = me(d);
  put(self, K::started, true);
  GameNode* background = d.findChild("background");
  put(self, K::background, nodeValue(background));
  std::string traits = toText(self[K::minigameTraits]);
  if (self[K::minigameTraits].isString() && !traits.empty()) {
    if (GameNode* art = d.findChild(traits)) {
      if (GameNode* plain = d.findChild("defaultTrait")) plain->visible = false;
      art->visible = true;
    }
    for (const char* prefix : {"lipstick", "ch6foot"}) {
      GameNode* part = d.findChild(std::string(prefix) + traits);
      if (!part) continue;
      // The chosen part takes the bare prefix as its name, so a lookup for "lipstick" finds it
      // whichever trait was picked. The first prefix that matches ends the search.
      part->name = prefix;
      part->visible = true;
      break;
    }
  }
  if (background) {
    d.width = background->width;
    d.height = background->height;
  }
  // The queue's point in global coordinates places the panel.
  Value at = self[K::location];
  if (at.isTable()) {
    d.x = number(at, K::x);
    d.y = number(at, K::y);
  }
  return {};
}

// The flag is set at the moment the count equals the steps, and onTick reads it. A panel without
// steps does not get here and ends by timeout.
void countStep(const Value& self) {
  double done = number(self, K::stepsCompleted) + 1;
  put(self, K::stepsCompleted, done);
  if (done == number(self, K::steps)) put(self, K::allStepsDone, true);
}

bool stepsLeft(const Value& self) {
  return self[K::sequential].truthy() && number(self, K::stepsCompleted) < number(self, K::steps);
}

// Used by buttons and holds. The count is raised first, so after the first step it is 1 and item 2
// is the next to show.
Values stepDone(Dialog& d, Args) {
  Value self = me(d);
  countStep(self);
  if (!stepsLeft(self)) return {};
  Value item = self[K::items][Value(number(self, K::stepsCompleted) + 1)];
  Value element = item.isTable() ? item[K::element] : Value();
  if (isA(element, "MiniGameButton")) put(element, K::visible, true);
  return {};
}

Values stepDoneSlider(Dialog& d, Args) {
  Value self = me(d);
  countStep(self);
  if (!stepsLeft(self)) return {};
  // The link is dropped so that the next slider can attach its own strip; link refuses while one
  // is present. After the last step this is not reached and the finished picture stays.
  put(self, K::linkedFrameStripImage, Value());
  Table& sliders = rawTableAt(d, K::sliders);
  if (sliders.length() == 0) return {};
  put(sliders.rawget(Value(1)), K::visible, false);
  // Moves the list up by one: A, B, C becomes B, C, C, and clearing the last place leaves B, C.
  // The new first slider is then shown.
  for (size_t i = 1; i < sliders.length(); ++i)
    sliders.rawset(Value(double(i)), sliders.rawget(Value(double(i + 1))));
  sliders.rawset(Value(double(sliders.length())), Value());
  if (sliders.length() > 0) put(sliders.rawget(Value(1)), K::visible, true);
  return {};
}

// Links the named children (one name or a list) unless a link is there; true when it linked.
bool link(Dialog& d, const Value& names) {
  // The first link wins, which makes it cheap to call on each slider tick. An empty list does not
  // count as a link, so names that found no node are looked up again next time.
  Value linked = d.get(K::linkedFrameStripImage);
  if (linked.isTable() && linked.asTable()->length() > 0) return false;
  Ref<Table> nodes = Table::make();
  auto take = [&](const Value& name) {
    if (GameNode* n = name.isString() ? d.findChild(name.str()) : nullptr) nodes->push(Value(n));
  };
  if (Table* list = names.asTable())
    for (size_t i = 1; i <= list->length(); ++i) take(list->rawget(Value(double(i))));
  else
    take(names);
  d.set(K::linkedFrameStripImage, Value(nodes));
  return true;
}

// Does nothing when no strip is linked, so callers need no test of their own.
template <class F>
void eachLinked(Dialog& d, F f) {
  Table* linked = d.get(K::linkedFrameStripImage).asTable();
  for (size_t i = 1; linked && i <= linked->length(); ++i)
    if (GameNode* n = asNode(linked->rawget(Value(double(i))))) f(*n);
}

// Maps a fraction to a frame for each linked node by its own frame count. With 8 frames, 0.5 gives
// frame 4; a fraction of 1 would give 8, one past the end, so it is set to 7.
Values stepSliderFrameStrip(Dialog& d, Args a) {
  link(d, arg(a, 0));
  double fraction = arg(a, 1).asNumber(0);
  eachLinked(d, [&](GameNode& n) {
    double frames = number(Value(&n), K::frameCount, 1);
    n.frame = fraction == 1 ? int(frames - 1) : int(std::floor(fraction * frames));
  });
  return {};
}

// Frame 0 is on show after this, so the next click has to bring frame 1.
Values resetButtonFrameStrip(Dialog& d, Args) {
  eachLinked(d, [](GameNode& n) { n.frame = 0; });
  d.set(K::nextFrameButton, 1);
  return {};
}

// Several buttons may name a strip during setup. Just the call that makes the link resets the
// frames; the others leave it alone.
Values initButtonFrameStrip(Dialog& d, Args a) {
  if (link(d, arg(a, 0))) invoke(me(d), "resetButtonFrameStrip");
  return {};
}

// The first linked node sets the limit for all. With 4 frames the clicks show 1, 2 and 3, after
// which next is 4 and further clicks change nothing.
Values stepButtonFrameStrip(Dialog& d, Args) {
  Table* linked = d.get(K::linkedFrameStripImage).asTable();
  GameNode* lead = linked ? asNode(linked->rawget(Value(1))) : nullptr;
  double next = number(me(d), K::nextFrameButton);
  if (!lead || next > number(Value(lead), K::frameCount, 1) - 1) return {};
  eachLinked(d, [&](GameNode& n) { n.frame = int(next); });
  d.set(K::nextFrameButton, next + 1);
  return {};
}

// The hold and slider controls take their frame from the dialog, before its clock.
void tickControls(Dialog& d, double dt) {
  // The controls are collected before any is ticked, because a tick runs script that could change
  // the child list during the walk. One deleted by an earlier tick is passed over.
  std::vector<Value> due;
  for (const auto& c : d.children()) {
    Value v(static_cast<Table*>(c.get()));
    if (isA(v, "MiniGameHold") || isA(v, "MiniGameSlider")) due.push_back(v);
  }
  for (const Value& c : due)
    if (!asNode(c)->deleted) invoke(c, K::onTick, dt);
}

// Runs once, from onTick. The event is triggered while finished is still unset; the flag is then
// set before the level is told to take the panel down.
void succeed(Dialog& d) {
  Value self = me(d);
  if (Value em = global("eventManager"); em.isTable()) invoke(em, "eventTrigger", "Minigame", self);
  put(self, K::finished, true);
  if (Value am = global("player.achievementManager"); am.isTable())
    invoke(am, "addProgress", "ACHIEVEMENT_15");
  invoke(self, "showPositiveFeedbackOnMinigameCompleted");
  Value level = global("level");
  if (level.isTable()) invoke(level, "deActivateMiniGame", self);
  Value task = global("CurrentMinigameTask");
  // Another panel's task may be the current one, so the task is told just when it waits for this
  // very dialog.
  if (task.isTable() && task["minigameDialog"] == self) invoke(task, "minigameDelivered");
  // The timer includes the closing delay, which is taken off so that the player's own time counts.
  // A close at 5410 is judged as 5010, and must be below the bonus time.
  if (level.isTable() &&
      number(self, K::timer) - number(self, K::finishDelay) < number(self, K::quickBonusTime))
    invoke(level, "createBonusFloater",
           Value(record({{K::score, number(self, K::quickBonus)},
                         {"textId", "QUICK_BONUS"},
                         {K::x, d.x},
                         {K::y, d.y}})));
}

Values onTick(Dialog& d, Args a) {
  Value self = me(d);
  double dt = arg(a, 0).asNumber(0);
  // Controls come first, so a step reported in this frame is already seen by the check below. A
  // paused level stops the clock but not this call.
  tickControls(d, dt);
  Value level = global("level");
  if (level.isTable() && level[K::isPaused].truthy()) return {};
  if (self[K::finished].truthy()) return {};
  double timer = number(self, K::timer) + dt;
  put(self, K::timer, timer);
  if (self[K::allStepsDone].truthy()) {
    // Noted on the first tick that sees all steps done. If that is at 5000, success comes on the
    // first tick later than 5400.
    if (self[K::finishTime].isNil()) put(self, K::finishTime, timer);
    if (timer > number(self, K::finishTime) + number(self, K::finishDelay)) succeed(d);
  } else if (timer > number(self, K::timeout)) {
    put(self, K::finished, true);
    put(self, K::failed, true);
    if (level.isTable()) invoke(level, "deActivateMiniGame", self);
  }
  return {};
}

// Loops are stopped before the removal, while the sliders can still be reached by walking the
// dialog's tree.
Values remove(Dialog& d, Args) {
  for (GameNode* n = d.getNext(&d); n; n = n->getNext(&d))
    if (isA(Value(static_cast<Table*>(n)), "MiniGameSlider") && audio().loopOn(n))
      invoke(nodeValue(n), "stopLoopSample");
  d.remove();
  return {};
}

}  // namespace

// Controls call the step and frame strip methods by these names, so a rename here must be matched
// there. Since remove is overridden, a removal that goes through the script method also stops
// slider loops.
void installMinigameDialog() {
  scriptClass("MiniGame", "TorDialog")
      .method<Dialog>("init", init)
      .method<Dialog>("setupCustomerBackground",
                      [](Dialog& d, Args a) { d.set(K::minigameTraits, arg(a, 0)); })
      .method<Dialog>("start", start)
      .method<Dialog>("stepDone", stepDone)
      .method<Dialog>("stepDoneSlider", stepDoneSlider)
      .method<Dialog>("initButtonFrameStrip", initButtonFrameStrip)
      .method<Dialog>("stepButtonFrameStrip", stepButtonFrameStrip)
      .method<Dialog>("resetButtonFrameStrip", resetButtonFrameStrip)
      .method<Dialog>("stepSliderFrameStrip", stepSliderFrameStrip)
      .method<Dialog>(
          "getChildFromParent",
          [](Dialog& d, Args a) -> Values { return {nodeValue(d.findChild(toText(arg(a, 0))))}; })
      .method<Dialog>("onTick", onTick)
      .method<Dialog>("remove", remove)
      .method("showPositiveFeedbackOnMinigameCompleted", [](Args) -> Values { return {}; });
}

}  // namespace lo
