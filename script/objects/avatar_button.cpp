// AvatarButton: the button of one profile slot (avatar, name, level badge, selected look), used by
// the profile chooser, the title screen and the map.
#include <string>

#include "engine/runtime.h"
#include "platform/core/node.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"
#include "script/ui/declaration.h"

namespace lo {

namespace {

// Id 3 gives the picture ending in avatar_3 and, below, the text id AVATAR_NAME_3.
std::string avatarPicture(int id) {
  return "images/gui/screen_start/avatar_" + std::to_string(id);
}
std::string avatarName(int id) {
  return "AVATAR_NAME_" + std::to_string(id);
}

// Only nil takes the fallback; false, 0 and empty text are kept.
Value orDefault(const Value& v, Value fallback) {
  return v.isNil() ? fallback : v;
}

// Returns the child that addChild hands back, so init can keep it in a field and change it later.
Value add(const Value& self, const Value& declaration) {
  return first(invoke(self, "addChild", declaration));
}

// Reads the selected flag and both image fields, so these have to be set before the call. Without
// a background child it does nothing.
void showBackground(const Value& self) {
  Value image =
      self[K::selected].truthy() ? self[K::backgroundActive] : self[K::backgroundInactive];
  if (Table* bg = self[K::background].asTable()) bg->set(K::image, image);
}

// The base init runs first; the fields are then completed with defaults, the children built, and
// the pictures and texts filled in last.
void init(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  callSuper("AvatarButton", K::init, Args(std::array{self, arg(a, 0)}));
  Table& t = *self.asTable();
  t.set(K::id, orDefault(self[K::id], 1));
  // Turns a missing flag into a real false.
  t.set(K::selected, self[K::selected].truthy());
  t.set(K::backgroundActive,
        orDefault(self[K::backgroundActive], "images/gui/screen_start/avatar_background_selected"));
  t.set(K::backgroundInactive, orDefault(self[K::backgroundInactive],
                                         "images/gui/screen_start/avatar_background_regular"));
  // The picture given here is only a start value; showBackground replaces it below according to
  // the selected flag.
  t.set(K::background,
        add(self, decl({{"class", "BorderSprite"},
                        {"name", "background"},
                        {"width", 344},
                        {"height", 344},
                        {"image", "images/gui/screen_start/avatar_background_regular"},
                        {"border", 48},
                        {"anchor", "center"}})));
  t.set(K::avatar,
        add(self, decl({{"class", "Sprite"}, {"name", "avatar"}, {"anchor", "center"}})));
  t.set(K::nameLabel, add(self, decl({{"class", "Label"},
                                      {"name", "name_label"},
                                      {"y", 82.5},
                                      {"anchor", "center"},
                                      {"font", "fonts/corvella_content"},
                                      {"color0", 0xFFFFFF},
                                      {"color1", orDefault(self[K::labelColor], 0xFFFFFF)},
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
  // Two similar keys hold different nodes: levelLabel is the badge sprite, level_label the text
  // label inside it. The inner label has to be looked up by name because add returns only the
  // badge.
  t.set(K::levelLabel, badge);
  t.set(K::level_label, first(invoke(badge, "findChild", "level_label")));
  showBackground(self);
  // The picture and name come from avatarImage and avatarTextId, not from the id. A button built
  // with id 3 and neither field shows avatar 1 until updateProfileId is called.
  t.get(K::avatar).asTable()->set(
      K::image, orDefault(self[K::avatarImage], "images/gui/screen_start/avatar_1"));
  t.get(K::nameLabel).asTable()->set(K::textId, orDefault(self[K::avatarTextId], "AVATAR_NAME_1"));
  // The badge starts at 1 until updateLevel puts in the real level.
  t.get(K::level_label).asTable()->set(K::text, "1");
  t.set(K::reseted, false);
}

void setSelected(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  bool on = arg(a, 0).truthy();
  // Compares truthiness, so repeating the current state does not set the background image again.
  if (on == self[K::selected].truthy()) return;
  // The flag must change before showBackground, which picks the image from it.
  self.asTable()->set(K::selected, on);
  showBackground(self);
}

// Accepts a number or a text, since the value goes through toText. A button without the inner
// label is left alone.
void updateLevel(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  if (Table* label = self[K::level_label].asTable()) label->set(K::text, toText(arg(a, 0)));
}

// The id field keeps the argument as given, while picture and name use it as an integer with 1 as
// the fallback. Passing 4 shows avatar_4 and AVATAR_NAME_4 together, so the two cannot drift
// apart.
void updateProfileId(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  self.asTable()->set(K::id, arg(a, 0));
  int id = arg(a, 0).asInt(1);
  if (Table* avatar = self[K::avatar].asTable()) avatar->set(K::image, avatarPicture(id));
  if (Table* name = self[K::nameLabel].asTable()) name->set(K::textId, avatarName(id));
}

}  // namespace

// The methods are registered by name on a subclass of Button, so scripts reach them by these
// names; renaming one here breaks its callers.
void installAvatarButton() {
  scriptClass("AvatarButton", "Button")
      .method<GameNode>("init", init)
      .method<GameNode>("setSelected", setSelected)
      .method<GameNode>("updateLevel", updateLevel)
      .method<GameNode>("updateProfileId", updateProfileId);
}

}  // namespace lo
