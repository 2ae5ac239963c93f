// The math library: random draws and their rules, weighted tables, numeric and path helpers.
#include <cmath>
#include <map>
#include <set>

#include "engine/class_registry.h"
#include "engine/math_ops.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "tests/engine/library_test_support.h"

namespace lo {
namespace {

// Checks the script-facing math helpers, mostly by calling them through their global paths as
// content would. Tests of chance take one of two routes: many draws from the seeded generator,
// compared with bounds and frequencies, or a scripted math.Random that fixes the answers and logs
// the arguments it was given. The rest compare tables of inputs with exact results. Bad input
// mostly shows up in the runtime's assertion list, which tests read after the calls, so the order
// of calls and checks within a test matters.
class MathLibrary : public LibraryTest {
 protected:
  static double num(std::string_view path, std::initializer_list<Value> args) {
    return first(call(path, args)).asNumber();
  }
  // Replaces math.Random by a script of answers; records the arguments of every draw.
  std::vector<std::vector<double>>& scriptRandom(std::vector<double> answers) {
    // The counter sits behind a shared pointer because the lambda is not mutable and may be copied
    // when stored; copies then continue one sequence. Answers repeat when used up: with four of
    // them, the fifth draw takes index 4 % 4 = 0. The list must not be empty, since its size is
    // the divisor.
    auto next = std::make_shared<size_t>(0);
    // The lambda keeps a pointer to the fixture, so the replacement must not be called once the
    // test object is gone. It affects functions that look Random up in the math table when they
    // draw.
    globalTable("math").rawset(Value("Random"), fn([this, answers, next](Args a) -> Values {
                                 std::vector<double> drawn;
                                 for (const Value& v : a) drawn.push_back(v.asNumber());
                                 draws_.push_back(drawn);
                                 return {Value(answers.at((*next)++ % answers.size()))};
                               }));
    // A live log, not a snapshot: later draws appear through the same reference, and a caller may
    // clear it between steps without rewinding the script.
    return draws_;
  }
  // Makes a new table per call, so a helper that writes into a point changes that point alone.
  static Value pt(double x, double y) {
    return Value(record({{Value("x"), Value(x)}, {Value("y"), Value(y)}}));
  }
  std::vector<std::vector<double>> draws_;
};

TEST_F(MathLibrary, RandomArgumentRules) {
  // A single argument is the upper bound; the lower one is 1, or 0 when the argument is below 1.
  // Bounds given in reverse are swapped, so (3, 1) draws from 1 to 3. The result is whole when all
  // the given bounds are whole; with no arguments it is a fraction from 0 up to 1.
  struct Case {
    std::vector<Value> args;
    double low, high;
    bool whole;
  } cases[] = {
      {{}, 0, 1, false},
      {{Value(1)}, 1, 1, true},
      {{Value(6)}, 1, 6, true},
      {{Value(3), Value(1)}, 1, 3, true},
      {{Value(1.5), Value(1)}, 1, 1.5, false},
      {{Value(2.5)}, 1, 2.5, false},
      {{Value(0.5)}, 0, 0.5, false},
      {{Value(0)}, 0, 0, true},
      {{Value(-2), Value(2)}, -2, 2, true},
  };
  for (const Case& c : cases) {
    // 400 draws make the full-coverage check below dependable: for a range of six values, the
    // chance of missing a given one is (5/6)^400.
    std::set<double> seen;
    for (int i = 0; i < 400; ++i) {
      double r = mathRandom(Args(c.args.data(), c.args.size())).asNumber();
      EXPECT_GE(r, c.low);
      if (c.whole) {
        // Whole-number ranges include the upper bound; fractional ones exclude it.
        EXPECT_LE(r, c.high);
      } else if (c.high > c.low) {
        EXPECT_LT(r, c.high);
      }
      // A fractional range may still land exactly on a whole number, so such a draw is accepted as
      // an integer too.
      EXPECT_EQ(isInteger(r), c.whole || r == std::floor(r)) << r;
      seen.insert(r);
    }
    if (c.whole) {
      // Both ends count: for -2 to 2 that is 2 - (-2) + 1 = 5 distinct values.
      EXPECT_EQ(seen.size(), size_t(c.high - c.low + 1)) << "every value drawn";
    }
  }
  EXPECT_TRUE(rt().assertions.empty());
  // A negative bound is reported but still answered, with a number above -0.5 and at most 0. The
  // list was checked to be empty just before, so the one entry found next belongs to this call.
  double r = num("math.Random", {Value(-0.5)});
  EXPECT_TRUE(r <= 0 && r > -0.5);
  ASSERT_EQ(rt().assertions.size(), 1u);
  EXPECT_EQ(rt().assertions[0], "The range must be >= 0");
  EXPECT_TRUE(global("math.random").isNil());
  double old = num("math.__old_random", {});
  EXPECT_TRUE(old >= 0 && old < 1);
  EXPECT_EQ(num("math.__old_random", {Value(1)}), 1);
}

TEST_F(MathLibrary, WholeNumberDrawsOverSpansBeyondTwoToThe53) {
  // Above 2^53 doubles no longer hold each whole number, and 1e300 exceeds the built-in integer
  // types, so these spans cannot be drawn by counting in an integer.
  for (auto [low, high] : {std::pair{0.0, 0x1p60}, {-1e300, 1e300}, {-0x1p60, 0.0}}) {
    std::set<double> seen;
    for (int i = 0; i < 200; ++i) {
      double r = num("math.Random", {Value(low), Value(high)});
      EXPECT_TRUE(r >= low && r <= high && r == std::floor(r)) << r;
      seen.insert(r);
    }
    // Nearly all draws must differ and reach both outer quarters. For 0 to 2^60 that means a
    // smallest draw below 2^58 and a largest above 3 * 2^58, which a generator with too few bits
    // or a clamped span would miss.
    EXPECT_GT(seen.size(), 190u) << low << " " << high;
    EXPECT_LT(*seen.begin(), low + (high - low) / 4);
    EXPECT_GT(*seen.rbegin(), high - (high - low) / 4);
  }
}

TEST_F(MathLibrary, RandomIsReproducibleForASeed) {
  std::vector<double> a, b;
  for (int i = 0; i < 5; ++i) a.push_back(num("math.Random", {Value(100)}));
  // SetUp seeded the runtime with 42 as well, so the sequence restarts where the first five draws
  // began.
  resetRuntime(42);
  for (int i = 0; i < 5; ++i) b.push_back(num("math.Random", {Value(100)}));
  EXPECT_EQ(a, b);
}

TEST_F(MathLibrary, WeightedTableChances) {
  // The weights add up to 4, so c is expected in 2/4 of the draws and a and b in 1/4 each. With
  // 8000 draws the standard deviation for c is about 0.0056, well inside the 0.03 tolerance.
  auto weights = record({{Value("a"), Value(1)}, {Value("b"), Value(1)}, {Value("c"), Value(2)}});
  std::map<std::string, int> hits;
  const int kDraws = 8000;
  for (int i = 0; i < kDraws; ++i)
    hits[first(call("randomFromWeightedTable", {Value(weights)})).str()]++;
  EXPECT_NEAR(hits["c"] / double(kDraws), 0.5, 0.03);
  EXPECT_NEAR(hits["a"] / double(kDraws), 0.25, 0.03);
  EXPECT_NEAR(hits["b"] / double(kDraws), 0.25, 0.03);

  // When all weights are zero the keys become equally likely, and this is not reported as an
  // assertion.
  auto zeros = record({{Value("a"), Value(0)}, {Value("b"), Value(0)}, {Value("c"), Value(0)}});
  hits.clear();
  for (int i = 0; i < 6000; ++i)
    hits[first(call("randomFromWeightedTable", {Value(zeros)})).str()]++;
  for (const char* k : {"a", "b", "c"}) EXPECT_NEAR(hits[k] / 6000.0, 1 / 3.0, 0.03) << k;
  EXPECT_TRUE(rt().assertions.empty());
}

TEST_F(MathLibrary, WeightedTableDrawsAndRecords) {
  // The running totals are a = 1, b = 2, c = 4, and a draw selects the first key whose total
  // reaches it: 2 gives b, 3 and 4 give c, 1 gives a. This also pins the order in which the keys
  // are visited.
  auto& draws = scriptRandom({2, 3, 4, 1});
  auto weights = record({{Value("a"), Value(1)}, {Value("b"), Value(1)}, {Value("c"), Value(2)}});
  std::vector<std::string> got;
  for (int i = 0; i < 4; ++i)
    got.push_back(first(call("randomFromWeightedTable", {Value(weights)})).str());
  EXPECT_EQ(got, (std::vector<std::string>{"b", "c", "c", "a"}));
  // Each pick makes one draw, with the total weight 4 as its sole argument.
  EXPECT_EQ(draws, std::vector<std::vector<double>>(4, {4}));

  // Clears the log but not the script position: four answers are used, so the next draw wraps
  // round to 2.
  draws.clear();
  auto r1 = record({{Value("weight"), Value(0)}});
  auto r2 = record({{Value("weight"), Value(0)}});
  Value picked = first(call("randomFromWeightedTable", {Value(list({Value(r1), Value(r2)}))}));
  EXPECT_EQ(picked.asTable(), r2.get());  // the scripted 2: the second entry
  // With a total of zero, the draw is over the number of entries, here 2.
  EXPECT_EQ(draws, (std::vector<std::vector<double>>{{2}}));

  // An empty table, and a list mixing a plain number with a record, are both expected to be
  // reported. The check is a lower bound, so a call may record more than one assertion.
  call("randomFromWeightedTable", {Value(Table::make())});
  call("randomFromWeightedTable", {Value(list({Value(1), Value(r1)}))});
  EXPECT_GE(rt().assertions.size(), 2u);
}

TEST_F(MathLibrary, WeightedListRedistributesAndRaises) {
  std::vector<Ref<Table>> recs;
  auto lst = Table::make();
  for (int i = 0; i < 3; ++i) {
    recs.push_back(record({{Value("weight"), Value(2)}}));
    lst->push(Value(recs.back()));
  }
  // The true flag makes the pick shift weights: the chosen record drops to 0 and its 2 is split
  // between the other two, giving 3 each. The total stays 6.
  Value chosen = first(call("math.getRandomItemFromWeightedList", {Value(lst), Value(true)}));
  ASSERT_TRUE(chosen.isTable());
  for (auto& r : recs)
    EXPECT_EQ(r->rawget(Value("weight")).asNumber(), r.get() == chosen.asTable() ? 0 : 3);
  // The chosen one cannot come again until others have been chosen.
  Value again = first(call("math.getRandomItemFromWeightedList", {Value(lst), Value(true)}));
  EXPECT_NE(again, chosen);

  // Two redistributions have run by now, yet the draw is still over 6, which shows that the total
  // is preserved. The second scripted answer, 0.5, is left for the small list below.
  auto& draws = scriptRandom({3, 0.5});
  Value third = first(call("math.getRandomItemFromWeightedList", {Value(lst), Value(false)}));
  EXPECT_EQ(draws[0], std::vector<double>{6});
  EXPECT_TRUE(third.isTable());
  auto small = list({Value(record({{Value("weight"), Value(0.5)}}))});
  try {
    call("math.getRandomItemFromWeightedList", {Value(small)});
    // Reached when the call returns normally; without it a missing error would let the test pass.
    ADD_FAILURE() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "selectedWeight = 0.5 totalWeight = 0.5");
  }
}

TEST_F(MathLibrary, NumericOperations) {
  // Halves round away from zero. arrayMod wraps into 1 to n, so 0 over 3 gives 3, while mod takes
  // the sign of the divisor. sign treats 0 as positive and sign0 keeps it 0. inv_lerp over an
  // empty span gives 0 instead of dividing by zero. scurve at 0.25 is 3 * 0.0625 - 2 * 0.015625 =
  // 0.15625. reduceSpeed takes milliseconds first: 50 - 100 * 0.1 = 40, and it stops at 0 instead
  // of changing sign.
  struct Case {
    const char* op;
    std::vector<double> args;
    double want;
  } cases[] = {
      {"round", {2.5}, 3},
      {"round", {-2.5}, -3},
      {"round", {-0.5}, -1},
      {"round", {0.49}, 0},
      {"round", {-0.49}, 0},
      {"arrayMod", {0, 3}, 3},
      {"arrayMod", {4, 3}, 1},
      {"arrayMod", {3, 3}, 3},
      {"mod", {-1, 3}, 2},
      {"mod", {1, -3}, -2},
      {"sign", {0}, 1},
      {"sign", {-2}, -1},
      {"sign0", {0}, 0},
      {"sign0", {-3}, -1},
      {"sign0", {0.1}, 1},
      {"clamp", {5, 0, 3}, 3},
      {"clamp", {-1, 0, 3}, 0},
      {"clamp", {2, 0, 3}, 2},
      {"lerp", {0.25, 0, 8}, 2},
      {"inv_lerp", {5, 2, 2}, 0},
      {"inv_lerp", {3, 2, 6}, 0.25},
      {"linear", {0.3}, 0.3},
      {"scurve", {0.5}, 0.5},
      {"scurve", {0.25}, 0.15625},
      {"jcurve", {0.5}, 0.25},
      {"rcurve", {0.5}, 0.75},
      {"rcurve", {1}, 1},
      {"reduceSpeed", {100, 50, 100}, 40},
      {"reduceSpeed", {100, 5, 100}, 0},
      {"reduceSpeed", {100, -50, 100}, -40},
      {"reduceSpeed", {100, -5, 100}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Value> args(c.args.begin(), c.args.end());
    Value f = global(std::string("math.") + c.op);
    EXPECT_DOUBLE_EQ(first(f.call(Args(args.data(), args.size()))).asNumber(), c.want) << c.op;
  }
  // A list may stand in for the modulus and counts by its length: 5 over three entries wraps to 2.
  EXPECT_EQ(num("math.arrayMod", {Value(5), Value(list({Value(1), Value(2), Value(3)}))}), 2);
  // These two lines place the tolerance between a difference of 0.000001, accepted, and 0.0001,
  // rejected.
  EXPECT_TRUE(first(call("math.scalarEqual", {Value(1), Value(1.000001)})).asBool());
  EXPECT_FALSE(first(call("math.scalarEqual", {Value(1), Value(1.0001)})).asBool());
  EXPECT_TRUE(first(call("math.isInteger", {Value(-3)})).asBool());
  EXPECT_FALSE(first(call("math.isInteger", {Value(2.5)})).asBool());
  EXPECT_EQ(global("QF.bit1").asNumber(), 1);
  EXPECT_EQ(global("QF.bit2").asNumber(), 2);
  // Bit n is 2^(n-1), so bit 32 is 2^31 and must stay positive, although it does not fit a signed
  // 32-bit integer.
  EXPECT_EQ(global("QF.bit32").asNumber(), 2147483648.0);
  // The choice follows the global iOS at the time of the call: unset selects the second argument,
  // true the first.
  EXPECT_EQ(first(call("_iOS", {Value(1), Value(2)})).asNumber(), 2);
  setGlobal("iOS", Value(true));
  EXPECT_EQ(first(call("_iOS", {Value(1), Value(2)})).asNumber(), 1);
}

TEST_F(MathLibrary, PathHelpers) {
  auto path = list({pt(0, 0), pt(10, 0), pt(10, 10)});
  EXPECT_EQ(num("math.distance", {pt(0, 0), pt(3, 4)}), 5);
  EXPECT_EQ(num("math.distanceSquared", {pt(0, 0), pt(3, 4)}), 25);
  EXPECT_EQ(num("math.pathLength", {Value(path)}), 20);
  // pathLength leaves the length of the segment that starts at a point in that point's distance
  // field. The last point starts no segment and gets none.
  EXPECT_EQ(path->rawget(Value(1))["distance"].asNumber(), 10);
  EXPECT_TRUE(path->rawget(Value(3))["distance"].isNil());
  struct Case {
    // At 15 the first segment uses up 10 and the remaining 5 lead to (10, 5). Distances past the
    // total of 20 stop at the last point.
    double d, x, y;
  } along[] = {{15, 10, 5}, {25, 10, 10}, {0, 0, 0}, {5, 5, 0}, {10, 10, 0}};
  for (const Case& c : along) {
    Value p = first(call("math.positionAlong", {Value(path), Value(c.d)}));
    EXPECT_EQ(p["x"].asNumber(), c.x) << c.d;
    EXPECT_EQ(p["y"].asNumber(), c.y) << c.d;
  }
  Value past = first(call("math.positionAlong", {Value(path), Value(25)}));
  // Tables compare by identity, so this fails if the path's own point is handed out, where a
  // caller's change would alter the path.
  EXPECT_NE(past, path->rawget(Value(3)));  // a copy of the last point

  Value two = first(call("math.smoothened", {Value(list({pt(0, 0), pt(8, 4)})), Value(4)}));
  Table& s = *two.asTable();
  // The number is the steps per segment, and the start point is added once: 1 * 4 + 1 = 5 here, 2
  // * 3 + 1 = 7 for the three-point path below.
  ASSERT_EQ(s.length(), 5u);
  EXPECT_EQ(s.rawget(Value(1))["x"].asNumber(), 0);
  EXPECT_EQ(s.rawget(Value(5))["x"].asNumber(), 8);
  EXPECT_EQ(s.rawget(Value(5))["y"].asNumber(), 4);
  for (size_t i = 2; i <= 5; ++i)
    EXPECT_GT(s.rawget(Value(double(i)))["x"].asNumber(),
              s.rawget(Value(double(i - 1)))["x"].asNumber());
  Value three = first(call("math.smoothened", {Value(path), Value(3)}));
  EXPECT_EQ(three.asTable()->length(), 7u);
  EXPECT_EQ(three.asTable()->rawget(Value(4))["x"].asNumber(), 10);  // passes through p2
  EXPECT_EQ(three.asTable()->rawget(Value(4))["y"].asNumber(), 0);
  call("math.smoothened", {Value(path), Value(0)});
  // Zero steps is reported. The exact count also shows that the earlier calls in this test
  // recorded nothing.
  EXPECT_EQ(rt().assertions.size(), 1u);
}

TEST_F(MathLibrary, SpeedStep) {
  // The step lasts 100 ms: speed rises by 100 * 0.1 to 10, then the position moves by 10 * 0.1 to
  // 1. The results come back as position, then speed.
  Values r = call("math.calcNewSpeedAndPos", {Value(100), Value(0), Value(100), Value(0), Value(50),
                                              Value(100), Value(100), Value(), Value()});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_DOUBLE_EQ(r[0].asNumber(), 1);
  EXPECT_DOUBLE_EQ(r[1].asNumber(), 10);
  // Braking takes 100 * 0.1 = 10 off the speed, so 40 becomes 30 and the step covers 3. The
  // braking distance is speed squared over twice the deceleration: 1600 / 200 = 8, more than the 5
  // left to the target.
  struct Case {
    double pos, target, speed;
    bool backward, brake;
    double wantPos, wantSpeed;
  } cases[] = {
      {99.5, 100, 10, true, false, 100, 0},  // would pass the target: stops on it
      {0, 100, 50, true, false, 5, 50},      // capped at the maximum speed
      {10, 0, 0, true, false, 9, -10},       // target behind: speeds up backwards
      {10, 0, 0, false, false, 10, 0},       // not allowed backwards: stays
      {0, 100, 40, true, true, 3, 30},       // braking on request
      {0, 5, 40, true, false, 3, 30},        // within the braking distance (8)
  };
  for (const Case& c : cases) {
    SpeedAndPos s =
        calcNewSpeedAndPos(100, c.pos, c.target, c.speed, 50, 100, 100, c.backward, c.brake);
    EXPECT_DOUBLE_EQ(s.position, c.wantPos) << c.pos << " -> " << c.target;
    EXPECT_DOUBLE_EQ(s.speed, c.wantSpeed) << c.pos << " -> " << c.target;
  }
  // An explicit false must reach the backward flag through the script call too, so the position
  // stays at 10 with the target behind it.
  Values stay =
      call("math.calcNewSpeedAndPos", {Value(100), Value(10), Value(0), Value(0), Value(50),
                                       Value(100), Value(100), Value(false), Value()});
  EXPECT_EQ(stay[0].asNumber(), 10);
}

}  // namespace
}  // namespace lo
