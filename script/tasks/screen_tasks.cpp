// Camera, screen and tween tasks (see register.h).
#include "engine/fields.h"
#include "engine/keys.h"
#include "engine/math_ops.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/node_builder.h"
#include "platform/core/scene.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

// The x part of a scale: a number, or a value with `x` (else its first entry).
double scalePart(const Value& s) {
  if (s.isNumber()) return s.asNumber();
  // Anything that is neither a number nor a table counts as unscaled. A table {x = 2} gives 2, and
  // a plain list {3, 4} gives 3.
  if (!s.isTable()) return 1;
  Value x = s[K::x];
  return x.isNumber() ? x.asNumber() : s[1].asNumber(1);
}

// An `e` of 0 gives `a` and 1 gives `b`: from (100, 200) to (300, 200), 0.25 gives (150, 200).
Value lerpPoint(const Value& a, const Value& b, double e) {
  return pointValue(lerp(e, number(a, K::x), number(b, K::x)),
                    lerp(e, number(a, K::y), number(b, K::y)));
}

// ---- CameraTask ----

Values initCamera(Task& t, Args) {
  // Only the name is set here; startCamera needs the field to hold the camera's table by the time
  // it runs and reports it if not.
  t.set(K::actor, "camera");
  t.set(K::endPos, t.get(K::position));
  // A missing scale means 1, not the camera's present scale, so a task that only gives a position
  // also brings the zoom back to 1. A missing position is treated differently: startCamera fills
  // it in with the place where the camera stands.
  t.set(K::endScale, t.get(K::scale).isNil() ? 1.0 : scalePart(t.get(K::scale)));
  return {};
}

Values startCamera(Task& t, Args) {
  Value camera = t.get(K::actor);
  if (!camera.isTable()) {
    qfAssert(false, "CameraTask: no level object named 'camera'");
    return {Value(false)};
  }
  Value pos = camera[K::position];
  // The start is saved as a new point of plain numbers, apart from the camera's own position
  // value, which placeCamera overwrites on each tick.
  t.set(K::startPos, pointValue(number(pos, K::x), number(pos, K::y)));
  t.set(K::startScale, scalePart(camera[K::scale]));
  if (t.get(K::endPos).isNil()) t.set(K::endPos, t.get(K::startPos));
  return {};
}

// Puts the camera at the eased share `e` of the way, for the update on each tick and for the
// finish with 1. A nil startPos means the start never got hold of a camera, so nothing is moved.
void placeCamera(Task& t, double e) {
  Value camera = t.get(K::actor);
  if (!camera.isTable() || t.get(K::startPos).isNil()) return;
  camera.asTable()->set(K::position, lerpPoint(t.get(K::startPos), t.get(K::endPos), e));
  camera.asTable()->set(K::scale,
                        lerp(e, t.get(K::startScale).asNumber(1), t.get(K::endScale).asNumber(1)));
}

Values updateCamera(Task& t, Args a) {
  // The frame's time goes in before the fraction is read; the other way round the camera would
  // trail one frame behind the task's clock.
  bool done = baseUpdate(t, arg(a, 0).asNumber());
  placeCamera(t, easeOf(t.get(K::ease), t.fraction()));
  return {Value(done)};
}

// ---- PositionTask ----

Value positionTarget(Task& t) {
  // `target` wins over `position`, and with neither the actor goes to the point (500, 500).
  Value target = t.get(K::target);
  if (target.isNil()) target = t.get(K::position);
  return target.isNil() ? pointValue(500, 500) : target;
}

// The level turns a target into a point when there is one. Without a level, a node gives its own x
// and y and any other value comes back as it is, so the result may be something other than a table
// and callers must test it.
Value worldPos(const Value& target) {
  Value level = levelValue();
  if (level.isTable()) return first(invoke(level, "targetToWorldPos", target));
  if (GameNode* n = asNode(target)) return pointValue(n->x, n->y);
  return target;
}

