/*
 * Gives the engine's node classes script helpers that turn tables and callbacks into engine
 * animation calls. installNodeGlue puts the class handles into the QF table, adds animate and
 * traverse to GameNode and doEvery to Sprite, then fills QF.anim. The helpers build on each other
 * at run time: doEvery queues a delay and a callback through animate, and that callback calls
 * doEvery again for the next round.
 */
#include "script/node_glue.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/native_def.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "script/keys.h"

namespace lo {

namespace {

// Holes allowed in a group beyond its entries before the rest counts as a slip.
constexpr size_t kMaxGroupHoles = 1000;

// The largest whole key from 1 up that a table holds, so that holes in a group show up. A key
// far past the table's entries is not a hole but a slip: the list then ends at its length.
size_t listExtent(Table* t) {
  // With entries at 1, 2 and 5 the count is 3 and the result 5, so callers see 3 and 4 as nil. A
  // key of 5000 in the same table exceeds 3 + 1000 and the result falls back to length().
  size_t n = t->length(), most = t->count() + kMaxGroupHoles;
  t->forEach([&](const Value& k, const Value&) {
    double d = k.asNumber(0);
    size_t whole = toInteger<size_t>(d);
    if (k.isNumber() && d >= 1 && d == double(whole)) n = std::max(n, whole);
  });
  if (n <= most) return n;
  qfAssert(false, "An animation group holds the key " + std::to_string(n) + " far past its " +
                      std::to_string(t->count()) + " entries; the group ends at " +
                      std::to_string(t->length()));
  return t->length();
}

// {delay=1} has length 0 and is a single step; a list of such records has a positive length and
// runs as a simultaneous group. An empty table counts as a single step.
bool isGroup(Table* t) {
  return t->length() > 0;
}

Values animate(Args a) {
  Value node = arg(a, 0);
  Values args(a.begin() + (a.empty() ? 0 : 1), a.end());
  // A lone list of tables is unwrapped into the argument list, so {a, b} on its own runs a and
  // then b. Followed by another step, the same table stays one argument and becomes a group.
  if (args.size() == 1 && args[0].isTable()) {
    Table* only = args[0].asTable();
    if (only->rawget(Value(1)).isTable()) {
      args.clear();
      for (size_t i = 1, n = listExtent(only); i <= n; ++i) args.push_back(only->rawget(Value(i)));
      while (!args.empty() && args.back().isNil()) args.pop_back();
    }
  }
  size_t firstStep = 0;
  Value name;
  if (!args.empty() && args[0].isString()) {
    name = args[0];
    firstStep = 1;
  }
  // All steps are checked before beginAnimation, so a wrong argument throws with no animation
  // opened. Nil passes here and is only logged below.
  for (size_t i = firstStep; i < args.size(); ++i)
    if (!args[i].isNil() && !args[i].isTable())
      throw ScriptError("Must specify each animation as a table");
  Value handle = first(invoke(node, K::beginAnimation, name));
  for (size_t i = firstStep; i < args.size(); ++i) {
    Table* step = args[i].asTable();
    if (!step) {
      printLine("ERROR: nil action");
      continue;
    }
    if (!isGroup(step)) {
      // The position is one-based and counts the name: a first step gets 1 without a name and 2
      // after one. Group members get 0 instead.
      invoke(node, K::addSequentialAnimation, Value(double(i + 1)), args[i]);
      continue;
    }
    invoke(node, K::beginSimultaneousAnimation);
    for (size_t j = 1, n = listExtent(step); j <= n; ++j) {
      Value record = step->rawget(Value(j));
      if (record.isNil())
        printLine("ERROR: nil action in simultaneous group");
      else
        invoke(node, K::addSequentialAnimation, Value(0), record);
    }
    invoke(node, K::endSimultaneousAnimation);
  }
  return {handle};
}

// Visits the root first. The next node is asked for only after op has returned, and the first
// truthy result ends the walk.
Values traverse(Args a) {
  Value root = arg(a, 0), op = arg(a, 1);
  for (Value n = root; n.isTable(); n = first(invoke(n, K::getNext, root))) {
    Value r = first(op(root, n));
    if (r.truthy()) return {r};
  }
  return {};
}

// The first call of op comes after one full delay. Only an exact false stops the timer; nil goes
// on. A returned number becomes the interval from then on: with 500 at the start and 200 returned,
// later rounds wait 200 until another number comes back.
Values doEvery(Args a) {
  Value sprite = arg(a, 0), ms = arg(a, 1), op = arg(a, 2);
  if (ms.asNumber() < 0) throw ScriptError("doEvery time can't be negative (" + toText(ms) + ")");
  Value repeat = fn(
      [sprite, ms, op](Args) -> Values {
        Value r = first(op());  // a raised error goes on to the engine's handler
        if (r.isFalse()) return {};
        invoke(sprite, K::doEvery, r.isNumber() ? r : ms, op);
        return {};
      },
      "doEvery");
  invoke(sprite, K::animate, Value(record({{K::delay, ms}})), Value(record({{K::call, repeat}})));
  return {};
}

// Works on a copy, so the caller's table gains no class. The class is written last and wins over
// one in the source.
Ref<Table> setupModifier(const Value& t, const Value& className) {
  auto copy = Table::make();
  if (Table* src = t.asTable())
    src->forEach([&](const Value& k, const Value& v) { copy->rawset(k, v); });
  copy->rawset(K::class_, className);
  return copy;
}

void installAnim() {
  Table& anim = rawTableAt(globalTable("QF"), Value("anim"));
  defineFunction(anim, "setup",
                 [](Args a) -> Values { return {Value(setupModifier(arg(a, 0), arg(a, 1)))}; });
  defineFunction(anim, "alpha", [](Args a) -> Values {
    return {Value(setupModifier(arg(a, 0), Value("ModifierAlpha")))};
  });
  // Arguments are told apart by type, and the position moves on only when one matches. A single
  // table is therefore taken as the client, not the scene.
  defineFunction(anim, "run", [](Args a) -> Values {
    size_t i = 0;
    Value client, name(""), scene;
    if (arg(a, i).isTable()) client = arg(a, i++);
    if (arg(a, i).isString()) name = arg(a, i++);
    if (arg(a, i).isTable()) scene = arg(a, i);
    Value animation = global("QF.anim.animation");
    Value h = first(animation(scene, name));
    if (Table* t = h.asTable(); t && !client.isNil()) t->set(K::client, client);
    return {h};
  });
}

}  // namespace

void installNodeGlue() {
  Table& qf = globalTable("QF");
  for (const char* name : {"GameNode", "Sprite", "Button", "Label", "Dialog", "ParticleEffect",
                           "ScriptObject", "Modifier", "ModifierRoot", "ModifierGroup",
                           "ModifierFraction", "ModifierAlpha", "ModifierDelay"})
    qf.rawset(Value(name), Value(getClass(name)));
  // The modifier flags take QF.bit1 and QF.bit2 if these are numbers by now, else 1 and 2.
  if (Table* modifier = getClass("Modifier")) {
    Value bit1 = global("QF.bit1"), bit2 = global("QF.bit2");
    modifier->rawset(Value("kInitialized"), bit1.isNumber() ? bit1 : Value(1));
    modifier->rawset(Value("kIsDone"), bit2.isNumber() ? bit2 : Value(2));
  }
  if (Table* node = getClass("GameNode")) {
    node->rawset(K::animate, fn(animate, "animate"));
    defineFunction(*node, "traverse", traverse);
  }
  if (Table* sprite = getClass("Sprite")) sprite->rawset(K::doEvery, fn(doEvery, "doEvery"));
  installAnim();
}

}  // namespace lo
