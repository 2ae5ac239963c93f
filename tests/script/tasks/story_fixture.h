// Story task tests: a booted game with a built level holding the camera and a speaker whose
// balloons pop out in a known time, cutscenes played from records, and the main loop's frames.
#pragma once

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/level.h"
#include "platform/main_loop.h"
#include "platform/scene.h"
#include "tests/platform/task_timeline.h"

namespace lo::testing {

class StoryTest : public TaskTimeline {
 protected:
  static constexpr double kPopOut = 300;  // ms a hidden balloon takes to be gone

  void SetUp() override {
    TaskTimeline::SetUp();
    lines.clear();
    balloonLog.clear();
    Value objects =
        Value(list({rec({{K::class_, "Camera"}, {K::name, "camera"}}),
                    rec({{K::class_, "Sprite"}, {K::name, "speaker"}, {K::x, 300}, {K::y, 400}})}));
    level = buildLevel(record({{"objects", objects}, {"values", rec({{"levelDuration", 60000}})}}));
    speaker = first(invoke(Value(level), "getSpriteExt", Value("speaker")));
    camera = first(invoke(Value(level), "getSpriteExt", Value("camera")));
    giveBalloons(speaker);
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

  // Balloon operations on a plain node, by the names the message tasks call: each balloon is a
  // child sprite registered under its dialog id (else text id); a hidden one fades out over
  // kPopOut and is then gone.
  void giveBalloons(const Value& owner) {
    Table& o = *owner.asTable();
    o.set(Value("balloons"), Value(Table::make()));
    auto show = [this](const char* kind) {
      return fn([this, kind](Args a) -> Values {
        Value self = arg(a, 0), desc = arg(a, 1);
        Value key = desc["dialogId"].isNil() ? desc["textId"] : desc["dialogId"];
        Value b = first(invoke(self, "addChild", rec({{K::class_, "Sprite"}, {K::name, key}})));
        self["balloons"].asTable()->set(key, b);
        balloonLog.push_back(std::string(kind) + " " + toText(key));
        return {b};
      });
    };
    o.set(Value("showMessageDialog"), show("message"));
    o.set(Value("showOkMessage"), show("ok"));
    o.set(Value("showYesNoMessage"), show("yesno"));
    o.set(Value("findMessageDialog"), fn([](Args a) -> Values {
            Value x = arg(a, 1);
            Value key = x.isTable() ? x[K::name] : x;
            Value b = arg(a, 0)["balloons"][key];
            return {b.isTable() && !b[K::__deleted].truthy() ? b : Value()};
          }));
    o.set(Value("hideMessageDialog"), fn([this](Args a) -> Values {
            Value b = first(invoke(arg(a, 0), "findMessageDialog", arg(a, 1)));
            if (!b.isTable() || b["hiding"].truthy()) return {};
            b.asTable()->set(Value("hiding"), true);
            balloonLog.push_back("hide " + toText(b[K::name]));
            animateSteps(asNode(b), {rec({{"duration", kPopOut}, {"alpha", 0}, {"remove", true}})});
            return {};
          }));
    o.set(Value("removeMessageDialog"), fn([this](Args a) -> Values {
            Value b = first(invoke(arg(a, 0), "findMessageDialog", arg(a, 1)));
            if (GameNode* n = asNode(b)) {
              balloonLog.push_back("remove " + n->name);
              n->remove();
            }
            return {};
          }));
  }

  Ref<Level> level;
  Value speaker, camera;
  std::vector<std::string> balloonLog;

 private:
  int played_ = 0;
};

}  // namespace lo::testing
