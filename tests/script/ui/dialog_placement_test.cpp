// Where dialogs land on screens of every shape: every dialog declared `autoCenter` draws centred
// and inside the screen; the upgrade shop's play button lies inside the screen once it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

struct Box {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  bool empty() const { return right < left; }
};

// What is drawn of a node and the visible nodes under it that have a size, on the screen, cut to
// the clip rectangles above them; with `leaveOutScreens`, a node as large as the screen (a
// backdrop, a shade) is left out.
Box drawnBox(GameNode& root, bool leaveOutScreens = false) {
  Box b;
  double sw = screen().unitWidth, sh = screen().unitHeight;
  auto corners = [](const GameNode& n, double l, double t, double w, double h, Box& into) {
    for (double px : {l, l + w})
      for (double py : {t, t + h}) {
        double x = px, y = py;
        n.toGlobal(x, y);
        into.left = std::min(into.left, x);
        into.right = std::max(into.right, x);
        into.top = std::min(into.top, y);
        into.bottom = std::max(into.bottom, y);
      }
  };
  for (GameNode* n = &root; n; n = n->getNext(&root)) {
    if (n->width <= 0 || n->height <= 0 || !n->shownInTree()) continue;
    if (leaveOutScreens && n->width >= sw && n->height >= sh) continue;
    double fx, fy;
    anchorFractions(n->anchor, fx, fy);
    Box own;
    corners(*n, -fx * n->width, -fy * n->height, n->width, n->height, own);
    for (GameNode* up = n; up; up = up->parent())
      if (const auto& c = up->clipRect) {
        Box clip;
        corners(*up, c->x, c->y, c->width, c->height, clip);
        own = {std::max(own.left, clip.left), std::max(own.top, clip.top),
               std::min(own.right, clip.right), std::min(own.bottom, clip.bottom)};
      }
    if (own.empty() || own.bottom < own.top) continue;
    b.left = std::min(b.left, own.left);
    b.right = std::max(b.right, own.right);
    b.top = std::min(b.top, own.top);
    b.bottom = std::max(b.bottom, own.bottom);
  }
  return b;
}

// The unit sizes of 4:3, 16:9 and 19.5:9 screens.
const std::vector<std::pair<double, double>> kScreens = {{2048, 1536}, {2731, 1536}, {3328, 1536}};

std::vector<std::string> autoCentredIds() {
  quietGame();
  std::vector<std::string> ids;
  globalTable("dialogs").forEach([&](const Value& k, const Value& v) {
    if (k.isString() && v.isTable() && v[Value("autoCenter")].truthy()) ids.push_back(k.str());
  });
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST(DialogPlacement, EveryAutoCentredDialogDrawsCentredInsideEveryScreen) {
  std::vector<std::string> ids = autoCentredIds();
  ASSERT_FALSE(ids.empty());
  for (auto [w, h] : kScreens)
    for (const std::string& id : ids) {
      SCOPED_TRACE(id + " at " + std::to_string(int(w)) + "x" + std::to_string(int(h)));
      quietGame();
      resizeScreen(w, h);
      scenes().switchTo("map");
      mainLoop().runFor(16);
      Ref<Dialog> d = scenes().createDialog(Value(id));
      ASSERT_TRUE(d);
      if (Value(d)[Value("setup")].isCallable()) invoke(Value(d), "setup");
      scenes().openDialog(*d);
      mainLoop().runFor(1000);
      Box b = drawnBox(*d, true);
      if (b.empty()) continue;  // draws nothing of a size yet (the subtitles before a line)
      EXPECT_NEAR((b.left + b.right) / 2, w / 2, 4);
      EXPECT_NEAR((b.top + b.bottom) / 2, h / 2, 4);
      EXPECT_GE(b.left, -1);
      EXPECT_LE(b.right, w + 1);
      EXPECT_GE(b.top, -1);
      EXPECT_LE(b.bottom, h + 1);
    }
}

TEST(DialogPlacement, TheShopsPlayButtonIsInsideEveryScreen) {
  for (auto [w, h] : kScreens) {
    SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
    quietGame();
    resizeScreen(w, h);
    scenes().switchTo("map");
    mainLoop().runFor(16);
    Ref<Dialog> shop = scenes().createDialog(Value("shopDialog"));
    ASSERT_TRUE(shop);
    Value info = Value(record({{"seasonID", 2}, {"chapterID", 1}, {"levelID", 2}, {"bonusID", 0}}));
    invoke(Value(shop), "open", info);
    scenes().openDialog(*shop);
    mainLoop().runFor(600);
    auto* play = dynamic_cast<GameNode*>(shop->get(Value("playButton")).asTable());
    ASSERT_TRUE(play);
    Box b = drawnBox(*play);
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.left, 0);
    EXPECT_LE(b.right, w);
    EXPECT_GE(b.top, 0);
    EXPECT_LE(b.bottom, h);
  }
}

}  // namespace
}  // namespace lo::test
