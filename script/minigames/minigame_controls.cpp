// The step controls of a minigame panel: a button pressed once, a button held until its curved
// gauge fills, and a knob dragged along a bar to its end. Each reports to the dialog that built
// it and to no other, so a minigame waiting in the queue never hears another one's steps.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "platform/keys.h"
#include "platform/widgets.h"
#include "script/keys.h"
#include "script/minigames/minigame_support.h"
#include "script/minigames/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

const Value kMinigame{"minigame"}, kButton{"button"}, kOrdinalText{"ordinal_text"},
    kBeforeImages{"beforeImages"}, kAfterImages{"afterImages"}, kSound{"sound"},
    kLinkedFrameStrip{"linkedFrameStrip"}, kSequential{"sequential"}, kOrdinal{"ordinal"},
    kBar{"bar"}, kBarFill{"barFill"}, kLinkedImage{"linkedImage"}, kSliderButton{"sliderButton"},
    kFraction{"fraction"}, kHoldTime{"holdTime"}, kHeldTime{"heldTime"},
    kBorderWidth{"borderWidth"}, kArc{"arc"}, kRadius{"radius"}, kArcStart{"arcStart"},
    kFanPoints{"clipFanPointAmount"}, kLinkedStrip{"linkedFrameStripImage"}, kLength{"length"},
    kSliderContainer{"sliderContainer"}, kSliderBar{"sliderBar"}, kSliderFiller{"sliderFiller"},
    kOldFraction{"oldFraction"}, kCanPlaySound{"canPlaySound"}, kLooping{"looping"},
    kStartX{"startX"}, kStartY{"startY"}, kEndX{"endX"}, kEndY{"endY"},
    kStepReported{"stepReported"}, kRotation{"rotation"};

constexpr double kHoldBorderWidth = 20, kHoldArc = 4, kHoldRadius = 360;
constexpr int kHoldFanPoints = 100;
constexpr double kKnobSize = 120;
const char* const kArt = "images/gui/minigames/";

std::string art(const char* name) {
  return std::string(kArt) + name;
}

Value self0(Args a) {
  return arg(a, 0);
}

Value child(const Value& self, const char* name) {
  GameNode* n = asNode(self);
  return nodeValue(n ? n->findChild(name) : nullptr);
}

// The control a part belongs to: the nearest ancestor of that class.
Value controlOf(const Value& part, const char* cls) {
  for (GameNode* n = asNode(part); n; n = n->parent()) {
    Value v = nodeValue(n);
    if (derivesFrom(v, cls)) return v;
  }
  return {};
}

void takeXY(const Value& self, const Value& item) {
  put(self, K::x, num(item, K::x));
  put(self, K::y, num(item, K::y));
}

void clipTo(const Value& node, const Value& item) {
  put(node, Value("clipRect"),
      Value(record({{K::x, num(item, Value("crX"))},
                    {K::y, num(item, Value("crY"))},
                    {K::width, num(item, Value("crWidth"))},
                    {K::height, num(item, Value("crHeight"))}})));
}

void keepDialog(const Value& self) {
  put(self, kMinigame, global("CallBackActive"));
}

Value dialogCall(const Value& self, const char* op, const Value& a = Value(),
                 const Value& b = Value()) {
  return first(invoke(minigameOf(self), op, a, b));
}

// ---- MiniGameButton ----

Values buttonInit(Args a) {
  Value self = self0(a);
  callSuper("MiniGameButton", K::init, a);
  keepDialog(self);
  Value button = child(self, "button");
  put(self, kButton, button);
  put(self, kOrdinalText, child(self, "ordinal_text"));
  put(self, kBeforeImages, child(self, "beforeImages"));
  put(self, kAfterImages, child(self, "afterImages"));
  put(button, K::onClick,
      fn(
          [](Args b) -> Values {
            invoke(controlOf(arg(b, 0), "MiniGameButton"), "buttonClick");
            return {};
          },
          "onClick"));
  return {};
}

Values setupImages(Args a) {
  Value self = self0(a), item = arg(a, 1);
  for (const Value& key : {kBeforeImages, kAfterImages}) {
    Table* decls = item[key].asTable();
    for (size_t i = 1; decls && i <= decls->length(); ++i)
      invoke(self[key], "addChild", decls->rawget(Value(double(i))));
  }
  return {};
}

Values buttonSetup(Args a) {
  Value self = self0(a), item = arg(a, 1);
  put(self[kOrdinalText], K::text,
      item[kSequential].truthy() ? Value(toText(item[kOrdinal])) : Value(""));
  takeXY(self, item);
  put(self, kSound, item[kSound]);
  invoke(self, "setupImages", item);
  if (Value strip = item[kLinkedFrameStrip]; !strip.isNil()) {
    put(self, kLinkedFrameStrip, strip);
    dialogCall(self, "initButtonFrameStrip", strip);
  }
  return {};
}

