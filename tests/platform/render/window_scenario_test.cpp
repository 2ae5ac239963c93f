// A person at the window: presses, releases and Escape sent through SDL's event queue reach the
// game exactly as the same input scripted into the main loop does. Needs a display; the CTest
// entry lorisa_window_scenario runs it under xvfb-run with LORISA_WINDOW_TEST set.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"

namespace lo {
namespace {

using Lines = std::vector<std::string>;
using Fields = std::initializer_list<std::pair<Value, Value>>;

// Both the window and the View that turns units into pixels use this size. If they differed, a
// pushed click would land on another point than the scripted one.
constexpr int kWidth = 1024, kHeight = 768;

Value decl(Fields fields) {
  return Value(record(fields));
}

// A scene with a Play button and a watching dialog; every hook notes what it got and when.
void buildProbe(Lines& log) {
  // A fresh boot sets the clock back to zero, so the stamps of two separate plays can be compared
  // line by line.
  bootPlatform(1);
  rt().assertMode = AssertMode::Record;
  rt().quiet = true;
  // Makes a hook that logs the loop's time, its label and its arguments. The first argument is the
  // object itself and is skipped, which gives lines such as "64 down 1124 818".
  auto note = [&log](const char* what) {
    return fn([&log, what](Args a) -> Values {
      std::string line = numberText(mainLoop().now()) + " " + what;
      for (size_t i = 1; i < a.size(); ++i) line += " " + toText(a[i]);
      log.push_back(line);
      return {};
    });
  };
  globalTable("scenes").rawset(
      Value("probe"), decl({{"class", "Scene"},
                            {"children", Value(list({decl({{"class", "Button"},
                                                           {"name", "play"},
                                                           {"x", 1024},
                                                           {"y", 768},
                                                           {"width", 400},
                                                           {"height", 200},
                                                           {"onClick", note("play")}})}))}}));
  // The dialog is not modal, so a click on Play is noted twice: "down" by the dialog and "play" by
  // the button beneath it.
  globalTable("dialogs").rawset(Value("watch"), decl({{"class", "TorDialog"},
                                                      {"onMouseLeftDown", note("down")},
                                                      {"onKeyDown", note("key")},
                                                      {"onHide", note("hide")}}));
  scenes().switchTo("probe");
  scenes().openDialog(*scenes().createDialog(Value("watch")));
}

// What the person does, by frame: a point in units to click, or Escape.
struct Act {
  // Index of the loop round. Input queued in round f is handled by that round's tick and stamped
  // (f + 1) * 16, so frame 3 logs 64.
  int frame;
  double x = 0, y = 0;
  bool escape = false;
};
// Play hit off its centre, a spot with no button, Escape to close the dialog, then Play again with
// the dialog gone.
const Act kActs[] = {{3, 1124, 818}, {6, 20, 20}, {9, 0, 0, true}, {12, 1024, 768}};
constexpr int kFrames = 16;

// The int casts drop fractions, so a point has to fall on whole pixels for the log to show the
// same units as the scripted play.
void pushButton(Uint32 type, double ux, double uy) {
  double px, py;
  View::fit(kWidth, kHeight).toPixels(ux, uy, px, py);
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = int(px);
  e.button.y = int(py);
  SDL_PushEvent(&e);
}

void pushEscape() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_PushEvent(&e);
}

Lines playScripted() {
  Lines log;
  buildProbe(log);
  for (int f = 0; f < kFrames; ++f) {
    for (const Act& a : kActs) {
      if (a.frame != f) continue;
      if (a.escape)
        mainLoop().queueKey(mainLoop().now(), "escape");
      else
        mainLoop().queueClick(mainLoop().now(), a.x, a.y);
    }
    mainLoop().tick(16);
  }
  return log;
}

Lines playInTheWindow(std::string& error) {
  Lines log;
  buildProbe(log);
  // On failure the log comes back empty with the reason in error, which the test checks before it
  // compares logs.
  auto window = Renderer::window(kWidth, kHeight, error);
  if (!window) return log;
  for (int f = 0; f < kFrames; ++f) {
    for (const Act& a : kActs) {
      if (a.frame != f) continue;
      if (a.escape) {
        pushEscape();
      } else {
        pushButton(SDL_MOUSEBUTTONDOWN, a.x, a.y);
        pushButton(SDL_MOUSEBUTTONUP, a.x, a.y);
      }
    }
    // Pumping has to come before the tick: events pumped after it would wait for the next tick and
    // be stamped 16 later.
    EXPECT_TRUE(window->pumpEvents());
    mainLoop().tick(16);
    window->draw();
    window->present();
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window->pumpEvents());  // the window's close button
  return log;
}

TEST(WindowScenario, ClicksAndKeysThroughSdlReachTheGameAsScriptedOnesDo) {
  if (!std::getenv("LORISA_WINDOW_TEST") || !displayPresent())
    GTEST_SKIP() << "needs a display and LORISA_WINDOW_TEST (ctest runs it under xvfb-run)";
  Lines scripted = playScripted();
  EXPECT_EQ(scripted, (Lines{"64 down 1124 818", "64 play 1124 818", "112 down 20 20",
                             "160 key escape", "160 hide", "208 play 1024 768"}));
  std::string error;
  Lines person = playInTheWindow(error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(person, scripted);
}

TEST(WindowScenario, PlayEndsAtTheGivenTimeOrWhenTheGameClosesItself) {
  if (!std::getenv("LORISA_WINDOW_TEST") || !displayPresent()) GTEST_SKIP() << "needs a display";
  Lines log;
  buildProbe(log);
  std::string error;
  auto window = Renderer::window(kWidth, kHeight, error);
  ASSERT_TRUE(window) << error;
  playInWindow(*window, 100);
  // The loop steps by 16, so a limit of 100 is first reached at 7 * 16 = 112.
  EXPECT_EQ(mainLoop().now(), 112);
  mainLoop().addTicker("quit", [](double) {
    if (mainLoop().now() >= 200)
      invoke(Value(static_cast<Table*>(scenes().current())), "closeGame");
  });
  // A limit of 0 sets no end time. The ticker closes the game at the first step at or past 200,
  // which is 13 * 16 = 208.
  playInWindow(*window, 0);
  EXPECT_EQ(mainLoop().now(), 208);
}

}  // namespace
}  // namespace lo
