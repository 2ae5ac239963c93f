/*
 * Runs message balloons from creation to removal: init builds the content and lays the balloon out
 * hidden, show pops it in, and hide queues a delay and a pop-out whose last step removes it. The
 * owner's messageDialogs table registers open balloons; calcMessagePosition stacks them from it,
 * and removeNow clears their entries. Sizes come from layout, so it has to run before positions
 * are calculated.
 */
#include "platform/balloon_dialog.h"

#include <algorithm>
#include <cmath>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/animation.h"
#include "platform/level_node.h"

namespace lo {

namespace {

const Value kOwner{"owner"};
const Value kMessageDialogs{"messageDialogs"};
const Value kContent{"content"};
const Value kMaxWidth{"maxWidth"};
const Value kTextSize{"textSize"};
const Value kMaxLineCount{"maxLineCount"};
const Value kTopPadding{"topPadding"}, kSidePadding{"sidePadding"}, kBottomPadding{"bottomPadding"};
const Value kTipType{"tipType"}, kTipSide{"tipSide"}, kTipX{"tipX"};
const Value kDoPopIn{"doPopIn"}, kDoPopOut{"doPopOut"};
const Value kOffset{"offset"};
const Value kDuration{"duration"}, kScale{"scale"}, kEase{"ease"}, kCall{"call"};

// Lines of text the label wraps to, at half an em per character.
double lineCount(const GameNode& label, double width, double size, double maxLines) {
  double chars = double(label.text.size());
  // At least one character per line avoids dividing by zero. Width 300 at size 32 gives 18 per
  // line, so 100 characters need 6 lines, cut to 4 when maxLines is 4; a maximum of 0 or less
  // means no limit.
  double perLine = std::max(1.0, std::floor(width / (size * 0.5)));
  double lines = std::max(1.0, std::ceil(chars / perLine));
  return maxLines > 0 ? std::min(lines, maxLines) : lines;
}

double num(const Table& t, const Value& key, double fallback) {
  return t.get(key).asNumber(fallback);
}

// Unregisters the balloon from its owner under every id it is kept under.
void leaveOwner(BalloonDialog& b) {
  Table* reg = b.get(kOwner)[kMessageDialogs].asTable();
  if (!reg) return;
  // Ids are gathered first so that the table does not change while forEach walks it.
  std::vector<Value> ids;
  reg->forEach([&](const Value& id, const Value& v) {
    if (v.asTable() == &b) ids.push_back(id);
  });
  for (const Value& id : ids) reg->rawset(id, Value());
}

void untouchable(GameNode& n) {
  n.clickable = false;
  for (const auto& c : n.children()) untouchable(*c);
}

Values initBalloon(BalloonDialog& self, Args) {
  if (Table* content = self.get(kContent).asTable()) {
    Ref<GameNode> node = newChildFrom(self, content, "Sprite");
    if (node && node->name.empty()) node->name = "content";
  }
  GameNode* label = self.findChild("message");
  // A text the label already has wins over the balloon's textId.
  if (label && label->text.empty() && !self.textId.empty()) label->setTextId(self.textId);
  // Stays hidden until onShow, though it is already measured.
  self.visible = false;
  self.clickable = true;
  self.layout();
  return {};
}

}  // namespace

void BalloonDialog::layout() {
  GameNode* label = findChild("message");
  double top = num(*this, kTopPadding, 25), side = num(*this, kSidePadding, 20),
         bottom = num(*this, kBottomPadding, 20);
  double textWidth = kDefaultMessageBalloonWidth, textHeight = 0;
  if (label) {
    double size = num(*label, kTextSize, 32);
    textWidth = num(*label, kMaxWidth, textWidth);
    // Each line takes 1.25 times the text size: two lines at 32 make 80, and with the default
    // paddings the balloon is 25 + 80 + 20 = 125 high.
    textHeight = lineCount(*label, textWidth, size, num(*this, kMaxLineCount, 4)) * size * 1.25;
    label->width = textWidth;
    label->height = textHeight;
    label->clickable = true;
    label->y = top;
  }
  width = textWidth + 2 * side;
  height = top + textHeight + bottom;
  GameNode* tip = findChild("tip");
  // The tip is found by name, so a repeated layout moves the existing one instead of adding
  // another.
  if (!tip) {
    Ref<GameNode> made = makeNode("Sprite");
    made->name = "tip";
    addChild(made);
    tip = made.get();
  }
  Value type = get(kTipType), tipSide = get(kTipSide);
  tip->image = "balloon_tip_" + (type.isString() ? type.str() : std::string("point"));
  double tx = 0;
  if (tipSide == Value("left")) tx = -width / 4;
  if (tipSide == Value("right")) tx = width / 4;
  // An explicit tipX overrides the side: at width 400, left gives -100, right 100 and anything
  // else 0.
  tip->x = get(kTipX).asNumber(tx);
  tip->y = height;
}

void BalloonDialog::show() {
  if (deleted) return;
  shown = true;
  hiding = false;
  visible = true;
  // Only an explicit false skips the pop-in; an unset doPopIn animates.
  if (get(kDoPopIn).isFalse()) return;
  scaleX = scaleY = 0.01;
  animateSteps(
      this, {Value(record({{kDuration, kBalloonPopMs}, {kScale, 1}, {kEase, "easeInOvershoot"}}))});
}

void BalloonDialog::hide(double delayMs) {
  // A second hide is ignored, so the first delay stands.
  if (deleted || hiding) return;
  hiding = true;
  untouchable(*this);
  // Takes the balloon from the call's argument and captures nothing, so the queued step holds no
  // extra reference to it. Any other argument is ignored.
  Value gone = fn([](Args a) -> Values {
    if (auto* b = dynamic_cast<BalloonDialog*>(arg(a, 0).asTable())) b->removeNow();
    return {};
  });
  // Without a pop-out the last step still runs, with zero duration, because it carries the
  // removal.
  double popMs = get(kDoPopOut).isFalse() ? 0 : kBalloonPopMs;
  animateSteps(
      this,
      {Value(record({{kDuration, std::max(0.0, delayMs)}})),
       Value(record({{kDuration, popMs}, {kScale, 0.01}, {kEase, "easeIn"}, {kCall, gone}}))});
}

void BalloonDialog::removeNow() {
  // Clearing the registry may drop the last other reference; this one keeps the balloon alive
  // until the function returns.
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
  ClassDef(getClass("Object")).method("calcMessagePosition", [](Args a) -> Values {
    GameNode* owner = asNode(arg(a, 0));
    Table* reg = arg(a, 0)[kMessageDialogs].asTable();
    if (!owner || !reg) return {};
    // With an owner 200 high and balloons of 100 and 80, y becomes -300 and then -380. An offset
    // shifts its own balloon without changing the stack for the next.
    double stack = owner->height;
    reg->forEach([&](const Value&, const Value& v) {
      auto* b = dynamic_cast<BalloonDialog*>(v.asTable());
      // Removed balloons and those under another parent take no room in the stack.
      if (!b || b->deleted || b->parent() != owner) return;
      Value off = b->get(kOffset);
      b->x = off.isTable() ? off[K::x].asNumber(0) : 0;
      b->y = -stack - b->height - (off.isTable() ? off[K::y].asNumber(0) : 0);
      stack += b->height;
    });
    return {};
  });
  // A width that is already set is kept.
  if (global("defaultMessageBalloonWidth").isNil())
    setGlobal("defaultMessageBalloonWidth", kDefaultMessageBalloonWidth);
}

}  // namespace lo
