// The step controls of a minigame panel: a button pressed once, a button held until its curved
// gauge fills, and a knob dragged along a bar to its end. Each reports to the dialog that built
// it and to no other, so a minigame waiting in the queue never hears another one's steps.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "platform/core/keys.h"
#include "platform/core/widgets.h"
#include "script/keys.h"
#include "script/minigames/minigame_support.h"
#include "script/minigames/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Turns mouse input on three kinds of panel control into step reports for the dialog that is
// opening. The dialog adds a control from its declaration, init finds the named parts and
// remembers the dialog, and setup then applies one item of the definition. From there the button
// reacts to a click, while the hold and the slider are polled by onTick, which the dialog calls.
// State lives as fields on the control's own table, where stepReported keeps a hold or slider from
// reporting twice. Frame strips belong to the dialog, so controls ask it to step them.
constexpr double kHoldBorderWidth = 20, kHoldArc = 4, kHoldRadius = 360;
// Point 0 is the hub of the fan and points 1 to 99 lie on its rim, which is why setProgress loops
// to 99.
constexpr int kHoldFanPoints = 100;
constexpr double kKnobSize = 120;
const char* const kArt = "images/gui/minigames/";

std::string art(const char* name) {
  return std::string(kArt) + name;
}

// The control a part belongs to: the nearest ancestor of that class.
Value controlOf(const Value& part, const char* cls) {
  // The walk starts at the part itself, so passing the control returns it unchanged. With no such
  // ancestor the result is nil.
  for (GameNode* n = asNode(part); n; n = n->parent()) {
    Value v = nodeValue(n);
    if (derivesFrom(v, cls)) return v;
  }
  return {};
}

void takeXY(const Value& self, const Value& item) {
  put(self, K::x, number(item, K::x));
  put(self, K::y, number(item, K::y));
}

// The definition keeps its clip rectangle in four flat keys, while the node wants one table, so
// they are gathered here.
void clipTo(const Value& node, const Value& item) {
  put(node, Value("clipRect"),
      Value(record({{K::x, number(item, Value("crX"))},
                    {K::y, number(item, Value("crY"))},
                    {K::width, number(item, Value("crWidth"))},
                    {K::height, number(item, Value("crHeight"))}})));
}

// The dialog's init sets CallBackActive before it builds any control, so the global names the
// right dialog at this moment. A later opening overwrites it, hence the copy on the control;
// reading the global at report time would send steps to the newest panel.
void keepDialog(const Value& self) {
  put(self, K::minigame, global("CallBackActive"));
}

Value dialogCall(const Value& self, const char* op, const Value& a = Value(),
                 const Value& b = Value()) {
  return first(invoke(minigameOf(self), op, a, b));
}

// ---- MiniGameButton ----

Values buttonInit(Args a) {
  Value self = arg(a, 0);
  // The base init goes first because the lookups below need the declared children to be there.
  callSuper("MiniGameButton", K::init, a);
  keepDialog(self);
  Value button = child(self, "button");
  put(self, K::button, button);
  put(self, K::ordinal_text, child(self, "ordinal_text"));
  put(self, K::beforeImages, child(self, "beforeImages"));
  put(self, K::afterImages, child(self, "afterImages"));
  // The handler captures nothing and finds its control by climbing from the clicked button, so the
  // button must stay beneath its MiniGameButton.
  put(button, K::onClick,
      fn(
          [](Args b) -> Values {
            invoke(controlOf(arg(b, 0), "MiniGameButton"), "buttonClick");
            return {};
          },
          "onClick"));
  return {};
}

// The item and the control use the same two key names: declarations listed under a key in the item
// become children of the sprite stored under that key. An item without a list adds nothing.
Values setupImages(Args a) {
  Value self = arg(a, 0), item = arg(a, 1);
  for (const Value& key : {K::beforeImages, K::afterImages}) {
    Table* decls = item[key].asTable();
    for (size_t i = 1; decls && i <= decls->length(); ++i)
      invoke(self[key], "addChild", decls->rawget(Value(double(i))));
  }
  return {};
}

// The dialog must have written ordinal and sequential into the item before this runs. The number
// is shown just for sequential minigames; otherwise the label is emptied.
Values buttonSetup(Args a) {
  Value self = arg(a, 0), item = arg(a, 1);
  put(self[K::ordinal_text], K::text,
      item[K::sequential].truthy() ? Value(toText(item[K::ordinal])) : Value(""));
  takeXY(self, item);
  put(self, K::sound, item[K::sound]);
  invoke(self, "setupImages", item);
  // The strip is remembered on the control because buttonClick tests this field to decide whether
  // a click advances the frames.
  if (Value strip = item[K::linkedFrameStrip]; !strip.isNil()) {
    put(self, K::linkedFrameStrip, strip);
    dialogCall(self, "initButtonFrameStrip", strip);
  }
  return {};
}

