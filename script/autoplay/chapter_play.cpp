#include "script/autoplay/chapter_play.h"

#include <algorithm>
#include <limits>
#include <set>
#include <tuple>

#include "engine/class_registry.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/dialog.h"
#include "platform/core/input.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "script/autoplay/level_round_trip.h"
#include "script/level/level_registry.h"
#include "script/scenes/level_flow.h"

namespace lo {

namespace {

constexpr double kFrame = 16;
constexpr int kUpgrades = 7;
// Loop time a shop control is given to answer a click (its popup's growth, the purchase).
constexpr double kShopAnswer = 1500;

Value node(const Value& parent, const char* name) {
  auto* n = dynamic_cast<GameNode*>(parent.asTable());
  GameNode* c = n ? n->findChild(name) : nullptr;
  return c ? Value(static_cast<Table*>(c)) : Value();
}

// A click through the input queue at a point over the node that hits it (its centre first); false
// when no such point is found.
bool clickNode(const Value& v) {
  auto* n = dynamic_cast<GameNode*>(v.asTable());
  if (!n || !n->shownInTree()) return false;
  double x0 = 0, y0 = 0;
  n->toGlobal(x0, y0);
  for (auto [dx, dy] : {std::pair{0.0, 0.0}, {10.0, 10.0}, {-10.0, -10.0}, {-40.0, -40.0}}) {
    for (GameNode* hit = hitTestScene(x0 + dx, y0 + dy); hit; hit = hit->parent()) {
      if (hit != n) continue;
      mainLoop().queueClick(mainLoop().now() + kFrame, x0 + dx, y0 + dy);
      return true;
    }
  }
  return false;
}

// Runs until nothing on the node animates (at most ms).
void settle(const Value& v, double ms = kShopAnswer) {
  auto* n = dynamic_cast<GameNode*>(v.asTable());
  mainLoop().runFor(
      ms, [n] { return !mainLoop().inputPending() && (!n || !animations().animating(n)); });
}

bool bought(double chapter, double n) {
  Value manager = global("player")[Value("upgradeManager")];
  return first(invoke(manager, "isUpgradeUnlocked", chapter - 1, n - 1)).truthy();
}

double coins() {
  return global("player")[Value("coins")].asNumber(0);
}

// One purchase through the tile's popup: the tile, then the popup's buy button once it has grown.
bool buyFromTile(const Value& shop, const Value& tile) {
  if (!clickNode(tile[Value("itemButton")])) return false;
  settle(shop);
  Value popup = shop[Value("shopPopup")];
  settle(popup);
  if (!clickNode(node(popup, "buy_button"))) return false;
  settle(popup);
  return true;
}

// The shop as the player uses it: the tutorial's steps while it runs, then the cheapest
// affordable upgrade again and again.
void shopAsAPlayer(Dialog& d, std::vector<std::string>& boughtHere) {
  Value shop(static_cast<Table*>(&d));
  settle(shop);
  double chapter = shop[Value("levelInfo")][Value("chapterID")].asNumber();
  auto record = [&](const Value& tile) {
    double n = tile[Value("itemNum")].asNumber();
    if (bought(chapter, n)) boughtHere.push_back(numberText(chapter) + "-" + numberText(n));
  };
  // The tutorial: OK on its first tip, the fifth tile, the popup's buy button; then it points at
  // Play, which the visit clicks next.
  for (int guard = 0; guard < 4 && shop[Value("doTutorialStep")].isNumber(); ++guard) {
    int step = int(shop[Value("doTutorialStep")].asNumber());
    Value tile = node(shop, "Item_5");
    if (step == 2) {
      clickNode(node(shop[Value("shopDialogTip")], "okButton"));
      settle(shop);
    } else if (step == 3) {
      clickNode(tile[Value("itemButton")]);
      settle(shop);
      settle(shop[Value("shopPopup")]);
    } else if (step == 4) {
      bool had = bought(chapter, tile[Value("itemNum")].asNumber());
      clickNode(node(shop[Value("shopPopup")], "buy_button"));
      settle(shop[Value("shopPopup")]);
      if (!had) record(tile);
    } else {
      break;
    }
  }
  for (int round = 0; round < kUpgrades; ++round) {
    Value cheapest;
    double best = std::numeric_limits<double>::infinity();
    for (int p = 1; p <= kUpgrades; ++p) {
      Value tile = node(shop, ("Item_" + std::to_string(p)).c_str());
      Value button = tile[Value("itemButton")];
      double price = tile[Value("price")].asNumber(best);
      auto* b = dynamic_cast<GameNode*>(button.asTable());
      if (!b || !b->enabled) continue;
      if (bought(chapter, tile[Value("itemNum")].asNumber()) || price > coins()) continue;
      if (price < best) best = price, cheapest = tile;
    }
    if (cheapest.isNil()) break;
    if (!buyFromTile(shop, cheapest)) break;
    record(cheapest);
  }
}

std::string keyOfNodeName(const std::string& name) {
  // "level 1-2B" and the endless level's second node "level 1-10B'".
  std::string key = name.substr(6);
  if (!key.empty() && key.back() == '\'') key.pop_back();
  if (!key.empty() && key.back() == 'B') key.back() = 'b';
  return key;
}

std::vector<std::string> openKeys(const MapView& view) {
  std::vector<std::string> out;
  for (const auto& [key, state] : view.nodes)
    if (state.first) out.push_back(key);
  return out;
}

// The lines the scene flow gained since it had given `from` in all.
std::vector<std::string> flowSince(size_t from) {
  const auto& flow = scenes().flow;
  size_t gained = std::min(flow.total() - std::min(from, flow.total()), flow.size());
  return std::vector<std::string>(flow.end() - long(gained), flow.end());
}

// What follows `what` in the last of the lines that holds it.
std::string lastAfter(const std::vector<std::string>& lines, const std::string& what) {
  std::string found;
  for (const std::string& line : lines)
    if (size_t at = line.find(what); at != std::string::npos) found = line.substr(at + what.size());
  return found;
}

}  // namespace

ChapterLevel visitLevel(const std::string& key, bool story, double maxMs) {
  ChapterLevel out;
  out.key = key;
  out.story = story;
  std::vector<std::string> before = openKeys(readMap());
  size_t from = scenes().flow.total();
  RoundTripHooks hooks;
  hooks.inShop = [&out](Dialog& shop) { shopAsAPlayer(shop, out.bought); };
  hooks.inShift = [&out](Level& level) {
    out.firstStar = Value(static_cast<Table*>(&level))[Value("star1Score")].asNumber(0);
  };
  std::string node = key;
  if (node.back() == 'b') node.back() = 'B';
  std::set<Table*> served, lost;
  LevelObserver counts;
  counts.customer = [&](LevelTime, const Value& c, const std::string& what) {
    if (what.rfind("pay ", 0) == 0) served.insert(c["group"].asTable());
    if (what == "unserved") lost.insert(c["group"].asTable());
  };
  setLevelFlowObserver(counts);
  RoundTrip trip = playFromMap(node, maxMs, hooks);
  setLevelFlowObserver({});
  out.served = int(served.size());
  out.lost = int(lost.size());
  // The level that played: "level 4-10b" for an endless level whose spin drew chapter 4.
  std::vector<std::string> lines = flowSince(from);
  for (const std::string& line : lines) {
    size_t at = line.find(" level ");
    if (at != std::string::npos && line.find(' ', at + 7) == std::string::npos) {
      out.key = line.substr(at + 7);
      break;
    }
  }
  std::string result = lastAfter(lines, "result score ");
  if (!result.empty()) {
    out.score = std::stod(result);
    if (size_t at = result.find(" stars "); at != std::string::npos)
      out.stars = std::stoi(result.substr(at + 7));
  }
  out.coins = coins();
  if (!trip.backOnMap) {
    out.error = trip.error;
    return out;
  }
  mainLoop().runFor(160);
  std::vector<std::string> after = openKeys(readMap());
  for (const std::string& k : after)
    if (!std::binary_search(before.begin(), before.end(), k)) out.unlocked.push_back(k);
  std::sort(out.unlocked.begin(), out.unlocked.end(),
            [](const std::string& a, const std::string& b) {
              LevelKey x = parseLevelName(a), y = parseLevelName(b);
              return std::tie(x.chapter, x.level, x.bonus) < std::tie(y.chapter, y.level, y.bonus);
            });
  if (result.empty())
    out.error = "no result";
  else if (story && out.stars < 1)
    out.error = "not won: score " + numberText(out.score) + " below the first star's " +
                numberText(out.firstStar);
  return out;
}

std::string chapterLine(const ChapterLevel& l) {
  std::string line = l.key + " score " + numberText(l.score) + " stars " + std::to_string(l.stars) +
                     " coins " + numberText(l.coins) + " unlocked";
  if (l.unlocked.empty()) line += " none";
  for (const std::string& k : l.unlocked) line += " " + k;
  if (!l.error.empty()) line += " (" + l.error + ")";
  return line;
}

MapView readMap() {
  MapView view;
  Dialog* map = scenes().findDialog("map_world");
  if (!map) return view;
  for (GameNode* n = map->getNext(map); n; n = n->getNext(map)) {
    if (n->name.rfind("level ", 0) != 0) continue;
    int stars = 0;
    for (int i = 1; i <= 3; ++i)
      if (GameNode* s = n->findChild("star" + std::to_string(i)); s && s->visible) ++stars;
    bool open = n->enabled;
    auto& state = view.nodes[keyOfNodeName(n->name)];
    state = {state.first || open, std::max(state.second, stars)};
  }
  if (GameNode* c = map->findChild("coinCount")) view.coins = c->text;
  return view;
}

ChapterRun playChapter(int chapter, const ChapterPlayOptions& options) {
  ChapterRun run;
  auto report = [&](const ChapterLevel& l) {
    run.levels.push_back(l);
    if (options.onLevel) options.onLevel(l);
    return l.error.empty();
  };
  std::vector<LevelKey> story, bonus;
  for (const LevelKey& k : registeredLevels())
    if (k.chapter == chapter) (k.bonus == 0 ? story : bonus).push_back(k);
  if (story.empty()) {
    run.error = "chapter " + std::to_string(chapter) + " has no levels";
    return run;
  }
  size_t wanted = size_t(std::clamp(options.storyLevels, 0, int(story.size())));
  for (size_t i = 0; i < wanted; ++i)
    if (!report(visitLevel(levelName(story[i]), true, options.maxLevelMs))) {
      run.error = "stopped at " + levelName(story[i]);
      return run;
    }
  // Part of the chapter: the levels asked for are won.
  if (wanted < story.size()) {
    run.won = true;
    return run;
  }
  // The next chapter's first node, where the season has one.
  LevelKey next{2, chapter + 1, 1, 0};
  MapView view = readMap();
  if (levelSpec(next).isTable() && !view.nodes[levelName(next)].first) {
    run.error = "level " + levelName(next) + " did not open";
    return run;
  }
  run.won = true;
  if (!options.bonus) return run;
  // The bonus levels the map has opened, in map order; one that did not come back ends the run.
  for (const LevelKey& k : bonus) {
    if (!readMap().nodes[levelName(k)].first) continue;
    if (!report(visitLevel(levelName(k), false, options.maxLevelMs))) {
      run.won = false;
      run.error = "stopped at " + levelName(k);
      return run;
    }
  }
  return run;
}

Ref<Table> chapterOpenProfile(int chapter) {
  Ref<Table> unlocked =
      record({{"seasonID", 2}, {"chapterID", chapter}, {"levelID", 1}, {"bonusID", 0}});
  return record({{"id", 1},
                 {"mapPage", 2 * (chapter - 1)},
                 {"shopTutorialSeen", true},
                 {"coins", 0},
                 {"levelStats", Value(Table::make())},
                 {"unlockedLevel", Value(unlocked)}});
}

}  // namespace lo
