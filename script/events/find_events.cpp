// HiddenObjectEvent: objects placed in the level become clickable when the event starts, and
// each one found passes a step. MouseEvent: the level's mice pop up one at a time, drawn at
// random; each one clicked passes a step and does not come back, one missed can fail a step.
#include "platform/core/node.h"
#include "script/events/event_support.h"
#include "script/events/register.h"

namespace lo {

namespace {

using namespace events;

void initHidden(Event& event, Args a) {
  callSuper("HiddenObjectEvent", K::init, event, a);
  Value s(&event);
  event.set(K::hiddenObjectNames, listOr(s[K::hiddenObjectNames]));
  event.set(K::hiddenObjects, Table::make());
}

void hiddenInitialize(Event& event, Args) {
  Value s(&event), names = s[K::hiddenObjectNames];
  Table& found = *s[K::hiddenObjects].asTable();
  for (double i = 1; i <= listLength(names); ++i) {
    Value obj = levelCall("getObject", at(names, i));
    if (!obj.isTable()) continue;
    found.push(obj);
    invoke(obj, K::onEventInitialize, s);
  }
  event.set(K::eventSteps, double(found.length()));
}

void setState(const Value& s, const char* state) {
  s.asTable()->set(K::eventState, state);
}

void initMouse(Event& event, Args a) {
  callSuper("MouseEvent", K::init, event, a);
  Value s(&event);
  Table& t = event;
  readNumbers(t, {{K::spawnDelay, 3000}, {K::showTime, 2000}});
  t.set(K::failWhenMiss, s[K::failWhenMiss].truthy());
  t.set(K::MouseObjects, Table::make());
  t.set(K::currentMouseIndex, 0);
  t.set(K::eventTimer, t.get(K::spawnDelay));
  setState(s, "spawn");
}

// A mouse under the event only runs its node's update: it no longer shows or hides by itself.
Values mouseTick(Args a) {
  return invoke(arg(a, 0), K::tick, arg(a, 1));
}

Values mouseClicked(Args a) {
  Value mouse = arg(a, 0), event = mouse[K::event];
  if (event.isTable()) invoke(event, K::mouseClick, mouse);
  return {true};
}

void mouseInitialize(Event& owner, Args) {
  Value s(&owner);
  Value mice = listOr(levelCall("getObjectsByExactType", "Mouse"));
  owner.set(K::MouseObjects, mice);
  owner.set(K::eventSteps, listLength(mice));
  for (double i = 1; i <= listLength(mice); ++i) {
    Table& mouse = *at(mice, i).asTable();
    mouse.set(K::event, s);
    mouse.set(K::onTick, fn(mouseTick, "onTick"));
    mouse.set(K::onClick, fn(mouseClicked, "onClick"));
  }
}

void selectNewMouse(Event& event, Args) {
  Value s(&event), mice = s[K::MouseObjects];
  double n = listLength(mice);
  if (s[K::ended].truthy() || n == 0) return;
  double index = drawIndex(n);
  Value mouse = at(mice, index);
  Table& t = event;
  t.set(K::currentMouse, mouse);
  t.set(K::currentMouseIndex, index);
  invoke(mouse, K::doShow);
  setState(s, "showing");
  t.set(K::eventTimer, s[K::showTime]);
}

void mouseEventTick(Event& event, Args a) {
  Value s(&event);
  Table& t = event;
  double timer = s[K::eventTimer].asNumber(0) - arg(a, 0).asNumber(0);
  t.set(K::eventTimer, timer);
  if (timer >= 0) return;
  if (s[K::eventState] == Value("spawn")) {
    invoke(s, K::selectNewMouse);
  } else if (s[K::eventState] == Value("showing")) {
    invoke(s[K::currentMouse], K::doHide);
    t.set(K::eventTimer, s[K::spawnDelay]);
    setState(s, "spawn");
    if (s[K::failWhenMiss].truthy()) invoke(s, K::failStep);
  }
}

// Only the mouse that shows is found: one that was missed stays clickable while it hides, and a
// click then counts nothing.
void mouseClick(Event& event, Args a) {
  Value s(&event), clicked = arg(a, 0), current = s[K::currentMouse];
  if (s[K::eventState] != Value("showing") || clicked != current) return;
  invoke(current, K::doHide);
  invoke(s, K::passStep);
  if (Table* mice = s[K::MouseObjects].asTable())
    removeAt(*mice, s[K::currentMouseIndex].asNumber(0));
  event.set(K::eventTimer, s[K::spawnDelay]);
  setState(s, "spawn");
  if (GameNode* n = asNode(clicked)) n->clickable = false;
  if (Value player = global("player"); player.isTable())
    invoke(player[K::achievementManager], K::addProgress, "ACHIEVEMENT_8");
  Value level = global("level");
  if (!level.isTable() || level[K::miceFound].asNumber(0) != 0) return;
  if (Value bar = global("guiBar"); bar.isTable()) invoke(bar, K::showMouse);
  level.asTable()->set(K::miceFound, 1);
}

void mouseEventEnded(Event& event, Args) {
  Value current = event[K::currentMouse];
  if (current[K::showing].truthy()) invoke(current, K::doHide);
}

}  // namespace

void installFindEvents() {
  scriptClass("HiddenObjectEvent", "Event")
      .method<Event>("init", initHidden)
      .method<Event>("onEventInitialize", hiddenInitialize)
      .method("onEventStart", forwardToListed(K::hiddenObjects, K::onEventStart))
      .method("onEventEnded", forwardToListed(K::hiddenObjects, K::onEventEnded));
  scriptClass("MouseEvent", "Event")
      .method<Event>("init", initMouse)
      .method<Event>("onEventInitialize", mouseInitialize)
      .method("onEventStart", [](Args) {})
      .method<Event>("onEventTick", mouseEventTick)
      .method<Event>("onEventEnded", mouseEventEnded)
      .method<Event>("selectNewMouse", selectNewMouse)
      .method<Event>("mouseClick", mouseClick);
}

}  // namespace lo
