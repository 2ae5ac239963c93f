#include "platform/scene.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "platform/call_log.h"
#include "platform/input.h"
#include "platform/node_builder.h"
#include "platform/scene_dump.h"
#include "platform/screen.h"
#include "platform/widgets.h"
#include "script/scenes/splash_scene.h"
#include "tests/platform/platform_fixture.h"

namespace lo {
namespace {

using Scenes = testing::PlatformTest;
using Lines = std::vector<std::string>;

double sceneAlpha() {
  return scenes().current()->alpha;
}
std::string sceneId() {
  return scenes().current() ? scenes().current()->sceneId : "";
}

TEST_F(Scenes, SplashFadesInShowsAndFadesOutForTheBrandingTimes) {
  setGlobal("SPLASH_FADE_IN_TIME", Value(400));
  double in = 400, shown = global("SPLASH_DISPLAY_TIME").asNumber(),
         out = global("SPLASH_FADE_OUT_TIME").asNumber();
  scenes().switchTo("splash");
  EXPECT_EQ(sceneId(), "splash");
  EXPECT_EQ(sceneAlpha(), 0);
  const Scene& splash = *scenes().current();
  EXPECT_EQ(std::vector({splash.x, splash.y, splash.width, splash.height}),
            std::vector({screen().unitWidth / 2, screen().unitHeight / 2, 2048.0, 1536.0}));
  run(in / 2, 10);
  EXPECT_DOUBLE_EQ(sceneAlpha(), 0.5);
  run(in / 2, 10);
  EXPECT_DOUBLE_EQ(sceneAlpha(), 1);
  run(shown, 10);
  EXPECT_DOUBLE_EQ(sceneAlpha(), 1);  // still fully shown at the end of the display time
  run(out / 2, 10);
  EXPECT_DOUBLE_EQ(sceneAlpha(), 0.5);
  run(out / 2 - 10, 10);
  EXPECT_EQ(sceneId(), "splash");
  run(10, 10);
  EXPECT_EQ(sceneId(), "map");
  EXPECT_EQ(scenes().flow, (Lines{"0 scene splash", "3400 scene map"}));
  EXPECT_EQ(global("scene"), Value(static_cast<Table*>(scenes().current())));
}

TEST_F(Scenes, DialogFromDeclarationWithChildrenAndPreset) {
  int inits = 0;
  Value seenPart, seenDecl;
  ClassDef cls = scriptClass("ProbeDialog", "TorDialog");
  cls.method("init", [&](Args a) -> Values {
    ++inits;
    seenDecl = arg(a, 1);
    seenPart = first(invoke(arg(a, 0), "getChild", Value("ok_label")));  // parts exist already
    return {};
  });
  globalTable("setups").rawset(Value("popup"),
                               rec({{"modal", true}, {"alpha", 0.5}, {"closeOnEscape", false}}));
  Value button =
      rec({{"class", "Button"},
           {"name", "ok"},
           {"x", 330},
           {"setup", global("setups.popup")},
           {"children", Value(list({rec({{"name", "ok_label"}, {"textId", "BTN_OK"}})}))}});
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
  EXPECT_TRUE(first(invoke(scene, "createDialog", Value("nothing"))).isNil());
  EXPECT_EQ(rt().assertions, (Lines{"No dialog declared as 'nothing'"}));
  EXPECT_EQ(inits, 1);
}

class DialogLife : public Scenes {
 protected:
  void SetUp() override {
    Scenes::SetUp();
    ClassDef cls = scriptClass("LifeDialog", "TorDialog");
    for (const char* hook : {"onShow", "onHide"}) {
      std::string h = hook;
      cls.method(hook, [this, h](Args) -> Values {
        log.push_back(h);
        return {};
      });
    }
    cls.method("onTick", [this](Args) -> Values {
      ++ticks;
      return {};
    });
    globalTable("dialogs").rawset(Value("life"), rec({{"class", "LifeDialog"}}));
    scenes().switchTo("map");
    scene = global("scene");
  }
  Value make() { return first(invoke(scene, "createDialog", Value("life"))); }
  bool has() { return first(invoke(scene, "hasDialog", Value("life"))).truthy(); }
  Value scene;
  int ticks = 0;
};

TEST_F(DialogLife, CloseEndsTheDialogAfterItsHidePhase) {
  Value d = make();
  run(50);
  EXPECT_EQ(ticks, 0);  // made, not shown: no ticks
  invoke(scene, "openDialog", d);
  run(48);
  EXPECT_EQ(ticks, 3);
  invoke(d, "close");
  invoke(d, "close");
  EXPECT_EQ(log, (Lines{"onShow", "onHide"}));
  EXPECT_TRUE(has());  // closing: still in the scene
  run(48);
  EXPECT_EQ(ticks, 3);  // no ticks while closing
  run(400);
  EXPECT_TRUE(d["__deleted"].truthy());
  EXPECT_FALSE(has());
  invoke(scene, "openDialog", d);  // a removed dialog never opens again
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(rt().assertions.size(), 1u);
}

TEST_F(DialogLife, InstanceOnHideRunsOnceInPlaceOfTheClasssAndRemovalAfterClose) {
  Value d = make();
  int own = 0;
  d.asTable()->set(Value("onHide"), fn([&](Args) { ++own; }));
  d.asTable()->set(Value("doHideAnimation"), Value(false));
  invoke(scene, "openDialog", d);
  invoke(d, "close");
  invoke(scene, "removeDialog", d);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(log, (Lines{"onShow"}));
  EXPECT_FALSE(has());
  EXPECT_TRUE(d["__deleted"].truthy());
  run(100);
  EXPECT_TRUE(rt().assertions.empty());
  // An exit animation started in onHide is seen in full before removal.
  Value e = make();
  e.asTable()->set(Value("onHide"), fn([&](Args a) {
                     invoke(arg(a, 0), "animate", rec({{"duration", 300}, {"scale", 0.01}}));
                   }));
  invoke(scene, "openDialog", e);
  invoke(e, "close");
  run(288);
  EXPECT_FALSE(e["__deleted"].truthy());
  run(32);
  EXPECT_TRUE(e["__deleted"].truthy());
  EXPECT_DOUBLE_EQ(e["scaleX"].asNumber(), 0.01);
}

// The in-level menu button asks the scene for the menu: made, set up by the engine, opened.
TEST_F(DialogLife, RequestedMenuIsMadeSetUpAndOpenedOnce) {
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
  EXPECT_EQ(callCount("requestMenu"), 4u);
  EXPECT_TRUE(rt().assertions.empty());
}

TEST_F(DialogLife, InputGoesThroughHitTestsToHooks) {
  Value d = make();
  d.asTable()->set(Value("x"), Value(1000));
  d.asTable()->set(Value("y"), Value(500));
  Value button = first(invoke(
      d, "addChild", rec({{"class", "Button"}, {"name", "b"}, {"width", 100}, {"height", 50}})));
  Value sw = first(invoke(
      d, "addChild",
      rec({{"class", "Switch"}, {"name", "s"}, {"x", 300}, {"width", 100}, {"height", 100}})));
  Lines got;
  button.asTable()->set(Value("onClick"), fn([&](Args) { got.push_back("click"); }));
  sw.asTable()->set(Value("valueChanged"),
                    fn([&](Args a) { got.push_back(std::string("switch ") + toText(arg(a, 1))); }));
  d.asTable()->set(Value("onKeyDown"),
                   fn([&](Args a) { got.push_back("key " + toText(arg(a, 1))); }));
  mainLoop().queueClick(16, 1020, 510);  // before the dialog opens: nothing
  run(16);
  invoke(scene, "openDialog", d);
  mainLoop().queueClick(32, 1020, 510);
  mainLoop().queueClick(32, 1300, 500);
  mainLoop().queueClick(48, 1700, 500);  // on nothing
  mainLoop().queueKey(48, "a");
  run(32);
  EXPECT_EQ(got, (Lines{"click", "switch true", "key a"}));
  Value pos = first(global("QF.getMouseCursorPos")());
  EXPECT_EQ(pos["x"].asNumber(), 1700);
  // A modal dialog hidden between its uses leaves what lies beneath usable.
  Value resting = make();
  resting.asTable()->set(Value("modal"), Value(true));
  invoke(scene, "openDialog", resting);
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
  EXPECT_EQ(got.size(), 5u);
  EXPECT_TRUE(top["closing"].truthy());  // escape closed the top dialog only
  EXPECT_FALSE(d["closing"].truthy());
}

TEST_F(DialogLife, ClickOutsideObsoleteAndLayout) {
  Value d = make();
  int layouts = 0;
  d.asTable()->set(Value("layout"), fn([&](Args) { ++layouts; }));
  Value part = first(invoke(d, "addChild", rec({{"name", "part"}, {"image", "images/x"}})));
  Value hidden = make();  // made, never opened: no layout
  invoke(scene, "openDialog", d);
  resizeScreen(2732, 1536);
  EXPECT_EQ(layouts, 1);
  invoke(part, "setObsolete", Value(true));
  run(16);
  EXPECT_TRUE(part["__deleted"].truthy());
  EXPECT_FALSE(d["__deleted"].truthy());
  d.asTable()->set(Value("closeOnClickOutside"), Value(true));
  invoke(d, "addChild", rec({{"name", "frame"}, {"width", 200}, {"height", 100}}));
  mainLoop().queueClick(mainLoop().now(), 90, 40);  // on the frame, which takes no clicks
  run(16);
  EXPECT_FALSE(d["closing"].truthy());
  mainLoop().queueClick(mainLoop().now(), 150, 40);
  run(16);
  EXPECT_TRUE(d["closing"].truthy());
  Value other = make();
  invoke(scene, "openDialog", other);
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
  EXPECT_EQ(first(invoke(d, "getChild", Value("MESSAGE")))["text"].str(), "Quit?");
  int yes = 0;
  d.asTable()->set(Value("yes"), fn([&](Args) { ++yes; }));
  invoke(global("scene"), "openDialog", d);
  mainLoop().queueClick(0, 1024, 768);  // Yes: its handler
  mainLoop().queueClick(0, 724, 768);   // No without a handler: closes
  run(16);
  EXPECT_EQ(yes, 1);
  EXPECT_TRUE(d["closing"].truthy());
  // Asked again and again in new scenes, the dialogs do not outlive their scenes.
  auto askOnce = [] {
    scenes().switchTo("map");
    size_t live = Table::liveCount();
    Value q = first(invoke(global("scene"), "createYesNoDialog", Value("QUIT")));
    invoke(global("scene"), "openDialog", q);
    return live;
  };
  askOnce();
  size_t before = askOnce();
  for (int i = 0; i < 10; ++i) askOnce();
  EXPECT_LE(askOnce(), before);
}

TEST_F(Scenes, TransitionCoversTheSceneChange) {
  scenes().switchTo("map");
  global("QF.setTransition")(Value("splashTransition"));
  global("QF.createAndGotoScene")(Value("splash"));
  run(16);
  GameNode* t = scenes().transition();
  ASSERT_NE(t, nullptr);
  GameNode* picture = heroinePicture(t);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->image.rfind("images/gui/screen_loading/lorisaloading_", 0), 0u);
  std::string tip = t->children()[2]->textId;
  EXPECT_EQ(tip.rfind("LOADING_TIP_", 0), 0u);
  int n = std::stoi(tip.substr(12));
  EXPECT_TRUE(n >= 1 && n <= 11);
  run(320);
  EXPECT_EQ(sceneId(), "splash");
  run(320);
  EXPECT_EQ(scenes().transition(), nullptr);
  EXPECT_EQ(scenes().flow,
            (Lines{"0 scene map", "0 transition splashTransition", "316 scene splash"}));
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
  EXPECT_EQ(scenes().flow, (Lines{"0 scene splash", "3500 scene map", "3500 dialog map_world",
                                  "3500 dialog start_dialog"}));
  EXPECT_EQ(dumpScene(),
            "- MapScene 0,0\n"
            "  map_world TorDialog 0,0\n"
            "    bg Sprite 0,0 image=images/map\n"
            "  title TorDialog 1024,768\n"
            "    play Label 0,0 textId=MENU_PLAY\n");
}

TEST_F(Scenes, EveryLoadingTransitionShowsTheSameTipAndADrawnPicture) {
  scenes().switchTo("map");
  std::vector<std::string> tips, pictures;
  for (int i = 0; i < 6; ++i) {
    global("QF.setTransition")(Value("splashTransition"));
    global("QF.createAndGotoScene")(Value(i % 2 ? "map" : "splash"));
    run(16);
    GameNode* t = scenes().transition();
    ASSERT_NE(t, nullptr);
    tips.push_back(t->children()[2]->textId);
    GameNode* picture = heroinePicture(t);
    EXPECT_EQ(picture->y, -100);
    picture->y = 40;  // moved: the next activation puts it back
    pictures.push_back(picture->image);
    run(700);
  }
  EXPECT_EQ(std::count(tips.begin(), tips.end(), tips[0]), 6);
  std::sort(pictures.begin(), pictures.end());
  EXPECT_GT(std::unique(pictures.begin(), pictures.end()) - pictures.begin(), 1);
}

// The tip is drawn when the declarations are made: 0 only for a profile in chapter 6.
TEST_F(Scenes, TipZeroOnlyForAProfileInChapterSixAndActivationResetsThePicture) {
  auto tipsDrawn = [] {
    std::vector<int> tips;
    for (int i = 0; i < 200; ++i) {
      installSplashScenes();
      Value tip = global("scenes.splashTransition.components")[Value(3)][Value("textId")];
      tips.push_back(std::stoi(tip.str().substr(std::string("LOADING_TIP_").size())));
    }
    std::sort(tips.begin(), tips.end());
    return tips;
  };
  struct Case {
    Value player;
    int lowest;
  };
  for (const Case& c : {Case{Value(), 1}, Case{rec({{"currentLevel", rec({{"chapterID", 2}})}}), 1},
                        Case{rec({{"currentLevel", rec({{"chapterID", 6}})}}), 0}}) {
    setGlobal("player", c.player);
    std::vector<int> tips = tipsDrawn();
    EXPECT_EQ(tips.front(), c.lowest);
    EXPECT_EQ(tips.back(), 11);
  }
  Ref<GameNode> t = buildNode(declaration("scenes", "splashTransition"));
  GameNode* picture = heroinePicture(t.get());
  picture->y = 40;
  invoke(Value(t), Value("onActivate"));
  EXPECT_EQ(picture->y, -100);
  // Drawn in order: the picture and the tip over the background.
  ASSERT_EQ(t->children().size(), 3u);
  EXPECT_EQ(t->children()[0]->image, "images/gui/screen_loading/background");
  EXPECT_EQ(t->children()[1].get(), picture);
  EXPECT_EQ(t->children()[2]->name, "LOADING_TIP");
}

}  // namespace
}  // namespace lo
