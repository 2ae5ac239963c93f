/*
 * Walks lists of object declarations and reports, as text, each key that breaks a rule of the
 * table in rules(). Two passes do the work: collectNames gathers the names of the whole tree, then
 * checkList holds the declarations against the rules whose class they derive from. The name pass
 * has to finish first, because a declaration may refer to an object listed after it or nested
 * elsewhere. The two entry points differ in where their lists come from, registered levels or
 * location layouts. Both get them by running content into the global `levelDesc`, so a check
 * replaces what was there.
 */
#include "script/level/layout_check.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "script/level/level_description.h"

namespace lo {

namespace {

// Picks the test keyFault applies to a value. Name and NameList also depend on the names collected
// beforehand; the other kinds judge the value without them.
enum class Kind {
  Text,       // a string
  Positive,   // a number above 0
  Point,      // {x, y}
  TextList,   // a list of strings, not empty
  PointList,  // a list of points (may be empty)
  Name,       // the name of an object of the level
  NameList,   // a list of such names
  Achievement,
};

// `required` decides just the nil case: an optional key that is present is still tested against
// its kind.
struct KeyRule {
  std::string key;
  Kind kind;
  bool required = true;
};

// A fault that spans keys, or "".
using Extra = std::function<std::string(const Value& decl)>;

// Matched by derivation, so a declaration can meet several of these and collects the faults of
// them all. `extra` runs even when a key rule has already failed, so it must cope with nil and
// with values of the wrong kind.
struct ClassRule {
  const char* cls;
  std::vector<KeyRule> keys;
  Extra extra = {};
};

// A value that is no table counts as length 0, the same as an empty list. Callers that must tell
// the two apart test isTable() first.
size_t lengthOf(const Value& v) {
  return v.isTable() ? v.asTable()->length() : 0;
}

bool isPoint(const Value& v) {
  return v.isTable() && v[Value("x")].isNumber() && v[Value("y")].isNumber();
}

// Lists that are read by each other's positions have one entry each.
Extra sameLength(std::vector<const char*> keys) {
  // The first key sets the length the others must match, so `keys` must not be empty. With 3
  // djSongs, 3 partyMoodAnimations and 2 djProducts the fault names all three keys. Lists that are
  // all missing count 0 each and pass; a missing required one is left to its key rule.
  return [keys](const Value& d) -> std::string {
    size_t n = lengthOf(d[Value(keys[0])]);
    for (const char* k : keys)
      if (lengthOf(d[Value(k)]) != n) {
        std::string names;
        for (const char* each : keys) names += std::string(names.empty() ? "" : ", ") + each;
        return names + " differ in length";
      }
    return "";
  };
}

// Built on the first call and kept, so the returned reference stays valid. A new prop class needs
// an entry here and no other change, unless it needs a new Kind.
const std::vector<ClassRule>& rules() {
  static const std::vector<ClassRule> table = {
      {"PoseModel", {{"poseAmount", Kind::Positive}, {"poses", Kind::TextList}}},
      {"DJBoothParty",
       {{"djActor", Kind::Name},
        {"djSongs", Kind::TextList},
        {"partyMoodAnimations", Kind::TextList},
        {"djProducts", Kind::NameList},
        {"peopleDancingQueue", Kind::Name},
        {"crossFaderPosition", Kind::Point},
        {"timerPosition", Kind::Point}},
       sameLength({"djSongs", "partyMoodAnimations", "djProducts"})},
      {"FixableObject", {{"swapObj", Kind::Name, false}}},
      {"ElevatorFixableObject", {{"elevatorObjectName", Kind::Name}}},
      {"Escalator",
       {{"jump1", Kind::Point}, {"jump2", Kind::Point}, {"speed", Kind::Positive}},
       [](const Value& d) -> std::string {
         // Both points are tested before their x is compared; otherwise two missing points would
         // compare nil with nil and add a second, misleading fault.
         Value a = d[Value("jump1")], b = d[Value("jump2")];
         return isPoint(a) && isPoint(b) && a[Value("x")] == b[Value("x")]
                    ? "jump1 and jump2 at the same x"
                    : "";
       }},
      {"VehicleSpawner",
       {{"vehicleIDs", Kind::TextList}, {"startPoint", Kind::Point}, {"endPoint", Kind::Point}}},
      {"PigeonSpawner",
       {{"group1Start", Kind::PointList},
        {"group1End", Kind::PointList},
        {"group2Start", Kind::PointList},
        {"group2End", Kind::PointList}},
       [](const Value& d) -> std::string {
         // The groups are compared pair by pair, since group1 and group2 may differ in size from
         // each other. The second pair is looked at when the first agrees, so this adds one fault
         // at most.
         std::string a = sameLength({"group1Start", "group1End"})(d);
         return a.empty() ? sameLength({"group2Start", "group2End"})(d) : a;
       }},
      {"TriggerObject",
       [] {
         // The lambda is called on the spot to generate the keys objectToTrigger1 to
         // objectToTrigger20. All are optional, so gaps in the numbering are accepted.
         std::vector<KeyRule> keys;
         for (int i = 1; i <= 20; ++i)
           keys.push_back({"objectToTrigger" + std::to_string(i), Kind::Name, false});
         return keys;
       }()},
      {"CrowdController",
       {{"spawnPoints", Kind::PointList}},
       [](const Value& d) -> std::string {
         // Compared as doubles, so the length is not mixed with a signed or fractional count: an
         // actorCount of 3 with 2 spawn points is a fault, with 3 points it passes.
         double wanted = d[Value("actorCount")].asNumber(1);
         return double(lengthOf(d[Value("spawnPoints")])) < wanted
                    ? "spawnPoints has fewer points than actorCount"
                    : "";
       }},
      {"Restocker",
       {{"restockObjectIds", Kind::NameList, false}},
       [](const Value& d) -> std::string {
         // progressBarOffset has no key rule of its own, so its kind matters here when the bar is
         // shown and is not looked at otherwise.
         return d[Value("showProgressBar")].truthy() && !isPoint(d[Value("progressBarOffset")])
                    ? "showProgressBar without a progressBarOffset point"
                    : "";
       }},
      {"StockingProxy", {{"targetIDs", Kind::NameList, false}}},
      {"Parrot",
       {{"airPoints", Kind::PointList},
        {"landPoints", Kind::PointList, false},
        {"landPointFloors", Kind::PointList, false},
        {"ingredientButtons", Kind::NameList, false}},
       [](const Value& d) -> std::string {
         // PointList accepts an empty list, so emptiness has to be refused here. The three lists
         // below are optional together: with none given the lengths are all 0, while 2 landPoints
         // without landPointFloors is a fault.
         if (lengthOf(d[Value("airPoints")]) == 0) return "airPoints is empty";
         return sameLength({"landPoints", "landPointFloors", "ingredientButtons"})(d);
       }},
      {"VendingMachine", {{"ingredientButtons", Kind::NameList}}},
      {"SewingMachine", {{"sewingHandsID", Kind::Name, false}}},
      {"Sketchpad", {{"characterLayerID", Kind::Name, false}}},
      {"Mouse", {{"defaultAnimation", Kind::Text}}},
      {"HiddenObjectAchievement", {{"achievement", Kind::Achievement}}},
      {"WorkAnimationObject", {{"stepAnimations", Kind::TextList}}},
      {"WorkProxyObject", {{"occupyObjectName", Kind::Name}}},
      {"ToggleObject", {{"toggles", Kind::NameList}}},
      {"PrefabSpawner", {{"prefabID", Kind::Text}}},
  };
  return table;
}

// Names from all depths go into one set, so an outer object may refer to a nested one and the
// reverse. A name used twice is stored once and not reported.
void collectNames(const Value& objects, std::set<std::string>& names) {
  if (!objects.isTable()) return;
  objects.asTable()->forEach([&](const Value&, const Value& decl) {
    if (!decl.isTable()) return;
    if (Value n = decl[Value("name")]; n.isString()) names.insert(n.str());
    collectNames(decl[Value("objects")], names);
  });
}

// The catalogue is read from the global at each call, so it must be loaded before the check runs;
// without it no id is known.
bool knownAchievement(const Value& id) {
  Value catalogue = global("achievementCatalogue");
  return id.isString() && catalogue.isTable() && catalogue[id].isTable();
}

// The fault of one key, or "".
std::string keyFault(const Value& v, const KeyRule& rule, const std::set<std::string>& names) {
  auto named = [&](const Value& n) { return n.isString() && names.count(n.str()) > 0; };
  const std::string& k = rule.key;
  // Nil is settled before the switch, so the cases below can take it that a value is present.
  if (v.isNil()) return rule.required ? "needs " + k : "";
  switch (rule.kind) {
    case Kind::Text:
      return v.isString() ? "" : k + " must be a text";
    case Kind::Positive:
      // A NaN fails the comparison and is reported like 0 or a negative number.
      return v.isNumber() && v.asNumber() > 0 ? "" : k + " must be a number above 0";
    case Kind::Point:
      return isPoint(v) ? "" : k + " must be a point {x, y}";
    case Kind::TextList:
      // A value that is no table has length 0 and ends here too, so the loop below indexes a real
      // list. Positions start at 1, as in the script tables.
      if (lengthOf(v) == 0) return k + " must be a list of texts, not empty";
      for (size_t i = 1; i <= lengthOf(v); ++i)
        if (!v[Value(double(i))].isString()) return k + " must be a list of texts";
      return "";
    case Kind::PointList:
      // Tested apart from the loop because lengthOf gives 0 for a value that is no table, which
      // would otherwise pass as an empty list.
      if (!v.isTable()) return k + " must be a list of points";
      for (size_t i = 1; i <= lengthOf(v); ++i)
        if (!isPoint(v[Value(double(i))])) return k + " must be a list of points";
      return "";
    case Kind::Name:
      return named(v) ? "" : k + " '" + toText(v) + "' names no object of the level";
    case Kind::NameList:
      if (!v.isTable()) return k + " must be a list of names";
      // The first entry that is no string or is not in `names` ends the test, so a list with two
      // bad names yields one fault at a time.
      for (size_t i = 1; i <= lengthOf(v); ++i)
        if (Value n = v[Value(double(i))]; !named(n))
          return k + " '" + toText(n) + "' names no object of the level";
      return "";
    case Kind::Achievement:
      return knownAchievement(v) ? ""
                                 : k + " '" + toText(v) + "' is no achievement of the catalogue";
  }
  return "";
}

// `names` is the set of the whole tree and is handed down unchanged. Collecting it anew for a
// nested list would make references to outer objects fail.
void checkList(const Value& objects, const std::string& where, const std::set<std::string>& names,
               std::vector<std::string>& out) {
  if (!objects.isTable()) return;
  objects.asTable()->forEach([&](const Value&, const Value& decl) {
    if (!decl.isTable()) return;
    Value cls = decl[Value("class")];
    std::string head = where + ": " + toText(decl[Value("name")]) + " (" + toText(cls) + "): ";
    // `c` stays null for an absent or unknown class. The rules are then skipped, but the nested
    // objects are still checked below.
    Table* c = cls.isString() ? getClass(cls.str()) : nullptr;
    if (cls.isString() && !c) out.push_back(head + "no class of that name is built");
    for (const ClassRule& r : rules()) {
      // Goes on to the next rule instead of stopping at the first match, so rules for a base class
      // and for a class derived from it both apply.
      if (!c || !classDerivesFrom(c, r.cls)) continue;
      for (const KeyRule& k : r.keys)
        if (std::string f = keyFault(decl[Value(k.key)], k, names); !f.empty())
          out.push_back(head + f);
      if (r.extra)
        if (std::string f = r.extra(decl); !f.empty()) out.push_back(head + f);
    }
    checkList(decl[Value("objects")], where, names, out);
  });
}

}  // namespace

// Pass the complete top-level list: a nested list given alone would lose the outer names its
// objects may refer to.
std::vector<std::string> declarationFaults(const Value& objects, const std::string& where) {
  std::set<std::string> names;
  collectNames(objects, names);
  std::vector<std::string> out;
  checkList(objects, where, names, out);
  return out;
}

std::vector<std::string> levelObjectFaults(const std::vector<LevelKey>& keys) {
  std::vector<std::string> out;
  for (const LevelKey& key : keys) {
    // This really runs the level's layers. It replaces the global `levelDesc` and first calls the
    // current level's `whenEnded`, if one is pending.
    LevelDescription d = buildLevelDescription(key);
    // On an error `desc` was never set, so the `continue` must come before it is read.
    if (!d.error.empty()) {
      out.push_back(levelName(key) + ": " + d.error);
      continue;
    }
    std::string where = levelName(key) + " " + d.location;
    for (const std::string& f : declarationFaults(d.desc->rawget(Value("objects")), where))
      out.push_back(f);
  }
  return out;
}

std::vector<std::string> locationLayoutFaults() {
  std::vector<std::string> layouts, out;
  std::error_code ec;
  // With the error code passed in, a missing locations folder gives an empty walk instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(contentRoot() + "/locations", ec))
    if (std::filesystem::exists(e.path() / "layout.cfg", ec))
      layouts.push_back("locations/" + e.path().filename().string() + "/layout");
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(layouts.begin(), layouts.end());
  for (const std::string& path : layouts) {
    // Given no level key, so declarations meant for particular levels stay in and are checked as
    // well.
    LevelDescription d = buildStageDescription(path);
    for (const std::string& m : d.messages) out.push_back(path + ": " + m);
    for (const std::string& f : declarationFaults(d.desc->rawget(Value("objects")), path))
      out.push_back(f);
  }
  return out;
}

}  // namespace lo
