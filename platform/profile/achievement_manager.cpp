/*
 * Counts steps towards the achievements of a content catalogue and announces the ones that are
 * won. `installAchievements` loads and repairs the catalogue, which the other functions read from
 * a script global. `makeAchievementManager` wraps a player's state table; `addProgress` updates
 * that state and queues each win on the manager, and the ticker `tickNotices` takes the queue one
 * popup at a time. The queue sits on the manager, apart from the achievement state.
 */
#include "platform/profile/achievement_manager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/keys.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/dialog.h"
#include "platform/core/keys.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_builder.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"
#include "platform/core/text.h"
#include "platform/profile/player.h"

namespace lo {

namespace {

const char* const kCatalogueFile = "metagame/achievements";

// Read afresh on each call, so a replaced global takes effect at once; null when the global holds
// no table.
Table* catalogue() {
  return globals().rawget(K::achievementCatalogue).asTable();
}

// The catalogue's ids, "ACHIEVEMENT_1" upward in number order, then any other in key order.
std::vector<Value> achievementIds() {
  std::vector<Value> ids;
  if (Table* c = catalogue())
    c->forEach([&](const Value& k, const Value& v) {
      if (k.isString() && v.isTable()) ids.push_back(k);
    });
  // Natural order puts "ACHIEVEMENT_2" before "ACHIEVEMENT_10", which a plain text comparison
  // would reverse.
  std::sort(ids.begin(), ids.end(),
            [](const Value& a, const Value& b) { return naturalCompare(a.str(), b.str()) < 0; });
  return ids;
}

double targetOf(const Value& id) {
  Table* c = catalogue();
  return c ? c->rawget(id)[K::target].asNumber(1) : 1;
}

// The achievements a step of `id` counts for: the achievement itself when the catalogue holds it,
// else each one whose `steps` list names it.
std::vector<Value> countedBy(const Value& id) {
  Table* c = catalogue();
  if (!c || !id.isString()) return {};
  // An achievement's own id wins over a step of the same name, so such a step counts for that
  // achievement alone.
  if (c->rawget(id).isTable()) return {id};
  std::vector<Value> out;
  for (const Value& a : achievementIds()) {
    Table* steps = c->rawget(a)[K::steps].asTable();
    for (int i = 1; steps && i <= int(steps->length()); ++i)
      if (steps->rawget(Value(i)) == id) out.push_back(a);
  }
  return out;
}

std::string knownIds() {
  std::string out;
  for (const Value& a : achievementIds()) {
    out += (out.empty() ? "" : ", ") + a.str();
    // `catalogue()` cannot be null here: without a catalogue there are no ids and the loop does
    // not run.
    if (Table* steps = catalogue()->rawget(a)[K::steps].asTable())
      steps->forEach([&](const Value&, const Value& s) { out += ", " + toText(s); });
  }
  return out.empty() ? "none: the catalogue " + std::string(kCatalogueFile) + " is empty" : out;
}

void refuseUnknown(const Value& id) {
  qfAssert(false, "achievementManager:addProgress: unknown achievement '" + toText(id) +
                      "'; known ids: " + knownIds());
}

// An achievement's saved state, made on first use.
Table& entryOf(Table& state, const Value& id) {
  Table& entry = rawTableAt(state, id);
  for (const Value* k : {&K::achieved, &K::seenUnlockAnimation})
    if (entry.rawget(*k).isNil()) entry.rawset(*k, false);
  if (entry.rawget(K::currentProgress).isNil()) entry.rawset(K::currentProgress, 0);
  return entry;
}

// Reads without creating an entry, unlike `entryOf`, so counting leaves the state as it was.
bool achieved(Table& state, const Value& id) {
  return state.rawget(id)[K::achieved].truthy();
}

// The loaded player when the manager is its own, else null.
Player* ownerOf(Table* manager) {
  // Guards the save in `addProgress`: progress on a manager that is not the loaded player's must
  // not write that player to disk.
  auto* p = dynamic_cast<Player*>(global("player").asTable());
  return p && p->rawget(K::achievementManager).asTable() == manager ? p : nullptr;
}

Values addProgress(Args a) {
  Table* state = managerState(a, "addProgress");
  if (!state) return {false};
  Value id = arg(a, 1), step = arg(a, 2);
  std::vector<Value> ids = countedBy(id);
  if (ids.empty()) {
    refuseUnknown(id);
    return {false};
  }
  // An omitted step counts 1. Anything that is not a number becomes NaN, and the test is written
  // as !(n > 0) because NaN fails every comparison and so is refused too.
  double n = step.isNil() ? 1 : step.asNumber(NAN);
  if (!(n > 0) || std::isinf(n)) {
    qfAssert(false, "achievementManager:addProgress: the step of '" + toText(id) +
                        "' must be a number above 0, not " + toText(step));
    return {false};
  }
  Table* manager = arg(a, 0).asTable();
  bool won = false;
  for (const Value& achievement : ids) {
    Table& e = entryOf(*state, achievement);
    // A won achievement takes no more progress, so its notice is queued only once; the call still
    // answers true.
    if (e.rawget(K::achieved).truthy()) continue;
    double target = targetOf(achievement);
    // Progress stops at the target: with target 10, progress 8 and a step of 5, min(10, 13) stores
    // 10 and the achievement is won.
    double now = std::min(target, e.rawget(K::currentProgress).asNumber() + n);
    e.rawset(K::currentProgress, now);
    if (now < target) continue;
    e.rawset(K::achieved, true);
    rawTableAt(*manager, K::pendingNotices).push(achievement);
    won = true;
  }
  // A won achievement is saved at once, so the trophy is never lost with the run.
  if (Player* owner = won ? ownerOf(manager) : nullptr) savePlayer(*owner);
  return {true};
}

Values getAchievement(Args a) {
  Table* state = managerState(a, "getAchievement");
  Value id = arg(a, 1);
  Table* c = catalogue();
  if (!state) return {};
  if (!c || !id.isString() || !c->rawget(id).isTable()) {
    std::vector<Value> ids = countedBy(id);
    // No record for an unknown id: the caller, which knows what asked, reports it.
    if (ids.empty()) return {};
    // Asked by a step name, the answer describes the first achievement in id order that lists the
    // step.
    id = ids.front();
  }
  Ref<Table> e(&entryOf(*state, id));
  // The view is a snapshot: later progress does not show in it.
  auto view = record({{K::achieved, e->rawget(K::achieved)},
                      {K::seenUnlockAnimation, e->rawget(K::seenUnlockAnimation)},
                      {K::currentProgress, e->rawget(K::currentProgress)},
                      {"targetProgress", targetOf(id)},
                      {"id", id},
                      {"title", getText(id.str() + "_TITLE")},
                      {"description", getText(id.str() + "_DESC")}});
  // Marks both the stored entry and the view it is called on, since the view holds only copies.
  // The captured reference keeps the entry alive as long as the function.
  view->rawset(Value("setSeenUnlockAnimation"), fn([e](Args v) {
                 e->rawset(K::seenUnlockAnimation, true);
                 if (Table* t = arg(v, 0).asTable()) t->rawset(K::seenUnlockAnimation, true);
               }));
  return {Value(view)};
}

// ---- The notice of a won achievement ----

// Each frame: a notice open for kAchievementNoticeMs closes; with none open, and animations not
// blocked, the next won achievement opens the game's "achievement_popup" as a notice that lets
// clicks through to what lies beneath and closes by itself.
void tickNotices(double dt) {
  Table* m =
      global("player").asTable() ? global("player")[K::achievementManager].asTable() : nullptr;
  if (!m) return;
  if (Dialog* open = asDialog(m->rawget(K::notice))) {
    double t = m->rawget(K::noticeElapsed).asNumber(0) + dt;
    m->rawset(K::noticeElapsed, t);
    // A closing dialog stays in `notice` until it is deleted, which keeps the next one from
    // opening over it.
    if (open->deleted || open->closing) {
      if (open->deleted) m->rawset(K::notice, Value());
      return;
    }
    if (t >= kAchievementNoticeMs) closeDialog(*open);
    return;
  }
  Table* pending = m->rawget(K::pendingNotices).asTable();
  if (!pending || pending->length() == 0 || m->rawget(K::blockAnimations).truthy()) return;
  // Without a popup declaration or a scene nothing can be shown, so the whole queue is dropped;
  // the achievements themselves stay won.
  if (!declaration("dialogs", "achievement_popup") || !scenes().current()) {
    pending->clear();
    return;
  }
  Value id = pending->rawget(Value(1));
  // The queue is rebuilt without its first entry before the dialog is created, so if creation
  // fails that notice is skipped and not tried again each frame.
  auto rest = Table::make();
  for (size_t i = 2; i <= pending->length(); ++i) rest->push(pending->rawget(Value(double(i))));
  m->rawset(K::pendingNotices, Value(rest));
  Ref<Dialog> d = scenes().createDialog(Value("achievement_popup"));
  if (!d) return;
  const Value args[] = {Value(m), id};
  Values view = getAchievement(Args(args, 2));
  d->rawset(K::closeOnClickOutside, false);
  protectedInvoke(Value(d), "setup", Value(record({{"achievement", first(view)}})));
  scenes().openDialog(*d);
  m->rawset(K::notice, Value(d));
  m->rawset(K::noticeElapsed, 0);
}

}  // namespace

void installAchievements() {
  // Cleared first, so that a catalogue from an earlier install cannot pass for the result of a
  // failed load.
  globals().rawset(K::achievementCatalogue, Value());
  ContentResult r = doContent(kCatalogueFile);
  if (!r.ok) engineError("achievements: " + r.error);
  Table* c = catalogue();
  if (!c) {
    // A failed load has already been reported above; this covers a file that ran but set no table.
    // Either way an empty catalogue takes its place.
    if (r.ok)
      engineError(std::string("achievements: ") + kCatalogueFile +
                  " sets no table achievementCatalogue");
    globals().rawset(K::achievementCatalogue, Value(Table::make()));
    c = catalogue();
  }
  for (const Value& id : achievementIds()) {
    Value target = c->rawget(id)[K::target];
    double t = target.asNumber(0);
    // A target of 0, 2.5 or a missing one is reported and becomes 1. `normaliseAchievements`
    // relies on this, since its clamp needs a target that is not below 0.
    if (t >= 1 && t == std::floor(t)) continue;
    engineError(std::string("achievements: ") + kCatalogueFile + ": " + id.str() +
                " needs a whole target of at least 1, not " + toText(target) + "; it counts 1");
    c->rawget(id).asTable()->rawset(K::target, 1);
  }
  mainLoop().addTicker("achievementNotices", tickNotices);
}

// Brings an existing state table into line with the catalogue. With target 10, a progress of 12
// becomes 10 and counts as achieved, and -3 becomes 0. An entry marked achieved is lifted to the
// target first, so a target raised later does not take the trophy away.
void normaliseAchievements(Table& achievements) {
  Table* c = catalogue();
  std::vector<Value> unknown;
  achievements.forEach([&](const Value& id, const Value& entry) {
    // Unknown ids are only collected here and removed after the walk, so the table does not lose
    // entries while it is being iterated. Without a catalogue every id is unknown.
    if (!c || !c->rawget(id).isTable() || !entry.isTable()) return unknown.push_back(id);
    Table& e = *entry.asTable();
    double target = targetOf(id);
    double progress = e.rawget(K::currentProgress).asNumber(0);
    if (!std::isfinite(progress)) progress = 0;
    if (e.rawget(K::achieved) == Value(true)) progress = target;
    progress = std::clamp(progress, 0.0, target);
    e.rawset(K::currentProgress, progress);
    e.rawset(K::achieved, progress >= target);
    e.rawset(K::seenUnlockAnimation, e.rawget(K::seenUnlockAnimation) == Value(true));
  });
  for (const Value& id : unknown) achievements.rawset(id, Value());
}

// The manager refers to the given table and does not copy it, so progress lands directly in the
// caller's state.
Ref<Table> makeAchievementManager(Table& achievements) {
  auto m = record({{K::state, Value(&achievements)}, {K::blockAnimations, false}});
  defineFunction(*m, "addProgress", addProgress);
  defineFunction(*m, "getAchievement", getAchievement);
  defineFunction(*m, "achievementCount",
                 [](Args) -> Values { return {double(achievementIds().size())}; });
  defineFunction(*m, "achievementCountAchieved", [](Args a) -> Values {
    Table* state = managerState(a, "achievementCountAchieved");
    std::vector<Value> ids = achievementIds();
    return {state ? double(std::count_if(ids.begin(), ids.end(),
                                         [&](const Value& id) { return achieved(*state, id); }))
                  : 0.0};
  });
  defineFunction(*m, "hasUnseenUnlockAnimations", [](Args a) -> Values {
    Table* state = managerState(a, "hasUnseenUnlockAnimations");
    std::vector<Value> ids = achievementIds();
    return {state && std::any_of(ids.begin(), ids.end(), [&](const Value& id) {
              return achieved(*state, id) && !state->rawget(id)[K::seenUnlockAnimation].truthy();
            })};
  });
  return m;
}

}  // namespace lo
