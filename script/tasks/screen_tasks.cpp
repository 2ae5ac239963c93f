// Camera, screen and tween tasks (see register.h).
#include "engine/keys.h"
#include "engine/math_ops.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "platform/animation.h"
#include "platform/node_builder.h"
#include "platform/scene.h"
#include "platform/task_system.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

const Value kActor{"actor"}, kPosition{"position"}, kScale{"scale"}, kEase{"ease"},
    kDuration{"duration"}, kStartPos{"startPos"}, kEndPos{"endPos"}, kStartScale{"startScale"},
    kEndScale{"endScale"}, kTarget{"target"}, kLocation{"location"},
    kLocationByTarget{"locationByTarget"}, kDebugInformation{"debugInformation"},
    kInterpolate{"interpolate"}, kStartValue{"startValue"}, kEndValue{"endValue"},
    kUseStartValue{"useStartValue"}, kFadeIn{"fadeIn"}, kFadeDelay{"fadeDelay"},
    kFadeOut{"fadeOut"}, kColor{"color"}, kImage{"image"}, kDraw{"draw"}, kWidth{"width"},
    kHeight{"height"}, kSpriteName{"spriteName"}, kBlueprint{"blueprint"},
    kRemoveAtEnd{"removeAtEnd"}, kCover{"cover"}, kAlpha{"alpha"}, kDelay{"delay"},
    kRemove{"remove"}, kSide{"side"}, kDirection{"direction"}, kDistance{"distance"},
    kFloor{"floor"}, kBaseAnimation{"baseAnimation"}, kSprite{"sprite"}, kFrom{"from"}, kTo{"to"},
    kDelayLeft{"delayLeft"}, kTransitionId{"transitionId"}, kA{"a"};

double num(const Value& v, const Value& key, double fallback = 0) {
  return v.isTable() ? v[key].asNumber(fallback) : fallback;
}

// The x part of a scale: a number, or a value with `x` (else its first entry).
double scalePart(const Value& s) {
  if (s.isNumber()) return s.asNumber();
  if (!s.isTable()) return 1;
  Value x = s[K::x];
  return x.isNumber() ? x.asNumber() : s[1].asNumber(1);
}

Value lerpPoint(const Value& a, const Value& b, double e) {
  return pointValue(lerp(e, num(a, K::x), num(b, K::x)), lerp(e, num(a, K::y), num(b, K::y)));
}

// ---- CameraTask ----

Values initCamera(Task& t, Args) {
  t.set(kActor, "camera");
  t.set(kEndPos, t.get(kPosition));
  t.set(kEndScale, t.get(kScale).isNil() ? 1.0 : scalePart(t.get(kScale)));
  return {};
}

Values startCamera(Task& t, Args) {
  Value camera = t.get(kActor);
  if (!camera.isTable()) {
    qfAssert(false, "CameraTask: no level object named 'camera'");
    return {Value(false)};
  }
  Value pos = camera[kPosition];
  t.set(kStartPos, pointValue(num(pos, K::x), num(pos, K::y)));
  t.set(kStartScale, scalePart(camera[kScale]));
  if (t.get(kEndPos).isNil()) t.set(kEndPos, t.get(kStartPos));
  return {};
}

void placeCamera(Task& t, double e) {
  Value camera = t.get(kActor);
  if (!camera.isTable() || t.get(kStartPos).isNil()) return;
  camera.asTable()->set(kPosition, lerpPoint(t.get(kStartPos), t.get(kEndPos), e));
  camera.asTable()->set(kScale,
                        lerp(e, t.get(kStartScale).asNumber(1), t.get(kEndScale).asNumber(1)));
}

Values updateCamera(Task& t, Args a) {
  bool done = baseUpdate(t, arg(a, 0).asNumber());
  placeCamera(t, easeOf(t.get(kEase), t.fraction()));
  return {Value(done)};
}

// ---- PositionTask ----

Value positionTarget(Task& t) {
  Value target = t.get(kTarget);
  if (target.isNil()) target = t.get(kPosition);
  return target.isNil() ? pointValue(500, 500) : target;
}

Value worldPos(const Value& target) {
  Value level = levelValue();
  if (level.isTable()) return first(invoke(level, "targetToWorldPos", target));
  if (GameNode* n = asNode(target)) return pointValue(n->x, n->y);
  return target;
}

Values startPosition(Task& t, Args) {
  Value actor = t.get(kActor);
  if (!actor.isTable()) {
    qfAssert(false, "Actor not found for this task. " + toText(t.get(kDebugInformation)));
    return {Value(false)};
  }
  Value target = positionTarget(t);
  if (!worldPos(target).isTable()) {
    qfAssert(false, "Target not found for this task. (actor='" + toText(actor[K::name]) + "') " +
                        toText(t.get(kDebugInformation)));
    return {Value(false)};
  }
  t.set(kTarget, target);
  if (t.duration() <= 0) {
    actor.asTable()->set(kLocationByTarget, target);
    return {Value(false)};
  }
  t.set(kStartPos, pointValue(num(actor, K::x), num(actor, K::y)));
  return {};
}

