/*
 * Builds `QF.settings` from defaults overlaid with the saved record, and gives it the function
 * that writes it back to the save store.
 */
#include "platform/settings.h"

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/save_store.h"

namespace lo {

namespace {

const char* const kSettingsRecord = "settings";

}  // namespace

void installSettings() {
  Table& qf = globalTable("QF");
  auto settings = record({{Value("soundvolume"), global("defaultSoundVolume")},
                          {Value("musicvolume"), global("defaultMusicVolume")},
                          {Value("fullscreen"), Value(false)},
                          {Value("language"), Value("en")},
                          {Value("languageSet"), Value(false)}});
  Value saved = saveStore().load(kSettingsRecord);
  // Saved values win; keys the record lacks keep their defaults.
  if (Table* t = saved.asTable())
    t->forEach([&](const Value& k, const Value& v) { settings->rawset(k, v); });
  // Defined after the overlay, so a saved key of this name cannot replace it. The table is looked
  // up again at each save, which covers a replaced `QF.settings`.
  defineFunction(*settings, "saveToRegistry", [](Args) -> Values {
    Table* s = global("QF.settings").asTable();
    if (!s) return one(false);
    return one(saveStore().save(kSettingsRecord, Value(savedFields(*s, {}, "QF.settings"))));
  });
  qf.rawset(Value("settings"), Value(settings));
}

}  // namespace lo