Values buttonClick(Args a) {
  Value self = self0(a);
  if (Value sound = self[kSound]; !sound.isNil()) invoke(self, "playSample", sound);
  put(self[kButton], K::visible, false);
  put(self[kBeforeImages], K::visible, false);
  put(self[kAfterImages], K::visible, true);
  if (!self[kLinkedFrameStrip].isNil()) dialogCall(self, "stepButtonFrameStrip");
  invoke(self, "afterClick");
  return {};
}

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
  Value self = self0(a);
  callSuper("MiniGameHold", K::init, a);
  keepDialog(self);
  put(self, kBar, child(self, "bar_gutter"));
  put(self, kBarFill, child(self, "bar_fill"));
  put(self, kLinkedImage, child(self, "linkedImage"));
  put(self, kSliderButton, child(self, "button"));
  put(self, kFraction, 0);
  put(self, kHeldTime, 0);
  put(self, kBorderWidth, kHoldBorderWidth);
  put(self, kArc, kHoldArc);
  put(self, kRadius, kHoldRadius);
  put(self, kArcStart, -kHoldArc / 2 - std::numbers::pi / 2);
  put(self, kFanPoints, kHoldFanPoints);
  return {};
}

Values holdSetup(Args a) {
  Value self = self0(a), item = arg(a, 1);
  takeXY(self, item);
  put(self, kLength, item[kLength]);
  put(self, kHoldTime, item[kHoldTime]);
  qfAssert(item[kHoldTime].isNumber() && item[kHoldTime].asNumber() > 0,
           "A minigame Hold needs a holdTime in ms above 0");
  put(self, kHeldTime, 0);
  put(self, kFanPoints, kHoldFanPoints);
  Value fill = self[kBarFill];
  put(fill, kFanPoints, kHoldFanPoints);
  Value strip = item[kLinkedFrameStrip];
  put(self, kLinkedStrip, strip);
  Value linked = self[kLinkedImage];
  if (!strip.isNil()) {
    put(linked, K::image, item[kLinkedImage]);
    put(linked, K::x, num(linked, K::x) + kHoldBorderWidth + num(item, Value("offLinkedX")));
    put(linked, K::y, num(linked, K::y) + num(item, Value("offLinkedY")));
    clipTo(linked, item);
  } else {
    put(linked, K::visible, false);
  }
  invoke(fill, "setClipFanPointLocation", 0, pointValue(0, 130));
  invoke(self, "setProgress", 0);
  return {};
}

Values setProgress(Args a) {
  Value self = self0(a);
  double fraction = arg(a, 1).asNumber(0);
  Value fill = self[kBarFill];
  put(fill, kFraction, fraction);
  double step = num(self, kArc) * fraction / 100, start = num(self, kArcStart);
  double radius = num(self, kRadius);
  for (int i = 1; i <= 99; ++i) {
    double angle = start + (i - 1) * step;
    invoke(fill, "setClipFanPointLocation", i,
           pointValue(radius * std::cos(angle), radius * std::sin(angle)));
  }
  return {};
}

Values holdTick(Args a) {
  Value self = self0(a);
  double dt = arg(a, 1).asNumber(0);
  invoke(self, K::tick, dt);
  double holdTime = num(self, kHoldTime);
  if (holdTime <= 0) return {};
  double fraction = num(self, kFraction);
  if (heldDown(self[kSliderButton])) {
    double held = num(self, kHeldTime) + dt;
    put(self, kHeldTime, held);
    if (held > holdTime && !self[kStepReported].truthy()) {
      put(self, kStepReported, true);
      dialogCall(self, "stepDone");
    }
    put(self, kFraction, std::clamp(held / holdTime, 0.0, 0.99));
    invoke(self, "setProgress", self[kFraction]);
  } else if (fraction > 0.01 && fraction < 0.99) {
    double held = num(self, kHeldTime) - dt;
    put(self, kHeldTime, held);
    put(self, kFraction, std::clamp(held / holdTime, 0.0, 1.0));
    invoke(self, "setProgress", self[kFraction]);
  }
  if (Value strip = self[kLinkedStrip]; !strip.isNil())
    dialogCall(self, "stepSliderFrameStrip", strip, self[kFraction]);
  return {};
}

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
  Value self = self0(a);
  callSuper("MiniGameSlider", K::init, a);
  keepDialog(self);
  put(self, kSliderContainer, child(self, "sliderContainer"));
  put(self, kSliderBar, child(self, "sliderBar"));
  put(self, kSliderFiller, child(self, "sliderFiller"));
  put(self, kSliderButton, child(self, "button"));
  put(self, kLinkedImage, child(self, "linkedImage"));
  put(self, kFraction, 0);
  put(self, kOldFraction, 0);
  put(self, kCanPlaySound, true);
  return {};
}

