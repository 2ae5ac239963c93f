// Clicks in a running level, scripted through the main loop's input queue: the running tasks,
// the object hit and the level's click listeners hear them in that order.
#include "level_test_support.h"
#include "platform/core/input.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/tasks/task_system.h"

namespace lo::test {
namespace {

class LevelInput : public LevelTest {
 protected:
  // A level in the gameplay scene with a clickable shelf at (500, 500), a listener, and a task
  // that lasts until it is clicked.
  Ref<Level> playLevel() {
    globalTable("scenes").rawset(Value("game"), obj({{"class", "Scene"}}));
    scenes().switchTo("game");
    ClassDef waits = scriptClass("WaitForClickTask", "ScriptTask");
    waits.method("click", [this](Args a) -> Values {
      heard.push_back("task click");
      invoke(arg(a, 0), "finish");
      return {};
    });
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("autoStartShift"), true);
    desc->rawset(Value("objects"), obj({{"1", obj({{"class", "Sprite"},
                                                   {"name", "shelf"},
                                                   {"x", 500},
                                                   {"y", 500},
                                                   {"width", 100},
                                                   {"height", 100},
                                                   {"clickable", true}})}}));
    Ref<Level> level = build(desc);
    Value shelf = first(invoke(Value(level), "getSpriteExt", "shelf"));
    shelf.asTable()->set(Value("onClick"), fn([this](Args a) -> Values {
                           heard.push_back("onClick " + numberText(arg(a, 1).asNumber()));
                           return {};
                         }));
    Value listener = obj({});
    listener.asTable()->set(Value("onClicked"), fn([this](Args a) -> Values {
                              Value hit = arg(a, 1);
                              heard.push_back("onClicked " +
                                              (hit.isNil() ? std::string("-") : hit["name"].str()) +
                                              " " + numberText(arg(a, 2).asNumber()) + "," +
                                              numberText(arg(a, 3).asNumber()));
                              return {};
                            }));
    invoke(Value(level), "addOnClickListener", listener);
    taskSystem()->addTask(obj({{"class", "WaitForClickTask"}, {"duration", -1}}), false);
    return level;
  }
  std::vector<std::string> heard;
};

TEST_F(LevelInput, AClickGoesToTheTasksThenTheObjectThenTheListeners) {
  Ref<Level> level = playLevel();
  mainLoop().queueClick(100, 510, 490);  // on the shelf
  mainLoop().queueClick(200, 50, 60);    // on nothing: the listeners still hear it
  mainLoop().runFor(300);
  EXPECT_EQ(heard, (std::vector<std::string>{"task click", "onClick 510", "onClicked shelf 510,490",
                                             "onClicked - 50,60"}));
  EXPECT_TRUE(taskSystem()->idle());  // the clicked task has ended
}

TEST_F(LevelInput, AModalDialogKeepsTheClickFromTasksAndLevel) {
  Ref<Level> level = playLevel();
  globalTable("dialogs").rawset(Value("pause"), obj({{"class", "TorDialog"}, {"modal", true}}));
  Value scene = global("scene");
  Value pause = first(invoke(scene, "createDialog", "pause"));
  invoke(scene, "openDialog", pause);
  mainLoop().queueClick(mainLoop().now() + 16, 510, 490);
  mainLoop().runFor(100);
  EXPECT_TRUE(heard.empty());
  invoke(pause, "close");
  mainLoop().runFor(1000);
  mainLoop().queueClick(mainLoop().now() + 16, 510, 490);
  mainLoop().runFor(100);
  EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
}  // namespace lo::test