Values startPosition(Task& t, Args) {
  Value actor = t.get(K::actor);
  if (!actor.isTable()) {
    qfAssert(false, "Actor not found for this task. " + toText(t.get(K::debugInformation)));
    return {Value(false)};
  }
  Value target = positionTarget(t);
  // The point is only tested here and then dropped. The target itself is stored, so that the
  // update can resolve it again.
  if (!worldPos(target).isTable()) {
    qfAssert(false, "Target not found for this task. (actor='" + toText(actor[K::name]) + "') " +
                        toText(t.get(K::debugInformation)));
    return {Value(false)};
  }
  t.set(K::target, target);
  // Without a duration the actor is placed at once. startPos stays nil on this path, which tells
  // finishPosition that there is no tween to complete.
  if (t.duration() <= 0) {
    actor.asTable()->set(K::locationByTarget, target);
    return {Value(false)};
  }
  t.set(K::startPos, pointValue(number(actor, K::x), number(actor, K::y)));
  return {};
}

Values updatePosition(Task& t, Args a) {
  bool done = baseUpdate(t, arg(a, 0).asNumber());
  Value actor = t.get(K::actor);
  // Resolved anew on each tick, so a target that moves during the tween is still met. If it no
  // longer resolves, the actor stays put while the task's time runs on.
  Value to = worldPos(t.get(K::target));
  if (actor.isTable() && to.isTable())
    actor.asTable()->set(K::location,
                         lerpPoint(t.get(K::startPos), to, easeOf(t.get(K::ease), t.fraction())));
  return {Value(done)};
}

Values finishPosition(Task& t, Args) {
  Value actor = t.get(K::actor);
  // The end goes through locationByTarget with the target itself, not with an interpolated point,
  // so a tween cut short lands where an instant one would.
  if (actor.isTable() && !t.get(K::startPos).isNil())
    actor.asTable()->set(K::locationByTarget, t.get(K::target));
  endSelf(t);
  return {};
}

// ---- InterpolateTask ----

Values initInterpolate(Task& t, Args) {
  // With no fields given, the task fades the actor's alpha from 0 to 1.
  if (t.get(K::interpolate).isNil()) t.set(K::interpolate, "alpha");
  if (t.get(K::startValue).isNil()) t.set(K::startValue, 0);
  if (t.get(K::endValue).isNil()) t.set(K::endValue, 1);
  // Only an explicit false turns this off. A missing value counts as true, so the field then jumps
  // to startValue when the task starts.
  t.set(K::useStartValue, !t.get(K::useStartValue).isFalse());
  return {};
}

Values startInterpolate(Task& t, Args) {
  Table* actor = t.get(K::actor).asTable();
  if (!actor) return {Value(false)};
  Value field = t.get(K::interpolate);
  // An instant change writes the end value and leaves `from` nil, so finishInterpolate does not
  // write it a second time.
  if (t.duration() <= 0) {
    actor->set(field, t.get(K::endValue));
    return {Value(false)};
  }
  // Either the field is set to the declared start value, or the tween takes over whatever the
  // field holds now, so that it begins without a jump.
  if (t.get(K::useStartValue).truthy())
    actor->set(field, t.get(K::startValue));
  else
    t.set(K::startValue, actor->get(field));
  Value start = t.get(K::startValue);
  // A field such as a scale may hold a table. It is reduced to `x`, or to the first entry, so {x =
  // 2, y = 2} starts from 2, and the update then writes plain numbers into the field.
  if (start.isTable()) start = start[K::x].isNil() ? start[1] : start[K::x];
  if (!start.isNumber()) {
    qfAssert(false, "InterpolateTask: '" + toText(field) + "' holds no number");
    return {Value(false)};
  }
  t.set(K::startValue, start);
  // Set last, once the start value is known to be a number: updateInterpolate computes from it,
  // and finishInterpolate takes it as the sign that a tween really began.
  t.set(K::from, start);
  return {};
}

