/*
 * Keeps the whole count in fields of the dialog: the final score, the star thresholds and the time
 * counted so far. `setUp` copies the first two from the running level and zeroes the time, `tick`
 * adds each frame's ms to it, and the continue button can jump it to the end. After each such
 * change `showCount` works out the label and the stars afresh from those fields.
 */
#include "platform/level/level_done_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/class_registry.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/keys.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"

namespace lo {

namespace {

Dialog* dialogOf(const Value& node) {
  GameNode* n = asNode(node);
  while (n && !dynamic_cast<Dialog*>(n)) n = n->parent();
  return static_cast<Dialog*>(n);
}

double threshold(const Dialog& d, int star) {
  return d.get(Value("star" + std::to_string(star) + "Score")).asNumber(0);
}

void showCount(Dialog& d) {
  double final = d.get(K::finalScore).asNumber();
  // At 500 of 2000 ms a final score of 1250 shows floor(312.5) = 312. The cap at 1 keeps a last
  // frame that overshoots from showing more than the final score.
  double fraction = std::min(1.0, d.get(K::countedTime).asNumber() / kScoreCountMs);
  double shown = std::floor(final * fraction);
  d.set(K::shownScore, shown);
  if (GameNode* label = d.findChild("scoreLabel")) label->text = numberText(shown);
  for (int i = 1; i <= 3; ++i) {
    GameNode* star = d.findChild("star" + std::to_string(i));
    double t = threshold(d, i);
    // A threshold of 0 hides its star for good; without the first test the star would show from
    // the start.
    if (star) star->visible = t > 0 && shown >= t;
  }
}

bool counting(const Dialog& d) {
  return d.get(K::countedTime).asNumber() < kScoreCountMs;
}

void onContinue(Dialog& d) {
  if (counting(d)) {
    // The full time makes `counting` false, so this click ends the count and a later one can close
    // the dialog.
    d.set(K::countedTime, kScoreCountMs);
    showCount(d);
    return;
  }
  if (d.get(K::closeOnContinue).truthy()) closeDialog(d);
}

void wire(Dialog& d, const char* button, void (*action)(Dialog&)) {
  GameNode* b = d.findChild(button);
  if (!b) return;
  // The handler looks its dialog up from the clicked node, so it holds no pointer to `d`.
  b->rawset(Value("onClick"), fn(
                                  [action](Args a) {
                                    if (Dialog* owner = dialogOf(arg(a, 0))) action(*owner);
                                  },
                                  button));
}

void setUp(Dialog& d, Args) {
  Level* level = currentLevel();
  Value lv = level ? Value(static_cast<Table*>(level)) : Value();
  d.set(K::finalScore, lv.isTable() ? lv[Value("score")].asNumber(0) : 0);
  for (int i = 1; i <= 3; ++i) {
    Value key("star" + std::to_string(i) + "Score");
    d.set(key, lv.isTable() ? lv[key].asNumber(0) : 0);
  }
  d.set(K::countedTime, 0);
  showCount(d);
  wire(d, "button_continue", onContinue);
  wire(d, "button_retry", [](Dialog& owner) {
    Value scene = global("scene");
    if (scene.isTable() && scene[Value("retryLevelClicked")].isCallable())
      invoke(scene, "retryLevelClicked");
    // The dialog closes whether or not the scene has a retry handler.
    closeDialog(owner);
  });
}

void tick(Dialog& d, Args a) {
  if (!counting(d)) return;
  d.set(K::countedTime, d.get(K::countedTime).asNumber() + arg(a, 0).asNumber());
  showCount(d);
}

}  // namespace

void installLevelDoneDialogClass() {
  nativeClass<Dialog>("LevelDoneDialog", "TorDialog")
      .method<Dialog>("init", setUp)
      .method<Dialog>("tick", tick)
      .method<Dialog>("onTick", tick)
      .method<Dialog>("continue", [](Dialog& d, Args) { onContinue(d); });
}

}  // namespace lo