Values setSliderButtonImage(Args a) {
  Value self = self0(a), knob = self[kSliderButton];
  double rotation = arg(a, 1).asNumber(0), turn = std::abs(rotation);
  if (turn > 180) {
    qfAssert(false, "Slider rotation should not exceed 180 degrees.");
    turn = 180;
  }
  const char* image = "mg_btn_right";
  if (turn > 135) {
    put(knob, kRotation, 180);
    image = "mg_btn_left";
  } else if (turn >= 45) {
    put(knob, kRotation, rotation > 0 ? -90 : 90);
    image = rotation > 0 ? "mg_btn_down" : "mg_btn_up";
  }
  put(knob, K::image, art(image));
  return {};
}

Values knobReleased(Args a) {
  Value self = controlOf(arg(a, 0), "MiniGameSlider");
  if (std::abs(num(self, kFraction)) > 0.95 && !self[kStepReported].truthy()) {
    put(self, kStepReported, true);
    dialogCall(self, "stepDoneSlider");
  }
  return {};
}

Values sliderSetup(Args a) {
  Value self = self0(a), item = arg(a, 1);
  takeXY(self, item);
  qfAssert(item[kLength].isNumber() && item[kLength].asNumber() > 0,
           "A minigame Slider needs a length in pixels above 0");
  double length = num(item, kLength);
  put(self, kLength, length);
  put(self[kSliderBar], K::width, length);
  put(self, kSound, item[kSound]);
  put(self, kLooping, item[kLooping].truthy());
  put(self, kLinkedStrip, item[kLinkedFrameStrip]);
  if (Value image = item[kLinkedImage]; !image.isNil()) {
    Value linked = self[kLinkedImage];
    put(linked, K::image, image);
    for (const Value& key : {kStartX, kStartY, kEndX, kEndY}) put(self, key, num(item, key));
    put(linked, K::x, num(self, kStartX));
    put(linked, K::y, num(self, kStartY));
    if (Value anchor = item[Value("imageAnchor")]; !anchor.isNil())
      put(linked, Value("anchor"), anchor);
    clipTo(linked, item);
  }
  put(self[kSliderContainer], kRotation, num(item, kRotation));
  invoke(self, "setSliderButtonImage", num(item, kRotation));
  put(self[kSliderButton], Value("onMouseLeftUp"), fn(knobReleased, "onMouseLeftUp"));
  return {};
}

Values sliderTick(Args a) {
  Value self = self0(a);
  invoke(self, K::tick, arg(a, 1));
  put(self, kOldFraction, self[kFraction]);
  Value knob = self[kSliderButton];
  if (!heldDown(knob)) {
    put(self, kCanPlaySound, true);
    return {};
  }
  double length = num(self, kLength);
  GameNode* container = asNode(self[kSliderContainer]);
  if (length <= 0 || !container) return {};
  Value pos = first(global("QF.getMouseCursorPos")());
  double x = num(pos, K::x), y = num(pos, K::y);
  container->toLocal(x, y);
  double knobX = std::clamp(x, 0.0, length);
  put(knob, K::x, knobX);
  put(self[kSliderFiller], K::width, knobX);
  double fraction = knobX / length;
  put(self, kFraction, fraction);
  Value linked = self[kLinkedImage];
  if (!linked[K::image].isNil()) {
    put(linked, K::x, num(self, kStartX) + (num(self, kEndX) - num(self, kStartX)) * fraction);
    put(linked, K::y, num(self, kStartY) + (num(self, kEndY) - num(self, kStartY)) * fraction);
  }
  if (std::abs(fraction - num(self, kOldFraction)) > 0.01 && self[kCanPlaySound].truthy()) {
    put(self, kCanPlaySound, false);
    if (Value sound = self[kSound]; !sound.isNil()) {
      invoke(self, self[kLooping].truthy() ? "loopSample" : "playSample", sound);
    }
  }
  if (Value strip = self[kLinkedStrip]; !strip.isNil())
    dialogCall(self, "stepSliderFrameStrip", strip, std::abs(fraction));
  return {};
}

Value sliderDeclaration() {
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
        clipTo(arg(a, 0)[kLinkedImage], arg(a, 1));
        return {};
      });
  scriptClass("MiniGameSlider", "Object")
      .method("init", sliderInit)
      .method("setup", sliderSetup)
      .method("setSliderButtonImage", setSliderButtonImage)
      .method("onTick", sliderTick)
      .method("initializeClipImage", [](Args a) -> Values {
        clipTo(arg(a, 0)[kLinkedImage], arg(a, 1));
        return {};
      });
  Table& reg = globalTable("minigames");
  reg.rawset(Value("button"), buttonDeclaration());
  reg.rawset(Value("hold"), holdDeclaration());
  reg.rawset(Value("slider"), sliderDeclaration());
}

}  // namespace lo
