// Where dialogs land on screens of every shape: the upgrade shop's play button lies inside the
// screen once it opens.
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

// What is drawn of a node and the visible nodes under it that have a size, on the screen.
Box drawnBox(GameNode& root) {
  Box b;
  for (GameNode* n = &root; n; n = n->getNext(&root)) {
    if (n->width <= 0 || n->height <= 0 || !n->shownInTree()) continue;
    double fx, fy;
    anchorFractions(n->anchor, fx, fy);
    for (double cx : {-fx, 1 - fx})
      for (double cy : {-fy, 1 - fy}) {
        double px = cx * n->width, py = cy * n->height;
        n->toGlobal(px, py);
        b.left = std::min(b.left, px);
        b.right = std::max(b.right, px);
        b.top = std::min(b.top, py);
        b.bottom = std::max(b.bottom, py);
      }
  }
  return b;
}

// The unit sizes of 4:3, 16:9 and 19.5:9 screens.
const std::vector<std::pair<double, double>> kScreens = {{2048, 1536}, {2731, 1536}, {3328, 1536}};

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
