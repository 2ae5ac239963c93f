// The renderer off-screen: the splash and the map drawn from their nodes (placeholders for
// images, text for labels), placement of boxes, darkening, and the letterboxed view.
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/core/scene_dump.h"
#include "platform/core/screen.h"
#include "platform/platform.h"

namespace lo {
namespace {

using Fields = std::initializer_list<std::pair<Value, Value>>;

// Turns braced fields into a declaration value, so that a whole tree can be written as nested
// braces.
Value decl(Fields fields) {
  return Value(record(fields));
}
Value kids(std::initializer_list<Value> items) {
  return Value(list(items));
}

// 1024 x 768 pixels show the 2048 x 1536 units at half size.
constexpr int kWidth = 1024, kHeight = 768;

// Gives each test a booted platform and its own off-screen renderer. Points are given in units and
// halved to reach a pixel, which holds only for the surface size above.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bootPlatform(1);
    rt().assertMode = AssertMode::Record;
    rt().quiet = true;
    std::string error;
    renderer = Renderer::offscreen(kWidth, kHeight, error);
    ASSERT_TRUE(renderer) << error;
  }
  // The pixel at a point in units.
  Rgb at(double ux, double uy) { return renderer->pixel(int(ux / 2), int(uy / 2)); }
  // Pixels in a box of units (left, top, width, height) that pass the test.
  int count(double l, double t, double w, double h, bool (*test)(Rgb)) {
    int n = 0;
    // The right and bottom edges are left out. The box (892, 1062, 264, 76) covers x 446 to 577
    // and y 531 to 568, 132 by 38 pixels.
    for (int y = int(t / 2); y < int((t + h) / 2); ++y)
      for (int x = int(l / 2); x < int((l + w) / 2); ++x) n += test(renderer->pixel(x, y));
    return n;
  }
  // Writes straight into the named global table. A scene or dialog must be declared before it is
  // switched to or created, as it is built from its entry there.
  static void declare(const char* registry, const char* id, Value d) {
    globalTable(registry).rawset(Value(id), d);
  }
  std::unique_ptr<Renderer> renderer;
};

// The limits are loose so that glyph pixels slightly blended with the background still count.
bool yellow(Rgb c) {
  return c.r > 180 && c.g > 180 && c.b < 90;
}

bool cyan(Rgb c) {
  return c.r < 90 && c.g > 180 && c.b > 180;
}

