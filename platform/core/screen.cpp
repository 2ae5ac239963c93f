/*
 * Keeps one process-wide set of screen metrics and gives scripts getters on `QF` that read the
 * live values at each call. A change of size or of the full-screen switch is stored first and the
 * dialogs are laid out after it, so layout code sees the new values.
 */
#include "platform/core/screen.h"

#include <algorithm>

#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/scene.h"

namespace lo {

Screen& screen() {
  static Screen s;
  return s;
}

void resizeScreen(double unitWidth, double unitHeight) {
  screen().unitWidth = unitWidth;
  screen().unitHeight = unitHeight;
  screen().safeAreaRight = unitWidth;
  scenes().layoutAll();
}

double lerpBasedOnAR(double a, double b) {
  const Screen& s = screen();
  // With the default range, 2048 x 1536 gives t = 0 and so a, while a ratio of 1.75 gives t = 0.5,
  // halfway to b. A height of 0 counts as the narrowest ratio.
  double ar = s.unitHeight > 0 ? s.unitWidth / s.unitHeight : s.minAspectRatio;
  double span = s.maxAspectRatio - s.minAspectRatio;
  double t = span > 0 ? std::clamp((ar - s.minAspectRatio) / span, 0.0, 1.0) : 0;
  return a + (b - a) * t;
}

void installScreen() {
  screen() = Screen();
  Table& qf = globalTable("QF");
  auto metric = [&](const char* name, double Screen::*member) {
    qf.rawset(Value(name),
              fn([member](Args) -> Values { return {Value(screen().*member)}; }, name));
  };
  metric("getUnitWidth", &Screen::unitWidth);
  metric("getUnitHeight", &Screen::unitHeight);
  metric("getMinAspectRatio", &Screen::minAspectRatio);
  metric("getMaxAspectRatio", &Screen::maxAspectRatio);
  metric("getSafeAreaLeft", &Screen::safeAreaLeft);
  metric("getSafeAreaRight", &Screen::safeAreaRight);
  defineFunction(qf, "lerpBasedOnAR", [](Args a) -> Values {
    return {Value(lerpBasedOnAR(arg(a, 0).asNumber(), arg(a, 1).asNumber()))};
  });
  defineFunction(qf, "setFullScreenTo", [](Args a) {
    recordCall("screen", "setFullScreenTo", a);
    screen().fullScreen = arg(a, 0).truthy();
    scenes().layoutAll();
  });
}

}  // namespace lo
