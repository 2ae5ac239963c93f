// The camera object (see register.h).
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "script/objects/register.h"

namespace lo {

namespace {

// Centre of the reference screen, in the units of the layer's x and y; init also publishes it as
// `levelCenter`.
constexpr double kCenterX = 1024, kCenterY = 768;

// Scales the layer by the inverse of the camera's scale, then shifts it so that the camera's point
// lands on the centre. With camera x 1200 and scaleX 0.5, sx is 2 and layer x is 1024 - 2400 =
// -1376, so level x 1200 shows at -1376 + 2400 = 1024.
void repositionLevel(GameNode& camera) {
  Value level = global("level");
  GameNode* layer = level.isTable() ? asNode(level["gameLayer"]) : nullptr;
  if (!layer) return;
  // A zero scale has no inverse, so that axis falls back to 1.
  double sx = camera.scaleX != 0 ? 1 / camera.scaleX : 1;
  double sy = camera.scaleY != 0 ? 1 / camera.scaleY : 1;
  layer->scaleX = sx;
  layer->scaleY = sy;
  layer->x = kCenterX - camera.x * sx;
  layer->y = kCenterY - camera.y * sy;
}

}  // namespace

void installCamera() {
  scriptClass("Camera", "SpriteExt")
      .method<GameNode>("init",
                        [](GameNode& c, Args) {
                          c.set(Value("levelCenter"), pointValue(kCenterX, kCenterY));
                          c.visible = false;
                          repositionLevel(c);
                        })
      .method<GameNode>("RepositionLevel", [](GameNode& c, Args) { repositionLevel(c); })
      .method<GameNode>("onTick", [](GameNode& c, Args) { repositionLevel(c); })
      .property<GameNode>(
          "position", [](GameNode& c) { return pointValue(c.x, c.y); },
          [](GameNode& c, const Value& v) {
            c.x = v[K::x].asNumber(c.x);
            c.y = v[K::y].asNumber(c.y);
            repositionLevel(c);
          })
      .property<GameNode>(
          "scale", [](GameNode& c) { return pointValue(c.scaleX, c.scaleY); },
          [](GameNode& c, const Value& v) {
            // One number sets both axes, a table sets them separately, and other values leave the
            // scale as it was.
            if (v.isNumber()) c.scaleX = c.scaleY = v.asNumber();
            if (v.isTable()) {
              c.scaleX = v[K::x].asNumber(c.scaleX);
              c.scaleY = v[K::y].asNumber(c.scaleY);
            }
            repositionLevel(c);
          });
}

}  // namespace lo
