// Traffic of street scenes. VehicleSpawner: vehicles drawn from prefabs drive a horizontal lane,
// keep apart by following their leader, and halt at a stop line on request; Wheel: turns with its
// sideways movement. Speeds change per frame and positions per millisecond. Vehicles drive
// whether or not the level is in story mode: the stories are where they are halted and let go.
#include <algorithm>
#include <cmath>

#include "engine/fields.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/node.h"
#include "platform/core/widgets.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"

namespace lo {

namespace {

void drawGap(const Value& self) {
  self.asTable()->set(K::randomSpawnDistance,
                      randomInt(0, int(number(self, Value("additionalRandomSpawnDistance")))));
}

void spawnerInit(SpriteExt& s, Args a) {
  callSuper("VehicleSpawner", K::init, s, a);
  Value self(&s);
  qfAssert(self["vehicleIDs"].isTable(), "VehicleSpawner needs vehicleIDs");
  fieldOr(self, "spawnDistanceBetweenCars", 300);
  fieldOr(self, "additionalRandomSpawnDistance", 300);
  fieldOr(self, "stopDistanceBetweenCars", 300);
  s.set(K::stopSpeed, 1 - fieldOr(self, "stopSpeed", 0.06).asNumber());
  s.set(K::pullUpSpeed, 1 + fieldOr(self, "pullUpSpeed", 0.02).asNumber());
  fieldOr(self, "driveSpeed", 1);
  Value start = pointOr(self[K::startPoint]);
  s.set(K::startPoint, start);
  double dir = px(start) > px(self[K::endPoint]) ? -1 : 1;
  s.set(K::direction, dir);
  s.set(K::spawning, true);
  s.set(K::vehicles, Value(Table::make()));
  drawGap(self);
  start.asTable()->set(K::x, px(start) - dir * number(self, K::randomSpawnDistance));
}

// The x offset of a vehicle's front (back) edge from its position, by the driving direction.
Values vehicleFront(SpriteExt& s, Args a) {
  Value box = arg(a, 0);
  return {Value(number(Value(&s), K::direction) > 0 ? number(box, Value("right"))
                                                    : number(box, Value("left")))};
}

Values vehicleBack(SpriteExt& s, Args a) {
  Value box = arg(a, 0);
  return {Value(number(Value(&s), K::direction) > 0 ? number(box, Value("left"))
                                                    : number(box, Value("right")))};
}

// Widens [left, right] by the node's box and its children's, in the vehicle's own space (`x` and
// `scale` place the node there): a vehicle built as a container (a body sprite with wheel
// children) has no size of its own.
void widen(const GameNode& n, double x, double scale, double& left, double& right, bool& any) {
  if (n.width > 0) {
    double fx = 0, fy = 0;
    anchorFractions(n.anchor, fx, fy);
    double l = x - fx * n.width * scale, r = x + (1 - fx) * n.width * scale;
    left = any ? std::min(left, l) : l;
    right = any ? std::max(right, r) : r;
    any = true;
  }
  for (const Ref<GameNode>& c : n.children())
    widen(*c, x + c->x * scale, scale * c->scaleX, left, right, any);
}

std::string vehicleName(const Value& v) {
  return "vehicle " + toText(v[K::name]) + "#" + toText(v[Value("vehicleNumber")]);
}

void spawnVehicle(SpriteExt& s, Args) {
  Value self(&s);
  Table* ids = self["vehicleIDs"].asTable();
  if (!ids || ids->length() == 0) return;
  Value id = ids->rawget(Value(double(randomInt(1, int(ids->length())))));
  Value prefabs = global("prefabs");
  Value decl = prefabs.isTable() ? prefabs[id] : Value();
  Value level = global("level");
  if (!decl.isTable() || !level.isTable()) return;
  Value v = first(invoke(level["gameLayer"], "addChild", decl));
  GameNode* node = asNode(v);
  if (!node) return;
  Value start = self[K::startPoint];
  node->x = px(start);
  node->y = py(start);
  double left = 0, right = 0;
  bool any = false;
  widen(*node, 0, 1, left, right, any);
  Value box = Value(record({{"left", left}, {"right", right}}));
  Table& t = *v.asTable();
  t.set(K::frontX, first(invoke(self, "GetVehicleFront", box)));
  t.set(K::backX, first(invoke(self, "GetVehicleBack", box)));
  t.set(K::speed, 0.5);
  t.set(K::stopLocation, Value());
  self[K::vehicles].asTable()->push(v);
  // Each vehicle is told by its prefab's name and its number in the spawner's count.
  double count = self[Value("spawnedVehicles")].asNumber(0) + 1;
  self.asTable()->set(Value("spawnedVehicles"), count);
  t.set(Value("vehicleNumber"), count);
  tellProp(self, vehicleName(v) + " comes");
  drawGap(self);
}

// How far ahead of the front position `x` lies, in the driving direction.
double ahead(const Value& self, double x, double front) {
  return number(self, K::direction) > 0 ? x - front : front - x;
}

// The timeline's lines of a vehicle's braking: once when it starts to brake, once when it comes
// to rest (below kHalted pixels per ms), and once when it drives on.
constexpr double kHalted = 0.01;
void tellBraking(const Value& self, const Value& v, bool braking, double speed) {
  Table& t = *v.asTable();
  std::string name = vehicleName(v);
  const Value kBraking{"braking"}, kHaltedField{"halted"};
  if (braking && !t.get(kBraking).truthy()) tellProp(self, name + " brakes");
  if (braking && speed < kHalted && !t.get(kHaltedField).truthy()) {
    tellProp(self, name + " halted");
    t.set(kHaltedField, true);
  }
  if (!braking && t.get(kBraking).truthy()) {
    tellProp(self, name + " drives on");
    t.set(kHaltedField, false);
  }
  t.set(kBraking, braking);
}

void updateVehicle(SpriteExt& s, Args a) {
  Value self(&s), v = arg(a, 0);
  double dt = arg(a, 2).asNumber(0), dir = number(self, K::direction);
  int index = int(arg(a, 1).asNumber(1));
  double f = 1, front = number(v, K::x) + number(v, K::frontX), speed = number(v, K::speed);
  Value stop = v[K::stopLocation];
  Table& list = *self[K::vehicles].asTable();
  Value leader = index > 1 ? list.rawget(Value(double(index - 1))) : Value();
  if (stop.isTable()) {
    if (ahead(self, px(stop), front) <= number(self, K::stopDistanceBetweenCars))
      f = number(self, K::stopSpeed);
  } else if (leader.isTable() && ahead(self, number(leader, K::x) + number(leader, K::backX),
                                       front) <= number(self, K::stopDistanceBetweenCars)) {
    f = number(self, K::stopSpeed);
  } else {
    speed += 0.005;
    f = number(self, K::pullUpSpeed);
  }
  speed = std::min(speed * f, number(self, K::driveSpeed));
  tellBraking(self, v, f < 1, speed);
  double x = number(v, K::x) + speed * dt * dir;
  v.asTable()->set(K::speed, speed);
  v.asTable()->set(K::x, x);
  double end = px(self[K::endPoint]);
  if (dir > 0 ? x > end : x < end) invoke(self, "RemoveVehicle", v);
}

void removeVehicle(SpriteExt& s, Args a) {
  Value self(&s), v = arg(a, 0);
  Table& list = *self[K::vehicles].asTable();
  Ref<Table> kept = Table::make();
  for (size_t i = 1; i <= list.length(); ++i)
    if (Value o = list.rawget(Value(double(i))); o != v) kept->push(o);
  self.asTable()->set(K::vehicles, Value(kept));
  tellProp(self, vehicleName(v) + " gone");
  invoke(v, "setObsolete");
}

void spawnerTick(SpriteExt& s, Args a) {
  Value self(&s);
  double dt = arg(a, 0).asNumber(0);
  invoke(self, "tick", dt);
  Table* list = self[K::vehicles].asTable();
  if (self[K::spawning].truthy()) {
    if (list->length() == 0) {
      invoke(self, "SpawnVehicle");
      return;
    }
    Value newest = list->rawget(Value(double(list->length())));
    double back = number(newest, K::x) + number(newest, K::backX);
    double gap =
        number(self, Value("spawnDistanceBetweenCars")) + number(self, K::randomSpawnDistance);
    double moved = px(self[K::startPoint]) - back;
    if (number(self, K::direction) > 0 ? moved <= -gap : moved >= gap) invoke(self, "SpawnVehicle");
  }
  // Every vehicle of this frame's list moves once, also when one ahead of it leaves.
  Ref<Table> now = Table::make();
  list = self[K::vehicles].asTable();
  for (size_t i = 1; i <= list->length(); ++i) now->push(list->rawget(Value(double(i))));
  for (size_t i = 1; i <= now->length(); ++i) {
    Value v = now->rawget(Value(double(i)));
    Table& live = *self[K::vehicles].asTable();
    double index = 0;
    for (size_t k = 1; k <= live.length(); ++k)
      if (live.rawget(Value(double(k))) == v) index = double(k);
    invoke(self, "UpdateVehicle", v, index > 0 ? index : 1, dt);
  }
}

void stopVehicles(SpriteExt& s, Args a) {
  Value self(&s), stop = arg(a, 0);
  self.asTable()->set(K::spawning, false);
  Table& list = *self[K::vehicles].asTable();
  for (size_t i = 1; i <= list.length(); ++i) {
    Value v = list.rawget(Value(double(i)));
    if (ahead(self, px(stop), number(v, K::x) + number(v, K::frontX)) >
        number(self, K::stopDistanceBetweenCars)) {
      v.asTable()->set(K::stopLocation, stop);
      return;
    }
  }
}

void continueVehicles(SpriteExt& s, Args) {
  Value self(&s);
  self.asTable()->set(K::spawning, true);
  Table& list = *self[K::vehicles].asTable();
  for (size_t i = 1; i <= list.length(); ++i)
    list.rawget(Value(double(i))).asTable()->set(K::stopLocation, Value());
}

double globalX(const Value& node) {
  return px(first(invoke(node, "toGlobal", point(0, 0))));
}

void wheelInit(Sprite& s, Args a) {
  callSuper("Wheel", K::init, s, a);
  fieldOr(Value(&s), "rotSpeed", 1);
}

// The first frame takes the wheel's global x: at creation it is not yet placed in its prefab.
void wheelTick(Sprite& s, Args a) {
  Value self(&s);
  invoke(self, "tick", arg(a, 0));
  double x = globalX(self);
  if (self[K::previousX].isNil()) {
    self.asTable()->set(K::previousX, x);
    return;
  }
  double before = number(self, K::previousX);
  if (x == before) return;
  self.asTable()->set(Value("rotation"),
                      number(self, Value("rotation")) + (x - before) * number(self, K::rotSpeed));
  self.asTable()->set(K::previousX, x);
}

}  // namespace

void installVehicles() {
  scriptClass("VehicleSpawner", "SpriteExt")
      .method<SpriteExt>("init", spawnerInit)
      .method<SpriteExt>("onLevelInitialized",
                         [](SpriteExt& self, Args a) {
                           callSuper("VehicleSpawner", "onLevelInitialized", self, a);
                         })
      .method<SpriteExt>("onTick", spawnerTick)
      .method<SpriteExt>("SpawnVehicle", spawnVehicle)
      .method<SpriteExt>("UpdateVehicle", updateVehicle)
      .method<SpriteExt>("RemoveVehicle", removeVehicle)
      .method<SpriteExt>("GetVehicleFront", vehicleFront)
      .method<SpriteExt>("GetVehicleBack", vehicleBack)
      .method<SpriteExt>("StopVehicles", stopVehicles)
      .method<SpriteExt>("ContinueVehicles", continueVehicles);
  scriptClass("Wheel", "Sprite")
      .method<Sprite>("init", wheelInit)
      .method<Sprite>("onTick", wheelTick);
}

}  // namespace lo