// Hiding the inner button first leaves nothing to click again, so one button gives one step. The
// before images then give way to the after images.
Values buttonClick(Args a) {
  Value self = arg(a, 0);
  if (Value sound = self[K::sound]; !sound.isNil()) invoke(self, "playSample", sound);
  put(self[K::button], K::visible, false);
  put(self[K::beforeImages], K::visible, false);
  put(self[K::afterImages], K::visible, true);
  if (!self[K::linkedFrameStrip].isNil()) dialogCall(self, "stepButtonFrameStrip");
  // The class's own afterClick does nothing; the dialog puts a function on the instance that
  // counts the step. It comes last, once the picture and the strip show the click.
  invoke(self, "afterClick");
  return {};
}

// The child names must match those buttonInit looks up. The after images start hidden and
// buttonClick reveals them.
Value buttonDeclaration() {
  return Value(record(
      {{K::class_, "MiniGameButton"},
       {"children",
        Value(list(
            {Value(record({{K::class_, "Sprite"}, {K::name, "beforeImages"}})),
             Value(record({{K::class_, "Sprite"}, {K::name, "afterImages"}, {K::visible, false}})),
             Value(record({{K::class_, "Button"},
                           {K::name, "button"},
                           {K::image, art("mg_default_btn")},
                           {"setup", "silent_btn"},
                           {"children", Value(list({Value(record({{K::class_, "Label"},
                                                                  {K::name, "ordinal_text"},
                                                                  {K::x, 0},
                                                                  {K::y, 0},
                                                                  {"setup", "outline"},
                                                                  {"color1", 9979137},
                                                                  {"anchor", "center"},
                                                                  {"textSize", 80}}))}))}}))}))}}));
}

// ---- MiniGameHold ----

Values holdInit(Args a) {
  Value self = arg(a, 0);
  callSuper("MiniGameHold", K::init, a);
  keepDialog(self);
  put(self, K::bar, child(self, "bar_gutter"));
  put(self, K::barFill, child(self, "bar_fill"));
  put(self, K::linkedImage, child(self, "linkedImage"));
  put(self, K::sliderButton, child(self, "button"));
  put(self, K::fraction, 0);
  put(self, K::heldTime, 0);
  put(self, K::borderWidth, kHoldBorderWidth);
  put(self, K::arc, kHoldArc);
  put(self, K::radius, kHoldRadius);
  // The arc of 4 radians is centred on -pi/2: it starts at -2 - 1.571 = -3.571 and would end at
  // 0.429.
  put(self, K::arcStart, -kHoldArc / 2 - std::numbers::pi / 2);
  put(self, K::clipFanPointAmount, kHoldFanPoints);
  return {};
}

Values holdSetup(Args a) {
  Value self = arg(a, 0), item = arg(a, 1);
  takeXY(self, item);
  put(self, K::length, item[K::length]);
  put(self, K::holdTime, item[K::holdTime]);
  // The gauge's fraction is held time divided by holdTime, so zero has no meaning here; holdTick
  // also returns early on it.
  qfAssert(item[K::holdTime].isNumber() && item[K::holdTime].asNumber() > 0,
           "A minigame Hold needs a holdTime in ms above 0");
  put(self, K::heldTime, 0);
  put(self, K::clipFanPointAmount, kHoldFanPoints);
  Value fill = self[K::barFill];
  // The declaration gives the fan 15 points. The count is raised before any location is written,
  // since indexes up to 99 follow.
  put(fill, K::clipFanPointAmount, kHoldFanPoints);
  Value strip = item[K::linkedFrameStrip];
  put(self, K::linkedFrameStripImage, strip);
  Value linked = self[K::linkedImage];
  if (!strip.isNil()) {
    put(linked, K::image, item[K::linkedImage]);
    // The offsets are added to the position the image already has, plus the border width of 20, so
    // a second setup on the same control would shift it again.
    put(linked, K::x, number(linked, K::x) + kHoldBorderWidth + number(item, Value("offLinkedX")));
    put(linked, K::y, number(linked, K::y) + number(item, Value("offLinkedY")));
    clipTo(linked, item);
  } else {
    put(linked, K::visible, false);
  }
  // Point 0 is the hub and stays put; setProgress moves the rim alone. Progress 0 then puts all
  // rim points on one spot, which leaves the fan without area.
  invoke(fill, "setClipFanPointLocation", 0, pointValue(0, 130));
  invoke(self, "setProgress", 0);
  return {};
}

