/*
 * Compares the descriptors of a loaded story file with the entries of its row and words each
 * difference as a short text. The two sides are paired by id; a pair then goes through separate
 * comparisons of shape, keys, classes, messages, obligations and banner, which all append to the
 * descriptor's mismatch list. A field the row leaves out is in general not compared, so a row may
 * state as little as it likes. A descriptor keeps its records in `list` and their arrangement in
 * steps in `tree`, so checks that depend on order go through the keys taken from the tree.
 */
#include "script/level/story_rows.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "engine/class_registry.h"

namespace lo {

namespace {

// Compares the class name itself, so a record of a derived class does not match its base.
bool isClass(const Value& record, const char* cls) {
  return record.isTable() && record["class"] == Value(cls);
}

// Reads the record's own field, not an inherited one. Only an explicit false disables; a record
// without the field is enabled.
bool enabled(const Value& record) {
  return record.isTable() && !record.asTable()->rawget(Value("taskEnabled")).isFalse();
}

// A record's class as the rows count it: a `Task` with a duration is a "wait", one with only a
// comment a "comment".
std::string countedClass(const Value& record) {
  std::string cls = toText(record["class"]);
  if (cls != "Task") return cls;
  // Duration is tested before comment, so a `Task` that has both counts as a "wait".
  if (!record["duration"].isNil()) return "wait";
  return record["comment"].isNil() ? "Task" : "comment";
}

// The entries 1 to n of a list, of whatever type they are; empty when the value is no table.
std::vector<Value> strings(const Value& list) {
  std::vector<Value> out;
  if (const Table* t = list.asTable())
    for (size_t i = 1; i <= t->length(); ++i) out.push_back(t->rawget(Value(double(i))));
  return out;
}

// Skips a row value that is no number, which is how an absent field goes uncompared.
void compareNumber(const char* what, double has, const Value& want, std::vector<std::string>& out) {
  if (want.isNumber() && want.asNumber() != has)
    out.push_back(std::string(what) + " " + numberText(has) + ", row " +
                  numberText(want.asNumber()));
}

// "2..58 except 53" or "87 keys between 1 and 90".
void compareKeys(const Table& list, const Value& want, std::vector<std::string>& out) {
  if (!want.isTable()) return;
  // The set is sorted, so its first and last elements are the lowest and highest key. Keys that
  // are no numbers are left out.
  std::set<double> keys;
  list.forEach([&](const Value& k, const Value&) {
    if (k.isNumber()) keys.insert(k.asNumber());
  });
  double from = want["from"].asNumber(0), to = want["to"].asNumber(0);
  std::string has = keys.empty()
                        ? "none"
                        : std::to_string(keys.size()) + " keys " + numberText(*keys.begin()) +
                              ".." + numberText(*keys.rbegin());
  std::set<double> except;
  for (const Value& e : strings(want["except"])) except.insert(e.asNumber());
  // With a count, the keys need not be known one by one. For from 1, to 90 and count 87, keys 1
  // and 90 must be there and any three between them may be missing.
  if (want["count"].isNumber()) {
    // Ends the row leaves out are not compared; keys it names in `except` must be absent.
    bool ends = (want["from"].isNil() || (!keys.empty() && *keys.begin() == from)) &&
                (want["to"].isNil() || (!keys.empty() && *keys.rbegin() == to));
    bool absent =
        std::none_of(except.begin(), except.end(), [&](double k) { return keys.count(k); });
    if (!ends || !absent || double(keys.size()) != want["count"].asNumber())
      out.push_back("keys " + has + ", row " + numberText(want["count"].asNumber()) + " keys" +
                    (want["from"].isNil() ? "" : " from " + numberText(from)) +
                    (want["to"].isNil() ? "" : " to " + numberText(to)) +
                    (except.empty() ? "" : " without the ones excepted"));
    return;
  }
  // Without a count the keys must match exactly. From 2 to 58 except 53 expects 56 keys; a list
  // that lacks 10 but has 53 gives "keys missing 10 extra 53".
  std::set<double> expected;
  for (double k = from; k <= to; ++k)
    if (!except.count(k)) expected.insert(k);
  if (keys == expected) return;
  std::string diff;
  for (double k : expected)
    if (!keys.count(k)) diff += " missing " + numberText(k);
  for (double k : keys)
    if (!expected.count(k)) diff += " extra " + numberText(k);
  out.push_back("keys" + diff);
}

// Counts records by class in one of two ways: over the firstN lowest keys of the list when firstN
// is a number, else over the keys the tree uses. Disabled records count too.
void compareClasses(const Table& list, const std::vector<Value>& order, const Value& want,
                    const Value& firstN, std::vector<std::string>& out) {
  if (!want.isTable()) return;
  std::map<std::string, double> has;
  if (firstN.isNumber()) {
    std::vector<double> keys;
    list.forEach([&](const Value& k, const Value&) { keys.push_back(k.asNumber(0)); });
    // Sorted so that "first" means the lowest keys, in whatever order the table is walked.
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size() && double(i) < firstN.asNumber(); ++i)
      ++has[countedClass(list.rawget(Value(keys[i])))];
  } else {
    for (const Value& k : order) ++has[countedClass(list.rawget(k))];
  }
  std::string of = firstN.isNumber() ? " of the first " + numberText(firstN.asNumber()) : "";
  want.asTable()->forEach([&](const Value& cls, const Value& n) {
    // A class that no record has is created in the map with 0, so it compares like the others.
    // Classes the row does not name are not reported.
    double count = has[toText(cls)];
    if (count != n.asNumber(0))
      out.push_back(toText(cls) + of + " " + numberText(count) + ", row " + toText(n));
  });
}

void compareMessages(const Table& list, const std::vector<Value>& order, const Value& entry,
                     std::vector<std::string>& out) {
  Value want = entry["messages"];
  if (!want.isTable()) return;
  std::vector<std::pair<std::string, std::string>> has;
  for (const Value& k : order) {
    Value rec = list.rawget(k);
    // Disabled messages are left out, so the row lists only the lines of enabled tasks.
    if (isClass(rec, "MessageTask") && enabled(rec))
      has.emplace_back(toText(rec["textId"]), toText(rec["actor"]));
  }
  auto rows = expandMessages(want);
  bool prefix = entry["messagesPrefix"].truthy();
  for (size_t i = 0; i < rows.size() && i < has.size(); ++i) {
    const auto& [id, speaker] = rows[i];
    if (has[i].first != id || (!speaker.empty() && has[i].second != speaker)) {
      out.push_back("message " + std::to_string(i + 1) + " " + has[i].first + " by " +
                    has[i].second + ", row " + id + (speaker.empty() ? "" : " by " + speaker));
      // One line too many or too few puts all later pairs out of step, so only the first
      // difference is reported.
      return;
    }
  }
  // The lines both sides have agree, so only the lengths can differ. Five messages against three
  // rows is a mismatch unless messagesPrefix is set; two against three is one either way.
  if (has.size() < rows.size() || (!prefix && has.size() > rows.size()))
    out.push_back("messages " + std::to_string(has.size()) + ", row " +
                  std::to_string(rows.size()) + (prefix ? " or more" : ""));
}

// A tree entry is either a key into the list or a table of further entries. Groups are searched to
// any depth, and one enabled record of the class is enough.
bool holdsClass(const Value& entry, const Table& list, const char* cls) {
  if (const Table* group = entry.asTable()) {
    bool found = false;
    group->forEach(
        [&](const Value&, const Value& e) { found = found || holdsClass(e, list, cls); });
    return found;
  }
  Value rec = list.rawget(entry);
  return isClass(rec, cls) && enabled(rec);
}

// Why the obligation does not hold, or "".
std::string obligationFault(const std::string& name, const Table& tree, const Table& list,
                            const std::vector<Value>& order) {
  auto anyRecord = [&](auto&& test) {
    for (const Value& k : order)
      if (Value rec = list.rawget(k); enabled(rec) && test(rec)) return true;
    return false;
  };
  // The step must be a single record: a group at position i fails even if it contains the class.
  auto entryIs = [&](size_t i, const char* cls) {
    Value e = tree.rawget(Value(double(i)));
    return e.isNumber() && isClass(list.rawget(e), cls) && enabled(list.rawget(e));
  };
  if (name == "posingFirst") return tree.rawget(Value(1)).isTable() ? "" : "no posing group first";
  if (name == "startStorySecond")
    return entryIs(2, "StartStoryTask") ? "" : "the second step is no StartStoryTask";
  // Looks at key 1 of the list, wherever the tree places it, and does not ask whether the record
  // is enabled.
  if (name == "startStoryKey1")
    return isClass(list.rawget(Value(1)), "StartStoryTask") ? "" : "key 1 is no StartStoryTask";
  if (name == "bannerThird")
    return entryIs(3, "StoryBannerTask") ? "" : "the third step is no StoryBannerTask";
  if (name == "endStoryLast")
    return tree.length() &&
                   holdsClass(tree.rawget(Value(double(tree.length()))), list, "EndStoryTask")
               ? ""
               : "EndStoryTask is not the last step or in the last group";
  if (name == "outfitwork")
    return anyRecord([](const Value& r) {
      return isClass(r, "SetAppearanceTask") && r["actor"] == Value("lorisa") &&
             r["appearanceId"] == Value("outfit") && r["appearanceValue"] == Value("outfitwork");
    })
               ? ""
               : "lorisa is never put into outfitwork";
  // The reverse of the test above: finding a record is the fault. A disabled TriggerTask does not
  // count.
  if (name == "noTrigger")
    return anyRecord([](const Value& r) { return isClass(r, "TriggerTask"); }) ? "fires a trigger"
                                                                               : "";
  // A misspelt name in the row thus shows up as a mismatch and does not pass unnoticed.
  return "unknown obligation";
}

void compareEntry(const Value& desc, const Value& entry, const StoryFileContext& c,
                  DescriptorResult& d) {
  auto& out = d.mismatches;
  compareNumber("key", d.key, entry["key"], out);
  const TreeShape& s = d.shape;
  compareNumber("records", s.records, entry["records"], out);
  compareNumber("top", s.top, entry["top"], out);
  compareNumber("groups", s.groups, entry["groups"], out);
  compareNumber("depth", s.depth, entry["depth"], out);
  compareNumber("posing", s.posing, entry["posing"], out);
  compareNumber("disabled", s.disabled, entry["disabled"], out);
  const Table* list = desc["list"].asTable();
  const Table* tree = desc["tree"].asTable();
  // The numbers above come from the shape already measured; the comparisons below need both
  // tables.
  if (!list || !tree) return;
  std::vector<Value> order = treeKeys(desc["tree"]);
  compareKeys(*list, entry["keys"], out);
  compareClasses(*list, order, entry["classes"], entry["classesOfFirst"], out);
  compareMessages(*list, order, entry, out);
  for (const Value& o : strings(entry["obligations"]))
    if (std::string f = obligationFault(toText(o), *tree, *list, order); !f.empty())
      out.push_back(toText(o) + ": " + f);
  if (Value banner = entry["banner"]; banner.isNumber()) {
    bool found = false;
    for (const Value& k : order)
      if (Value r = list->rawget(k); isClass(r, "StoryBannerTask") && enabled(r))
        found = found || r["duration"].asNumber(2000) == banner.asNumber();
    if (!found) out.push_back("no StoryBannerTask of " + numberText(banner.asNumber()) + " ms");
  }
}

}  // namespace

