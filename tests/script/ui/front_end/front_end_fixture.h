// The whole game booted over a data folder of the test's own, with clicks on nodes through the one
// input path and restarts that keep the folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "tests/script/game_test_support.h"

namespace lo::testing {

class FrontEndTest : public GameTest {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("lorisa-front-end-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("LORISA_DATA_DIR", folder.c_str(), 1);
    GameTest::SetUp();
  }
  void TearDown() override {
    ::unsetenv("LORISA_DATA_DIR");
    std::filesystem::remove_all(folder);
  }
  // A click at the node's centre on the screen, played through the input queue.
  static void click(const Value& node) {
    GameNode* n = asNode(node);
    ASSERT_NE(n, nullptr);
    double x = 0, y = 0;
    n->toGlobal(x, y);
    mainLoop().queueClick(mainLoop().now() + 1, x, y);
    run(48);
  }
  static Value child(const Value& node, const char* name) {
    GameNode* n = asNode(node);
    GameNode* c = n ? n->findChild(name) : nullptr;
    return c ? Value(static_cast<Table*>(c)) : Value();
  }
  static Value dialog(const char* id) {
    Dialog* d = scenes().findDialog(id);
    return d ? Value(static_cast<Table*>(d)) : Value();
  }
  static Value open(const char* id) {
    Value d = first(invoke(global("scene"), "createDialog", Value(id)));
    invoke(global("scene"), "openDialog", d);
    return d;
  }
  std::filesystem::path folder;
};

}  // namespace lo::testing
