/*
 * Keeps level specs in the global table `seasonsChapters`, nested by season, chapter and level,
 * with one slot for the normal level and one for its bonus. A path is turned into four numbers to
 * file a spec, and the queries follow the same steps to read it. No copy is held on the C++ side,
 * so what scripts file later is seen at once. installLevelRegistry and then loadSceneLists must
 * run before the queries find anything. The other functions convert a key to and from folders,
 * short names and script tables.
 */
#include "script/level/level_registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/lexer.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "script/keys.h"

namespace lo {

namespace {

// The number of the two characters after `word`, searched from `from`; moves `from` past them,
// or back to the start of the path when the word is missing.
int numberAfter(const std::string& path, const char* word, size_t& from) {
  // Starting at `from` matters: in "chapters/season02/chapter05/level04/level" the search for
  // "chapter" begins after "season02" and so finds "chapter05", not the leading "chapters".
  size_t at = path.find(word, from);
  if (at == std::string::npos) {
    from = 0;
    return 0;
  }
  size_t digits = at + std::char_traits<char>::length(word);
  // Capped at the path's end, so the next search starts within the string even when fewer than two
  // characters follow the word.
  from = std::min(digits + 2, path.size());
  double n = 0;
  if (digits + 2 > path.size() || !parseNumberText(path.substr(digits, 2), n)) return 0;
  // Converting an infinite or NaN double to int is undefined, hence the test first.
  return std::isfinite(n) ? int(n) : 0;
}

// The parent table holds the new one, so the reference stays good after `made` is gone. A value at
// the key that is no table is replaced.
Table& mapAt(Table& t, const Value& key) {
  Value v = t.rawget(key);
  if (v.isTable()) return *v.asTable();
  Ref<Table> made = Table::make();
  t.rawset(key, Value(made));
  return *made;
}

// Nil in gives nil out, so lookups can be chained without a test at each step.
Value at(const Value& t, const Value& key) {
  return t.isTable() ? t.asTable()->rawget(key) : Value();
}

// Pads but never cuts: 5 gives "05" and 120 gives "120".
std::string twoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

}  // namespace

// The order of the four searches must follow the order of the words in the path.
// "chapters/season02/chapter05/level04_bonus01/level" gives {2, 5, 4, 1}; without "_bonus01" the
// last number is 0.
LevelKey levelKeyOfPath(const std::string& path) {
  LevelKey k;
  size_t from = 0;
  k.season = numberAfter(path, "season", from);
  k.chapter = numberAfter(path, "chapter", from);
  k.level = numberAfter(path, "level", from);
  k.bonus = numberAfter(path, "bonus", from);
  return k;
}

// Bonus numbers above 0 share one slot, and filing a key again replaces the earlier spec.
void addLevelSpec(const std::string& path, const Value& spec) {
  LevelKey k = levelKeyOfPath(path);
  Table& seasons = globalTable("seasonsChapters");
  Table& record = mapAt(mapAt(mapAt(seasons, Value(k.season)), Value(k.chapter)), Value(k.level));
  record.rawset(k.bonus > 0 ? K::bonus : K::normal, spec);
}

std::vector<std::string> loadSceneLists() {
  namespace fs = std::filesystem;
  std::vector<std::string> paths, errors;
  std::error_code ec;
  fs::path season = fs::path(contentRoot()) / kSeasonFolder;
  if (!fs::is_directory(season, ec)) return errors;
  // A read error ends the walk instead of throwing; the lists found so far are still loaded.
  for (fs::recursive_directory_iterator it(season, ec), end; !ec && it != end; it.increment(ec)) {
    // Chapter folders are at depth 0, level folders at 1 and their scene list at 2. Folders at
    // depth 3 and below are not entered, which keeps the walk out of deep asset trees.
    if (it.depth() > 2) it.disable_recursion_pending();
    if (it->path().filename() != std::string("level") + std::string(kContentExtension)) continue;
    // Made relative and stripped of its extension, the form doContent is given elsewhere, with "/"
    // on each platform.
    fs::path rel = it->path().lexically_relative(contentRoot());
    paths.push_back(rel.replace_extension().generic_string());
  }
  // Sorted because directory order is unspecified: when two lists share a slot, the later path
  // wins.
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    ContentResult r = doContent(path);
    Value spec = r.ok && !r.values.empty() ? r.values.front() : Value();
    if (!r.ok)
      errors.push_back(r.error);
    else if (!spec.isTable())
      errors.push_back("The scene list '" + path + "' gives no level spec");
    else
      addLevelSpec(path, spec);
  }
  return errors;
}

