// The paper doll: its slot rules, and its pictures with and without a renderer, copied only to
// the fixed name in the data folder.
#include "platform/profile/paper_doll.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/scene.h"
#include "platform/platform.h"
#include "platform/profile/save_store.h"
#include "platform/render/renderer.h"

namespace lo {
namespace {

namespace fs = std::filesystem;

// Boots the platform and places one doll in the middle of a bare scene. Assertions are recorded,
// not raised, so a test can count and read them.
class PaperDollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bootPlatform(1);
    rt().assertMode = AssertMode::Record;
    rt().quiet = true;
    auto item = [](const char* name, const char* slot) {
      return Value(record({{"name", name}, {"category", slot}}));
    };
    // `dollCategories` holds the names of global lists, not the lists themselves. Each item's
    // `category` is the slot it goes into.
    setGlobal("dollCategories", Value(list({Value("probeItems")})));
    setGlobal("probeItems",
              Value(list({item("Dress", "dress"), item("Top", "top"), item("Skirt", "bottom"),
                          item("Hat", "accessory"), item("Tall", "body")})));
    globalTable("scenes").rawset(Value("probe"), Value(record({{"class", "Scene"}})));
    // The scene has to be declared before the switch, and be current before the doll can be added
    // to it.
    scenes().switchTo("probe");
    Ref<GameNode> made = makeNode("PaperDoll");
    doll = Value(static_cast<Table*>(made.get()));
    made->x = 1024;
    made->y = 768;
    scenes().current()->addChild(made);
  }
  void TearDown() override {
    // The folder setting is cleared before the folder goes, so no later test writes to a path that
    // has been deleted. `folder` stays empty in tests that never call `useFolder`, and nothing is
    // removed then.
    setDataFolder("");
    if (!folder.empty()) fs::remove_all(folder);
  }
  std::string inSlot(const char* slot) { return toText(first(invoke(doll, "itemInSlot", slot))); }
  // Runs the three steps in order: request the picture, show it on a holder sprite, and save it
  // under the key by which the tests look it up in `keptPictures()`.
  void photograph() {
    invoke(doll, "requestScreenshot", Value());
    Value holder(static_cast<Table*>(makeNode("Sprite").get()));
    invoke(doll, "showScreenshot", holder);
    invoke(doll, "saveScreenshot", holder, "screenshot_facebook");
  }
  void useFolder() {
    std::string templ = (fs::temp_directory_path() / "lorisa-doll-XXXXXX").string();
    // `mkdtemp` replaces the X's in place, so it needs the string's own writable buffer, and
    // `templ` holds the real path only after the call.
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    folder = templ;
    setDataFolder(folder.string());
  }
  Value doll;
  fs::path folder;
};

// A dress empties both the top and the bottom slot, and a bottom empties the dress slot; the
// accessory is left alone throughout.
TEST_F(PaperDollTest, ADressAndSeparatesTakeEachOthersPlace) {
  invoke(doll, "equipItem", kBaseBody);
  invoke(doll, "equipItem", "Top");
  invoke(doll, "equipItem", "Skirt");
  invoke(doll, "equipItem", "Hat");
  EXPECT_EQ(inSlot("top"), "Top");
  invoke(doll, "equipItem", "Dress");
  EXPECT_EQ(inSlot("dress"), "Dress");
  EXPECT_EQ(inSlot("top"), "");
  EXPECT_EQ(inSlot("bottom"), "");
  EXPECT_EQ(inSlot("accessory"), "Hat");
  invoke(doll, "equipItem", "Skirt");
  EXPECT_EQ(inSlot("dress"), "");
  EXPECT_TRUE(first(invoke(doll, "isEquipped", "Skirt")).truthy());
  // A body item takes the slot that the base body was put into.
  invoke(doll, "equipItem", "Tall");
  EXPECT_EQ(inSlot("body"), "Tall");
  invoke(doll, "clearSlot", "accessory");
  EXPECT_EQ(inSlot("accessory"), "");
  // Each slot is shown by a child node of the same name. Clearing the slot hides that node but
  // does not remove it.
  EXPECT_FALSE(asNode(first(invoke(doll, "findChild", "accessory")))->visible);
  // The picture's path is made from the item's name, here "Skirt".
  EXPECT_EQ(asNode(first(invoke(doll, "findChild", "bottom")))->image, "images/paperdoll/Skirt");
  EXPECT_FALSE(first(invoke(doll, "equipItem", "Cape")).truthy());
  // Exactly one assertion also shows that none of the changes above recorded any, the base body
  // included, though it is not in the item list.
  ASSERT_EQ(rt().assertions.size(), 1u);
  EXPECT_NE(rt().assertions[0].find("PaperDoll: no doll item named 'Cape'"), std::string::npos);
}

TEST_F(PaperDollTest, TheRendererTakesThePictureAndOnlyTheFixedFileIsWritten) {
  useFolder();
  // Headless: a picture without pixels, nothing to copy.
  photograph();
  // The picture counts as taken even without pixels, so `taken` alone doesn't tell whether there
  // is anything to copy.
  EXPECT_TRUE(keptPictures()["screenshot_facebook"].taken);
  EXPECT_FALSE(first(invoke(doll, "copyScreenshotToDesktop")).truthy());
  EXPECT_FALSE(fs::exists(folder / kDesktopPictureName));
  // With a renderer: a PNG of the doll's box, copied under the fixed name and nowhere else.
  std::string error;
  auto renderer = Renderer::offscreen(512, 384, error);
  ASSERT_TRUE(renderer) << error;
  invoke(doll, "equipItem", "Dress");
  photograph();
  const Picture& p = keptPictures()["screenshot_facebook"];
  ASSERT_GT(p.png.size(), 8u);
  // A PNG opens with an eight-byte signature whose second to fourth bytes spell its name, hence
  // the size check before it.
  EXPECT_EQ(p.png.substr(1, 3), "PNG");
  // The recorded width is that of the doll's box and is not held to the 512 pixels of the
  // renderer.
  EXPECT_DOUBLE_EQ(p.width, 700);
  EXPECT_TRUE(first(invoke(doll, "copyScreenshotToDesktop")).truthy());
  // Read as binary, so the comparison is byte for byte.
  std::ifstream in(folder / kDesktopPictureName, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, p.png);
  // A single entry in the folder proves that no second file was written under another name.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  // Without a data folder nothing is written at all.
  setDataFolder("");
  ::unsetenv("LORISA_DATA_DIR");
  // The folder setting and the environment variable are both gone by now, so neither can name a
  // place to write to, although a picture with pixels is still kept.
  EXPECT_FALSE(first(invoke(doll, "copyScreenshotToDesktop")).truthy());
  renderer.reset();
  photograph();
  // With the renderer gone, the new picture replaces the kept one, and the old pixels do not
  // linger under the key.
  EXPECT_TRUE(keptPictures()["screenshot_facebook"].png.empty());
}

}  // namespace
}  // namespace lo
