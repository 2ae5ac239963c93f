/*
 * Answers the `gameInfo` queries by turning a level key into a `Key` and looking up its spec in
 * the `seasonsChapters` global. The registry is read afresh on each query, so later changes to it
 * show at once.
 */
#include "platform/services/game_info.h"

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"

namespace lo {

namespace {

constexpr int kLevels = 10;

struct Key {
  double season, chapter, level, bonus;
};

// A key without a season number counts as season 2.
Key keyOf(const Value& info) {
  return {info["seasonID"].asNumber(2), info["chapterID"].asNumber(), info["levelID"].asNumber(),
          info["bonusID"].asNumber()};
}

// The filed spec of a level, or nil.
Value specOf(const Key& k) {
  // Walks season, chapter, level, then variant, checking for a table before each step, so a gap at
  // any depth ends in nil instead of indexing a non-table.
  Value s = global("seasonsChapters");
  if (!s.isTable()) return {};
  Value lvl = s[k.season];
  lvl = lvl.isTable() ? lvl[k.chapter] : Value();
  lvl = lvl.isTable() ? lvl[k.level] : Value();
  return lvl.isTable() ? lvl[k.bonus > 0 ? "bonus" : "normal"] : Value();
}

bool flag(const Key& k, const char* name) {
  Value spec = specOf(k);
  return spec.isTable() && spec[name].truthy();
}

}  // namespace

void installGameInfo() {
  Table& gi = globalTable("gameInfo");
  defineFunction(gi, "isValidLevel",
                 [](Args a) -> Values { return {specOf(keyOf(arg(a, 1))).isTable()}; });
  defineFunction(gi, "isChallengeLevel",
                 [](Args a) -> Values { return {flag(keyOf(arg(a, 1)), "challenge")}; });
  defineFunction(gi, "isEndlessLevel",
                 [](Args a) -> Values { return {flag(keyOf(arg(a, 1)), "endless")}; });
  defineFunction(gi, "getHighestBonusID", [](Args a) -> Values {
    Key k = keyOf(arg(a, 1));
    k.bonus = 1;
    // Any bonus in the key is overridden, so the answer is 1 when the level has a bonus spec, else
    // 0.
    return {specOf(k).isTable() ? 1 : 0};
  });
  defineFunction(gi, "getLevelNumber", [](Args a) -> Values {
    // Chapter 2, level 3 gives (2 - 1) * 10 + 3 = 13.
    return {(arg(a, 2).asNumber() - 1) * kLevels + arg(a, 3).asNumber()};
  });
  defineFunction(gi, "getDisplayLevelIdentifier", [](Args a) -> Values {
    Key k = keyOf(arg(a, 1));
    return {Value(numberText(k.chapter) + "-" + numberText(k.level) + (k.bonus > 0 ? "B" : ""))};
  });
  defineFunction(gi, "getLocationName", [](Args a) -> Values {
    Value spec = specOf(keyOf(arg(a, 1)));
    Value scenes = spec.isTable() ? spec["scenes"] : Value();
    Value scene = scenes.isTable() ? scenes[arg(a, 2)] : Value();
    // An unknown level or scene gives an empty string.
    return {scene.isTable() ? scene["location"] : Value("")};
  });
}

}  // namespace lo
