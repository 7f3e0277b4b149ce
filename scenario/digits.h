// Digit fields: one or more decimal digits of a whole number stored in a real.
//
// `place` counts decimal places from the units: 0 units, 1 tens, 2 hundreds, 3
// thousands, 4 ten-thousands ... A field of `width` digits (1 to 9) at `place` (0 to
// 15, place + width at most 16; any other field reads 0 and is never set) is
// INT(v / 10^place) MOD 10^width for a value of zero or more: digit = width 1,
// pair = width 2 (pair(v, 0) = v MOD 100, pair(v, 2) = INT(v / 100) MOD 100).
//
// Reading a field never changes anything; setting one field keeps every other digit
// of the value. A value to set that does not fit its field is clamped into it (0..9
// for a digit, 0..99 for a pair), so a setter never carries into a neighbouring field.
//
// Values are whole numbers by design; a fraction is dropped (toward zero) first.
// Negative values (never a valid digit-field value, but a damaged file can hold one):
// the fields are those of the magnitude, negated (digit(-1234, 0) = -4, pair(-1234, 2)
// = -12), and a setter sets the magnitude's field to the magnitude of its argument and
// keeps the sign (withDigit(-1234, 0, 7) = -1237). A value of 2^53 or more in size, or
// one that is not a number, reads as 0 in every field and is left unchanged by a
// setter.
#pragma once

namespace scenario {

long field(double v, int place, int width);
double withField(double v, int place, int width, long x);
inline void setField(float& v, int place, int width, long x) {
  v = static_cast<float>(withField(v, place, width, x));
}
inline void setField(double& v, int place, int width, long x) { v = withField(v, place, width, x); }

inline int digit(double v, int place) { return static_cast<int>(field(v, place, 1)); }
inline double withDigit(double v, int place, int d) { return withField(v, place, 1, d); }
inline void setDigit(float& v, int place, int d) { setField(v, place, 1, d); }
inline void setDigit(double& v, int place, int d) { setField(v, place, 1, d); }

inline int pair(double v, int place) { return static_cast<int>(field(v, place, 2)); }
inline double withPair(double v, int place, int d) { return withField(v, place, 2, d); }
inline void setPair(float& v, int place, int d) { setField(v, place, 2, d); }
inline void setPair(double& v, int place, int d) { setField(v, place, 2, d); }

// Plus-fifty fields: a signed value from -50 to 49 kept in a pair as value + 50.
// plus50 reads pair - 50; setPlus50 clamps its value into -50..49 first. (On a
// negative element the pair is the negated magnitude's pair, as above, minus 50.)
inline int plus50(double v, int place) { return pair(v, place) - 50; }
double withPlus50(double v, int place, int value);
inline void setPlus50(float& v, int place, int value) {
  v = static_cast<float>(withPlus50(v, place, value));
}
inline void setPlus50(double& v, int place, int value) { v = withPlus50(v, place, value); }

}  // namespace scenario
