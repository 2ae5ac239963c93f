// A playing level built from station declarations, a behaviour and spawn entries, with helpers to
// run it frame by frame and find its objects and customers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_walk.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "tests/script/game_test_support.h"

namespace lo::test {

using Extra = std::initializer_list<std::pair<Value, Value>>;

inline Value place(const char* cls, const char* name, double x, double y, Extra extra = {}) {
  Value decl = rec({{"class", cls},
                    {"name", name},
                    {"x", x},
                    {"y", y},
                    {"width", 100},
                    {"height", 100},
                    {"clickable", true}});
  for (const auto& [k, v] : extra) decl.asTable()->rawset(k, v);
  return decl;
}

inline Value step(const char* queue, Extra extra = {}) {
  Value s = rec({{"station", queue}});
  for (const auto& [k, v] : extra) s.asTable()->rawset(k, v);
  return s;
}

// A spawn of `size` customers of the regular type walking `behaviour` after `delay` ms.
inline Value spawn(double delay, double size = 1, const char* behaviour = "walk") {
  return rec({{"trigger", "spawn"},
              {"delay", delay},
              {"behaviourID", behaviour},
              {"traits", "regular"},
              {"groupSize", size},
              {"orderSize", 1}});
}

// The happenings sent to the running events (`eventTrigger` of `eventManager`) by that name.
inline int happenings(const char* name) {
  int n = 0;
  Table* req = global("eventManager")["requests"].asTable();
  for (size_t i = 1; req && i <= req->length(); ++i)
    if (req->rawget(Value(double(i)))[1] == Value(name)) ++n;
  return n;
}

class StationLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    quietGame();
    globalTable("scenes").rawset(Value("game"), rec({{"class", "Scene"}}));
    scenes().switchTo("game");
  }

  // The level: an entrance and an exit around the given objects; each behaviour starts at the
  // entrance and ends at the exit.
  Ref<Level> play(std::vector<Value> objects, std::vector<Value> steps, std::vector<Value> spawns,
                  Extra values = {}) {
    auto all =
        list({place("EntranceStation", "entrance", 100, 800,
                    {{"queue", "in"}, {"spawnPositions", Value(list({pointValue(100, 800)}))}}),
              place("ExitStation", "exit", 900, 800, {{"queue", "out"}})});
    for (const Value& o : objects) all->push(o);
    auto walk = list({step("in")});
    for (const Value& s : steps) walk->push(s);
    walk->push(step("out", {{"mandatory", true}}));
    auto triggers = Table::make();
    for (const Value& s : spawns) triggers->push(s);
    Value vals = rec({{"startMood", 3},
                      {"defaultProductValue", 7},
                      {"maxTraySize", 4},
                      {"levelDuration", 120000},
                      {"cleanBonus", 10},
                      {"cleanBonusComboAdd", 5}});
    for (const auto& [k, v] : values) vals.asTable()->rawset(k, v);
    auto desc = record({{"autoStartShift", true},
                        {"objects", Value(all)},
                        {"values", vals},
                        {"characterTypes", rec({{"default", rec({{"thinkTime", 1000},
                                                                 {"eatingTime", 3000},
                                                                 {"width", 80},
                                                                 {"height", 80},
                                                                 {"moodDropTime", 100000}})},
                                                {"regular", rec({})}})},
                        {"customerBehaviours", rec({{"walk", Value(walk)}})},
                        {"productGroups", rec({{"dress", Value(list({Value("#d1")}))}})},
                        {"productSettings", rec({{"#d1", rec({})}})},
                        {"triggers", Value(triggers)}});
    LevelObserver observer;
    observer.customer = [this](LevelTime at, const Value& c, const std::string& what) {
      life.push_back(numberText(at.shift) + " " + toText(c["name"]) + " " + what);
    };
    return buildLevel(desc, observer);
  }

  // Runs frames until the condition holds; false after ms without it.
  static bool runUntil(const std::function<bool()>& done, double ms = 30000) {
    for (double t = 0; t < ms; t += 16) {
      if (done()) return true;
      mainLoop().tick(16);
    }
    return done();
  }
  static void run(double ms) {
    for (double t = 0; t < ms; t += 16) mainLoop().tick(16);
  }

  static Value object(Level& level, const char* name) {
    return first(invoke(Value(&level), "getSpriteExt", name));
  }

  // The level's customers that are still on the floor, in the order they were made.
  static std::vector<Value> customers(Level& level) {
    std::vector<Value> found;
    walkTree(level.gameLayer.get(), [&](Table* t) {
      if (!isObsolete(t) && classOf(t) && Value(t)["group"].isTable()) found.push_back(Value(t));
      return false;
    });
    return found;
  }

  static void clickOn(const Value& node) {
    double x = node["x"].asNumber() + 10, y = node["y"].asNumber() + 10;
    mainLoop().queueClick(mainLoop().now() + 16, x, y);
    mainLoop().tick(16);
    mainLoop().tick(16);
  }

  std::vector<std::string> life;
};

}  // namespace lo::test
