// TriggerObject: watches its own rectangle and reports characters that walk in and out as named
// triggers, to the objects it names and, on request, to the level. AppearanceTriggerHandler:
// changes the look of every character that enters such an area.
#include <vector>

#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/node.h"
#include "platform/core/widgets.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"

namespace lo {

namespace {

// The receiver fields run from objectToTrigger1 to objectToTrigger20.
constexpr int kReceivers = 20;

// The inside table starts empty, so characters already standing in the area at the first watched
// tick are reported as entering.
void init(SpriteExt& s, Args a) {
  callSuper("TriggerObject", K::init, s, a);
  Value self(&s);
  fieldOr(self, "triggerPrefix", "trigger");
  fieldOr(self, "active", true);
  self.asTable()->set(K::charactersInside, Value(Table::make()));
}

// Prefix "trigger" and kind "onEnter" give the type "trigger_onEnter", the one text
// handleAppearance reacts to. An area with another prefix does not reach that handler's code past
// its first check.
void fireTrigger(SpriteExt& s, Args a) {
  Value self(&s), kind = arg(a, 0), name = arg(a, 1), character = arg(a, 2);
  Value level = global("level");
  if (!level.isTable()) return;
  std::string type = toText(self[K::triggerPrefix]) + "_" + toText(kind);
  // Unset receivers are skipped rather than ending the loop, so the numbering may have gaps.
  for (int i = 1; i <= kReceivers; ++i) {
    Value receiver = self[Value("objectToTrigger" + std::to_string(i))];
    if (receiver.isNil()) continue;
    invoke(level, "fireTrigger", "object",
           Value(record({{K::type, type},
                         {K::name, receiver},
                         {K::triggerObject, self},
                         {K::characterName, name},
                         {K::character, character}})));
  }
  // The level form uses the type itself as the trigger's name and carries no receiver, unlike the
  // "object" form above.
  if (self[K::fireToLevel].truthy())
    invoke(level, "fireTrigger", type,
           Value(record(
               {{K::triggerObject, self}, {K::characterName, name}, {K::character, character}})));
}

// Compares the characters inside now with those of the last watched tick and fires the
// differences.
void watch(const Value& self) {
  GameNode* area = asNode(self);
  Value level = global("level");
  if (!area || !level.isTable()) return;
  double fx = 0, fy = 0;
  // The node's position is its anchor point, so the top left corner has to be derived: x 200,
  // width 100 and fraction 0.5 give a left edge of 150.
  anchorFractions(area->anchor, fx, fy);
  double left = area->x - fx * area->width, top = area->y - fy * area->height;
  Value previous = self[K::charactersInside];
  Ref<Table> now = Table::make();
  Value characters = first(invoke(level, "getCharacters"));
  if (Table* all = characters.asTable())
    for (size_t i = 1; i <= all->length(); ++i) {
      Value c = all->rawget(Value(double(i)));
      double dx = c[K::x].asNumber(0) - left, dy = c[K::y].asNumber(0) - top;
      // The left and top edges belong to the area, the right and bottom ones do not, so areas
      // placed side by side never both claim a character on their border. Characters are keyed by
      // name, or by themselves without one; two with the same name share one entry.
      if (dx >= 0 && dx < area->width && dy >= 0 && dy < area->height)
        now->set(c[K::name].isNil() ? c : c[K::name], c);
    }
  // The new set is stored before any trigger fires, so handlers that ask for the number inside get
  // the current one.
  self.asTable()->set(K::charactersInside, Value(now));
  Table* before = previous.asTable();
  // Changes are collected first, so no handler runs while either table is being walked.
  std::vector<std::pair<Value, Value>> entered, left_;
  now->forEach([&](const Value& name, const Value& c) {
    if (!before || before->get(name).isNil()) entered.emplace_back(name, c);
  });
  if (before)
    before->forEach([&](const Value& name, const Value& c) {
      if (now->get(name).isNil()) left_.emplace_back(name, c);
    });
  for (auto& [name, c] : entered) invoke(self, "fireTrigger", "onEnter", name, c);
  for (auto& [name, c] : left_) invoke(self, "fireTrigger", "onLeave", name, c);
  // If one character leaves in the tick in which another enters, onEnter and onLeave fire, but
  // neither onFirstEnter nor onLastLeave, because both sets hold someone.
  bool wasEmpty = !before || before->empty();
  bool isEmpty = now->empty();
  if (wasEmpty && !isEmpty) invoke(self, "fireTrigger", "onFirstEnter");
  if (!wasEmpty && isEmpty) invoke(self, "fireTrigger", "onLastLeave");
}

void onTick(SpriteExt& s, Args a) {
  Value self(&s);
  invoke(self, "tick", arg(a, 0));
  // Only an exact false pauses the watch. The stored set stays as it was meanwhile, so the first
  // tick after resuming reports the net changes.
  if (self[K::active] != Value(false) && global("level").isTable()) watch(self);
}

Values charactersInside(SpriteExt& self, Args) {
  Table* inside = Value(&self)[K::charactersInside].asTable();
  return {Value(double(inside ? inside->count() : 0))};
}

// Reacts to entering alone; leaving the area does not undo the look. Additions come first, so a
// name in both lists is removed last.
void handleAppearance(SpriteExt& s, Args a) {
  Value self(&s), params = arg(a, 1);
  if (arg(a, 0) != Value("trigger_onEnter")) return;
  Value character = params.isTable() ? params[K::character] : Value();
  if (!character.isTable()) return;
  if (Table* add = self["addAppearances"].asTable())
    for (size_t i = 1; i <= add->length(); ++i) {
      Value name = add->rawget(Value(double(i)));
      invoke(character, "setAppearance", name, name);
    }
  if (Table* remove = self["removeAppearances"].asTable())
    for (size_t i = 1; i <= remove->length(); ++i)
      invoke(character, "removeAppearance", remove->rawget(Value(double(i))));
}

}  // namespace

void installAreaTriggers() {
  scriptClass("TriggerObject", "SpriteExt")
      .method<SpriteExt>("init", init)
      .method<SpriteExt>("onLevelInitialized",
                         [](SpriteExt& self, Args a) {
                           callSuper("TriggerObject", Value("onLevelInitialized"), self, a);
                         })
      .method<SpriteExt>("onTick", onTick)
      .method<SpriteExt>("fireTrigger", fireTrigger)
      .method<SpriteExt>("getNumCharactersInside", charactersInside);
  scriptClass("AppearanceTriggerHandler", "SpriteExt")
      .method<SpriteExt>(
          "init",
          [](SpriteExt& self, Args a) { callSuper("AppearanceTriggerHandler", K::init, self, a); })
      .method<SpriteExt>("handleTrigger", handleAppearance);
}

}  // namespace lo
