/*
 * Cuts decimal fields out of a number, or replaces them, by integer arithmetic on its truncated
 * magnitude, restoring the sign last.
 */
#include "scenario/digits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace scenario {

namespace {

constexpr double kLimit = 9007199254740992.0;  // 2^53: every whole double below is exact

int64_t pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

bool usable(double v, int place, int width) {
  // NaN fails the first comparison, so it is refused too.
  return std::fabs(v) < kLimit && place >= 0 && place <= 15 && width >= 1 && width <= 9 &&
         place + width <= 16;
}

}  // namespace

long field(double v, int place, int width) {
  if (!usable(v, place, width)) return 0;
  int64_t n = static_cast<int64_t>(std::trunc(v));
  int64_t m = n < 0 ? -n : n;
  // At most nine digits, so a 32-bit long holds it.
  long f = static_cast<long>((m / pow10(place)) % pow10(width));
  return n < 0 ? -f : f;
}

double withField(double v, int place, int width, long x) {
  if (!usable(v, place, width)) return v;
  int64_t n = static_cast<int64_t>(std::trunc(v));
  bool negative = n < 0;
  int64_t m = negative ? -n : n;
  int64_t p = pow10(place), size = pow10(width);
  int64_t want = std::clamp<int64_t>(x < 0 ? -int64_t(x) : x, 0, size - 1);
  // With v zero or more, a negative x becomes 0, not its magnitude.
  if (!negative && x < 0) want = 0;
  // Adding only the difference keeps the other digits: setting the tens of 1234 to 7 adds (7 - 3)
  // * 10, giving 1274.
  m += (want - (m / p) % size) * p;
  return static_cast<double>(negative ? -m : m);
}

double withPlus50(double v, int place, int value) {
  return withField(v, place, 2, std::clamp(value, -50, 49) + 50);
}

}  // namespace scenario
