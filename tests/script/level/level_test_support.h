// Shared set-up of the level tests: a booted game recording assertions, a small description,
// and a scripted math.Random that records its arguments.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "tests/script/game_test_support.h"

namespace lo::test {

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override { quietGame(); }

 public:
  // Types T (with a male variant Tman and a flamingo variant), U, and `default`.
  static Ref<Table> baseDesc() {
    auto types =
        record({{"default",
                 Value(record({{"thinkTime", 1000}, {"shared", "default"}, {"both", "default"}}))},
                {"T", Value(record({{"thinkTime", 800}, {"both", "T"}, {"kind", "T"}}))},
                {"Tman", Value(record({{"kind", "Tman"}}))},
                {"T_flamingo", Value(record({{"kind", "flamingo"}}))},
                {"U", Value(record({{"kind", "U"}}))}});
    return record({{"characterTypes", Value(types)},
                   {"values", Value(record({{"startMood", 3},
                                            {"defaultProductValue", 7},
                                            {"maxTraySize", 4},
                                            {"levelDuration", 10000}}))}});
  }

  static Ref<Level> build(const Ref<Table>& desc) { return buildLevel(desc); }

  // A started shift of the heroine on the objects, in the game scene.
  static Ref<Level> startShift(const std::vector<Value>& objects) {
    globalTable("scenes").rawset(Value("game"), obj({{"class", "Scene"}}));
    scenes().switchTo("game");
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("autoStartShift"), true);
    desc->rawset(Value("heroId"), "lorisa");
    auto list = Table::make();
    for (const Value& o : objects) list->push(o);
    desc->rawset(Value("objects"), Value(list));
    return build(desc);
  }

 protected:
  // startShift, with each product that lands on or leaves a tray noted in tray as
  // "<worker> +|- <product>".
  Ref<Level> playObjects(const std::vector<Value>& objects) {
    Ref<Level> level = startShift(objects);
    level->observer.trayChanged = [this](LevelTime, const Value& w, char sign, const Value& p) {
      tray.push_back(toText(w["name"]) + " " + sign + " " + toText(p));
    };
    return level;
  }

  // math.Random answers from the queue (its first argument when the queue is empty).
  void scriptRandom(std::vector<double> answers) {
    answers_ = std::deque<double>(answers.begin(), answers.end());
    global("math").asTable()->rawset(Value("Random"), fn([this](Args a) -> Values {
                                       std::vector<double> call;
                                       for (const Value& v : a) call.push_back(v.asNumber());
                                       draws.push_back(call);
                                       if (answers_.empty()) return {arg(a, 0)};
                                       double r = answers_.front();
                                       answers_.pop_front();
                                       return {r};
                                     }));
  }

  // A function value that records each call's arguments under a label, answering `answer`.
  Value recorder(const std::string& label, Value answer = Value()) {
    return fn([this, label, answer](Args a) -> Values {
      calls.push_back(label);
      lastArgs = Values(a.begin(), a.end());
      return answer.isNil() ? Values{} : Values{answer};
    });
  }

  static Value obj(std::initializer_list<std::pair<Value, Value>> f) { return rec(f); }

  std::vector<std::vector<double>> draws;
  std::vector<std::string> tray;
  std::vector<std::string> calls;
  Values lastArgs;

 private:
  std::deque<double> answers_;
};

}  // namespace lo::test
