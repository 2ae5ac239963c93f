// A shift whose event is a sequence of a fix event and a walking request, played by clicks: the
// broken oven is repaired, then the visitor is answered, and the event bar shows each step as it
// passes; left alone, the same shift ends its event failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/level/playback.h"
#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

// Plays short shifts with an event and checks what the event, the event bar and the level's
// observer report. In the main scenario `play` builds a sequence of a repair and a visit, and the
// tests either click their way through it or let the time run out. The order matters there: the
// visit waits for the repair, and a click counts only once its target is ready, so the tests run
// frames up to that state first. Two further tests use single events, one to check how the ring is
// drawn and one to check the printed playback.
class EventScenario : public EventFixture {
 protected:
  Ref<Level> play() {
    // `bar` reads the whole recent log, so calls left from an earlier level would appear among
    // this one's.
    callLog().clear();
    return build(
        {declare("SequentialEvent", "shift", 0, 0,
                 {{"eventNames", names({"fix", "visit"})}, {"scoreOneDone", 10}}),
         declare("FixEvent", "fix", 0, 0, {{"fixObjectNames", names({"oven"})}}),
         declare("RequestEvent", "visit", 0, 0,
                 {{"pointObject", "points"},
                  {"requestActor", "visitor"},
                  {"restTime", 1000},
                  {"requestTime", 10000},
                  {"failWhenMiss", true}}),
         declare(
             "FixableObject", "oven", 400, 400,
             {{"fixDuration", 1000}, {"breakDelay", 500}, {"oneShot", true}, {"frameCount", 2}}),
         declare("PointCollection", "points", 0, 0,
                 {{"startPoints", Value(list({pointValue(600, 600)}))},
                  {"endPoints", Value(list({pointValue(800, 600)}))}}),
         declare("TorCharacter", "visitor", 600, 600,
                 {{"workDuration", 0}, {"workPos", pointValue(700, 650)}})},
        30000);
  }
};

