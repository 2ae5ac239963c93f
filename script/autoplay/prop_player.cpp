#include "script/autoplay/prop_player.h"

#include <algorithm>
#include <vector>

#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/level/level.h"
#include "script/autoplay/floor_view.h"
#include "script/autoplay/scripted_player.h"

namespace lo {

namespace {

const Value kState{"state"}, kClickable{"clickable"}, kSpinning{"spinning"}, kChoosing{"choosing"},
    kIngredientButtons{"ingredientButtons"}, kIngredientName{"ingredientName"},
    kCurrentChoice{"currentChoice"}, kParrot{"parrot"}, kAvailable{"available"}, kQueued{"queued"},
    kRestockObjects{"restockObjects"}, kStock{"stock"}, kMaxStock{"maxStock"}, kGroup{"group"},
    kOrderTask{"orderTask"}, kRemaining{"remaining"}, kActiveMiniGame{"activeMiniGame"},
    kIsPlaying{"isPlaying"}, kChooser{"chooser"}, kNotifyObjectId{"notifyObjectId"}, kName{"name"};

bool contains(const std::vector<Value>& list, const Value& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// The products the waiting orders still want and those a shown source on the floor shows: what
// the vending machine is played for.
struct Wants {
  std::vector<Value> wanted, shelved;
};

Wants wantsOf(FloorView& view) {
  Wants w;
  for (const FloorView::Asker& a : view.askers())
    if (a.waiting)
      for (const Value& p : listOf(a.node[kGroup][kOrderTask][kRemaining])) w.wanted.push_back(p);
  for (const Value& s : view.sources())
    if (isShown(s)) w.shelved.push_back(s[kIngredientName]);
  return w;
}

// The position on the machine's bar of a product the orders want and no source on the floor
// shows, else 0.
int wantedChoice(const Value& machine, const Wants& f) {
  std::vector<Value> products = listOf(machine[kIngredientButtons]);
  for (size_t i = 0; i < products.size(); ++i)
    if (Value id = products[i][kIngredientName]; contains(f.wanted, id) && !contains(f.shelved, id))
      return int(i + 1);
  return 0;
}

bool playVending(Level& level, ScriptedPlayer& player, const Value& machine, const Wants& f,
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

bool PropPlayer::clickAtOnce(ScriptedPlayer& player, FloorView& view) {
  bool playing = Value(level_)[kIsPlaying].truthy();
  for (const Value& p : view.props(kPoseModelKind | kParrotKind)) {
    bool asks = (view.kindsOf(p) & kPoseModelKind) ? p[kState] == Value("requesting")
                                                   : playing && p[kState] == Value("ground");
    if (asks && p[kClickable].truthy() && isShown(p) && ScriptedPlayer::reaches(p) &&
        player.click(p))
      return true;
  }
  return false;
}

bool PropPlayer::frame(ScriptedPlayer& player, FloorView& view) {
  Level& level = *level_;
  if (Dialog* d = asDialog(level.get(kActiveMiniGame)); d && d->live()) return false;
  if (clickAtOnce(player, view)) return true;
  std::vector<Value> machines = view.props(kVendingMachineKind);
  Wants wants;
  if (!machines.empty()) wants = wantsOf(view);
  for (const Value& m : machines)
    if (playVending(level, player, m, wants, view.heroIdle())) return true;
  if (!view.heroIdle() || view.somethingWaits(true)) return false;
  for (const Value& feather : view.shownNodes())
    if (feather[kParrot].isTable() && feather[kAvailable].truthy() &&
        feather[kClickable].truthy() && !feather[kQueued].truthy() &&
        ScriptedPlayer::reaches(feather) && player.click(feather))
      return true;
  // The restocking props that can fill a gap now: a restocker with a source that has room, a
  // source whose stocking proxy has room for its product. The one used longest ago goes first.
  std::vector<Value> fillers;
  for (const Value& r : view.props(kRestockerKind)) {
    std::vector<Value> sources = listOf(r[kRestockObjects]);
    if (r[kClickable].truthy() && std::any_of(sources.begin(), sources.end(), [](const Value& s) {
          return s[kStock].asNumber(0) < s[kMaxStock].asNumber(0);
        }))
      fillers.push_back(r);
  }
  // The level's getObject answers the first node of the floor of that name: only a name that a
  // stocking proxy there bears can answer one.
  std::vector<Value> proxies = view.props(kStockingProxyKind);
  for (const Value& s : proxies.empty() ? std::vector<Value>() : view.shownNodes()) {
    Value id = s[kNotifyObjectId];
    if (!id.isString() || std::none_of(proxies.begin(), proxies.end(),
                                       [&](const Value& p) { return p[kName] == id; }))
      continue;
    Value proxy = first(invoke(Value(&level), "getObject", id));
    if ((view.kindsOf(proxy) & kStockingProxyKind) && s[kClickable].truthy() &&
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
  if (machines.empty()) return false;
  Value tray = first(invoke(Value(&level), "getDefaultTray"));
  if (first(invoke(tray, "getProductCount")).asNumber(0) > 0) return false;
  for (const Value& m : machines)
    if (!isShown(m[kChooser]) && ScriptedPlayer::reaches(m) && player.click(m)) return true;
  return false;
}

}  // namespace lo
