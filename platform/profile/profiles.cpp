#include "platform/profile/profiles.h"

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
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

}  // namespace lo
