/*
 * Builds the ring for an event from a game blueprint, files it on the level and passes hooks on to
 * it. createEventBar stores the ring under the level's `eventBar` key and callEventBar reads it
 * back from there, so a hook sent before the ring exists or after it has become obsolete goes
 * nowhere. The scene's `pauseForEvent` only sets a flag that the level's ticks read.
 */
#include "platform/level/event_bar.h"

#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/keys.h"
#include "platform/core/node_accessors.h"
#include "platform/core/node_builder.h"
#include "platform/core/node_walk.h"
#include "platform/core/script_services.h"
#include "platform/level/level.h"

namespace lo {

namespace {

// Where the ring stands on the gui layer: below the top left corner of the screen.
constexpr double kRingX = 160, kRingY = 170;

}  // namespace

void EventBar::traceRefs(const std::function<void(Table*)>& visit) const {
  Sprite::traceRefs(visit);
  if (event) visit(event.get());
}

void EventBar::clearRefs() {
  Sprite::clearRefs();
  event = {};
}

Ref<GameNode> createEventBar(Level& level, const Value& event) {
  const char* id = event.isTable() && event[K::showProgress].isFalse()
                       ? "event_bar_circle_no_progress"
                       : "event_bar_circle";
  Table* blueprint = declaration("blueprints", id);
  if (!blueprint || !level.guiLayer) return {};
  Ref<GameNode> ring = newChildFrom(*level.guiLayer, blueprint, "EventBar");
  if (auto* bar = dynamic_cast<EventBar*>(ring.get())) bar->event = Ref<Table>(event.asTable());
  ring->x = kRingX;
  ring->y = kRingY;
  // The event, the position and the level's key are all in place before `onSetupEvent` runs, so
  // that hook can read them.
  level.set(K::eventBar, Value(static_cast<Table*>(ring.get())));
  protectedInvoke(Value(static_cast<Table*>(ring.get())), "onSetupEvent");
  return ring;
}

void callEventBar(Level& level, const Value& hook, const Value& a, const Value& b) {
  Value ring = level.get(K::eventBar);
  if (ring.isTable() && !isObsolete(ring.asTable())) protectedInvoke(ring, hook, a, b);
}

void installEventBar() {
  ClassDef bar = nativeClass<EventBar>("EventBar", "Sprite");
  flagField(bar, "showBackground", &EventBar::showBackground);
  bar.property<EventBar>(
         "event", [](EventBar& b) { return b.event ? Value(b.event) : Value(); },
         [](EventBar& b, const Value& v) { b.event = Ref<Table>(v.asTable()); })
      .method<EventBar>("tick", [](EventBar&, Args) {});
  ClassDef(getClass("Scene")).method("pauseForEvent", [](Args a) {
    recordCall("scene", "pauseForEvent", a.subspan(1));
    // While this is set, Level::tick and Level::tickObjects return early, but Level::tickInterface
    // still runs, so the ring keeps getting its `onTick`.
    if (Level* level = currentLevel()) level->pausedForEvent = arg(a, 1).truthy();
  });
}

}  // namespace lo
