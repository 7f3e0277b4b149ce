// The arithmetic and number forms the programs' rules are written in: the BASIC-like
// INT, MOD, rounding into integers, VAL and the printed number form.
//
// Errors are numbered like file errors and thrown as con::FileError, so the programs'
// error handlers see them the same way:
//   kErrOverflow (6)      a value that does not fit where it is stored
//   kErrDivByZero (11)    MOD by 0
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

constexpr int kErrOverflow = 6;
constexpr int kErrDivByZero = 11;

// INT: the greatest whole number not above x (INT(-2.5) = -3).
double INT(double x);

// The nearest whole number, an exact half going to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). Empty when the result is outside the 32-bit signed range or
// x is not a number.
std::optional<int32_t> roundHalfEven(double x);
// The same, throwing con::FileError{kErrOverflow} where roundHalfEven is empty: the
// form for a value stored into a 4-byte integer.
int32_t toInt32(double x);

// A table value used as a whole number: INT(x), brought into the range of the result
// (a value beyond it gives the nearest end, not a number gives 0). The tables hold
// whole numbers in 4-byte reals; this is the one conversion of such a value to an
// integer, and it is defined for every value a table can hold.
int32_t whole(double x);
int64_t whole64(double x);

// x MOD m: both operands are first taken to 32-bit whole numbers (toInt32: nearest,
// halves to even; outside the range raises kErrOverflow); the remainder of the
// division truncated toward zero, with the sign of x: -7 MOD 4 = -3, 7 MOD -4 = 3.
// m = 0 raises kErrDivByZero. Computed in 64 bits: INT32_MIN MOD -1 = 0.
int32_t MOD(double x, double m);

// VAL: the number a text begins with. Blanks in front are skipped and the first blank
// after them ends the text. The text must then begin with a digit, a sign followed by
// a digit or a decimal point, a decimal point followed by a digit, or "&H"/"&O" (either
// case); otherwise the value is 0. The value is that of the longest leading part that
// reads as a number: digits, one decimal point, an optional exponent (E or D in either
// case, an optional sign, digits; an exponent without digits is not part of it).
// "&H"/"&O" take the hexadecimal/octal digits that follow (none: 0) as a whole number
// from 0 to 2^32 - 1. A value beyond the range of a double, or an &H/&O value beyond
// 32 bits, raises kErrOverflow. Full-width digits, signs, point and blank (as the input
// method types them) read as the half-width ones they show (con::sjis::halfWidthNumber).
double VAL(std::string_view text);

// The printed form of a 4-byte real: a sign position (a blank, or "-"), the value in
// at most six significant digits, one trailing blank. Whole values from -999999 to
// 999999 are plain digits (" 1234 ", " 0 ", "-5 "). A value whose six-digit rounding
// is 1,000,000 or more in size takes the exponent form: mantissa without trailing
// zeros, "E", the exponent's sign, at least two digits (" 1E+06 ", " 1.23457E+06 ").
// Fractions drop the zero before the point (" .5 ", "-1.25 "); a value below .001 in
// size takes the exponent form too (" 1E-04 "). A value that is not a number prints
// as " 0 ".
std::string numberText(double v);
// The form of a number line in the files, which must read back as what was written:
// a sign position; a whole value of magnitude up to 16,777,216 (2^24: every whole
// number a 4-byte real holds exactly) with all its digits (" 9999999 ", "-16777216 ");
// any other value in the exponent form (" 1.6777217E+07 ", " 5E-01 ", "-1.5E+10 "):
// a mantissa of as few significant digits as make `readsBack` hold of the value the
// line reads as (without it: the value x itself), at most 17, "E", the exponent's
// sign and at least two digits; one trailing blank. A value that is not a number
// takes the printed form, " 0 ". The printed form (numberText) has six digits only and
// is for the screen.
std::string fileNumberText(double x);
std::string fileNumberText(double x, const std::function<bool(double)>& readsBack);

// The printed form of a 4-byte integer (the counters): the same sign position, every
// digit, one trailing blank (" 2147483647 ").
std::string integerText(int64_t v);

// A "##"-style field: the value rounded to a whole number (halves away from zero),
// right-aligned in `width` characters without sign position or trailing blank
// (fieldText(7, 2) = " 7", fieldText(-3, 2) = "-3"). A value that needs more room gives
// the nearest value that fits (fieldText(123, 2) = "99", fieldText(-123, 2) = "-9"):
// the field never writes over what stands beside it.
std::string fieldText(double v, int width);

// The printed number form (numberText) in a field of `width` characters on the screen:
// the form itself when it fits, else without its trailing blank; a value whose form is
// still too wide shows as the whole number it rounds to (halves away from zero, with
// the sign position and, when there is room, the trailing blank), and one that does not
// fit even so as the nearest value that fits (" 99999" / "-99999" for six characters).
std::string numberField(double v, int width);

// The first n bytes of a text (a double-byte character may be cut in two). n <= 0
// gives an empty text.
std::string LEFT(std::string_view text, long n);
// The first n bytes of a text at most, never ending inside a double-byte character:
// a lead byte that the cut would part from its second byte is left out with it.
std::string cutText(std::string_view text, long n);
// The first n characters of a text, whatever their width: a double-byte character
// counts as one. n <= 0 gives an empty text.
std::string firstCharacters(std::string_view text, long n);
// A text cut to a field of n cells on the screen: cutText's cut, with a blank in the
// place of a double-byte character that the cut would part, so that whatever follows
// the field keeps its column. A text of n bytes or more gives exactly n; a shorter one
// stays as it is.
std::string fieldCut(std::string_view text, long n);

}  // namespace scenario
