// The description hooks of the chapter 2, 5 and 6 interiors' defaults: each runs the class hook
// of TorLevel, then adjusts the level's objects by name, leaving alone those the level lacks.
#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/fields.h"
#include "engine/runtime.h"
#include "platform/core/node_walk.h"
#include "platform/level/character.h"
#include "script/keys.h"
#include "script/level/level_description.h"

namespace lo {

namespace {

const char* const kSewingMachines[] = {"p1", "p2", "p3"};

// The level's object of that name: through the level's getObject, else its node tree.
Value objectNamed(const Value& level, const char* name) {
  // A getObject that returns no table does not end the search. The result can be nil, so callers
  // test it before they write.
  if (level["getObject"].isCallable())
    if (Value o = first(invoke(level, "getObject", name)); o.isTable()) return o;
  Value layer = level["gameLayer"];
  Table* found = layer.isTable() ? findNodeByName(layer.asTable(), name) : nullptr;
  return found ? Value(found) : Value();
}

// One number from the script's math.Random for n. Without that function each call gives 1, so a
// fish still swims, one unit a leg.
double random(double n) {
  Value r = global("math.Random");
  return r.isCallable() ? first(r(Value(n))).asNumber() : 1;
}

bool upgradeBought(double chapter, double upgrade) {
  Value manager = global("player.upgradeManager");
  if (!manager.isTable()) return false;
  return first(invoke(manager, "isUpgradeUnlocked", chapter, upgrade)).truthy();
}

// The hook comes from the class and not through the level: a level that carries the description's
// hook would lead back here without end.
void runClassHook(const Value& level) {
  Value cls(getClass("TorLevel"));
  if (Value hook = cls[K::onLevelInitialized]; hook.isCallable()) hook(level);
}

void setSewingMinigame(const Value& level, const char* minigame) {
  for (const char* name : kSewingMachines)
    if (Value o = objectNamed(level, name); o.isTable())
      o.asTable()->set(K::originalMinigame, minigame);
}

// One leg from the fish's home: right when unmirrored, left when mirrored; then a pause, a turn
// and the next leg.
Values fishSwim(Args a) {
  Value fish = arg(a, 0);
  if (!fish.isTable()) return {};
  double roamX = number(fish, K::roamX), roamY = number(fish, K::roamY);
  double dx = random(roamX);
  // Measured from originalX and not from where the fish is, so legs do not add up to a drift: home
  // 400 and a draw of 80 give 480, or 320 when mirrored.
  double x = number(fish, K::originalX) + (fish[K::flipHorizontal].truthy() ? -dx : dx);
  // The draw is centred on home: with roamY 30, a draw of 45 from random(60) gives originalY + 15.
  double y = number(fish, K::originalY) + random(2 * roamY) - roamY;
  // Runs at the end of a leg. The flip comes before the call to fishSwim, which picks its side
  // from it, so legs alternate. A call without a fish table ends the chain.
  Value again = fn(
      [](Args c) -> Values {
        Value f = arg(c, 0);
        if (!f.isTable()) return {};
        f.asTable()->set(K::flipHorizontal, !f[K::flipHorizontal].truthy());
        return fishSwim(c.subspan(0, 1));
      },
      "fishSwim");
  // The order of the three tasks matters: the call comes last, so the next leg is added only once
  // the swim and the pause are over.
  addActorTask(fish, Value(record({{"class", "PositionTask"},
                                   {"target", Value(record({{"x", x}, {"y", y}}))},
                                   {"duration", 5000 + random(3000)}})));
  addActorTask(fish, Value(record({{"class", "Task"}, {"duration", 30 + random(100)}})));
  addActorTask(fish, Value(record({{"class", "CallTask"}, {"func", again}})));
  return {};
}

void startFish(const Value& level) {
  // Only the first leg goes through the level's fishSwim; later ones call the function above
  // directly. With no callable in that field the fish stay put.
  Value swim = level[K::fishSwim];
  for (int i = 1; i <= 4; ++i) {
    Value fish = objectNamed(level, ("fish" + std::to_string(i)).c_str());
    Table* f = fish.asTable();
    if (!f) continue;
    // Home must be stored before the first leg, since fishSwim measures its target from it.
    f->set(K::originalX, number(fish, K::x));
    f->set(K::originalY, number(fish, K::y));
    f->set(K::roamX, i == 4 ? 250 : i == 2 ? 200 : 100);
    f->set(K::roamY, 30);
    if (random(2) == 1) f->set(K::flipHorizontal, true);
    addActorTask(fish, Value(record({{"class", "Task"}, {"duration", random(250)}})));
    Value start =
        fn([swim](Args c) -> Values { return swim.isCallable() ? swim(arg(c, 0)) : Values{}; },
           "fishSwim");
    addActorTask(fish, Value(record({{"class", "CallTask"}, {"func", start}})));
  }
}

void extendDiverClick(const Value& level) {
  Value current = global("player.currentLevel");
  bool challenge2 = first(invoke(global("gameInfo"), "isChallengeLevel", current)).truthy() &&
                    current.isTable() && current["levelID"] == Value(4);
  const char* diverName = challenge2 ? "challenge2_diverStocker" : "diverStocker";
  Value diver = objectNamed(level, diverName);
  Value source = objectNamed(level, "c2-2");
  if (!source.isTable()) source = objectNamed(level, "s7");
  qfAssert(diver.isTable(), std::string("The level has no '") + diverName + "'");
  qfAssert(source.isTable(), "The level has neither 'c2-2' nor 's7'");
  // qfAssert reports a missing object but lets the code go on, so this return is what keeps a
  // missing diver or source from being used.
  if (!diver.isTable() || !source.isTable()) return;
  // The old handler has to be stored before onClick is replaced; read afterwards it would be the
  // new one, which would then call itself.
  diver.asTable()->set(K::old_onClick, diver[K::onClick]);
  diver.asTable()->set(K::onClick,
                       fn(
                           [challenge2, source](Args a) -> Values {
                             Value self = arg(a, 0);
                             Values out;
                             if (Value old = self[K::old_onClick]; old.isCallable())
                               out = old.call(a);
                             // Read on each click after the old handler has run, so a change it
                             // made to the stock counts. Stock 3 of 3 picks a shakeno animation; 2
                             // of 3 outside the challenge picks swimfast or swim by the upgrade.
                             bool full = source["maxStock"] == source["stock"];
                             const char* id =
                                 full ? (challenge2 ? "challenge2_swim_shakeno" : "swim_shakeno")
                                 : challenge2          ? "challenge2_swim"
                                 : upgradeBought(4, 0) ? "swimfast"
                                                       : "swim";
                             if (Value ts = global("taskSystem"); ts.isTable())
                               invoke(ts, "createAnimation", id);
                             return out;
                           },
                           "onClick"));
}

Values chapter2Hook(Args a) {
  runClassHook(arg(a, 0));
  setSewingMinigame(arg(a, 0), "ch2ProductSewingMachine");
  return {};
}

Values chapter5Hook(Args a) {
  Value level = arg(a, 0);
  runClassHook(level);
  extendDiverClick(level);
  setSewingMinigame(level, "ch5ProductSewingMachine");
  startFish(level);
  return {};
}

Values chapter6Hook(Args a) {
  Value level = arg(a, 0);
  runClassHook(level);
  // With the upgrade bought y stays. Otherwise each run takes 20 off, so 300 becomes 280 and a
  // second run would make it 260: the hook must run once per level.
  if (upgradeBought(5, 3)) return {};
  for (const char* name : {"d1_p", "d2_p", "d3_p"})
    if (Value o = objectNamed(level, name); o.isTable())
      o.asTable()->set(K::y, number(o, K::y) - 20);
  return {};
}

// Code under a defaults path: after the file, the hooks go into the description.
void defaults(const char* location, Function::Fn hook, bool fish = false) {
  std::string path = wispPath("defaultsPath", location);
  registerContentScript(path, [hook = std::move(hook), fish](ContentCall&) -> Values {
    Table& desc = globalTable("levelDesc");
    desc.rawset(K::onLevelInitialized, fn(hook, "onLevelInitialized"));
    if (fish) desc.rawset(K::fishSwim, fn(fishSwim, "fishSwim"));
    return {};
  });
}

}  // namespace

// Only chapter 5 asks for fishSwim in the description, because startFish reads it from the level.
void installLocationDefaults() {
  defaults("gameplay_chapter2_rural", chapter2Hook);
  defaults("gameplay_chapter5_beach", chapter5Hook, true);
  defaults("gameplay_chapter6_sebastian", chapter6Hook);
}

}  // namespace lo
