// Node animation: modifiers that move a node's values over time from step records, chained by
// handles (`atEnd`, `also`, `add`), and the runner that advances every running animation by the
// frame's dt.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/node.h"

namespace lo {

// Time left over when a step ends goes on to the next one, so a chain keeps exact time and
// zero-duration steps all happen in the frame they are reached. Every call, step and chain fires
// at most once; an animation of a removed node stops without further effects.
class Modifier : public Table {
 public:
  static constexpr int kInitialized = 1;
  static constexpr int kIsDone = 2;

  int flags = 0;
  Ref<GameNode> node;  // the animated node, or nullptr for a scene's animation

  // Advances by dt: the leftover time once this modifier and everything chained after it have
  // ended, else a negative number.
  double advance(double dt);
  bool isDone() const { return (flags & kIsDone) != 0; }
  bool chainDone() const { return chainDone_; }
  bool removed() const { return removed_; }
  // Ends the modifier's own work, and that of what it contains, at its next advance, with the
  // end effects.
  void finish();
  // Stops it and what is chained to it; nothing of it runs any more.
  void removeFromAnimation();

  // Chaining: x starts with this one's start (`add` inside it, `also` beside it) or at its end.
  void add(Ref<Modifier> x);
  void also(Ref<Modifier> x);
  void atEnd(Ref<Modifier> x);

  const std::vector<Ref<Modifier>>& contents() const { return contents_; }
  const std::vector<Ref<Modifier>>& followers() const { return followers_; }

  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;

 protected:
  // Starts the modifier's own work; called once, at its first advance.
  virtual void begin() {}
  // The modifier's own work: leftover time when it has ended, else negative.
  virtual double advanceBody(double dt) { return dt; }
  bool finishRequested_ = false;

 private:
  friend class ModifierRoot;
  void attach(Ref<Modifier> x, bool asFollower);
  double advanceSelf(double dt);
  double advanceList(std::vector<Ref<Modifier>>& list, double dt, bool& running);
  std::vector<Ref<Modifier>> contents_, followers_;
  Modifier* holder_ = nullptr;
  bool heldAsFollower_ = false;
  bool started_ = false, bodyDone_ = false, chainDone_ = false, removed_ = false;
};

// The handle of one animation: its steps run one after another, a simultaneous group together.
class ModifierRoot : public Modifier {
 public:
  std::string name;
  Ref<Table> scene;      // the scene it belongs to, for a scene's animation
  bool adopted = false;  // added into another animation: the runner no longer drives it
  bool running = false;  // in the runner's list
  void appendSequential(Ref<Modifier> m);
  void beginGroup();
  void endGroup();
  // Opens a finished root again when something is added to it.
  void reopen();
  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;

 private:
  Ref<Modifier> last_;
  Ref<Modifier> openGroup_;
};

class ModifierGroup : public Modifier {};

// One step record: delay, then the named values move to their targets over `duration`.
class ModifierFraction : public Modifier {
 public:
  Ref<Table> record;
  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;

 protected:
  void begin() override;
  double advanceBody(double dt) override;

 private:
  void reach();
  void apply(double elapsed);
  void end();
  struct Track {
    double* value;
    double from, to;
    double bend = 0;  // added at the middle of the way, none at either end
  };
  std::vector<Track> tracks_;
  double delayLeft_ = 0, duration_ = 0, elapsed_ = 0;
  bool reached_ = false;
  Value ease_;
  int startFrame_ = 0, endFrame_ = 0;
  double frameTime_ = 0;
  bool frames_ = false;
  Ref<Table> blink_;
};

class ModifierAlpha : public ModifierFraction {};
class ModifierDelay : public ModifierFraction {};

// Drives every running animation; ticked once per frame by the main loop.
class AnimationRunner {
 public:
  void start(Ref<ModifierRoot> root);
  void tick(double dt);
  // Drops every animation of a scene (or all, for nullptr) without running them.
  void stopScene(Table* scene);
  // Whether an animation of the node is still running.
  bool animating(const GameNode* node) const;
  void clear();
  size_t running() const { return roots_.size() + fresh_.size(); }
  // Leftover time of the step whose end effects are running, or negative.
  double credit = -1;

 private:
  void advanceRoot(ModifierRoot& r, double dt);
  std::vector<Ref<ModifierRoot>> roots_;
  // Animations begun by a step's call during the tick, with the time left in that tick.
  std::vector<std::pair<Ref<ModifierRoot>, double>> fresh_;
  bool ticking_ = false;
  double freshLimit_ = 0;
};

AnimationRunner& animations();

// A new animation handle on a node (started by the runner) or, for nullptr, on a scene.
Ref<ModifierRoot> beginAnimation(GameNode* node, const std::string& name, Table* scene = nullptr);
// An animation of the node running the steps one after another (a list among them together).
Ref<ModifierRoot> animateSteps(GameNode* node, std::initializer_list<Value> steps);
// A step record, a list of records (a group), a modifier declaration ({class = "ModifierAlpha"})
// or a handle, as a modifier on node; nullptr for anything else.
Ref<Modifier> makeModifier(const Value& v, GameNode* node);
// Records whose `class` is no modifier class (task records) are offered to this factory.
using ModifierFactory = std::function<Ref<Modifier>(Table* record, GameNode* node)>;
void setModifierFactory(ModifierFactory factory);

// Files the Modifier classes, the node operations beginAnimation, addSequentialAnimation,
// beginSimultaneousAnimation, endSimultaneousAnimation, and QF.anim.animation/run/setup/alpha.
void installAnimation();

}  // namespace lo