// Follows the start of the game through two screens. The dump tells which nodes exist, and the
// pixels then show that the same nodes were drawn where the dump puts them.
TEST_F(RendererTest, SplashAndMapShowTheNodesTheDumpLists) {
  declare("scenes", "splash",
          decl({{"class", "SplashScene"},
                {"children", kids({decl({{"class", "Sprite"},
                                         {"name", "logo"},
                                         {"image", "images/splash/logo"},
                                         {"x", 1024},
                                         {"y", 600},
                                         {"width", 600},
                                         {"height", 300}}),
                                   decl({{"class", "Label"},
                                         {"name", "notice"},
                                         {"textId", "SPLASH_NOTICE"},
                                         {"x", 1024},
                                         {"y", 1100},
                                         {"textSize", 60},
                                         {"color0", 0xFFFF00}})})}}));
  // Nothing in the test opens this dialog: the map scene that follows the splash brings it up by
  // this id.
  declare("dialogs", "map_world",
          decl({{"class", "TorDialog"},
                {"children", kids({decl({{"class", "Sprite"},
                                         {"name", "page"},
                                         {"image", "images/map/page_1"},
                                         {"anchor", "topLeft"},
                                         {"width", 800},
                                         {"height", 500}}),
                                   decl({{"class", "Button"},
                                         {"name", "menu"},
                                         {"x", 1800},
                                         {"y", 1300},
                                         {"textId", "MENU"},
                                         {"textSize", 80},
                                         {"color0", 0x00FFFF}})})}}));
  // Only the notice has a text; MENU is left out on purpose, to show what a label draws for an id
  // without one.
  globalTable("texts").rawset(Value("SPLASH_NOTICE"), Value("A notice"));
  scenes().switchTo("splash");
  // One second in, the splash is still the current scene.
  mainLoop().runFor(1000);
  EXPECT_EQ(dumpScene(),
            "- SplashScene 0,0\n"
            "  logo Sprite 1024,600 image=images/splash/logo\n"
            "  notice Label 1024,1100 textId=SPLASH_NOTICE\n");
  renderer->draw();
  Rgb logo = placeholderColour("images/splash/logo");
  // The logo is centred on its position, so it spans x 724 to 1324 and y 450 to 750. The probe at
  // (744, 730) lies near its lower left corner, and the one at x 704 is 20 units outside.
  EXPECT_EQ(at(1024 - 280, 600 + 130), logo);  // inside the box, clear of its name
  EXPECT_EQ(at(1024 - 320, 600), kBackdrop);   // just left of it
  // "A notice" at size 60: 8 characters of 33 units, one line of 75.
  EXPECT_GT(count(1024 - 132, 1100 - 38, 264, 76, yellow), 200);
  // The band below the notice must stay free of its colour, so the text has not spilled downwards.
  EXPECT_EQ(count(0, 1200, 2048, 300, yellow), 0);

  // Three more seconds let the splash end by itself and the map take its place.
  mainLoop().runFor(3000);
  ASSERT_EQ(dumpScene(),
            "- MapScene 0,0\n"
            "  map_world TorDialog 0,0\n"
            "    page Sprite 0,0 image=images/map/page_1\n"
            "    menu Button 1800,1300 textId=MENU\n");
  renderer->draw();
  // The logo's old spot shows the backdrop again: the page ends at y 500, above it, and nothing of
  // the previous frame is left.
  EXPECT_EQ(at(1024 - 280, 600 + 130), kBackdrop);
  // Anchored at its top left corner, the page covers 0 to 800 by 0 to 500, so this point is just
  // inside its lower edge.
  EXPECT_EQ(at(20, 480), placeholderColour("images/map/page_1"));
  EXPECT_NE(placeholderColour("images/map/page_1"), logo);
  EXPECT_GT(count(1800 - 100, 1300 - 50, 200, 100, cyan), 200);  // a text id shows as itself
}

