// Area triggers firing to the level under their own prefix, and the appearance handler's slots.
#include <string>
#include <vector>

#include "tests/script/objects/props_fixture.h"

namespace lo::test {
namespace {

using AreaTriggers = PropsTest;

// The area keeps track of who is inside even while inactive. A character that walks out in that
// time causes no event at once; the leave is fired in the first frame after the area is active
// again.
TEST_F(AreaTriggers, AnAreaFiringToTheLevelAloneKeepsItsMapWhileInactive) {
  withObjects({obj({{"class", "TriggerObject"},
                    {"name", "area"},
                    {"x", 300},
                    {"y", 400},
                    {"width", 100},
                    {"height", 200},
                    {"anchor", "topLeft"},
                    {"triggerPrefix", "hall"},
                    {"fireToLevel", true}}),
               walker("c", 0, 0)});
  std::vector<std::string> fired;
  currentLevel()->observer.triggerFired = [&](LevelTime, const Value& name, const Value& e) {
    // A wrong triggerObject adds text to the line, so the comparison of the lists below also
    // checks the sender.
    fired.push_back(toText(name) + ":" + toText(e["characterName"]) +
                    (e["triggerObject"] == object("area") ? "" : " without its area"));
  };
  Value area = object("area"), c = object("c");
  struct Case {
    double x;
    bool active;
    std::vector<std::string> expected;
  };
  // The cases build on each other and must stay in this order: c enters, leaves while the area is
  // off, then stays outside while it is switched on. The onFirstEnter and onLastLeave events carry
  // no characterName, hence the nil.
  const Case cases[] = {
      {350, true, {"hall_onEnter:c", "hall_onFirstEnter:nil"}},
      {0, false, {}},
      {0, true, {"hall_onLeave:c", "hall_onLastLeave:nil"}},
  };
  // The anchor topLeft makes the area span x 300 to 400 and y 400 to 600. With y fixed at 500, x
  // alone decides: 350 is inside and 0 is outside.
  c.asTable()->set(Value("y"), 500);
  for (const Case& k : cases) {
    fired.clear();
    c.asTable()->set(Value("x"), k.x);
    area.asTable()->set(Value("active"), k.active);
    frames(1);
    EXPECT_EQ(fired, k.expected) << k.x << " " << k.active;
  }
}

// The handler acts on the exact type trigger_onEnter. An added appearance uses its name for both
// the slot and the value, so the slot hat then holds "hat".
TEST_F(AreaTriggers, TheAppearanceHandlerSetsAndRemovesSlotsOnEnterOnly) {
  withObjects({obj({{"class", "AppearanceTriggerHandler"},
                    {"name", "look"},
                    {"addAppearances", Value(list({"hat", "bag"}))},
                    {"removeAppearances", Value(list({"scarf"}))}}),
               obj({{"class", "AppearanceTriggerHandler"}, {"name", "none"}}), walker("c", 0, 0)});
  Value look = object("look"), c = object("c");
  // Gives the three slots in a fixed order, with nil for an empty one and a space after each, so
  // one string shows the whole state.
  auto slots = [&] {
    std::string out;
    for (const char* s : {"hat", "bag", "scarf"})
      out += toText(first(invoke(c, "getAppearance", s))) + " ";
    return out;
  };
  invoke(c, "setAppearance", "scarf", "red");
  struct Case {
    const char* handler;
    const char* type;
    const char* slots;
  };
  // The slots carry over from case to case. The four that must change nothing come first, while
  // scarf is still red: three other types, and a handler without lists. The last case shows that
  // leaving does not undo what entering did.
  const Case cases[] = {
      {"look", "trigger_onLeave", "nil nil red "},      {"look", "door_onEnter", "nil nil red "},
      {"look", "trigger_onFirstEnter", "nil nil red "}, {"none", "trigger_onEnter", "nil nil red "},
      {"look", "trigger_onEnter", "hat bag nil "},      {"look", "trigger_onLeave", "hat bag nil "},
  };
  for (const Case& k : cases) {
    invoke(object(k.handler), "handleTrigger", k.type, rec({{"character", c}}));
    EXPECT_EQ(slots(), k.slots) << k.handler << " " << k.type;
  }
}

}  // namespace
}  // namespace lo::test
