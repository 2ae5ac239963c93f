#include "platform/profile/player.h"

#include <algorithm>
#include <cmath>

#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/script_services.h"
#include "platform/profile/achievement_manager.h"
#include "platform/profile/save_store.h"

namespace lo {

namespace {

Ref<Table> levelKey(double season, double chapter, double level, double bonus) {
  return record(
      {{K::seasonID, season}, {K::chapterID, chapter}, {K::levelID, level}, {K::bonusID, bonus}});
}

double part(const Value& info, const Value& key) {
  return info[key].asNumber();
}

Value statsOf(Player& self, const Value& info) {
  Table& all = rawTableAt(self, K::levelStats);
  Value key(levelKeyText(info));
  Value s = all.rawget(key);
  if (s.isTable()) return s;
  s = Value(record({{"completionState", 0},
                    {"seenStarAnimation", false},
                    {"miceFound", 0},
                    {"hasCompletedChallenge", false}}));
  all.rawset(key, s);
  return s;
}

// Story levels open up to the unlocked one; a bonus level once its story level has a star.
bool canPlay(Player& self, const Value& info) {
  if (!info.isTable()) return false;
  Value unlocked = self.get(Value("unlockedLevel"));
  double c = part(info, K::chapterID), l = part(info, K::levelID);
  double uc = part(unlocked, K::chapterID), ul = part(unlocked, K::levelID);
  if (part(info, K::bonusID) > 0) {
    Value story = Value(levelKey(part(info, K::seasonID), c, l, 0));
    return statsOf(self, story)["completionState"].asNumber() > 0;
  }
  return c < uc || (c == uc && l <= ul);
}

// Upgrades bought, by zero-based chapter and number, in the profile's `upgrades` table.
Value upgradeKey(Args a) {
  return Value(numberText(arg(a, 1).asNumber()) + "-" + numberText(arg(a, 2).asNumber()));
}

// The most coins or diamonds a profile holds: whole numbers stay exact far below 2^53.
constexpr double kMoneyCap = 1e15;

// A money field takes a finite number, cut to 0 below and to kMoneyCap above; anything else is
// refused and leaves the field as it was.
void setMoney(double& field, const Value& v, const char* name) {
  if (!v.isNumber() || !std::isfinite(v.asNumber()))
    return qfAssert(false,
                    std::string("player.") + name + " takes a finite number, not " + toText(v));
  field = std::clamp(v.asNumber(), 0.0, kMoneyCap);
}

// The catalogue record of upgrade N of chapter C (counted from zero in the call), or nil.
Value upgradeRecord(Args a) {
  Value chapters = global("upgradesv2");
  Value chapter = chapters.isTable()
                      ? chapters[Value("chapter0" + numberText(arg(a, 1).asNumber() + 1))]
                      : Value();
  return chapter.isTable() ? chapter[Value("upgrade0" + numberText(arg(a, 2).asNumber() + 1))]
                           : Value();
}

Ref<Table> upgradeManager(Table& upgrades) {
  auto m = record({{K::state, Value(&upgrades)}});
  // The purchase and its price go together, and the loaded player's profile is saved at once, so
  // nothing that happens after the call can leave the coins taken without the upgrade. Refused
  // (false) when bought already, when the catalogue has no record with a price for it, or when
  // the loaded player, whose manager this is, lacks the coins.
  defineFunction(*m, "buyUpgrade", [](Args a) -> Values {
    Table* state = managerState(a, "buyUpgrade");
    if (!state || state->rawget(upgradeKey(a)).truthy()) return {false};
    Value price = upgradeRecord(a)["price"];
    if (!price.isNumber() || !std::isfinite(price.asNumber()) || price.asNumber() < 0) {
      qfAssert(false, "buyUpgrade: no upgrade " + numberText(arg(a, 2).asNumber() + 1) +
                          " with a price in chapter " + numberText(arg(a, 1).asNumber() + 1) +
                          " of upgradesv2");
      return {false};
    }
    auto* owner = dynamic_cast<Player*>(global("player").asTable());
    bool own = owner && owner->rawget(Value("upgradeManager")).asTable() == arg(a, 0).asTable();
    if (own && owner->coins < price.asNumber()) return {false};
    state->rawset(upgradeKey(a), true);
    if (!own) return {true};
    setMoney(owner->coins, owner->coins - price.asNumber(), "coins");
    savePlayer(*owner);
    return {true};
  });
  defineFunction(*m, "isUpgradeUnlocked", [](Args a) -> Values {
    Table* state = managerState(a, "isUpgradeUnlocked");
    return {state && state->rawget(upgradeKey(a)).truthy()};
  });
  return m;
}

std::string slotName(int id) {
  return "profile_" + std::to_string(id);
}

bool isSlot(const Value& id) {
  if (!id.isNumber()) return false;
  double n = id.asNumber();
  return n >= 1 && n <= kProfileSlots && n == std::floor(n);
}

// Whether a key names a method of the player's classes: a saved field of that name would hide it
// (`canPlayLevel = "x"` locks every level, `saveToDisk = 1` stops every save).
bool namesPlayerMethod(const Value& key) {
  Table* cls = getClass("TorPlayer");
  return cls && key.isString() && cls->get(key).isCallable();
}

// A level key {seasonID, chapterID, levelID, bonusID} of whole numbers.
bool isLevelKey(const Value& v) {
  Table* t = v.asTable();
  if (!t) return false;
  for (const Value* k : {&K::seasonID, &K::chapterID, &K::levelID, &K::bonusID}) {
    Value n = t->rawget(*k);
    if (!n.isNumber() || !std::isfinite(n.asNumber())) return false;
  }
  return true;
}

// A saved profile's fields over a fresh player (coins and diamonds through setMoney); then the
// defaults fill what it lacks. A field that would hide a method, or whose type is wrong, is
// refused with an assertion naming it, and its default stands.
void applySaved(Player& self, const Value& saved) {
  Table* t = saved.asTable();
  if (!t) return;
  t->forEach([&](const Value& k, const Value& v) {
    std::string name = toText(k);
    bool wrongType = ((name == "unlockedLevel" || name == "currentLevel") && !isLevelKey(v)) ||
                     (name == "levelStats" && !v.isTable()) ||
                     ((name == "coins" || name == "diamonds") && !v.isNumber());
    if (namesPlayerMethod(k))
      qfAssert(false, "Saved profile field '" + name + "' names a method of the player: refused");
    else if (wrongType)
      qfAssert(false, "Saved profile field '" + name + "' is not of its type: its default stands");
    else
      self.set(k, v);
  });
}

// Only a `true` flag marks a doll item owned or an upgrade bought; any other value goes.
void keepTrueFlags(Table& flags) {
  std::vector<Value> other;
  flags.forEach([&](const Value& k, const Value& v) {
    if (v != Value(true)) other.push_back(k);
  });
  for (const Value& k : other) flags.rawset(k, Value());
}

}  // namespace

Table* managerState(Args a, const char* operation) {
  if (Table* m = arg(a, 0).asTable()) return &rawTableAt(*m, K::state);
  qfAssert(false, std::string(operation) + " needs its manager: call it with ':'");
  return nullptr;
}

std::string levelKeyText(const Value& info) {
  std::string s;
  for (const Value* k : {&K::seasonID, &K::chapterID, &K::levelID, &K::bonusID})
    s += (s.empty() ? "" : "-") + numberText(info.isTable() ? part(info, *k) : 0);
  return s;
}

void installPlayerClasses() {
  installAchievements();
  nativeClass<Player>("Player")
      .method<Player>(
          "init",
          [](Player& self, Args a) {
            applySaved(self, arg(a, 0));
            // No `currentEndlessChapter` until the first spin: each chapter's endless nodes
            // name that chapter's own endless level until then.
            const std::pair<const char*, Value> defaults[] = {{"mapPage", 0},
                                                              {"sawEndlessFeedback", false},
                                                              {"showHints", true},
                                                              {"id", 1},
                                                              {"sceneID", 1},
                                                              {"skipAllStory", false},
                                                              {"difficultyFrac", 0},
                                                              {"metaDifficultyFrac", 0},
                                                              {"endlessResetSeconds", 0}};
            for (const auto& [k, v] : defaults)
              if (self.get(Value(k)).isNil()) self.set(Value(k), v);
            for (const char* k :
                 {"unlockedDollItems", "equippedDollItems", "achievement17", "upgradeSelection"})
              rawTableAt(self, Value(k));
            if (self.get(Value("currentLevel")).isNil())
              self.set(Value("currentLevel"), Value(levelKey(2, 1, 1, 0)));
            if (self.get(Value("unlockedLevel")).isNil())
              self.set(Value("unlockedLevel"), Value(levelKey(2, 1, 1, 0)));
            keepTrueFlags(rawTableAt(self, Value("unlockedDollItems")));
            keepTrueFlags(rawTableAt(self, K::upgrades));
            normaliseAchievements(rawTableAt(self, K::achievements));
            self.rawset(Value("achievementManager"),
                        Value(makeAchievementManager(rawTableAt(self, K::achievements))));
            self.rawset(Value("upgradeManager"),
                        Value(upgradeManager(rawTableAt(self, K::upgrades))));
          })
      .method<Player>("setChapterLevelScene",
                      [](Player& self, Args a) {
                        Value i = arg(a, 0);
                        self.set(Value("currentLevel"),
                                 Value(levelKey(part(i, K::seasonID), part(i, K::chapterID),
                                                part(i, K::levelID), part(i, K::bonusID))));
                        self.set(Value("sceneID"), arg(a, 1).isNil() ? Value(1) : arg(a, 1));
                      })
      .method<Player>("getLevelStats",
                      [](Player& self, Args a) -> Values { return {statsOf(self, arg(a, 0))}; })
      .method<Player>("canPlayLevel",
                      [](Player& self, Args a) -> Values { return {canPlay(self, arg(a, 0))}; })
      .method<Player>("endlessSpinReady",
                      [](Player& self, Args) -> Values {
                        return {self.get(Value("endlessResetSeconds")).asNumber() <= 0};
                      })
      .method<Player>(
          "resetEndlessSpinTime",
          [](Player& self, Args) { self.set(Value("endlessResetSeconds"), 24 * 60 * 60); })
      .method<Player>(
          "timeToEndlessReset",
          [](Player& self, Args) -> Values { return {self.get(K::endlessResetSeconds)}; })
      .method<Player>("getUpgradeSelection",
                      [](Player& self, Args a) -> Values {
                        Table& all = rawTableAt(self, Value("upgradeSelection"));
                        if (arg(a, 0).isNil()) return {Value(&all)};
                        Value chosen = all.rawget(arg(a, 0));
                        return {chosen.isNil() ? Value("") : chosen};
                      })
      .method<Player>("saveToDisk", [](Player& self, Args) -> Values { return {savePlayer(self)}; })
      .method<Player>("removeCoins",
                      [](Player& self, Args a) -> Values {
                        double n = arg(a, 0).asNumber();
                        if (!std::isfinite(n) || n < 0 || n > self.coins) return {false};
                        setMoney(self.coins, self.coins - n, "coins");
                        return {true};
                      })
      .method<Player>("addCoins",
                      [](Player& self, Args a) {
                        setMoney(self.coins, self.coins + arg(a, 0).asNumber(), "coins");
                      })
      .method<Player>("addDiamonds",
                      [](Player& self, Args a) {
                        setMoney(self.diamonds, self.diamonds + arg(a, 0).asNumber(), "diamonds");
                      })
      .method<Player>("removeDiamonds",
                      [](Player& self, Args a) -> Values {
                        double n = arg(a, 0).asNumber();
                        if (!std::isfinite(n) || n < 0 || n > self.diamonds) return {false};
                        setMoney(self.diamonds, self.diamonds - n, "diamonds");
                        return {true};
                      })
      .property<Player>(
          "coins", [](Player& self) { return Value(self.coins); },
          [](Player& self, const Value& v) { setMoney(self.coins, v, "coins"); })
      .property<Player>(
          "diamonds", [](Player& self) { return Value(self.diamonds); },
          [](Player& self, const Value& v) { setMoney(self.diamonds, v, "diamonds"); });
  nativeClass<Player>("TorPlayer", "Player");
  Value last = global("QF.settings.currentPlayer");
  loadPlayer(isSlot(last) ? int(last.asNumber()) : 1);
}

bool isProfileSlot(const Value& id) {
  return isSlot(id);
}

Value savedProfile(int id) {
  return saveStore().load(slotName(id));
}

void erasePlayer(int id) {
  saveStore().erase(slotName(id));
}

bool savePlayer(Player& self) {
  Value id = self.get(Value("id"));
  if (!isSlot(id)) {
    engineError("player:saveToDisk: no profile slot " + toText(id));
    return false;
  }
  Ref<Table> fields =
      savedFields(self, {"class", "achievementManager", "upgradeManager"}, "player");
  std::vector<Value> hiding;
  fields->forEach([&](const Value& k, const Value&) {
    if (namesPlayerMethod(k)) hiding.push_back(k);
  });
  for (const Value& k : hiding) {
    qfAssert(false, "Profile field '" + toText(k) + "' names a method of the player: not saved");
    fields->rawset(k, Value());
  }
  fields->rawset(Value("coins"), self.coins);
  fields->rawset(Value("diamonds"), self.diamonds);
  return saveStore().save(slotName(int(id.asNumber())), Value(fields));
}

void saveLoadedPlayer() {
  if (Player* p = as<Player>(global("player")); p && isProfileSlot(p->get(Value("id"))))
    savePlayer(*p);
}

void loadPlayer(int id) {
  Value saved = savedProfile(id);
  if (Table* t = saved.asTable())
    t->rawset(Value("id"), id);
  else
    saved = Value(record({{"id", id}}));
  Value cls(getClass("TorPlayer"));
  setGlobal("player", first(cls[K::new_](saved)));
}

}  // namespace lo
