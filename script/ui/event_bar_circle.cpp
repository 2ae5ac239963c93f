// EventBarCircle: the ring that stands for the running event, its arc split by brackets into one
// segment per step, its pass or fail mark, its score floaters and the description panel that
// slides out beside it; and its two blueprints.
#include <cmath>
#include <numbers>

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/widgets.h"
#include "platform/level/event_bar.h"
#include "script/keys.h"
#include "script/ui/declaration.h"
#include "script/ui/register.h"

namespace lo {

namespace {

// The arc spans 5.7 of the circle's 6.28 radians and is centred on -pi/2, the top, since y grows
// downwards. It starts at about -4.42, just left of the bottom, and runs clockwise, which leaves a
// gap of about 0.58 radians at the bottom.
constexpr double kArc = 5.7;
constexpr double kArcStart = -(kArc / 2) - std::numbers::pi / 2;
// Bracket positions and the fill's fan are both measured from the ring's centre. The fan is a
// polygon, so its radius has to be well beyond the arc: at full sweep each of the 5 segments
// covers 1.14 radians, and the middle of its edge is only 150 * cos(0.57), about 126, from the
// centre.
constexpr double kBracketRadius = 81, kBracketDrop = 4, kFanRadius = 150;
constexpr int kFanSegments = 5;
constexpr double kPanelWidth = 900, kPanelHalfHeight = 100;
constexpr double kSlideMs = 1000, kHoldMs = 4000, kIconDelayMs = 400, kCheckPopMs = 300;
const char* const kArt = "images/gui/event_bar/";

std::string art(const char* name) {
  return std::string(kArt) + name;
}

// The ring a part belongs to (the node an animation call or a click gets).
EventBar* ringOf(const Value& part) {
  // The search starts at the node itself, so it works both for calls run on the ring and for those
  // run on a child such as the check mark or a button. It gives null when no ring is found on the
  // way up, and callers test for that.
  GameNode* n = asNode(part);
  while (n && !dynamic_cast<EventBar*>(n)) n = n->parent();
  return static_cast<EventBar*>(n);
}

Value eventOf(EventBar& self) {
  return self.event ? Value(self.event) : Value();
}

// The fallback serves both a ring without an event and an event without a usable number under the
// key. Step counts are read with a fallback of 1, so an unset count means one step, while an
// explicit 0 stays 0.
double eventNumber(EventBar& self, const Value& key, double fallback = 0) {
  Value e = eventOf(self);
  return e.isTable() ? e[key].asNumber(fallback) : fallback;
}

// Decides whether the panel is used at all: without a text, setup installs no click handlers and
// the start of the event opens nothing.
bool hasDescription(EventBar& self) {
  Value text = eventOf(self).isTable() ? eventOf(self)[K::eventText] : Value();
  return text.isString() && !text.str().empty();
}

// With the arc hidden (the ring without progress) nothing draws the arc or its brackets.
GameNode* shownArc(EventBar& self) {
  GameNode* bar = self.findChild("bar");
  return bar && bar->visible ? bar : nullptr;
}

void updateProgressBar(EventBar& self) {
  GameNode* bar = shownArc(self);
  auto* fill = bar ? dynamic_cast<ClipFanSprite*>(bar->findChild("bar_fill")) : nullptr;
  if (!fill) return;
  double f = self.get(K::fractionPerStep).asNumber(0) *
             (eventNumber(self, K::eventStepsPassed) + self.get(K::stepFraction).asNumber(0));
  fill->fraction = f;
  // The ring's centre in the fill's space.
  double cx = -(bar->x + fill->x), cy = -(bar->y + fill->y);
  // The fan is the centre followed by kFanSegments + 1 rim points, 7 in all. The blueprint's
  // fanPointCount holds the same 7, so the two have to change together.
  Ref<Table> points = list({pointValue(cx, cy)});
  for (int k = 0; k <= kFanSegments; ++k) {
    double a = kArcStart + k * (kArc * f / kFanSegments);
    points->push(pointValue(cx + kFanRadius * std::cos(a), cy + kFanRadius * std::sin(a)));
  }
  fill->set(K::fanPoints, Value(points));
}

// Places n - 1 brackets, one at each border between steps; the two ends of the arc get none. Nodes
// made earlier are kept in the brackets table and reused, so a changed step count moves, adds or
// hides brackets instead of rebuilding them.
void createBrackets(EventBar& self, int n) {
  GameNode* bar = shownArc(self);
  if (!bar) return;
  Table& made = rawTableAt(self, K::brackets);
  for (int i = 1; i < n; ++i) {
    // Since i rises by one and each pass adds at most one node, the table has an entry i by the
    // time it is read below.
    if (made.length() < size_t(i)) {
      Ref<GameNode> b = makeNode("Sprite");
      b->image = art("challenge_bracket");
      b->anchor = Value("center");
      bar->addChild(b);
      made.push(Value(static_cast<Table*>(b.get())));
    }
    GameNode* b = asNode(made.rawget(Value(double(i))));
    // For n = 2 the single bracket falls at -pi/2, the top of the arc. With the blueprint's bar at
    // y -8 it gets y = -81 + 8 + 4 = -69 and a rotation of -90 + 90 = 0, so the art is upright
    // there and turns with the arc elsewhere.
    double a = kArcStart + i * kArc / n;
    // The circle's centre sits below the ring's: the bar stands up.
    b->x = kBracketRadius * std::cos(a) - bar->x;
    b->y = kBracketRadius * std::sin(a) - bar->y + kBracketDrop;
    b->rotation = a * 180 / std::numbers::pi + 90;
    b->visible = true;
  }
  // Hides the brackets left over from a larger count. The table counts from 1, so the start is
  // held at 1 even when n is 0 or less.
  for (size_t i = std::max(n, 1); i <= made.length(); ++i)
    if (GameNode* b = asNode(made.rawget(Value(double(i))))) b->visible = false;
  // The share per step comes from the event's own count, not from n. The lower bound of 1 keeps a
  // count of 0 from dividing by zero.
  self.set(K::fractionPerStep, 1 / std::max(eventNumber(self, K::eventSteps, 1), 1.0));
  updateProgressBar(self);
}

// The panel shows only beside the ring: the clip is the 900 left of the ring's centre.
void clipPanel(GameNode& slider) {
  // The rectangle is in the slider's own space, so it has to shift against the slider's x to stay
  // fixed beside the ring. Closed at x 725 it runs from -1625 to -725, open at x 0 from -900 to 0;
  // the button at -840 lies inside both. It must be recomputed after the slider moves.
  slider.clipRect = GameNode::ClipRect{-slider.x - kPanelWidth, -kPanelHalfHeight, kPanelWidth,
                                       2 * kPanelHalfHeight};
}

// Runs the panel's slide, dropping the slide (and the hold) of an earlier opening.
void slidePanel(EventBar& self, GameNode& slider, std::initializer_list<Value> steps) {
  // Without this, the hold of an earlier opening could still run out and close a panel that has
  // been opened again since, and two slides could drive x at once.
  if (auto* old = dynamic_cast<Modifier*>(self.get(K::slideAnim).asTable()))
    old->removeFromAnimation();
  self.set(K::slideAnim, Value(animateSteps(&slider, steps)));
}

Value clipAtEnd() {
  return fn(
      [](Args a) {
        if (GameNode* slider = asNode(arg(a, 0))) clipPanel(*slider);
      },
      "clipPanel");
}

// Ends an opening of either kind, whether through a second click or the end of the hold. The flags
// and the pause are dealt with before the slider is looked at, so the game is released even on a
// ring that has no slider.
void closeDescription(EventBar& self) {
  GameNode* slider = self.findChild("slider");
  self.set(K::openDesc, false);
  self.showBackground = false;
  // The flag is set only by an opening through a click. An automatic opening never paused the
  // scene, so closing it must not send a resume.
  if (self.get(K::paused).truthy()) {
    invoke(global("scene"), "pauseForEvent", false);
    self.set(K::paused, false);
  }
  if (GameNode* button = self.findChild("slider_button")) button->image = art("slider_button_out");
  if (!slider) return;
  slidePanel(self, *slider,
             {decl({{K::sound, "sound/UI/checkbox_off"},
                    {K::x, slider->get(K::closedX).asNumber(0)},
                    {K::duration, kSlideMs},
                    {K::ease, "easeOut"},
                    {K::call, clipAtEnd()}})});
}

// Works as a toggle: a call while the panel is open closes it, so a click during an automatic
// showing dismisses it. Opened by a click, it also pauses the scene and shows the background;
// opened automatically, it leaves play running.
void openDescription(EventBar& self, bool automatic) {
  if (self.get(K::openDesc).truthy()) {
    closeDescription(self);
    return;
  }
  GameNode* slider = self.findChild("slider");
  if (!automatic) {
    invoke(global("scene"), "pauseForEvent", true);
    self.showBackground = true;
  }
  self.set(K::paused, !automatic);
  self.set(K::openDesc, true);
  if (GameNode* button = self.findChild("slider_button")) button->image = art("slider_button_in");
  if (!slider) return;
  // The hold belongs to both kinds of opening, so a panel opened by click also ends in
  // closeDescription, which lifts the pause. The slide takes 1000 ms and the hold 4000, so the
  // panel starts to close about 5 seconds after it opened.
  Value hold = fn(
      [](Args a) {
        EventBar* ring = ringOf(arg(a, 0));
        if (ring && ring->get(K::openDesc).truthy()) closeDescription(*ring);
      },
      "closeDescription");
  // An automatic opening keeps this step but leaves it empty, which makes it silent while the list
  // of steps stays the same.
  Ref<Table> sound = record({});
  if (!automatic) sound->rawset(K::sound, "sound/UI/checkbox_on");
  slidePanel(
      self, *slider,
      {Value(sound),
       decl({{K::x, 0}, {K::duration, kSlideMs}, {K::ease, "easeOut"}, {K::call, clipAtEnd()}}),
       decl({{K::delay, kHoldMs}, {K::call, hold}})});
}

Value onClickOpen() {
  return fn(
      [](Args a) {
        if (EventBar* ring = ringOf(arg(a, 0))) openDescription(*ring, false);
      },
      "openDescription");
}

// A score floater from the template `FloaterEventScore`, started at the ring's centre; the
// template itself stays as it is.
void scoreFloater(EventBar& self, double score, const char* text) {
  Value floaters = global("floaterManager");
  if (!floaters.isTable()) return;
  // The template's fields are copied first and the floater's own written over them. With a null
  // text the template's text, if it has one, stays in place.
  Ref<Table> floater = Table::make();
  if (Table* tpl = global("FloaterEventScore").asTable())
    tpl->forEach([&](const Value& k, const Value& v) { floater->rawset(k, v); });
  double x = 0, y = 0;
  self.toGlobal(x, y);
  floater->rawset(K::startLocation, pointValue(x, y));
  floater->rawset(K::score, score);
  if (text) floater->rawset(K::text, text);
  invoke(floaters, "addFloater", Value(floater));
}

// An event of 0 steps has nothing to show on the arc and ends with no mark.
bool countsSteps(EventBar& self) {
  return eventNumber(self, K::eventSteps, 1) > 0;
}

// Puts the ring in its starting state for an event. The arc is hidden before createBrackets runs,
// so an event of 0 steps gets no brackets, and stepFraction is cleared before it too, because
// createBrackets redraws the fill from that value.
void onSetupEvent(EventBar& self) {
  GameNode* icon = self.findChild("icon");
  if (icon) {
    // The icon stays hidden until onEventStart brings it up. An event without an image leaves an
    // empty name here, which is what later keeps the icon from being shown.
    icon->visible = false;
    Value image = eventOf(self)[K::image];
    icon->image = image.isString() ? image.str() : std::string();
  }
  if (GameNode* bar = self.findChild("bar"); bar && !countsSteps(self)) bar->visible = false;
  self.set(K::paused, false);
  if (hasDescription(self)) {
    // The step count is handed to the formatter along with the text, so a description can mention
    // how many steps there are.
    if (GameNode* text = self.findChild("explanation"))
      text->text = toText(first(global("QF")[K::printfText].call(
          Values{eventOf(self)[K::eventText], Value(eventNumber(self, K::eventSteps, 1))})));
    for (const char* name : {"background", "slider_button"})
      if (GameNode* n = self.findChild(name)) n->rawset(K::onClick, onClickOpen());
    if (GameNode* button = self.findChild("slider_button"))
      button->image = art("slider_button_out");
  }
  self.set(K::openDesc, false);
  self.set(K::stepFraction, 0);
  createBrackets(self, int(eventNumber(self, K::eventSteps, 1)));
  if (GameNode* slider = self.findChild("slider")) clipPanel(*slider);
}

// The panel opens by itself only for an event with a description. The icon follows 400 ms later
// together with its particle burst, on an animation of the ring itself, separate from the panel's
// slide.
void onEventStart(EventBar& self) {
  if (hasDescription(self)) openDescription(self, true);
  Value showIcon = fn(
      [](Args a) {
        EventBar* ring = ringOf(arg(a, 0));
        GameNode* icon = ring ? ring->findChild("icon") : nullptr;
        if (icon && !icon->image.empty()) icon->visible = true;
      },
      "showIcon");
  animateSteps(&self, {decl({{K::delay, kIconDelayMs},
                             {K::particle, "effects"},
                             {K::emitter, "map_star_unlock"},
                             {K::call, showIcon}})});
}

// Frame 0 of the check art marks success and frame 1 failure. The mark starts at a tenth of its
// size and pops to full size in 300 ms, with the bonus floater tied to that step.
void onEventEnd(EventBar& self, bool success) {
  GameNode* check = self.findChild("check");
  if (!check || !countsSteps(self)) return;
  check->frame = success ? 0 : 1;
  check->scaleX = check->scaleY = 0.1;
  // The call runs after this function has returned, so success is captured by value and the ring
  // is found again from the check node. If there is no ring, the bonus stays 0 and scoreFloater is
  // not reached with a null pointer.
  Value bonus = fn(
      [success](Args a) {
        EventBar* ring = ringOf(arg(a, 0));
        double all = ring ? eventNumber(*ring, K::scoreAllDone) : 0;
        if (success && all > 0) scoreFloater(*ring, all, "EVENT_ALL_BONUS");
      },
      "eventBonus");
  animateSteps(check, {decl({{K::scale, 1},
                             {K::duration, kCheckPopMs},
                             {K::ease, "easeInOvershoot"},
                             {K::visible, true},
                             {K::particle, "effects"},
                             {K::emitter, "event_score"},
                             {K::eScale, 2},
                             {K::call, bonus}})});
}

// The number of passed steps is read from the event and not raised here, so the event has to be up
// to date before this runs. A step worth 0 gives no floater.
void onPassStep(EventBar& self) {
  updateProgressBar(self);
  if (double one = eventNumber(self, K::scoreOneDone); one > 0) scoreFloater(self, one, nullptr);
}

// Replaces the icon with a text in the ring. The label is made on the first call and found by its
// name on later ones, so repeated calls change the text and don't stack labels.
void setText(EventBar& self, const Value& text) {
  if (GameNode* icon = self.findChild("icon")) icon->visible = false;
  GameNode* label = self.findChild("ringText");
  if (!label) {
    Ref<GameNode> made = makeNode("Label");
    made->name = "ringText";
    made->anchor = Value("center");
    made->set(K::setup, "outline_small");
    made->set(K::size, 25);
    made->set(K::maxWidth, 200);
    made->set(K::wrapStyle, "word");
    made->set(K::align, "center");
    made->set(K::fill, 0xFFFFFF);
    self.addChild(made);
    // The ring's child list keeps the label alive once the local reference goes out of scope.
    label = made.get();
  }
  label->text = toText(text);
}

// ---- blueprints ----

Value part(const char* cls, const char* name, DeclFields extra = {}) {
  Value d = decl({{K::class_, cls}, {K::name, name}});
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

// The child names are what the functions above search for, so renaming one here silently switches
// its feature off. Both variants carry a bar; without progress it is merely invisible, which makes
// shownArc return null and skips all arc work.
Value ringBlueprint(bool progress) {
  // The closing slide returns to closedX, so it has to equal the starting x, here 725 for both.
  Value slider = withChildren(
      part("BorderSprite", "slider",
           {{K::image, art("challenge_slider")},
            {K::width, kPanelWidth},
            {K::border, 80},
            {K::anchor, "right"},
            {K::x, 725},
            {K::closedX, 725}}),
      {part("Label", "explanation",
            {{K::setup, "txt_small"},
             {K::size, 33},
             {K::fill, 0xFFFFFF},
             {K::maxWidth, 680},
             {K::wrapStyle, "word"},
             {K::align, "left"},
             {K::anchor, "left"},
             {K::x, -448}}),
       part(
           "Button", "slider_button",
           {{K::image, art("slider_button_in")}, {K::highlight, true}, {K::x, -840}, {K::y, -4}})});
  Value background =
      progress ? part("Button", "background", {{K::image, art("challenge_circle")}})
               : part("Button", "background", {{K::image, art("no_progress_circle")}, {K::y, -3}});
  Value bar = withChildren(
      part("Sprite", "bar",
           {{K::image, art("challenge_gutter")}, {K::y, -8}, {K::visible, progress}}),
      {part("ClipFanSprite", "bar_fill",
            {{K::image, art("challenge_fill")}, {K::fanPointCount, 7}, {K::x, 1}, {K::y, -2}})});
  Value icon = part("Sprite", "icon", {{K::scale, 0.5}});
  Value check = part("Sprite", "check", {{K::image, art("check")}, {K::visible, false}});
  Value ring = decl({{K::class_, "EventBarCircle"}});
  if (progress) return withChildren(ring, {slider, background, bar, icon, check});
  return withChildren(
      ring, {slider, part("Sprite", "sprite", {{K::image, art("challenge_circle")}}), background,
             bar, icon, check});
}

}  // namespace

void installEventBarCircle() {
  scriptClass("EventBarCircle", "EventBar")
      .method<EventBar>("onSetupEvent", [](EventBar& self, Args) { onSetupEvent(self); })
      .method<EventBar>("onStepsChanged",
                        [](EventBar& self, Args) {
                          createBrackets(self, int(eventNumber(self, K::eventSteps, 1)));
                        })
      .method<EventBar>("onTick",
                        [](EventBar& self, Args a) {
                          invoke(Value(static_cast<Table*>(&self)), "tick", arg(a, 0));
                        })
      .method<EventBar>("onPassStep", [](EventBar& self, Args) { onPassStep(self); })
      .method<EventBar>("onFailStep", [](EventBar& self, Args) { updateProgressBar(self); })
      .method<EventBar>("onRemoveStep", [](EventBar& self, Args) { updateProgressBar(self); })
      .method<EventBar>("onProgressChanged",
                        [](EventBar& self, Args a) {
                          // The fraction is stored before the redraw because updateProgressBar
                          // reads it from the ring. Apart from the reset at setup, this is the
                          // only place that writes it.
                          self.set(K::stepFraction, arg(a, 0).asNumber(0));
                          updateProgressBar(self);
                        })
      .method<EventBar>("onEventStart", [](EventBar& self, Args) { onEventStart(self); })
      .method<EventBar>("onEventEnd",
                        [](EventBar& self, Args a) { onEventEnd(self, arg(a, 0).truthy()); })
      .method<EventBar>("onCreateEventPassedEffect",
                        [](EventBar& self, Args) {
                          if (GameNode* check = self.findChild("check"))
                            animateSteps(check, {decl({{K::particle, "effects"},
                                                       {K::emitter, "score_explosion"},
                                                       {K::eScale, 3},
                                                       {K::sound,
                                                        "sound/gameplay/events/"
                                                        "event_completed_levelend"}})});
                        })
      .method<EventBar>(
          "createBrackets",
          [](EventBar& self, Args a) { createBrackets(self, int(arg(a, 0).asNumber(1))); })
      .method<EventBar>("updateProgressBar", [](EventBar& self, Args) { updateProgressBar(self); })
      .method<EventBar>("openDescription",
                        [](EventBar& self, Args a) { openDescription(self, arg(a, 0).truthy()); })
      .method<EventBar>("setText", [](EventBar& self, Args a) { setText(self, arg(a, 0)); });
  Table& blueprints = globalTable("blueprints");
  blueprints.rawset(Value("event_bar_circle"), ringBlueprint(true));
  blueprints.rawset(Value("event_bar_circle_no_progress"), ringBlueprint(false));
}

}  // namespace lo