Value levelSpec(const LevelKey& k) {
  Value v = global("seasonsChapters");
  // A missing season, chapter or level turns `v` to nil, which the remaining steps pass on.
  for (int n : {k.season, k.chapter, k.level}) v = at(v, Value(n));
  return at(v, k.bonus > 0 ? K::bonus : K::normal);
}

std::vector<LevelKey> registeredLevels() {
  std::vector<LevelKey> out;
  Value chapters = at(global("seasonsChapters"), Value(2));
  if (!chapters.isTable()) return out;
  chapters.asTable()->forEach([&](const Value& c, const Value& levels) {
    if (!c.isNumber() || !levels.isTable()) return;
    levels.asTable()->forEach([&](const Value& l, const Value& record) {
      if (!l.isNumber()) return;
      // A filed bonus is reported with number 1 whatever number its path had, as the record does
      // not keep it.
      for (int bonus : {0, 1})
        if (at(record, bonus ? K::bonus : K::normal).isTable())
          out.push_back({2, int(c.asNumber()), int(l.asNumber()), bonus});
    });
  });
  // Sorted by number, so chapter 10 follows chapter 9 and a normal level comes right before its
  // bonus.
  std::sort(out.begin(), out.end(), [](const LevelKey& a, const LevelKey& b) {
    return std::tie(a.chapter, a.level, a.bonus) < std::tie(b.chapter, b.level, b.bonus);
  });
  return out;
}

std::string gameplaySceneOf(const Value& spec) {
  Value name = at(spec, Value("gameplayScene"));
  return name.isString() && !name.str().empty() ? name.str() : "scene_01";
}

std::string locationOfScene(const Value& spec, const std::string& sceneName) {
  Value scenes = at(spec, K::scenes);
  // The first scene with the name decides: if its location is no string the result is "", and
  // later scenes are not tried.
  for (size_t i = 1; scenes.isTable() && i <= scenes.asTable()->length(); ++i) {
    Value scene = at(scenes, Value(double(i)));
    if (at(scene, Value("name")) == Value(sceneName)) {
      Value location = at(scene, Value("location"));
      return location.isString() ? location.str() : "";
    }
  }
  return "";
}

// levelKeyOfPath reads this back for numbers up to 99. The season comes from kSeasonFolder, not
// from the key.
std::string levelFolder(const LevelKey& k) {
  return std::string(kSeasonFolder) + "/chapter" + twoDigits(k.chapter) + "/level" +
         twoDigits(k.level) + (k.bonus > 0 ? "_bonus" + twoDigits(k.bonus) : "");
}

LevelKey parseLevelName(const std::string& text) {
  int chapter = 0, level = 0, used = 0;
  LevelKey k;
  k.chapter = 0;
  // %n stores the characters read and is not counted in the result, so 2 means both numbers were
  // found. For "5-4b" `used` is 3 and the rest is "b", giving {2, 5, 4, 1}; "5-4c" is refused.
  if (std::sscanf(text.c_str(), "%d-%d%n", &chapter, &level, &used) != 2) return k;
  std::string rest = text.substr(size_t(used));
  if (!rest.empty() && rest != "b") return k;
  // The upper limit of 99 fits the two digits that numberAfter reads from a folder name.
  if (chapter < 1 || level < 1 || chapter > 99 || level > 99) return k;
  return {2, chapter, level, rest == "b" ? 1 : 0};
}

// keepLevelObjects compares this text with the `levels` lists in the content, so a change of
// format would drop objects there.
std::string levelName(const LevelKey& k) {
  return std::to_string(k.chapter) + "-" + std::to_string(k.level) + (k.bonus > 0 ? "b" : "");
}

// The four names must stay the same as those keyOfLevelInfo reads.
Value levelInfoOf(const LevelKey& k) {
  return Value(record({{"seasonID", k.season},
                       {"chapterID", k.chapter},
                       {"levelID", k.level},
                       {"bonusID", k.bonus}}));
}

LevelKey keyOfLevelInfo(const Value& info) {
  auto part = [&](const char* name, double otherwise) {
    Value v = info.isTable() ? info[name] : Value();
    // Fractions are cut, 4.7 to 4. A missing or non-finite part takes its default, so a value that
    // is no table gives season 2 with zeros.
    return v.isNumber() && std::isfinite(v.asNumber()) ? int(v.asNumber()) : int(otherwise);
  };
  return {part("seasonID", 2), part("chapterID", 0), part("levelID", 0), part("bonusID", 0)};
}

void installLevelRegistry() {
  globalTable("seasonsChapters");
  // Scripts file through the same function as the loader, with the path first and the spec second,
  // so both reach the same slots.
  defineFunction(globals(), "addLevelSpec", [](Args a) -> Values {
    addLevelSpec(toText(arg(a, 0)), arg(a, 1));
    return {};
  });
}

}  // namespace lo
