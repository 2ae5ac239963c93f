// The one float-to-integer conversion: defined for every double, where a plain cast is undefined
// behaviour for NaN and for values outside the target type.
#pragma once

#include <concepts>
#include <limits>

namespace lo {

// `d` truncated toward zero and clamped to the range of T; NaN gives `ifNaN`.
template <std::integral T>
constexpr T toInteger(double d, T ifNaN = 0) {
  using Limits = std::numeric_limits<T>;
  if (d != d) return ifNaN;
  if (d <= double(Limits::min())) return Limits::min();
  // double(max) rounds up to a power of two for 64-bit types, so every d below it fits.
  if (d >= double(Limits::max())) return Limits::max();
  return T(d);
}

}  // namespace lo
