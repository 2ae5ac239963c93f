// The widget node classes: SpriteExt, BorderSprite, ParticleEffect, ScrollPanel, Slider, Switch,
// ClipFanSprite, Clock and TypeLabel, each with its typed state reachable by name; and the
// endless spinner `LevelSpinner`, the video `TheoraVideo` and the star floater `FloaterEarnStar`.
#pragma once

#include "platform/core/node.h"

namespace lo {

class SpriteExt : public Sprite {};

class BorderSprite : public Sprite {
 public:
  double border = 0;
};

// An effect plays for `duration` ms of its own time (`speedMultiplier` times the frame time);
// a looping one plays on. A finished effect stops, and leaves the tree when `removeWhenFinished`.
class ParticleEffect : public GameNode {
 public:
  std::string library, emitter;
  bool playing = false, loop = false, emitterEnabled = true, removeWhenFinished = true;
  bool finished = false;
  double duration = 1000, elapsed = 0, initialTime = 0, speedMultiplier = 1;
  double maxIdleTime = 0;  // ms the emitter may idle before it counts as finished; -1 never

  void play();
  void stop() { playing = false; }
  // Runs the effect on by dt ms of frame time.
  void advance(double dt);
};

// Adds a particle effect of the library's emitter as a child of parent, `initialTime` ms of it
// already simulated, playing when start is set.
Ref<ParticleEffect> addParticleEffect(GameNode& parent, const std::string& library,
                                      const std::string& emitter, double initialTime, bool start);
// Runs every particle effect under root on by dt ms.
void advanceParticleEffects(GameNode& root, double dt);

// A panel whose content node `scrollArea` slides under a drag once `createScrollNode` made it
// scrollable: sideways for `createScrollNode(true)` (its offset `x`, 0 or negative, within
// `scrollAreaWidth`), else up and down (`y` within `scrollAreaHeight`).
class ScrollPanel : public GameNode {
 public:
  double scrollX = 0, scrollY = 0, scrollAreaWidth = 0, scrollAreaHeight = 0;
  bool isTouching = false, scrollable = false, vertical = false;
  GameNode& area();
  // The offset moved by the drag along the panel's way, kept where the content still covers the
  // panel.
  void dragBy(double dx, double dy = 0);
};

// The scrollable panel under a screen point, or nullptr.
ScrollPanel* scrollPanelAt(double x, double y);

// A knob on a track; `fraction` from 0 to 1; `valueChanged` runs when input moves it.
class Slider : public Sprite {
 public:
  double fraction = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// An on/off button; a click flips `state` (also read and written as `checked`) and runs
// `valueChanged`.
class Switch : public Button {
 public:
  bool state = false;
  int group = 0;
};

// A sprite clipped to the fan polygon of its points 0 (the centre) to `clipFanPointAmount` - 1,
// in the sprite's own coordinates.
class ClipFanSprite : public Sprite {
 public:
  double fraction = 0;
  int startClip = 0, endClip = 0;
  int clipFanPointAmount = 15;
};

// The level clock: `time` of `endTime` ms past; the pointer shows the share of time past
// (`reversed`: the share left). `pointerSpeed` is how fast a drawn pointer follows; the stand-in
// keeps it at once on its place.
class Clock : public Sprite {
 public:
  double fraction = 0, time = 0, endTime = 0, pointerSpeed = 1;
  bool reversed = false;
  std::string pointerImage, faceImage, pastTimeImage;
  double pointerFraction() const;
};

// A label that types its text out; `shownChars` counts what is typed so far.
class TypeLabel : public Label {
 public:
  double shownChars = 0, typeSpeed = 0;
};

void installWidgetClasses();

}  // namespace lo