Values updatePosition(Task& t, Args a) {
  bool done = baseUpdate(t, arg(a, 0).asNumber());
  Value actor = t.get(kActor);
  Value to = worldPos(t.get(kTarget));
  if (actor.isTable() && to.isTable())
    actor.asTable()->set(kLocation,
                         lerpPoint(t.get(kStartPos), to, easeOf(t.get(kEase), t.fraction())));
  return {Value(done)};
}

Values finishPosition(Task& t, Args) {
  Value actor = t.get(kActor);
  if (actor.isTable() && !t.get(kStartPos).isNil())
    actor.asTable()->set(kLocationByTarget, t.get(kTarget));
  endSelf(t);
  return {};
}

// ---- InterpolateTask ----

Values initInterpolate(Task& t, Args) {
  if (t.get(kInterpolate).isNil()) t.set(kInterpolate, "alpha");
  if (t.get(kStartValue).isNil()) t.set(kStartValue, 0);
  if (t.get(kEndValue).isNil()) t.set(kEndValue, 1);
  t.set(kUseStartValue, !t.get(kUseStartValue).isFalse());
  return {};
}

Values startInterpolate(Task& t, Args) {
  Table* actor = t.get(kActor).asTable();
  if (!actor) return {Value(false)};
  Value field = t.get(kInterpolate);
  if (t.duration() <= 0) {
    actor->set(field, t.get(kEndValue));
    return {Value(false)};
  }
  if (t.get(kUseStartValue).truthy())
    actor->set(field, t.get(kStartValue));
  else
    t.set(kStartValue, actor->get(field));
  Value start = t.get(kStartValue);
  if (start.isTable()) start = start[K::x].isNil() ? start[1] : start[K::x];
  if (!start.isNumber()) {
    qfAssert(false, "InterpolateTask: '" + toText(field) + "' holds no number");
    return {Value(false)};
  }
  t.set(kStartValue, start);
  t.set(kFrom, start);
  return {};
}

Values updateInterpolate(Task& t, Args a) {
  bool done = baseUpdate(t, arg(a, 0).asNumber());
  if (Table* actor = t.get(kActor).asTable())
    actor->set(t.get(kInterpolate), lerp(easeOf(t.get(kEase), t.fraction()),
                                         t.get(kFrom).asNumber(), t.get(kEndValue).asNumber()));
  return {Value(done)};
}

Values finishInterpolate(Task& t, Args) {
  if (Table* actor = t.get(kActor).asTable(); actor && !t.get(kFrom).isNil())
    actor->set(t.get(kInterpolate), t.get(kEndValue));
  endSelf(t);
  return {};
}

// ---- FadeScreenTask ----

Values initFade(Task& t, Args) {
  for (const Value& k : {kFadeIn, kFadeDelay, kFadeOut})
    if (!t.get(k).isNumber()) t.set(k, 0);
  Value color = t.get(kColor);
  if (color.isNil()) color = Value(record({{"r", 0}, {"g", 0}, {"b", 0}}));
  if (color.isString()) color = tryParseAsTable(color);
  t.set(kColor, color.isTable() ? color : Value());
  if (t.get(kDraw).isNil()) t.set(kDraw, color.isTable() ? "color" : "image");
  if (t.get(kWidth).isNil()) t.set(kWidth, 2048 + 300);
  if (t.get(kHeight).isNil()) t.set(kHeight, 1536);
  t.set(kRemoveAtEnd, !t.get(kRemoveAtEnd).isFalse());
  return {};
}

// The scene's sprite named spriteName, else a new child of the level's fade layer.
Ref<GameNode> fadeCover(Task& t) {
  Value name = t.get(kSpriteName);
  if (Scene* s = scenes().current(); s && name.isString())
    if (GameNode* found = s->findChild(name.str())) return Ref<GameNode>(found);
  Value level = levelValue();
  Value layer =
      level.isTable() ? level["fadeLayer"] : Value(static_cast<Table*>(scenes().current()));
  Value decl = t.get(kBlueprint).isNil() ? Value(record({{K::class_, "Sprite"}}))
                                         : global("blueprints")[t.get(kBlueprint)];
  Value cover = layer.isTable() ? first(invoke(layer, "addChild", decl)) : Value();
  return Ref<GameNode>(asNode(cover));
}