Values updateInterpolate(Task& t, Args a) {
  bool done = baseUpdate(t, arg(a, 0).asNumber());
  if (Table* actor = t.get(K::actor).asTable())
    actor->set(t.get(K::interpolate),
               lerp(easeOf(t.get(K::ease), t.fraction()), t.get(K::from).asNumber(),
                    t.get(K::endValue).asNumber()));
  return {Value(done)};
}

Values finishInterpolate(Task& t, Args) {
  // Writes endValue as it was declared and not a computed share, so the field ends exactly on it
  // even if the tween was cut.
  if (Table* actor = t.get(K::actor).asTable(); actor && !t.get(K::from).isNil())
    actor->set(t.get(K::interpolate), t.get(K::endValue));
  endSelf(t);
  return {};
}

// ---- FadeScreenTask ----

Values initFade(Task& t, Args) {
  // Times that are missing or not numbers become 0, so startFade can add them up and simply leaves
  // out those stages.
  for (const Value& k : {K::fadeIn, K::fadeDelay, K::fadeOut})
    if (!t.get(k).isNumber()) t.set(k, 0);
  Value color = t.get(K::color);
  // No colour means black. A string is parsed into a table, and if that fails the stored colour is
  // nil.
  if (color.isNil()) color = Value(record({{"r", 0}, {"g", 0}, {"b", 0}}));
  if (color.isString()) color = tryParseAsTable(color);
  t.set(K::color, color.isTable() ? color : Value());
  // Black has already been filled in for a missing colour, so the default is "color"; "image" is
  // chosen only when the given colour did not turn into a table.
  if (t.get(K::draw).isNil()) t.set(K::draw, color.isTable() ? "color" : "image");
  if (t.get(K::width).isNil()) t.set(K::width, 2048 + 300);
  if (t.get(K::height).isNil()) t.set(K::height, 1536);
  t.set(K::removeAtEnd, !t.get(K::removeAtEnd).isFalse());
  return {};
}

// The scene's sprite named spriteName, else a new child of the level's fade layer.
Ref<GameNode> fadeCover(Task& t) {
  Value name = t.get(K::spriteName);
  // Reusing a named sprite lets two tasks share a cover: one fades in with removeAtEnd false and
  // leaves it, and a later one with the same spriteName picks it up to fade it out.
  if (Scene* s = scenes().current(); s && name.isString())
    if (GameNode* found = s->findChild(name.str())) return Ref<GameNode>(found);
  Value level = levelValue();
  // Without a level the current scene itself serves as the layer.
  Value layer =
      level.isTable() ? level["fadeLayer"] : Value(static_cast<Table*>(scenes().current()));
  Value decl = t.get(K::blueprint).isNil() ? Value(record({{K::class_, "Sprite"}}))
                                           : global("blueprints")[t.get(K::blueprint)];
  Value cover = layer.isTable() ? first(invoke(layer, "addChild", decl)) : Value();
  return Ref<GameNode>(asNode(cover));
}

