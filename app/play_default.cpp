/*
 * Plays the game from its splash scene, in a window or headless, and turns the outcome into an
 * exit status. readOptions fills PlayOptions and RunInput, and a bad option ends the run with 2
 * before the game boots. playDefault then prepares the input and state files, boots, starts the
 * input and switches to the splash, in that order. When a window is wanted but cannot open, the
 * game already booted is played headless instead, unless frame times were asked for. The scene
 * flow is printed last, followed by the scene dump or screenshot if requested.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/commands.h"
#include "app/run_input.h"
#include "app/window_state.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/core/scene_dump.h"
#include "platform/profile/player.h"
#include "platform/render/renderer.h"
#include "script/game.h"

namespace lo::app {

namespace {

constexpr int kWindowWidth = 1024, kWindowHeight = 768;
constexpr int kShotWidth = 512, kShotHeight = 384;

constexpr int kMostMeasuredFrames = 100000;
constexpr int kFastestSpeed = 16;
constexpr const char* kNoWindowToMeasure =
    "--frame-time measures a window's frames: no window here";

struct PlayOptions {
  // dumpAtEnd, headless and a non-empty screenshot each rule out a window.
  bool dumpAtEnd = false, headless = false;
  std::string screenshot;
  double at = -1, quitAfter = 0;  // ms of loop time; -1: the end of the start-up flow
  int frameTimes = 0;             // window frames to measure once the start-up flow has ended
  int speed = 1;                  // a window's loop steps a frame
  std::string stateFile;
};

// Reads the argument after args[i] and moves i onto it; at the end of the list n stays empty and
// is refused. The whole text has to be the number: "60" passes, "60f" fails because parsing stops
// at the f, and "0" parses but is below the range.
bool readFrameCount(const Arguments& args, size_t& i, int& out) {
  const std::string n = i + 1 < args.size() ? args[++i] : "";
  auto [end, err] = std::from_chars(n.data(), n.data() + n.size(), out);
  if (!n.empty() && err == std::errc() && end == n.data() + n.size() && out >= 1 &&
      out <= kMostMeasuredFrames)
    return true;
  std::cerr << "--frame-time needs a count of frames from 1 to " << kMostMeasuredFrames << ", not '"
            << n << "' (see lorisa --help)\n";
  return false;
}

// A splash longer than the start-up may last could never reach the map.
bool splashFits() {
  for (const char* key : {"SPLASH_FADE_IN_TIME", "SPLASH_DISPLAY_TIME", "SPLASH_FADE_OUT_TIME"}) {
    Value t = global(key);
    // The negated comparison also refuses a NaN time. A value that is not a number is passed over.
    if (t.isNumber() && !(t.asNumber() <= kLongestStartUp)) {
      std::cerr << "branding " << key << " is " << toText(t) << " ms, longer than the start-up may"
                << " last (" << (long long)kLongestStartUp << " ms)\n";
      return false;
    }
  }
  return true;
}

// 0 when the options are good, else the exit code.
int readOptions(const Arguments& args, PlayOptions& p, RunInput& input) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool bad = false;
    // take moves i onto the file name it uses. Its result tells whether the argument was its own,
    // and bad whether that argument was faulty, so other arguments fall through to the branches
    // below.
    if (input.take(args, i, bad)) {
      if (!bad) continue;
      std::cerr << a << " needs one file name\n";
      return 2;
    } else if (a == "--dump-scene") {
      p.dumpAtEnd = true;
    } else if (a == "--paced") {
      // Goes straight to the main loop instead of p, which is why playDefault has to carry it
      // across bootGame.
      mainLoop().paced = true;
    } else if (a == "--headless") {
      p.headless = true;
    } else if (a == "--screenshot") {
      if (i + 1 >= args.size()) {
        std::cerr << "--screenshot needs a file name\n";
        return 2;
      }
      // The next argument is taken as it stands, even when it begins with dashes.
      p.screenshot = args[++i];
    } else if (a == "--state") {
      if (i + 1 >= args.size()) {
        std::cerr << "--state needs a file name\n";
        return 2;
      }
      p.stateFile = args[++i];
    } else if (a == "--speed") {
      std::string n = i + 1 < args.size() ? args[++i] : "";
      auto [end, err] = std::from_chars(n.data(), n.data() + n.size(), p.speed);
      if (n.empty() || err != std::errc() || end != n.data() + n.size() || p.speed < 1 ||
          p.speed > kFastestSpeed) {
        std::cerr << "--speed needs a whole number from 1 to " << kFastestSpeed << ", not '" << n
                  << "' (see lorisa --help)\n";
        return 2;
      }
    } else if (a == "--frame-time") {
      if (!readFrameCount(args, i, p.frameTimes)) return 2;
    } else if (a == "--at" || a == "--quit-after") {
      if (!readTimeOption(args, i, a == "--at" ? p.at : p.quitAfter)) return 2;
    } else {
      std::cerr << "unknown option: " << a << " (see lorisa --help)\n";
      return 2;
    }
  }
  return 0;
}

// False while a scene change is under way, even if the current scene is already the map, so a run
// waiting on this does not stop in mid-transition.
bool onMap() {
  Scene* s = scenes().current();
  return s && s->sceneId == "map" && !scenes().changing();
}

// Returns the exit status: 0 once the PNG is saved, 1 when either the renderer or the save fails,
// with error filled by the step that failed.
int screenshot(const PlayOptions& p) {
  std::string error;
  auto r = Renderer::offscreen(kShotWidth, kShotHeight, error);
  if (r) {
    r->draw();
    if (r->savePng(p.screenshot, error)) return 0;
  }
  std::cerr << error << "\n";
  return 1;
}

// Takes its own copy, so sorting leaves the caller's frames in the order they were measured.
void printFrameTimes(std::vector<double> ms) {
  if (ms.empty()) {
    std::cout << "frame time: no frame measured\n";
    return;
  }
  std::sort(ms.begin(), ms.end());
  // An even count averages the two middle values: 1, 2, 4, 9 gives (2 + 4) / 2 = 3. With five
  // frames the median is the one at index 2.
  double median =
      ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
  std::printf("frame time over %zu frames: min %.3f ms, median %.3f ms, max %.3f ms\n", ms.size(),
              ms.front(), median, ms.back());
}

// Plays in a window when one opens; false when it cannot, after saying why.
bool playWindowed(const PlayOptions& p, WindowState& state) {
  std::string error;
  auto r = Renderer::window(kWindowWidth, kWindowHeight, error);
  if (!r) {
    std::cerr << "no window (" << error << "): playing headless\n";
    return false;
  }
  // The condition is the one that ends a headless start-up: the map stands and no input is still
  // pending.
  FrameTimes times{p.frameTimes, [] { return onMap() && !mainLoop().inputPending(); }, {}};
  WindowPlay play;
  play.quitAfterMs = p.quitAfter;
  play.speed = p.speed;
  if (p.frameTimes > 0) play.times = &times;
  // state is held by reference; it belongs to playDefault and so outlives playInWindow.
  if (!p.stateFile.empty()) play.afterDraw = [&state](Renderer& r) { state.afterDraw(r); };
  playInWindow(*r, play);
  if (p.frameTimes > 0) printFrameTimes(times.ms);
  if (r->displayLost()) std::cerr << "the window was lost from outside: the game closes\n";
  // Closing the window closes the game, however it closes.
  if (!scenes().gameClosed) saveLoadedPlayer();
  return true;
}

}  // namespace

int playDefault(const Options& o, const Arguments& args) {
  PlayOptions p;
  RunInput input;
  if (int bad = readOptions(args, p, input)) return bad;
  if (std::string error = input.prepare(); !error.empty()) {
    std::cerr << error << "\n";
    return 1;
  }
  bool wantsWindow = !p.headless && !p.dumpAtEnd && p.screenshot.empty() && displayPresent();
  // Refused here before the boot when no window is even wanted; the same message below covers a
  // window that was wanted but failed to open.
  if (p.frameTimes > 0 && !wantsWindow) {
    std::cerr << kNoWindowToMeasure << "\n";
    return 1;
  }
  // Listening before the window shows: a driver that sees the window may ask at once.
  WindowState state;
  if (std::string error; !p.stateFile.empty() && !state.open(p.stateFile, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  rt().quiet = o.quiet;
  // paced was set while the options were read. It is saved here and put back after bootGame, as
  // quiet is set again, so that the command line decides both whatever the boot leaves in them.
  bool paced = mainLoop().paced;
  bootGame(o.seed);
  rt().quiet = o.quiet;
  mainLoop().paced = paced;
  if (!splashFits()) return 1;
  // A window's input is recorded as it reaches the game, in screen units, and replays headless.
  input.start(mainLoop().now());
  scenes().switchTo("splash");
  bool windowed = wantsWindow && playWindowed(p, state);
  if (p.frameTimes > 0 && !windowed) {
    std::cerr << kNoWindowToMeasure << "\n";
    return 1;
  }
  if (!windowed) {
    // --at wins over --quit-after, and 0 is a real time for --at but means "not given" for
    // --quit-after. With --at 2000 the loop runs to 2000 ms unless the game closes; with only
    // --quit-after 5000 it may stop sooner, once the map is reached and no input is pending.
    double until = p.at >= 0 ? p.at : p.quitAfter > 0 ? p.quitAfter : kLongestStartUp;
    bool toTheEnd = p.at < 0;
    mainLoop().runFor(until, [&] {
      return scenes().gameClosed || (toTheEnd && onMap() && !mainLoop().inputPending());
    });
  }
  for (const std::string& line : scenes().flow) std::cout << line << "\n";
  if (p.dumpAtEnd) std::cout << dumpScene();
  // The picture's own status is returned, so such a run can end with 0 without having reached the
  // map.
  if (!p.screenshot.empty()) return screenshot(p);
  // A run told when to stop has done what it was asked, wherever the flow stands then.
  return windowed || onMap() || p.at >= 0 || p.quitAfter > 0 || scenes().gameClosed ? 0 : 1;
}

}  // namespace lo::app
