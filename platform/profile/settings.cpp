/*
 * Builds the QF.settings table from defaults, lays the saved record over them, publishes it and
 * then puts its values into the audio, the screen and the texts. Saving runs the other way: the
 * script calls saveToRegistry, which hands the table's savable fields to the store.
 */
#include "platform/profile/settings.h"

#include <filesystem>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/audio.h"
#include "platform/core/screen.h"
#include "platform/core/text.h"
#include "platform/profile/save_store.h"

namespace lo {

namespace {

const char* const kSettingsRecord = "settings";

// The stored volumes, window mode and language take effect; a language without texts in the
// content leaves the texts as they are.
void applySettings(Table& s) {
  audio().sampleVolume = s.rawget(Value("soundvolume")).asNumber(1);
  audio().streamVolume = s.rawget(Value("musicvolume")).asNumber(1);
  // The number test makes a stored 0 mean windowed, whatever truthy() says of it.
  screen().fullScreen =
      s.rawget(Value("fullscreen")).truthy() && s.rawget(Value("fullscreen")).asNumber(1) != 0;
  std::string code = toText(s.rawget(Value("language")));
  if (!isSupportedLocale(code)) code = "en_US";
  if (std::filesystem::exists(contentFile("texts/" + code)) &&
      std::filesystem::exists(contentFile("texts/en_US")))
    loadLocale(code);
}

}  // namespace

void installSettings() {
  Table& qf = globalTable("QF");
  auto settings = record({{Value("soundvolume"), global("defaultSoundVolume")},
                          {Value("musicvolume"), global("defaultMusicVolume")},
                          {Value("fullscreen"), Value(false)},
                          {Value("language"), Value("en_US")},
                          {Value("languageSet"), Value(false)}});
  Value saved = saveStore().load(kSettingsRecord);
  // Runs over the defaults, so a key that the saved record lacks keeps its default.
  if (Table* t = saved.asTable())
    t->forEach([&](const Value& k, const Value& v) { settings->rawset(k, v); });
  // Defined after the merge, so a saved key of this name cannot replace the function.
  defineFunction(*settings, "saveToRegistry", [](Args) -> Values {
    Table* s = global("QF.settings").asTable();
    if (!s) return one(false);
    return one(saveStore().save(kSettingsRecord, Value(savedFields(*s, {}, "QF.settings"))));
  });
  qf.rawset(Value("settings"), Value(settings));
  applySettings(*settings);
}

}  // namespace lo
