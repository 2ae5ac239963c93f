#include <charconv>
#include <iostream>

#include "app/commands.h"
#include "app/run_input.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/core/scene_dump.h"
#include "platform/profile/player.h"
#include "platform/render/renderer.h"
#include "script/game.h"

namespace lo::app {

namespace {

// The start-up flow ends on the map; an hour of loop time bounds a flow that never gets there.
constexpr double kLongestStartUp = 3600000;
constexpr int kWindowWidth = 1024, kWindowHeight = 768;
constexpr int kShotWidth = 512, kShotHeight = 384;

struct PlayOptions {
  bool dumpAtEnd = false, headless = false;
  std::string screenshot;
  double at = -1, quitAfter = 0;  // ms of loop time; -1: the end of the start-up flow
};

bool readMs(const Arguments& args, size_t& i, double& out) {
  const std::string& option = args[i];
  const std::string n = i + 1 < args.size() ? args[++i] : "";
  auto [end, err] = std::from_chars(n.data(), n.data() + n.size(), out);
  if (!n.empty() && err == std::errc() && end == n.data() + n.size() && out >= 0) return true;
  std::cerr << option << " needs a time in ms, not '" << n << "'\n";
  return false;
}

// 0 when the options are good, else the exit code.
int readOptions(const Arguments& args, PlayOptions& p, RunInput& input) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool bad = false;
    if (input.take(args, i, bad)) {
      if (!bad) continue;
      std::cerr << a << " needs one file name\n";
      return 2;
    } else if (a == "--dump-scene") {
      p.dumpAtEnd = true;
    } else if (a == "--paced") {
      mainLoop().paced = true;
    } else if (a == "--headless") {
      p.headless = true;
    } else if (a == "--screenshot") {
      if (i + 1 >= args.size()) {
        std::cerr << "--screenshot needs a file name\n";
        return 2;
      }
      p.screenshot = args[++i];
    } else if (a == "--at" || a == "--quit-after") {
      if (!readMs(args, i, a == "--at" ? p.at : p.quitAfter)) return 2;
    } else {
      std::cerr << "unknown option: " << a << "\n";
      return 2;
    }
  }
  return 0;
}

bool onMap() {
  Scene* s = scenes().current();
  return s && s->sceneId == "map" && !scenes().changing();
}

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

// Plays in a window when one opens; false when it cannot, after saying why.
bool playWindowed(const PlayOptions& p) {
  std::string error;
  auto r = Renderer::window(kWindowWidth, kWindowHeight, error);
  if (!r) {
    std::cerr << "no window (" << error << "): playing headless\n";
    return false;
  }
  playInWindow(*r, p.quitAfter);
  // Closing the window closes the game.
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
  rt().quiet = o.quiet;
  bool paced = mainLoop().paced;
  bootGame(o.seed);
  rt().quiet = o.quiet;
  mainLoop().paced = paced;
  // A window's input is recorded as it reaches the game, in screen units, and replays headless.
  input.start(mainLoop().now());
  scenes().switchTo("splash");
  bool windowed =
      !p.headless && !p.dumpAtEnd && p.screenshot.empty() && displayPresent() && playWindowed(p);
  if (!windowed) {
    double until = p.at >= 0 ? p.at : p.quitAfter > 0 ? p.quitAfter : kLongestStartUp;
    bool toTheEnd = p.at < 0;
    mainLoop().runFor(until, [&] {
      return scenes().gameClosed || (toTheEnd && onMap() && !mainLoop().inputPending());
    });
  }
  for (const std::string& line : scenes().flow) std::cout << line << "\n";
  if (p.dumpAtEnd) std::cout << dumpScene();
  if (!p.screenshot.empty()) return screenshot(p);
  return windowed || onMap() || p.quitAfter > 0 || scenes().gameClosed ? 0 : 1;
}

}  // namespace lo::app
