// Story task tests: a booted game with a built level in a scene, holding the camera and a
// speaker (an Object with balloons), cutscenes played from records, and the main loop's frames.
#pragma once

#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "tests/script/game_test_support.h"

namespace lo::testing {

class StoryTest : public GameTimeline {
 protected:
  void SetUp() override {
    GameTimeline::SetUp();
    lines.clear();
    Value objects =
        Value(list({rec({{K::class_, "Camera"}, {K::name, "camera"}, {K::x, 1024}, {K::y, 768}}),
                    rec({{K::class_, "Object"}, {K::name, "speaker"}, {K::x, 300}, {K::y, 400}})}));
    level = buildLevel(record({{"objects", objects}, {"values", rec({{"levelDuration", 60000}})}}));
    speaker = first(invoke(Value(level), "getSpriteExt", Value("speaker")));
    camera = first(invoke(Value(level), "getSpriteExt", Value("camera")));
    globalTable("scenes").rawset(Value("story"), rec({{K::class_, "Scene"}}));
    scenes().switchTo("story");
    scenes().current()->addChild(Ref<GameNode>(level.get()));
  }

  // Plays the records one after another as the cutscene `id`.
  Value playRecords(std::initializer_list<Value> records) {
    std::string id = "scene" + std::to_string(++played_);
    Ref<Table> l = Table::make(), tree = Table::make();
    for (const Value& r : records) {
      l->push(r);
      tree->push(Value(double(l->length())));
    }
    fileDescriptor(id, Value(l), Value(tree));
    return play(id);
  }
  void frames(double ms) { mainLoop().runFor(ms); }
  bool finished(const Value& anim) { return asAnimation(anim)->finished; }

  // The speaker's open balloon registered under the id, or nil.
  Value balloon(const char* id) { return first(invoke(speaker, "findMessageDialog", Value(id))); }
  // A click at a screen point (on nothing by default), through the one input path.
  void clickAt(double x = 5, double y = 5) {
    mainLoop().queueClick(mainLoop().now(), x, y);
    frames(16);
  }
  // A click on a node's position.
  void clickOn(GameNode* n) {
    double x = 0, y = 0;
    if (n) n->toGlobal(x, y);
    clickAt(x, y);
  }
  // Counts the balloons the speaker shows.
  void countShows() {
    shows = 0;
    for (const char* op : {"showMessageDialog", "showYesNoMessage", "showOkMessage"}) {
      Value native = speaker[Value(op)];
      speaker.asTable()->set(Value(op), fn([this, native](Args a) -> Values {
                               ++shows;
                               return native.call(a);
                             }));
    }
  }

  Ref<Level> level;
  Value speaker, camera;
  int shows = 0;

 private:
  int played_ = 0;
};

}  // namespace lo::testing
