// FollowObject: makes its follower sprite trail its leader, covering a share of the remaining
// distance every frame that ramps up from 0; a finishing cancel closes on the leader's position of
// that moment and then goes, a plain cancel or a skip goes at once.
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/widgets.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

constexpr double kSnapping = 2;

GameNode* found(const Value& name, const char* what) {
  Value level = global("level");
  Value n =
      level.isTable() && name.isString() ? first(invoke(level, "getSpriteExt", name)) : Value();
  qfAssert(n.isTable(), std::string(what) + toText(name));
  return asNode(n);
}

GameNode* live(GameNode& self, const Value& key) {
  GameNode* n = asNode(self.get(key));
  return n && !n->deleted ? n : nullptr;
}

Values init(SpriteExt& node, Args a) {
  callSuper("FollowObject", K::init, node, a);
  GameNode* self = &node;
  GameNode* follower = found(self->get(K::follower), "Can't find follower: ");
  GameNode* leader = found(self->get(K::leader), "Can't find leader: ");
  self->set(K::followerNode, follower ? Value(static_cast<Table*>(follower)) : Value());
  self->set(K::leaderNode, leader ? Value(static_cast<Table*>(leader)) : Value());
  self->set(K::easeIn, 1 - self->get(K::easeIn).asNumber(1));
  self->set(K::easeOut, 1 - self->get(K::easeOut).asNumber(1));
  if (self->name.empty()) self->name = "FollowObject";
  for (const Value& k : {K::followX, K::followY}) self->set(k, !self->get(k).isFalse());
  for (const Value& k : {K::lockOffsetX, K::lockOffsetY}) self->set(k, self->get(k).truthy());
  self->set(K::offset, follower && leader
                           ? pointValue(follower->x - leader->x, follower->y - leader->y)
                           : pointValue(0, 0));
  self->set(K::currentEase, 0);
  self->set(K::cancelled, false);
  self->set(K::snappingDistance, kSnapping);
  return {};
}

// The point the follower closes on: the leader (or the cancel point), plus the offset on locked
// axes.
void target(GameNode& self, const GameNode& leader, double& tx, double& ty) {
  Value at = self.get(K::cancelPos);
  tx = self.get(K::cancelled).truthy() ? at[K::x].asNumber() : leader.x;
  ty = self.get(K::cancelled).truthy() ? at[K::y].asNumber() : leader.y;
  Value off = self.get(K::offset);
  if (self.get(K::lockOffsetX).truthy()) tx += off[K::x].asNumber();
  if (self.get(K::lockOffsetY).truthy()) ty += off[K::y].asNumber();
}

Values onTick(SpriteExt& node, Args a) {
  callSuper("FollowObject", K::onTick, node, a);
  GameNode* self = &node;
  if (!self || self->obsolete) return {};
  GameNode* follower = live(*self, K::followerNode);
  GameNode* leader = live(*self, K::leaderNode);
  if (!follower || !leader) {
    self->obsolete = true;
    return {};
  }
  double ease = self->get(K::currentEase).asNumber();
  double easeOut = self->get(K::easeOut).asNumber();
  if (ease < easeOut) ease += easeOut * self->get(K::easeIn).asNumber();
  self->set(K::currentEase, ease);
  double tx = 0, ty = 0;
  target(*self, *leader, tx, ty);
  if (self->get(K::followX).truthy()) follower->x += (tx - follower->x) * ease;
  if (self->get(K::followY).truthy()) follower->y += (ty - follower->y) * ease;
  double dx = tx - follower->x, dy = ty - follower->y;
  if (self->get(K::cancelled).truthy() && dx * dx + dy * dy < kSnapping) self->obsolete = true;
  return {};
}

Values cancel(SpriteExt& node, Args a) {
  GameNode* self = &node;
  GameNode* leader = live(*self, K::leaderNode);
  if (arg(a, 0).truthy() && !self->get(K::cancelled).truthy() && leader) {
    self->set(K::cancelled, true);
    self->set(K::cancelPos, pointValue(leader->x, leader->y));
  } else {
    self->obsolete = true;
  }
  return {};
}

// The follower jumps to its place beside the leader: the leader's position, plus the offset on
// locked axes.
Values onSkip(SpriteExt& node, Args) {
  GameNode* self = &node;
  GameNode* follower = live(*self, K::followerNode);
  GameNode* leader = live(*self, K::leaderNode);
  if (follower && leader) {
    self->set(K::cancelled, false);
    target(*self, *leader, follower->x, follower->y);
  }
  self->obsolete = true;
  return {};
}

}  // namespace

void installFollowObject() {
  scriptClass("FollowObject", "SpriteExt")
      .method<SpriteExt>("init", init)
      .method<SpriteExt>("onTick", onTick)
      .method<SpriteExt>("cancel", cancel)
      .method<SpriteExt>("onSkip", onSkip);
}

}  // namespace lo
