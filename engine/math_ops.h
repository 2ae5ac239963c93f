// C++ entry points of the math helpers: the random draw rules, rounding, interpolation, easing
// curves and the accelerate-and-brake motion step.
#pragma once

#include <string_view>
#include <utility>

#include "engine/value.h"

namespace lo {

// math.Random's rules over the stock generator (math.__old_random).
Value randomDraw(Args args);
bool isInteger(double x);
// Nearest whole number, halves away from zero.
double round(double x);
double clamp(double x, double low, double high);
// a * (1 - t) + b * t.
double lerp(double t, double a, double b);
// (x - a) / (b - a); 0 when a equals b.
double invLerp(double x, double a, double b);
double scurve(double t);
double jcurve(double t);
double rcurve(double t);
// The named eases that tweens of tasks and of node animations share: "easeIn" is jcurve,
// "easeOut" rcurve, "easeInOut" scurve; any other name (or none) is linear.
double easeNamed(std::string_view name, double t);
// Speed brought towards 0 by deceleration over dt ms.
double reduceSpeed(double dt, double speed, double deceleration);
struct SpeedAndPos {
  double position;
  double speed;
};
SpeedAndPos calcNewSpeedAndPos(double dt, double position, double target, double speed,
                               double maxSpeed, double acceleration, double deceleration,
                               bool allowBackward, bool brake);

}  // namespace lo
