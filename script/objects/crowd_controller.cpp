// CrowdController: makes `actorCount` extra characters of the given types at the given points
// when the level is initialised, shows and hides them with itself, and lends them to the crowd
// tasks (`actors`).
//
// In story mode the crowd carries on as in play: its actors are ordinary level characters that
// keep their queued tasks and looping animations, follow the controller's visibility, and take
// no part in the shop floor either way.
#include <algorithm>
#include <string>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/core/widgets.h"
#include "platform/tasks/actor_state.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

Values init(SpriteExt& node, Args a) {
  callSuper("CrowdController", K::init, node, a);
  Table* self = &node;
  if (!self->get(K::actorCount).isNumber()) self->set(K::actorCount, 1);
  for (const Value& k : {K::randomAppearances, K::randomSpawn}) self->set(k, self->get(k).truthy());
  Table* points = self->get(K::spawnPoints).asTable();
  qfAssert(points && double(points->length()) >= self->get(K::actorCount).asNumber(),
           "Not enough spawn points for CrowdController!");
  self->set(K::actors, Value(Table::make()));
  return {};
}

Value drawPoint(Table& self, size_t i) {
  Table& points = *self.get(K::spawnPoints).asTable();
  size_t m = points.length();
  if (m == 0) return {};
  if (!self.get(K::randomSpawn).truthy()) return points.rawget(Value(double(i % m + 1)));
  // A drawn point leaves the list, so each point is taken at most once.
  size_t k = size_t(rt().rng.range(1, double(m)));
  Value p = points.rawget(Value(double(k)));
  for (size_t j = k; j < m; ++j)
    points.rawset(Value(double(j)), points.rawget(Value(double(j + 1))));
  points.rawset(Value(double(m)), Value());
  return p;
}

void createActors(GameNode& self) {
  Table* types = self.get(K::actorAppearances).asTable();
  Table* points = self.get(K::spawnPoints).asTable();
  Value level = global("level");
  if (!types || !points || types->length() == 0 || !level.isTable()) return;
  Table& actors = rawTableAt(self, K::actors);
  size_t n = types->length();
  size_t count = size_t(std::max(0.0, self.get(K::actorCount).asNumber(1)));
  for (size_t i = 1; i <= count; ++i) {
    size_t type =
        self.get(K::randomAppearances).truthy() ? size_t(rt().rng.range(1, double(n))) : i % n + 1;
    Value c = first(invoke(level, "createCharacter",
                           Value(record({{K::traits, types->rawget(Value(double(type)))}}))));
    GameNode* actor = asNode(c);
    if (!actor) continue;
    actor->name = self.name + "_actor" + std::to_string(i);
    actor->visible = self.visible;
    actors.push(c);
    if (Value p = drawPoint(self, i); p.isTable()) {
      actor->x = p[K::x].asNumber();
      actor->y = p[K::y].asNumber();
    }
    if (Value anim = self.get(K::startAnimation); anim.isString())
      loopAnimation(c, anim.str(), spriteAnimationOf(c, anim.str()), false);
  }
}

Values onLevelInitialized(SpriteExt& node, Args a) {
  callSuper("CrowdController", K::onLevelInitialized, node, a);
  GameNode* self = &node;
  createActors(*self);
  self->set(K::currentVisible, self->visible);
  return {};
}

Values onTick(SpriteExt& node, Args a) {
  callSuper("CrowdController", K::onTick, node, a);
  GameNode* self = &node;
  Table* actors = self->get(K::actors).asTable();
  if (!actors || actors->length() == 0 || self->get(K::currentVisible) == Value(self->visible))
    return {};
  for (size_t i = 1, n = actors->length(); i <= n; ++i)
    if (GameNode* actor = asNode(actors->rawget(Value(double(i))))) actor->visible = self->visible;
  self->set(K::currentVisible, self->visible);
  return {};
}

}  // namespace

void installCrowdController() {
  scriptClass("CrowdController", "SpriteExt")
      .method<SpriteExt>("init", init)
      .method<SpriteExt>("onLevelInitialized", onLevelInitialized)
      .method<SpriteExt>("onTick", onTick);
}

}  // namespace lo
