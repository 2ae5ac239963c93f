// The profile avatar button: background by selection, picture and name by profile, level badge.
#include "platform/core/node_builder.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

using AvatarButton = LevelTest;

// Without an id or a level in the record the button starts at profile 1 and level 1. The picture
// path and the name's text id are both formed from the profile id.
TEST_F(AvatarButton, ShowsItsProfileAndSwitchesItsBackgroundOnlyOnAChange) {
  Ref<GameNode> made =
      buildNode(record({{"class", "AvatarButton"}, {"labelColor", 0x123456}}).get());
  Value b(static_cast<Table*>(made.get()));
  EXPECT_EQ(b["id"], Value(1));
  EXPECT_EQ(b["reseted"], Value(false));
  // The children are fetched once and checked through the same values later, so the updates must
  // change these nodes and not put new ones in their place.
  Value bg = b["background"], avatar = b["avatar"], name = b["nameLabel"];
  EXPECT_EQ(bg["image"], Value("images/gui/screen_start/avatar_background_regular"));
  EXPECT_EQ(avatar["image"], Value("images/gui/screen_start/avatar_1"));
  EXPECT_EQ(name["textId"], Value("AVATAR_NAME_1"));
  EXPECT_EQ(name["color1"], Value(0x123456));
  EXPECT_EQ(b["level_label"]["text"], Value("1"));

  invoke(b, "setSelected", true);
  EXPECT_EQ(bg["image"], Value("images/gui/screen_start/avatar_background_selected"));
  // A marker no update would write: if the second setSelected(true) set the image again, the
  // marker would be gone.
  bg.asTable()->set(Value("image"), "touched");
  invoke(b, "setSelected", true);
  EXPECT_EQ(bg["image"], Value("touched")) << "the same value changes nothing";
  invoke(b, "setSelected", false);
  EXPECT_EQ(bg["image"], Value("images/gui/screen_start/avatar_background_regular"));

  invoke(b, "updateLevel", 12);
  EXPECT_EQ(b["level_label"]["text"], Value("12"));
  // One call moves the id, the picture and the name together; the level badge has its own call.
  invoke(b, "updateProfileId", 4);
  EXPECT_EQ(b["id"], Value(4));
  EXPECT_EQ(avatar["image"], Value("images/gui/screen_start/avatar_4"));
  EXPECT_EQ(name["textId"], Value("AVATAR_NAME_4"));

  // A selected flag in the record takes effect while the node is built, without a call to
  // setSelected.
  Ref<GameNode> plain = buildNode(record({{"class", "AvatarButton"}, {"selected", true}}).get());
  Value p(static_cast<Table*>(plain.get()));
  EXPECT_EQ(p["background"]["image"], Value("images/gui/screen_start/avatar_background_selected"));
  EXPECT_EQ(p["nameLabel"]["color1"], Value(0xFFFFFF)) << "white without a labelColor";
}

}  // namespace
}  // namespace lo::test
