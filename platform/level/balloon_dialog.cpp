/*
 * Sizes a speech balloon around its message label and takes it from hidden to shown to removed.
 * Init lays it out and leaves it invisible, show makes it visible and grows it, and hide queues a
 * wait and a shrink whose last step calls removeNow. The shown, hiding and deleted flags decide
 * which calls still act. calcMessagePosition reads the height that layout writes, so layout has to
 * run before balloons are stacked.
 */
#include "platform/level/balloon_dialog.h"

#include <algorithm>
#include <cmath>

#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/keys.h"
#include "platform/core/node_walk.h"

namespace lo {

namespace {

// Lines of text the label wraps to, at half an em per character.
double lineCount(const GameNode& label, double width, double size, double maxLines) {
  double chars = double(label.text.size());
  // At width 400 and size 32 a line holds 400 / 16 = 25 characters, so 60 characters give
  // ceil(2.4) = 3 lines. The minimums of 1 keep a very narrow label from dividing by zero and give
  // an empty text one line.
  double perLine = std::max(1.0, std::floor(width / (size * 0.5)));
  double lines = std::max(1.0, std::ceil(chars / perLine));
  return maxLines > 0 ? std::min(lines, maxLines) : lines;
}

// Unregisters the balloon from its owner under every id it is kept under.
void leaveOwner(BalloonDialog& b) {
  Table* reg = b.get(K::owner)[K::messageDialogs].asTable();
  if (!reg) return;
  // Ids are gathered first and cleared afterwards, so the registry is not changed while forEach
  // walks it.
  std::vector<Value> ids;
  reg->forEach([&](const Value& id, const Value& v) {
    if (v.asTable() == &b) ids.push_back(id);
  });
  for (const Value& id : ids) reg->rawset(id, Value());
}

// Works down the whole subtree, since layout makes the label clickable in its own right.
void untouchable(GameNode& n) {
  n.clickable = false;
  for (const auto& c : n.children()) untouchable(*c);
}

Values initBalloon(BalloonDialog& self, Args) {
  if (Table* content = self.get(K::content).asTable()) {
    Ref<GameNode> node = newChildFrom(self, content, "Sprite");
    if (node && node->name.empty()) node->name = "content";
  }
  GameNode* label = self.findChild("message");
  if (label && label->text.empty() && !self.textId.empty()) label->setTextId(self.textId);
  self.visible = false;
  self.clickable = true;
  self.layout();
  return {};
}

}  // namespace

void BalloonDialog::layout() {
  GameNode* label = findChild("message");
  double top = number(*this, K::topPadding, 25), side = number(*this, K::sidePadding, 20),
         bottom = number(*this, K::bottomPadding, 20);
  double textWidth = kDefaultMessageBalloonWidth, textHeight = 0;
  if (label) {
    double size = number(*label, K::textSize, 32);
    textWidth = number(*label, K::maxWidth, textWidth);
    textHeight =
        lineCount(*label, textWidth, size, number(*this, K::maxLineCount, 4)) * size * 1.25;
    label->width = textWidth;
    label->height = textHeight;
    label->clickable = true;
    label->y = top;
  }
  // With the default paddings, three lines at size 32 make 3 * 32 * 1.25 = 120, so a box with text
  // width 400 is 440 wide and 25 + 120 + 20 = 165 high.
  width = textWidth + 2 * side;
  height = top + textHeight + bottom;
  GameNode* tip = findChild("tip");
  if (!tip) {
    Ref<GameNode> made = makeNode("Sprite");
    made->name = "tip";
    addChild(made);
    tip = made.get();
  }
  Value type = get(K::tipType), tipSide = get(K::tipSide);
  tip->image = "balloon_tip_" + (type.isString() ? type.str() : std::string("point"));
  double tx = 0;
  if (tipSide == Value("left")) tx = -width / 4;
  if (tipSide == Value("right")) tx = width / 4;
  // An explicit tipX wins over the side; in a box 440 wide, left gives -110 and no side gives 0.
  tip->x = get(K::tipX).asNumber(tx);
  tip->y = height;
}

void BalloonDialog::show() {
  if (deleted) return;
  shown = true;
  hiding = false;
  visible = true;
  if (get(K::doPopIn).isFalse()) return;
  scaleX = scaleY = 0.01;
  animateSteps(
      this,
      {Value(record({{K::duration, kBalloonPopMs}, {K::scale, 1}, {K::ease, "easeInOvershoot"}}))});
}

void BalloonDialog::hide(double delayMs) {
  if (deleted || hiding) return;
  hiding = true;
  // Taps stop at the start of the delay, not when the shrink begins.
  untouchable(*this);
  Value gone = fn([](Args a) -> Values {
    if (auto* b = dynamic_cast<BalloonDialog*>(arg(a, 0).asTable())) b->removeNow();
    return {};
  });
  // Without a pop-out the step stays in the list with length 0, because it carries the call that
  // removes the balloon.
  double popMs = get(K::doPopOut).isFalse() ? 0 : kBalloonPopMs;
  animateSteps(
      this, {Value(record({{K::duration, std::max(0.0, delayMs)}})),
             Value(record(
                 {{K::duration, popMs}, {K::scale, 0.01}, {K::ease, "easeIn"}, {K::call, gone}}))});
}

void BalloonDialog::removeNow() {
  // Holds the balloon alive to the end of the function, as the registry and the parent may hold
  // the last other references.
  Ref<GameNode> keep(this);
  leaveOwner(*this);
  if (!deleted) remove();
}

void installBalloonClasses() {
  nativeClass<BalloonDialog>("BalloonDialog", "GameNode")
      .method<BalloonDialog>("init", initBalloon)
      .method<BalloonDialog>("layout", [](BalloonDialog& b, Args) { b.layout(); })
      .method<BalloonDialog>("onShow", [](BalloonDialog& b, Args) { b.show(); })
      .method<BalloonDialog>("onHide",
                             [](BalloonDialog& b, Args a) { b.hide(arg(a, 0).asNumber(0)); })
      .method<BalloonDialog>("removeFromParent", [](BalloonDialog& b, Args) { b.removeNow(); })
      .readOnly<BalloonDialog>("isShown",
                               [](BalloonDialog& b) { return Value(b.shown && !b.hiding); });
  nativeClass<BalloonDialog>("SmsBalloonDialog", "BalloonDialog");
  // Open balloons stack upwards above their owner, in the order they were registered.
  ClassDef(getClass("Object")).method<GameNode>("calcMessagePosition", [](GameNode& owner, Args) {
    Table* reg = owner.get(K::messageDialogs).asTable();
    if (!reg) return;
    // An owner 100 high with balloons 165 and 80 high gives y = -265, then -265 - 80 = -345. A
    // vertical offset moves only its own balloon, since just the height is added to the stack.
    double stack = owner.height;
    reg->forEach([&](const Value&, const Value& v) {
      auto* b = dynamic_cast<BalloonDialog*>(v.asTable());
      if (!b || b->deleted || b->parent() != &owner) return;
      Value off = b->get(K::offset);
      b->x = off.isTable() ? off[K::x].asNumber(0) : 0;
      b->y = -stack - b->height - (off.isTable() ? off[K::y].asNumber(0) : 0);
      stack += b->height;
    });
  });
  if (global("defaultMessageBalloonWidth").isNil())
    setGlobal("defaultMessageBalloonWidth", kDefaultMessageBalloonWidth);
}

}  // namespace lo
