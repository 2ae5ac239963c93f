// Speech balloons of objects: the registry by dialog id, the click route, the yes/no form's skip,
// the hide that leaves the registry once popped out, descriptions, and the order balloon.
#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/balloon_dialog.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Builds a level with one object, the shelf, inside a scene of its own. The shelf shows the
// balloons, and handlers made by hears note in heard who was asked and with what, so the order of
// the route can be compared as a list.
class Balloons : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The scene has to be in the scenes table before switchTo can find it by name.
    globalTable("scenes").rawset(Value("game"), obj({{"class", "Scene"}}));
    scenes().switchTo("game");
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("objects"), obj({{"1", obj({{"class", "Object"},
                                                   {"name", "shelf"},
                                                   {"x", 500},
                                                   {"y", 500},
                                                   {"width", 100},
                                                   {"height", 100}})}}));
    level = build(desc);
    shelf = first(invoke(Value(level), "getObject", "shelf"));
  }
  Value found(const Value& id) { return first(invoke(shelf, "findMessageDialog", id)); }
  // A handler that records its name and answers `answer`.
  Value hears(const std::string& who, Value answer = Value()) {
    // The default answer is nil, which lets a click travel on. The handler's argument of interest
    // is a[1], and a missing one is logged as nil. The closure holds the fixture's this, so it
    // must not be called after the test has ended.
    return fn([this, who, answer](Args a) -> Values {
      heard.push_back(who + " " + toText(a.size() > 1 ? a[1] : Value()));
      return {answer};
    });
  }
  Ref<Level> level;
  Value shelf;
  std::vector<std::string> heard;
};

// The textId serves as the dialog id when no other is given. Showing the same id again deletes the
// older balloon at once, so the registry holds one balloon for an id.
TEST_F(Balloons, ANewBalloonReplacesTheOneWithItsId) {
  Value first1 = first(invoke(shelf, "showMessageDialog", obj({{"textId", "HELLO"}})));
  Value second = first(invoke(shelf, "showMessageDialog", obj({{"textId", "HELLO"}})));
  EXPECT_TRUE(first1[K::__deleted].truthy());
  EXPECT_EQ(found("HELLO"), second);
  EXPECT_EQ(second["name"], Value("HELLO"));
  EXPECT_EQ(asNode(second)->findChild("message")->textId, "HELLO");
  // Only text: a random id; neither: the id "".
  Value text = first(invoke(shelf, "showMessageDialog", obj({{"text", "hi"}})));
  EXPECT_GE(text["dialogId"].asNumber(), 1);
  EXPECT_LE(text["dialogId"].asNumber(), 999999);
  Value empty = first(invoke(shelf, "showMessageDialog", obj({})));
  EXPECT_EQ(empty["dialogId"], Value(""));
}

// The click asks the handlers in turn until one answers true. With nil from all of them the whole
// route is walked, and the scene comes last through native_handleCommand.
TEST_F(Balloons, AClickGoesToTaskOwnerLevelEventThenTheScene) {
  Value task = obj({});
  task.asTable()->set(Value("onMessageClick"), hears("task"));
  shelf.asTable()->set(Value("onMessageClick"), hears("owner"));
  level->set(Value("onMessageClick"), hears("level"));
  Value event = obj({});
  event.asTable()->set(Value("onMessageClick"), hears("event"));
  setGlobal("event", event);
  Value scene = global("scene");
  scene.asTable()->set(Value("native_handleCommand"), hears("scene"));
  Value b = first(invoke(shelf, "showYesNoMessage",
                         obj({{"textId", "ASK"}, {"task", task}, {"delayBeforeHide", 100}})));
  GameNode* yes = asNode(b)->findChild("yes");
  ASSERT_NE(yes, nullptr);
  // onClick reports the click as handled even though no handler on the route gave an answer.
  EXPECT_EQ(first(invoke(Value(yes), "onClick")), Value(true));
  EXPECT_EQ(heard, (std::vector<std::string>{"task yes", "owner yes", "level yes", "event yes",
                                             "scene yes"}));
  // The wait covers the 100 ms before the hide, the pop-out and a little slack for frame steps.
  mainLoop().runFor(100 + kBalloonPopMs + 32);
  EXPECT_TRUE(found("ASK").isNil());
  // The first answer wins.
  heard.clear();
  // The owner now answers true, so the level, the event and the scene are still set up but no
  // longer asked. The task comes before the owner and is heard in both rounds.
  shelf.asTable()->set(Value("onMessageClick"), hears("owner", true));
  Value again = first(invoke(shelf, "showYesNoMessage", obj({{"textId", "ASK"}, {"task", task}})));
  invoke(Value(asNode(again)->findChild("no")), "onClick");
  EXPECT_EQ(heard, (std::vector<std::string>{"task no", "owner no"}));
  EXPECT_EQ(found("ASK"), again);
  // The event is a global and its handler refers to this fixture, so it is cleared before the test
  // ends.
  setGlobal("event", Value());
}

