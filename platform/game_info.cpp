/*
 * Answers script queries about levels. Each level key is read into a `Key`, which is looked up in
 * the registry anew on every call, so nothing is cached and a registry filled later counts at
 * once.
 */
#include "platform/game_info.h"

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"

namespace lo {

namespace {

constexpr int kChapters = 6;
constexpr int kLevels = 10;

struct Key {
  double season, chapter, level, bonus;
};

// A key without a season means season 2.
Key keyOf(const Value& info) {
  return {info["seasonID"].asNumber(2), info["chapterID"].asNumber(), info["levelID"].asNumber(),
          info["bonusID"].asNumber()};
}

// The filed spec of a level, or nil.
Value specOf(const Key& k) {
  // A missing step on the way turns into nil and is passed down, so the caller needs just one
  // table check.
  Value s = global("seasonsChapters");
  if (!s.isTable()) return {};
  Value lvl = s[k.season];
  lvl = lvl.isTable() ? lvl[k.chapter] : Value();
  lvl = lvl.isTable() ? lvl[k.level] : Value();
  return lvl.isTable() ? lvl[k.bonus > 0 ? "bonus" : "normal"] : Value();
}

bool inShape(const Key& k) {
  return k.chapter >= 1 && k.chapter <= kChapters && k.level >= 1 && k.level <= kLevels &&
         (k.bonus == 0 || k.bonus == 1);
}

bool isEndless(const Key& k) {
  Value spec = specOf(k);
  // A filed spec decides alone: bonus level 10 isn't endless if its spec doesn't say so.
  if (spec.isTable()) return spec["endless"].truthy();
  return k.bonus == 1 && k.level == kLevels;
}

bool isChallenge(const Key& k) {
  Value spec = specOf(k);
  if (spec.isTable()) return spec["challenge"].truthy();
  return k.bonus == 1 && (k.level == 2 || k.level == 4 || k.level == 7 || k.level == 9);
}

}  // namespace

void installGameInfo() {
  Table& gi = globalTable("gameInfo");
  defineFunction(gi, "isValidLevel", [](Args a) -> Values {
    Key k = keyOf(arg(a, 1));
    // Once the registry table exists, only levels filed in it are valid; the fixed shape counts
    // only while there is no registry.
    return {global("seasonsChapters").isTable() ? specOf(k).isTable() : inShape(k)};
  });
  defineFunction(gi, "isChallengeLevel",
                 [](Args a) -> Values { return {isChallenge(keyOf(arg(a, 1)))}; });
  defineFunction(gi, "isEndlessLevel",
                 [](Args a) -> Values { return {isEndless(keyOf(arg(a, 1)))}; });
  defineFunction(gi, "getHighestBonusID", [](Args) -> Values { return {1}; });
  defineFunction(gi, "getLevelNumber", [](Args a) -> Values {
    // Numbers levels through all chapters: chapter 3, level 4 gives (3 - 1) * 10 + 4 = 24.
    return {(arg(a, 2).asNumber() - 1) * kLevels + arg(a, 3).asNumber()};
  });
  defineFunction(gi, "getDisplayLevelIdentifier", [](Args a) -> Values {
    Key k = keyOf(arg(a, 1));
    // Chapter 2, level 5 reads "2-5", and its bonus level "2-5B".
    return {Value(numberText(k.chapter) + "-" + numberText(k.level) + (k.bonus > 0 ? "B" : ""))};
  });
  defineFunction(gi, "getLocationName", [](Args a) -> Values {
    Value spec = specOf(keyOf(arg(a, 1)));
    Value scenes = spec.isTable() ? spec["scenes"] : Value();
    Value scene = scenes.isTable() ? scenes[arg(a, 2)] : Value();
    return {scene.isTable() ? scene["location"] : Value("")};
  });
}

}  // namespace lo
