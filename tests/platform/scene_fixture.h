// Test support for scenes: the current scene's alpha and id, and a map scene with a dialog
// class whose hooks are written down.
#pragma once

#include <string>

#include "engine/class_registry.h"
#include "platform/core/scene.h"
#include "tests/platform/platform_fixture.h"

namespace lo::testing {

inline double sceneAlpha() {
  return scenes().current()->alpha;
}
inline std::string sceneId() {
  return scenes().current() ? scenes().current()->sceneId : "";
}

class DialogLife : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ClassDef cls = scriptClass("LifeDialog", "TorDialog");
    for (const char* hook : {"onShow", "onHide"}) {
      std::string h = hook;
      cls.method(hook, [this, h](Args) -> Values {
        log.push_back(h);
        return {};
      });
    }
    cls.method("onTick", [this](Args) -> Values {
      ++ticks;
      return {};
    });
    globalTable("dialogs").rawset(Value("life"), rec({{"class", "LifeDialog"}}));
    scenes().switchTo("map");
    scene = global("scene");
  }
  Value make() { return first(invoke(scene, "createDialog", Value("life"))); }
  bool has() { return first(invoke(scene, "hasDialog", Value("life"))).truthy(); }
  Value scene;
  int ticks = 0;
};

}  // namespace lo::testing
