#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>

#include "app/commands.h"
#include "engine/runtime.h"
#include "script/autoplay/scripted_player.h"
#include "script/game.h"
#include "script/level/level_registry.h"
#include "script/level/level_summary.h"
#include "script/level/playback.h"

namespace lo::app {

namespace {

// A shift time for --at: a finite number of ms, not negative.
bool readMs(const std::string& text, double& ms) {
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), ms);
  return err == std::errc() && end == text.data() + text.size() && std::isfinite(ms) && ms >= 0;
}

}  // namespace

int levelCommand(const Options& o, const Arguments& args) {
  Arguments plain;
  DumpRequest dump;
  BalloonAnswers answers;
  bool ok = true, autoplay = false, summary = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dump-scene")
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
  if (plain.size() != 1 || !ok || (dump.atMs >= 0 && !dump.wanted)) {
    std::cerr << "usage: lorisa level PATH|CHAPTER-LEVEL[b] [--seed N] [--autoplay] "
                 "[--dump-scene [--at MS]] [--summary] [--answer DIALOG=yes|no]...\n";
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
    return lines.size() == 1 && lines[0].rfind("error: ", 0) == 0 ? 1 : 0;
  }
  // The scripted player clicks through the one input path; each click is a line of the timeline.
  std::unique_ptr<ScriptedPlayer> player;
  FrameHook hook;
  if (autoplay)
    hook = [&player](Level& level) -> std::string {
      if (!player) player = std::make_unique<ScriptedPlayer>(level);
      size_t before = player->clicks().size();
      player->frame();
      if (player->clicks().size() == before) return "";
      const ScriptedClick& c = player->clicks().back();
      return "click " + numberText(c.x) + " " + numberText(c.y) + " " + c.object;
    };
  LevelKey key = parseLevelName(plain[0]);
  Playback p = key.chapter > 0 ? playLevelKey(key, o.seed, dump, hook, answers)
                               : playLevelPath(plain[0], o.seed, dump, hook, answers);
  for (const std::string& m : p.messages) std::cerr << m << "\n";
  for (const std::string& line : p.lines) std::cout << line << "\n";
  std::cout << p.dump;
  if (p.error.empty()) return 0;
  std::cerr << p.error << "\n";
  return 1;
}

}  // namespace lo::app
