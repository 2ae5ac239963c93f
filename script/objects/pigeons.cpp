// PigeonSpawner: lets pigeons of two groups fly in one by one while the level is out of story
// mode, each from its start point to its landing point, never reusing a point. Pigeon: pecks and
// idles at random once landed; scared, it flies back where it came from and vanishes there.
#include <cmath>

#include "engine/fields.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/keys.h"
#include "platform/core/node.h"
#include "platform/core/widgets.h"
#include "platform/level/character.h"
#include "platform/tasks/actor_state.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"
#include "script/ui/declaration.h"

namespace lo {

namespace {

// Moves pigeons tick by tick along straight lines and, between flights, lets them play random
// actions on a timer. The spawner creates each pigeon at a start point and calls setTarget, which
// fixes direction and animation and clears onTarget; pigeonTick then calls flyToTarget until
// arrival sets onTarget again. Scaring sets a flag and shortens the timer, and the next action
// becomes the flight back to spawnPos. The spawner keeps its pigeons in one table per group,
// through which a group can be scared or all can be removed.
void pigeonInit(SpriteExt& s, Args a) {
  // The defaults go into the description before the base init receives it, and only where it names
  // no value of its own.
  if (Table* desc = arg(a, 0).asTable())
    for (const char* k : {"defaultSection", "baseAnimation"})
      if (desc->get(Value(k)).isNil()) desc->set(Value(k), "animals-pigeon");
  callSuper("Pigeon", K::init, s, a);
  Value self(&s);
  fieldOr(self, "flySpeed", 1);
  fieldOr(self, "flyAnimationSpeed", 100);
  s.set(K::spawnPos, point(self[K::x].asNumber(0), self[K::y].asNumber(0)));
  s.set(K::targetPos, point(self[K::x].asNumber(0), self[K::y].asNumber(0)));
  // A new pigeon counts as arrived, so its tick does not try to fly before setTarget has supplied
  // a direction.
  s.set(K::onTarget, true);
  s.set(K::scared, false);
  s.set(K::randomTimer, randomInt(1000, 3000));
  s.set(Value("anchor"), "bottom");
}

// Stores a unit direction once per flight and picks the animation from it. An offset of (300, 400)
// has length 500 and direction (0.6, 0.8), so the pigeon uses "fly_right". With (-28, 96) the
// sideways part is -0.28, within the 0.3 limit, so "fly_down" is used and the flip stays as it
// was.
void setTarget(SpriteExt& s, Args a) {
  Value self(&s), to = arg(a, 0);
  double dx = px(to) - number(self, "x"), dy = py(to) - number(self, "y");
  double len = std::hypot(dx, dy);
  // A target at the pigeon's own place has length 0; the direction is then zero instead of a
  // division by zero.
  double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
  s.set(K::targetPos, pointOr(to));
  s.set(K::flyDirection, point(ux, uy));
  std::string anim = py(to) < number(self, "y") ? "fly_up" : "fly_down";
  if (ux > 0.3 || ux < -0.3) {
    anim = "fly_right";
    s.set(K::flipHorizontal, ux < -0.3);
  }
  s.set(K::flyAnimation, anim);
  invoke(self, "playAnimation", anim, -1, self[K::flyAnimationSpeed]);
  // This hands the following ticks over to flyToTarget.
  s.set(K::onTarget, false);
  invoke(self, "playSample", "sound/crv4/story/pigeon_flying");
}

void flyToTarget(SpriteExt& s, Args a) {
  Value self(&s);
  double dt = arg(a, 0).asNumber(0), speed = number(self, "flySpeed");
  Value dir = self[K::flyDirection], to = self[K::targetPos];
  double x = number(self, "x") + px(dir) * speed * dt, y = number(self, "y") + py(dir) * speed * dt;
  s.set(K::x, x);
  s.set(K::y, y);
  // Arrival counts from within three ticks' travel. At speed 1 and 16 ms the step is 16 and the
  // reach 48; the pigeon then snaps to the target, since a fixed direction with whole steps could
  // otherwise pass it by.
  double dx = px(to) - x, dy = py(to) - y, reach = speed * dt * 3;
  if (dx * dx + dy * dy <= reach * reach) {
    tellProp(self, self[K::scared].truthy() ? "flies off" : "lands");
    // For a scared pigeon, arriving is the end of its life in the level.
    if (self[K::scared].truthy()) invoke(self, "setObsolete");
    s.set(K::x, px(to));
    s.set(K::y, py(to));
    // The landing flourish is the pigeon's own animation, not a task: ambient life holds no
    // story's task system.
    double frameTime = number(self, "flyAnimationSpeed") / 2;
    Value anim = self[K::flyAnimation];
    invoke(self, "playAnimation", anim, 2, frameTime);
    // The delay below has to match two cycles of the flourish: with flyAnimationSpeed 100 a frame
    // lasts 50 ms, so 6 frames need 600 ms before the default animation takes over.
    int frames = anim.isString() ? spriteAnimationOf(self, anim.str()).frames : 1;
    animateSteps(&s, {decl({{K::delay, 2 * frames * frameTime}}),
                      decl({{K::call, fn([self](Args) { invoke(self, "playDefaultAnimation"); },
                                         "playDefaultAnimation")}})});
    s.set(K::onTarget, true);
  }
  // Done after the snap to the target, so the floor distance fits the final position as well.
  if (Value floor = self[K::fixedFloorPos]; floor.isTable())
    s.set(Value("floor"), py(floor) - number(self, "y"));
}

struct Action {
  const char* animation;
  int cycles;
  double frameTime;
  int facing;  // 1 right, -1 left (flipped), 0 unchanged
};

// The sideways animations appear twice, once per facing. performRandomAction draws an index from 0
// to 7, so its upper bound must change along with the number of rows.
constexpr Action kActions[] = {{"eat_right", 2, 150, 1},   {"eat_up", 2, 150, 0},
                               {"eat_down", 2, 150, 0},    {"eat_right", 2, 150, -1},
                               {"idle_right", -1, 500, 1}, {"idle_up", -1, 500, 0},
                               {"idle", -1, 500, 0},       {"idle_right", -1, 500, -1}};

void performRandomAction(SpriteExt& s, Args) {
  Value self(&s);
  // Being scared goes before any action. setTarget clears onTarget, which ends the timer countdown
  // for the flight.
  if (self[K::scared].truthy()) {
    invoke(self, "setTarget", self[K::spawnPos]);
    return;
  }
  const Action& act = kActions[randomInt(0, 7)];
  // Facing 0 keeps the flip left by the last flight or action.
  if (act.facing != 0) self.asTable()->set(K::flipHorizontal, act.facing < 0);
  invoke(self, "playAnimation", act.animation, act.cycles, act.frameTime, "stay");
  self.asTable()->set(K::randomTimer, randomInt(2000, 4000));
}

// A pigeon either flies or counts down to its next action, never both in one tick.
void pigeonTick(SpriteExt& s, Args a) {
  Value self(&s);
  double dt = arg(a, 0).asNumber(0);
  invoke(self, "tick", dt);
  if (!self[K::onTarget].truthy()) {
    invoke(self, "flyToTarget", dt);
  } else {
    self.asTable()->set(K::randomTimer, number(self, "randomTimer") - dt);
    if (number(self, "randomTimer") <= 0) invoke(self, "performRandomAction");
  }
}

// ---- spawner ----

size_t lengthOf(const Value& v) {
  return v.isTable() ? v.asTable()->length() : 0;
}

// The random part starts at 1, so the defaults of 2000 and 2000 give a wait of 2001 to 4000 ms.
void drawSpawnTimer(const Value& self) {
  self.asTable()->set(K::spawnTimer, number(self, "minSpawnTime") +
                                         randomInt(1, int(number(self, "randSpawnTime"))));
}

void spawnerInit(SpriteExt& s, Args a) {
  callSuper("PigeonSpawner", K::init, s, a);
  Value self(&s);
  fieldOr(self, "pigeonFlySpeed", 1);
  fieldOr(self, "pigeonFlyAnimationSpeed", 100);
  fieldOr(self, "minSpawnTime", 2000);
  fieldOr(self, "randSpawnTime", 2000);
  for (int g : {1, 2}) {
    std::string n = std::to_string(g);
    qfAssert(
        lengthOf(self[Value("group" + n + "Start")]) == lengthOf(self[Value("group" + n + "End")]),
        "Start and end points of group " + n + " are not even!");
    // The index names the next unused point of the group, counted from 1.
    s.set(Value("group" + n + "SpawnIndex"), 1);
    s.set(Value("pigeonsGroup" + n), Value(Table::make()));
  }
  drawSpawnTimer(self);
  // Publishes the spawner on the level as pigeonSpawner; a second spawner would take over that
  // entry.
  if (Value level = global("level"); level.isTable())
    level.asTable()->set(Value("pigeonSpawner"), self);
}

// With three points the group is finished once its index reaches 4. Looking at the end points is
// enough, since spawnerInit asserts that both lists are equally long.
bool groupLeft(const Value& self, int g) {
  std::string n = std::to_string(g);
  return number(self, ("group" + n + "SpawnIndex").c_str()) <=
         double(lengthOf(self[Value("group" + n + "End")]));
}

void spawnPigeon(SpriteExt& s, Args) {
  Value self(&s);
  int g = randomInt(0, 1) + 1;
  // A used up group returns without a new wait. The timer stays at or below 0, so the next tick
  // draws again until the other group comes up.
  if (!groupLeft(self, g)) return;
  std::string n = std::to_string(g);
  Value k = self[Value("group" + n + "SpawnIndex")];
  Value start = self[Value("group" + n + "Start")][k], end = self[Value("group" + n + "End")][k];
  Value pigeon = addToLevel(Value(record({{K::class_, "Pigeon"},
                                          {K::name, "pigeon" + n + "_" + toText(k)},
                                          {K::flySpeed, self["pigeonFlySpeed"]},
                                          {K::flyAnimationSpeed, self["pigeonFlyAnimationSpeed"]},
                                          {K::x, px(start)},
                                          {K::y, py(start)},
                                          {K::fixedFloorPos, self[K::fixedFloorPos]}})));
  // Index and timer are still unchanged here, so a failed creation is tried again with the same
  // point.
  if (!pigeon.isTable()) return;
  pigeon.asTable()->set(K::spawnPos, pointOr(start));
  tellProp(pigeon, "flies in");
  // Called once the pigeon stands at its start point, because the direction is worked out from its
  // current position.
  invoke(pigeon, "setTarget", end);
  self[Value("pigeonsGroup" + n)].asTable()->set(k, pigeon);
  self.asTable()->set(Value("group" + n + "SpawnIndex"), k.asNumber() + 1);
  drawSpawnTimer(self);
}

void spawnerTick(SpriteExt& s, Args a) {
  Value self(&s);
  double dt = arg(a, 0).asNumber(0);
  invoke(self, "tick", dt);
  Value level = global("level");
  // Only an explicit false counts as being out of story mode; a missing level or flag holds the
  // spawning back.
  bool story = !level.isTable() || level[K::inStoryMode] != Value(false);
  // The timer stands still during story mode, and for good once both groups are used up.
  if (story || !(groupLeft(self, 1) || groupLeft(self, 2))) return;
  self.asTable()->set(K::spawnTimer, number(self, "spawnTimer") - dt);
  if (number(self, "spawnTimer") <= 0) invoke(self, "spawnPigeon");
}

// Entries stay in the group table after a pigeon is gone, so deleted ones are skipped before f is
// called.
template <typename F>
void eachPigeon(const Value& self, int g, F f) {
  Table* group = self[Value("pigeonsGroup" + std::to_string(g))].asTable();
  if (!group) return;
  group->forEach([&](const Value&, const Value& p) {
    if (p.isTable() && !p[K::__deleted].truthy()) f(p);
  });
}

}  // namespace

void installPigeons() {
  scriptClass("Pigeon", "SpriteExt")
      .method<SpriteExt>("init", pigeonInit)
      .method<SpriteExt>("onTick", pigeonTick)
      .method<SpriteExt>("setTarget", setTarget)
      .method<SpriteExt>("flyToTarget", flyToTarget)
      .method<SpriteExt>("performRandomAction", performRandomAction)
      .method<SpriteExt>("scare", [](SpriteExt& self, Args) {
        self.set(K::scared, true);
        // Each scared pigeon waits up to 500 ms of its own before leaving, so a group does not
        // take off in one instant. One still in flight does not count this down.
        self.set(K::randomTimer, randomInt(0, 500));
      });
  scriptClass("PigeonSpawner", "SpriteExt")
      .method<SpriteExt>("init", spawnerInit)
      .method<SpriteExt>("onTick", spawnerTick)
      .method<SpriteExt>("spawnPigeon", spawnPigeon)
      .method<SpriteExt>("scarePigeonGroup",
                         [](SpriteExt& self, Args a) {
                           // The value 1 selects the first group, and any other argument the
                           // second.
                           eachPigeon(Value(&self), arg(a, 0) == Value(1) ? 1 : 2,
                                      [](const Value& p) { invoke(p, "scare"); });
                         })
      .method<SpriteExt>("removeAllPigeons", [](SpriteExt& self, Args) {
        for (int g : {1, 2})
          eachPigeon(Value(&self), g, [](const Value& p) { invoke(p, "setObsolete"); });
      });
}

}  // namespace lo
