// The services: texts by id, class names, screen and switches, and the run logs.
#include "platform/core/audio.h"
#include "platform/core/call_log.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/script_services.h"
#include "tests/platform/platform_fixture.h"

namespace lo {
namespace {

using Services = testing::PlatformTest;

// Calls the script-facing services the way scripts do and compares their answers. A global is
// found by its path, called with the given values, and the first of its results is kept, so a
// check reads as one call and one expected value. The text checks rely on an entry the test itself
// puts into the texts table, the screen checks ask again after a resize, and the log test pushes
// errors, samples and dialogs past what the logs keep.
Value q(const char* path, std::initializer_list<Value> args = {}) {
  Values a(args);
  return first(global(path).call(a));
}

TEST_F(Services, TextsByIdAndMissingIdsShowThemselves) {
  globalTable("texts").rawset(Value("SCORE"), Value("Score: %d of %s (100%%)"));
  EXPECT_EQ(q("QF.getText", {Value("SCORE")}).str(), "Score: %d of %s (100%%)");
  EXPECT_EQ(q("QF.getText", {Value("NO_SUCH")}).str(), "NO_SUCH");
  // Formatting happens here and not in getText: %d drops the fraction, so 41.7 gives 41, and the
  // doubled percent sign becomes one.
  EXPECT_EQ(q("QF.printfText", {Value("SCORE"), Value(41.7), Value("all")}).str(),
            "Score: 41 of all (100%)");
  Ref<GameNode> label = node("Label");
  // Setting textId through the table fills the label's text at once, with the raw entry and no
  // formatting.
  Value(label).asTable()->set(Value("textId"), Value("SCORE"));
  EXPECT_EQ(label->text, "Score: %d of %s (100%%)");
}

TEST_F(Services, NativeClassNamesScreenAndSwitches) {
  Value names = q("QF.getNativeClassNames");
  for (const char* c : {"GameNode",         "Sprite",        "SpriteExt",
                        "Button",           "Label",         "BorderSprite",
                        "ParticleEffect",   "ScrollPanel",   "Slider",
                        "Switch",           "ClipFanSprite", "Clock",
                        "TypeLabel",        "Dialog",        "TorDialog",
                        "SplashScene",      "MapScene",      "FadeBlackTransition",
                        "Modifier",         "ModifierRoot",  "ModifierGroup",
                        "ModifierFraction", "ModifierAlpha", "ModifierDelay"})
    EXPECT_TRUE(names[Value(c)].truthy()) << c;
  scriptClass("GameOnly", "Sprite");
  // A class made by script stays out of the native names, yet its topmost native class is still
  // found through its base.
  EXPECT_TRUE(q("QF.getNativeClassNames")[Value("GameOnly")].isNil());
  EXPECT_EQ(getTopMostNativeClassName(Value("GameOnly")), "Sprite");
  EXPECT_EQ(q("QF.getUnitWidth").asNumber(), 2048);
  EXPECT_EQ(q("QF.getUnitHeight").asNumber(), 1536);
  EXPECT_EQ(q("QF.lerpBasedOnAR", {Value(100), Value(200)}).asNumber(), 100);  // 4:3 is narrowest
  // The ratio goes from 2048 / 1536, about 1.33, to about 2.17, where the result reaches the
  // second value.
  resizeScreen(2732, 1260);
  EXPECT_NEAR(q("QF.lerpBasedOnAR", {Value(100), Value(200)}).asNumber(), 200, 1e-9);
  EXPECT_TRUE(global("Windows").asBool());
  EXPECT_TRUE(global("isPhone").isFalse());
  EXPECT_TRUE(global("isDevelopment").isFalse());
  EXPECT_TRUE(global("doFacebook").isFalse());
  EXPECT_TRUE(q("QF.hasInternetConnection").isFalse());
  q("QF.trackEvent", {Value("shop_item_bought"), Value("&item=hat")});
  EXPECT_EQ(callCount("trackEvent"), 1u);
  EXPECT_EQ(callLog().back().args[1].str(), "&item=hat");
}

// Each log of a long run keeps its latest entries and counts all of them.
TEST_F(Services, RunLogsKeepTheLatestEntriesAndExactCounts) {
  globalTable("dialogs").rawset(Value("note"), rec({{"class", "TorDialog"}}));
  scenes().switchTo("map");
  // The total is compared with n below, so what the scene switch may have logged has to go first.
  scenes().flow.clear();
  const size_t n = RecentList<std::string>::kKept + 500;
  for (size_t i = 0; i < n; ++i) {
    engineError("e" + std::to_string(i));
    // Odd rounds play click and even ones coin. The expected last sample and the count n / 2 both
    // need n to be even.
    playSample(nullptr, Value(i % 2 ? "click" : "coin"));
    if (Ref<Dialog> d = scenes().createDialog(Value("note"))) {
      scenes().openDialog(*d);
      scenes().removeDialog(*d);
    }
  }
  struct Case {
    const RecentList<std::string>& log;
    std::string last;
  };
  for (const Case& c : {Case{engineErrors(), "e" + std::to_string(n - 1)},
                        Case{audio().samples, "click"}, Case{scenes().flow, "0 dialog note"}}) {
    EXPECT_EQ(c.log.size(), RecentList<std::string>::kKept);
    EXPECT_EQ(c.log.total(), n);
    EXPECT_EQ(c.log.back(), c.last);
  }
  // Of the n entries the first 500, e0 to e499, have dropped out.
  EXPECT_EQ(engineErrors().front(), "e500");
  EXPECT_EQ(audio().sampleCounts["coin"], n / 2);
  EXPECT_EQ(callCount("playSample"), n);
}

}  // namespace
}  // namespace lo
