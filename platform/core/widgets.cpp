/*
 * Gives the widget classes their behaviour and registers them with the script side, where most
 * fields are bound straight to C++ members, so scripts and engine share one value. Particle
 * effects move on through a ticker of the main loop, which steps the effects of the current scene
 * and of a level standing outside it. Scroll panels keep their content in a child node that is
 * made on first use and shifted by drags. The level spinner has no C++ state of its own: its turn
 * is an animation that ends in a callback.
 */
#include "platform/core/widgets.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/animation.h"
#include "platform/core/keys.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_accessors.h"
#include "platform/core/node_builder.h"
#include "platform/core/node_walk.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"

namespace lo {

// Restarts from 0, not from `initialTime`, and clears `finished`, so an effect that has ended can
// run again.
void ParticleEffect::play() {
  playing = true;
  finished = false;
  elapsed = 0;
}

void ParticleEffect::advance(double dt) {
  if (!playing || deleted) return;
  // The multiplier scales the effect's own clock: a step of 16 at a multiplier of 2 adds 32.
  elapsed += dt * speedMultiplier;
  // A looping effect never finishes by itself; its elapsed time just keeps growing.
  if (loop || elapsed < duration) return;
  playing = false;
  finished = true;
  // The removal comes last, once the flags are set, because it takes the effect out of the tree.
  // The caller must hold a reference across this call, as advanceParticleEffects does.
  if (removeWhenFinished) remove();
}

Ref<ParticleEffect> addParticleEffect(GameNode& parent, const std::string& library,
                                      const std::string& emitter, double initialTime, bool start) {
  Ref<GameNode> node = makeNode("ParticleEffect");
  // The unchecked cast relies on installParticleEffect, which registers this class name with the
  // ParticleEffect type.
  Ref<ParticleEffect> effect(static_cast<ParticleEffect*>(node.get()));
  effect->library = library;
  effect->emitter = emitter;
  effect->name = emitter;
  effect->initialTime = initialTime;
  // The effect begins this far into its run: with a duration of 1000 and an initial time of 400 it
  // ends after 600 more, at normal speed.
  effect->elapsed = initialTime;
  effect->playing = start;
  parent.addChild(node);
  return effect;
}

void advanceParticleEffects(GameNode& root, double dt) {
  const auto& found = nodesUnder<ParticleEffect>(&root);
  // The effects are copied into owning references before any is advanced, since an advance can
  // remove an effect and change the tree that the list came from.
  std::vector<Ref<ParticleEffect>> effects(found.begin(), found.end());
  for (const auto& p : effects) p->advance(dt);
}

GameNode& ScrollPanel::area() {
  // The parent test accepts only a direct child, so the content node of a panel nested inside this
  // one is not taken by mistake. The node is found by name, so renaming it would make the next
  // call create a second one.
  if (GameNode* a = findChild("scrollArea"); a && a->parent() == this) return *a;
  Ref<GameNode> a = makeNode("GameNode");
  a->name = "scrollArea";
  addChild(a);
  return *a;
}

void ScrollPanel::dragBy(double dx, double dy) {
  GameNode& a = area();
  // The content moves between 0 and the panel's size less the content's: a height of 400 with
  // content of 1000 allows -600 to 0. The min with 0 pins content smaller than the panel at 0 and
  // keeps the lower bound from passing the upper one, which std::clamp requires.
  if (vertical)
    a.y = std::clamp(a.y + dy, std::min(0.0, height - scrollAreaHeight), 0.0);
  else
    a.x = std::clamp(a.x + dx, std::min(0.0, width - scrollAreaWidth), 0.0);
}

ScrollPanel* scrollPanelAt(double x, double y) {
  Scene* scene = scenes().current();
  ScrollPanel* found = nullptr;
  for (GameNode* n = scene; n; n = n->getNext(scene)) {
    auto* p = dynamic_cast<ScrollPanel*>(n);
    // The walk goes on after a hit, so the last match in tree order wins. Without a scene the loop
    // does not run and the result is null.
    if (p && p->scrollable && p->shownInTree() && p->hitTest(x, y)) found = p;
  }
  return found;
}

namespace {

void installScrollPanel() {
  ClassDef scroll = nativeClass<ScrollPanel>("ScrollPanel", "GameNode");
  numberField(scroll, "scrollX", &ScrollPanel::scrollX);
  numberField(scroll, "scrollY", &ScrollPanel::scrollY);
  numberField(scroll, "scrollAreaWidth", &ScrollPanel::scrollAreaWidth);
  numberField(scroll, "scrollAreaHeight", &ScrollPanel::scrollAreaHeight);
  flagField(scroll, "isTouching", &ScrollPanel::isTouching);
  // Reading this field creates the content node when the panel has none yet.
  scroll.readOnly<ScrollPanel>(
      "scrollArea", [](ScrollPanel& p) { return Value(static_cast<Table*>(&p.area())); });
  // A panel that clips its content draws it only inside its own box.
  scroll.method<ScrollPanel>("createScrollNode", [](ScrollPanel& p, Args a) {
    p.scrollable = true;
    // A truthy first argument asks for horizontal scrolling; otherwise the panel scrolls
    // vertically.
    p.vertical = !arg(a, 0).truthy();
    // A clip box that is already set is kept, and a second call does not compute it again.
    if (p.get(K::contentClipping).truthy() && !p.clipRect) {
      double fx, fy;
      anchorFractions(p.anchor, fx, fy);
      // The box is relative to the anchor point: fractions of 0.5 and 0.5 on a 400 x 300 panel
      // give a corner at -200,-150. It uses the size at this moment, so the size must be set
      // before.
      p.clipRect = GameNode::ClipRect{-fx * p.width, -fy * p.height, p.width, p.height};
    }
  });
  // addComponent(node or declaration) -> the node, put into the scrolling content.
  scroll.method<ScrollPanel>("addComponent", [](ScrollPanel& p, Args a) -> Values {
    Ref<GameNode> child(asNode(arg(a, 0)));
    if (!child) child = buildNode(arg(a, 0).asTable());
    // When there is neither a node nor a built declaration, nothing is added and the script gets
    // no value.
    if (!child) return {};
    p.area().addChild(child);
    return {Value(child)};
  });
}

void installParticleEffect() {
  ClassDef d = nativeClass<ParticleEffect>("ParticleEffect", "GameNode");
  textField(d, "library", &ParticleEffect::library);
  textField(d, "emitter", &ParticleEffect::emitter);
  flagField(d, "playing", &ParticleEffect::playing);
  flagField(d, "loop", &ParticleEffect::loop);
  flagField(d, "emitterEnabled", &ParticleEffect::emitterEnabled);
  flagField(d, "removeWhenFinished", &ParticleEffect::removeWhenFinished);
  flagField(d, "finished", &ParticleEffect::finished);
  numberField(d, "duration", &ParticleEffect::duration);
  numberField(d, "elapsed", &ParticleEffect::elapsed);
  numberField(d, "initialTime", &ParticleEffect::initialTime);
  numberField(d, "speedMultiplier", &ParticleEffect::speedMultiplier);
  // Writing `play` sets whether it plays; calling `play()` starts it from the beginning.
  d.setter("play", [](Args a) -> Values {
    cast<ParticleEffect>(arg(a, 0), "play").playing = arg(a, 1).truthy();
    return {};
  });
  d.method<ParticleEffect>("play", [](ParticleEffect& p, Args) { p.play(); });
  // Unlike `play()`, this resumes from the present elapsed time.
  d.method<ParticleEffect>("start", [](ParticleEffect& p, Args) { p.playing = true; });
  // Runs the effect on by ms at once, as if it had been playing that long.
  d.method<ParticleEffect>("addInitialTime", [](ParticleEffect& p, Args a) {
    // Only the times move here; an effect pushed past its duration ends at its next advance.
    p.initialTime += arg(a, 0).asNumber(0);
    p.elapsed += arg(a, 0).asNumber(0);
  });
  numberField(d, "maxIdleTime", &ParticleEffect::maxIdleTime);
  d.method<ParticleEffect>("neverMaxIdleTime", [](ParticleEffect& p, Args) { p.maxIdleTime = -1; });
  d.method<ParticleEffect>("stop", [](ParticleEffect& p, Args) { p.stop(); });
  // node:addParticleEffect(library, emitter, initialTime, start) -> the effect, a child.
  ClassDef(getClass("GameNode"))
      .method<GameNode>("addParticleEffect", [](GameNode& n, Args a) -> Values {
        // The effect starts when the fourth argument is left out; only a falsy value given for it
        // holds the effect back.
        Ref<ParticleEffect> p =
            addParticleEffect(n, toText(arg(a, 0)), toText(arg(a, 1)), arg(a, 2).asNumber(0),
                              a.size() < 4 || arg(a, 3).truthy());
        return {Value(p)};
      });
  // Effects of the scene, and of a level built outside one, run on with each frame.
  mainLoop().addTicker("particleEffects", [](double dt) {
    Scene* scene = scenes().current();
    if (scene) advanceParticleEffects(*scene, dt);
    Level* level = currentLevel();
    // A level with a parent is left out, because a level inside the scene is already covered by
    // the walk above and would run at double speed.
    if (level && !level->parent()) advanceParticleEffects(*level, dt);
  });
}

// The endless spinner: `spin` turns it for kSpinMs, then draws the chapter (1 to 6) with the
// game's random numbers and calls the finish hook `onSpinFinish(chapter)` once; `reset` stops a
// turn without a hook call.
constexpr double kSpinMs = 3000;

// The turn's state lives in two script fields: `isSpinning` blocks a second turn and `spinTurn`
// holds the running animation so that `reset` can take it off.
void installLevelSpinner() {
  nativeClass<SpriteExt>("LevelSpinner", "Sprite")
      .method<SpriteExt>(
          "reset",
          [](SpriteExt& s, Args) {
            // Removing the animation also removes its waiting final step, so no chapter is drawn.
            // Without a turn the cast gives null and only the fields are cleared.
            if (auto* turn = dynamic_cast<ModifierRoot*>(s.get(Value("spinTurn")).asTable()))
              turn->removeFromAnimation();
            s.set(Value("spinTurn"), Value());
            s.set(Value("isSpinning"), false);
          })
      .method<SpriteExt>("spin", [](SpriteExt& s, Args) {
        // A call during a turn is ignored, so one turn leads to one finish call.
        if (s.get(Value("isSpinning")).truthy()) return;
        s.set(Value("isSpinning"), true);
        Value done = fn(
            [](Args a) {
              // The callback takes the spinner from its argument and captures nothing, so the
              // stored animation does not hold the spinner through it.
              GameNode* n = asNode(arg(a, 0));
              if (!n) return;
              Value spinner(static_cast<Table*>(n));
              // Both fields are cleared before the hook is called, so the hook may start the next
              // spin itself.
              spinner.asTable()->set(Value("isSpinning"), false);
              spinner.asTable()->set(Value("spinTurn"), Value());
              const Value six[] = {Value(6)};
              // The number is drawn even when there is no hook, so a finished turn moves the
              // game's random sequence on in either case.
              Value chapter = mathRandom(Args(six, 1));
              Value hook = spinner["onSpinFinish"];
              if (hook.isCallable()) hook(chapter);
            },
            "spinFinished");
        // The animation has two steps, the delay and then the call, and is kept in `spinTurn` for
        // `reset`.
        s.set(Value("spinTurn"), Value(animateSteps(&s, {Value(record({{"delay", kSpinMs}})),
                                                         Value(record({{"call", done}}))})));
      });
}

}  // namespace

double Clock::pointerFraction() const {
  // A time of 30 out of 120 gives 0.25, or 0.75 when reversed. An end time of 0 counts as nothing
  // past, which also avoids a division by zero.
  double past = endTime > 0 ? std::clamp(time / endTime, 0.0, 1.0) : 0;
  return reversed ? 1 - past : past;
}

void installWidgetClasses() {
  nativeClass<SpriteExt>("SpriteExt", "Sprite");
  ClassDef border = nativeClass<BorderSprite>("BorderSprite", "Sprite");
  numberField(border, "border", &BorderSprite::border);
  installParticleEffect();
  installScrollPanel();
  ClassDef slider = nativeClass<Slider>("Slider", "Sprite");
  numberField(slider, "fraction", &Slider::fraction);
  numberField(slider, "minX", &Slider::minX);
  numberField(slider, "maxX", &Slider::maxX);
  numberField(slider, "minY", &Slider::minY);
  numberField(slider, "maxY", &Slider::maxY);
  ClassDef sw = nativeClass<Switch>("Switch", "Button");
  flagField(sw, "state", &Switch::state);
  // Both names are bound to the same member, so writing `checked` changes `state` too.
  flagField(sw, "checked", &Switch::state);
  numberField(sw, "group", &Switch::group);
  ClassDef fan = nativeClass<ClipFanSprite>("ClipFanSprite", "Sprite");
  numberField(fan, "fraction", &ClipFanSprite::fraction);
  numberField(fan, "startClip", &ClipFanSprite::startClip);
  numberField(fan, "endClip", &ClipFanSprite::endClip);
  numberField(fan, "clipFanPointAmount", &ClipFanSprite::clipFanPointAmount);
  // Fan points kept as {x, y} records in the node's `fanPoints`, by index from 0; an index past
  // the sprite's amount of points is refused.
  fan.method("setClipFanPointLocation", [](Args a) {
    auto* self = as<ClipFanSprite>(arg(a, 0));
    double px = 0, py = 0;
    if (!self || !readPoint(a, 2, px, py)) return;
    double index = arg(a, 1).asNumber(-1);
    // With 4 points the indexes 0 to 3 are accepted. A missing index was read as -1 and is refused
    // here as well.
    if (index < 0 || index >= self->clipFanPointAmount) {
      qfAssert(false, "Fan point " + toText(arg(a, 1)) + " is not one of the " +
                          std::to_string(self->clipFanPointAmount) + " points of '" + self->name +
                          "'");
      return;
    }
    Value points = self->rawget(Value("fanPoints"));
    // The table is made with the first stored point, so a sprite whose points were never set has
    // none.
    if (!points.isTable()) {
      points = Value(Table::make());
      self->rawset(Value("fanPoints"), points);
    }
    points.asTable()->rawset(Value(arg(a, 1).asNumber()), pointValue(px, py));
  });
  fan.method("getClipFanPointLocation", [](Args a) -> Values {
    Table* self = arg(a, 0).asTable();
    Value points = self ? self->rawget(Value("fanPoints")) : Value();
    // A point that was never set reads as nil, as does any point of a sprite without the table.
    return {points.isTable() ? points.asTable()->rawget(Value(arg(a, 1).asNumber())) : Value()};
  });
  ClassDef clock = nativeClass<Clock>("Clock", "Sprite");
  numberField(clock, "fraction", &Clock::fraction);
  numberField(clock, "time", &Clock::time);
  numberField(clock, "endTime", &Clock::endTime);
  numberField(clock, "pointerSpeed", &Clock::pointerSpeed);
  flagField(clock, "reversed", &Clock::reversed);
  textField(clock, "pointerImage", &Clock::pointerImage);
  textField(clock, "faceImage", &Clock::faceImage);
  textField(clock, "pastTimeImage", &Clock::pastTimeImage);
  // Scripts can only read this, as it is worked out from `time`, `endTime` and `reversed`;
  // `fraction` is a separate stored field.
  clock.readOnly<Clock>("pointerFraction", [](Clock& c) { return Value(c.pointerFraction()); });
  installLevelSpinner();
  // Video playback and the star floater: plain sprites in the stand-in.
  for (const char* name : {"TheoraVideo", "FloaterEarnStar"})
    nativeClass<SpriteExt>(name, "Sprite");
  ClassDef type = nativeClass<TypeLabel>("TypeLabel", "Label");
  numberField(type, "shownChars", &TypeLabel::shownChars);
  numberField(type, "typeSpeed", &TypeLabel::typeSpeed);
}

}  // namespace lo
