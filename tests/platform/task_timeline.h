// Test support for the task system: a booted engine stand-in whose task starts and ends are written
// down as "time start|end key class" lines, and small builders for records and descriptors.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/tasks/task_system.h"
#include "tests/platform/platform_fixture.h"

namespace lo::testing {

using Fields = std::initializer_list<std::pair<Value, Value>>;

inline Value wait(double ms) {
  return rec({{K::class_, "Task"}, {"duration", ms}});
}

// A descriptor {id, class, name, actors, list, tree} filed as the only entry of animationsList.
inline Value fileDescriptor(const std::string& id, Value list, Value tree,
                            Value actors = Value(lo::list({}))) {
  Value desc = rec({{"id", Value(id)},
                    {"class", "TasksAnimation"},
                    {"name", ""},
                    {"actors", actors},
                    {"list", list},
                    {"tree", tree}});
  Value all = global("animationsList");
  if (!all.isTable()) {
    all = Value(lo::list({}));
    setGlobal("animationsList", all);
  }
  all.asTable()->push(desc);
  return desc;
}

class TaskTimeline : public ::testing::Test {
 protected:
  void SetUp() override {
    boot();
    ts = taskSystem();
    ts->observer.taskStarted = [this](Task& t, double time) { note(t, time, "start"); };
    ts->observer.taskEnded = [this](Task& t, double time) { note(t, time, "end"); };
  }
  void note(Task& t, double time, const char* what) {
    Value key = t.get(Value("animationID"));
    Value label = t.get(Value("label"));
    std::string name = label.isString() ? label.str() : key.isNil() ? t.recordClass : toText(key);
    lines.push_back(numberText(time - origin) + " " + what + " " + name);
  }
  // Ticks until nothing runs (or the limit), in steps of dt ms.
  void runAll(double dt = 16, double limit = 60000) {
    for (double t = 0; t < limit && !ts->idle(); t += dt) ts->tick(dt);
  }
  Value play(const std::string& id, Value actors = Value()) {
    Value anim = first(invoke(Value(ts), "createAnimation", Value(id), actors));
    origin = ts->now();
    return anim;
  }
  // The game layer's fixtures boot the whole game instead.
  virtual void boot() { quietPlatform(); }
  std::vector<std::string> lines;
  TaskSystem* ts = nullptr;
  double origin = 0;
};

class TaskSystemTest : public TaskTimeline {
 protected:
  // A script task class whose hooks are given as functions.
  Table* taskClass(const std::string& name, std::map<std::string, Function::Fn> hooks) {
    ClassDef def = scriptClass(name, "ScriptTask");
    for (auto& [hook, f] : hooks) def.method(hook, f);
    return def.table();
  }
  Value newAnim() { return Value(ts->newAnimation(Value(), Value())); }
  static Value place(const Value& handle, const char* how, Value record = Value()) {
    return first(invoke(handle, Value(how), record));
  }
  static Value labelled(const std::string& label, Value record) {
    record.asTable()->set(Value("label"), Value(label));
    return record;
  }
  static Value actor(const std::string& name, double x = 0, double y = 0) {
    return rec({{"name", Value(name)}, {"x", x}, {"y", y}});
  }
};

}  // namespace lo::testing