// Spreads the 99 rim points evenly over the filled part of the arc. At fraction 0.5 the step is 4
// * 0.5 / 100 = 0.02 radians, so the last point sits 98 * 0.02 = 1.96 radians past arcStart. The
// point count stays fixed and the spacing alone grows.
Values setProgress(Args a) {
  Value self = arg(a, 0);
  double fraction = arg(a, 1).asNumber(0);
  Value fill = self[K::barFill];
  put(fill, K::fraction, fraction);
  double step = number(self, K::arc) * fraction / 100, start = number(self, K::arcStart);
  double radius = number(self, K::radius);
  for (int i = 1; i <= 99; ++i) {
    double angle = start + (i - 1) * step;
    invoke(fill, "setClipFanPointLocation", i,
           pointValue(radius * std::cos(angle), radius * std::sin(angle)));
  }
  return {};
}

// Holding adds the frame time to heldTime and letting go takes it off again, so the gauge drains
// as fast as it filled. With a holdTime of 1000, 500 ms held gives 0.5, and a 16 ms frame after
// release gives 0.484.
Values holdTick(Args a) {
  Value self = arg(a, 0);
  double dt = arg(a, 1).asNumber(0);
  invoke(self, K::tick, dt);
  double holdTime = number(self, K::holdTime);
  // Guards the divisions below; the base tick has already run by then.
  if (holdTime <= 0) return {};
  double fraction = number(self, K::fraction);
  if (heldDown(self[K::sliderButton])) {
    double held = number(self, K::heldTime) + dt;
    put(self, K::heldTime, held);
    // The step is reported while the button is still down, as soon as the time is exceeded,
    // without waiting for release. The flag is set before the call so that a longer hold reports
    // nothing more.
    if (held > holdTime && !self[K::stepReported].truthy()) {
      put(self, K::stepReported, true);
      dialogCall(self, "stepDone");
    }
    // The cap of 0.99 works with the test in the release branch: a gauge that reached it no longer
    // drains, so a completed hold stays full.
    put(self, K::fraction, std::clamp(held / holdTime, 0.0, 0.99));
    invoke(self, "setProgress", self[K::fraction]);
  } else if (fraction > 0.01 && fraction < 0.99) {
    double held = number(self, K::heldTime) - dt;
    put(self, K::heldTime, held);
    put(self, K::fraction, std::clamp(held / holdTime, 0.0, 1.0));
    invoke(self, "setProgress", self[K::fraction]);
  }
  // This runs whether the button is held or not, so the linked frames also run backwards while the
  // gauge drains.
  if (Value strip = self[K::linkedFrameStripImage]; !strip.isNil())
    dialogCall(self, "stepSliderFrameStrip", strip, self[K::fraction]);
  return {};
}

// The fill is a child of the gutter, so it travels along when the dialog moves the gutter in front
// of its frame. The dialog finds mg_bg_hold by that name.
Value holdDeclaration() {
  Value fill = Value(record({{K::class_, "ClipFanSprite"},
                             {K::name, "bar_fill"},
                             {K::image, art("mg_meter_fill")},
                             {"anchor", "center"},
                             {"clipFanPointAmount", 15}}));
  return Value(record(
      {{K::class_, "MiniGameHold"},
       {"children",
        Value(list(
            {Value(record({{K::class_, "Sprite"}, {K::name, "linkedImage"}, {K::visible, true}})),
             Value(record({{K::class_, "Sprite"},
                           {K::name, "bar_gutter"},
                           {K::visible, true},
                           {K::image, art("mg_meter_socket")},
                           {K::x, 0},
                           {K::y, 256},
                           {"anchor", "center"},
                           {"children", Value(list({fill}))}})),
             Value(record({{K::class_, "Sprite"},
                           {K::name, "mg_bg_hold"},
                           {K::visible, true},
                           {K::image, art("mg_bg_hold")},
                           {K::x, 0},
                           {K::y, 466},
                           {"anchor", "center"}})),
             Value(record({{K::class_, "Button"},
                           {K::name, "button"},
                           {K::image, art("mg_hold_btn")},
                           {"setup", "btn"},
                           {K::x, 0},
                           {K::y, 375}}))}))}}));
}

// ---- MiniGameSlider ----