Values startFade(Task& t, Args) {
  bool removeAtEnd = t.get(K::removeAtEnd).truthy();
  TaskSystem* ts = taskSystem();
  // During a skip, a cover that would be removed at the end is never made. One that is to stay is
  // still built, since later tasks or the player should find it there.
  if (ts && ts->skipping && removeAtEnd) return {Value(false)};
  double in = t.get(K::fadeIn).asNumber(), delay = t.get(K::fadeDelay).asNumber(),
         out = t.get(K::fadeOut).asNumber();
  Value color = t.get(K::color);
  // The colour's own alpha is the full strength of the cover, so a half transparent colour fades
  // in to half and no further.
  double full = number(color, K::a, 1);
  Ref<GameNode> cover = fadeCover(t);
  if (cover) {
    Value image = t.get(K::image);
    Value name = t.get(K::spriteName);
    cover->name = name.isString() ? name.str() : "COVER_" + (image.isString() ? image.str() : "");
    // Starts 300 left of the origin; the default width of 2048 + 300 then takes the cover to x
    // 2048.
    cover->x = -300;
    cover->y = 0;
    cover->width = t.get(K::width).asNumber();
    cover->height = t.get(K::height).asNumber();
    // Without a fade-in the cover stands at full strength from the first moment.
    cover->alpha = in > 0 ? 0 : full;
    if (image.isString() && !image.str().empty()) cover->image = image.str();
    cover->set(K::color, color);
    cover->set(K::draw, t.get(K::draw));
    Ref<ModifierRoot> anim = beginAnimation(cover.get(), "fadeScreen");
    auto step = [&](std::initializer_list<std::pair<Value, Value>> f) {
      anim->appendSequential(makeModifier(Value(record(f)), cover.get()));
    };
    // The stages run one after another and those of no length are left out. The removal comes
    // last, so it waits for all the others.
    if (in > 0) step({{K::duration, in}, {K::alpha, full}});
    if (delay > 0) step({{K::duration, delay}});
    if (out > 0) step({{K::duration, out}, {K::alpha, 0}});
    if (removeAtEnd) step({{K::remove, true}});
    // This frame's node animations have run: the cover catches up to the task's moment.
    if (ts) anim->advance(ts->leftoverNow());
    // Kept for skipFade, which has to find the cover again.
    t.set(K::cover, Value(static_cast<Table*>(cover.get())));
  }
  // Replaces any declared duration with the sum of the stages: 500 in, 1000 delay and 500 out make
  // 2000. It is set even if no cover could be made, so the timing of the chain stays the same.
  t.set(K::duration, in + delay + out);
  return {Value(waitsOn(t))};
}

Values skipFade(Task& t, Args) {
  GameNode* cover = asNode(t.get(K::cover));
  // A cover may already be gone, because its own animation ends by removing it; the deleted test
  // avoids a second removal. Covers meant to stay are not touched.
  if (cover && t.get(K::removeAtEnd).truthy() && !cover->deleted) cover->remove();
  return {};
}

// ---- MoveScreenTask ----

GameNode* gameLayer() {
  Value level = levelValue();
  return level.isTable() ? asNode(level["gameLayer"]) : nullptr;
}

// Any side other than "left" and "right" moves along y, so an unknown name behaves as vertical.
bool onXAxis(const Task& t) {
  Value side = t.get(K::side);
  return side == Value("left") || side == Value("right");
}

void setLayerOffset(const Task& t, double offset) {
  if (GameNode* layer = gameLayer()) (onXAxis(t) ? layer->x : layer->y) = offset;
}

Values startMoveScreen(Task& t, Args) {
  if (t.get(K::side).isNil()) t.set(K::side, "left");
  if (t.get(K::direction).isNil()) t.set(K::direction, "in");
  Value image = t.get(K::image);
  if (t.get(K::distance).isNil() && image.isNil()) {
    qfAssert(false, "MoveScreenTask needs a distance or an image");
    return {Value(false)};
  }
  bool x = onXAxis(t);
  std::string side = toText(t.get(K::side));
  if (!image.isNil()) {
    Value level = levelValue();
    Value sprite = level.isTable() ? first(invoke(level, "add",
                                                  Value(record({{K::class_, "SpriteExt"},
                                                                {K::image, image},
                                                                {K::baseAnimation, image},
                                                                {K::floor, t.get(K::floor)}}))))
                                   : Value();
    if (GameNode* s = asNode(sprite)) {
      double size = x ? s->width : s->height;
      // The picture is placed just beyond its edge: one 300 wide on the left goes to x -300, one
      // on the right to x 1024, one at the bottom to y 768.
      double at = side == "left" || side == "top" ? -size : side == "right" ? 1024 : 768;
      (x ? s->x : s->y) = at;
      // The layer then travels by the picture's own size, unless the task gives a distance.
      if (t.get(K::distance).isNil()) t.set(K::distance, size);
      t.set(K::sprite, sprite);
    }
  }
  // With a distance of 300, "left" or "top" runs from 300 to 0 for "in" and from 0 to 300 for
  // "out". For "right" and "bottom" the ends are swapped once more, so "in" runs from 0 to 300,
  // and "out" swaps twice and runs from 300 to 0.
  double from = t.get(K::distance).asNumber(), to = 0;
  if (t.get(K::direction) == Value("out")) std::swap(from, to);
  if (side == "right" || side == "bottom") std::swap(from, to);
  t.set(K::from, from);
  t.set(K::to, to);
  t.set(K::delayLeft, t.get(K::delay).asNumber(0));
  // The layer jumps to its start offset at once, before any delay has passed; the delay holds it
  // there.
  setLayerOffset(t, from);
  return {Value(waitsOn(t))};
}

