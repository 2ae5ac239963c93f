// Actors by name: `resolveSprite`, `resolveActor` and characters made from customer types; the
// difficulty lookup; objects of one exact class; prefabs; the development walk command.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/node_walk.h"
#include "platform/level/level.h"
#include "script/keys.h"
#include "script/level/register.h"

namespace lo {

namespace {

// Two names are answered before the general lookup: the hero comes from the global and the game
// from the level's gameLayer. A name that is not a string, nil included, gives no result; other
// strings go to getSpriteExt.
Values resolveSprite(Level& level, Args a) {
  Value self(&level), name = arg(a, 0);
  if (name == K::hero) return {global("hero")};
  if (name == K::game) return {level.get(K::gameLayer)};
  if (!name.isString()) return {};
  return {first(invoke(self, K::getSpriteExt, name))};
}

// Calls resolveSprite by name instead of the C++ function above, so a replacement defined on the
// level's class or object is used here too.
Value sprite(const Value& self, const Value& name) {
  return first(invoke(self, K::resolveSprite, name));
}

// Gives nil both when tryParse is missing and when it raises a script error, so resolveActor can
// treat text that does not parse as a plain string.
Value evaluate(const Value& text) {
  Value tryParse = global("tryParse");
  if (!tryParse.isFunction()) return {};
  try {
    return first(tryParse(text));
  } catch (const ScriptError&) {
    return {};
  }
}

// Turns a record into a character, preferring one that exists. A table under name is already the
// object and is returned as it is. Otherwise a string name, or failing that the traits, is looked
// up as a sprite, and only when nothing is found is a new character created. A record with both
// fields is looked up by its name alone.
Value characterFromRecord(const Value& self, const Value& rec) {
  Value name = rec["name"];
  if (name.isTable()) return name;
  Value key = name.isString() ? name : rec[K::traits];
  if (key.isString())
    if (Value s = sprite(self, key); s.isTable()) return s;
  Value c = first(invoke(self, "createCharacter", rec));
  if (!c.isTable()) return {};
  Value valid = self["validPosition"];
  // Applies only while animations are tested: a new character left at x -9999 or further out is
  // moved to the level's validPosition, if it has one.
  if (global("isTestingAnimation").truthy() && c["x"].asNumber() <= -9999 && valid.isTable())
    c.asTable()->set(K::location, valid);
  // Reached only for a character made here, so the mark tells it apart from one that was found.
  c.asTable()->set(Value("createdInAnimation"), true);
  return c;
}

// Tries the sources in a fixed order: the named table, an existing sprite, a customer type, then
// the text evaluated. Looking for a sprite before a type means an actor already in the level is
// reused instead of a second one being made. What cannot be resolved comes back unchanged, except
// a record that yields no character, which gives nil.
Values resolveActor(Level& level, Args a) {
  Value self(&level), x = arg(a, 0), named = arg(a, 1), allowEval = arg(a, 2);
  if (named.isTable() && !x.isNil() && named.asTable()->rawhas(x)) {
    // An entry that is not a table replaces x and goes on through the steps below. With named
    // holding guest = "hero", the text "guest" becomes "hero" and then resolves to the hero.
    x = named.asTable()->rawget(x);
    if (x.isTable()) return {x};
  }
  if (x.isString()) {
    if (Value s = sprite(self, x); s.isTable()) return {s};
    Value types = self[K::characterTypes];
    if (types.isTable() && types[x].isTable())
      if (Value c = characterFromRecord(self, Value(record({{K::traits, x}}))); c.isTable())
        return {c};
    // Only an explicit false turns evaluation off; leaving the argument out allows it.
    if (!allowEval.isFalse()) {
      if (Value v = evaluate(x); !v.isNil()) {
        // Passing false stops the evaluated value from being evaluated again, so the recursion
        // goes one step deep. If the text parses to a record such as { traits = 'c1rich' }, this
        // call turns it into a character.
        Value again = first(invoke(self, K::resolveActor, v, named, false));
        return {again.isNil() ? v : again};
      }
    }
    return {x};
  }
  if (x.isTable()) return {characterFromRecord(self, x)};
  return {x};
}

// Builds the declaration in layers: a copy of the default customer type, then the type named by
// traits, then the record itself. Working on a copy keeps the shared default from collecting one
// character's values. An unknown type is skipped, which leaves the default plus the record.
Values createCharacter(Level& level, Args a) {
  Value self(&level), rec = arg(a, 0);
  Value types = self[K::characterTypes];
  qfAssert(types.isTable(), "assertion failed!");
  Value base = types.isTable() ? types[K::default_] : Value();
  qfAssert(base.isTable(), "assertion failed!");
  if (!base.isTable() || !rec.isTable()) return {};
  Ref<Table> decl = copyTable(base, Value(true));
  if (Value type = types[rec[K::traits]]; type.isTable())
    copyInto(decl, type, Value(true), Value(true));
  copyInto(decl, rec, Value(true), Value(true));
  // Filled in only after the layers are combined, so the default, the type or the record can each
  // choose another class.
  if (decl->rawget(K::class_).isNil()) decl->rawset(K::class_, "TorCharacter");
  Value c = first(invoke(self, "add", Value(decl)));
  // Runs after add has returned the object, so the hook is called on the finished character, not
  // on its declaration.
  if (c.isTable() && c["onCreated"].isCallable()) invoke(c, "onCreated");
  return {c};
}

// Takes the prefab's id, a name, a location and a location for the part called "root". Without a
// name the node is called SpawnedPrefab, and without a location it goes to 0, 0.
Values createPrefab(Level& level, Args a) {
  Value self(&level), id = arg(a, 0), name = arg(a, 1);
  Value prefabs = global("prefabs");
  Value decl = prefabs.isTable() && !id.isNil() ? prefabs[id] : Value();
  qfAssert(decl.isTable(), "assertion failed!");
  if (!decl.isTable()) return {};
  Value node = first(invoke(self["gameLayer"], "addChild", decl));
  if (!node.isTable()) return {};
  node.asTable()->set(K::name, name.isNil() ? Value("SpawnedPrefab") : name);
  Value pos = arg(a, 2).isTable() ? arg(a, 2) : Value(record({{K::x, 0}, {K::y, 0}}));
  node.asTable()->set(K::location, pos);
  std::vector<Value> parts;
  walkTree(node.asTable(), [&](Table* t) {
    // The walk also visits the node it starts from, which already has its final name, so it is
    // left out. Collecting the parts first keeps the renaming out of the walk.
    if (Value(t) != node) parts.emplace_back(t);
    return false;
  });
  std::string prefix = toText(node[K::name]) + "_";
  for (const Value& p : parts) {
    // Has to come before the renaming: in a prefab named lamp this part becomes lamp_root, and the
    // test would no longer match. Two unnamed copies of one prefab end up with the same part
    // names.
    if (p[K::name] == Value("root")) p.asTable()->set(K::location, arg(a, 3));
    std::string renamed = prefix + toText(p[K::name]);
    p.asTable()->set(K::name, renamed);
    printLine("Renamed: " + renamed);
  }
  return {node};
}

// Compares className itself, so an object of a derived class with its own className is not
// returned. Obsolete objects are skipped, and the level is part of the walk, so it can be in the
// result too.
Values getObjectsByExactType(Level& level, Args a) {
  Value want = arg(a, 0);
  auto out = Table::make();
  walkTree(&level, [&](Table* t) {
    if (!isObsolete(t) && t->get(K::className) == want) out->push(Value(t));
    return false;
  });
  return {Value(out)};
}

struct KeyRange {
  std::vector<double> keys;  // ascending
};

// The number keys of a difficulty table; nullopt (after an assertion) when it is not one.
std::optional<KeyRange> keysOf(const Value& t) {
  // A single key that is not a number, or an empty table, rejects the whole table. Callers can
  // therefore rely on keys having a first and a last entry.
  bool ok = t.isTable();
  KeyRange r;
  if (ok)
    t.asTable()->forEach([&](const Value& k, const Value&) {
      if (k.isNumber())
        r.keys.push_back(k.asNumber());
      else
        ok = false;
    });
  ok = ok && !r.keys.empty();
  if (!ok) {
    qfAssert(false, "A difficulty table needs number keys only: " + tableToString(t));
    return std::nullopt;
  }
  // Table iteration promises no numeric order, while interpolate takes the ends of the range from
  // front and back and searches in ascending order.
  std::sort(r.keys.begin(), r.keys.end());
  return r;
}

// Deeper difficulty tables are refused: each level may double the work.
constexpr size_t kDeepestDifficulty = 16;

// One nesting level per entry of keys: byFraction picks the key from a fraction of the range,
// else the entry is the key itself. path holds the tables being interpolated, outermost first.
double interpolate(const Value& t, Args more, bool byFraction, std::vector<Table*>& path) {
  // A number ends the descent even when entries are left in more, so some branches of a table may
  // be shallower than others.
  if (t.isNumber()) return t.asNumber();
  if (Table* table = t.asTable()) {
    // Only the tables still open on this path count as a cycle, so two branches may share one
    // subtable. Each level can recurse twice, and 16 levels already allow 2^16 = 65536 numbers to
    // be visited.
    bool cycle = std::find(path.begin(), path.end(), table) != path.end();
    if (cycle || path.size() >= kDeepestDifficulty) {
      qfAssert(false, cycle ? "A difficulty table contains itself"
                            : "A difficulty table nests deeper than " +
                                  std::to_string(kDeepestDifficulty) + " levels");
      return 0;
    }
  }
  auto range = keysOf(t);
  if (!range) return 0;
  const auto& k = range->keys;
  Value given = arg(more, 0);
  Args rest = more.empty() ? more : more.subspan(1);
  // With keys from 1 to 5, a fraction of 0.25 gives 1 + 4 * 0.25 = 2. When the entries run out, a
  // fraction counts as 0, the lowest key, and a direct value counts as 1.
  double target =
      byFraction ? k.front() + (k.back() - k.front()) * given.asNumber(0) : given.asNumber(1);
  Table& tab = *t.asTable();
  path.push_back(&tab);
  // Removes the table from path when the function is left, by a return or by an exception. The
  // return expression is evaluated first, so the table is still listed during both recursive
  // calls.
  struct Pop {
    std::vector<Table*>& path;
    ~Pop() { path.pop_back(); }
  } pop{path};
  // Needed for correctness as well as speed, because the searches below are strict. With keys 1, 3
  // and 5 and a target of 3 they would pick 1 and 5 and miss the entry for 3.
  if (Value exact = tab.rawget(Value(target)); !exact.isNil())
    return interpolate(exact, rest, byFraction, path);
  // Starting at the ends holds the result within the table: for keys 1 to 5, a target of 7 leaves
  // both at 5 and a target of 0 leaves both at 1.
  double lower = k.front(), upper = k.back();
  for (double key : k)
    if (key < target) lower = key;
  for (auto it = k.rbegin(); it != k.rend(); ++it)
    if (*it > target) upper = *it;
  // Equal bounds mean the target lies outside the range, and the check avoids dividing by zero.
  // For keys 1 and 3 holding 100 and 200, a target of 2.5 gives f = 0.75 and the result 25 + 150 =
  // 175.
  double f = upper == lower ? 0 : (target - lower) / (upper - lower);
  return (1 - f) * interpolate(tab.rawget(Value(lower)), rest, byFraction, path) +
         f * interpolate(tab.rawget(Value(upper)), rest, byFraction, path);
}

// Starts each lookup with an empty path, so the cycle and depth checks cover one call only.
double interpolate(const Value& t, Args more, bool byFraction) {
  std::vector<Table*> path;
  return interpolate(t, more, byFraction, path);
}

}  // namespace

// Adds these functions to the script classes and globals. Those registered with method<Level>
// receive the level separately, so their arguments start at 0; the plain methods find the object
// at 0 and their first real argument at 1.
void installLevelActors() {
  ClassDef(getClass("Level"))
      .method<Level>("resolveSprite", resolveSprite)
      .method<Level>("resolveActor", resolveActor)
      .method<Level>("createCharacter", createCharacter)
      .method<Level>("getObjectsByExactType", getObjectsByExactType)
      .method("getDifficultyValue",
              [](Args a) -> Values {
                // The order matters: difficultyFrac picks within the outer table and
                // metaDifficultyFrac within the tables nested in it. Deeper levels get no fraction
                // and use their lowest key.
                const Value fracs[] = {global("player.difficultyFrac"),
                                       global("player.metaDifficultyFrac")};
                return {interpolate(arg(a, 1), Args(fracs, 2), true)};
              })
      .method("debugHeroWalkTo", [](Args a) -> Values {
        Value hero = global("hero");
        if (!hero.isTable()) return {};
        Value target = Value(record({{K::x, arg(a, 1)}, {K::y, arg(a, 2)}}));
        invoke(
            hero, "addTask",
            Value(record(
                {{K::class_, "WalkToTask"}, {"target", target}, {"playDefaultOnFinish", true}})));
        return {};
      });
  // Registered on TorLevel and not on Level, unlike the methods above.
  ClassDef(getClass("TorLevel")).method<Level>("createPrefab", createPrefab);
  defineFunction(globals(), "getInterpolatedEmbedValue", [](Args a) -> Values {
    return {interpolate(arg(a, 0), a.empty() ? a : a.subspan(1), true)};
  });
  // Takes the keys themselves instead of fractions: a table with 10 at key 1 and 30 at key 3,
  // asked for 2, gives 20.
  defineFunction(globals(), "getInterpolatedEmbedValueByValue", [](Args a) -> Values {
    return {interpolate(arg(a, 0), a.empty() ? a : a.subspan(1), false)};
  });
}

}  // namespace lo
