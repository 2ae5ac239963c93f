// A playing level in the game scene with minigame definitions of the test's own, and the player's
// gestures on a panel's controls: a press, a hold and a drag, all through the scripted input.
#pragma once

#include <string>

#include "platform/core/audio.h"
#include "platform/core/call_log.h"
#include "platform/core/dialog.h"
#include "platform/core/input.h"
#include "tests/script/stations/station_fixture.h"

namespace lo::test {

struct Point {
  double x = 0, y = 0;
};

class MinigameLevel : public StationLevel {
 protected:
  void SetUp() override {
    StationLevel::SetUp();
    level = build();
    mainLoop().tick(16);
  }
  // The level: the stations' entrance and exit, with the quick bonus of 20 within 3 s.
  virtual Ref<Level> build() {
    return play({}, {}, {}, {{"minigameQuickBonusTime", 3000}, {"minigameQuickBonus", 20}});
  }

  // Files a definition under `minigames`.
  static void define(const char* id, std::initializer_list<Value> items, bool sequential = false) {
    globalTable("minigames")
        .rawset(Value(id), rec({{"class", "MiniGame"},
                                {"sequential", sequential},
                                {"items", Value(list(items))}}));
  }
  static Value button(double x, Extra extra = {}) {
    Value item = rec({{"type", "Button"}, {"x", x}, {"y", 0}});
    for (const auto& [k, v] : extra) item.asTable()->rawset(k, v);
    return item;
  }

  Value open(const char* id) {
    return first(invoke(Value(level), "createMiniGame", id, pointValue(1024, 768)));
  }

  static Point at(const Value& node) {
    Point p;
    asNode(node)->toGlobal(p.x, p.y);
    return p;
  }
  // A click on the node, in the next frame.
  static void press(const Value& node) {
    Point p = at(node);
    mainLoop().queueClick(mainLoop().now() + 16, p.x, p.y);
    mainLoop().tick(16);
  }
  // A press on the node held down from the next frame on.
  static void holdDown(const Value& node) {
    Point p = at(node);
    mainLoop().queueMouseDown(mainLoop().now() + 16, p.x, p.y);
    mainLoop().tick(16);
  }
  static void release(Point p = {}) {
    mainLoop().queueRelease(mainLoop().now() + 16, p.x, p.y);
    mainLoop().tick(16);
  }
  // The pointer moves to a point of the node's space, then a frame passes.
  static void moveTo(const Value& space, double x, double y = 0) {
    asNode(space)->toGlobal(x, y);
    mainLoop().queueMove(mainLoop().now() + 16, x, y);
    mainLoop().tick(16);
  }
  // The frames until the dialog has closed.
  static int framesToClose(const Value& dialog) {
    int n = 0;
    while (!gone(dialog) && n < 10000) {
      mainLoop().tick(16);
      ++n;
    }
    return n;
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) mainLoop().tick(16);
  }

  // The element built for the definition's item number i.
  static Value element(const Value& dialog, int i) { return dialog["items"][i]["element"]; }
  static bool shown(const Value& node) { return asNode(node)->shownInTree(); }
  static bool gone(const Value& dialog) { return asNode(dialog)->deleted; }

  // The quick bonuses floated so far.
  static int bonusFloaters() {
    Table* req = global("floaterManager")["requests"].asTable();
    int n = 0;
    for (size_t i = 1; req && i <= req->length(); ++i)
      if (req->rawget(Value(double(i)))[2]["textId"] == Value("QUICK_BONUS")) ++n;
    return n;
  }

  Ref<Level> level;
};

}  // namespace lo::test
