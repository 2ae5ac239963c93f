/*
 * Checks story descriptor files and gathers what is wrong as text instead of stopping at the first
 * fault. checkStoryFile drives it: the path gives a StoryFileContext, the macros, the level's
 * gameplay file and the file itself are loaded in turn, and their ids and the scene's names become
 * lookup sets. checkDescriptor then runs once per key, followed by the checks of the file as a
 * whole, the count row and the headless play. Each load replaces the global animationsDesc, so
 * results are held by reference and not read back from the global.
 */
#include "script/level/story_check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "script/level/level_description.h"
#include "script/level/story_play.h"
#include "script/level/story_rows.h"
#include "script/tasks/animation_loader.h"

namespace lo {

namespace {

constexpr const char* kGameplayFile = "gameplay_animations";
constexpr size_t kDeepest = 100;  // nesting beyond this is reported, not walked

// Quotes keep the two kinds of key apart in messages: the number 5 prints as 5, the string as '5'.
std::string keyText(const Value& k) {
  return k.isNumber() ? numberText(k.asNumber()) : "'" + toText(k) + "'";
}

bool isTask(const Value& record, const char* cls) {
  return record.isTable() && record["class"] == Value(cls);
}

// A record without the field counts as enabled; an explicit false turns it off, and a value that
// is no table is not enabled.
bool enabled(const Value& record) {
  return record.isTable() && !record.asTable()->rawget(Value("taskEnabled")).isFalse();
}

// Level is the number of lists around this one. The tree {{1,2},3,{4,{5}}} has 5 records under
// every convention. Later gives 3 groups and depth 2; the two chapter 1 conventions count groups
// at level 0 only and add the tree itself, giving 2 groups and depth 3.
void shapeOf(const Table& entries, const Table* list, CountConvention c, size_t level,
             TreeShape& s) {
  s.depth = std::max(s.depth, int(c == CountConvention::Later ? level : level + 1));
  // The depth is noted before this stop, so a list at the limit still shows in the shape though
  // its entries are not counted.
  if (level >= kDeepest) return;
  entries.forEach([&](const Value&, const Value& e) {
    if (const Table* nested = e.asTable()) {
      if (c == CountConvention::Later || level == 0) ++s.groups;
      shapeOf(*nested, list, c, level + 1, s);
    } else if (e.isNumber()) {
      ++s.records;
      // The second test keeps a key with no record out of the count, since enabled is false for
      // that too.
      if (list && !enabled(list->rawget(e)) && list->rawget(e).isTable()) ++s.disabled;
    }
  });
}

}  // namespace

// Chapter 0 falls in with chapter 1 here, so such a key is split by its level number: 5 gives the
// early convention, 6 the late one.
CountConvention conventionOf(const LevelKey& key) {
  if (key.chapter > 1) return CountConvention::Later;
  return key.level <= 5 ? CountConvention::Chapter1Early : CountConvention::Chapter1Late;
}

const char* conventionName(CountConvention c) {
  switch (c) {
    case CountConvention::Chapter1Early:
      return "chapter1-early";
    case CountConvention::Chapter1Late:
      return "chapter1-late";
    case CountConvention::Later:
      break;
  }
  return "later";
}

TreeShape treeShape(const Value& tree, const Value& list, CountConvention c) {
  TreeShape s;
  const Table* t = tree.asTable();
  if (!t) return s;
  shapeOf(*t, list.asTable(), c, 0, s);
  s.top = int(t->count());
  // A second walk counts the first entry alone, and only its record count is used. {{1,2},3} has a
  // posing group of 2; {1,{2}} has 0 because its first entry is no list.
  if (const Table* first = t->rawget(Value(1)).asTable()) {
    TreeShape posing;
    shapeOf(*first, nullptr, c, 1, posing);
    s.posing = posing.records;
  }
  return s;
}

StoryFileContext storyFileContext(const std::string& path) {
  StoryFileContext c;
  c.path = normalizeContentPath(path);
  size_t cut = c.path.find_last_of('/');
  c.levelFolder = cut == std::string::npos ? "" : c.path.substr(0, cut);
  std::string name = cut == std::string::npos ? c.path : c.path.substr(cut + 1);
  // The macros belong to no level: key, location and layout stay empty, and castOf then leaves the
  // cast unknown, so their actor names are not checked.
  if (c.path == kMacroAnimationsPath) {
    c.kind = StoryFileContext::Kind::Macros;
    c.convention = CountConvention::Chapter1Early;
    return c;
  }
  c.kind = name == kGameplayFile ? StoryFileContext::Kind::Gameplay : StoryFileContext::Kind::Scene;
  c.key = levelKeyOfPath(c.path);
  // The season is set whatever the path says, ahead of the levelSpec lookup that takes this key.
  c.key.season = 2;
  // A path holding level00 counts as inside a level even when the key read from it has chapter 0.
  c.inLevel = c.key.chapter > 0 || c.path.find("level00") != std::string::npos;
  c.convention = conventionOf(c.key);
  Value spec = levelSpec(c.key);
  if (spec.isTable()) {
    // Drops the 11 characters of "_animations": scene_01_animations becomes scene_01. A name of
    // just those 11 characters is kept whole.
    std::string scene = name.size() > 11 && name.substr(name.size() - 11) == "_animations"
                            ? name.substr(0, name.size() - 11)
                            : name;
    c.location = c.kind == StoryFileContext::Kind::Scene ? locationOfScene(spec, scene) : "";
    // A gameplay file comes here with an empty location, and so does a scene whose own location is
    // not found; both take that of the gameplay scene.
    if (c.location.empty()) c.location = locationOfScene(spec, gameplaySceneOf(spec));
  }
  c.layoutPath = stageLayoutPath(c.levelFolder, c.location);
  return c;
}

namespace {

// A descriptor file loaded alone into a fresh table.
struct Loaded {
  Ref<Table> table;
  std::string error;
};

// The fresh global table keeps entries of a file loaded earlier out of this one. The returned
// table is set on every path, empty if need be, so callers dereference it without a test; failure
// shows in error alone.
Loaded loadAlone(const std::string& path) {
  setGlobal("animationsDesc", Value(Table::make()));
  Loaded l;
  if (!descriptorFileExists(path)) {
    l.table = Table::make();
    l.error = "no such file";
    return l;
  }
  ContentResult r = doContent(path);
  if (!r.ok) l.error = r.error;
  // After a failed load this still takes whatever table the global holds. The reference keeps it
  // in use once the next load replaces the global.
  l.table = Ref<Table>(global("animationsDesc").asTable());
  if (!l.table) {
    l.table = Table::make();
    // An error from the load itself is kept in preference to this one.
    if (l.error.empty()) l.error = "the file leaves no table animationsDesc";
  }
  return l;
}

// Gives the reports a fixed order that does not hang on how the table walks its fields: numbers
// first by value, then other keys by text, so 10, "a", 2 becomes 2, 10, "a".
std::vector<Value> sortedKeys(const Table& t) {
  std::vector<Value> keys;
  t.forEach([&](const Value& k, const Value&) { keys.push_back(k); });
  std::stable_sort(keys.begin(), keys.end(), [](const Value& a, const Value& b) {
    if (a.isNumber() != b.isNumber()) return a.isNumber();
    return a.isNumber() ? a.asNumber() < b.asNumber() : toText(a) < toText(b);
  });
  return keys;
}

// The ids of a table by descriptor, and its keys.
struct IdsOf {
  // Maps each id to its key. When two descriptors share an id, the one walked last stands here;
  // checkDescriptor reports the pair through its own map.
  std::map<std::string, double> ids;
  std::set<double> keys;
};

IdsOf idsOf(const Table& t) {
  IdsOf out;
  t.forEach([&](const Value& k, const Value& d) {
    if (k.isNumber()) out.keys.insert(k.asNumber());
    if (Value id = d.isTable() ? d["id"] : Value(); id.isString())
      out.ids[id.str()] = k.asNumber(0);
  });
  return out;
}

// The tree's number entries in play order, depth first.
void treeOrder(const Table& entries, size_t level, std::vector<Value>& out,
               std::vector<std::string>& faults, const std::string& where) {
  // The limit bounds the recursion, so a list that contains itself ends in a fault and not in a
  // stack overflow.
  if (level >= kDeepest) {
    faults.push_back("tree: nests deeper than " + std::to_string(kDeepest) + " lists");
    return;
  }
  entries.forEach([&](const Value& k, const Value& e) {
    // Positions are joined by dots: a bad second entry of the first group is reported as 1.2.
    std::string at = where.empty() ? keyText(k) : where + "." + keyText(k);
    if (const Table* nested = e.asTable())
      treeOrder(*nested, level + 1, out, faults, at);
    else if (e.isNumber())
      out.push_back(e);
    else
      faults.push_back("tree entry " + at + ": '" + toText(e) + "' is no list key");
  });
}

// The ids a record names that must be descriptors of the scene's table.
std::vector<std::pair<std::string, Value>> namedIds(const Value& record) {
  std::vector<std::pair<std::string, Value>> out;
  // These fields are optional, so an absent one is left out and raises no fault.
  for (const char* field : {"onPassedAnimation", "onFailedAnimation", "onClickAnimation"})
    if (Value v = record[field]; !v.isNil()) out.emplace_back(field, v);
  // Here, and for the trigger below, the id is required: it is added even when nil, so that
  // checkDescriptor reports that it names no id.
  if (isTask(record, "PlayMacroAnimationTask"))
    out.emplace_back("animationId", record["animationId"]);
  if (isTask(record, "TriggerTask") && record["trigger"] == Value("animation"))
    out.emplace_back("trigger animation name", record["name"]);
  return out;
}

// The names the file's actors may take in its scene.
struct Cast {
  // While this is false, checkDescriptor skips the actor names altogether, since each of them
  // would fail against empty sets.
  bool known = false;  // a layout was read
  std::set<std::string> objects;
  std::set<std::string> customerTypes;
  std::vector<Value> events;  // PlayAnimationEvent declarations
};

// Gathers names from the declarations and from their nested `objects` lists into one flat set, so
// an actor resolves wherever its object is nested. The level bound ends the recursion on lists
// that contain themselves.
void collectNames(const Value& decls, Cast& cast, size_t level) {
  const Table* t = decls.asTable();
  if (!t || level > kDeepest) return;
  t->forEach([&](const Value&, const Value& d) {
    if (!d.isTable()) return;
    if (Value n = d.asTable()->rawget(Value("name")); n.isString()) cast.objects.insert(n.str());
    if (d.asTable()->rawget(Value("class")) == Value("PlayAnimationEvent"))
      cast.events.push_back(d);
    collectNames(d.asTable()->rawget(Value("objects")), cast, level + 1);
  });
}

Cast castOf(const StoryFileContext& c, std::vector<std::string>& faults) {
  Cast cast;
  if (c.layoutPath.empty()) return cast;
  // Faults met while the description is built go into the same list as the file's own.
  Ref<Table> desc = stageDescription(c, faults);
  cast.known = true;
  collectNames(desc->rawget(Value("objects")), cast, 0);
  if (const Table* types = desc->rawget(Value("characterTypes")).asTable())
    types->forEach([&](const Value& k, const Value&) {
      if (k.isString()) cast.customerTypes.insert(k.str());
    });
  return cast;
}

// Without a row, or without customerTypes in it, the set is empty and no customer type passes as
// an actor.
std::set<std::string> allowedTypes(const Value& row) {
  std::set<std::string> out;
  if (const Table* t = row.isTable() ? row["customerTypes"].asTable() : nullptr)
    t->forEach([&](const Value&, const Value& v) { out.insert(toText(v)); });
  return out;
}

// Why an actor name does not resolve in the scene, or "".
std::string actorFault(const Value& name, const Cast& cast, const std::set<std::string>& spawned,
                       const std::set<std::string>& allowed) {
  // A missing actor, or one that is no string, raises no fault.
  if (!name.isString()) return "";
  const std::string& n = name.str();
  if (n == "hero" || n == "game" || cast.objects.count(n) || spawned.count(n)) return "";
  // Reached only when no object has the name, so an object that shares its name with a customer
  // type resolves normally. A type passes when the file's row lists it.
  if (cast.customerTypes.count(n))
    return allowed.count(n) ? "" : "'" + n + "' is a customer type, not an object of the scene";
  return "'" + n + "' resolves to nothing in the scene";
}

// The id lookups of one check. The gameplay part is filled only for a scene file inside a level;
// sceneIds joins the ids of all three parts.
struct FileTables {
  IdsOf own, gameplay, macros;
  std::set<std::string> sceneIds;  // every id the scene's table holds
};

// Checks the fields first, then the tree against the list in both directions, then the records in
// play order. `seen` is shared by the descriptors of one file to find repeated ids; the rest of
// the state lives for one descriptor.
void checkDescriptor(const Value& key, const Value& d, const FileTables& tables,
                     const StoryFileContext& c, const Cast& cast,
                     const std::set<std::string>& allowed, std::map<std::string, double>& seen,
                     DescriptorResult& out) {
  auto fault = [&](const std::string& what) { out.faults.push_back(what); };
  if (!d.isTable()) return fault("descriptor: is no table");
  Value idx = d["idx"];
  if (!(idx == key)) fault("idx: " + keyText(idx) + ", not its key " + keyText(key));
  Value id = d["id"];
  if (!id.isString() || id.str().empty()) {
    fault("id: missing");
  } else if (auto it = seen.find(id.str()); it != seen.end()) {
    // Keys come in sorted order and the first holder stays in `seen`: if keys 3 and 7 share an id,
    // the fault falls on 7 and names 3.
    fault("id: also the id of key " + numberText(it->second));
  } else {
    seen[id.str()] = key.asNumber(0);
  }
  if (!(d["class"] == Value("TasksAnimation")))
    fault("class: '" + toText(d["class"]) + "', not 'TasksAnimation'");
  Value tree = d["tree"], list = d["list"];
  if (!tree.isTable()) fault("tree: missing");
  if (!list.isTable()) fault("list: missing");
  // Everything below dereferences both tables, so a descriptor lacking either stops here and keeps
  // a shape of zeros.
  if (!tree.isTable() || !list.isTable()) return;
  out.shape = treeShape(tree, list, c.convention);

  std::vector<Value> order;
  treeOrder(*tree.asTable(), 0, order, out.faults, "");
  // Counts how often the tree names each key. {1,{2,1}} gives key 1 two uses, which is a fault, as
  // a record may stand in the tree once.
  std::map<double, int> uses;
  for (const Value& k : order) ++uses[k.asNumber()];
  for (const auto& [k, n] : uses) {
    if (n > 1)
      fault("key " + numberText(k) + ": stands " + std::to_string(n) + " times in the tree");
    if (!list.asTable()->rawget(Value(k)).isTable())
      fault("key " + numberText(k) + ": in the tree, with no record");
  }
  // The other direction: a record the tree does not name would otherwise go unnoticed.
  for (const Value& k : sortedKeys(*list.asTable())) {
    if (!k.isNumber()) {
      fault("list key " + keyText(k) + ": not a whole number");
    } else if (!uses.count(k.asNumber())) {
      fault("key " + numberText(k.asNumber()) + ": not in the tree");
    }
  }

  // Actors of the descriptor, then each record in play order.
  bool checkActors = cast.known;
  // Grows as the records are walked. It is still empty while the `actors` list is checked, so
  // names there must resolve without a spawn.
  std::set<std::string> spawned;
  if (const Table* actors = d["actors"].asTable(); actors && checkActors)
    actors->forEach([&](const Value& i, const Value& name) {
      if (std::string f = actorFault(name, cast, spawned, allowed); !f.empty())
        fault("actors " + keyText(i) + ": " + f);
    });
  Value startStory;
  bool endStory = false;
  std::set<double> done;
  for (const Value& k : order) {
    // A key repeated in the tree has been reported above, and its record is checked at its first
    // place only.
    if (!done.insert(k.asNumber()).second) continue;
    Value record = list.asTable()->rawget(k);
    if (!record.isTable()) continue;
    std::string at = "key " + numberText(k.asNumber()) + ": ";
    if (!record["class"].isString()) fault(at + "no class");
    // A disabled record needs a class but nothing more. It spawns no name and starts or ends no
    // story for the checks below.
    if (!enabled(record)) continue;
    for (const auto& [field, named] : namedIds(record)) {
      if (!named.isString() || named.str().empty()) {
        fault(at + field + " names no id");
      } else if (!tables.sceneIds.count(named.str())) {
        fault(at + field + " '" + named.str() + "' names no descriptor of the scene's table");
      }
    }
    if (checkActors)
      if (std::string f = actorFault(record["actor"], cast, spawned, allowed); !f.empty())
        fault(at + "actor " + f);
    // The name is added after this record's own actor was checked, so it resolves from the next
    // record on.
    if (isTask(record, "SpawnConscienceTask"))
      if (Value n = record["name"]; n.isString()) spawned.insert(n.str());
    // Keeps the first start for the message. For the end only presence counts, not its place in
    // the order.
    if (isTask(record, "StartStoryTask") && startStory.isNil()) startStory = k;
    if (isTask(record, "EndStoryTask")) endStory = true;
  }
  if (!startStory.isNil() && !endStory)
    fault("key " + numberText(startStory.asNumber()) + ": StartStoryTask with no EndStoryTask");
}

// Keys and ids the file shares with the other files of its scene's table.
void checkClashes(const FileTables& t, const StoryFileContext& c,
                  std::vector<std::string>& faults) {
  // Keys and ids are compared separately, so one descriptor can give two faults against the same
  // file.
  auto clash = [&](const IdsOf& other, const std::string& name) {
    for (double k : t.own.keys)
      if (other.keys.count(k)) faults.push_back("key " + numberText(k) + ": also a key of " + name);
    for (const auto& [id, k] : t.own.ids)
      if (other.ids.count(id)) faults.push_back("id '" + id + "': also an id of " + name);
  };
  // The macros are not held against themselves, and a gameplay file is compared with the macros
  // alone.
  if (c.kind != StoryFileContext::Kind::Macros) clash(t.macros, kMacroAnimationsPath);
  if (c.kind == StoryFileContext::Kind::Scene && c.inLevel)
    clash(t.gameplay, c.levelFolder + "/" + kGameplayFile);
}

// The level's PlayAnimationEvent declarations against its gameplay file.
void checkEvents(const Cast& cast, const IdsOf& gameplay, std::vector<std::string>& faults) {
  for (const Value& e : cast.events) {
    std::string at = "event " + toText(e["name"]) + ": ";
    const Table* ids = e["StartAnimationIDs"].asTable();
    if (!ids) {
      faults.push_back(at + "no StartAnimationIDs");
      continue;
    }
    for (size_t i = 1; i <= ids->length(); ++i) {
      Value id = ids->rawget(Value(double(i)));
      if (!id.isString() || !gameplay.ids.count(id.str()))
        faults.push_back(at + "StartAnimationIDs " + std::to_string(i) + " '" + toText(id) +
                         "' names no descriptor of the gameplay file");
    }
    // An event without eventSteps takes one step, so an empty id list is a fault too (1 > 0). With
    // 3 steps and 2 ids the third step would have no id to start.
    double steps = e["eventSteps"].asNumber(1);
    if (steps > double(ids->length()))
      faults.push_back(at + "eventSteps " + numberText(steps) + ", more than its " +
                       std::to_string(ids->length()) + " start ids");
  }
}

}  // namespace

// A tree that is no table gives an empty list. Entries that are neither lists nor numbers are left
// out without a message, and a repeated key stays repeated.
std::vector<Value> treeKeys(const Value& tree) {
  std::vector<Value> out;
  std::vector<std::string> ignored;
  if (const Table* t = tree.asTable()) treeOrder(*t, 0, out, ignored, "");
  return out;
}

// A missing count row does not matter here; only faults and mismatches, of the file or of a
// descriptor, make it false.
bool StoryFileResult::ok() const {
  if (!faults.empty() || !mismatches.empty()) return false;
  return std::all_of(descriptors.begin(), descriptors.end(), [](const DescriptorResult& d) {
    return d.faults.empty() && d.mismatches.empty();
  });
}

StoryFileResult checkStoryFile(const std::string& path, const StoryCheckOptions& o) {
  StoryFileContext c = storyFileContext(path);
  StoryFileResult r;
  r.path = c.path;
  r.convention = c.convention;
  // A table in the options replaces the shipped one, and a row in the options wins over the row of
  // either table.
  Value table = o.table.isNil() ? storyCountTable() : o.table;
  Value row = o.row.isNil() && table.isTable() ? table[Value(c.path)] : o.row;
  r.hasRow = row.isTable();

  FileTables tables;
  // Load errors of the macros and the gameplay file are not reported for this file; what fails to
  // load merely adds fewer ids to sceneIds.
  Loaded macros = loadAlone(kMacroAnimationsPath);
  tables.macros = idsOf(*macros.table);
  if (c.kind == StoryFileContext::Kind::Scene && c.inLevel) {
    Loaded gameplay = loadAlone(c.levelFolder + "/" + kGameplayFile);
    tables.gameplay = idsOf(*gameplay.table);
  }
  Loaded own = loadAlone(c.path);
  if (!own.error.empty()) {
    r.faults.push_back("load: " + own.error);
    // With no usable table of its own the file is left with this one fault and no descriptors.
    return r;
  }
  tables.own = idsOf(*own.table);
  // Ids of all three files may be named by a record, so the union must be complete before the
  // first checkDescriptor call.
  for (const IdsOf* t : {&tables.own, &tables.gameplay, &tables.macros})
    for (const auto& [id, k] : t->ids) tables.sceneIds.insert(id);

  Cast cast = castOf(c, r.faults);
  std::set<std::string> allowed = allowedTypes(row);
  std::map<std::string, double> seen;
  for (const Value& k : sortedKeys(*own.table)) {
    DescriptorResult d;
    Value desc = own.table->rawget(k);
    d.key = k.asNumber(0);
    // The dash stands in for a missing id, so that report lines still have a name in that place.
    d.id = desc.isTable() && desc["id"].isString() ? desc["id"].str() : "-";
    checkDescriptor(k, desc, tables, c, cast, allowed, seen, d);
    if (const Table* list = desc.isTable() ? desc["list"].asTable() : nullptr)
      list->forEach([&](const Value&, const Value& rec) {
        // Counts list entries, including disabled ones and those the tree does not name;
        // shape.records counts tree entries, so the two can differ.
        ++r.records;
        if (rec.isTable() && rec["comment"] == Value("filler")) ++r.filler;
      });
    r.descriptors.push_back(std::move(d));
  }
  // None and two are both faults; gameplay files and the macros are exempt.
  if (c.kind == StoryFileContext::Kind::Scene &&
      std::count_if(r.descriptors.begin(), r.descriptors.end(),
                    [](const DescriptorResult& d) { return d.id == "preShift"; }) != 1)
    r.faults.push_back("preShift: a scene file holds exactly one");
  checkClashes(tables, c, r.faults);
  if (c.kind == StoryFileContext::Kind::Gameplay) checkEvents(cast, tables.own, r.faults);
  // Comes after the loop, as the result passed in must already hold the shapes and the totals.
  if (r.hasRow) compareWithRow(*own.table, row, c, r);
  if (o.play) playStoryIds(c, row, r);
  return r;
}

std::vector<std::string> reportLines(const StoryFileResult& r) {
  std::vector<std::string> out;
  for (const std::string& f : r.faults) out.push_back(r.path + " - " + f);
  for (const std::string& m : r.mismatches) out.push_back(r.path + " - row: " + m);
  for (const DescriptorResult& d : r.descriptors) {
    const TreeShape& s = d.shape;
    bool good = d.faults.empty() && d.mismatches.empty();
    out.push_back(r.path + " " + d.id + " records=" + std::to_string(s.records) +
                  " top=" + std::to_string(s.top) + " groups=" + std::to_string(s.groups) +
                  " depth=" + std::to_string(s.depth) + (good ? " ok" : " fault"));
    for (const std::string& f : d.faults) out.push_back(r.path + " " + d.id + " " + f);
    for (const std::string& m : d.mismatches) out.push_back(r.path + " " + d.id + " row: " + m);
  }
  return out;
}

std::vector<std::string> allStoryFiles() {
  // The set sorts the paths and drops repeats, as a file named by a scene list is met again in the
  // folder walk.
  std::set<std::string> files;
  auto add = [&](const std::string& p) {
    if (descriptorFileExists(p)) files.insert(p);
  };
  for (const LevelKey& k : registeredLevels()) {
    Value scenes = levelSpec(k)["scenes"];
    if (const Table* list = scenes.asTable())
      for (size_t i = 1; i <= list->length(); ++i)
        add(levelFolder(k) + "/" + toText(list->rawget(Value(double(i)))["name"]) + "_animations");
  }
  std::error_code ec;
  std::filesystem::path root = std::filesystem::path(contentRoot()) / kSeasonFolder;
  // The error code forms do not throw: a season folder that cannot be opened ends the loop at
  // once, and the files from the scene lists remain.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = it->path().stem().string();
    bool scene = name.rfind("scene_", 0) == 0 && name.size() > 11 &&
                 name.substr(name.size() - 11) == "_animations";
    if (it->path().extension() != ".cfg" || (!scene && name != kGameplayFile)) continue;
    std::string rel = std::filesystem::relative(it->path(), contentRoot(), ec).string();
    // Content paths carry no extension, so the 4 characters of ".cfg" are cut off.
    add(normalizeContentPath(rel.substr(0, rel.size() - 4)));
  }
  std::vector<std::string> out(files.begin(), files.end());
  // Added after the sorted files, so the macros stand last.
  out.push_back(kMacroAnimationsPath);
  return out;
}

// The content file returns its table as its first value. A failed load is reported through
// qfAssert and gives nil, which checkStoryFile treats as having no row.
Value storyCountTable(const std::string& path) {
  ContentResult r = doContent(path);
  if (!r.ok) {
    qfAssert(false, r.error);
    return {};
  }
  return r.values.empty() ? Value() : r.values.front();
}

}  // namespace lo
