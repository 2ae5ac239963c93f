#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"
#include "platform/core/widgets.h"
#include "platform/level/balloon_dialog.h"
#include "platform/level/level.h"
#include "platform/tasks/task.h"
#include "platform/tasks/task_system.h"

namespace lo {

namespace {

double gMouseX = 0, gMouseY = 0;

// A press on a scrollable panel drags it until the release; a release that moved the content
// further than the slop ends a drag, not a click.
constexpr double kDragSlop = 12;
struct Drag {
  Ref<ScrollPanel> panel;
  double lastX = 0, lastY = 0, moved = 0;
};
Drag gDrag;

// The button a press holds down until the release: its `state` is 2 meanwhile and 0 after, and
// the release tells it (`onMouseLeftUp`) wherever the pointer then is. A button whose `state`
// means something else (a switch's, or any that is no number) keeps it.
Ref<Button> gHeld;

void holdButton(GameNode* hit) {
  auto* button = fastCast<Button>(hit);
  gHeld = Ref<Button>(button);
  if (!button) return;
  Value state = button->get(K::state);
  if (!fastCast<Switch>(button) && (state.isNil() || state.isNumber())) button->set(K::state, 2);
}

void releaseHeld(double x, double y) {
  Ref<Button> held = std::move(gHeld);
  gHeld = Ref<Button>();
  if (!held) return;
  if (Value state = held->get(K::state); !fastCast<Switch>(held.get()) && state.isNumber())
    held->set(K::state, 0);
  if (held->deleted) return;
  const Value args[] = {Value(x), Value(y)};
  callHook(held.get(), K::onMouseLeftUp, Args(args, 2));
}

void beginDrag(double x, double y) {
  gDrag = Drag{};
  ScrollPanel* p = scrollPanelAt(x, y);
  if (!p) return;
  gDrag.panel = Ref<ScrollPanel>(p);
  gDrag.lastX = x;
  gDrag.lastY = y;
  p->isTouching = true;
}

void dragTo(double x, double y) {
  if (!gDrag.panel) return;
  if (gDrag.panel->deleted) {
    gDrag = Drag{};
    return;
  }
  // The content moves in the panel's own units, however the panel is scaled on the screen.
  double fromX = gDrag.lastX, fromY = gDrag.lastY, toX = x, toY = y;
  gDrag.panel->toLocal(fromX, fromY);
  gDrag.panel->toLocal(toX, toY);
  gDrag.panel->dragBy(toX - fromX, toY - fromY);
  gDrag.moved += std::abs(gDrag.panel->vertical ? y - gDrag.lastY : x - gDrag.lastX);
  gDrag.lastX = x;
  gDrag.lastY = y;
}

// Ends a drag; true when it moved far enough to be no click.
bool endDrag(double x, double y) {
  if (!gDrag.panel) return false;
  dragTo(x, y);
  bool dragged = gDrag.moved > kDragSlop;
  gDrag.panel->isTouching = false;
  gDrag = Drag{};
  return dragged;
}

Value self(GameNode* n) {
  return Value(static_cast<Table*>(n));
}

bool takesInput(const GameNode* n) {
  if (n->deleted || !n->visible) return false;
  if (auto* d = fastCast<const Dialog>(n)) return d->live();
  return true;
}

// A node's hit test, or the one an object put in its place with `setIsInside` (a function of
// the object and the point).
bool hits(GameNode* n, double x, double y) {
  Value override = n->rawget(K::isInsideOverride);
  if (!override.isCallable()) return n->hitTest(x, y);
  const Value args[] = {self(n), Value(x), Value(y)};
  Values r = protectedCall(override, Args(args, 3), "isInsideOverride");
  return !r.empty() && r[0].truthy();
}

// What a clip rectangle hides takes no press: a list's rows scrolled out of its frame.
bool insideClip(const GameNode* n, double x, double y) {
  if (!n->clipRect) return true;
  const auto& c = *n->clipRect;
  n->toLocal(x, y);
  return x >= c.x && x <= c.x + c.width && y >= c.y && y <= c.y + c.height;
}

double priorityOf(GameNode* n) {
  Value p = n->get(K::isInsidePriority);
  return p.isNumber() ? p.asNumber() : 0;
}

// The children in the order they are asked: a higher `isInsidePriority` first, then reverse
// drawing order (later children above earlier ones).
std::vector<GameNode*> askingOrder(GameNode* n) {
  const auto& kids = n->children();
  std::vector<std::pair<double, GameNode*>> ranked;
  ranked.reserve(kids.size());
  bool ranks = false;
  for (size_t i = kids.size(); i-- > 0;) {
    ranked.emplace_back(priorityOf(kids[i].get()), kids[i].get());
    ranks = ranks || ranked.back().first != 0;
  }
  if (ranks)
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<GameNode*> out;
  out.reserve(ranked.size());
  for (const auto& [priority, node] : ranked) out.push_back(node);
  return out;
}

// Children above their parent. A shown, visible modal dialog sets `blocked`: nothing beneath it
// gets the click.
GameNode* topmostIn(GameNode* n, double x, double y, bool& blocked) {
  if (!takesInput(n) || !insideClip(n, x, y)) return nullptr;
  for (GameNode* c : askingOrder(n)) {
    if (GameNode* hit = topmostIn(c, x, y, blocked)) return hit;
    if (blocked) return nullptr;
    auto* d = fastCast<Dialog>(c);
    if (d && d->live() && d->visible && self(d)[K::modal].truthy()) {
      blocked = true;
      return nullptr;
    }
  }
  if (n->clickable && n->enabled && hits(n, x, y)) return n;
  return nullptr;
}

// A shown part of a speech balloon of the level's floor under the point. Balloons take clicks
// before the floor's objects, wherever their owner stands in the tree, so that an answer balloon
// is answerable while a click guard or a customer covers it.
GameNode* balloonPartAt(GameNode* n, double x, double y) {
  if (!takesInput(n)) return nullptr;
  if (auto* b = fastCast<BalloonDialog>(n)) {
    bool blocked = false;
    return b->shown && !b->hiding ? topmostIn(b, x, y, blocked) : nullptr;
  }
  for (GameNode* c : askingOrder(n))
    if (GameNode* hit = balloonPartAt(c, x, y)) return hit;
  return nullptr;
}

bool inside(const GameNode* n, const GameNode* ancestor) {
  for (; n; n = n->parent())
    if (n == ancestor) return true;
  return false;
}

// Whether a screen point lies on the node or on one of its shown parts, clickable or not.
bool covers(const GameNode* n, double x, double y) {
  if (n->deleted || !n->visible) return false;
  if (n->hitTest(x, y)) return true;
  return std::any_of(n->children().begin(), n->children().end(),
                     [&](const Ref<GameNode>& c) { return covers(c.get(), x, y); });
}

// Shown dialogs from the top down to the first modal one.
std::vector<Ref<Dialog>> inputDialogs() {
  std::vector<Ref<Dialog>> out;
  const auto& live = scenes().shownDialogs();
  for (size_t i = live.size(); i-- > 0;) {
    Dialog* d = live[i].get();
    if (!d->live() || !d->shownInTree()) continue;
    out.emplace_back(d);
    if (self(d)[K::modal].truthy()) break;
  }
  return out;
}

void mouseDown(double x, double y) {
  for (auto& d : inputDialogs()) {
    const Value args[] = {Value(x), Value(y)};
    callHook(d.get(), K::onMouseLeftDown, Args(args, 2));
  }
}

bool isModal(const Ref<Dialog>& d) {
  return self(d.get())[K::modal].truthy();
}

// The running task system hears every click that no modal dialog keeps from the scene; true
// when a task took it.
bool clickTasks() {
  Value ts = global(K::taskSystem.str());
  if (!ts.isTable() || !ts[K::click].isCallable()) return false;
  Values r = protectedCall(ts, K::click, {});
  return !r.empty() && r[0].truthy();
}

// A button of a dialog or a balloon (the answer buttons) answers its own click before any
// running task may take it as a plain click.
bool onDialogButton(const GameNode* hit) {
  if (!fastCast<const Button>(hit)) return false;
  for (const GameNode* n = hit->parent(); n; n = n->parent())
    if (fastCast<const Dialog>(n) || fastCast<const BalloonDialog>(n)) return true;
  return false;
}

// The level hears every click that lands in it, on one of its objects or on nothing.
void clickLevel(GameNode* hit, double x, double y) {
  Level* level = currentLevel();
  if (!level || level->deleted || !inside(level, scenes().current())) return;
  if (hit && !inside(hit, level)) return;
  Value lv = self(level);
  if (!lv[K::handleClick].isCallable()) return;
  protectedInvoke(lv, K::handleClick, hit ? self(hit) : Value(), Value(x), Value(y));
}

// A press on the target of a hint arrow (the node hit or one it lies in) follows that arrow.
void followArrows(GameNode* hit) {
  Value hints = global(K::hints.str());
  if (!hints.isTable() || !hints[K::followArrow].isCallable()) return;
  Table* arrows = hints[K::arrows].asTable();
  if (!arrows || arrows->length() == 0) return;
  for (GameNode* n = hit; n; n = n->parent())
    if (first(protectedInvoke(hints, K::followArrow, self(n))).truthy()) return;
}

// The release that ends a click: a click outside a dialog that closes on one, the hint arrows,
// then the running tasks, the node hit and the level's listeners.
void release(double x, double y) {
  if (GameNode* t = scenes().transition(); t && t->visible) return;
  Ref<GameNode> hit(hitTestScene(x, y));
  auto dialogs = inputDialogs();
  if (!dialogs.empty() && !covers(dialogs.front().get(), x, y) &&
      self(dialogs.front().get())[K::closeOnClickOutside].truthy()) {
    closeDialog(*dialogs.front());
    return;
  }
  bool modal = std::any_of(dialogs.begin(), dialogs.end(), isModal);
  bool onDialog = std::any_of(dialogs.begin(), dialogs.end(),
                              [&](const Ref<Dialog>& d) { return inside(hit.get(), d.get()); });
  bool answer = onDialogButton(hit.get());
  if (!modal && !onDialog && !answer) followArrows(hit.get());
  if (!modal && !answer && clickTasks()) return;
  if (hit) {
    if (auto* sw = fastCast<Switch>(hit.get())) {
      sw->state = !sw->state;
      const Value args[] = {Value(sw->state)};
      callHook(sw, K::valueChanged, Args(args, 1));
    }
    const Value args[] = {Value(x), Value(y)};
    callHook(hit.get(), K::onClick, Args(args, 2));
  }
  if (!modal && !onDialog && !answer) clickLevel(hit.get(), x, y);
}

void key(const std::string& code) {
  auto dialogs = inputDialogs();
  for (auto& d : dialogs) {
    const Value args[] = {Value(code)};
    callHook(d.get(), K::onKeyDown, Args(args, 1));
  }
  if (code != "escape" && code != "27") return;
  if (!dialogs.empty() && !self(dialogs.front().get())[K::closeOnEscape].isFalse()) {
    closeDialog(*dialogs.front());
    return;
  }
  // The skip key: what no dialog takes skips the running stories.
  if (std::none_of(dialogs.begin(), dialogs.end(), isModal))
    if (TaskSystem* ts = taskSystem()) ts->requestSkip();
}

// The topmost node of that name that takes input, in reverse drawing order.
GameNode* topmostNamed(GameNode* n, const std::string& name) {
  if (!takesInput(n)) return nullptr;
  const auto& kids = n->children();
  for (size_t i = kids.size(); i-- > 0;)
    if (GameNode* found = topmostNamed(kids[i].get(), name)) return found;
  return n->name == name ? n : nullptr;
}

}  // namespace

bool placeOnTarget(InputEvent& e) {
  Scene* s = scenes().current();
  GameNode* n = s ? topmostNamed(s, e.key) : nullptr;
  if (!n) return false;
  e.kind = InputEvent::Kind::Click;
  double fx, fy;
  anchorFractions(n->anchor, fx, fy);
  e.x = (0.5 - fx) * n->width;
  e.y = (0.5 - fy) * n->height;
  n->toGlobal(e.x, e.y);
  return true;
}

GameNode* hitTestScene(double x, double y) {
  if (GameNode* t = scenes().transition(); t && t->visible) return nullptr;
  Scene* s = scenes().current();
  bool blocked = false;
  GameNode* hit = s ? topmostIn(s, x, y, blocked) : nullptr;
  Level* level = currentLevel();
  GameNode* floor = level && !level->deleted ? level->gameLayer.get() : nullptr;
  if (blocked || !floor || !inside(floor, s) || (hit && !inside(hit, floor))) return hit;
  GameNode* part = balloonPartAt(floor, x, y);
  return part ? part : hit;
}

void deliver(const InputEvent& e) {
  if (e.kind != InputEvent::Kind::Key) {
    gMouseX = e.x;
    gMouseY = e.y;
  }
  switch (e.kind) {
    case InputEvent::Kind::Click:
      mouseDown(e.x, e.y);
      release(e.x, e.y);
      break;
    case InputEvent::Kind::MouseDown:
      mouseDown(e.x, e.y);
      holdButton(hitTestScene(e.x, e.y));
      beginDrag(e.x, e.y);
      break;
    case InputEvent::Kind::Release:
      releaseHeld(e.x, e.y);
      if (!endDrag(e.x, e.y)) release(e.x, e.y);
      break;
    case InputEvent::Kind::Move:
      dragTo(e.x, e.y);
      break;
    case InputEvent::Kind::Key:
      key(e.key);
      break;
    case InputEvent::Kind::ClickOn:
      if (InputEvent placed = e; placeOnTarget(placed)) deliver(placed);
      break;
  }
}

void installInput() {
  gMouseX = gMouseY = 0;
  gDrag = Drag{};
  gHeld = Ref<Button>();
  globalTable("QF").rawset(
      Value("getMouseCursorPos"),
      fn([](Args) -> Values { return {pointValue(gMouseX, gMouseY)}; }, "getMouseCursorPos"));
}

}  // namespace lo
