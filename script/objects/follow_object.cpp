// FollowObject: makes its follower sprite trail its leader, covering a share of the remaining
// distance every frame that ramps up from 0; a finishing cancel closes on the leader's position of
// that moment and then goes, a plain cancel or a skip goes at once.
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/widgets.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

const Value kFollower{"follower"}, kLeader{"leader"}, kEaseIn{"easeIn"}, kEaseOut{"easeOut"},
    kFollowX{"followX"}, kFollowY{"followY"}, kLockOffsetX{"lockOffsetX"},
    kLockOffsetY{"lockOffsetY"}, kOffset{"offset"}, kCurrentEase{"currentEase"},
    kCancelled{"cancelled"}, kCancelPos{"cancelPos"}, kSnappingDistance{"snappingDistance"},
    kFollowerNode{"followerNode"}, kLeaderNode{"leaderNode"}, kInit{"init"}, kOnTick{"onTick"};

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
  callSuper("FollowObject", kInit, node, a);
  GameNode* self = &node;
  GameNode* follower = found(self->get(kFollower), "Can't find follower: ");
  GameNode* leader = found(self->get(kLeader), "Can't find leader: ");
  self->set(kFollowerNode, follower ? Value(static_cast<Table*>(follower)) : Value());
  self->set(kLeaderNode, leader ? Value(static_cast<Table*>(leader)) : Value());
  self->set(kEaseIn, 1 - self->get(kEaseIn).asNumber(1));
  self->set(kEaseOut, 1 - self->get(kEaseOut).asNumber(1));
  if (self->name.empty()) self->name = "FollowObject";
  for (const Value& k : {kFollowX, kFollowY}) self->set(k, !self->get(k).isFalse());
  for (const Value& k : {kLockOffsetX, kLockOffsetY}) self->set(k, self->get(k).truthy());
  self->set(kOffset, follower && leader
                         ? pointValue(follower->x - leader->x, follower->y - leader->y)
                         : pointValue(0, 0));
  self->set(kCurrentEase, 0);
  self->set(kCancelled, false);
  self->set(kSnappingDistance, kSnapping);
  return {};
}

// The point the follower closes on: the leader (or the cancel point), plus the offset on locked
// axes.
void target(GameNode& self, const GameNode& leader, double& tx, double& ty) {
  Value at = self.get(kCancelPos);
  tx = self.get(kCancelled).truthy() ? at[K::x].asNumber() : leader.x;
  ty = self.get(kCancelled).truthy() ? at[K::y].asNumber() : leader.y;
  Value off = self.get(kOffset);
  if (self.get(kLockOffsetX).truthy()) tx += off[K::x].asNumber();
  if (self.get(kLockOffsetY).truthy()) ty += off[K::y].asNumber();
}

Values onTick(SpriteExt& node, Args a) {
  callSuper("FollowObject", kOnTick, node, a);
  GameNode* self = &node;
  if (!self || self->obsolete) return {};
  GameNode* follower = live(*self, kFollowerNode);
  GameNode* leader = live(*self, kLeaderNode);
  if (!follower || !leader) {
    self->obsolete = true;
    return {};
  }
  double ease = self->get(kCurrentEase).asNumber();
  double easeOut = self->get(kEaseOut).asNumber();
  if (ease < easeOut) ease += easeOut * self->get(kEaseIn).asNumber();
  self->set(kCurrentEase, ease);
  double tx = 0, ty = 0;
  target(*self, *leader, tx, ty);
  if (self->get(kFollowX).truthy()) follower->x += (tx - follower->x) * ease;
  if (self->get(kFollowY).truthy()) follower->y += (ty - follower->y) * ease;
  double dx = tx - follower->x, dy = ty - follower->y;
  if (self->get(kCancelled).truthy() && dx * dx + dy * dy < kSnapping) self->obsolete = true;
  return {};
}

Values cancel(SpriteExt& node, Args a) {
  GameNode* self = &node;
  GameNode* leader = live(*self, kLeaderNode);
  if (arg(a, 0).truthy() && !self->get(kCancelled).truthy() && leader) {
    self->set(kCancelled, true);
    self->set(kCancelPos, pointValue(leader->x, leader->y));
  } else {
    self->obsolete = true;
  }
  return {};
}

// The follower jumps to its place beside the leader: the leader's position, plus the offset on
// locked axes.
Values onSkip(SpriteExt& node, Args) {
  GameNode* self = &node;
  GameNode* follower = live(*self, kFollowerNode);
  GameNode* leader = live(*self, kLeaderNode);
  if (follower && leader) {
    self->set(kCancelled, false);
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
