/*
 * Turns a level description into a text transcript by running the level without a player. The
 * description is loaded by content path after the game has booted, or handed in directly; the
 * level is then built with an observer whose callbacks append the lines. The main loop is ticked
 * until the level has ended or a frame limit is reached, so lines stand in the order in which the
 * level reports its events.
 */
#include "script/level_playback.h"

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "platform/level.h"
#include "platform/main_loop.h"
#include "script/game.h"

namespace lo {

namespace {

std::string ms(double t) {
  return numberText(t);
}

std::string quoted(const Value& v) {
  return "\"" + toText(v) + "\"";
}

std::string groupLine(double t, const Value& group) {
  Value behaviour = group["behaviourID"];
  std::string line = ms(t) + " group " + quoted(group["name"]) + " behaviour " +
                     (behaviour.isNil() ? std::string("-") : quoted(behaviour)) + ":";
  Value members = group["customers"];
  // Script lists count from 1. A group whose customers field is no table ends at the colon.
  for (size_t i = 1; members.isTable() && i <= members.asTable()->length(); ++i) {
    Value m = members[i];
    line += std::string(i > 1 ? "," : "") + " " + quoted(m["name"]) + " " + toText(m["customerType"]);
  }
  return line;
}

}  // namespace

Playback playShift(const Ref<Table>& desc, double stepMs) {
  Playback out;
  LevelObserver observer;
  observer.triggerFired = [&](double t, const Value& e) {
    Value name = e["trigger"];
    out.lines.push_back(ms(t) + " trigger " + (name.isNil() ? std::string("-") : toText(name)));
  };
  observer.groupSpawned = [&](double t, const Value& g) { out.lines.push_back(groupLine(t, g)); };
  observer.shiftEnded = [&](double t) { out.lines.push_back(ms(t) + " shift end"); };
  Ref<Level> level = buildLevel(desc, observer);
  if (!level->shiftStarted) {
    // No story runs headless: the "startShift" its trigger task would fire comes at once.
    out.lines.push_back("0 trigger startShift");
    invoke(Value(level), "fireTrigger", "startShift", Value(Table::make()));
  }
  // The shift, then ten minutes at most for the story after it.
  auto frames = long((level->levelDuration + 600000) / stepMs);
  // A 180000 ms shift at 16 ms a step gets at most 780000 / 16 = 48750 ticks; a level still
  // running then keeps its lines and gets the error as well.
  for (long f = 0; f < frames && !level->levelEnded; ++f) mainLoop().tick(stepMs);
  if (!level->levelEnded) out.error = "The level did not end after its shift";
  // The callbacks refer to the local result, so a level that outlives this call must not keep
  // them.
  level->observer = {};
  return out;
}

Playback playLevelPath(const std::string& path, uint64_t seed) {
  bootGame(seed);
  // Cleared so that a description left by an earlier load cannot pass for this one. A table
  // returned by the script wins over the global.
  setGlobal("levelDesc", Value());
  ContentResult loaded = doContent(path);
  if (!loaded.ok) return {{}, loaded.error};
  Value desc = first(loaded.values);
  if (!desc.isTable()) desc = global("levelDesc");
  if (!desc.isTable()) return {{}, "No level description at '" + path + "'"};
  return playShift(Ref<Table>(desc.asTable()));
}

}  // namespace lo
