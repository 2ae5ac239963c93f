// InGameUIDialog: the in-level bar along the bottom of the screen with the menu button, the
// heroine's tray, the episode box, the clock, the mouse hole and the score bar with its goals;
// and its blueprint.
#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/image_sizes.h"
#include "platform/core/screen.h"
#include "platform/core/text_measure.h"
#include "platform/core/widgets.h"
#include "platform/level/level.h"
#include "platform/level/tray.h"
#include "script/keys.h"
#include "script/ui/declaration.h"
#include "script/ui/register.h"

namespace lo {

namespace {

// Builds the in-level bar from a blueprint and keeps its widgets in step with the current level.
// setup wires the tray and menu button, picks the star or diamond look and runs the first layout;
// onLevelInitialized fills in what depends on the level, and onTick copies time, score and mouse
// count from it. State lives in fields on the dialog, such as endlessMode, indicatorType and
// previousScore, so setup has to run before the other hooks read them. Code and blueprint are tied
// together by the widgets' names.
constexpr double kFillLength = 790, kFillOffset = 6, kScoreBarWidth = 800;
// x of the goal marks, counted from the score bar's right edge. goalFraction turns the same
// numbers into shares of the fill, so moving a mark also moves the point where the fill reaches
// it.
constexpr double kMarkX[3] = {-360, -220, -80};
// The dialog's y is the screen's lower edge and y grows downwards, so a container y of 310 puts
// the contents below the screen.
constexpr double kHiddenY = 310, kSlidePauseMs = 100, kSlideMs = 2000;
constexpr double kMaxUnitWidth = 2962, kScoreDelayFrames = 100, kVisualHeight = 1297;
const char* const kHud = "images/gui/hud/";

// Uses the picture's own width while none is set; a missing node counts as 0. The node's scale is
// not taken into account.
double widthOf(const GameNode* n) {
  if (!n) return 0;
  return n->width > 0 ? n->width : imageSize(n->image).width;
}

double heightOf(const GameNode* n) {
  if (!n) return 0;
  return n->height > 0 ? n->height : imageSize(n->image).height;
}

std::string hud(const std::string& name) {
  return kHud + name;
}

// The tray's picture shows its places: it follows the size whenever that changes.
void showTraySize(Tray& tray) {
  // A maxSize of 4 gives images/gui/hud/tray4. onTick calls this too, so a size set after the
  // layout shows at the next tick of a gameplay level.
  std::string image = hud("tray" + std::to_string(tray.maxSize));
  if (tray.image != image) tray.image = image;
}

// Gives nil without a level, so the callers' asNumber defaults take over and the score code needs
// no check of its own.
Value levelNumber(const Value& key) {
  Level* l = currentLevel();
  return l ? l->get(key) : Value();
}

bool gameplayLevel() {
  Level* l = currentLevel();
  return l && l->get(K::isGamePlayLevel).truthy();
}

// Without a gameInfo table the answer is nil, which setup takes as neither endless nor challenge.
Value gameInfo(const char* op) {
  Value info = global("gameInfo");
  if (!info.isTable()) return {};
  return first(invoke(info, op, global("player")[K::currentLevel]));
}

std::string numberString(double n) {
  return toText(first(global("QF")[K::toNumberString].call(Values{Value(n)})));
}

void showText(GameNode* label, const std::string& text) {
  if (!label) return;
  label->textId.clear();
  label->text = text;
}

// ---- score ----

// The fill's share at each goal mark: (fill width + the mark's x) / fill width.
double goalFraction(int goal) {
  // The marks at -360, -220 and -80 give 430/790 = 0.544, 570/790 = 0.722 and 710/790 = 0.899.
  // goal counts from 0 here, but from 1 in goalScore.
  return (kFillLength + kMarkX[goal]) / kFillLength;
}

// Not clamped. Equal ends give 0 instead of a division by zero, as when the maximum score equals
// the third goal.
double invLerp(double a, double b, double v) {
  return a == b ? 0 : (v - a) / (b - a);
}

// The share of the score fill for the shown score s.
double scoreFillFraction(double s, double star1, double star2, double star3, double maximum) {
  // Linear between marks, so the fill's end meets a mark just when its goal is reached, however
  // unevenly the goals are spaced. With goals 1000 and 2000, a score of 1500 gives 0.544 + 0.177 *
  // 0.5 = 0.633. The tests rely on the goals rising from star1 to star3.
  double g1 = goalFraction(0), g2 = goalFraction(1), g3 = goalFraction(2);
  if (s < star1) return g1 * invLerp(0, star1, s);
  if (s < star2) return g1 + (g2 - g1) * invLerp(star1, star2, s);
  if (s < star3) return g2 + (g3 - g2) * invLerp(star2, star3, s);
  return g3 + (1 - g3) * invLerp(star3, maximum, std::min(s, maximum));
}

// goal is 1 to 3 and becomes part of the level's key. A goal the level lacks reads as 0.
double goalScore(int goal) {
  return levelNumber(Value("star" + std::to_string(goal) + "Score")).asNumber(0);
}

void positionScoreTag(Sprite& self, double score) {
  GameNode* tag = self.findChild("score_tag");
  if (!tag) return;
  // The next goal to reach, tested from the top down. With goals 1000, 2000 and 3000, a score of
  // 1500 gives 2, and 3000 gives 0: none is left and the tag is hidden.
  int next = score >= goalScore(3) ? 0 : score >= goalScore(2) ? 3 : score >= goalScore(1) ? 2 : 1;
  if (next == 0) {
    tag->visible = false;
    return;
  }
  GameNode* mark = self.findChild(std::to_string(next) + "star_indicator");
  tag->visible = true;
  tag->image = hud("score_tag");
  tag->anchor = Value("bottom");
  // The tag and the marks are children of the same bar, so the mark's coordinates can be used as
  // they are.
  tag->x = mark ? mark->x : 0;
  tag->y = (mark ? mark->y : 0) - 75;
  if (GameNode* label = self.findChild("score_tag_text")) {
    label->y = -60;
    showText(label, numberString(goalScore(next)));
  }
}

void updateScore(Sprite& self, bool force) {
  double s =
      levelNumber(K::displayScore).asNumber(0) * levelNumber(K::EndlessWaveCount).asNumber(1);
  // previousScore starts at -1, so a first score of 0 still counts as a change. force redraws an
  // unchanged score.
  if (s == self.get(K::previousScore).asNumber(-1) && !force) return;
  double p = scoreFillFraction(s, goalScore(1), goalScore(2), goalScore(3),
                               levelNumber(K::maximumScore).asNumber(0));
  GameNode* bar = self.findChild("score_bar_background");
  if (GameNode* fill = self.findChild("score_bar")) {
    // The fill is anchored at its right edge, so its left end is at x -790 and the clip starts
    // there. A share of 0.5 shows the left 395 units; the picture is cut, not squeezed.
    fill->clipRect =
        GameNode::ClipRect{-kFillLength, -heightOf(fill) / 2, p * kFillLength, heightOf(fill)};
    fill->set(K::fraction, p);
  }
  if (GameNode* coin = self.findChild("coin_follow_target"); coin && bar) {
    // The bar's x is its right edge, so 800 less is the left one. At p = 0.5 the target is at bar
    // x - 800 + 6 + 395 = bar x - 399.
    coin->x = bar->x - kScoreBarWidth + kFillOffset + p * kFillLength;
    coin->y = bar->y;
  }
  showText(self.findChild("score_value"), numberString(s));
  int highest = 0;
  for (int goal = 1; goal <= 3; ++goal) {
    Value seen("seenStar" + std::to_string(goal) + "Floater");
    // A goal of 0 or less is no goal (a level without scores).
    if (goalScore(goal) <= 0 || s < goalScore(goal) || self.get(seen).truthy()) continue;
    // Remembers the goal so that later updates don't announce it again. A jump from 900 to 2100
    // past goals 1000 and 2000 marks both but makes one floater, for goal 2.
    self.set(seen, true);
    highest = goal;
  }
  if (highest > 0) {
    Value floaters = global("floaterManager");
    if (floaters.isTable())
      invoke(floaters, "addFloater",
             decl({{K::class_, "FloaterEarnStar"},
                   {K::starId, highest},
                   {K::type, self.get(K::indicatorType)}}));
    // Moves the tag on to the next goal now; otherwise it would stay at the reached one until the
    // next layout.
    positionScoreTag(self, s);
  }
  self.set(K::previousScore, s);
}

// ---- clock ----

struct ClockFace {
  // A row applies in state from when the pointer's fraction is below at, or above it if below is
  // false. State 1 is green, 2 orange and 3 red.
  int from;
  bool below;
  double at;
  int to;
  const char* image;
};

// The order matters, since updateClockFrame goes on down the table after a match. From state 1 at
// 0.2 the first row gives 2 and the third then gives 3 in one call; from state 3 at 0.8 one call
// climbs to 2 and the next to 1.
constexpr ClockFace kClockFaces[] = {{1, true, 0.5, 2, "clock_frame_orange"},
                                     {2, false, 0.5, 1, "clock_frame_green"},
                                     {2, true, 0.25, 3, "clock_frame_red"},
                                     {3, false, 0.25, 2, "clock_frame_orange"}};

void updateClockFrame(Sprite& self) {
  auto* clock = dynamic_cast<Clock*>(self.findChild("clock"));
  if (!clock) return;
  double f = clock->pointerFraction();
  for (const ClockFace& rule : kClockFaces) {
    // Read again for each row, because an earlier row may just have changed it. A fraction of
    // exactly 0.5 or 0.25 changes nothing.
    int state = int(self.get(K::currentClockFaceState).asNumber(1));
    if (state != rule.from || (rule.below ? !(f < rule.at) : !(f > rule.at))) continue;
    self.set(K::currentClockFaceState, rule.to);
    clock->faceImage = hud(rule.image);
  }
}

// ---- show and hide ----

void placeShown(GameNode& container, bool show) {
  container.visible = show;
  container.x = 0;
  container.y = show ? 0 : kHiddenY;
}

void showHide(Sprite& self, bool show, bool animated) {
  // A call during a slide is dropped, not queued, and that goes for the instant form too.
  if (self.get(K::isAnimating).truthy()) return;
  GameNode* container = self.findChild("container");
  if (!container) return;
  if (!animated) {
    self.set(K::isShowingHUD, show);
    // Placed even when the state is unchanged: the first layout relies on this to bring the
    // container into position.
    placeShown(*container, show);
    return;
  }
  if (show == self.get(K::isShowingHUD).truthy()) return;
  self.set(K::isShowingHUD, show);
  // Set before the steps start and cleared in hudSlideDone; if it stayed set, later showHide calls
  // would be ignored.
  self.set(K::isAnimating, true);
  // The call gets the container; the bar is its parent.
  Value done = fn(
      [](Args a) {
        GameNode* container = asNode(arg(a, 0));
        if (GameNode* bar = container ? container->parent() : nullptr)
          bar->set(K::isAnimating, false);
        if (Level* l = currentLevel()) invoke(Value(l), "layoutLevel");
      },
      "hudSlideDone");
  animateSteps(container, {decl({{K::delay, kSlidePauseMs}}), decl({{K::y, show ? 0 : kHiddenY},
                                                                    {K::duration, kSlideMs},
                                                                    {K::ease, "easeInOut"},
                                                                    {K::visible, show},
                                                                    {K::call, done}})});
}

// ---- layout ----

void layOutOnce(Sprite& self) {
  double w = std::min(screen().unitWidth, kMaxUnitWidth);
  self.x = 0;
  self.y = screen().unitHeight;
  // Places a child if it exists and returns it, or null, so that more can be set on it. x and y
  // count from the node's own parent.
  auto at = [&](const char* name, const char* anchor, double x, double y) {
    GameNode* n = self.findChild(name);
    if (!n) return n;
    n->anchor = Value(anchor);
    n->x = x;
    n->y = y;
    return n;
  };
  if (GameNode* back = at("background", "bottomLeft", 0, 0)) {
    back->width = w + 2;
    back->alpha = 0.7;
  }
  if (GameNode* sparkles = at("background_sparkles", "bottomLeft", 0, 0)) {
    sparkles->width = w;
    sparkles->rotation = 0;
  }
  GameNode* menu = at("menu", "left", lerpBasedOnAR(20, 95), -62);
  GameNode* clocks = at("clock_container", "center", w / 2, -66);
  double clocksWidth = widthOf(self.findChild("clock"));
  if (GameNode* frame = self.findChild("clock_frame")) frame->visible = false;
  at("clock", "center", 0, -10);
  if (GameNode* box = at("calendar", "top", 0, -105)) {
    box->width = 160;
    // Counted leftwards from the clock, so clock_container has to be placed first. With w = 2000,
    // a clock 200 wide and a gap of 12, x is 1000 - 200 - 160 - 12 = 628.
    box->x = clocks->x - clocksWidth - 160 - lerpBasedOnAR(12, 60);
    // The caption in the box's upper part, the value under it; the box hangs from its top edge.
    double h = heightOf(box);
    // caption() gives its label a text anchor and a y of its own; such a label is left where it
    // is.
    if (GameNode* caption = self.findChild("episode_text"); caption && !caption->anchor.isString())
      caption->y = h * 0.3;
    if (GameNode* value = self.findChild("episode_value")) value->y = h * 0.68;
  }
  if (auto* tray = dynamic_cast<Tray*>(self.findChild("tray"))) {
    tray->anchor = Value("topLeft");
    // The menu button is anchored left, so its x plus its width is its right edge, where the
    // tray's gap begins.
    tray->x = (menu ? menu->x + widthOf(menu) : 0) + lerpBasedOnAR(14, 60);
    tray->y = -121;
    invoke(Value(static_cast<Table*>(tray)), "setVerticalLayout", false);
    showTraySize(*tray);
  }
  if (GameNode* hole = self.findChild("mouse_hole")) {
    double hw = widthOf(hole);
    at("mouse_hole", "bottom", clocks->x + clocksWidth + hw + lerpBasedOnAR(55, 60 + hw / 2), -14);
  }
  GameNode* bar = at("score_bar_background", "right", w - lerpBasedOnAR(20, 95), -40);
  double barHeight = heightOf(bar);
  if (bar) bar->width = kScoreBarWidth;
  if (GameNode* fill = at("score_bar", "right", -kFillOffset, 0)) {
    fill->width = kFillLength;
    fill->height = 44;
  }
  for (int i = 1; i <= 3; ++i) {
    std::string n = std::to_string(i);
    GameNode* mark = at((n + "star_indicator").c_str(), "bottom", kMarkX[i - 1], barHeight / 2 + 6);
    // Gives star_pointer or diamond_pointer, so indicatorType has to be set before the first
    // layout.
    if (mark) mark->image = hud(toText(self.get(K::indicatorType)) + "_pointer");
    at((n + "star_image").c_str(), "bottom", 0, -74);
  }
  GameNode* caption = at("score_text", "left", 8 - kScoreBarWidth, -4 - barHeight);
  double captionWidth = caption
                            ? measureText(caption->text.empty() ? caption->textId : caption->text,
                                          caption->get(K::size).asNumber(30))
                                  .width
                            : 0;
  // The field takes what the caption leaves, so its right edge stays put. A caption 100 wide gives
  // x -792 + 100 + 5 = -687 and a width of 240, ending at -447; one 150 wide gives -637 and 190,
  // the same end.
  if (GameNode* field = at("score_field", "left", (caption ? caption->x : 0) + captionWidth + 5,
                           (caption ? caption->y : 0) + 2)) {
    field->width = 340 - captionWidth;
    field->image = hud("score_field");
  }
  at("score_value", "left", 15, 0);
  if (GameNode* coin = self.findChild("coin_follow_target"); coin && bar) {
    coin->x = bar->x - kScoreBarWidth + kFillOffset;
    coin->y = bar->y;
  }
}

void onLayout(Sprite& self) {
  // The full layout runs once, on the first call; later calls just place the score tag.
  if (!self.get(K::laidOut).truthy()) {
    self.set(K::laidOut, true);
    layOutOnce(self);
    showHide(self, self.get(K::isShowingHUD).truthy(), false);
    // During setup the delay is still 100, so this update is skipped; setup has made its own just
    // before.
    if (gameplayLevel() && self.get(K::scoreUpdateDelay).asNumber(0) < 0) updateScore(self, true);
  }
  positionScoreTag(self, self.get(K::previousScore).asNumber(-1));
}

// ---- hooks ----

void setup(Sprite& self) {
  if (auto* tray = dynamic_cast<Tray*>(self.findChild("tray"))) {
    tray->set(K::isDefaultTray, true);
    if (Level* l = currentLevel()) l->addTray(*tray);
  }
  // Reset before the calls below read them: an isAnimating left true would make showHide return at
  // once.
  self.set(K::previousScore, -1);
  self.set(K::isAnimating, false);
  self.set(K::visualHeight, kVisualHeight);
  self.set(K::scoreUpdateDelay, kScoreDelayFrames);
  GameNode* counter = self.findChild("mouse_count");
  if (counter) counter->visible = false;
  if (GameNode* menu = self.findChild("menu"))
    menu->rawset(K::onClick,
                 fn([](Args) { invoke(global("scene"), "requestMenu", true); }, "requestMenu"));
  bool endless = gameInfo("isEndlessLevel").truthy();
  self.set(K::challengeMode, gameInfo("isChallengeLevel").truthy());
  self.set(K::endlessMode, endless);
  if (endless) {
    if (counter) counter->visible = true;
    if (GameNode* label = self.findChild("score_tag_text")) label->set(K::size, 25);
    if (auto* clock = dynamic_cast<Clock*>(self.findChild("clock"))) {
      clock->pastTimeImage = hud("clock_frame_gold");
      clock->faceImage = hud("clock_frame_green");
      clock->reversed = true;
      clock->pointerSpeed = 0.3;
    }
    // State 1 is green in kClockFaces, so it has to go with the green face set above.
    self.set(K::currentClockFaceState, 1);
  }
  // Chosen before updateScore and onLayout, which use it for the floater's type and the marks'
  // pictures.
  self.set(K::indicatorType, "star");
  if (endless || self.get(K::challengeMode).truthy()) {
    for (int i = 1; i <= 3; ++i)
      if (GameNode* image = self.findChild(std::to_string(i) + "star_image"))
        image->image = hud("diamond");
    self.set(K::indicatorType, "diamond");
  }
  if (gameplayLevel()) updateScore(self, true);
  onLayout(self);
  // The bar starts hidden, even if isShowingHUD was set before; a later showHide call brings it
  // up.
  showHide(self, false, false);
}

// Gives the whole episode box to one caption, so the value is hidden.
void caption(Sprite& self, const char* textId, double size, double y) {
  GameNode* label = self.findChild("episode_text");
  if (!label) return;
  label->setTextId(textId);
  label->set(K::size, size);
  // y below the box's top edge, where the box hangs from.
  label->anchor = Value("top");
  label->y = y;
  if (GameNode* value = self.findChild("episode_value")) value->visible = false;
}

void onLevelInitialized(Sprite& self) {
  Level* l = currentLevel();
  if (!l) return;
  if (auto* clock = dynamic_cast<Clock*>(self.findChild("clock")))
    clock->endTime = l->levelDuration;
  if (auto* tray = dynamic_cast<Tray*>(self.findChild("tray")))
    tray->maxSize = int(first(invoke(Value(l), "calcValueI", "maxTraySize", 4)).asNumber(4));
  GameNode* value = self.findChild("episode_value");
  if (self.get(K::endlessMode).truthy()) {
    caption(self, "ENDLESS", 42, 16);
  } else if (value) {
    std::string id = toText(gameInfo("getDisplayLevelIdentifier"));
    showText(value, id);
    if (self.get(K::challengeMode).truthy()) {
      if (GameNode* label = self.findChild("episode_text")) label->setTextId("BONUS");
      // The engine's identifier of a bonus level ends in "B": its last digit is the level's.
      auto last = std::find_if(id.rbegin(), id.rend(),
                               [](unsigned char c) { return std::isdigit(c) != 0; });
      // For 4B the backward search skips the B, finds 4 and shows 4 / 2 = 2; without a digit it
      // shows 0. The search takes unsigned char because isdigit is undefined for negative values
      // other than EOF.
      int digit = last == id.rend() ? 0 : *last - '0';
      showText(value, std::to_string(digit / 2));
    }
  }
  // Comes last so that it replaces whichever caption was chosen above.
  if (global("UseFlamingoEasterEgg").truthy()) caption(self, "FLAMINGO_LEVEL", 30, 28);
}

void onTick(Sprite& self) {
  if (!gameplayLevel()) return;
  // Needs no null check: without a level, gameplayLevel has already returned false.
  Level* l = currentLevel();
  if (l->get(K::isPlaying).truthy()) {
    if (auto* clock = dynamic_cast<Clock*>(self.findChild("clock"))) clock->time = l->elapsedTime;
    if (self.get(K::endlessMode).truthy()) updateClockFrame(self);
  }
  // Counts down from 100 by one a tick, so the 101st tick is the first to update the score here.
  // The number then stays negative, which onLayout tests as well.
  double delay = self.get(K::scoreUpdateDelay).asNumber(0) - 1;
  self.set(K::scoreUpdateDelay, delay);
  if (delay < 0) updateScore(self, false);
  showText(self.findChild("mouse_count"), numberString(l->get(K::miceFound).asNumber(0)));
  if (auto* tray = dynamic_cast<Tray*>(self.findChild("tray"))) showTraySize(*tray);
}

void showMouse(Sprite& self) {
  GameNode* icon = self.findChild("mouse_found");
  // The icon's visibility doubles as the done flag, so a repeated call adds no second burst.
  if (!icon || icon->visible) return;
  icon->visible = true;
  Ref<ParticleEffect> burst = addParticleEffect(*icon, "effects", "shop_bought", 0, true);
  burst->y = -heightOf(icon) / 2;
}

double visibleWidth(Sprite& self) {
  GameNode* container = self.findChild("container");
  // placeShown puts the container's x at 0, which makes this 230 times the scale. An x of -300
  // would give -70 times the scale, held at 0.
  double w = (380 + (container ? container->x : 0) - 150) * self.scaleX;
  return std::max(w, 0.0);
}

// ---- blueprint ----

Value sprite(const char* name, const std::string& image, DeclFields extra = {}) {
  Value d = decl({{K::class_, "Sprite"}, {K::name, name}, {K::image, image}});
  // Written last, so an extra field replaces a default with the same key.
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

// The scene dump shows what the labels read.
Value label(const char* name, const char* preset, double size, DeclFields extra = {}) {
  Value d = decl({{K::class_, "Label"},
                  {K::name, name},
                  {K::setup, preset},
                  {K::size, size},
                  {K::dumpFields, Value(list({K::text}))}});
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

// positionScoreTag and layOutOnce build the same names, 1star_indicator to 3star_indicator, so
// they have to change together. The star is a child of its mark and moves with it.
Value starMark(int i) {
  std::string n = std::to_string(i);
  return withChildren(sprite((n + "star_indicator").c_str(), hud("star_pointer")),
                      {sprite((n + "star_image").c_str(), hud("star"), {{K::visible, false}})});
}

// The fill's width and height are set again in layOutOnce, so a new size belongs in both places.
Value scoreBar() {
  return withChildren(
      decl({{K::class_, "BorderSprite"},
            {K::name, "score_bar_background"},
            {K::image, hud("money_bar")},
            {K::border, 25}}),
      {sprite("score_bar", hud("money_bar_goal"), {{K::width, kFillLength}, {K::height, 44}}),
       withChildren(sprite("score_tag", hud("score_tag")),
                    {label("score_tag_text", "txt_number_small_outline", 30)}),
       starMark(1), starMark(2), starMark(3),
       label("score_text", "outline_small", 30, {{K::textId, "SCORE"}}),
       withChildren(decl({{K::class_, "BorderSprite"},
                          {K::name, "score_field"},
                          {K::image, hud("score_field")},
                          {K::border, 25}}),
                    {label("score_value", "txt_number_small_outline", 30)})});
}

// The clock and its frame share a container, so layOutOnce can move them as one. mouse_found stays
// hidden until showMouse, and setup shows mouse_count in endless levels.
Value gameElements() {
  return withChildren(
      decl({{K::class_, "GameNode"}, {K::name, "game_elements"}}),
      {decl({{K::class_, "Tray"}, {K::name, "tray"}}),
       withChildren(decl({{K::class_, "BorderSprite"},
                          {K::name, "calendar"},
                          {K::image, hud("level_area")},
                          {K::border, 20}}),
                    {label("episode_text", "outline_small", 28, {{K::textId, "EPISODE"}}),
                     label("episode_value", "txt_number_small_outline", 30)}),
       withChildren(decl({{K::class_, "GameNode"}, {K::name, "clock_container"}}),
                    {sprite("clock_frame", hud("side_clock_frame")),
                     decl({{K::class_, "Clock"},
                           {K::name, "clock"},
                           {K::image, hud("clock_frame")},
                           {K::pointerImage, hud("clock_pointer")},
                           {K::faceImage, hud("clock_frame")},
                           {K::pastTimeImage, hud("clock_frame_purple")},
                           {K::dumpFields, Value(list({K::time, K::endTime}))}})}),
       withChildren(sprite("mouse_hole", hud("mousehole")),
                    {sprite("mouse_found", "images/animals/mouse/idle",
                            {{K::scale, 0.9}, {K::visible, false}}),
                     label("mouse_count", "txt_number_small_outline", 30, {{K::text, "0"}})}),
       scoreBar()});
}

// The contents sit under container so that they slide together while the dialog stays put.
// container has to remain a direct child of the dialog, since hudSlideDone clears isAnimating on
// its parent.
void declareBlueprint() {
  Value container = withChildren(
      decl({{K::class_, "GameNode"}, {K::name, "container"}}),
      {sprite("background", hud("gui_bar")), sprite("background_sparkles", hud("sparkles")),
       decl({{K::class_, "Button"},
             {K::name, "menu"},
             {K::setup, "btn"},
             {K::image, hud("pause_btn")},
             {K::scale, 1.05}}),
       gameElements(), decl({{K::class_, "GameNode"}, {K::name, "coin_follow_target"}})});
  globalTable("blueprints")
      .rawset(Value("InGameUIDialog"), withChildren(decl({{K::class_, "InGameUIDialog"},
                                                          {K::name, "InGameUIDialog"},
                                                          {K::anchor, "bottomLeft"}}),
                                                    {container}));
}

}  // namespace

// The class name has to match the one in the blueprint. Script callers pass showHide first whether
// to show, then whether to slide.
void installInGameUIDialog() {
  scriptClass("InGameUIDialog", "Sprite")
      .method<Sprite>("setup", [](Sprite& self, Args) { setup(self); })
      .method<Sprite>("onLevelInitialized", [](Sprite& self, Args) { onLevelInitialized(self); })
      .method<Sprite>("onLayout", [](Sprite& self, Args) { onLayout(self); })
      .method<Sprite>("onTick", [](Sprite& self, Args) { onTick(self); })
      .method<Sprite>(
          "showHide",
          [](Sprite& self, Args a) { showHide(self, arg(a, 0).truthy(), arg(a, 1).truthy()); })
      .method<Sprite>("getVerticalHUDVisibleWidth",
                      [](Sprite& self, Args) -> Values { return {visibleWidth(self)}; })
      .method<Sprite>("updateClockFrame", [](Sprite& self, Args) { updateClockFrame(self); })
      .method<Sprite>("positionScoreTag",
                      [](Sprite& self, Args a) { positionScoreTag(self, arg(a, 0).asNumber(0)); })
      .method<Sprite>("updateScore",
                      [](Sprite& self, Args a) { updateScore(self, arg(a, 0).truthy()); })
      .method<Sprite>("showMouse", [](Sprite& self, Args) { showMouse(self); });
  declareBlueprint();
}

}  // namespace lo
