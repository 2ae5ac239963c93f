#include "platform/settings.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/call_log.h"

namespace lo {

void installSettings() {
  Table& qf = globalTable("QF");
  auto settings = record({{Value("soundvolume"), global("defaultSoundVolume")},
                          {Value("musicvolume"), global("defaultMusicVolume")},
                          {Value("fullscreen"), Value(false)},
                          {Value("language"), Value("en")},
                          {Value("languageSet"), Value(false)}});
  recordedService(*settings, "saveToRegistry", "settings");
  qf.rawset(Value("settings"), Value(settings));
}

}  // namespace lo
