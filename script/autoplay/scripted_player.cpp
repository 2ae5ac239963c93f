#include "script/autoplay/scripted_player.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/input.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_walk.h"
#include "platform/level/balloon_dialog.h"
#include "script/autoplay/floor_view.h"

namespace lo {

namespace {

constexpr double kFrame = 16;

const Value kGroup{"group"}, kOrderTask{"orderTask"}, kRemaining{"remaining"}, kMood{"mood"},
    kIngredientName{"ingredientName"}, kState{"state"}, kIsDirty{"isDirty"}, kName{"name"}, kX{"x"},
    kY{"y"}, kIsGreen{"isGreen"}, kActiveMiniGame{"activeMiniGame"}, kItems{"items"},
    kElement{"element"}, kStepReported{"stepReported"}, kSliderButton{"sliderButton"},
    kButton{"button"}, kHoldTime{"holdTime"}, kLength{"length"},
    kSliderContainer{"sliderContainer"}, kOrderTaskOwner{"orderTaskOwner"},
    kOrderBalloonProducts{"orderBalloonProducts"}, kMinigameWorkStarted{"minigameWorkStarted"},
    kClickable{"clickable"}, kArrows{"arrows"}, kTarget{"target"},
    kTutorialActive{"tutorialActive"}, kWorkPos{"workPos"};

// The node itself or one of its ancestors.
bool within(GameNode* hit, Table* node) {
  for (GameNode* n = hit; n; n = n->parent()) {
    if (n == node) return true;
  }
  return false;
}

std::pair<double, double> globalOf(const Value& node, double x = 0, double y = 0) {
  if (auto* n = fastCast<GameNode>(node.asTable())) n->toGlobal(x, y);
  return {x, y};
}

// The first of a few points over the node that hits it; false when none does (something
// covers the node).
bool pointOver(const Value& node, double& x, double& y) {
  auto* n = fastCast<GameNode>(node.asTable());
  double x0 = node[kX].asNumber(), y0 = node[kY].asNumber();
  x = x0 + 10, y = y0 + 10;
  for (auto [dx, dy] : {std::pair{10.0, 10.0}, {0.0, 0.0}, {0.0, -40.0}, {-10.0, -10.0}})
    if (within(hitTestScene(x0 + dx, y0 + dy), n)) {
      x = x0 + dx, y = y0 + dy;
      return true;
    }
  return false;
}

bool reachable(const Value& node) {
  double x, y;
  return pointOver(node, x, y);
}

// The source to click next for a product, with the ingredients the tray holds so far: the
// product itself, or the next part of a compound ("#c3-1" then "#c3-2" for "#c3-1#c3-2"); nil
// for a product those ingredients do not begin.
Value nextPart(const Value& product, const std::string& current) {
  if (!product.isString()) return {};
  const std::string& id = product.str();
  if (id.compare(0, current.size(), current) != 0 || id.size() == current.size()) return {};
  size_t end = id.find('#', current.size() + 1);
  return Value(id.substr(current.size(),
                         end == std::string::npos ? std::string::npos : end - current.size()));
}

// Where a worker stands to work on the node: its work position, else the node itself.
std::pair<double, double> placeOf(const Value& node) {
  Value pos = node[kWorkPos];
  if (pos.isTable() && pos[kX].isNumber()) return {pos[kX].asNumber(), pos[kY].asNumber(0)};
  return {node[kX].asNumber(0), node[kY].asNumber(0)};
}

double distance(const Value& from, const Value& to) {
  auto [x, y] = placeOf(to);
  return std::hypot(x - from[kX].asNumber(0), y - from[kY].asNumber(0));
}

}  // namespace

struct ScriptedPlayer::Floor {
  Value hero, tray;
  FloorView& view;     // its sources
  std::string onTray;  // what the tray holds, to tell later whether a source gave anything
};

// One product that a waiting order still wants, and whether the tray carries it.
struct ScriptedPlayer::Need {
  Value who, product;
  double mood;  // -1 for a side objective's request, which comes first
  bool carried = false;
};

bool ScriptedPlayer::playMinigame() {
  Value dialog = level_->get(kActiveMiniGame);
  Dialog* d = asDialog(dialog);
  if (!d || !d->live()) return false;
  for (const Value& item : listOf(dialog[kItems])) {
    Value ctl = item[kElement];
    auto* node = fastCast<GameNode>(ctl.asTable());
    if (!node || !isShown(node) || ctl[kStepReported].truthy()) continue;
    double now = mainLoop().now();
    if (derivesFrom(ctl, "MiniGameButton")) {
      if (!isShown(fastCast<GameNode>(ctl[kButton].asTable()))) continue;
      auto [x, y] = globalOf(ctl[kButton]);
      clickAt(x, y, ctl[kButton]);
      return true;
    }
    auto [x, y] = globalOf(ctl[kSliderButton]);
    mainLoop().queueMouseDown(now + kFrame, x, y);
    double releaseAt = now + 2 * kFrame + ctl[kHoldTime].asNumber(0);
    if (derivesFrom(ctl, "MiniGameSlider")) {
      std::tie(x, y) = globalOf(ctl[kSliderContainer], ctl[kLength].asNumber(0));
      mainLoop().queueMove(now + 2 * kFrame, x, y);
      releaseAt = now + 4 * kFrame;
    }
    mainLoop().queueRelease(releaseAt, x, y);
    clicks_.push_back({level_->shiftTime, x, y, toText(ctl[kSliderButton][kName])});
    busyUntil_ = releaseAt + kFrame;
    return true;
  }
  return false;
}

bool ScriptedPlayer::click(const Value& node) {
  if (!fastCast<GameNode>(node.asTable())) return false;
  // A covered node is clicked at the first point.
  double x, y;
  pointOver(node, x, y);
  clickAt(x, y, node);
  return true;
}

bool ScriptedPlayer::reaches(const Value& node) {
  return reachable(node);
}

bool ScriptedPlayer::skipped(const Value& source) const {
  auto it = skipUntil_.find(source.asTable());
  return it != skipUntil_.end() && mainLoop().now() < it->second;
}

void ScriptedPlayer::clickAt(double x, double y, const Value& node) {
  mainLoop().queueClick(mainLoop().now() + kFrame, x, y);
  clicks_.push_back({level_->shiftTime, x, y, node[kName].isString() ? node[kName].str() : "?"});
  busyUntil_ = mainLoop().now() + 2 * kFrame;
}

bool ScriptedPlayer::followArrow() {
  if (!heroIdle()) return false;
  Value hints = global("hints");
  for (const Value& arrow : listOf(hints.isTable() ? hints[kArrows] : Value())) {
    auto* target = fastCast<GameNode>(arrow[kTarget].asTable());
    // A covered target is waited for: a press would reach what covers it.
    double x, y;
    if (target && !isObsolete(target) && isShown(target) && pointOver(arrow[kTarget], x, y)) {
      clickAt(x, y, arrow[kTarget]);
      return true;
    }
  }
  return false;
}

bool BalloonAnswerer::frame(GameNode* root) {
  GameNode* newest = nullptr;
  for (BalloonDialog* n : nodesUnder<BalloonDialog>(root))
    if (!n->deleted && n->parent()) newest = n;
  MainLoop& loop = mainLoop();
  if (newest != balloon_.get()) {
    balloon_ = Ref<GameNode>(newest);
    since_ = loop.now();
  }
  if (newest && loop.now() - since_ >= kAnswerAfter) {
    loop.queueClick(loop.now(), 1, 1);
    since_ = loop.now();
  }
  return newest != nullptr;
}

Value ScriptedPlayer::sourceFor(const Floor& floor, const Value& product,
                                const std::string& current) const {
  Value part = nextPart(product, current);
  if (part.isNil()) return {};
  for (const Value& s : floor.view.sources())
    if (s[kIngredientName] == part && s[kState] == Value("available") &&
        fastCast<GameNode>(s.asTable())->clickable && !skipped(s) && reachable(s) &&
        first(invoke(s, "checkStock")).truthy())
      return s;
  return {};
}

// Serves one whose wants the tray carries: with wholeOnly, only one whose whole order it
// carries (the lowest mood first); else the nearest, whole orders first.
bool ScriptedPlayer::deliver(const Floor& floor, const std::vector<Need>& needs, bool wholeOnly) {
  Value chosen;
  std::tuple<bool, double> best{};
  for (const Need& n : needs) {
    if (!n.carried || n.who == chosen) continue;
    bool whole = std::none_of(needs.begin(), needs.end(),
                              [&](const Need& o) { return o.who == n.who && !o.carried; });
    // One that something covers is waited for: the press would reach what covers it.
    if ((wholeOnly && !whole) || !reachable(n.who)) continue;
    std::tuple<bool, double> rank{!whole, wholeOnly ? n.mood : distance(floor.hero, n.who)};
    if (chosen.isNil() || rank < best) chosen = n.who, best = rank;
  }
  return chosen.isTable() && click(chosen);
}

// Fetches for the first wants the tray has room for (those its sources can give now), the
// nearest source first; a compound begun is carried on while a want needs it.
bool ScriptedPlayer::fetch(const Floor& floor, const std::vector<Need>& needs) {
  if (first(invoke(floor.tray, "full")).truthy()) return false;
  double room = floor.tray[Value("maxSize")].asNumber(0) -
                first(invoke(floor.tray, "getProductCount")).asNumber(0);
  Value made = first(invoke(floor.tray, "getCurrentIngredients", floor.hero));
  std::string current = made.isString() ? made.str() : "";
  bool goesOn = std::any_of(needs.begin(), needs.end(), [&](const Need& n) {
    return !n.carried && !sourceFor(floor, n.product, current).isNil();
  });
  if (!goesOn) current.clear();
  Value chosen;
  double best = 0;
  for (const Need& n : needs) {
    if (n.carried) continue;
    if (room-- <= 0) break;
    Value s = sourceFor(floor, n.product, current);
    if (s.isNil()) {
      ++room;
      continue;
    }
    if (double d = distance(floor.hero, s); chosen.isNil() || d < best) chosen = s, best = d;
  }
  if (chosen.isNil() || !click(chosen)) return false;
  asked_ = chosen;
  askedWith_ = floor.onTray;
  return true;
}

void ScriptedPlayer::frame() {
  Level& level = *level_;
  if (level.levelEnded || mainLoop().now() < busyUntil_) return;
  // A tutorial before the shift leaves its balloons up while it waits for the player's presses.
  if (!level.shiftStarted && Value(&level)[kTutorialActive].truthy()) {
    followArrow();
    return;
  }
  if (answerer_.frame(level.gameLayer.get())) return;
  if (!level.shiftStarted) return;
  if (playsMinigames && playMinigame()) return;
  FloorView view(level, kinds_);
  if (collector_.frame(level, *this, view)) return;
  if (props_.frame(*this, view)) return;
  if (!view.heroIdle()) return;
  Value hero = global("hero");
  Value tray = first(invoke(Value(&level), "getDefaultTray"));
  // what the tray holds: its products and the compound begun
  std::string onTray = toText(first(invoke(tray, "getProductCount"))) + " " +
                       toText(first(invoke(tray, "getCurrentIngredients", hero)));
  if (asked_.isTable() && onTray == askedWith_)
    skipUntil_[asked_.asTable()] = mainLoop().now() + kSkipGiveNothing;
  asked_ = Value();
  // While a timer dial is shown, the first one is all the player looks at.
  for (const Value& v : view.shownNodes()) {
    if (!v[kIsGreen].isCallable()) continue;
    auto* dial = fastCast<GameNode>(v.asTable());
    if (dial->enabled && first(invoke(v, kIsGreen)).truthy()) {
      double x = 0, y = 0;
      dial->toGlobal(x, y);
      clickAt(x, y, v);
    }
    return;
  }
  std::vector<Value> waiting, requests;
  for (const FloorView::Asker& a : view.askers()) {
    if (a.waiting) waiting.push_back(a.node);
    // One who asks but is not shown takes no press: it would reach what lies beneath.
    if (serveEvents && a.shown && a.asks) requests.push_back(a.node);
  }
  std::stable_sort(waiting.begin(), waiting.end(), [](const Value& a, const Value& b) {
    return a[kGroup][kMood].asNumber() < b[kGroup][kMood].asNumber();
  });
  Floor floor{hero, tray, view, onTray};
  // A side objective's attention bar or minigame order is a click on the one who asks.
  for (const Value& asker : requests) {
    Value task = asker[kOrderTaskOwner];
    if (!derivesFrom(task, "ProductTask") && asker[kClickable].truthy() &&
        !task[kMinigameWorkStarted].truthy() && reachable(asker) && click(asker))
      return;
  }
  // Every product still wanted, those asked by a side objective first, then the customers'
  // (lowest mood first); what the tray carries covers the first wants of its kind.
  std::vector<Need> needs;
  for (const Value& asker : requests)
    if (derivesFrom(asker[kOrderTaskOwner], "ProductTask"))
      for (const Value& p : listOf(asker[kOrderTaskOwner][kOrderBalloonProducts]))
        needs.push_back({asker, p, -1});
  for (const Value& customer : waiting)
    for (const Value& p : listOf(customer[kGroup][kOrderTask][kRemaining]))
      needs.push_back({customer, p, customer[kGroup][kMood].asNumber()});
  for (const Value& p : listOf(first(invoke(tray, "getProducts"))))
    for (Need& n : needs)
      if (!n.carried && n.product == p[kName]) {
        n.carried = true;
        break;
      }
  if (deliver(floor, needs, true) || fetch(floor, needs) || deliver(floor, needs, false)) return;
  // A station under a customer still there (a served group waiting to pay) takes no cleaning.
  Value nearest;
  double best = 0;
  for (const Value& station : view.nodes()) {
    if (!station[kIsDirty].truthy()) continue;
    if (double d = distance(hero, station); reachable(station) && (nearest.isNil() || d < best))
      nearest = station, best = d;
  }
  if (nearest.isTable()) click(nearest);
}

int playWith(Level& level, ScriptedPlayer* player, double maxMs) {
  int frames = 0;
  for (double t = 0; t < maxMs && !level.levelEnded; t += kFrame, ++frames) {
    if (player) player->frame();
    mainLoop().tick(kFrame);
  }
  return frames;
}

}  // namespace lo
