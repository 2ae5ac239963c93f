// A booted game in the scene "game" with a level built from a few declarations, wait
// animations by id, and helpers to run frames and click nodes through the input path.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "tests/script/game_test_support.h"

namespace lo::test {

inline Value declare(const char* cls, const char* name, double x, double y,
                     std::initializer_list<std::pair<Value, Value>> extra = {}) {
  Value decl =
      rec({{"class", cls}, {"name", name}, {"x", x}, {"y", y}, {"width", 100}, {"height", 100}});
  for (const auto& [k, v] : extra) decl.asTable()->rawset(k, v);
  return decl;
}

inline Value names(std::initializer_list<const char*> ns) {
  auto out = Table::make();
  for (const char* n : ns) out->push(Value(n));
  return Value(out);
}

class EventFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    quietGame();
    globalTable("scenes").rawset(Value("game"), rec({{"class", "Scene"}}));
    scenes().switchTo("game");
    mainLoop().step = 16;
  }

  // Wait animations of the given lengths under their ids, for createAnimation.
  static void waitAnimations(std::initializer_list<std::pair<const char*, double>> ids) {
    auto all = Table::make();
    for (const auto& [id, ms] : ids)
      all->push(rec({{"id", id},
                     {"class", "TasksAnimation"},
                     {"name", ""},
                     {"actors", Value(Table::make())},
                     {"list", Value(list({rec({{"class", "Task"}, {"duration", ms}})}))},
                     {"tree", Value(list({Value(1)}))}}));
    setGlobal("animationsList", Value(all));
  }

  // The level with these objects, its shift started at once; an earlier one leaves the scene, so
  // that no click reaches it.
  Ref<Level> build(std::vector<Value> objects, double duration = 120000) {
    if (level) level->remove();
    auto list = Table::make();
    for (const Value& o : objects) list->push(o);
    LevelObserver observer;
    observer.event = [this](LevelTime, const Value& e, const std::string& what) {
      lines.push_back(toText(e["name"]) + " " + what);
    };
    level = buildLevel(record({{"objects", Value(list)},
                               {"autoStartShift", true},
                               {"values", rec({{"levelDuration", duration}})}}),
                       observer);
    return level;
  }

  // What the event bar was told, without the progress it follows.
  static std::vector<std::string> bar() {
    std::vector<std::string> out;
    for (const EngineCall& c : callLog().recent())
      if (c.service == "eventBar" && c.name != "onProgressChanged")
        out.push_back(c.name + (c.args.size() > 1 ? " " + toText(c.args[1]) : ""));
    return out;
  }

  Value get(const char* name) const { return first(invoke(Value(level), "getSpriteExt", name)); }

  static void run(double ms) {
    for (double t = 0; t < ms; t += 16) mainLoop().tick(16);
  }

  // Runs frames until the condition holds; false after ms without it.
  static bool runUntil(const std::function<bool()>& done, double ms = 30000) {
    for (double t = 0; t < ms; t += 16) {
      if (done()) return true;
      mainLoop().tick(16);
    }
    return done();
  }

  // A click at the node's position (inside its box), through the input path.
  static void clickOn(const Value& node) {
    double gx = 0, gy = 0;
    if (GameNode* n = asNode(node)) n->toGlobal(gx, gy);
    mainLoop().queueClick(mainLoop().now() + 16, gx, gy);
    mainLoop().tick(16);
    mainLoop().tick(16);
  }

  Ref<Level> level;
  std::vector<std::string> lines;
};

}  // namespace lo::test