Values startFade(Task& t, Args) {
  bool removeAtEnd = t.get(kRemoveAtEnd).truthy();
  TaskSystem* ts = taskSystem();
  if (ts && ts->skipping && removeAtEnd) return {Value(false)};
  double in = t.get(kFadeIn).asNumber(), delay = t.get(kFadeDelay).asNumber(),
         out = t.get(kFadeOut).asNumber();
  Value color = t.get(kColor);
  double full = num(color, kA, 1);
  Ref<GameNode> cover = fadeCover(t);
  if (cover) {
    Value image = t.get(kImage);
    Value name = t.get(kSpriteName);
    cover->name = name.isString() ? name.str() : "COVER_" + (image.isString() ? image.str() : "");
    cover->x = -300;
    cover->y = 0;
    cover->width = t.get(kWidth).asNumber();
    cover->height = t.get(kHeight).asNumber();
    cover->alpha = in > 0 ? 0 : full;
    if (image.isString() && !image.str().empty()) cover->image = image.str();
    cover->set(kColor, color);
    cover->set(kDraw, t.get(kDraw));
    Ref<ModifierRoot> anim = beginAnimation(cover.get(), "fadeScreen");
    auto step = [&](std::initializer_list<std::pair<Value, Value>> f) {
      anim->appendSequential(makeModifier(Value(record(f)), cover.get()));
    };
    if (in > 0) step({{kDuration, in}, {kAlpha, full}});
    if (delay > 0) step({{kDuration, delay}});
    if (out > 0) step({{kDuration, out}, {kAlpha, 0}});
    if (removeAtEnd) step({{kRemove, true}});
    // This frame's node animations have run: the cover catches up to the task's moment.
    if (ts) anim->advance(ts->leftoverNow());
    t.set(kCover, Value(static_cast<Table*>(cover.get())));
  }
  t.set(kDuration, in + delay + out);
  return {Value(waitsOn(t))};
}

Values skipFade(Task& t, Args) {
  GameNode* cover = asNode(t.get(kCover));
  if (cover && t.get(kRemoveAtEnd).truthy() && !cover->deleted) cover->remove();
  return {};
}

// ---- MoveScreenTask ----

GameNode* gameLayer() {
  Value level = levelValue();
  return level.isTable() ? asNode(level["gameLayer"]) : nullptr;
}

bool onXAxis(const Task& t) {
  Value side = t.get(kSide);
  return side == Value("left") || side == Value("right");
}

void setLayerOffset(const Task& t, double offset) {
  if (GameNode* layer = gameLayer()) (onXAxis(t) ? layer->x : layer->y) = offset;
}

Values startMoveScreen(Task& t, Args) {
  if (t.get(kSide).isNil()) t.set(kSide, "left");
  if (t.get(kDirection).isNil()) t.set(kDirection, "in");
  Value image = t.get(kImage);
  if (t.get(kDistance).isNil() && image.isNil()) {
    qfAssert(false, "MoveScreenTask needs a distance or an image");
    return {Value(false)};
  }
  bool x = onXAxis(t);
  std::string side = toText(t.get(kSide));
  if (!image.isNil()) {
    Value level = levelValue();
    Value sprite = level.isTable() ? first(invoke(level, "add",
                                                  Value(record({{K::class_, "SpriteExt"},
                                                                {kImage, image},
                                                                {kBaseAnimation, image},
                                                                {kFloor, t.get(kFloor)}}))))
                                   : Value();
    if (GameNode* s = asNode(sprite)) {
      double size = x ? s->width : s->height;
      double at = side == "left" || side == "top" ? -size : side == "right" ? 1024 : 768;
      (x ? s->x : s->y) = at;
      if (t.get(kDistance).isNil()) t.set(kDistance, size);
      t.set(kSprite, sprite);
    }
  }
  double from = t.get(kDistance).asNumber(), to = 0;
  if (t.get(kDirection) == Value("out")) std::swap(from, to);
  if (side == "right" || side == "bottom") std::swap(from, to);
  t.set(kFrom, from);
  t.set(kTo, to);
  t.set(kDelayLeft, t.get(kDelay).asNumber(0));
  setLayerOffset(t, from);
  return {Value(waitsOn(t))};
}

Values updateMoveScreen(Task& t, Args a) {
  double dt = arg(a, 0).asNumber();
  double wait = t.get(kDelayLeft).asNumber();
  if (wait > 0) {
    double used = std::min(wait, dt);
    t.set(kDelayLeft, wait - used);
    dt -= used;
    if (dt <= 0) return {Value(false)};
  }
  bool done = baseUpdate(t, dt);
  double e = easeOf(t.get(kEase), t.clampedFraction());
  setLayerOffset(t, lerp(e, t.get(kFrom).asNumber(), t.get(kTo).asNumber()));
  return {Value(done)};
}

void endMoveScreen(Task& t) {
  if (GameNode* s = asNode(t.get(kSprite)); s && !s->deleted) s->remove();
  if (!t.get(kTo).isNil()) setLayerOffset(t, t.get(kTo).asNumber());
}

}  // namespace

void installScreenTasks() {
  taskClass("CameraTask")
      .method<Task>("init", initCamera)
      .method<Task>("start", startCamera)
      .method<Task>("update", updateCamera)
      .method<Task>("finish", [](Task& t, Args) {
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
                      if (t.get(kTransitionId).isNil()) t.set(kTransitionId, "fadeBlackTransition");
                    })
      .method<Task>("start", [](Task& t, Args) -> Values {
        global("QF")[Value("setTransition")](t.get(kTransitionId));
        return {Value(false)};
      });
  Table& sceneDecls = globalTable("scenes");
  if (sceneDecls.rawget(Value("fadeBlackTransition")).isNil())
    sceneDecls.rawset(Value("fadeBlackTransition"),
                      Value(record({{K::class_, "FadeBlackTransition"}})));
}

}  // namespace lo