// Each box is checked by two points, one that must have the sprite's colour and one that must have
// the backdrop's, so a box of the wrong size, place or angle fails on one of them.
TEST_F(RendererTest, BoxesFollowAnchorScaleRotationAndParents) {
  // Each case puts one 200 x 100 sprite into a parent at (1000, 800) of the given scale.
  struct Case {
    const char* what;
    Fields sprite;
    double parentScale;
    double inX, inY, outX, outY;  // a point inside the box and one outside, in units
  };
  // With a parent scale of 2 the sprite is 400 by 200 around (1000, 800), so x 1190 is inside and
  // 1210 outside. Turned a quarter, it is 100 wide and 200 high, so (1000, 890) is inside. In the
  // last row the offset (300, -200) doubles as well and puts the centre at (1600, 400).
  const Case cases[] = {
      {"centred", {{"x", 0}, {"y", 0}}, 1, 1000 + 90, 800 + 40, 1000 + 110, 800},
      {"topLeft", {{"anchor", "topLeft"}}, 1, 1000 + 190, 800 + 90, 1000 - 10, 800 - 10},
      {"bottomRight", {{"anchor", "bottomRight"}}, 1, 1000 - 190, 800 - 90, 1000 + 10, 800},
      {"scaled by the parent", {}, 2, 1000 + 190, 800 + 90, 1000 + 210, 800},
      {"own scaleX", {{"scaleX", 0.5}}, 1, 1000 + 40, 800, 1000 + 60, 800},
      {"turned a quarter", {{"rotation", 90}}, 1, 1000, 800 + 90, 1000 + 90, 800},
      {"moved in the parent", {{"x", 300}, {"y", -200}}, 2, 1000 + 600, 800 - 400, 1000, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts without a scene, as "probe" is declared anew with its own parent scale and
    // has to be built from that declaration.
    scenes().reset();
    declare("scenes", "probe",
            decl({{"class", "Scene"},
                  {"children", kids({decl({{"class", "GameNode"},
                                           {"name", "parent"},
                                           {"x", 1000},
                                           {"y", 800},
                                           {"scale", c.parentScale}})})}}));
    scenes().switchTo("probe");
    Ref<Table> fields = record(c.sprite);
    // These four fields are common to all cases, and no row sets them itself.
    fields->rawset(Value("class"), Value("Sprite"));
    fields->rawset(Value("image"), Value("images/probe"));
    fields->rawset(Value("width"), Value(200));
    fields->rawset(Value("height"), Value(100));
    Value parent = Value(static_cast<Table*>(scenes().current()->findChild("parent")));
    // `addChild` also takes a declaration table and builds the node from it.
    invoke(parent, "addChild", Value(fields));
    renderer->draw();
    EXPECT_EQ(at(c.inX, c.inY), placeholderColour("images/probe"));
    // The parent has no image and draws nothing, so the outside point shows the plain backdrop.
    EXPECT_EQ(at(c.outX, c.outY), kBackdrop);
  }
}

// Goes from nodes that must leave no mark, through a dialog that darkens what lies behind it, to a
// transition that covers the whole screen.
TEST_F(RendererTest, HiddenNodesAlphaDarkeningAndTheTransition) {
  declare("dialogs", "shade", decl({{"class", "TorDialog"}, {"doDarkenBackground", true}}));
  declare("scenes", "probe",
          decl({{"class", "Scene"},
                {"children", kids({decl({{"class", "Sprite"},
                                         {"name", "hidden"},
                                         {"image", "images/a"},
                                         {"visible", false},
                                         {"x", 300},
                                         {"y", 300}}),
                                   decl({{"class", "Sprite"},
                                         {"name", "faded"},
                                         {"image", "images/b"},
                                         {"alpha", 0},
                                         {"x", 700},
                                         {"y", 300}})})}}));
  scenes().switchTo("probe");
  renderer->draw();
  // Both points are the centres of their sprites, so only `visible` and the zero alpha can keep
  // the placeholder colour away.
  EXPECT_EQ(at(300, 300), kBackdrop);
  EXPECT_EQ(at(700, 300), kBackdrop);
  // Creating a dialog does not show it. The draw between creating and opening proves that the
  // darkening begins with the opening.
  Ref<Dialog> shade = scenes().createDialog(Value("shade"));
  renderer->draw();
  EXPECT_EQ(at(1500, 1000), kBackdrop);  // made, not yet shown
  scenes().openDialog(*shade);
  renderer->draw();
  Rgb dark = at(1500, 1000);
  // The darkening takes away half of each channel; the tolerance of 2 allows for rounding.
  EXPECT_NEAR(dark.r, kBackdrop.r / 2, 2);
  EXPECT_NEAR(dark.b, kBackdrop.b / 2, 2);
  declare("scenes", "fade", decl({{"class", "FadeBlackTransition"}}));
  // The transition has to be chosen before the scene change that uses it.
  global("QF.setTransition")(Value("fade"));
  global("QF.createAndGotoScene")(Value("probe"));
  // The run stops as soon as the transition is almost opaque, with 2000 ms as the limit. Run on
  // for longer, it could clear again before the frame is drawn.
  mainLoop().runFor(2000,
                    [] { return scenes().transition() && scenes().transition()->alpha > 0.95; });
  renderer->draw();
  Rgb black = at(1500, 1000);
  // At an alpha just over 0.95 up to a twentieth of what lies beneath still shows, so the sum may
  // be slightly above zero.
  EXPECT_LE(black.r + black.g + black.b, 6);
}

// Text textures are kept between frames: a label whose text, colour or size changed draws as a
// fresh renderer draws it, and so does one shown again as it was.
TEST_F(RendererTest, KeptTextShowsWhatTheLabelSaysNow) {
  declare("scenes", "probe",
          decl({{"class", "Scene"},
                {"children", kids({decl({{"class", "Label"},
                                         {"name", "line"},
                                         {"x", 1024},
                                         {"y", 768},
                                         {"textSize", 80},
                                         {"color0", 0xFFFF00}})})}}));
  scenes().switchTo("probe");
  Value line = Value(static_cast<Table*>(scenes().current()->findChild("line")));
  struct State {
    const char* what;
    Fields fields;
  };
  // The states build on each other, since each sets only the fields it names: "other colour" still
  // reads "Eight days", and "other size" is that same text in the second colour. The last row puts
  // back all three fields to match the first.
  const State states[] = {
      {"first text", {{"text", "Seven days"}}},
      {"other text", {{"text", "Eight days"}}},
      {"other colour", {{"color0", 0x00FFFF}}},
      {"other size", {{"textSize", 50}}},
      {"as it was first", {{"text", "Seven days"}, {"color0", 0xFFFF00}, {"textSize", 80}}},
  };
  std::string error;
  // Copies a block of 624 by 120 pixels around (512, 384), the pixel where the label is centred.
  auto pixels = [](Renderer& r) {
    std::vector<uint8_t> all;
    for (int y = 384 - 60; y < 384 + 60; ++y)
      for (int x = 200; x < 824; ++x) {
        Rgb c = r.pixel(x, y);
        all.insert(all.end(), {c.r, c.g, c.b});
      }
    return all;
  };
  std::vector<uint8_t> first;
  for (const State& s : states) {
    SCOPED_TRACE(s.what);
    // The normal write is used here, not `rawset`, so the change goes through the node's class and
    // reaches the drawn state.
    for (const auto& [k, v] : s.fields) line.asTable()->set(k, v);
    // The second draw comes from whatever the first one kept for this state, so both making a
    // texture and using it again are covered.
    renderer->draw();
    renderer->draw();
    // A new renderer has kept nothing from earlier states, so its frame of the same scene is the
    // measure for the long-lived one.
    auto fresh = Renderer::offscreen(kWidth, kHeight, error);
    ASSERT_TRUE(fresh) << error;
    fresh->draw();
    auto now = pixels(*renderer);
    EXPECT_EQ(now, pixels(*fresh));
    // Agreeing with the fresh renderer is not enough, since both could miss a change. The states
    // in between must therefore differ from the first picture, and the last must return to it
    // exactly.
    if (first.empty()) {
      first = now;
    } else if (std::string(s.what) != "as it was first") {
      EXPECT_NE(now, first);
    } else {
      EXPECT_EQ(now, first);
    }
  }
}

// A fixed screen of every kind of drawing (placeholders with their names, turned and scaled
// boxes, plain and outlined text, a clipped panel, a darkening dialog) drawn as the saved picture
// shows it, pixel for pixel: a change to the renderer that draws otherwise shows here. After a
// change meant to draw otherwise, LORISA_WRITE_PICTURES=1 writes the picture anew.
TEST_F(RendererTest, AFixedScreenDrawsAsItsSavedPicture) {
  // The path is relative, so the test has to run from the directory that holds `tests`.
  const std::string saved = "tests/fixtures/render/fixed_screen.png";
  declare("dialogs", "shade", decl({{"class", "TorDialog"}, {"doDarkenBackground", true}}));
  // The image path is made from the name, so "plain" becomes images/fixed/plain, and since a
  // placeholder's colour depends on its path, it follows from the name too.
  auto sprite = [](const char* name, double x, double y, Fields more) {
    Ref<Table> d = record(more);
    for (auto [k, v] : Fields{{"class", "Sprite"},
                              {"name", name},
                              {"image", std::string("images/fixed/") + name},
                              {"x", x},
                              {"y", y},
                              {"width", 300},
                              {"height", 200}})
      d->rawset(k, v);
    return Value(d);
  };
  declare(
      "scenes", "fixed",
      decl({{"class", "Scene"},
            {"children",
             kids({sprite("plain", 300, 300, {}),
                   sprite("turned", 800, 300, {{"rotation", 30}, {"scale", 1.5}}),
                   sprite("mirrored", 1400, 300, {{"flipHorizontal", true}, {"alpha", 0.5}}),
                   decl({{"class", "Label"},
                         {"text", "Plain words, wrapped to a box"},
                         {"x", 400},
                         {"y", 800},
                         {"textSize", 60},
                         {"maxWidth", 500},
                         {"color0", 0xFFCC00}}),
                   decl({{"class", "Label"},
                         {"text", "Outlined"},
                         {"x", 1200},
                         {"y", 800},
                         {"textSize", 90},
                         {"color0", 0xFFFFFF},
                         {"color1", 0x203080}}),
                   decl({{"class", "GameNode"},
                         {"name", "panel"},
                         {"x", 1000},
                         {"y", 1200},
                         {"clipRect",
                          decl({{"x", -300}, {"y", -100}, {"width", 600}, {"height", 200}})},
                         {"children", kids({sprite("clipped", 250, 0, {{"width", 800}})})}})})}}));
  scenes().switchTo("fixed");
  scenes().openDialog(*scenes().createDialog(Value("shade")));
  Value shade = Value(static_cast<Table*>(scenes().findDialog("shade")));
  // This sprite goes into the dialog, not the scene, so the picture also fixes how a dialog's own
  // children look beside the darkened nodes behind it.
  invoke(shade, "addChild", sprite("on_top", 1700, 1300, {{"width", 400}}));
  renderer->draw();
  renderer->draw();  // the second frame from what the first kept
  std::string error;
  // The file is replaced before it is loaded, so in such a run the comparison below checks the new
  // file against the frame it was just written from.
  if (std::getenv("LORISA_WRITE_PICTURES")) {
    ASSERT_TRUE(renderer->savePng(saved, error)) << error;
  }
  SDL_Surface* file = IMG_Load(saved.c_str());
  ASSERT_TRUE(file) << "cannot read " << saved << ": " << IMG_GetError();
  // In this format the bytes of a pixel lie in the order r, g, b, a on every platform, which the
  // indexing below relies on. The result is a separate surface, so the loaded one can be freed at
  // once.
  SDL_Surface* want = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(file);
  // The sizes must agree before the loop, which reads `want` at every pixel of the renderer and
  // would otherwise run past its data.
  ASSERT_TRUE(want && want->w == kWidth && want->h == kHeight);
  // Differences are counted and only the first, in row order, is remembered, so a changed picture
  // gives one message and not up to 786432 of them.
  int differ = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Rows are stepped by `pitch`, as a surface may pad them beyond four bytes a pixel. The
      // alpha byte is not compared.
      const uint8_t* p = static_cast<const uint8_t*>(want->pixels) + y * want->pitch + x * 4;
      if (renderer->pixel(x, y) == Rgb{p[0], p[1], p[2]}) continue;
      if (differ++ == 0) firstX = x, firstY = y;
    }
  SDL_FreeSurface(want);
  EXPECT_EQ(differ, 0) << "pixels unlike " << saved << ", the first at " << firstX << "," << firstY;
}

