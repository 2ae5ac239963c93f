/*
 * Defines the player profile as a script class whose state lives in the table's own fields, and
 * creates the global `player`. `init` fills in the starting fields; level statistics are filed
 * under `levelStats` by the text that `levelKeyText` makes, and the unlock rule reads both those
 * and `unlockedLevel`. The two managers are plain tables that record the requests made to them.
 */
#include "platform/player.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"

namespace lo {

namespace {

const Value kSeasonID{"seasonID"};
const Value kChapterID{"chapterID"};
const Value kLevelID{"levelID"};
const Value kBonusID{"bonusID"};
const Value kLevelStats{"levelStats"};

Ref<Table> levelKey(double season, double chapter, double level, double bonus) {
  return record({{kSeasonID, season}, {kChapterID, chapter}, {kLevelID, level}, {kBonusID, bonus}});
}

double part(const Value& info, const Value& key) {
  return info[key].asNumber();
}

// Looks the record up by its text key, so two separate tables with the same four numbers share one
// record. An unknown level gets a blank record, which is stored: even a mere query, such as the
// one in `canPlay`, adds an entry.
Value statsOf(Player& self, const Value& info) {
  Table& all = rawTableAt(self, kLevelStats);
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
  double c = part(info, kChapterID), l = part(info, kLevelID);
  double uc = part(unlocked, kChapterID), ul = part(unlocked, kLevelID);
  // A bonus level ignores the unlocked level and looks only at the record filed for the same
  // season, chapter and level with bonus 0.
  if (part(info, kBonusID) > 0) {
    Value story = Value(levelKey(part(info, kSeasonID), c, l, 0));
    return statsOf(self, story)["completionState"].asNumber() > 0;
  }
  // Chapter decides before level. With chapter 2, level 3 unlocked, chapter 1 level 9 is open
  // because 1 < 2, chapter 2 level 3 is open, and chapter 2 level 4 is not.
  return c < uc || (c == uc && l <= ul);
}

// The function named op appends the pair {op, first argument} to the `requests` list of the table
// it is called on, and returns nothing. `isUpgradeUnlocked` gives the fixed answer whatever it is
// asked.
Ref<Table> recorder(const char* op, Value answer) {
  auto t = Table::make();
  t->rawset(Value("requests"), Table::make());
  // The name is copied into the closure, which outlives this call.
  t->rawset(Value(op), fn(
                           [op = std::string(op)](Args a) {
                             Value req = arg(a, 0)["requests"];
                             if (req.isTable())
                               req.asTable()->push(Value(list({Value(op), arg(a, 1)})));
                           },
                           op));
  t->rawset(Value("isUpgradeUnlocked"), fn([answer](Args) -> Values { return {answer}; }));
  return t;
}

}  // namespace

// Season 2, chapter 1, level 3 without a bonus gives "2-1-3-0". The order of the parts is part of
// the key: changing it would cut existing statistics off from their levels. A value that is not a
// table counts as 0 in all four parts.
std::string levelKeyText(const Value& info) {
  std::string s;
  for (const Value* k : {&kSeasonID, &kChapterID, &kLevelID, &kBonusID})
    s += (s.empty() ? "" : "-") + numberText(info.isTable() ? part(info, *k) : 0);
  return s;
}

void installPlayerClasses() {
  nativeClass<Player>("Player")
      .method<Player>(
          "init",
          [](Player& self, Args) {
            const std::pair<const char*, Value> defaults[] = {{"coins", 0},
                                                              {"diamonds", 0},
                                                              {"mapPage", 1},
                                                              {"currentEndlessChapter", 1},
                                                              {"sawEndlessFeedback", false},
                                                              {"showHints", true},
                                                              {"id", 1},
                                                              {"sceneID", 1},
                                                              {"skipAllStory", false},
                                                              {"difficultyFrac", 0},
                                                              {"metaDifficultyFrac", 0},
                                                              {"endlessResetSeconds", 0}};
            // Only missing fields are filled, so values set before `init` survive it.
            for (const auto& [k, v] : defaults)
              if (self.get(Value(k)).isNil()) self.set(Value(k), v);
            for (const char* k :
                 {"unlockedDollItems", "equippedDollItems", "achievement17", "upgradeSelection"})
              rawTableAt(self, Value(k));
            // The current and the unlocked level start out equal but are separate tables, so
            // changing a field of one does not move the other.
            if (self.get(Value("currentLevel")).isNil())
              self.set(Value("currentLevel"), Value(levelKey(2, 1, 1, 0)));
            if (self.get(Value("unlockedLevel")).isNil())
              self.set(Value("unlockedLevel"), Value(levelKey(2, 1, 1, 0)));
            // Unlike the fields above, both managers are replaced on each `init`, which also
            // empties their request lists.
            self.rawset(Value("achievementManager"), recorder("addProgress", false));
            self.rawset(Value("upgradeManager"), recorder("buyUpgrade", false));
          })
      .method<Player>("setChapterLevelScene",
                      [](Player& self, Args a) {
                        Value i = arg(a, 0);
                        // The four numbers are copied into a new table, so later changes to the
                        // caller's table do not reach the player.
                        self.set(Value("currentLevel"),
                                 Value(levelKey(part(i, kSeasonID), part(i, kChapterID),
                                                part(i, kLevelID), part(i, kBonusID))));
                        self.set(Value("sceneID"), arg(a, 1).isNil() ? Value(1) : arg(a, 1));
                      })
      .method<Player>("getLevelStats",
                      [](Player& self, Args a) -> Values { return {statsOf(self, arg(a, 0))}; })
      .method<Player>("canPlayLevel",
                      [](Player& self, Args a) -> Values { return {canPlay(self, arg(a, 0))}; })
      .method<Player>("endlessSpinReady",
                      [](Player& self, Args) -> Values {
                        // The field holds the seconds still to wait; `resetEndlessSpinTime` sets
                        // it to a full day, 86400.
                        return {self.get(Value("endlessResetSeconds")).asNumber() <= 0};
                      })
      .method<Player>(
          "resetEndlessSpinTime",
          [](Player& self, Args) { self.set(Value("endlessResetSeconds"), 24 * 60 * 60); })
      .method("timeToEndlessReset",
              [](Args a) -> Values { return {arg(a, 0)["endlessResetSeconds"]}; })
      .method<Player>("getUpgradeSelection",
                      [](Player& self, Args) -> Values {
                        return {Value(&rawTableAt(self, Value("upgradeSelection")))};
                      })
      .method<Player>("saveToDisk",
                      [](Player& self, Args) {
                        self.set(Value("saveCount"), self.get(Value("saveCount")).asNumber() + 1);
                      })
      .method<Player>("removeCoins",
                      [](Player& self, Args a) -> Values {
                        double coins = self.get(Value("coins")).asNumber();
                        double n = arg(a, 0).asNumber();
                        // A price above the balance takes nothing: with 50 coins, 60 answers false
                        // and leaves 50, while 50 answers true and leaves 0.
                        if (n > coins) return {false};
                        self.set(Value("coins"), coins - n);
                        return {true};
                      })
      .method<Player>("addDiamonds", [](Player& self, Args a) {
        self.set(Value("diamonds"), self.get(Value("diamonds")).asNumber() + arg(a, 0).asNumber());
      });
  // `TorPlayer` adds nothing of its own here; it is registered after `Player`, its base, and the
  // global is made through its `new`.
  nativeClass<Player>("TorPlayer", "Player");
  Value cls(getClass("TorPlayer"));
  setGlobal("player", first(cls[K::new_]()));
}

}  // namespace lo