Values sliderInit(Args a) {
  Value self = arg(a, 0);
  callSuper("MiniGameSlider", K::init, a);
  keepDialog(self);
  put(self, K::sliderContainer, child(self, "sliderContainer"));
  put(self, K::sliderBar, child(self, "sliderBar"));
  put(self, K::sliderFiller, child(self, "sliderFiller"));
  put(self, K::sliderButton, child(self, "button"));
  put(self, K::linkedImage, child(self, "linkedImage"));
  put(self, K::fraction, 0);
  put(self, K::oldFraction, 0);
  put(self, K::canPlaySound, true);
  return {};
}

// Picks the arrow for the direction the bar points in and turns the knob back against its rotated
// container. For a rotation of 90 the knob gets -90, which cancels out, and the down arrow shows
// upright. Below 45 degrees either way the knob keeps its rotation and tilts with the bar.
Values setSliderButtonImage(Args a) {
  Value self = arg(a, 0), knob = self[K::sliderButton];
  double rotation = arg(a, 1).asNumber(0), turn = std::abs(rotation);
  if (turn > 180) {
    qfAssert(false, "Slider rotation should not exceed 180 degrees.");
    turn = 180;
  }
  const char* image = "mg_btn_right";
  // Exactly 135 and exactly 45 both count as vertical; the left arrow needs more than 135.
  if (turn > 135) {
    put(knob, K::rotation, 180);
    image = "mg_btn_left";
  } else if (turn >= 45) {
    put(knob, K::rotation, rotation > 0 ? -90 : 90);
    image = rotation > 0 ? "mg_btn_down" : "mg_btn_up";
  }
  put(knob, K::image, art(image));
  return {};
}

// A slider's step counts on release, not on arrival: the player may drag to the end and back
// without finishing. With a length of 400 the knob must be let go beyond 380.
Values knobReleased(Args a) {
  Value self = controlOf(arg(a, 0), "MiniGameSlider");
  if (std::abs(number(self, K::fraction)) > 0.95 && !self[K::stepReported].truthy()) {
    put(self, K::stepReported, true);
    dialogCall(self, "stepDoneSlider");
  }
  return {};
}

Values sliderSetup(Args a) {
  Value self = arg(a, 0), item = arg(a, 1);
  takeXY(self, item);
  // The length is the divisor of the drag fraction, and sliderTick does nothing with the knob when
  // it is not above 0.
  qfAssert(item[K::length].isNumber() && item[K::length].asNumber() > 0,
           "A minigame Slider needs a length in pixels above 0");
  double length = number(item, K::length);
  put(self, K::length, length);
  put(self[K::sliderBar], K::width, length);
  put(self, K::sound, item[K::sound]);
  put(self, K::looping, item[K::looping].truthy());
  put(self, K::linkedFrameStripImage, item[K::linkedFrameStrip]);
  // The start and end points are read just when there is an image to move; sliderTick makes the
  // same test before using them.
  if (Value image = item[K::linkedImage]; !image.isNil()) {
    Value linked = self[K::linkedImage];
    put(linked, K::image, image);
    for (const Value& key : {K::startX, K::startY, K::endX, K::endY})
      put(self, key, number(item, key));
    put(linked, K::x, number(self, K::startX));
    put(linked, K::y, number(self, K::startY));
    if (Value anchor = item[Value("imageAnchor")]; !anchor.isNil())
      put(linked, Value("anchor"), anchor);
    clipTo(linked, item);
  }
  // The whole container is rotated, so bar, filler and knob can be laid out along a plain local x
  // axis at any angle.
  put(self[K::sliderContainer], K::rotation, number(item, K::rotation));
  invoke(self, "setSliderButtonImage", number(item, K::rotation));
  put(self[K::sliderButton], Value("onMouseLeftUp"), fn(knobReleased, "onMouseLeftUp"));
  return {};
}

