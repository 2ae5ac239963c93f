// The hooks of chapter 1's level files, registered under each file's path: the sewing-machine
// challenge's upgraded look, level 3's dress pattern at the end of its fix event, level 7's event
// customer and the flamingo's version of challenge 4. What they change outside the level
// description (the catalogue, a class's hook, the texts) is put back when the level ends.
#include <string>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/level/character.h"
#include "script/keys.h"
#include "script/level/level_description.h"

namespace lo {

namespace {

std::string levelFile(const char* folder) {
  return wispPath("chapterPath", "01") + folder + wispPath("levelPath");
}

// A level object by name, or a plain sprite of the level.
Value objectNamed(const Value& level, const char* name) {
  if (!level.isTable()) return {};
  Value found = first(invoke(level, "getObject", name));
  return found.isTable() ? found : first(invoke(level, "resolveSprite", name));
}

void runClassHook(const Value& level) {
  Value cls(getClass("TorLevel"));
  if (Value hook = cls[K::onLevelInitialized]; hook.isCallable()) hook(level);
}

bool upgradeBought(double chapter, double upgrade) {
  Value manager = global("player.upgradeManager");
  return manager.isTable() &&
         first(invoke(manager, "isUpgradeUnlocked", chapter, upgrade)).truthy();
}

// The `args` of the catalogue's n-th application of an upgrade of chapter 1, when it has them.
Table* upgradeArgs(const char* upgrade, double n) {
  Value args = global("upgradesv2.chapter01." + std::string(upgrade) + ".onActive");
  args = args.isTable() ? args[Value(n)] : Value();
  args = args.isTable() ? args[Value("args")] : Value();
  qfAssert(args.isTable(), std::string("upgradesv2: chapter01.") + upgrade +
                               " has no application " + std::to_string(int(n)) + " with arguments");
  return args.asTable();
}

void onLevel(Table& desc, Function::Fn hook) {
  desc.rawset(K::onLevelInitialized, fn(std::move(hook), "onLevelInitialized"));
}

// Level 2 bonus: with the sewing machine bought, the challenge's own machine, whole and broken,
// takes the upgraded look, and the upgrade's two look arguments say so.
Values challengeOneInitialized(Args a) {
  Value level = arg(a, 0);
  runClassHook(level);
  if (!upgradeBought(0, 2)) return {};
  if (Table* first = upgradeArgs("upgrade03", 1)) first->rawset(Value(3), true);
  if (Table* second = upgradeArgs("upgrade03", 2)) second->rawset(Value(3), false);
  for (const char* name : {"sewingmachine", "sewingmachine_broken"}) {
    Value machine = objectNamed(level, name);
    if (!machine.isTable()) continue;
    std::string look = name == std::string("sewingmachine") ? "sewingmachine_upgrade"
                                                            : "sewingmachine_upgrade_broken";
    addActorTask(machine, Value(record({{K::class_, "PlayAnimationTask"},
                                        {K::actor, name},
                                        {K::animation, look},
                                        {K::frameTime, 0}})));
  }
  if (GameNode* broken = asNode(objectNamed(level, "sewingmachine_broken"))) {
    broken->x += 6;
    broken->y -= 4;
  }
  return {};
}

// Level 3: the end of the fix event, passed or failed, does what the class does for its fix
// objects (their bars and markers go), then shows the pattern and lets orders draw "#d2".
void replaceFixEventEnd() {
  Table* cls = getClass("FixEvent");
  if (!cls) return;
  Value own = cls->rawget(K::onEventEnded);
  cls->rawset(K::onEventEnded,
              fn(
                  [own](Args a) -> Values {
                    if (own.isCallable()) own.call(a);
                    Value level = global("level");
                    if (GameNode* pattern = asNode(objectNamed(level, "event3_d2_pattern")))
                      pattern->visible = true;
                    Value settings = global("levelDesc.productSettings");
                    if (!settings.isTable()) return {};
                    Ref<Table> d2 = Table::make();
                    if (Table* was = settings["#d2"].asTable())
                      was->forEach([&](const Value& k, const Value& v) { d2->rawset(k, v); });
                    d2->rawset(Value("chance"), 150);
                    settings.asTable()->rawset(Value("#d2"), Value(d2));
                    return {};
                  },
                  "onEventEnded"));
}

// Level 7: the rich customer the gameplay scene's "Shift" brings in, made once and named so that
// every request of the level's event finds the same one.
Values levelSevenInitialized(Args a) {
  Value level = arg(a, 0);
  runClassHook(level);
  if (objectNamed(level, "c1rich").isTable()) return {};
  invoke(level, "createCharacter",
         Value(record({{K::traits, "c1rich"}, {K::name, "c1rich"}, {K::x, 3060}, {K::y, 198}})));
  return {};
}

constexpr const char* kFlamingoFitting =
    "{ { station = 'entranceTop' },"
    "  { station = 'queueSpecial', order = { optional = { 'minigameMeasureWaistFlamingo' } },"
    "    stationOrderSize = 1, customThinkTime = 1500, customEatingTime = 0 },"
    "  { station = 'queueFitting', order = { mandatory = { 'dresses' },"
    "    optional = { 'counter', 'shoes' } } },"
    "  { station = 'queueFitting', order = { mandatory = { 'dresses' },"
    "    optional = { 'counter', 'shoes' } } },"
    "  { station = 'queueCounter', placeOrder = false },"
    "  { station = 'exitTop', mandatory = true } }";
constexpr const char* kFlamingoShoe =
    "{ { station = 'entranceLeft' },"
    "  { station = 'queueSpecial', order = { optional = { 'minigameMeasureFeetFlamingo' } },"
    "    stationOrderSize = 1, customThinkTime = 1500, customEatingTime = 0 },"
    "  { station = 'queueSeat', order = { mandatory = { 'magazine' } }, stationOrderSize = 1 },"
    "  { station = 'queueSeat', order = { mandatory = { 'shoes' }, optional = { 'counter' } } },"
    "  { station = 'queueCounter', placeOrder = false },"
    "  { station = 'exitTop', mandatory = true } }";

Values flamingoInitialized(Args a) {
  Value level = arg(a, 0);
  runClassHook(level);
  const std::pair<const char*, const char*> poses[] = {{"stationSeat1", "idle"},
                                                       {"stationSeat2", "idle"},
                                                       {"stationFitting1", "think"},
                                                       {"stationFitting1_upgrade", "think"}};
  for (const auto& [name, pose] : poses)
    if (Value station = objectNamed(level, name); station.isTable())
      station.asTable()->set(K::eatingAnimation, pose);
  if (Table* behaviours = global("levelDesc.customerBehaviours").asTable()) {
    behaviours->rawset(Value("ch4_SASfitting"), tryParse(Value(kFlamingoFitting)));
    behaviours->rawset(Value("ch4_SASShoe"), tryParse(Value(kFlamingoShoe)));
  }
  return {};
}

// Level 9 bonus with the flamingo out: its event's text and icon while the file loads, the
// stations and behaviours once the level is built.
void flamingoChallenge(Table& desc) {
  if (!global("UseFlamingoEasterEgg").truthy()) return;
  if (Table* texts = global("texts").asTable())
    texts->rawset(Value("EVENT_BAR_DESC_s2_ch1_lvl9_bns1"),
                  texts->rawget(Value("EVENT_BAR_DESC_s2_ch1_lvl9_bns1_flamingo")));
  Value event = desc.rawget(Value("objects"));
  event = event.isTable() ? event[Value(316964708)] : Value();
  Value icon = event.isTable() ? event[Value("objects")] : Value();
  icon = icon.isTable() ? icon[Value(1)] : Value();
  qfAssert(icon.isTable(), levelFile("level09_bonus01") +
                               ": layout object 316964708 has no first child for the icon");
  if (icon.isTable()) icon.asTable()->rawset(K::image, "images/events/icons/flamingo_event");
  onLevel(desc, flamingoInitialized);
}

void after(const char* folder, std::function<void(Table&)> code) {
  registerContentScript(levelFile(folder), [code = std::move(code)](ContentCall&) -> Values {
    code(globalTable("levelDesc"));
    return {};
  });
}

}  // namespace

void installChapterOneLevels() {
  after("level02_bonus01", [](Table& desc) { onLevel(desc, challengeOneInitialized); });
  after("level03", [](Table&) { replaceFixEventEnd(); });
  after("level07", [](Table& desc) { onLevel(desc, levelSevenInitialized); });
  after("level09_bonus01", flamingoChallenge);
}

}  // namespace lo
