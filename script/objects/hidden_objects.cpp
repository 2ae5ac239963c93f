// Objects found by a click: HiddenObjectAchievement advances an achievement of the profile and
// may vanish; HiddenObject is one of the objects of a hidden object event, clickable while its
// event runs, and pops away when found.
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/animation.h"
#include "platform/core/node.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Reads the player afresh on each call and answers nil while there is none, so both callers test
// isTable() before they invoke anything on the result.
Value achievementManager() {
  Value player = global("player");
  return player.isTable() ? player[K::achievementManager] : Value();
}

Value scaleStep(double scale, double ms, const char* ease) {
  return Value(record({{K::scale, scale}, {K::duration, ms}, {K::ease, ease}}));
}

// The parent's init runs first, so the fields read here are as it leaves them. Both flags are then
// stored as real booleans, a missing one as false. An achievement already reached hides the object
// at once, but only with hideWhenAchieved set, an id given and a manager present.
void initAchievement(Object& object, Args a) {
  callSuper("HiddenObjectAchievement", K::init, object, a);
  Value s(&object);
  Table& t = *s.asTable();
  t.set(K::hideWhenFound, s[K::hideWhenFound].truthy());
  t.set(K::hideWhenAchieved, s[K::hideWhenAchieved].truthy());
  t.set(K::clickable, true);
  Value id = s[K::achievement], manager = achievementManager();
  if (!t.get(K::hideWhenAchieved).truthy() || id.isNil() || !manager.isTable()) return;
  Value entry = first(invoke(manager, K::getAchievement, id));
  if (!entry.isTable() || !entry[K::achieved].truthy()) return;
  if (GameNode* n = asNode(s)) {
    n->obsolete = true;
    n->visible = false;
  }
}

// Progress is added before the pop starts and whether or not the object vanishes. With
// hideWhenFound it grows to 1.1 in 100 ms, shrinks to 0.01 in 300 ms and then turns invisible.
Values clickAchievement(Object& object, Args) {
  Value s(&object), id = s[K::achievement], manager = achievementManager();
  if (id.isNil()) return {true};
  tellLevel("hidden " + toText(s[K::name]) + " found " + toText(id));
  if (manager.isTable()) invoke(manager, K::addProgress, id);
  GameNode* n = asNode(s);
  if (!n || !s[K::hideWhenFound].truthy()) return {true};
  animateSteps(n, {scaleStep(1.1, 100, "easeOut"), scaleStep(0.01, 300, "easeIn"),
                   Value(record({{K::visible, false}}))});
  return {true};
}

void initHidden(Object& object, Args) {
  Value s(&object);
  s.asTable()->set(K::startHidden, s[K::startHidden].truthy());
}

void hiddenInitialize(Object& object, Args a) {
  Value s(&object);
  // Kept for clickHidden, which passes a step of this event.
  s.asTable()->set(K::event, arg(a, 0));
  GameNode* n = asNode(s);
  if (!n) return;
  n->visible = !s[K::startHidden].truthy();
  n->clickable = false;
  s.asTable()->set(K::anchor, "center");
}

void show(Object& object, Args) {
  GameNode* n = asNode(Value(&object));
  if (!n || n->visible) return;
  // Alpha drops to 0 before the node turns visible, so the fade starts from nothing. A node that
  // already shows has returned above and does not fade in again.
  n->alpha = 0;
  n->visible = true;
  animateSteps(n, {Value(record({{K::alpha, 1}, {K::duration, 500}}))});
}

Values clickHidden(Object& object, Args) {
  Value s(&object);
  invoke(s[K::event], K::passStep);
  if (GameNode* n = asNode(s)) {
    // Cleared at once, because the object stays visible through the 500 ms of both scale steps and
    // another click in that time would pass another step.
    n->clickable = false;
    animateSteps(n, {scaleStep(1.2, 200, "easeIn"), scaleStep(0.01, 300, "easeOut"),
                     Value(record({{K::visible, false}}))});
  }
  return {true};
}

void setClickable(Args a, bool on) {
  if (GameNode* n = asNode(arg(a, 0))) n->clickable = on;
}

}  // namespace

void installHiddenObjects() {
  scriptClass("HiddenObjectAchievement", "Object")
      .method<Object>("init", initAchievement)
      .method<Object>("onClick", clickAchievement);
  scriptClass("HiddenObject", "Object")
      .method<Object>("init", initHidden)
      .method<Object>("onEventInitialize", hiddenInitialize)
      .method("onEventStart",
              [](Args a) {
                // Registered without <Object>, so a[0] is the object itself. The <Object> methods
                // get the object as a parameter of its own and their arguments start after it.
                invoke(arg(a, 0), K::show);
                setClickable(a, true);
              })
      .method("onEventEnded", [](Args a) { setClickable(a, false); })
      .method<Object>("show", show)
      .method<Object>("onClick", clickHidden);
}

}  // namespace lo
