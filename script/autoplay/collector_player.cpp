/*
 * Looks for one thing on the floor worth collecting and clicks it through the scripted player. A
 * frame tries the mice first and turns to the hidden objects only when no mouse click was queued.
 * Both searches share the test that a press at the node's middle would land on it. The objects
 * that vanish when found are remembered between frames, so the collector must outlive a single
 * frame.
 */
#include "script/autoplay/collector_player.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/input.h"
#include "platform/core/node_walk.h"
#include "script/autoplay/floor_view.h"
#include "script/autoplay/scripted_player.h"

namespace lo {

namespace {

const Value kMice{"mice"}, kShowing{"showing"}, kActiveMiniGame{"activeMiniGame"},
    kAchievement{"achievement"}, kAchievementManager{"achievementManager"}, kAchieved{"achieved"},
    kHideWhenFound{"hideWhenFound"};

bool shownInTree(const GameNode* node) {
  for (const GameNode* n = node; n; n = n->parent())
    if (!n->visible || n->deleted) return false;
  return node != nullptr;
}

// A press at the node's middle reaches it: nothing covers it there.
bool inSight(GameNode* node) {
  if (!shownInTree(node) || !node->clickable || isObsolete(node)) return false;
  double fx, fy;
  // Local coordinates start at the anchor, so the middle is offset from it: with fractions 0.5 and
  // 1 on an 80 by 40 node it is (0, -20), which toGlobal then turns into scene coordinates in
  // place.
  anchorFractions(node->anchor, fx, fy);
  double x = (0.5 - fx) * node->width, y = (0.5 - fy) * node->height;
  node->toGlobal(x, y);
  // The hit may be a child drawn on the node, so its ancestors are searched too.
  for (GameNode* hit = hitTestScene(x, y); hit; hit = hit->parent())
    if (hit == node) return true;
  return false;
}

bool minigameOpen(Level& level) {
  Dialog* d = asDialog(level.get(kActiveMiniGame));
  return d && d->live();
}

// A missing player, manager or entry counts as not achieved, which leaves the object open to a
// click.
bool achieved(const Value& id) {
  Value player = global("player");
  Value manager = player.isTable() ? player[kAchievementManager] : Value();
  if (!manager.isTable()) return false;
  Value entry = first(invoke(manager, "getAchievement", id));
  return entry.isTable() && entry[kAchieved].truthy();
}

}  // namespace

bool CollectorPlayer::frame(Level& level, ScriptedPlayer& player, FloorView& view) {
  if (level.levelEnded || minigameOpen(level)) return false;
  return clickMouse(level, player) || clickHidden(player, view);
}

bool CollectorPlayer::clickMouse(Level& level, ScriptedPlayer& player) {
  Table* mice = level.get(kMice).asTable();
  // Script arrays count from 1; a level without a mice table skips the loop.
  for (size_t i = 1; mice && i <= mice->length(); ++i) {
    Value mouse = mice->rawget(Value(double(i)));
    auto* node = dynamic_cast<GameNode*>(mouse.asTable());
    if (node && mouse[kShowing].truthy() && inSight(node)) return player.click(mouse);
  }
  return false;
}

bool CollectorPlayer::clickHidden(ScriptedPlayer& player, FloorView& view) {
  // Passing false makes askers that are out of sight hold this back too.
  if (!view.heroIdle() || view.somethingWaits(false)) return false;
  for (const Value& v : view.props(kHiddenObjectKind)) {
    auto* n = fastCast<GameNode>(v.asTable());
    if (clicked_.count(n)) continue;
    Value id = v[kAchievement];
    if (id.isNil() || achieved(id) || !inSight(n)) continue;
    if (v[kHideWhenFound].truthy()) clicked_.insert(n);
    return player.click(v);
  }
  return false;
}

}  // namespace lo
