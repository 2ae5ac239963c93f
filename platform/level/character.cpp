#include "platform/level/character.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"

namespace lo {

Value addActorTask(const Value& actor, const Value& record, bool atFront) {
  Table* r = record.asTable();
  if (!r) return {};
  r->set(K::actor, actor);
  Value ts = global("taskSystem");
  Value add = ts.isTable() ? ts[atFront ? "addTaskAtFront" : "addTask"] : Value();
  if (add.isFunction()) return first(add(ts, record));
  if (Table* a = actor.asTable()) rawTableAt(*a, K::taskQueue).push(record);
  return record;
}

void installCharacterClasses() {
  nativeClass<Character>("Character", "Object")
      .method<Character>("addTask",
                         [](Character& self, Args a) -> Values {
                           return {addActorTask(Value(&self), arg(a, 0), false)};
                         })
      .method<Character>("addTaskAtFront", [](Character& self, Args a) -> Values {
        return {addActorTask(Value(&self), arg(a, 0), true)};
      });
  // A staff member with a waiting spot: `selected` by a click (the entertainer), and, with
  // `blockWork`, nobody sends it work through an object's `workCharacter`.
  Table* stationary = nativeClass<Character>("StationaryCharacter", "Character").table();
  stationary->rawset(Value("selected"), false);
  stationary->rawset(Value("blockWork"), false);
  nativeClass<Character>("TorCharacter", "Character");
}

}  // namespace lo
