/*
 * Builds declaration tables and files them in the global `scenes` table; no node is made here. The
 * loading transition's declaration is built once, so its tip and first picture are drawn when
 * `installSplashScenes` runs. After that its `onActivate` callback draws a new picture at each
 * activation, finding the heroine sprite among the transition's children through `heroinePicture`.
 */
#include "script/scenes/splash_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/node.h"
#include "platform/core/script_services.h"

namespace lo {

namespace {

// Also tells the two LOADING_SPRITE nodes apart in `heroinePicture`, so no entry of `kPictures`
// may lead to this same path.
const char* const kBackground = "images/gui/screen_loading/background";
const char* const kPictures[] = {"lorisaloading_anxious", "lorisaloading_laugh",
                                 "lorisaloading_smile", "lorisaloading_smirk",
                                 "lorisaloading_stunned"};

Value randomPicture() {
  // Random from 1 to 5, hence the - 1 below: a 5 picks `kPictures[4]`, the stunned one. An added
  // picture is never drawn unless both this 5 and the clamp's are raised.
  const Value args[] = {Value(5)};
  int i = mathRandom(Args(args, 1)).asInt(1);
  return Value(std::string("images/gui/screen_loading/") + kPictures[std::clamp(i, 1, 5) - 1]);
}

// 0 to 11 when the loaded profile's current level is in chapter 6, else 1 to 11.
int tipNumber() {
  Value chapter = global("player.currentLevel.chapterID");
  const Value args[] = {Value(chapter.asNumber() == 6 ? 0 : 1), Value(11)};
  return mathRandom(Args(args, 2)).asInt(1);
}

}  // namespace

// Looks at direct children only and gives the first match; null for a null transition or when no
// child fits. The pointer is borrowed from the child list and must not outlive it.
GameNode* heroinePicture(GameNode* transition) {
  if (!transition) return nullptr;
  for (const Ref<GameNode>& c : transition->children())
    if (c->name == "LOADING_SPRITE" && c->image != kBackground) return c.get();
  return nullptr;
}

namespace {

Ref<Table> part(std::initializer_list<std::pair<Value, Value>> fields) {
  return record(fields);
}

// The screen's size in units from QF, which configuration content may have replaced or removed.
double unitSize(const char* getter, double fallback) {
  // Three ways to the fallback: the getter is not callable, its result is not a number, or the
  // number is infinite or NaN, which would otherwise end up in the splash scene's position.
  Value f = global(std::string("QF.") + getter);
  if (!f.isCallable()) return fallback;
  double v = first(protectedCall(f, {}, std::string("QF.") + getter)).asNumber(fallback);
  return std::isfinite(v) ? v : fallback;
}

Value transitionDeclaration() {
  auto loadingLabel = part({{Value("class"), Value("Label")},
                            {Value("y"), Value(135)},
                            {Value("textId"), Value("LOADING")},
                            {Value("setup"), Value("txt_title_small")},
                            {Value("color1"), Value(0xFF00CC)},
                            {Value("textSize"), Value(80)},
                            {Value("anchor"), Value("center")}});
  auto picture = part({{Value("class"), Value("Sprite")},
                       {Value("name"), Value("LOADING_SPRITE")},
                       {Value("x"), Value(0)},
                       {Value("y"), Value(-100)},
                       {Value("anchor"), Value("center")},
                       {Value("scale"), Value(2)},
                       {Value("image"), randomPicture()},
                       {Value("children"), Value(list({Value(loadingLabel)}))}});
  auto background = part({{Value("class"), Value("Sprite")},
                          {Value("name"), Value("LOADING_SPRITE")},
                          {Value("image"), Value(kBackground)},
                          {Value("x"), Value(0)},
                          {Value("y"), Value(0)},
                          {Value("anchor"), Value("center")},
                          {Value("scale"), Value(3)}});
  auto tip = part({{Value("class"), Value("Label")},
                   {Value("name"), Value("LOADING_TIP")},
                   {Value("y"), Value(600)},
                   {Value("textId"), Value("LOADING_TIP_" + std::to_string(tipNumber()))},
                   {Value("setup"), Value("txt_button")},
                   {Value("color1"), Value(0xFF00CC)},
                   {Value("outlineAlpha"), Value(0)},
                   {Value("maxWidth"), Value(2000)},
                   {Value("wrapStyle"), Value("word")},
                   {Value("anchor"), Value("center")},
                   {Value("textSize"), Value(50)}});
  Value onActivate = fn(
      [](Args a) -> Values {
        GameNode* picture = heroinePicture(asNode(arg(a, 0)));
        // The new image is again one of `kPictures`, never the background, so the next activation
        // still finds this node. The y restored here must match the one in the declaration above.
        if (!picture) return {};
        picture->image = randomPicture().str();
        picture->y = -100;
        return {};
      },
      "onActivate");
  // The background comes first in the list so that the picture and the tip lie over it.
  return Value(
      record({{Value("class"), Value("FadeBlackTransition")},
              {Value("time"), Value(300)},
              {Value("showCrossPromotion"), Value(false)},
              {Value("components"), Value(list({Value(background), Value(picture), Value(tip)}))},
              {Value("onActivate"), onActivate}}));
}

}  // namespace

void installSplashScenes() {
  Table& scenes = globalTable("scenes");
  double w = unitSize("getUnitWidth", 2048);
  double h = unitSize("getUnitHeight", 1536);
  // Only the position follows the unit size: with a width of 2400 the scene stays 2048 wide and is
  // placed at x 1200.
  scenes.rawset(Value("splash"), Value(record({{Value("class"), Value("SplashScene")},
                                               {Value("width"), Value(2048)},
                                               {Value("height"), Value(1536)},
                                               {Value("x"), Value(w / 2)},
                                               {Value("y"), Value(h / 2)}})));
  scenes.rawset(Value("splashTransition"), transitionDeclaration());
}

}  // namespace lo
