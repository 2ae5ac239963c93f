/*
 * Provides the math functions for scripts together with the C++ versions that the engine shares.
 * The installers at the end of each group wrap plain functions on doubles; path functions work on
 * tables of points with x and y, numbered from 1. Weighted choices add up the weights, draw a
 * number up to the total through mathRandom and walk the entries until the running sum reaches it.
 * Some functions change the tables they are given: pathLength stores segment lengths, and the
 * weighted list can shift its weights.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/library.h"
#include "engine/math_ops.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"

namespace lo {

namespace {

// The same text that QF.assert uses when it is called without a message.
constexpr const char* kAssertFailed = "assertion failed!";

double coord(const Value& p, const Value& key) {
  return p[key].asNumber();
}

Value point(double x, double y) {
  return Value(record({{K::x, Value(x)}, {K::y, Value(y)}}));
}

double distanceSquared(const Value& p, const Value& q) {
  double dx = coord(q, K::x) - coord(p, K::x), dy = coord(q, K::y) - coord(p, K::y);
  return dx * dx + dy * dy;
}

// The stock generator: no bounds gives a fraction, one bound 1..m, two bounds m..n.
Value oldRandom(Args a) {
  Rng& rng = rt().rng;
  if (arg(a, 0).isNil()) return Value(rng.fraction());
  // Bounds are rounded down first, so 2.5 and 6.9 draw from 2..6. hi starts as the first argument,
  // which makes it the upper bound when it stands alone.
  double lo = std::floor(numArg(a, 0)), hi = lo;
  if (arg(a, 1).isNil())
    lo = 1;
  else
    hi = std::floor(numArg(a, 1));
  return Value(rng.range(lo, hi));
}

// Segment length from path[i] to path[i + 1]: its stored distance, else computed.
double segmentLength(const Value& p, const Value& q) {
  // The stored distance belongs to the segment that starts at p and wins over the coordinates.
  // Code that moves a point must therefore update or clear it on that point and on the one before.
  Value stored = p[K::distance];
  return stored.isNumber() ? stored.asNumber() : std::sqrt(distanceSquared(p, q));
}

// Writes each computed length back to the first point of its segment, so measuring a path changes
// it, and positionAlong then reuses the values. The last point gets none. A path with fewer than
// two points has length 0.
double pathLength(Table& path) {
  double total = 0;
  for (size_t i = 1; i < path.length(); ++i) {
    Value p = path.get(Value(double(i))), q = path.get(Value(double(i + 1)));
    double len = segmentLength(p, q);
    if (!p[K::distance].isNumber())
      if (Table* pt = p.asTable()) pt->set(K::distance, Value(len));
    total += len;
  }
  return total;
}

// Walks the segments and takes each passed length off d. With lengths 10 and 5, d = 12 leaves 2 in
// the second segment, which gives the fraction 0.4.
Value positionAlong(Table& path, double d) {
  size_t n = path.length();
  if (n == 0) return {};
  for (size_t i = 1; i < n; ++i) {
    Value p = path.get(Value(double(i))), q = path.get(Value(double(i + 1)));
    double len = segmentLength(p, q);
    if (d <= len) {
      // Two equal points in a row make a segment of length 0; the test avoids dividing by it.
      double f = len > 0 ? d / len : 0;
      return point(lerp(f, coord(p, K::x), coord(q, K::x)),
                   lerp(f, coord(p, K::y), coord(q, K::y)));
    }
    d -= len;
  }
  // Reached when d lies beyond the end, or when the path is a single point. The result comes from
  // the whole last point, not just its x and y.
  return Value(copyTable(path.get(Value(double(n))), Value()));
}

// Replaces each segment by points on a cubic curve through its two ends. For a whole positive
// steps the result has (n - 1) * steps + 1 points.
Ref<Table> smoothened(Table& path, double steps) {
  qfAssert(steps != 0, kAssertFailed);
  auto out = Table::make();
  size_t n = path.length();
  if (n == 0) return out;
  auto at = [&](size_t i) { return path.get(Value(double(i))); };
  for (size_t i = 1; i < n; ++i) {
    // At either end of the path the missing neighbour is replaced by the end point itself, so its
    // difference below becomes 0.
    Value p0 = at(i > 1 ? i - 1 : i), p1 = at(i), p2 = at(i + 1),
          p3 = at(i + 2 <= n ? i + 2 : i + 1);
    double c[2][4];  // per coordinate: A, B, m1, p2
    for (int axis = 0; axis < 2; ++axis) {
      const Value& key = axis == 0 ? K::x : K::y;
      double v0 = coord(p0, key), v1 = coord(p1, key), v2 = coord(p2, key), v3 = coord(p3, key);
      double m1 = v1 - v0, m2 = v3 - v2;
      // The four coefficients add up to v1, so the curve is at p1 for s = 1 and at p2 for s = 0.
      c[axis][0] = 2 * v2 - 2 * v1 + m1 + m2;
      c[axis][1] = -3 * v2 + 3 * v1 - 2 * m1 - m2;
      c[axis][2] = m1;
      c[axis][3] = v2;
    }
    // s runs from 1 down to 1 / steps and never reaches 0, so p2 isn't added twice: the next
    // segment starts with it, or the push after the loop adds it. For two points at x = 0 and 10
    // with 2 steps, the x values are 0, 5 and 10.
    for (double k = 0; k < steps; ++k) {
      double s = (steps - k) / steps;
      auto eval = [&](const double* q) { return ((q[0] * s + q[1]) * s + q[2]) * s + q[3]; };
      out->push(point(eval(c[0]), eval(c[1])));
    }
  }
  out->push(Value(copyTable(at(n), Value())));
  return out;
}

// One weighted entry: the item it stands for and its weight.
struct WeightedEntry {
  Value item;
  double weight;
};

// Accepts two forms: items as keys with their weights as values, or records that each have a
// weight field. In the first form the key is the item, in the second the whole record. A mixture
// fails the checks at the end.
std::vector<WeightedEntry> weightedEntries(const Value& t) {
  std::vector<WeightedEntry> entries;
  Table* table = t.asTable();
  qfAssert(table && !table->empty(), kAssertFailed);
  // Still needed after the assert, as this code doesn't count on qfAssert to leave the function.
  if (!table) return entries;
  size_t numbers = 0, records = 0;
  bool weightsOk = true;
  table->forEach([&](const Value& k, const Value& v) {
    if (v.isNumber()) {
      ++numbers;
      entries.push_back({k, v.asNumber()});
      return;
    }
    if (v.isTable()) ++records;
    Value w = v[K::weight];
    weightsOk = weightsOk && w.isNumber();
    entries.push_back({v, w.asNumber()});
  });
  qfAssert(numbers == entries.size() || records == entries.size(), kAssertFailed);
  qfAssert(numbers == entries.size() || weightsOk, kAssertFailed);
  return entries;
}

// With weights 2 and 3, a draw of 1 or 2 gives the first entry and 3 to 5 the second. Since the
// draw is at least 1, an entry of weight 0 is passed over.
Value randomFromWeightedTable(const Value& t) {
  std::vector<WeightedEntry> entries = weightedEntries(t);
  if (entries.empty()) return {};
  double total = 0;
  for (const auto& e : entries) total += e.weight;
  // With no weight at all, each entry is given the same chance. The clamp keeps the index inside
  // the list.
  if (total == 0) {
    double n = mathRandom(std::initializer_list<Value>{Value(double(entries.size()))}).asNumber();
    size_t i = size_t(std::clamp(n, 1.0, double(entries.size())));
    return entries[i - 1].item;
  }
  double r = mathRandom(std::initializer_list<Value>{Value(total)}).asNumber();
  qfAssert(r >= 1 && r <= total, kAssertFailed);
  double running = 0;
  for (const auto& e : entries) {
    running += e.weight;
    if (running >= r) return e.item;
  }
  return {};
}

// Works on an array of records, unlike randomFromWeightedTable, and returns the chosen record
// itself. A draw below 1, as from an empty list with a total of 0, throws a ScriptError or fails
// in the draw.
Value getRandomItemFromWeightedList(const Value& listValue, bool redistribute) {
  Table* list = listValue.asTable();
  if (!list) return {};
  size_t n = list->length();
  auto at = [&](size_t i) { return list->get(Value(double(i))); };
  double total = 0;
  for (size_t i = 1; i <= n; ++i) total += at(i)[K::weight].asNumber();
  double r = mathRandom(std::initializer_list<Value>{Value(total)}).asNumber();
  if (r < 1)
    throw ScriptError("selectedWeight = " + numberText(r) + " totalWeight = " + numberText(total));
  qfAssert(r <= total, kAssertFailed);
  Value chosen;
  for (size_t i = 1; i <= n && chosen.isNil(); ++i) {
    r -= at(i)[K::weight].asNumber();
    if (r <= 0) chosen = at(i);
  }
  Table* c = chosen.asTable();
  // Spreads the weight of the chosen record evenly over the others and sets its own to 0, so it
  // isn't drawn again until it regains weight. Weights 6, 2 and 1 with the first chosen become 0,
  // 5 and 4, still 9 in total. A single record keeps its weight, as there is nobody to share with.
  if (redistribute && c && n > 1) {
    double share = c->get(K::weight).asNumber() / double(n - 1);
    for (size_t i = 1; i <= n; ++i) {
      Value rec = at(i);
      if (rec.asTable() != c && rec.isTable())
        rec.asTable()->set(K::weight, Value(rec[K::weight].asNumber() + share));
    }
    c->set(K::weight, Value(0));
  }
  return chosen;
}

void installStockMath(Table& m) {
  auto unary = [&](std::string_view name, double (*f)(double)) {
    // f is captured by value because the installed function outlives this call.
    defineFunction(m, name, [f](Args a) -> Values { return one(Value(f(numArg(a, 0)))); });
  };
  unary("floor", [](double x) { return std::floor(x); });
  unary("ceil", [](double x) { return std::ceil(x); });
  unary("abs", [](double x) { return std::fabs(x); });
  unary("sqrt", [](double x) { return std::sqrt(x); });
  unary("sin", [](double x) { return std::sin(x); });
  unary("cos", [](double x) { return std::cos(x); });
  unary("tan", [](double x) { return std::tan(x); });
  unary("asin", [](double x) { return std::asin(x); });
  unary("acos", [](double x) { return std::acos(x); });
  unary("exp", [](double x) { return std::exp(x); });
  unary("deg", [](double x) { return x * 180 / std::numbers::pi; });
  unary("rad", [](double x) { return x * std::numbers::pi / 180; });
  auto atan = [](Args a) -> Values {
    // One argument means a divisor of 1, so the same function serves as atan and atan2.
    return one(Value(std::atan2(numArg(a, 0), arg(a, 1).isNil() ? 1.0 : numArg(a, 1))));
  };
  defineFunction(m, "atan", atan);
  defineFunction(m, "atan2", atan);
  defineFunction(m, "log", [](Args a) -> Values {
    double x = std::log(numArg(a, 0));
    // Dividing by the logarithm of the base changes the base: log(8, 2) gives 3.
    return one(Value(arg(a, 1).isNil() ? x : x / std::log(numArg(a, 1))));
  });
  defineFunction(m, "pow",
                 [](Args a) -> Values { return one(Value(std::pow(numArg(a, 0), numArg(a, 1)))); });
  defineFunction(m, "fmod", [](Args a) -> Values {
    return one(Value(std::fmod(numArg(a, 0), numArg(a, 1))));
  });
  defineFunction(m, "modf", [](Args a) -> Values {
    // std::modf returns the fraction, but scripts get the whole part first: 3.25 gives 3 and 0.25.
    double whole = 0, frac = std::modf(numArg(a, 0), &whole);
    return {Value(whole), Value(frac)};
  });
  auto extreme = [](bool wantMax) {
    return [wantMax](Args a) -> Values {
      if (a.empty()) return {};
      double best = a[0].asNumber();
      for (const Value& v : a.subspan(1))
        best = wantMax ? std::max(best, v.asNumber()) : std::min(best, v.asNumber());
      return one(Value(best));
    };
  };
  defineFunction(m, "min", extreme(false));
  defineFunction(m, "max", extreme(true));
  m.rawset(Value("pi"), Value(std::numbers::pi));
  m.rawset(Value("huge"), Value(HUGE_VAL));
}

void installCurvesAndNumbers(Table& m) {
  auto unary = [&](std::string_view name, double (*f)(double)) {
    defineFunction(m, name, [f](Args a) -> Values { return one(Value(f(numArg(a, 0)))); });
  };
  defineFunction(m, "isInteger", [](Args a) -> Values {
    return one(arg(a, 0).isNumber() && isInteger(numArg(a, 0)));
  });
  unary("round", [](double x) { return round(x); });
  unary("linear", [](double t) { return t; });
  unary("scurve", scurve);
  unary("jcurve", jcurve);
  unary("rcurve", rcurve);
  // Zero counts as positive here; sign0 is the one that returns 0 for it.
  unary("sign", [](double x) { return x >= 0 ? 1.0 : -1.0; });
  unary("sign0", [](double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); });
  defineFunction(m, "scalarEqual", [](Args a) -> Values {
    return one(std::fabs(numArg(a, 0) - numArg(a, 1)) < 0.00001);
  });
  // Wraps an index that counts from 1; the second argument is a size or a table whose length is
  // used. For size 5, index 6 becomes 1 and index 0 becomes 5.
  defineFunction(m, "arrayMod", [](Args a) -> Values {
    const Value& nv = arg(a, 1);
    double n = nv.isTable() ? double(nv.asTable()->length()) : nv.asNumber();
    double i = numArg(a, 0) - 1;
    return one(Value(i - std::floor(i / n) * n + 1));
  });
  defineFunction(m, "mod", [](Args a) -> Values {
    double x = numArg(a, 0), y = numArg(a, 1);
    // Rounding the quotient down gives the result the sign of y: mod(-1, 5) is 4, where fmod gives
    // -1.
    return one(Value(x - std::floor(x / y) * y));
  });
  defineFunction(m, "clamp", [](Args a) -> Values {
    return one(Value(clamp(numArg(a, 0), numArg(a, 1), numArg(a, 2))));
  });
  defineFunction(m, "lerp", [](Args a) -> Values {
    return one(Value(lerp(numArg(a, 0), numArg(a, 1), numArg(a, 2))));
  });
  defineFunction(m, "inv_lerp", [](Args a) -> Values {
    return one(Value(invLerp(numArg(a, 0), numArg(a, 1), numArg(a, 2))));
  });
}

void installPathsAndMotion(Table& m) {
  defineFunction(m, "distance", [](Args a) -> Values {
    return one(Value(std::sqrt(distanceSquared(arg(a, 0), arg(a, 1)))));
  });
  defineFunction(m, "distanceSquared", [](Args a) -> Values {
    return one(Value(distanceSquared(arg(a, 0), arg(a, 1))));
  });
  defineFunction(m, "pathLength", [](Args a) -> Values {
    Table* path = arg(a, 0).asTable();
    return one(Value(path ? pathLength(*path) : 0.0));
  });
  defineFunction(m, "positionAlong", [](Args a) -> Values {
    Table* path = arg(a, 0).asTable();
    return path ? one(positionAlong(*path, numArg(a, 1))) : Values{};
  });
  defineFunction(m, "smoothened", [](Args a) -> Values {
    Table* path = arg(a, 0).asTable();
    return path ? one(Value(smoothened(*path, numArg(a, 1)))) : Values{};
  });
  defineFunction(m, "reduceSpeed", [](Args a) -> Values {
    return one(Value(reduceSpeed(numArg(a, 0), numArg(a, 1), numArg(a, 2))));
  });
  defineFunction(m, "calcNewSpeedAndPos", [](Args a) -> Values {
    // Only an explicit false turns backward movement off, so leaving the argument out allows it,
    // while brake is off unless given. Position is returned before speed.
    SpeedAndPos r =
        calcNewSpeedAndPos(numArg(a, 0), numArg(a, 1), numArg(a, 2), numArg(a, 3), numArg(a, 4),
                           numArg(a, 5), numArg(a, 6), !arg(a, 7).isFalse(), arg(a, 8).truthy());
    return {Value(r.position), Value(r.speed)};
  });
}

}  // namespace

bool isInteger(double x) {
  return std::fmod(x, 1.0) == 0;
}

double round(double x) {
  return std::round(x);
}

double clamp(double x, double low, double high) {
  if (x <= low) return low;
  return x >= high ? high : x;
}

// The fraction comes first, unlike in std::lerp. It isn't limited to 0..1, so values outside go
// past a or b.
double lerp(double t, double a, double b) {
  return a * (1 - t) + b * t;
}

// Undoes lerp: 15 between 10 and 20 gives 0.5. An empty range gives 0 instead of dividing by zero.
double invLerp(double x, double a, double b) {
  return a == b ? 0 : (x - a) / (b - a);
}

double scurve(double t) {
  return t * t * (3 - 2 * t);
}
double jcurve(double t) {
  return t * t;
}
double rcurve(double t) {
  return 1 - (t - 1) * (t - 1);
}

// A name that isn't listed falls back to linear movement.
double easeNamed(std::string_view name, double t) {
  if (name == "easeIn") return jcurve(t);
  if (name == "easeOut") return rcurve(t);
  if (name == "easeInOut") return scurve(t);
  return t;
}

// Moves speed towards 0 from either side and stops there instead of changing direction. With dt =
// 500 and a deceleration of 4, the change is 2, so 10 becomes 8 and -10 becomes -8.
double reduceSpeed(double dt, double speed, double deceleration) {
  double change = deceleration * dt / 1000;
  if (speed > 0) return change < speed ? speed - change : 0;
  return change < -speed ? speed + change : 0;
}

SpeedAndPos calcNewSpeedAndPos(double dt, double position, double target, double speed,
                               double maxSpeed, double acceleration, double deceleration,
                               bool allowBackward, bool brake) {
  // The distance needed to stop at constant deceleration: speed 10 with deceleration 5 needs 10.
  // Any target nearer than that starts the braking.
  double brakingDistance = speed * speed / (2 * deceleration);
  if (std::fabs(target - position) < brakingDistance || brake) {
    speed = reduceSpeed(dt, speed, deceleration);
  } else {
    double change = acceleration * dt / 1000;
    if (target > position)
      speed = std::min(speed + change, maxSpeed);
    else if (allowBackward)
      speed = std::max(speed - change, -maxSpeed);
  }
  // Uses the speed just updated, not the one passed in.
  double moved = position + speed * dt / 1000;
  // A step that reaches or crosses the target ends exactly on it with speed 0. From 9.8 towards
  // 10, a speed of 8 with dt = 50 would move to 10.2.
  bool passed = (position < target && moved >= target) || (position > target && moved <= target);
  if (passed) return {target, 0};
  return {moved, speed};
}

Value randomDraw(Args a) {
  const Value& av = arg(a, 0);
  if (av.isNil()) return Value(rt().rng.fraction());
  double lo = av.asNumber(), hi = 0;
  if (arg(a, 1).isNil()) {
    if (lo < 0) {
      qfAssert(false, "The range must be >= 0");
      return Value(isInteger(lo) ? rt().rng.range(lo, 0) : rt().rng.fraction() * lo);
    }
    hi = lo;
    // A single bound of 6 draws from 1..6, while 0.5 draws between 0 and 0.5. hi must take the
    // bound before lo is replaced.
    lo = lo >= 1 ? 1 : 0;
  } else {
    hi = numArg(a, 1);
  }
  if (hi < lo) std::swap(lo, hi);
  // Two whole bounds give a whole number; if either has a fraction, so can the result. The swap
  // above lets the bounds come in either order.
  if (isInteger(lo) && isInteger(hi)) return Value(rt().rng.range(lo, hi));
  return Value(lo + rt().rng.fraction() * (hi - lo));
}

void installMathLibrary() {
  Table& m = globalTable("math");
  installStockMath(m);
  installCurvesAndNumbers(m);
  installPathsAndMotion(m);
  // Leaves math without a plain random; the generators go in as __old_random and Random.
  m.rawset(Value("random"), Value());
  defineFunction(m, "__old_random", [](Args a) -> Values { return one(oldRandom(a)); });
  defineFunction(m, "Random", [](Args a) -> Values { return one(randomDraw(a)); });
  defineFunction(m, "getRandomItemFromWeightedList", [](Args a) -> Values {
    return one(getRandomItemFromWeightedList(arg(a, 0), arg(a, 1).truthy()));
  });
  Table& g = globals();
  defineFunction(g, "randomFromWeightedTable",
                 [](Args a) -> Values { return one(randomFromWeightedTable(arg(a, 0))); });
  // Picks the first argument when the global iOS is truthy, else the second. The flag is read at
  // each call, so it may be set after the install.
  auto iOS = [](Args a) -> Values { return one(global("iOS").truthy() ? arg(a, 0) : arg(a, 1)); };
  defineFunction(g, "_iOS", iOS);
  defineFunction(m, "_iOS", iOS);
  Table& qf = globalTable("QF");
  // bit1 is 1 and bit32 is 2147483648. ldexp works on doubles, so the highest bit can't overflow
  // an int.
  for (int n = 1; n <= 32; ++n)
    qf.rawset(Value("bit" + std::to_string(n)), Value(std::ldexp(1.0, n - 1)));
}

}  // namespace lo