// While the knob is held, its place follows the cursor, and filler width, linked image, sound and
// frame strip follow from the one fraction. On release everything stays where it was left.
Values sliderTick(Args a) {
  Value self = arg(a, 0);
  invoke(self, K::tick, arg(a, 1));
  // Taken before the new fraction is worked out, so the sound test below compares this frame with
  // the previous one.
  put(self, K::oldFraction, self[K::fraction]);
  Value knob = self[K::sliderButton];
  if (!heldDown(knob)) {
    // Letting go arms the sound again, which gives at most one start per drag.
    put(self, K::canPlaySound, true);
    return {};
  }
  double length = number(self, K::length);
  GameNode* container = asNode(self[K::sliderContainer]);
  if (length <= 0 || !container) return {};
  Value pos = first(global("QF.getMouseCursorPos")());
  double x = number(pos, K::x), y = number(pos, K::y);
  // Converting to the container's space undoes its position and rotation, so x alone is the
  // distance along the bar and y is ignored. For a length of 400, a cursor at x 430 is clamped to
  // 400 and gives a fraction of 1.
  container->toLocal(x, y);
  double knobX = std::clamp(x, 0.0, length);
  put(knob, K::x, knobX);
  put(self[K::sliderFiller], K::width, knobX);
  double fraction = knobX / length;
  put(self, K::fraction, fraction);
  Value linked = self[K::linkedImage];
  if (!linked[K::image].isNil()) {
    // The image moves in a straight line between its two points: from 100 to 300, a fraction of
    // 0.25 puts x at 150.
    put(linked, K::x,
        number(self, K::startX) + (number(self, K::endX) - number(self, K::startX)) * fraction);
    put(linked, K::y,
        number(self, K::startY) + (number(self, K::endY) - number(self, K::startY)) * fraction);
  }
  // A tiny movement stays silent: with a length of 400 the knob has to move more than 4 pixels
  // within one tick.
  if (std::abs(fraction - number(self, K::oldFraction)) > 0.01 && self[K::canPlaySound].truthy()) {
    put(self, K::canPlaySound, false);
    if (Value sound = self[K::sound]; !sound.isNil()) {
      // The loop is started on the control itself, which is where the dialog's remove looks for
      // loops to stop.
      invoke(self, self[K::looping].truthy() ? "loopSample" : "playSample", sound);
    }
  }
  if (Value strip = self[K::linkedFrameStripImage]; !strip.isNil())
    dialogCall(self, "stepSliderFrameStrip", strip, std::abs(fraction));
  return {};
}

Value sliderDeclaration() {
  // Both bars are anchored at the left and share one shape. The filler starts with width 0 and
  // grows over the bar as the knob moves.
  auto bar = [](const char* name, const char* image, bool empty) {
    Ref<Table> d = record({{K::class_, "BorderSprite"},
                           {K::name, name},
                           {K::image, art(image)},
                           {"anchor", "left"},
                           {"scaleY", 0.4},
                           {"borderLeft", 30},
                           {"borderRight", 30},
                           {"borderTop", 0},
                           {"borderBottom", 0}});
    if (empty) d->rawset(K::width, 0);
    return Value(d);
  };
  // The knob's box is its art's size.
  Value knob = Value(record({{K::class_, "Button"},
                             {K::name, "button"},
                             {K::image, art("mg_default_btn")},
                             {K::width, kKnobSize},
                             {K::height, kKnobSize}}));
  return Value(record(
      {{K::class_, "MiniGameSlider"},
       {"children",
        Value(list(
            {Value(record({{K::class_, "Sprite"}, {K::name, "linkedImage"}, {K::visible, true}})),
             Value(record({{K::class_, "Sprite"},
                           {K::name, "sliderContainer"},
                           {"children", Value(list({bar("sliderBar", "mg_bar", false),
                                                    bar("sliderFiller", "mg_bar_fill", true),
                                                    knob}))}}))}))}}));
}

}  // namespace

// The registered method names are what the dialog invokes as text, and the three table keys are
// what it uses to find a declaration, so renaming either breaks the panel. The empty afterClick is
// a default that the dialog overrides per button.
void installMinigameControls() {
  scriptClass("MiniGameButton", "Object")
      .method("init", buttonInit)
      .method("setup", buttonSetup)
      .method("setupImages", setupImages)
      .method("buttonClick", buttonClick)
      .method("afterClick", [](Args) -> Values { return {}; });
  scriptClass("MiniGameHold", "Object")
      .method("init", holdInit)
      .method("setup", holdSetup)
      .method("setProgress", setProgress)
      .method("onTick", holdTick)
      .method("initializeClipImage", [](Args a) -> Values {
        clipTo(arg(a, 0)[K::linkedImage], arg(a, 1));
        return {};
      });
  scriptClass("MiniGameSlider", "Object")
      .method("init", sliderInit)
      .method("setup", sliderSetup)
      .method("setSliderButtonImage", setSliderButtonImage)
      .method("onTick", sliderTick)
      .method("initializeClipImage", [](Args a) -> Values {
        clipTo(arg(a, 0)[K::linkedImage], arg(a, 1));
        return {};
      });
  Table& reg = globalTable("minigames");
  reg.rawset(Value("button"), buttonDeclaration());
  reg.rawset(Value("hold"), holdDeclaration());
  reg.rawset(Value("slider"), sliderDeclaration());
}

}  // namespace lo
