/*
 * Gives script characters two abilities: queueing tasks, which go to the global `taskSystem` when
 * it offers the function, and an appearance table kept on the character itself. The two derived
 * classes add no methods here.
 */
#include "platform/character.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"

namespace lo {

namespace {

const Value kActor{"actor"};
const Value kTaskQueue{"taskQueue"};
const Value kAppearance{"appearance"};

}  // namespace

Value addActorTask(const Value& actor, const Value& record, bool atFront) {
  Table* r = record.asTable();
  if (!r) return {};
  // The actor is written into the record first, so the task system already finds it there when the
  // record arrives.
  r->set(kActor, actor);
  Value ts = global("taskSystem");
  Value add = ts.isTable() ? ts[atFront ? "addTaskAtFront" : "addTask"] : Value();
  if (add.isFunction()) return first(add(ts, record));
  // Without a task system function the record waits in the actor's own `taskQueue`, created on
  // demand, and is itself the result.
  if (Table* a = actor.asTable()) rawTableAt(*a, kTaskQueue).push(record);
  return record;
}

void installCharacterClasses() {
  nativeClass<Character>("Character", "Object")
      .method("addTask",
              [](Args a) -> Values { return {addActorTask(arg(a, 0), arg(a, 1), false)}; })
      .method("addTaskAtFront",
              [](Args a) -> Values { return {addActorTask(arg(a, 0), arg(a, 1), true)}; })
      .method<Character>("setAppearance",
                         [](Character& self, Args a) -> Values {
                           // A nil second argument clears the slot, just as `removeAppearance`
                           // does.
                           rawTableAt(self, kAppearance).rawset(arg(a, 0), arg(a, 1));
                           return {};
                         })
      .method<Character>("removeAppearance",
                         [](Character& self, Args a) -> Values {
                           rawTableAt(self, kAppearance).rawset(arg(a, 0), Value());
                           return {};
                         })
      .method<Character>("getAppearance", [](Character& self, Args a) -> Values {
        return {rawTableAt(self, kAppearance).rawget(arg(a, 0))};
      });
  nativeClass<Character>("StationaryCharacter", "Character");
  nativeClass<Character>("TorCharacter", "Character");
}

}  // namespace lo
