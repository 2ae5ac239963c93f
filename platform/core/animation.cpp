/*
 * Moves node values over time through a tree of modifiers, each holding contents that run beside
 * it and followers that wait for its end. A tick hands dt to the runner's roots and `advance`
 * passes it down; a negative result means still running, anything else is the time left for what
 * comes next. Ending steps call scripts, so lists can grow and handles can be dropped in mid-walk,
 * which is why the loops hold references of their own. The runner's `credit` carries a step's
 * leftover to animations that its call begins.
 */
#include "platform/core/animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/keys.h"
#include "engine/math_ops.h"
#include "engine/native_def.h"
#include "engine/number_conversion.h"
#include "engine/runtime.h"
#include "platform/core/audio.h"
#include "platform/core/frame_clip.h"
#include "platform/core/keys.h"
#include "platform/core/script_services.h"
#include "platform/core/widgets.h"

namespace lo {

namespace {

ModifierFactory& factory() {
  static ModifierFactory f;
  return f;
}

// Frames from one end of a frame range to the other; wide enough for any two ints.
long long frameSteps(int from, int to) {
  return std::llabs((long long)to - from);
}

double number(Table* t, const Value& key, double fallback = 0) {
  return t->get(key).asNumber(fallback);
}

double eased(const Value& ease, double f) {
  const std::string& e = ease.str();
  // The curve passes its target and comes back: f = 0.5 gives about 1.088, while f = 0 gives 0 and
  // f = 1 gives 1.
  if (e == "easeInOvershoot") {
    const double s = 1.70158;
    double g = f - 1;
    return 1 + g * g * ((s + 1) * g + s);
  }
  return easeNamed(e, f);
}

// A blink record by name or by position: start alpha, end alpha, fade-in, fade-out, loops.
double blinkPart(Table* b, const Value& key, int index) {
  // A named field wins over the positional one.
  Value v = b->get(key);
  return v.isNumber() ? v.asNumber() : b->rawget(Value(index)).asNumber();
}

bool isModifierClass(Table* cls) {
  return classDerivesFrom(cls, "Modifier");
}

// Without a task system, a call task is a zero-duration step running its `func`.
Ref<Modifier> callTaskStep(Table* t, GameNode* node) {
  // `end` runs the function through the record's `call` field, with the node as argument if there
  // is one.
  Ref<Table> obj = instantiate(getClass("ModifierFraction"));
  Ref<Modifier> m(static_cast<Modifier*>(obj.get()));
  m->node = Ref<GameNode>(node);
  static_cast<ModifierFraction*>(m.get())->record = record({{K::call, t->get(Value("func"))}});
  return m;
}

}  // namespace

// ---- Modifier ----

double Modifier::advanceList(std::vector<Ref<Modifier>>& list, double dt, bool& running) {
  // Members run in parallel, so each gets the full dt and the smallest leftover counts: ends with
  // 0.05 and 0.02 left give 0.02. An empty list gives dt back.
  double left = dt;
  // Walked by index because a script called by a member may append to this list and move its
  // storage; `m` keeps the member alive meanwhile.
  for (size_t i = 0; i < list.size(); ++i) {
    Ref<Modifier> m = list[i];
    if (m->chainDone_ || m->removed_) continue;
    double l = m->advance(dt);
    // The member's script may have removed this modifier, so the walk stops at once.
    if (removed_) return dt;
    if (l < 0)
      running = true;
    else
      left = std::min(left, l);
  }
  return left;
}

double Modifier::advanceSelf(double dt) {
  // Marked as started before `begin` runs, and `reopen` leaves the mark alone, so `begin` runs
  // once in a modifier's life.
  if (!started_) {
    started_ = true;
    flags |= kInitialized;
    begin();
  }
  // If the body ended in an earlier tick, `own` stays at dt and only the contents limit the
  // leftover.
  double own = dt;
  bool running = false;
  if (!bodyDone_) {
    double l = advanceBody(dt);
    if (removed_) return dt;
    if (l < 0) {
      running = true;
    } else {
      bodyDone_ = true;
      own = l;
    }
  }
  double left = advanceList(contents_, dt, running);
  if (removed_) return dt;
  if (running) return -1;
  // Done means that the body and all contents have ended; followers are not counted here,
  // `chainDone_` covers them.
  flags |= kIsDone;
  return std::min(left, own);
}

double Modifier::advance(double dt) {
  if (removed_ || chainDone_) return dt;
  // A script called below may drop the last outside handle; this reference keeps the object alive
  // until the return.
  Ref<Table> keep(this);
  double left = dt;
  if (!isDone()) {
    left = advanceSelf(dt);
    if (left < 0) return -1;
  }
  bool running = false;
  // In the tick where the modifier ends, followers get only what is left: a 0.3 step under ticks
  // of 0.2 passes on 0.1 in the second tick. In later ticks they get the whole dt.
  double after = advanceList(followers_, left, running);
  if (removed_) return dt;
  if (running) return -1;
  chainDone_ = true;
  return after;
}

void Modifier::finish() {
  // Only a request, which a step reads in `advanceBody`. Followers are not asked to finish and
  // play normally afterwards.
  finishRequested_ = true;
  for (auto& m : contents_) m->finish();
}

void Modifier::removeFromAnimation() {
  // Only flags are set and the lists stay as they are, so this can be called while `advanceList`
  // is walking them.
  removed_ = true;
  for (auto& m : contents_) m->removeFromAnimation();
  for (auto& m : followers_) m->removeFromAnimation();
}

void Modifier::attach(Ref<Modifier> x, bool asFollower) {
  if (!x || x.get() == this) return;
  // An attached root is driven by its holder from now on; if the runner went on driving it too, it
  // would advance twice per tick.
  if (auto* r = dynamic_cast<ModifierRoot*>(x.get())) r->adopted = true;
  // A modifier has one holder at a time, so it leaves the old list before it joins the new one.
  // `x` is held by value and survives the erase.
  if (Modifier* old = x->holder_) {
    auto& list = x->heldAsFollower_ ? old->followers_ : old->contents_;
    list.erase(std::remove(list.begin(), list.end(), x), list.end());
    x->holder_ = nullptr;
  }
  // Followers can join until the whole chain has ended, contents only until this modifier's own
  // part has.
  bool closed = asFollower ? chainDone_ : isDone();
  if (closed || removed_) {
    // A finished top-level root can be opened again; a finished step, or a root inside another
    // animation, cannot, since its holder may already have passed it by.
    auto* root = dynamic_cast<ModifierRoot*>(this);
    if (root && !holder_ && !removed_) {
      root->reopen();
    } else {
      // Too late to join: it runs on its own.
      Ref<ModifierRoot> alone = beginAnimation(x->node.get(), "");
      alone->attach(x, false);
      return;
    }
  }
  x->holder_ = this;
  x->heldAsFollower_ = asFollower;
  (asFollower ? followers_ : contents_).push_back(std::move(x));
}

void Modifier::add(Ref<Modifier> x) {
  attach(std::move(x), false);
}

void Modifier::also(Ref<Modifier> x) {
  // Joining the list that holds this modifier makes both start at the same point. Without a holder
  // there is no such list, so x becomes content, which also starts together with this one.
  if (holder_)
    holder_->attach(std::move(x), heldAsFollower_);
  else
    attach(std::move(x), false);
}

void Modifier::atEnd(Ref<Modifier> x) {
  attach(std::move(x), true);
}

void Modifier::traceRefs(const std::function<void(Table*)>& visit) const {
  if (node) visit(node.get());
  for (auto& m : contents_) visit(m.get());
  for (auto& m : followers_) visit(m.get());
}

void Modifier::clearRefs() {
  node = Ref<GameNode>();
  contents_.clear();
  followers_.clear();
}

// ---- ModifierRoot ----

void ModifierRoot::appendSequential(Ref<Modifier> m) {
  if (!m) return;
  // Inside an open group `last_` stays on the group, so the first step after `endGroup` waits for
  // the entire group.
  if (openGroup_) {
    openGroup_->add(m);
    return;
  }
  // If `last_` has already ended, `atEnd` starts m at once in an animation of its own. Since
  // `last_` then moves to m, the next step still waits for m. After a removed step, m goes into
  // the root's contents instead.
  if (last_ && !last_->removed())
    last_->atEnd(m);
  else
    add(m);
  last_ = m;
}

void ModifierRoot::beginGroup() {
  Ref<Modifier> g(static_cast<Modifier*>(instantiate(getClass("ModifierGroup")).get()));
  g->node = node;
  // Must come before `openGroup_` is set: otherwise the group would be added to itself, which
  // `attach` ignores, and it would never run.
  appendSequential(g);
  openGroup_ = g;
}

void ModifierRoot::endGroup() {
  openGroup_ = Ref<Modifier>();
}

void ModifierRoot::reopen() {
  flags &= ~kIsDone;
  chainDone_ = false;
  // A root that ended earlier in this tick is still in the runner's list with `running` set;
  // clearing the flags is enough to keep it there.
  if (!running && !adopted) animations().start(Ref<ModifierRoot>(this));
}

void ModifierRoot::traceRefs(const std::function<void(Table*)>& visit) const {
  Modifier::traceRefs(visit);
  if (scene) visit(scene.get());
  if (last_) visit(last_.get());
  if (openGroup_) visit(openGroup_.get());
}

void ModifierRoot::clearRefs() {
  Modifier::clearRefs();
  scene = Ref<Table>();
  last_ = openGroup_ = Ref<Modifier>();
}

// ---- ModifierFraction: one step record ----

void ModifierFraction::traceRefs(const std::function<void(Table*)>& visit) const {
  Modifier::traceRefs(visit);
  if (record) visit(record.get());
  if (blink_) visit(blink_.get());
}

void ModifierFraction::clearRefs() {
  Modifier::clearRefs();
  record = blink_ = Ref<Table>();
}

void ModifierFraction::begin() {
  Table* r = record ? record.get() : nullptr;
  if (!r) return;
  delayLeft_ = number(r, K::delay);
  duration_ = number(r, K::duration);
  ease_ = r->get(K::ease);
  // A delay step turns its duration into waiting time: delay 1 and duration 2 wait for 3, then a
  // step of zero length follows.
  if (dynamic_cast<ModifierDelay*>(this)) {
    delayLeft_ += duration_;
    duration_ = 0;
  }
  if (Value sf = r->get(K::startframe); sf.isNumber()) {
    frames_ = true;
    startFrame_ = sf.asInt();
    endFrame_ = r->get(K::endframe).asInt(startFrame_);
    frameTime_ = r->get(K::frametime).asNumber(r->get(K::frameTime).asNumber(0));
    // Both end frames are shown, hence the + 1: frames 3 to 7 at 0.1 each last 0.5. An explicit
    // duration takes precedence.
    if (!r->get(K::duration).isNumber())
      duration_ = double(frameSteps(startFrame_, endFrame_) + 1) * frameTime_;
  }
  if (Table* b = r->get(K::blink).asTable()) {
    blink_ = Ref<Table>(b);
    // Three loops with fades of 0.2 and 0.3 last 1.5, unless the record gives a duration.
    if (!r->get(K::duration).isNumber())
      duration_ =
          blinkPart(b, K::loops, 5) * (blinkPart(b, K::fadeIn, 3) + blinkPart(b, K::fadeOut, 4));
  }
}

void ModifierFraction::reach() {
  // Runs once the delay is over, not in `begin`, so that the tracks start from the values the node
  // has by then.
  reached_ = true;
  Table* r = record.get();
  GameNode* n = node.get();
  if (!r || !n) return;
  auto track = [&](const Value& key, double* value) {
    // The track keeps a raw pointer into the node; the `node` reference keeps that target alive.
    if (Value v = r->get(key); v.isNumber()) tracks_.push_back({value, *value, v.asNumber()});
  };
  track(K::x, &n->x);
  track(K::y, &n->y);
  track(K::alpha, &n->alpha);
  track(K::rotation, &n->rotation);
  track(K::scaleX, &n->scaleX);
  track(K::scaleY, &n->scaleY);
  if (Value s = r->get(K::scale); s.isNumber()) {
    // `scale` fills in only an axis that the record does not set by itself.
    if (!r->get(K::scaleX).isNumber()) tracks_.push_back({&n->scaleX, n->scaleX, s.asNumber()});
    if (!r->get(K::scaleY).isNumber()) tracks_.push_back({&n->scaleY, n->scaleY, s.asNumber()});
  }
  // `follow`: towards a node's or a point's position on a curve that `offset` bends in y; the
  // step ends on the position.
  if (Value f = r->get(K::follow); f.isTable()) {
    // The target position is read once here, so later movement of the target does not change the
    // path.
    tracks_.push_back({&n->x, n->x, f[K::x].asNumber(0)});
    tracks_.push_back({&n->y, n->y, f[K::y].asNumber(0), number(r, K::offset)});
  }
  if (r->get(K::visible).asBool()) n->visible = true;
  if (Value s = r->get(K::sound); !s.isNil()) playSample(n, s);
  if (Value lib = r->get(K::particle); !lib.isNil()) {
    Ref<GameNode> p = makeNode("ParticleEffect");
    auto* effect = static_cast<ParticleEffect*>(p.get());
    effect->library = toText(lib);
    effect->emitter = toText(r->get(K::emitter));
    effect->name = effect->emitter;
    effect->x = number(r, K::ex);
    effect->y = number(r, K::ey);
    effect->scaleX = effect->scaleY = number(r, K::eScale, 1);
    effect->playing = true;
    n->addChild(p);
  }
  if (frames_) n->frame = startFrame_;
}

void ModifierFraction::apply(double elapsed) {
  // A step without duration counts as complete, which also avoids dividing by zero.
  double f = duration_ > 0 ? std::clamp(elapsed / duration_, 0.0, 1.0) : 1;
  double e = eased(ease_, f);
  // At the end the exact target is written, whatever the ease returns. The bend term peaks half
  // way: from 0 to 100 with bend 20, e = 0.5 gives 50 + 20 = 70.
  for (const Track& t : tracks_)
    *t.value = f >= 1 ? t.to : t.from + (t.to - t.from) * e + t.bend * 4 * e * (1 - e);
  GameNode* n = node.get();
  if (!n) return;
  if (frames_ && frameTime_ > 0) {
    // The frame count is limited to the range and applied in its direction: from 7 to 3, k = 2
    // shows frame 5.
    long long k = std::clamp(toInteger<long long>(elapsed / frameTime_), 0LL,
                             frameSteps(startFrame_, endFrame_));
    n->frame = int(startFrame_ + (endFrame_ >= startFrame_ ? k : -k));
  }
  if (blink_) {
    double from = blinkPart(blink_.get(), K::startAlpha, 1),
           to = blinkPart(blink_.get(), K::endAlpha, 2);
    double in = blinkPart(blink_.get(), K::fadeIn, 3), out = blinkPart(blink_.get(), K::fadeOut, 4);
    double period = in + out;
    double t = period > 0 ? std::fmod(elapsed, period) : 0;
    // Forces the last blink to finish on the start alpha. With a duration of 1.2 and a period of
    // 0.5 the remainder of 0.2 would leave the node in mid-fade.
    if (elapsed >= duration_) t = period;
    // Each period first goes from start to end alpha over `out`, then back over `in`. A fade of
    // zero length jumps straight to its target.
    n->alpha = t < out ? from + (to - from) * (out > 0 ? t / out : 1)
                       : to + (from - to) * (in > 0 ? (t - out) / in : 1);
  }
}

void ModifierFraction::end() {
  Table* r = record.get();
  GameNode* n = node.get();
  // Final values come before the call, so the script sees the finished state; removal comes last,
  // so it still gets the node in place.
  apply(duration_);
  if (!r) return;
  if (n && frames_) n->frame = endFrame_;
  if (n && r->get(K::visible).isFalse()) n->visible = false;
  if (Value call = r->get(K::call); !call.isNil()) {
    Value self = n ? Value(static_cast<Table*>(n)) : Value();
    const Value args[] = {self};
    protectedCall(call, Args(args, n ? 1 : 0), "animation call");
  }
  // The script may have deleted the node itself, hence the check.
  if (n && r->get(K::remove).truthy() && !n->deleted) n->remove();
}

double ModifierFraction::advanceBody(double dt) {
  // With its node gone, the step ends without any effects and passes on the whole dt.
  if (node && node->deleted) return dt;
  // Skips what remains of the delay and the duration, but still runs `reach` first, so that start
  // effects and tracks exist before `end` applies them.
  if (finishRequested_) {
    if (!reached_) reach();
    elapsed_ = duration_;
    end();
    return dt;
  }
  if (delayLeft_ > 0) {
    if (dt < delayLeft_) {
      delayLeft_ -= dt;
      return -1;
    }
    // Only the time beyond the delay reaches the step: dt 0.1 with 0.04 of delay left gives it
    // 0.06.
    dt -= delayLeft_;
    delayLeft_ = 0;
  }
  if (!reached_) reach();
  elapsed_ += dt;
  if (elapsed_ < duration_) {
    apply(elapsed_);
    return -1;
  }
  double left = elapsed_ - duration_;
  double before = animations().credit;
  // Published only while `end` runs, so an animation begun by the step's call can use up the rest
  // of this tick.
  animations().credit = left;
  end();
  animations().credit = before;
  return left;
}

// ---- AnimationRunner ----

AnimationRunner& animations() {
  static AnimationRunner runner;
  return runner;
}

void AnimationRunner::start(Ref<ModifierRoot> root) {
  if (!root || root->running) return;
  root->running = true;
  // A fresh root runs later in this same tick. The leftover must be strictly below the limit;
  // otherwise a zero-length animation that starts itself again from its call would keep the tick
  // from ending. Such a root goes to `roots_` and waits for the next tick.
  if (ticking_ && credit > 0 && credit < freshLimit_)
    fresh_.push_back({root, credit});
  else
    roots_.push_back(root);
}

void AnimationRunner::advanceRoot(ModifierRoot& r, double dt) {
  if (r.adopted || r.removed() || r.chainDone()) return;
  if (r.node && r.node->deleted) {
    r.removeFromAnimation();
    return;
  }
  double before = credit;
  // Starts that do not come from an ending step see a negative credit and wait for the next tick.
  credit = -1;
  try {
    r.advance(dt);
  } catch (const ScriptError& e) {
    // A script error costs this root the rest of its advance; the other roots still get theirs.
    engineError(e.what());
  }
  // Also reached after a caught error, where `advanceBody` had no chance to restore the value.
  credit = before;
}

void AnimationRunner::tick(double dt) {
  ticking_ = true;
  freshLimit_ = std::numeric_limits<double>::infinity();
  // Scripts may add to `roots_` during the loop. The copy keeps the iteration valid and leaves new
  // roots for the next tick.
  std::vector<Ref<ModifierRoot>> snapshot = roots_;
  for (auto& r : snapshot) advanceRoot(*r, dt);
  while (!fresh_.empty()) {
    // Copied out and erased before advancing, because the advance may append to `fresh_`.
    auto [root, left] = fresh_.front();
    fresh_.erase(fresh_.begin());
    roots_.push_back(root);
    // Whatever this root starts needs a smaller leftover than it got itself: with 0.1 left, a
    // child with 0.1 waits and one with 0.04 runs now.
    freshLimit_ = left;
    advanceRoot(*root, left);
  }
  ticking_ = false;
  auto ended = [](const Ref<ModifierRoot>& r) {
    bool gone = r->adopted || r->removed() || r->chainDone();
    if (gone) r->running = false;
    return gone;
  };
  // Swept after all advances, so a root that ended and was reopened within the tick stays.
  // Clearing `running` lets `start` accept a dropped root again.
  roots_.erase(std::remove_if(roots_.begin(), roots_.end(), ended), roots_.end());
}

void AnimationRunner::stopScene(Table* scene) {
  // Only flags the roots; the sweep at the end of a tick takes them out, so a script may call this
  // in mid-tick.
  for (auto& r : roots_)
    if (!scene || r->scene.get() == scene) r->removeFromAnimation();
}

bool AnimationRunner::animating(const GameNode* node) const {
  auto runs = [&](const Ref<ModifierRoot>& r) {
    // Compares the root's own node, and an ended root that is not swept yet no longer counts.
    return r->node.get() == node && !r->adopted && !r->removed() && !r->chainDone();
  };
  return std::any_of(roots_.begin(), roots_.end(), runs) ||
         std::any_of(fresh_.begin(), fresh_.end(), [&](const auto& f) { return runs(f.first); });
}

void AnimationRunner::clear() {
  for (auto& r : roots_) r->running = false;
  roots_.clear();
  fresh_.clear();
  credit = -1;
}

// ---- Construction ----

Ref<ModifierRoot> beginAnimation(GameNode* node, const std::string& name, Table* scene) {
  Ref<Table> obj = instantiate(getClass("ModifierRoot"));
  Ref<ModifierRoot> root(static_cast<ModifierRoot*>(obj.get()));
  root->node = Ref<GameNode>(node);
  root->name = name;
  root->scene = Ref<Table>(scene);
  // Started while still empty; steps appended before its first advance are all in place by then.
  // An empty root ends at that advance and is reopened by a later addition.
  animations().start(root);
  return root;
}

Ref<ModifierRoot> animateSteps(GameNode* node, std::initializer_list<Value> steps) {
  Ref<ModifierRoot> root = beginAnimation(node, "");
  for (const Value& s : steps) root->appendSequential(makeModifier(s, node));
  return root;
}

void setModifierFactory(ModifierFactory f) {
  factory() = std::move(f);
}

Ref<Modifier> makeModifier(const Value& v, GameNode* node) {
  Table* t = v.asTable();
  if (!t) return {};
  // A handle is returned as it is and keeps its own node, not the one passed in.
  if (auto* m = dynamic_cast<Modifier*>(t)) return Ref<Modifier>(m);
  if (isClipStep(*t)) return makeClipModifier(t, node);
  Value cls = t->rawget(K::class_);
  Table* modifierClass = getClass("ModifierFraction");
  if (cls.isString()) {
    Table* c = getClass(cls.str());
    if (!isModifierClass(c)) {
      // Task records go to the factory first; the built-in call step is used only if it is unset
      // or returns null.
      if (factory())
        if (Ref<Modifier> m = factory()(t, node)) return m;
      if (cls.str() == "CallTask") return callTaskStep(t, node);
      qfAssert(false, "Unknown animation step class '" + cls.str() + "'");
      return {};
    }
    modifierClass = c;
  }
  Ref<Table> obj =
      instantiate(t->length() > 0 && !cls.isString() ? getClass("ModifierGroup") : modifierClass);
  Ref<Modifier> m(static_cast<Modifier*>(obj.get()));
  m->node = Ref<GameNode>(node);
  if (auto* step = dynamic_cast<ModifierFraction*>(m.get())) step->record = Ref<Table>(t);
  for (size_t i = 1; i <= t->length(); ++i)
    if (Ref<Modifier> part = makeModifier(t->rawget(Value(double(i))), node)) m->add(part);
  return m;
}

namespace {

ModifierRoot& buildingRoot(GameNode& n) {
  auto* r = dynamic_cast<ModifierRoot*>(n.animationBeingBuilt.get());
  // A finished root is still used; only a removed or absent one is replaced.
  if (r && !r->removed()) return *r;
  Ref<ModifierRoot> fresh = beginAnimation(&n, "");
  n.animationBeingBuilt = fresh;
  return *fresh;
}

// handle:atEnd(x) and friends give the handle of what was added, for further chaining.
void chainOperation(ClassDef& d, const char* name, void (Modifier::*op)(Ref<Modifier>)) {
  d.method<Modifier>(name, [op](Modifier& h, Args a) -> Values {
    // The new step animates the handle's node, or none if the handle belongs to a scene.
    Ref<Modifier> x = makeModifier(arg(a, 0), h.node.get());
    if (!x) return {};
    (h.*op)(x);
    return {Value(x)};
  });
}

void installModifierClasses() {
  ClassDef mod = nativeClass<Modifier>("Modifier");
  mod.field("kInitialized", Value(Modifier::kInitialized))
      .field("kIsDone", Value(Modifier::kIsDone));
  chainOperation(mod, "atEnd", &Modifier::atEnd);
  chainOperation(mod, "also", &Modifier::also);
  chainOperation(mod, "add", &Modifier::add);
  // addGroup, alsoGroup, atEndGroup: an empty group placed like add, also, atEnd.
  for (auto [name, op] :
       {std::pair{"addGroup", &Modifier::add}, std::pair{"alsoGroup", &Modifier::also},
        std::pair{"atEndGroup", &Modifier::atEnd}}) {
    mod.method<Modifier>(name, [op = op](Modifier& h, Args) -> Values {
      Ref<Modifier> g(static_cast<Modifier*>(instantiate(getClass("ModifierGroup")).get()));
      g->node = h.node;
      (h.*op)(g);
      return {Value(g)};
    });
  }
  mod.method<&Modifier::removeFromAnimation>("remove")
      .method<&Modifier::finish>("finish")
      .method<&Modifier::isDone>("isDone");
  mod.method<Modifier>("hasChildren", [](Modifier& h, Args) -> Values {
    // Counts ended members too, whereas `hasContents` looks for one that is still to finish.
    return {Value(!h.contents().empty() || !h.followers().empty())};
  });
  mod.method<Modifier>("hasContents", [](Modifier& h, Args) -> Values {
    for (auto& m : h.contents())
      if (!m->chainDone() && !m->removed()) return {Value(true)};
    return {Value(false)};
  });
  mod.method<Modifier>("getContent", [](Modifier& h, Args a) -> Values {
    // Indexes count from zero; a missing or out-of-range one gives nil.
    double i = arg(a, 0).asNumber(-1);
    bool held = i >= 0 && i < double(h.contents().size());
    return {held ? Value(h.contents()[toInteger<size_t>(i)]) : Value()};
  });
  // Scripts can write the bits that `advance` reads: setting `kIsDone` skips the modifier's own
  // work and lets its followers run.
  mod.property<Modifier>(
      "flags", [](Modifier& m) { return Value(m.flags); },
      [](Modifier& m, const Value& v) { m.flags = v.asInt(); });
  mod.readOnly<Modifier>("node", [](Modifier& m) { return m.node ? Value(m.node) : Value(); });
  nativeClass<ModifierRoot>("ModifierRoot", "Modifier");
  nativeClass<ModifierGroup>("ModifierGroup", "Modifier");
  nativeClass<ModifierFraction>("ModifierFraction", "Modifier");
  nativeClass<ModifierAlpha>("ModifierAlpha", "ModifierFraction");
  nativeClass<ModifierDelay>("ModifierDelay", "ModifierFraction");
}

void installNodeOperations() {
  ClassDef node(getClass("GameNode"));
  node.method<GameNode>("beginAnimation", [](GameNode& n, Args a) -> Values {
    Ref<ModifierRoot> root = beginAnimation(&n, arg(a, 0).isString() ? arg(a, 0).str() : "");
    n.animationBeingBuilt = root;
    return {Value(root)};
  });
  node.method<GameNode>("addSequentialAnimation", [](GameNode& n, Args a) -> Values {
    Ref<Modifier> m = makeModifier(arg(a, 1), &n);
    if (!m) return {};
    buildingRoot(n).appendSequential(m);
    return {Value(m)};
  });
  node.method<GameNode>("beginSimultaneousAnimation",
                        [](GameNode& n, Args) { buildingRoot(n).beginGroup(); });
  node.method<GameNode>("endSimultaneousAnimation",
                        [](GameNode& n, Args) { buildingRoot(n).endGroup(); });
}

}  // namespace

void installAnimation() {
  // The runner is a static object that outlives an install, so roots left from an earlier one are
  // dropped first.
  animations().clear();
  installModifierClasses();
  installNodeOperations();
  Table& anim = rawTableAt(globalTable("QF"), Value("anim"));
  defineFunction(anim, "animation", [](Args a) -> Values {
    Table* scene = arg(a, 0).asTable();
    // Without a scene argument the animation belongs to the current global `scene`, which is what
    // `stopScene` matches on.
    if (!scene) scene = global("scene").asTable();
    std::string name = arg(a, 1).isString() ? arg(a, 1).str() : "";
    return {Value(beginAnimation(nullptr, name, scene))};
  });
}

}  // namespace lo
