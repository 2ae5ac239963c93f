/*
 * Small helpers for shop-floor scripts: default fields, points that read as 0 when absent, random
 * numbers, walks with a follow-up call, and notes to the level's observer. Those that need the
 * level give nil or false, or do nothing, when there is none, so callers need no test of their
 * own.
 */
#include "script/objects/shop_floor.h"

#include "engine/keys.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/keys.h"
#include "platform/level/character.h"
#include "platform/level/level.h"

namespace lo {

// The fallback is also written into self, which must then be a table, so later reads find it. A
// stored false is kept.
Value fieldOr(const Value& self, const char* key, Value fallback) {
  Value v = self[Value(key)];
  if (!v.isNil()) return v;
  self.asTable()->set(Value(key), fallback);
  return fallback;
}

Value point(double x, double y) {
  return Value(record({{K::x, x}, {K::y, y}}));
}

Value pointOr(const Value& p) {
  return point(px(p), py(p));
}

double px(const Value& p) {
  return p.isTable() ? p[K::x].asNumber(0) : 0;
}

double py(const Value& p) {
  return p.isTable() ? p[K::y].asNumber(0) : 0;
}

int randomInt(int lo, int hi) {
  Value range[] = {Value(lo), Value(hi)};
  return int(mathRandom(Args(range, 2)).asNumber(lo));
}

Value addToLevel(const Value& declaration) {
  Value level = global("level");
  return level.isTable() ? first(invoke(level, "add", declaration)) : Value();
}

// The call is queued behind the walk. The lambda keeps the hook name in its own string, because it
// runs later, when the pointer may no longer be valid.
void walkThen(const Value& character, const Value& target, const char* then) {
  addActorTask(character, Value(record({{K::class_, "WalkToTask"},
                                        {K::target, target},
                                        {K::playDefaultOnFinish, true}})));
  std::string hook = then;
  addActorTask(character,
               Value(record({{K::class_, "CallTask"},
                             {K::object, character},
                             {K::func, fn([hook](Args a) { invoke(arg(a, 0), hook); }, hook)}})));
}

bool levelPlaying() {
  Value level = global("level");
  return level.isTable() && level[K::isPlaying].truthy();
}

bool shiftFinished() {
  Level* level = currentLevel();
  return level && level->shiftFinished;
}

void tellLevel(const std::string& what) {
  Level* level = currentLevel();
  if (level && level->observer.note) level->observer.note(level->now(), what);
}

void tellProp(const Value& prop, const std::string& what) {
  tellLevel("prop " + toText(prop[K::name]) + " " + what);
}

}  // namespace lo
