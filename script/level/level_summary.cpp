/*
 * Builds a level without playing it and counts what its trigger lists hold. levelSummary edits the
 * description, builds the level, passes `triggers` and then each wave to triggerSummary, and at
 * the end closes the level and takes its ticker off the main loop. triggerSummary reads spawn
 * entries through three helpers, which turn optional fields into text, and tallies the line texts
 * in one map.
 */
#include "script/level/level_summary.h"

#include <map>

#include "engine/class_registry.h"
#include "platform/core/main_loop.h"
#include "platform/level/level.h"
#include "script/level/level_description.h"

namespace lo {

namespace {

// The customer types of a spawn entry: its `traits` (a type or a list), else those of its
// `customers`; "-" when none is named.
std::vector<std::string> typesOf(const Value& entry) {
  std::vector<std::string> out;
  auto add = [&](const Value& traits) {
    if (traits.isString()) out.push_back(traits.str());
    if (const Table* list = traits.asTable())
      for (size_t i = 1; i <= list->length(); ++i)
        out.push_back(toText(list->rawget(Value(double(i)))));
  };
  add(entry["traits"]);
  if (const Table* members = entry["customers"].asTable())
    for (size_t i = 1; i <= members->length(); ++i)
      add(members->rawget(Value(double(i)))["traits"]);
  if (out.empty()) out.push_back("-");
  return out;
}

std::string groupSizeOf(const Value& entry) {
  if (const Table* members = entry["customers"].asTable()) return std::to_string(members->length());
  Value n = entry["groupSize"];
  return n.isNil() ? "1" : toText(n);
}

std::string orderSizeOf(const Value& entry) {
  Value n = entry["orderSize"];
  // An explicit orderSize wins; otherwise a list of three products gives 3 and a single product
  // name 1.
  if (!n.isNil()) return toText(n);
  Value p = entry["orderProducts"];
  if (p.isTable()) return std::to_string(p.asTable()->length());
  return p.isString() ? "1" : "-";
}

}  // namespace

std::vector<std::string> triggerSummary(const Value& triggers, const std::string& prefix) {
  std::vector<std::string> out;
  const Table* list = triggers.asTable();
  // A value that is not a table counts as an empty list and still gives the three head lines, each
  // with 0.
  size_t n = list ? list->length() : 0;
  double sum = 0;
  // The map sorts the lines by text, so "orderSize 10" comes before "orderSize 2".
  std::map<std::string, int> counts;
  for (size_t i = 1; i <= n; ++i) {
    Value e = list->rawget(Value(double(i)));
    sum += e["delay"].asNumber(0);
    std::string name = toText(e["trigger"]);
    ++counts["trigger " + name];
    if (name != "spawn") continue;
    ++counts["behaviour " +
             (e["behaviourID"].isNil() ? std::string("-") : toText(e["behaviourID"]))];
    // Types count per customer: a group whose three members name a, a and b adds 2 and 1, so these
    // counts can exceed the number of spawn entries.
    for (const std::string& t : typesOf(e)) ++counts["type " + t];
    ++counts["orderSize " + orderSizeOf(e)];
    ++counts["groupSize " + groupSizeOf(e)];
  }
  out.push_back(prefix + "entries " + std::to_string(n));
  Value first = n ? list->rawget(Value(1))["delay"] : Value();
  out.push_back(prefix + "firstDelay " + numberText(first.asNumber(0)));
  out.push_back(prefix + "delaySum " + numberText(sum));
  for (const auto& [what, count] : counts)
    out.push_back(prefix + what + " " + std::to_string(count));
  return out;
}

std::vector<std::string> levelSummary(const LevelKey& key) {
  LevelDescription d = buildLevelDescription(key);
  if (!d.error.empty()) return {"error: " + d.error};
  // Both edits must come before the build, which reads d; without autoStartShift the shift does
  // not start by itself.
  d.desc->rawset(Value("autoStartShift"), Value());
  d.scene = {};
  Ref<Level> level = buildLevelInScene(d);
  if (!level) return {"error: the level of " + levelName(key) + " could not be built"};
  std::vector<std::string> out = triggerSummary(level->get(Value("triggers")));
  if (const Table* waves = level->get(Value("triggerWaves")).asTable())
    for (size_t i = 1; i <= waves->length(); ++i)
      for (const std::string& line :
           triggerSummary(waves->rawget(Value(double(i))), "wave " + std::to_string(i) + " "))
        out.push_back(line);
  level->endLevel();
  mainLoop().removeTicker("level");
  return out;
}

}  // namespace lo
