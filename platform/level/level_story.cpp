/*
 * Adds the story operations to the Level, GameNode and Banner classes. The story and prompt
 * operations only set properties on the level, and whatever shows the bars or the prompt has to
 * read them from there. `targetToWorldPos` and `locationByTarget` share one resolver, so both
 * accept the same kinds of target. The banner keeps its own clock, which its setup resets and its
 * ticks advance until it closes.
 */
#include "platform/level/level_story.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/keys.h"
#include "platform/core/script_services.h"
#include "platform/level/level.h"

namespace lo {

namespace {

constexpr double kStoryBarsDuration = 500;
constexpr double kBannerShowTime = 2500;

// The level point a target names: a point {x, y}, a node, or the name of a sprite.
Value worldPos(const Value& level, const Value& target) {
  Value t = target;
  // A name is resolved first, so that the sprite found goes through the same node and point checks
  // as a target passed directly.
  if (t.isString()) t = first(invoke(level, K::resolveSprite, t));
  if (!t.isTable()) return {};
  if (GameNode* n = asNode(t)) return pointValue(n->x, n->y);
  Value x = t[K::x], y = t[K::y];
  // Both coordinates must be numbers: {x = 5} alone gives nil, not the point (5, 0).
  if (!x.isNumber() || !y.isNumber()) return {};
  return pointValue(x.asNumber(), y.asNumber());
}

// The fade layer above the other layers, made when a story first asks for it.
Value fadeLayer(Level& level) {
  // The parent test accepts only a direct child of the level; a node of that name deeper in the
  // tree does not count. Later reads find the layer made below, so a level gets one.
  if (GameNode* layer = level.findChild("fadeLayer"); layer && layer->parent() == &level)
    return Value(static_cast<Table*>(layer));
  Ref<GameNode> layer = makeNode("GameNode");
  layer->name = "fadeLayer";
  level.addChild(layer);
  return Value(static_cast<Table*>(layer.get()));
}

void installLevelOperations() {
  ClassDef(getClass("Level"))
      .method<Level>("startStory",
                     [](Level& l, Args a) {
                       l.set(K::inStoryMode, true);
                       // Only an explicit false switches something off. With no arguments the bars
                       // are shown and animated; with (true, false) the story starts without bars.
                       l.set(K::storyBarsShown, !arg(a, 1).isFalse());
                       l.set(K::barsAnimated, !arg(a, 0).isFalse());
                     })
      .method<Level>("endStory",
                     [](Level& l, Args a) {
                       l.set(K::inStoryMode, false);
                       l.set(K::storyBarsShown, false);
                       // Ending hides the bars in either case; the argument decides only whether
                       // that is animated.
                       l.set(K::barsAnimated, !arg(a, 0).isFalse());
                     })
      .method<Level>("showClickToContinue",
                     [](Level& l, Args a) {
                       l.set(K::clickToContinue, true);
                       l.set(K::clickToContinueDelay, arg(a, 0));
                     })
      .method<Level>("hideClickToContinue",
                     [](Level& l, Args) { l.set(K::clickToContinue, false); })
      .method("targetToWorldPos", [](Args a) -> Values { return {worldPos(arg(a, 0), arg(a, 1))}; })
      .readOnly<Level>("fadeLayer", fadeLayer);
  ClassDef(getClass("GameNode")).setter("locationByTarget", [](Args a) -> Values {
    GameNode* n = asNode(arg(a, 0));
    Value p = worldPos(global("level"), arg(a, 1));
    // A target that can't be resolved leaves the node where it is.
    if (n && p.isTable()) {
      n->x = p[K::x].asNumber();
      n->y = p[K::y].asNumber();
    }
    return {};
  });
}

// The story banner stays `showTime` ms, then closes itself.
void installBanner() {
  ClassDef(getClass("Banner"))
      .method<Dialog>("setupStoryStartBanner",
                      [](Dialog& d, Args) {
                        d.set(K::showTime, kBannerShowTime);
                        // The count restarts here, so a banner set up again stays for its full
                        // time.
                        d.set(K::shownFor, 0);
                        if (GameNode* label = d.findChild("banner_text"))
                          label->setTextId("STORY_START_BANNER");
                      })
      .method<Dialog>("setBannerText",
                      [](Dialog& d, Args a) {
                        if (GameNode* label = d.findChild("banner_text"))
                          label->setTextId(toText(arg(a, 0)));
                      })
      .method<Dialog>("onTick", [](Dialog& d, Args a) {
        // With ticks of 1000 the sum goes 1000, 2000, 3000, and the third tick passes the 2500
        // limit and closes the banner.
        double shown = d.get(K::shownFor).asNumber(0) + arg(a, 0).asNumber(0);
        d.set(K::shownFor, shown);
        Value limit = d.get(K::showTime);
        // Without a numeric `showTime` the banner has no limit and stays open. A dialog that is
        // not live is not closed here.
        if (limit.isNumber() && shown >= limit.asNumber() && d.live()) closeDialog(d);
      });
}

}  // namespace

void installLevelStory() {
  setGlobal("storyBarsDuration", Value(kStoryBarsDuration));
  installLevelOperations();
  installBanner();
}

}  // namespace lo
