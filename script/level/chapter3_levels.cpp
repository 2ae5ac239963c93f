// The code of chapter 3's gameplay files, run after each file: the VIP customer that chapter 3's
// sixth upgrade brings to the end of the story levels and of the second challenge; level 4's own
// end of a request, for which a missed request leaves event4_jenny tired; and the second
// challenge's two red-dress sources, a click on either of which locks both for ten seconds.
// What the code changes beyond the description (the request event's method) is put back when
// the level ends, with the rest of the shared state.
#include <string>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "script/keys.h"
#include "script/level/level_description.h"

namespace lo {

namespace {

const char* const kVipLevels[] = {"level01",         "level02", "level03", "level04",
                                  "level04_bonus01", "level05", "level06", "level07",
                                  "level08",         "level09", "level10"};

std::string levelFile(const std::string& folder) {
  return wispPath("chapterPath", "03") + folder + wispPath("levelPath");
}

bool vipBought() {
  Value manager = global("player.upgradeManager");
  return manager.isTable() && first(invoke(manager, "isUpgradeUnlocked", 2, 5)).truthy();
}

void appendVip(Table& desc) {
  Value triggers = desc.rawget(K::triggers);
  if (!vipBought() || !triggers.isTable()) return;
  triggers.asTable()->push(Value(record({{"trigger", "spawn"},
                                         {"behaviourID", "counter"},
                                         {"traits", "c3VIP"},
                                         {"orderSize", 2},
                                         {"delay", 1000}})));
}

Value levelObject(const Value& level, const char* name) {
  return level.isTable() ? first(invoke(level, "getObject", name)) : Value();
}

// Level 4's end of a request: the actor stops taking clicks, the balloon stays as it is, and a
// request that ran out of time leaves event4_jenny in her tired pose from then on.
Values level4RemoveRequest(Args a) {
  Value event = arg(a, 0);
  if (Table* actor = event[K::requestActor].asTable()) actor->set(K::clickable, false);
  if (event[K::eventTimer].asNumber(0) > 0) return {};
  Value jenny = levelObject(global("level"), "event4_jenny");
  qfAssert(jenny.isTable(), "Level 3-4 has no 'event4_jenny'");
  if (Table* j = jenny.asTable()) j->set(K::defaultAnimation, "armsupc");
  return {};
}

void level4(Table&) {
  getClass("RequestEvent")->set(K::removeRequest, fn(level4RemoveRequest, "removeRequest"));
}

// The object's own click, then the lock of both sources; no answer of its own.
Values lockingClick(Args a) {
  if (Value old = arg(a, 0)[K::old_onClick]; old.isCallable()) old.call(a);
  if (Value ts = global("taskSystem"); ts.isTable())
    invoke(ts, "createAnimation", "challenge2_disable");
  return {};
}

Values challenge2Initialized(Args a) {
  Value level = arg(a, 0);
  if (Value hook = Value(getClass("TorLevel"))[K::onLevelInitialized]; hook.isCallable())
    hook(level);
  for (const char* name : {"challenge2_p1", "challenge2_p2"}) {
    Value source = levelObject(level, name);
    qfAssert(source.isTable(), std::string("Level 3-4 bonus has no '") + name + "'");
    Table* s = source.asTable();
    if (!s) continue;
    s->set(K::old_onClick, source[K::onClick]);
    s->set(K::onClick, fn(lockingClick, "onClick"));
  }
  return {};
}

void level4Bonus(Table& desc) {
  desc.rawset(K::onLevelInitialized, fn(challenge2Initialized, "onLevelInitialized"));
}

}  // namespace

void installChapter3Levels() {
  for (std::string folder : kVipLevels)
    registerContentScript(levelFile(folder), [folder](ContentCall&) -> Values {
      Table& desc = globalTable("levelDesc");
      if (folder == "level04") level4(desc);
      if (folder == "level04_bonus01") level4Bonus(desc);
      appendVip(desc);
      return {};
    });
}

}  // namespace lo