TEST_F(EventScenario, ClicksRepairTheOvenAndAnswerTheVisitorAndTheEventPasses) {
  play();
  Value shift = get("shift"), oven = get("oven"), visit = get("visit");
  // The level's event is the sequence itself; its parts report to it and do not take its place.
  EXPECT_EQ((*level)["event"], shift);
  // One step from the repair and one from the visit.
  EXPECT_EQ(shift["eventSteps"], Value(2));
  // The oven starts whole and breaks after its breakDelay, so the click has to wait for that.
  ASSERT_TRUE(runUntil([&] { return oven["isBroken"].truthy(); }));
  clickOn(oven);
  ASSERT_TRUE(runUntil([&] { return shift["eventStepsPassed"] == Value(1); }));
  EXPECT_EQ(bar(), (std::vector<std::string>{"onSetupEvent", "onEventStart", "onPassStep 1"}));
  // The visit is started by the repair's step, with no further click.
  EXPECT_EQ(visit["isRunning"], Value(true));
  // Running is not yet requesting: the visitor has to reach the state in which a click answers the
  // request.
  ASSERT_TRUE(runUntil([&] { return visit["eventState"] == Value("requesting"); }));
  clickOn(visit["requestActor"]);
  ASSERT_TRUE(runUntil([&] { return shift["ended"].truthy(); }));
  EXPECT_TRUE(shift["passed"].truthy());
  EXPECT_EQ(bar(), (std::vector<std::string>{"onSetupEvent", "onEventStart", "onPassStep 1",
                                             "onPassStep 1", "onEventEnd true"}));
  std::vector<std::string> ends;
  for (const std::string& l : lines)
    if (l.find(" end ") != std::string::npos) ends.push_back(l);
  // The visit's last step completes the sequence before the visit itself ends.
  EXPECT_EQ(ends,
            (std::vector<std::string>{"fix end passed", "shift end passed", "visit end passed"}));
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

TEST_F(EventScenario, LeftAloneTheOvenStaysBrokenAndTheEventFailsAtTheShiftsEnd) {
  play();
  Value shift = get("shift");
  // The limit of 40000 ms leaves room beyond the shift's 30000, so it is the shift that ends the
  // wait.
  ASSERT_TRUE(runUntil([&] { return level->shiftFinished; }, 40000));
  EXPECT_TRUE(shift["ended"].truthy());
  EXPECT_FALSE(shift["passed"].truthy());
  // The sequence never got past the repair, so the visit did not begin and the bar has no
  // onPassStep.
  EXPECT_EQ(get("visit")["hasStarted"], Value(false));
  EXPECT_EQ(bar(), (std::vector<std::string>{"onSetupEvent", "onEventStart", "onEventEnd false"}));
}

TEST_F(EventScenario, TheRingShowsTheEventsStepsIconAndEndMark) {
  setGlobal("FloaterEventScore", rec({{"class", "FloaterScore"}}));
  // What to declare, how many steps to pass and fail, and what the ring, the floaters and the
  // observer must then show.
  struct Case {
    Value decl;
    int passes, fails;
    bool arc;
    int brackets;
    std::string icon;  // shown after the start, "" for none
    int mark;          // the check's frame at the end, -1 for none
    std::vector<std::string> floaters;
    std::string end;
  };
  Value walk = rec({{"walkspeedMin", 200}, {"walkspeedMax", 400}, {"walkingModifier", 10}});
  // `more` carries keys that are already in a table, such as those of `walk`; left out, it is nil,
  // asTable gives null and nothing is copied.
  auto event = [](const char* cls, std::initializer_list<std::pair<Value, Value>> extra,
                  const Value& more = Value()) {
    Value d = declare(cls, "e", 0, 0, extra);
    if (Table* m = more.asTable())
      m->forEach([&](const Value& k, const Value& v) { d.asTable()->rawset(k, v); });
    // Each event offers a bonus of 50, so a case without a floater proves that the bonus was
    // withheld, not that there was none to give.
    d.asTable()->rawset(Value("scoreAllDone"), 50);
    return d;
  };
  // The events without steps show no arc and no mark, and end as plain "e end". Brackets stand
  // between steps: one step has none, two have one. One pass and one fail out of two end the event
  // as failed, with mark 1 and no bonus, while the single passed step gives mark 0 and the 50.
  Case cases[] = {
      {event("Event", {{"eventSteps", 0}, {"image", "images/events/a"}}),
       0,
       0,
       false,
       0,
       "images/events/a",
       -1,
       {},
       "e end"},
      {event("TrayEvent", {{"image", "images/events/t"}}),
       0,
       0,
       false,
       0,
       "images/events/t",
       -1,
       {},
       "e end"},
      {event("WalkEvent", {}, walk), 0, 0, false, 0, "", -1, {}, "e end"},
      {event("Event", {{"eventSteps", 1}}),
       1,
       0,
       true,
       0,
       "",
       0,
       {"50 EVENT_ALL_BONUS"},
       "e end passed"},
      {event("Event", {{"eventSteps", 2}, {"image", "images/events/b"}}),
       1,
       1,
       true,
       1,
       "images/events/b",
       1,
       {},
       "e end failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toText(c.decl["class"]) + " " + toText(c.decl["eventSteps"]));
    // The floater manager and `lines` outlast a level, so both are emptied before the next case is
    // built.
    global("floaterManager")["requests"].asTable()->clear();
    lines.clear();
    build({c.decl}, 2000);
    run(500);
    GameNode* ring = asNode((*level)["eventBar"]);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->findChild("bar")->visible, c.arc);
    int brackets = 0;
    for (const auto& b : ring->findChild("bar")->children())
      if (b->visible && b->image == "images/gui/event_bar/challenge_bracket") ++brackets;
    EXPECT_EQ(brackets, c.brackets);
    GameNode* icon = ring->findChild("icon");
    // A hidden icon may still hold an image, so its image counts only while it is visible.
    EXPECT_EQ(icon->visible ? icon->image : std::string(), c.icon);
    // A declaration without an image must not have its nil turned into the text "nil" and used as
    // a file name.
    EXPECT_NE(icon->image, "nil");
    Value e = get("e");
    for (int i = 0; i < c.passes; ++i) invoke(e, "passStep");
    for (int i = 0; i < c.fails; ++i) invoke(e, "failStep");
    // Cases without passes or fails end with the shift. Its 2000 ms, less the 500 already run, fit
    // within this limit.
    ASSERT_TRUE(runUntil([&] { return e["ended"].truthy(); }, 3000));
    // Gives the ring time to bring up its mark before the frame is read.
    run(400);
    GameNode* check = ring->findChild("check");
    EXPECT_EQ(check->visible ? check->frame : -1, c.mark);
    std::vector<std::string> floaters;
    Table* req = global("floaterManager")["requests"].asTable();
    // Each request holds its floater's settings as the second item; those without a numeric score
    // are passed over.
    for (size_t i = 1; req && i <= req->length(); ++i)
      if (Value f = req->rawget(Value(double(i)))[2]; f["score"].isNumber())
        floaters.push_back(numberText(f["score"].asNumber()) + " " + toText(f["text"]));
    EXPECT_EQ(floaters, c.floaters);
    // Exactly one, so an event that reported its end twice would fail here.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.end), 1);
  }
}

TEST_F(EventScenario, TheHeadlessPlaybackTellsEachEventHappening) {
  auto objects = list({declare("EndlessLevelEvent", "leaving", 0, 0, {{"eventSteps", 2}})});
  // Plays the whole shift by itself and returns the lines it wrote, so `level` and the fixture's
  // observer take no part.
  Playback out = playShift(record({{"objects", Value(objects)},
                                   {"autoStartShift", true},
                                   {"values", rec({{"levelDuration", 1000}})}}));
  std::vector<std::string> events;
  for (const std::string& l : out.lines)
    if (l.find(" event ") != std::string::npos) events.push_back(l);
  // Each line opens with its time. A shift of 1000 ms ends on the first frame at or after that: 62
  // frames of 16 ms reach 992 and the 63rd reaches 1008. No group left, so neither of the two
  // steps passed.
  EXPECT_EQ(events,
            (std::vector<std::string>{"0 event leaving start", "1008 event leaving end failed"}));
}

}  // namespace
}  // namespace lo::test
