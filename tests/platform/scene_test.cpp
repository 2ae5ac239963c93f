// Scenes and dialogs: dialogs from declarations, their life, input through hit tests, start-up.
#include "platform/core/scene.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "platform/core/call_log.h"
#include "platform/core/input.h"
#include "platform/core/node_builder.h"
#include "platform/core/scene_dump.h"
#include "platform/core/screen.h"
#include "platform/core/widgets.h"
#include "tests/platform/scene_fixture.h"

namespace lo {
namespace {

using Scenes = testing::PlatformTest;
using Lines = std::vector<std::string>;
using testing::DialogLife;
using testing::sceneAlpha;
using testing::sceneId;

TEST_F(Scenes, DialogFromDeclarationWithChildrenAndPreset) {
  int inits = 0;
  Value seenPart, seenDecl;
  ClassDef cls = scriptClass("ProbeDialog", "TorDialog");
  cls.method("init", [&](Args a) -> Values {
    ++inits;
    seenDecl = arg(a, 1);
    // The parts have to be built before init runs, so that a dialog's init can look them up.
    // Finding a label nested inside a button also shows that getChild searches below the direct
    // children.
    seenPart = first(invoke(arg(a, 0), "getChild", Value("ok_label")));  // parts exist already
    return {};
  });
  globalTable("setups").rawset(Value("popup"),
                               rec({{"modal", true}, {"alpha", 0.5}, {"closeOnEscape", false}}));
  // The button uses the same preset as the dialog, which shows that presets are applied to parts
  // as well.
  Value button =
      rec({{"class", "Button"},
           {"name", "ok"},
           {"x", 330},
           {"setup", global("setups.popup")},
           {"children", Value(list({rec({{"name", "ok_label"}, {"textId", "BTN_OK"}})}))}});
  // The parts are listed under "components" here and under "children" in the button; both names
  // lead to child nodes. The alpha of 0.75 stands against the preset's 0.5.
  Value decl = rec({{"class", "ProbeDialog"},
                    {"setup", global("setups.popup")},
                    {"alpha", 0.75},
                    {"autoCenter", true},
                    {"on_finish", false},
                    {"components", Value(list({button}))}});
  globalTable("dialogs").rawset(Value("probe"), decl);
  scenes().switchTo("map");
  Value scene = global("scene");
  Value d = first(invoke(scene, "createDialog", Value("probe")));
  ASSERT_TRUE(d.isTable());
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(seenDecl, decl);
  EXPECT_TRUE(seenPart.isTable());
  EXPECT_TRUE(d["modal"].truthy());        // from the preset
  EXPECT_EQ(d["alpha"].asNumber(), 0.75);  // the declaration's own key wins
  EXPECT_TRUE(d["on_finish"].isFalse());   // other keys stay on the dialog
  EXPECT_EQ(d["x"].asNumber(), 1024);      // centred
  EXPECT_TRUE(d["children"].isNil());
  Value ok = first(invoke(d, "getChild", Value("ok")));
  EXPECT_EQ(ok["x"].asNumber(), 330);
  EXPECT_TRUE(ok["modal"].truthy());  // a part's own preset
  EXPECT_EQ(first(invoke(ok, "getChild", Value("ok_label")))["textId"].str(), "BTN_OK");
  EXPECT_TRUE(first(invoke(scene, "hasDialog", Value("probe"))).truthy());
  // An unknown name gives nil and one recorded assertion, and no init runs.
  EXPECT_TRUE(first(invoke(scene, "createDialog", Value("nothing"))).isNil());
  EXPECT_EQ(rt().assertions, (Lines{"No dialog declared as 'nothing'"}));
  EXPECT_EQ(inits, 1);
}

TEST_F(DialogLife, CloseEndsTheDialogAfterItsHidePhase) {
  Value d = make();
  run(50);
  EXPECT_EQ(ticks, 0);  // made, not shown: no ticks
  invoke(scene, "openDialog", d);
  run(48);
  // 48 is three steps of 16, each giving one onTick.
  EXPECT_EQ(ticks, 3);
  invoke(d, "close");
  // The second close does nothing: onHide is logged once.
  invoke(d, "close");
  EXPECT_EQ(log, (Lines{"onShow", "onHide"}));
  EXPECT_TRUE(has());  // closing: still in the scene
  run(48);
  EXPECT_EQ(ticks, 3);  // no ticks while closing
  // Longer than the hide phase, so the dialog is marked deleted and taken out of the scene by the
  // end of it.
  run(400);
  EXPECT_TRUE(d["__deleted"].truthy());
  EXPECT_FALSE(has());
  // Refused with an assertion and without an onShow, so the log stays at its two entries.
  invoke(scene, "openDialog", d);  // a removed dialog never opens again
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(rt().assertions.size(), 1u);
}

// The in-level menu button asks the scene for the menu: made, set up by the engine, opened.
TEST_F(DialogLife, RequestedMenuIsMadeSetUpAndOpenedOnce) {
  // Derived from LifeDialog, so its onShow is logged as well and the whole order can be read from
  // one list.
  ClassDef cls = scriptClass("ProbeMenu", "LifeDialog");
  cls.method("init", [this](Args) { log.push_back("init"); });
  cls.method("setup", [this](Args) { log.push_back("setup"); });
  invoke(scene, "requestMenu", Value(true));  // no menu declared yet: nothing
  EXPECT_TRUE(log.empty());
  globalTable("dialogs").rawset(Value("main_menu"), rec({{"class", "ProbeMenu"}}));
  invoke(scene, "requestMenu", Value(false));
  invoke(scene, "requestMenu", Value(true));
  invoke(scene, "requestMenu", Value(true));  // a menu is there: nothing more
  EXPECT_EQ(log, (Lines{"init", "setup", "onShow"}));
  EXPECT_TRUE(scenes().findDialog("main_menu")->live());
  // The count covers the calls that opened nothing too.
  EXPECT_EQ(callCount("requestMenu"), 4u);
  EXPECT_TRUE(rt().assertions.empty());
}

// A button "b" at the dialog's origin and a switch "s" 300 to its right.
std::pair<Value, Value> buttonAndSwitch(const Value& d) {
  Value button = first(invoke(
      d, "addChild", rec({{"class", "Button"}, {"name", "b"}, {"width", 100}, {"height", 50}})));
  Value sw = first(invoke(
      d, "addChild",
      rec({{"class", "Switch"}, {"name", "s"}, {"x", 300}, {"width", 100}, {"height", 100}})));
  return {button, sw};
}

// Input is stamped with the time at which it is due. The dialog stands at 1000,500, so a click at
// 1020,510 is 20,10 from the button's centre and within its 100 by 50, while 1300,500 is the
// switch's own point.
TEST_F(DialogLife, InputGoesThroughHitTestsToHooks) {
  Value d = make();
  d.asTable()->set(Value("x"), Value(1000));
  d.asTable()->set(Value("y"), Value(500));
  auto [button, sw] = buttonAndSwitch(d);
  Lines got;
  button.asTable()->set(Value("onClick"), fn([&](Args) { got.push_back("click"); }));
  sw.asTable()->set(Value("valueChanged"),
                    fn([&](Args a) { got.push_back(std::string("switch ") + toText(arg(a, 1))); }));
  d.asTable()->set(Value("onKeyDown"),
                   fn([&](Args a) { got.push_back("key " + toText(arg(a, 1))); }));
  // Handled while the dialog is made but not open. It must not be kept and delivered later.
  mainLoop().queueClick(16, 1020, 510);  // before the dialog opens: nothing
  run(16);
  invoke(scene, "openDialog", d);
  mainLoop().queueClick(32, 1020, 510);
  mainLoop().queueClick(32, 1300, 500);
  mainLoop().queueClick(48, 1700, 500);  // on nothing
  mainLoop().queueKey(48, "a");
  run(32);
  EXPECT_EQ(got, (Lines{"click", "switch true", "key a"}));
  // The last click hit nothing, yet the pointer moved there all the same.
  Value pos = first(global("QF.getMouseCursorPos")());
  EXPECT_EQ(pos["x"].asNumber(), 1700);
  // A modal dialog hidden between its uses leaves what lies beneath usable.
  Value resting = make();
  resting.asTable()->set(Value("modal"), Value(true));
  invoke(scene, "openDialog", resting);
  // Hidden after it was opened, so it is still an open modal dialog; being invisible is what keeps
  // it from taking the input.
  resting.asTable()->set(Value("visible"), Value(false));
  mainLoop().queueClick(64, 1020, 510);
  mainLoop().queueKey(64, "b");
  run(16);
  EXPECT_EQ(got, (Lines{"click", "switch true", "key a", "click", "key b"}));
  // A modal dialog above takes the input from what lies beneath.
  Value top = make();
  top.asTable()->set(Value("modal"), Value(true));
  invoke(scene, "openDialog", top);
  mainLoop().queueClick(80, 1020, 510);
  mainLoop().queueKey(80, "escape");
  run(16);
  // Still five entries: the modal dialog kept both the click and the key from the one beneath.
  EXPECT_EQ(got.size(), 5u);
  EXPECT_TRUE(top["closing"].truthy());  // escape closed the top dialog only
  EXPECT_FALSE(d["closing"].truthy());
}

// A press holds a button down (state 2) until the release, which the button hears wherever the
// pointer then is; the pointer follows the moves between. A switch keeps its own state.
TEST_F(DialogLife, APressHoldsAButtonUntilTheRelease) {
  Value d = make();
  invoke(scene, "openDialog", d);
  auto [button, sw] = buttonAndSwitch(d);
  Lines got;
  button.asTable()->set(Value("onMouseLeftUp"), fn([&](Args a) {
                          got.push_back("up " + toText(arg(a, 1)) + "," + toText(arg(a, 2)));
                        }));
  mainLoop().queueMouseDown(16, 10, 10);
  run(16);
  EXPECT_EQ(button["state"], Value(2));
  // The pointer leaves the 100 by 50 button while the press goes on, and the button has to stay
  // down.
  mainLoop().queueMove(32, 400, 300);
  run(16);
  EXPECT_EQ(button["state"], Value(2));
  EXPECT_EQ(first(global("QF.getMouseCursorPos")())["x"], Value(400));
  mainLoop().queueRelease(48, 400, 300);
  run(16);
  EXPECT_EQ(button["state"], Value(0));
  // The hook gets the pointer's own position, far outside the button, so a handler cannot take a
  // release for a hit.
  EXPECT_EQ(got, (Lines{"up 400,300"}));
  mainLoop().queueMouseDown(64, 300, 0);
  run(16);
  // The state of a switch is true or false, not 0 or 2. The press leaves it alone and the release
  // flips it.
  EXPECT_EQ(sw["state"], Value(false));
  mainLoop().queueRelease(80, 300, 0);
  run(16);
  EXPECT_EQ(sw["state"], Value(true));  // the release clicked it
}

// Points are numbered from 0, so with the default amount of 15 the last one is 14. Setting number
// 15 is refused with an assertion, and reading it gives nil.
TEST_F(Scenes, AFanSpriteRefusesPointsBeyondItsAmount) {
  Value fan = Value(buildNode(rec({{"class", "ClipFanSprite"}, {"name", "fill"}}).asTable()));
  EXPECT_EQ(fan["clipFanPointAmount"], Value(15));
  invoke(fan, "setClipFanPointLocation", 14, pointValue(1, 2));
  invoke(fan, "setClipFanPointLocation", 15, pointValue(3, 4));
  EXPECT_EQ(first(invoke(fan, "getClipFanPointLocation", 14))["y"], Value(2));
  EXPECT_TRUE(first(invoke(fan, "getClipFanPointLocation", 15)).isNil());
  EXPECT_EQ(rt().assertions, (Lines{"Fan point 15 is not one of the 15 points of 'fill'"}));
  // The limit follows the field as it stands now: with 100 points, number 99 is accepted.
  fan.asTable()->set(Value("clipFanPointAmount"), 100);
  invoke(fan, "setClipFanPointLocation", 99, pointValue(5, 6));
  EXPECT_EQ(first(invoke(fan, "getClipFanPointLocation", 99))["x"], Value(5));
}

TEST_F(DialogLife, ClickOutsideObsoleteAndLayout) {
  Value d = make();
  int layouts = 0;
  d.asTable()->set(Value("layout"), fn([&](Args) { ++layouts; }));
  Value part = first(invoke(d, "addChild", rec({{"name", "part"}, {"image", "images/x"}})));
  Value hidden = make();  // made, never opened: no layout
  invoke(scene, "openDialog", d);
  // Only the opened dialog is laid out again, so the count is one.
  resizeScreen(2732, 1536);
  EXPECT_EQ(layouts, 1);
  invoke(part, "setObsolete", Value(true));
  // The mark is acted on during the next tick, and it removes the part without touching the dialog
  // around it.
  run(16);
  EXPECT_TRUE(part["__deleted"].truthy());
  EXPECT_FALSE(d["__deleted"].truthy());
  d.asTable()->set(Value("closeOnClickOutside"), Value(true));
  // The hit area lies around the node's point: 200 by 100 reaches 100 to each side and 50 up and
  // down. So 90,40 is on the frame and 150,40 is outside, which closes the dialog.
  invoke(d, "addChild", rec({{"name", "frame"}, {"width", 200}, {"height", 100}}));
  mainLoop().queueClick(mainLoop().now(), 90, 40);  // on the frame, which takes no clicks
  run(16);
  EXPECT_FALSE(d["closing"].truthy());
  mainLoop().queueClick(mainLoop().now(), 150, 40);
  run(16);
  EXPECT_TRUE(d["closing"].truthy());
  Value other = make();
  invoke(scene, "openDialog", other);
  // Setting the field directly works like calling setObsolete. The dialog is gone after one tick,
  // without the hide phase that close goes through.
  other.asTable()->set(Value("obsolete"), Value(true));
  run(16);
  EXPECT_TRUE(other["__deleted"].truthy());
  EXPECT_FALSE(hidden["__deleted"].truthy());
  EXPECT_TRUE(has());  // the one made and never opened
}

TEST_F(Scenes, YesNoDialogWiresItsButtons) {
  Table& dialogs = globalTable("dialogs");
  Value header = rec({{"class", "Label"}, {"name", "HEADER"}});
  Value message = rec({{"class", "Label"}, {"name", "MESSAGE"}});
  dialogs.rawset(Value("yes_no"), rec({{"class", "TorDialog"},
                                       {"autoCenter", true},
                                       {"children", Value(list({header, message,
                                                                rec({{"class", "Button"},
                                                                     {"name", "BUTTON_YES"},
                                                                     {"width", 100},
                                                                     {"height", 100}}),
                                                                rec({{"class", "Button"},
                                                                     {"name", "BUTTON_NO"},
                                                                     {"x", -300},
                                                                     {"width", 100},
                                                                     {"height", 100}})}))}}));
  globalTable("texts").rawset(Value("QUIT"), Value("Quit?"));
  scenes().switchTo("map");
  Value d = first(invoke(global("scene"), "createYesNoDialog", Value("QUIT")));
  ASSERT_TRUE(d.isTable());
  // The message is given as a text id and shown as the text found under it in "texts".
  EXPECT_EQ(first(invoke(d, "getChild", Value("MESSAGE")))["text"].str(), "Quit?");
  int yes = 0;
  // The Yes button calls the dialog's own "yes" function. No function is set under "no", so that
  // button falls back to closing the dialog.
  d.asTable()->set(Value("yes"), fn([&](Args) { ++yes; }));
  invoke(global("scene"), "openDialog", d);
  // The two buttons, 300 apart, are centred on the screen.
  mainLoop().queueClick(0, 1174, 768);  // Yes: its handler
  // No stands at -300 and Yes at 0. Centring the pair around 1024 puts them 150 to either side, at
  // 874 and 1174.
  mainLoop().queueClick(0, 874, 768);   // No without a handler: closes
  run(16);
  EXPECT_EQ(yes, 1);
  EXPECT_TRUE(d["closing"].truthy());
  // Asked again and again in new scenes, the dialogs do not outlive their scenes.
  auto askOnce = [] {
    scenes().switchTo("map");
    // Counted after the switch and before the new dialog is made, so whatever the earlier scenes
    // failed to let go of is included.
    size_t live = Table::liveCount();
    Value q = first(invoke(global("scene"), "createYesNoDialog", Value("QUIT")));
    invoke(global("scene"), "openDialog", q);
    return live;
  };
  askOnce();
  // The base count comes from the second round, when there has already been an earlier question to
  // clean up. Tables kept from each of the later rounds would push the last count above it.
  size_t before = askOnce();
  for (int i = 0; i < 10; ++i) askOnce();
  EXPECT_LE(askOnce(), before);
}

TEST_F(Scenes, StartUpFlowEndsOnTheMapWithTheTitleAndIsDumped) {
  Table& dialogs = globalTable("dialogs");
  dialogs.rawset(Value("map_world"),
                 rec({{"class", "TorDialog"},
                      {"children", Value(list({rec({{"name", "bg"}, {"image", "images/map"}}),
                                               rec({{"name", "hidden"}, {"visible", false}})}))}}));
  dialogs.rawset(
      Value("start_dialog"),
      rec({{"class", "TorDialog"},
           {"name", "title"},
           {"autoCenter", true},
           {"children", Value(list({rec({{"name", "play"}, {"textId", "MENU_PLAY"}})}))}}));
  scenes().switchTo("splash");
  run(4000);
  // The splash scene gives way to the map at 3500, and both dialogs open at that same moment, the
  // world before the title.
  EXPECT_EQ(scenes().flow, (Lines{"0 scene splash", "3500 scene map", "3500 dialog map_world",
                                  "3500 dialog start_dialog"}));
  // The hidden node is left out. A dialog with a name is listed under it, one without under the
  // key it was declared with. Parts without a class become a Sprite when they have an image and a
  // Label when they have a textId.
  EXPECT_EQ(dumpScene(),
            "- MapScene 0,0\n"
            "  map_world TorDialog 0,0\n"
            "    bg Sprite 0,0 image=images/map\n"
            "  title TorDialog 1024,768\n"
            "    play Label 0,0 textId=MENU_PLAY\n");
}

}  // namespace
}  // namespace lo
