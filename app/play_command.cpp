// lorisa play LEVEL --autoplay | --input FILE: the level visited from the world map, through the
// one input path, by the scripted player (its node, the popup's Play, the level's scenes with the
// shift, the results and back to the map) or by the input file. Prints the scene flow with the
// times, then the result.
// lorisa play --chapter N --autoplay [--from-start]: the chapter's levels one visit after another
// (chapter_play.h), one line a level. Chapter N > 1 starts from a profile with its first level
// open, or with --from-start plays the chapters before it first.
#include <iostream>

#include "app/commands.h"
#include "app/run_input.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/profile/save_store.h"
#include "script/autoplay/chapter_play.h"
#include "script/autoplay/level_round_trip.h"
#include "script/game.h"
#include "script/level/level_registry.h"
#include "script/level/playback.h"

namespace lo::app {

namespace {

constexpr double kLongestVisit = 3600000;

bool readChapter(const std::string& text, int& chapter) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '6') return false;
  chapter = text[0] - '0';
  return true;
}

bool onMap() {
  Scene* s = scenes().current();
  return s && s->sceneId == "map" && !scenes().changing();
}

// Plays the input until it has all been given and the run is back on the map after a shift.
RoundTrip playInput() {
  RoundTrip out;
  bool shifted = false;
  mainLoop().runFor(kLongestVisit, [&] {
    Scene* s = scenes().current();
    shifted = shifted || (s && s->sceneId == "game");
    return shifted && !mainLoop().inputPending() && onMap();
  });
  out.backOnMap = shifted && onMap();
  out.endedAt = mainLoop().now();
  if (!out.backOnMap)
    out.error = shifted ? "the input did not bring the run back to the map"
                        : "the input did not start the level";
  return out;
}

// Whether slot 1 of the data folder already reaches chapter c.
bool savedReaches(int chapter) {
  Value saved = saveStore().load("profile_1");
  Value unlocked = saved.isTable() ? saved["unlockedLevel"] : Value();
  return unlocked.isTable() && unlocked["chapterID"].asNumber(0) >= chapter;
}

int playChapters(const Options& o, int chapter, bool fromStart) {
  int first = fromStart ? 1 : chapter;
  saveStore().reset();  // the run's data folder
  if (first > 1 && !savedReaches(first))
    saveStore().save("profile_1", Value(chapterOpenProfile(first)));
  rt().quiet = o.quiet;
  bootGame(o.seed);
  rt().quiet = o.quiet;
  scenes().switchTo("map");
  mainLoop().runFor(160);
  ChapterPlayOptions options;
  options.onLevel = [](const ChapterLevel& l) { std::cout << chapterLine(l) << std::endl; };
  for (int c = first; c <= chapter; ++c) {
    ChapterRun run = playChapter(c, options);
    if (!run.won || !run.error.empty()) {
      std::cout << "chapter " << c << " not won: " << run.error << "\n";
      return 1;
    }
    std::cout << "chapter " << c << " won\n";
  }
  return 0;
}

}  // namespace

int playCommand(const Options& o, const Arguments& args) {
  std::string level;
  int chapter = 0;
  bool autoplay = false, bad = false, fromStart = false;
  RoundTripHooks hooks;
  RunInput input;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (input.take(args, i, bad)) continue;
    if (a == "--autoplay")
      autoplay = true;
    else if (a == "--chapter")
      bad = !(i + 1 < args.size() && readChapter(args[++i], chapter)) || bad;
    else if (a == "--from-start")
      fromStart = true;
    else if (a == "--answer")
      bad = bad || i + 1 >= args.size() || !addBalloonAnswer(hooks.answers, args[++i]);
    else if (level.empty() && a.rfind("--", 0) != 0)
      level = a;
    else
      bad = true;
  }
  if (autoplay && input.hasInput()) std::cerr << kInputOrAutoplay << "\n";
  if (chapter > 0 || fromStart) {
    if (bad || !level.empty() || !autoplay || input.hasInput() || chapter == 0 ||
        !hooks.answers.empty()) {
      std::cerr << "usage: lorisa play --chapter 1-6 --autoplay [--from-start] [--seed N]\n";
      return 2;
    }
    return playChapters(o, chapter, fromStart);
  }
  if (bad || level.empty() || autoplay == input.hasInput() || parseLevelName(level).chapter == 0) {
    std::cerr << "usage: lorisa play CHAPTER-LEVEL[b] --autoplay [--answer DIALOG=yes|no]... | "
                 "--input FILE [--record FILE] [--seed N]\n"
                 "       lorisa play --chapter 1-6 --autoplay [--from-start] [--seed N]\n";
    return 2;
  }
  if (std::string error = input.prepare(); !error.empty()) {
    std::cerr << error << "\n";
    return 1;
  }
  rt().quiet = o.quiet;
  bootGame(o.seed);
  rt().quiet = o.quiet;
  input.start(mainLoop().now());
  scenes().switchTo("map");
  mainLoop().runFor(160);
  std::string node = level;
  if (node.back() == 'b') node.back() = 'B';
  RoundTrip trip = autoplay ? playFromMap(node, kLongestVisit, hooks) : playInput();
  for (const std::string& line : scenes().flow) std::cout << line << "\n";
  if (trip.backOnMap) return 0;
  std::cerr << trip.error << "\n";
  return 1;
}

}  // namespace lo::app
