// The engine's event bar: the widget that stands for the running event, built from a blueprint
// of the game, bound to the event and told of its steps through hooks; and the scene's
// `pauseForEvent`, which holds the shift while the player reads an event's description.
#pragma once

#include "platform/core/node.h"

namespace lo {

class Level;

class EventBar : public Sprite {
 public:
  Ref<Table> event;
  bool showBackground = false;  // the player holds the description open

  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;
};

// Builds the ring for the event on the level's gui layer from the blueprint
// "event_bar_circle" ("event_bar_circle_no_progress" when the event's `showProgress` is false),
// keeps it as the level's `eventBar` and calls its `onSetupEvent`. Nullptr when the blueprint
// is not declared.
Ref<GameNode> createEventBar(Level& level, const Value& event);
// Calls a hook of the level's event bar, when there is one.
void callEventBar(Level& level, const Value& hook, const Value& a = Value(),
                  const Value& b = Value());
void installEventBar();

}  // namespace lo
