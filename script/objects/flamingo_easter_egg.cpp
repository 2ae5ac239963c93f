// FlamingoEasterEgg: a map decoration that pops up every few seconds; a click on it starts chapter
// 1's level 9 bonus level at once with the flamingo bonus `UseFlamingoEasterEgg` on.
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/animation.h"
#include "platform/core/image_sizes.h"
#include "platform/core/node.h"
#include "platform/tasks/actor_state.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"
#include "script/ui/declaration.h"

namespace lo {

namespace {

// Shared by levelOpen and onClick, so the level that is checked is the one that gets started.
Value bonusLevelKey() {
  return decl({{K::seasonID, 2}, {K::chapterID, 1}, {K::levelID, 9}, {K::bonusID, 1}});
}

Value self(GameNode& n) {
  return Value(static_cast<Table*>(&n));
}

// The wait is 5000 plus a random part drawn with the bound 10000, so showings don't come at a
// fixed beat.
void resetTimer(GameNode& n, Args) {
  const Value bound[] = {Value(10000)};
  self(n).asTable()->set(K::timer, 5000 + mathRandom(Args(bound, 1)).asNumber());
}

void hideFlamingo(GameNode& n, Args) {
  n.visible = false;
}

// Shows the flamingo, starts its clip and a burst of leaves, and queues its own hiding.
void showFlamingo(GameNode& n, Args) {
  Value o = self(n);
  n.visible = true;
  // Its pop-up animation once, 150 ms a frame: the declared `defaultAnimation`, else the frames
  // of its image.
  if (Value anim = o[K::defaultAnimation]; anim.isString()) {
    SpriteAnimation clip = spriteAnimationOf(o, anim.str());
    clip.frameTime = 150;
    playAnimationCycles(o, anim.str(), clip, 1, false, Value());
  } else {
    int frames = imageSize(n.image).frames;
    // Frames count from 0, so an image with 13 of them plays 0 to 12.
    animateSteps(&n, {decl({{K::startframe, 0}, {K::endframe, frames - 1}, {K::frametime, 150}})});
  }
  Value hide = fn([](Args a) { invoke(arg(a, 0), "hideFlamingo"); }, "hideFlamingo");
  // The steps run in order: particles, a pause of 1950, then hideFlamingo. That pause equals 13
  // frames of 150 ms, so a longer clip is hidden before its end.
  animateSteps(&n, {decl({{K::particle, "particles/effectsMapscene"},
                          {K::emitter, "leafExplosion"},
                          {K::ex, 0},
                          {K::ey, 0},
                          {K::eScale, 1},
                          {K::rotation, 10}}),
                    decl({{K::delay, 1950}}), decl({{K::call, hide}})});
  // Without a new wait the timer would stay below 0 and onTick would start the showing again every
  // frame.
  resetTimer(n, {});
}

// Gives false if the check function or the player is missing, so the flamingo then stays hidden.
bool levelOpen() {
  Value key = bonusLevelKey();
  Value valid = global("gameInfo.isValidLevel");
  Value gi = global("gameInfo");
  if (!valid.isCallable() || !first(valid(gi, key)).truthy()) return false;
  Value p = global("player");
  return p.isTable() && first(invoke(p, "canPlayLevel", key)).truthy();
}

void onClick(GameNode&, Args) {
  // The flag and the level are set before the game scene is created, so that they are in place
  // when it starts.
  setGlobal("UseFlamingoEasterEgg", true);
  invoke(global("player"), "setChapterLevelScene", bonusLevelKey(), 1);
  global("QF.setTransition")(Value("splashTransition"));
  global("QF.createAndGotoScene")(Value("game"));
}

void init(GameNode& n, Args a) {
  Value o = self(n);
  callSuper("FlamingoEasterEgg", K::init, Args(std::array{o, arg(a, 0)}));
  // Clears the flag left by an earlier click, so a level started later from the map doesn't
  // inherit the bonus.
  setGlobal("UseFlamingoEasterEgg", false);
  hideFlamingo(n, {});
  resetTimer(n, {});
  Value button = first(
      invoke(o, "addChild",
             decl({{"class", "Button"}, {"anchor", "bottom"}, {"width", 200}, {"height", 250}})));
  // The child button takes the click and passes it to its parent, the flamingo. A button without a
  // parent does nothing.
  if (Table* b = button.asTable())
    b->rawset(K::onClick, fn(
                              [](Args c) {
                                GameNode* b = asNode(arg(c, 0));
                                if (b && b->parent()) invoke(Value(b->parent()), "onClick");
                              },
                              "flamingoClick"));
  o.asTable()->set(K::clickButton, button);
  // Checked once, here; onTick reads only the stored answer.
  o.asTable()->set(K::shouldShow, levelOpen());
}

void onTick(GameNode& n, Args a) {
  Value o = self(n);
  invoke(o, "tick", arg(a, 0));
  // With the level closed the timer never runs down, so the flamingo never shows.
  if (!o[K::shouldShow].truthy()) return;
  double timer = o[K::timer].asNumber() - arg(a, 0).asNumber();
  o.asTable()->set(K::timer, timer);
  if (timer < 0) showFlamingo(n, {});
}

}  // namespace

void installFlamingoEasterEgg() {
  scriptClass("FlamingoEasterEgg", "SpriteExt")
      .method<GameNode>("init", init)
      .method<GameNode>("onTick", onTick)
      .method<GameNode>("onClick", onClick)
      .method<GameNode>("resetTimer", resetTimer)
      .method<GameNode>("showFlamingo", showFlamingo)
      .method<GameNode>("hideFlamingo", hideFlamingo);
}

}  // namespace lo
