#include "script/autoplay/prop_player.h"

#include <algorithm>
#include <vector>

#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/node_walk.h"
#include "platform/level/level.h"
#include "script/autoplay/scripted_player.h"

namespace lo {

namespace {

const Value kState{"state"}, kClickable{"clickable"}, kSpinning{"spinning"}, kChoosing{"choosing"},
    kIngredientButtons{"ingredientButtons"}, kIngredientName{"ingredientName"},
    kCurrentChoice{"currentChoice"}, kParrot{"parrot"}, kAvailable{"available"}, kQueued{"queued"},
    kRestockObjects{"restockObjects"}, kStock{"stock"}, kMaxStock{"maxStock"},
    kOrderBalloon{"orderBalloon"}, kGroup{"group"}, kOrderTask{"orderTask"},
    kRemaining{"remaining"}, kOrderTaskOwner{"orderTaskOwner"},
    kAttentionBarTask{"attentionBarTask"}, kIsOrderFinished{"isOrderFinished"},
    kActiveMiniGame{"activeMiniGame"}, kIsPlaying{"isPlaying"}, kChooser{"chooser"},
    kNotifyObjectId{"notifyObjectId"};

bool contains(const std::vector<Value>& list, const Value& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// What the floor shows the player of the props and of what waits.
struct Floor {
  std::vector<Value> instant, feathers, restockers, machines;
  std::vector<Value> stockers;  // sources whose product a stocking proxy takes into a stock
  std::vector<Value> wanted;    // the products the waiting orders still want
  std::vector<Value> shelved;   // the products a source on the floor shows
  bool waits = false;           // an order or a request waits
};

Floor look(Level& level) {
  Floor f;
  const auto& found = nodesUnder<GameNode>(level.gameLayer.get());
  for (const Ref<GameNode>& n : std::vector<Ref<GameNode>>(found.begin(), found.end())) {
    if (isObsolete(n.get())) continue;
    Value v(n);
    if (v[kOrderBalloon].isTable() && v[kGroup][kOrderTask].isTable()) {
      f.waits = true;
      for (const Value& p : listOf(v[kGroup][kOrderTask][kRemaining])) f.wanted.push_back(p);
    }
    Value task = v[kOrderTaskOwner];
    if (isShown(v) &&
        ((task.isTable() && !task[kIsOrderFinished].truthy()) || v[kAttentionBarTask].isTable()))
      f.waits = true;
    if (v[kIngredientName].isString() && isShown(v)) f.shelved.push_back(v[kIngredientName]);
    if (derivesFrom(v, "PoseModel") || derivesFrom(v, "Parrot")) f.instant.push_back(v);
    if (v[kParrot].isTable()) f.feathers.push_back(v);
    if (derivesFrom(v, "Restocker")) f.restockers.push_back(v);
    if (v[kNotifyObjectId].isString() &&
        derivesFrom(first(invoke(Value(&level), "getObject", v[kNotifyObjectId])), "StockingProxy"))
      f.stockers.push_back(v);
    if (derivesFrom(v, "VendingMachine")) f.machines.push_back(v);
  }
  return f;
}

// The position on the machine's bar of a product the orders want and no source on the floor
// shows, else 0.
int wantedChoice(const Value& machine, const Floor& f) {
  std::vector<Value> products = listOf(machine[kIngredientButtons]);
  for (size_t i = 0; i < products.size(); ++i)
    if (Value id = products[i][kIngredientName]; contains(f.wanted, id) && !contains(f.shelved, id))
      return int(i + 1);
  return 0;
}

bool playVending(Level& level, ScriptedPlayer& player, const Value& machine, const Floor& f,
                 bool idle) {
  Value tray = first(invoke(Value(&level), "getDefaultTray"));
  bool full = first(invoke(tray, "full")).truthy();
  if (machine[kSpinning].truthy()) {
    int want = wantedChoice(machine, f);
    if (want == 0 || machine[kCurrentChoice].asNumber(0) == want)
      return ScriptedPlayer::reaches(machine) && player.click(machine);
    return false;
  }
  if (!idle || full) return false;
  // Stopped on a product whose work was refused: the next click tries again.
  if (machine[kChoosing].truthy()) return ScriptedPlayer::reaches(machine) && player.click(machine);
  // An opening or closing chooser takes no click: the click would start another work.
  return !isShown(machine[kChooser]) && wantedChoice(machine, f) > 0 &&
         ScriptedPlayer::reaches(machine) && player.click(machine);
}

}  // namespace

bool PropPlayer::clickAtOnce(ScriptedPlayer& player, const std::vector<Value>& props) {
  bool playing = Value(level_)[kIsPlaying].truthy();
  for (const Value& p : props) {
    bool asks = derivesFrom(p, "PoseModel") ? p[kState] == Value("requesting")
                                            : playing && p[kState] == Value("ground");
    if (asks && p[kClickable].truthy() && isShown(p) && ScriptedPlayer::reaches(p) &&
        player.click(p))
      return true;
  }
  return false;
}

bool PropPlayer::frame(ScriptedPlayer& player, bool heroIdle) {
  Level& level = *level_;
  if (Dialog* d = asDialog(level.get(kActiveMiniGame)); d && d->live()) return false;
  Floor f = look(level);
  if (clickAtOnce(player, f.instant)) return true;
  for (const Value& m : f.machines)
    if (playVending(level, player, m, f, heroIdle)) return true;
  if (!heroIdle || f.waits) return false;
  for (const Value& feather : f.feathers)
    if (feather[kAvailable].truthy() && feather[kClickable].truthy() &&
        !feather[kQueued].truthy() && isShown(feather) && ScriptedPlayer::reaches(feather) &&
        player.click(feather))
      return true;
  // The restocking props that can fill a gap now: a restocker with a source that has room, a
  // source whose stocking proxy has room for its product. The one used longest ago goes first.
  std::vector<Value> fillers;
  for (const Value& r : f.restockers) {
    std::vector<Value> sources = listOf(r[kRestockObjects]);
    if (r[kClickable].truthy() && std::any_of(sources.begin(), sources.end(), [](const Value& s) {
          return s[kStock].asNumber(0) < s[kMaxStock].asNumber(0);
        }))
      fillers.push_back(r);
  }
  for (const Value& s : f.stockers) {
    Value proxy = first(invoke(Value(&level), "getObject", s[kNotifyObjectId]));
    if (s[kClickable].truthy() && isShown(s) &&
        first(invoke(proxy, "canStock", s[kIngredientName])).truthy())
      fillers.push_back(s);
  }
  std::stable_sort(fillers.begin(), fillers.end(), [&](const Value& a, const Value& b) {
    return lastFilled_[a.asTable()] < lastFilled_[b.asTable()];
  });
  for (const Value& filler : fillers)
    if (ScriptedPlayer::reaches(filler) && player.click(filler)) {
      lastFilled_[filler.asTable()] = level.shiftTime;
      return true;
    }
  Value tray = first(invoke(Value(&level), "getDefaultTray"));
  if (first(invoke(tray, "getProductCount")).asNumber(0) > 0) return false;
  for (const Value& m : f.machines)
    if (!isShown(m[kChooser]) && ScriptedPlayer::reaches(m) && player.click(m)) return true;
  return false;
}

}  // namespace lo