// A skip takes the same route as a click on the no button, so the task hears "no" without any
// button being pressed.
TEST_F(Balloons, SkippingAYesNoBalloonAnswersNo) {
  Value task = obj({});
  task.asTable()->set(Value("onMessageClick"), hears("task", true));
  Value b = first(invoke(shelf, "showYesNoMessage", obj({{"textId", "ASK"}, {"task", task}})));
  invoke(b, "onTaskSkip");
  EXPECT_EQ(heard, (std::vector<std::string>{"task no"}));
}

// Hiding starts the pop-out but leaves the balloon registered. Code that looks it up in that time
// still gets the same balloon; after the pop it is both unregistered and deleted.
TEST_F(Balloons, AHiddenBalloonIsFoundUntilItHasPoppedOut) {
  Value b = first(invoke(shelf, "showOkMessage", obj({{"textId", "OK_THEN"}})));
  mainLoop().runFor(kBalloonPopMs + 32);
  EXPECT_EQ(asNode(b)->scaleX, 1);
  invoke(shelf, "hideMessageDialog", "OK_THEN");
  EXPECT_EQ(found("OK_THEN"), b);
  mainLoop().runFor(kBalloonPopMs + 32);
  EXPECT_TRUE(found("OK_THEN").isNil());
  EXPECT_TRUE(b[K::__deleted].truthy());
}

TEST_F(Balloons, AShownBalloonTakesClicksThroughTheInputPath) {
  shelf.asTable()->set(Value("onMessageClick"), hears("owner", true));
  Value b = first(invoke(shelf, "showOkMessage", obj({{"textId", "OK_THEN"}})));
  // The click waits for the pop-in to end, so that the button's place on screen is settled when it
  // is worked out.
  mainLoop().runFor(kBalloonPopMs);
  GameNode* ok = asNode(b)->findChild("ok");
  double x = 0, y = 10;
  // toGlobal changes x and y in place, from a point in the button's own coordinates to the global
  // ones the click queue takes.
  ok->toGlobal(x, y);
  // The click is queued for a moment still to come, and the run after it carries the loop past
  // that time.
  mainLoop().queueClick(mainLoop().now() + 16, x, y);
  mainLoop().runFor(100);
  EXPECT_EQ(heard, (std::vector<std::string>{"owner ok"}));
}

// On a phone both the width and the text size grow by 1.5: 400 to 600 and 30 to 45. A
// phoneTextSize replaces that factor for the text of a plain balloon, 30 * 1.2 = 36, while the SMS
// balloon keeps 1.5 and gives 45.
TEST_F(Balloons, DescriptionsTakeThePhoneFactors) {
  setGlobal("isPhone", true);
  Value make = global("createMessageDialogDescription");
  Value d = first(make(obj({{"labelWidth", 400}, {"textSize", 30}})))["desc"];
  EXPECT_EQ(d["labelWidth"].asNumber(), 600);
  EXPECT_EQ(d["textSize"].asNumber(), 45);
  Value plain = first(invoke(shelf, "showMessageDialog",
                             obj({{"textId", "A"}, {"textSize", 30}, {"phoneTextSize", 1.2}})));
  EXPECT_EQ(plain["description"]["textSize"].asNumber(), 36);
  Value sms = first(invoke(
      shelf, "showSmsMessageDialog",
      obj({{"text", "hi"}, {"avatarName", "Ann"}, {"textSize", 30}, {"phoneTextSize", 1.2}})));
  EXPECT_EQ(sms["description"]["textSize"].asNumber(), 45);
  EXPECT_EQ(asNode(sms)->findChild("message")->text, "Ann: hi");
  // isPhone is a global that other code reads, so it is set back here.
  setGlobal("isPhone", false);
}

TEST_F(Balloons, TheOrderBalloonPopsAndClipsItsFill) {
  Value b = first(invoke(shelf, "addChild", "order_balloon_products"));
  ASSERT_TRUE(b.isTable());
  invoke(b, "addSlots", Value(list({Value("icon_a"), Value("icon_b")})));
  EXPECT_EQ(b["slotCount"].asNumber(), 2);
  invoke(b, "show");
  // Hide and show each come 100 ms after the call before, to turn the balloon around in mid-pop.
  // The last show must win: an earlier hide may not make the balloon invisible later or leave it
  // at a partial scale.
  mainLoop().runFor(100);
  invoke(b, "hide");
  mainLoop().runFor(100);
  invoke(b, "show");
  mainLoop().runFor(400);
  EXPECT_TRUE(asNode(b)->visible);
  EXPECT_EQ(asNode(b)->scaleX, 1);
  // The fill is clipped from its lower edge upward: at one half the rectangle runs from y -40 down
  // to 0.
  invoke(b, "setFraction", 0.5);
  Value clip = b["fill"]["clipRect"];
  EXPECT_EQ(clip["y"].asNumber(), -40);
  EXPECT_EQ(clip["height"].asNumber(), 40);
  invoke(b, "hide");
  mainLoop().runFor(400);
  // The balloon turns invisible once hidden but stays a child, so it can be shown again.
  EXPECT_FALSE(asNode(b)->visible);
}

}  // namespace
}  // namespace lo::test