// The smaller of the two ratios sets the scale, and the space left over is split evenly. For 2000
// by 768 that is 768 / 1536 = 0.5, which leaves (2000 - 1024) / 2 = 488 at each side.
TEST(RendererView, LetterboxesTheUnitsIntoThePixels) {
  bootPlatform(1);
  View wide = View::fit(2000, 768);  // 1024 x 768 of view, bars of 488 on each side
  EXPECT_DOUBLE_EQ(wide.scale, 0.5);
  EXPECT_DOUBLE_EQ(wide.offsetX, 488);
  EXPECT_DOUBLE_EQ(wide.offsetY, 0);
  double ux, uy;
  // Pixel 1000 is 512 past the bar, and dividing by the scale gives 1024, the middle of the units.
  EXPECT_TRUE(wide.toUnits(488 + 512, 384, ux, uy));
  EXPECT_DOUBLE_EQ(ux, 1024);
  EXPECT_DOUBLE_EQ(uy, 768);
  EXPECT_FALSE(wide.toUnits(100, 384, ux, uy));  // in a bar
  // Here the width is the limit: again 0.5, with (1000 - 768) / 2 = 116 above and below.
  View tall = View::fit(1024, 1000);
  EXPECT_DOUBLE_EQ(tall.offsetX, 0);
  EXPECT_DOUBLE_EQ(tall.offsetY, 116);
  double px, py;
  // The far corner of the units lands at the end of the picture, 116 + 768 = 884, and not at the
  // bottom of the window.
  tall.toPixels(2048, 1536, px, py);
  EXPECT_DOUBLE_EQ(px, 1024);
  EXPECT_DOUBLE_EQ(py, 884);
}

}  // namespace
}  // namespace lo