// Gives the first entry with the id; a row that is no table gives nil, the same as an id not
// found.
Value rowEntry(const Value& row, const std::string& id) {
  for (const Value& e : strings(row.isTable() ? row["descriptors"] : Value()))
    if (e.isTable() && e["id"] == Value(id)) return e;
  return {};
}

std::vector<std::pair<std::string, std::string>> expandMessages(const Value& messages) {
  // The first group is lazy, so the number takes all the digits before the dots: "A12..14 kitty"
  // splits into A, 12 and 14 and gives A12, A13 and A14, each by kitty.
  static const std::regex range(R"(^(.*?)(\d+)\.\.(\d+)$)");
  std::vector<std::pair<std::string, std::string>> out;
  for (const Value& m : strings(messages)) {
    std::string text = toText(m);
    size_t space = text.find(' ');
    // Without a space, find gives npos and substr takes the whole text as the id.
    std::string id = text.substr(0, space);
    std::string speaker = space == std::string::npos ? "" : text.substr(space + 1);
    std::smatch parts;
    if (std::regex_match(id, parts, range)) {
      // The numbers are written back without leading zeros, so A08..09 gives A8 and A9. A range
      // that runs backwards gives no lines.
      int from = std::stoi(parts[2]), to = std::stoi(parts[3]);
      for (int n = from; n <= to; ++n)
        out.emplace_back(parts[1].str() + std::to_string(n), speaker);
    } else {
      out.emplace_back(id, speaker);
    }
  }
  return out;
}

void compareWithRow(const Table& loaded, const Value& row, const StoryFileContext& c,
                    StoryFileResult& r) {
  // Remembers the row's ids for the second pass, which reports the opposite case: descriptors that
  // the row does not mention.
  std::set<std::string> inRow;
  for (const Value& e : strings(row["descriptors"])) {
    std::string id = toText(e["id"]);
    inRow.insert(id);
    auto it = std::find_if(r.descriptors.begin(), r.descriptors.end(),
                           [&](const DescriptorResult& d) { return d.id == id; });
    if (it == r.descriptors.end()) {
      r.mismatches.push_back("descriptor '" + id + "' is not in the file");
      continue;
    }
    // Differences inside a pair go to the descriptor itself, while a descriptor missing on either
    // side goes to the file's result.
    compareEntry(loaded.rawget(Value(it->key)), e, c, *it);
  }
  for (const DescriptorResult& d : r.descriptors)
    if (!inRow.count(d.id)) r.mismatches.push_back("descriptor '" + d.id + "' is not in the row");
}

}  // namespace lo
