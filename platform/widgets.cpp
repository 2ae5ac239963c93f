/*
 * Registers the widget classes for scripts, naming a base class for each and binding script field
 * names to members of the native types. Apart from the particle effect's play controls, it holds
 * no behaviour, just these bindings. The class definition returned by each registration is kept
 * only while its fields are added.
 */
#include "platform/widgets.h"

#include "platform/node_accessors.h"

namespace lo {

namespace {

// The `playing` field, the `play` setter, `start` and `stop` all act on one flag, and the last
// three leave `loop` and `removeWhenFinished` alone.
void installParticleEffect() {
  ClassDef d = nativeClass<ParticleEffect>("ParticleEffect", "GameNode");
  textField(d, "library", &ParticleEffect::library);
  textField(d, "emitter", &ParticleEffect::emitter);
  flagField(d, "playing", &ParticleEffect::playing);
  flagField(d, "loop", &ParticleEffect::loop);
  flagField(d, "emitterEnabled", &ParticleEffect::emitterEnabled);
  flagField(d, "removeWhenFinished", &ParticleEffect::removeWhenFinished);
  // The setter gets the object first and the assigned value second; any true-like value starts
  // playing.
  d.setter("play", [](Args a) -> Values {
    cast<ParticleEffect>(arg(a, 0), "play").playing = arg(a, 1).truthy();
    return {};
  });
  d.method<ParticleEffect>("start", [](ParticleEffect& p, Args) { p.playing = true; });
  d.method<ParticleEffect>("stop", [](ParticleEffect& p, Args) { p.playing = false; });
}

}  // namespace

void installWidgetClasses() {
  // Adds no fields of its own. The same native type also backs three class names registered
  // further down, so those differ from it by name alone.
  nativeClass<SpriteExt>("SpriteExt", "Sprite");
  ClassDef border = nativeClass<BorderSprite>("BorderSprite", "Sprite");
  numberField(border, "border", &BorderSprite::border);
  installParticleEffect();
  ClassDef scroll = nativeClass<ScrollPanel>("ScrollPanel", "GameNode");
  numberField(scroll, "scrollX", &ScrollPanel::scrollX);
  numberField(scroll, "scrollY", &ScrollPanel::scrollY);
  flagField(scroll, "isTouching", &ScrollPanel::isTouching);
  ClassDef slider = nativeClass<Slider>("Slider", "Sprite");
  // The fraction and the limits are bound as separate numbers; no step here ties the fraction to
  // the range.
  numberField(slider, "fraction", &Slider::fraction);
  numberField(slider, "minX", &Slider::minX);
  numberField(slider, "maxX", &Slider::maxX);
  numberField(slider, "minY", &Slider::minY);
  numberField(slider, "maxY", &Slider::maxY);
  // Based on Button rather than Sprite, unlike the slider above.
  ClassDef sw = nativeClass<Switch>("Switch", "Button");
  flagField(sw, "state", &Switch::state);
  numberField(sw, "group", &Switch::group);
  ClassDef fan = nativeClass<ClipFanSprite>("ClipFanSprite", "Sprite");
  numberField(fan, "fraction", &ClipFanSprite::fraction);
  numberField(fan, "startClip", &ClipFanSprite::startClip);
  numberField(fan, "endClip", &ClipFanSprite::endClip);
  ClassDef clock = nativeClass<Clock>("Clock", "Sprite");
  numberField(clock, "fraction", &Clock::fraction);
  // The endless spinner, video playback and the star floater: plain sprites in the stand-in.
  for (const char* name : {"LevelSpinner", "TheoraVideo", "FloaterEarnStar"})
    nativeClass<SpriteExt>(name, "Sprite");
  ClassDef type = nativeClass<TypeLabel>("TypeLabel", "Label");
  numberField(type, "shownChars", &TypeLabel::shownChars);
  numberField(type, "typeSpeed", &TypeLabel::typeSpeed);
}

}  // namespace lo
