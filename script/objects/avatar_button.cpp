// AvatarButton: the button of one profile slot (avatar, name, level badge, selected look), used by
// the profile chooser, the title screen and the map.
#include <string>

#include "engine/runtime.h"
#include "platform/node.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"
#include "script/ui/declaration.h"

namespace lo {

namespace {

const Value kSelected{"selected"}, kBackgroundActive{"backgroundActive"},
    kBackgroundInactive{"backgroundInactive"}, kAvatarImage{"avatarImage"},
    kLabelColor{"labelColor"}, kAvatarTextId{"avatarTextId"}, kLevelLabel{"level_label"},
    kReseted{"reseted"}, kBackground{"background"}, kAvatar{"avatar"}, kNameLabel{"nameLabel"},
    kLevelBadge{"levelLabel"};

std::string avatarPicture(int id) {
  return "images/gui/screen_start/avatar_" + std::to_string(id);
}
std::string avatarName(int id) {
  return "AVATAR_NAME_" + std::to_string(id);
}

Value orDefault(const Value& v, Value fallback) {
  return v.isNil() ? fallback : v;
}

Value add(const Value& self, const Value& declaration) {
  return first(invoke(self, "addChild", declaration));
}

void showBackground(const Value& self) {
  Value image = self[kSelected].truthy() ? self[kBackgroundActive] : self[kBackgroundInactive];
  if (Table* bg = self[kBackground].asTable()) bg->set(K::image, image);
}

void init(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  callSuper("AvatarButton", K::init, Args(std::array{self, arg(a, 0)}));
  Table& t = *self.asTable();
  t.set(K::id, orDefault(self[K::id], 1));
  t.set(kSelected, self[kSelected].truthy());
  t.set(kBackgroundActive,
        orDefault(self[kBackgroundActive], "images/gui/screen_start/avatar_background_selected"));
  t.set(kBackgroundInactive,
        orDefault(self[kBackgroundInactive], "images/gui/screen_start/avatar_background_regular"));
  t.set(kBackground, add(self, decl({{"class", "BorderSprite"},
                                     {"name", "background"},
                                     {"width", 344},
                                     {"height", 344},
                                     {"image", "images/gui/screen_start/avatar_background_regular"},
                                     {"border", 48},
                                     {"anchor", "center"}})));
  t.set(kAvatar, add(self, decl({{"class", "Sprite"}, {"name", "avatar"}, {"anchor", "center"}})));
  t.set(kNameLabel, add(self, decl({{"class", "Label"},
                                    {"name", "name_label"},
                                    {"y", 82.5},
                                    {"anchor", "center"},
                                    {"font", "fonts/corvella_content"},
                                    {"color0", 0xFFFFFF},
                                    {"color1", orDefault(self[kLabelColor], 0xFFFFFF)},
                                    {"textSize", 45}})));
  Value badge =
      add(self, withChildren(decl({{"class", "Sprite"},
                                   {"image", "images/gui/screen_start/avatar_level_blimp"},
                                   {"anchor", "center"},
                                   {"x", -120},
                                   {"y", -120}}),
                             {decl({{"class", "Label"},
                                    {"name", "level_label"},
                                    {"x", -3},
                                    {"y", -6},
                                    {"anchor", "center"},
                                    {"font", "fonts/corvella_number_large"},
                                    {"color0", 0xFFFFFF},
                                    {"color1", 0x90149B},
                                    {"textSize", 40},
                                    {"textId", "SAVE_SLOT_LEVEL_FMT"}})}));
  t.set(kLevelBadge, badge);
  t.set(kLevelLabel, first(invoke(badge, "findChild", "level_label")));
  showBackground(self);
  t.get(kAvatar).asTable()->set(K::image,
                                orDefault(self[kAvatarImage], "images/gui/screen_start/avatar_1"));
  t.get(kNameLabel).asTable()->set(K::textId, orDefault(self[kAvatarTextId], "AVATAR_NAME_1"));
  t.get(kLevelLabel).asTable()->set(K::text, "1");
  t.set(kReseted, false);
}

void setSelected(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  bool on = arg(a, 0).truthy();
  if (on == self[kSelected].truthy()) return;
  self.asTable()->set(kSelected, on);
  showBackground(self);
}

void updateLevel(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  if (Table* label = self[kLevelLabel].asTable()) label->set(K::text, toText(arg(a, 0)));
}

void updateProfileId(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  self.asTable()->set(K::id, arg(a, 0));
  int id = arg(a, 0).asInt(1);
  if (Table* avatar = self[kAvatar].asTable()) avatar->set(K::image, avatarPicture(id));
  if (Table* name = self[kNameLabel].asTable()) name->set(K::textId, avatarName(id));
}

}  // namespace

void installAvatarButton() {
  scriptClass("AvatarButton", "Button")
      .method<GameNode>("init", init)
      .method<GameNode>("setSelected", setSelected)
      .method<GameNode>("updateLevel", updateLevel)
      .method<GameNode>("updateProfileId", updateProfileId);
}

}  // namespace lo
