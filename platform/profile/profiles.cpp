#include "platform/profile/profiles.h"

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/audio.h"
#include "platform/core/call_log.h"
#include "platform/core/dialog.h"
#include "platform/core/keys.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"
#include "platform/profile/player.h"

namespace lo {

namespace {

// The slot's progress: the furthest level it has unlocked.
Value slotRecord(int id, const Value& saved) {
  Value level = saved["unlockedLevel"];
  auto part = [&](const char* key) { return level.isTable() ? level[Value(key)] : Value(); };
  return Value(record({{"id", id},
                       {"season", part("seasonID")},
                       {"chapter", part("chapterID")},
                       {"level", part("levelID")}}));
}

}  // namespace

Ref<Table> savedPlayers() {
  auto slots = Table::make();
  for (int id = 1; id <= kProfileSlots; ++id)
    if (Value saved = savedProfile(id); saved.isTable()) slots->push(slotRecord(id, saved));
  return slots;
}

bool checkProfileSlot(const Value& id, const char* operation) {
  if (isProfileSlot(id)) return true;
  engineError(std::string(operation) + ": no profile slot " + toText(id));
  return false;
}

void installProfiles() {
  Table& qf = globalTable("QF");
  defineFunction(qf, "players", [](Args) -> Values { return one(Value(savedPlayers())); });
  defineFunction(qf, "resetPlayer", [](Args a) -> Values {
    if (checkProfileSlot(arg(a, 0), "QF.resetPlayer")) erasePlayer(int(arg(a, 0).asNumber()));
    return {};
  });
}

// The scene's profile operations: the scene class is the engine's, the profiles are ours.
void installSceneProfileOperations() {
  ClassDef scene(getClass("Scene"));
  scene.method("closeGame", [](Args a) {
    recordCall("scene", "closeGame", a.subspan(1));
    saveLoadedPlayer();
    scenes().gameClosed = true;
  });
  scene.method("changePlayer", [](Args a) {
    recordCall("scene", "changePlayer", a.subspan(1));
    if (!checkProfileSlot(arg(a, 1), "scene:changePlayer")) return;
    int id = int(arg(a, 1).asNumber());
    loadPlayer(id);
    // The choice outlasts the run.
    if (Table* settings = global("QF.settings").asTable()) {
      settings->rawset(Value("currentPlayer"), Value(id));
      if (Value save = settings->rawget(Value("saveToRegistry")); save.isCallable()) save();
    }
    std::vector<Ref<Dialog>> snapshot = scenes().shownDialogs();
    for (auto& d : snapshot)
      if (d->live()) callHook(d.get(), K::onPlayerChanged);
  });
  // Deletes the profile of that id (not a place in a list: a sparse list must never lose the
  // wrong profile); the loaded player of that id starts afresh.
  scene.method("deletePlayer", [](Args a) {
    recordCall("scene", "deletePlayer", a.subspan(1));
    if (!checkProfileSlot(arg(a, 1), "scene:deletePlayer")) return;
    int id = int(arg(a, 1).asNumber());
    erasePlayer(id);
    if (global("player.id").asNumber() == id) loadPlayer(id);
  });
  scene.method("refreshPlayers", [](Args) { setGlobal("playersSlotInfo", Value(savedPlayers())); });
}

}  // namespace lo