Values updateMoveScreen(Task& t, Args a) {
  double dt = arg(a, 0).asNumber();
  double wait = t.get(K::delayLeft).asNumber();
  // The delay uses up the frame's time first and only the rest reaches the tween: with 10 left and
  // a frame of 16, the tween gets 6. A frame that just covers the delay leaves nothing, and the
  // tween begins on the next one.
  if (wait > 0) {
    double used = std::min(wait, dt);
    t.set(K::delayLeft, wait - used);
    dt -= used;
    if (dt <= 0) return {Value(false)};
  }
  bool done = baseUpdate(t, dt);
  double e = easeOf(t.get(K::ease), t.clampedFraction());
  setLayerOffset(t, lerp(e, t.get(K::from).asNumber(), t.get(K::to).asNumber()));
  return {Value(done)};
}

// Removes the picture and puts the layer on its end offset, for a finish and a skip alike. If the
// start gave up early, `to` is nil and the layer is left where it is.
void endMoveScreen(Task& t) {
  if (GameNode* s = asNode(t.get(K::sprite)); s && !s->deleted) s->remove();
  if (!t.get(K::to).isNil()) setLayerOffset(t, t.get(K::to).asNumber());
}

}  // namespace

void installScreenTasks() {
  taskClass("CameraTask")
      .method<Task>("init", initCamera)
      .method<Task>("start", startCamera)
      .method<Task>("update", updateCamera)
      .method<Task>("finish", [](Task& t, Args) {
        // Places the camera on its exact end values before the task ends, however far the tween
        // had come.
        placeCamera(t, 1);
        endSelf(t);
      });
  taskClass("PositionTask")
      .method<Task>("start", startPosition)
      .method<Task>("update", updatePosition)
      .method<Task>("finish", finishPosition);
  taskClass("InterpolateTask")
      .method<Task>("init", initInterpolate)
      .method<Task>("start", startInterpolate)
      .method<Task>("update", updateInterpolate)
      .method<Task>("finish", finishInterpolate);
  // No update is registered here: the cover's own animation does the fading, and the task only
  // carries the total duration.
  taskClass("FadeScreenTask")
      .method<Task>("init", initFade)
      .method<Task>("start", startFade)
      .method<Task>("skip", skipFade);
  taskClass("MoveScreenTask")
      .method<Task>("start", startMoveScreen)
      .method<Task>("update", updateMoveScreen)
      .method<Task>("finish",
                    [](Task& t, Args) {
                      if (waitsOn(t)) endMoveScreen(t);
                      endSelf(t);
                    })
      .method<Task>("skip", [](Task& t, Args) { endMoveScreen(t); });
  taskClass("SetSceneTransitionTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      if (t.get(K::transitionId).isNil())
                        t.set(K::transitionId, "fadeBlackTransition");
                    })
      .method<Task>("start", [](Task& t, Args) -> Values {
        global("QF")[Value("setTransition")](t.get(K::transitionId));
        return {Value(false)};
      });
  // Makes sure the default transition named above has a declaration, but keeps one that is already
  // there.
  Table& sceneDecls = globalTable("scenes");
  if (sceneDecls.rawget(Value("fadeBlackTransition")).isNil())
    sceneDecls.rawset(Value("fadeBlackTransition"),
                      Value(record({{K::class_, "FadeBlackTransition"}})));
}

}  // namespace lo
