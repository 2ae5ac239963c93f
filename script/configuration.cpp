#include "script/configuration.h"

#include "engine/runtime.h"

namespace lo {

void installConfiguration() {
  auto names = list({Value("gameplay_chapter1_sebastian"), Value("gameplay_chapter2_rural"),
                     Value("gameplay_chapter3_indian"), Value("gameplay_chapter4_japanese"),
                     Value("gameplay_chapter5_beach"), Value("gameplay_chapter6_sebastian")});
  setGlobal("WISP", Value(record({{Value("locationNames"), Value(names)},
                                  {Value("valuesFile"), Value("script\\Values")},
                                  {Value("typesFile"), Value("script\\CustomerTypes")},
                                  {Value("layoutPath"), Value("locations\\{0}\\layout")},
                                  {Value("defaultsPath"), Value("locations\\{0}\\gameplay")},
                                  {Value("chapterPath"), Value("chapters\\season02\\chapter{0}\\")},
                                  {Value("levelPath"), Value("\\gameplay")}})));
  setGlobal("SPLASH_FADE_IN_TIME", Value(500));
  setGlobal("SPLASH_DISPLAY_TIME", Value(500));
  setGlobal("SPLASH_FADE_OUT_TIME", Value(2500));
  setGlobal("onlinePartnerName", Value("quillfern"));
  setGlobal("additionalNoticeLine", Value(""));
  setGlobal("saveDataAppend", Value("quillfern/lorisa"));
  setGlobal("saveDataLocalOnly", Value(true));
}

}  // namespace lo
