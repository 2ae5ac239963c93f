/*
 * Plays one level's shift from the command line and prints its timeline, or with --summary prints
 * the level's trigger entries without playing. The arguments are gathered in one pass and judged
 * together before anything is booted. What they ask for then goes to the playback as a dump
 * request, balloon answers and hooks, and the result comes back as text to print. The exit code is
 * 2 for wrong usage, 1 for a failed run and 0 otherwise.
 */
#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>

#include "app/commands.h"
#include "app/run_input.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "script/autoplay/scripted_player.h"
#include "script/game.h"
#include "script/level/level_registry.h"
#include "script/level/level_summary.h"
#include "script/level/playback.h"

namespace lo::app {

namespace {

// A shift time for --at: a finite number of ms, not negative.
bool readMs(const std::string& text, double& ms) {
  // from_chars also accepts "inf" and "nan", hence the isfinite test, and it stops at the first
  // odd character, hence the test of end: "12ms" is refused although ms already holds 12.
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), ms);
  return err == std::errc() && end == text.data() + text.size() && std::isfinite(ms) && ms >= 0;
}

}  // namespace

int levelCommand(const Options& o, const Arguments& args) {
  Arguments plain;
  DumpRequest dump;
  BalloonAnswers answers;
  // Once ok is false it stays so, and the short circuit leaves later option values unread. They
  // land in plain, which does no harm as the run ends with the usage text.
  bool ok = true, autoplay = false, summary = false, bad = false;
  RunInput input;
  for (size_t i = 0; i < args.size(); ++i) {
    if (input.take(args, i, bad))
      continue;
    else if (args[i] == "--dump-scene")
      dump.wanted = true;
    else if (args[i] == "--autoplay")
      autoplay = true;
    else if (args[i] == "--answer")
      ok = ok && i + 1 < args.size() && answers.add(args[++i]);
    else if (args[i] == "--summary")
      summary = true;
    else if (args[i] == "--at")
      ok = ok && i + 1 < args.size() && readMs(args[++i], dump.atMs);
    else
      plain.push_back(args[i]);
  }
  if (autoplay && input.hasInput()) std::cerr << kInputOrAutoplay << "\n";
  // An unknown option was put in plain, so "1-2 --foo" fails on the count. A negative atMs stands
  // for no --at, which is only accepted together with --dump-scene.
  if (plain.size() != 1 || !ok || bad || (dump.atMs >= 0 && !dump.wanted) ||
      (autoplay && input.hasInput())) {
    std::cerr << "usage: lorisa level PATH|CHAPTER-LEVEL[b] [--seed N] [--autoplay | --input FILE] "
                 "[--record FILE] [--dump-scene [--at MS]] [--summary] "
                 "[--answer DIALOG=yes|no]...\n";
    return 2;
  }
  rt().quiet = o.quiet;
  if (summary) {
    LevelKey key = parseLevelName(plain[0]);
    if (key.chapter == 0) {
      std::cerr << "--summary needs a level key such as 1-2 or 1-2b\n";
      return 2;
    }
    bootGame(o.seed);
    std::vector<std::string> lines = levelSummary(key);
    for (const std::string& line : lines) std::cout << line << "\n";
    // A failed summary is recognised by its form: exactly one line that begins with "error: ".
    return lines.size() == 1 && lines[0].rfind("error: ", 0) == 0 ? 1 : 0;
  }
  if (std::string error = input.prepare(); !error.empty()) {
    std::cerr << error << "\n";
    return 1;
  }
  // The scripted player clicks through the one input path, and each input is a line of the
  // timeline. An input file starts with the level's clock and holds the answers to the stories.
  std::unique_ptr<ScriptedPlayer> player;
  FrameHook hook;
  if (autoplay)
    hook = [&player](Level& level) -> std::string {
      // The player needs the built level, so it is made on the first frame. It is held outside the
      // hook to last from frame to frame.
      if (!player) player = std::make_unique<ScriptedPlayer>(level);
      player->frame();
      return "";
    };
  // Replaces anything --answer has collected.
  if (input.hasInput()) answers = BalloonAnswers::none();
  BuiltHook built = [&input] { input.start(mainLoop().now()); };
  LevelKey key = parseLevelName(plain[0]);
  // A name that does not parse as a level key has chapter 0 and is taken as a content path.
  Playback p = key.chapter > 0 ? playLevelKey(key, o.seed, dump, hook, answers, built)
                               : playLevelPath(plain[0], o.seed, dump, hook, answers, built);
  // Messages go to stderr and the timeline to stdout; both are printed even when the run ended in
  // an error.
  for (const std::string& m : p.messages) std::cerr << m << "\n";
  for (const std::string& line : p.lines) std::cout << line << "\n";
  std::cout << p.dump;
  if (p.error.empty()) return 0;
  std::cerr << p.error << "\n";
  return 1;
}

}  // namespace lo::app
