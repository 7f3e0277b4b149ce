// The BASIC-like arithmetic and number forms, and the digit-field helpers.
#include "scenario/basic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/files.h"
#include "scenario/digits.h"

namespace {

using namespace scenario;

// Runs f and turns the outcome into a number: that of the con::FileError it throws, or 0 when it
// returns. An exception of another type passes through to the test. The parameter is a plain
// function pointer, so a lambda given here must capture nothing.
int errorOf(void (*f)()) {
  try {
    f();
  } catch (const con::FileError& e) {
    return e.number;
  }
  return 0;
}

TEST(Basic, IntModAndRounding) {
  // INT goes down to the next whole number, so -2.5 gives -3, where a cast to int would give -2.
  EXPECT_EQ(INT(-2.5), -3);
  EXPECT_EQ(INT(2.9), 2);
  struct Mod {
    double x, m;
    int32_t r;
  };
  // Both operands are rounded to whole numbers before dividing, ties to even: 3.5 MOD 10 is 4 MOD
  // 10, and -1.5 MOD 10 is -2. The result takes the sign of the left operand, whatever the sign of
  // the right. The last row matters because INT32_MIN % -1 is undefined in C++.
  const Mod mods[] = {{7, 4, 3},   {-7, 4, -3},   {7, -4, 3},   {-7, -4, -3}, {0, 5, 0},
                      {2.5, 4, 2}, {3.5, 10, 4},  {-1.5, 10, -2}, {2147483647, 10, 7},
                      {-2147483648.0, -1, 0}};
  for (const Mod& m : mods) EXPECT_EQ(MOD(m.x, m.m), m.r) << m.x << " MOD " << m.m;
  EXPECT_EQ(errorOf([] { MOD(5, 0); }), kErrDivByZero);
  EXPECT_EQ(errorOf([] { MOD(5, 0.4); }), kErrDivByZero);  // 0.4 rounds to 0
  // The operand must fit in 32 bits after rounding; 3e9 does not.
  EXPECT_EQ(errorOf([] { MOD(3e9, 7); }), kErrOverflow);
  EXPECT_EQ(errorOf([] { toInt32(2147483647.5); }), kErrOverflow);

  struct Round {
    double x;
    int32_t r;
  };
  // An exact half goes to the even neighbour: 2.5 to 2, but 3.5 to 4. At the low end -2147483648.5
  // still fits, since its even neighbour is INT32_MIN itself.
  const Round rounds[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {12.5, 12},
                          {13.5, 14}, {1.4999, 1}, {-0.6, -1}, {2147483647.4, 2147483647},
                          {-2147483648.5, -2147483647 - 1}};
  for (const Round& r : rounds) EXPECT_EQ(roundHalfEven(r.x), r.r) << r.x;
  // The tie goes up to the even 2147483648, one more than an int32_t holds, so the result tests
  // false.
  EXPECT_FALSE(roundHalfEven(2147483647.5));
  EXPECT_FALSE(roundHalfEven(std::numeric_limits<double>::quiet_NaN()));
}

TEST(Basic, ValReadsTheNumberATextBeginsWith) {
  struct Row {
    const char* text;
    double value;
  };
  // The longest beginning that forms a number counts, and a text without one gives 0. An exponent
  // lacking digits is dropped with its letter, so "1e" and "1E+" are 1. D marks an exponent as E
  // does, while a full-width E ends the number.
  const Row rows[] = {
      {"123", 123},       {"  42abc", 42},     {"12 34", 12},      {" -7", -7},
      {"+.5", 0.5},       {".25", 0.25},       {"1.5E2", 150},     {"2d3", 2000},
      {"1e", 1},          {"1E+", 1},          {"3E-1x", 0.3},     {"&H1F", 31},
      {"&hff", 255},      {"&O17", 15},        {"&H", 0},          {"&X1", 0},
      {"abc", 0},         {"", 0},             {"   ", 0},        {"-", 0},
      {"-.", 0},          {".", 0},            {"1.2.3", 1.2},     {"0012345678", 12345678},
      // Full-width digits, signs and point, as the input method types them, read as
      // the half-width ones they show; other full-width characters end the number.
      {"５００", 500},     {"－７", -7},        {"＋．５", 0.5},    {"１２，３４５", 12},
      // A full-width blank is a blank: skipped in front, the end after the number.
      {"1２.５x", 12.5},   {"１．５Ｅ２", 1.5}, {"　５", 5},        {"Ｘ５", 0},
      {"　 　－５", -5},   {"５　６", 5},
      {"\x82", 0},       // a lead byte alone
  };
  // The brackets in the failure message make leading and trailing blanks visible.
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(VAL(r.text), r.value) << "[" << r.text << "]";
  EXPECT_EQ(errorOf([] { VAL("1E400"); }), kErrOverflow);
  // The hexadecimal number needs 33 bits.
  EXPECT_EQ(errorOf([] { VAL("&H1FFFFFFFF"); }), kErrOverflow);
  // Too small for a double is no error, unlike too large: the value becomes 0.
  EXPECT_EQ(VAL("1E-400"), 0);
}

TEST(Basic, PrintedNumberForms) {
  struct Row {
    double v;
    const char* text;
  };
  // The form is a sign position (blank or minus), at most six significant digits, and a closing
  // blank. A fraction has no 0 before its point. The exponent form is chosen after rounding:
  // 999999.7 becomes 1000000 at six digits and so prints as 1E+06.
  const Row rows[] = {
      {0, " 0 "},           {1234, " 1234 "},        {-5, "-5 "},
      {999999, " 999999 "}, {-999999, "-999999 "},   {1000000, " 1E+06 "},
      {1234567, " 1.23457E+06 "}, {-2.5e7, "-2.5E+07 "}, {0.5, " .5 "},
      {-1.25, "-1.25 "},    {1.004, " 1.004 "},      {0.001, " .001 "},
      {0.0001, " 1E-04 "},  {123.4567, " 123.457 "}, {999999.7, " 1E+06 "},
  };
  for (const Row& r : rows) EXPECT_EQ(numberText(r.v), r.text) << r.v;
  EXPECT_EQ(integerText(2147483647), " 2147483647 ");
  EXPECT_EQ(integerText(-2147483648LL), "-2147483648 ");
  EXPECT_EQ(fieldText(7, 2), " 7");
  EXPECT_EQ(fieldText(19, 2), "19");
  EXPECT_EQ(fieldText(-3, 2), "-3");
  // A half goes up to 3 here, where roundHalfEven gives 2.
  EXPECT_EQ(fieldText(2.5, 2), " 3");
  // LEFT counts bytes, so it can part a two-byte character and leave a lone lead byte; cutText,
  // tested below, does not.
  EXPECT_EQ(LEFT("\x82\xa0\x82\xa2", 3), "\x82\xa0\x82");
  EXPECT_EQ(LEFT("abc", 10), "abc");
  EXPECT_EQ(LEFT("abc", -1), "");
}


TEST(Basic, NumbersStayInsideTheirFields) {
  // A "##" field and a field of the printed form: a value that needs more room gives
  // the nearest value that fits, never more characters than the field has.
  struct Row {
    double v;
    int width;
    const char* field;    // fieldText
    const char* printed;  // numberField
  };
  // The printed form keeps a place for the sign, so 123 in two columns leaves one digit, 9, while
  // the "##" field has room for 99. The closing blank is the first thing given up: 12 in four
  // columns is " 12 ", but 123 is " 123". A NaN shows as 0.
  const Row rows[] = {
      {7, 2, " 7", " 7"},           {123, 2, "99", " 9"},         {-123, 2, "-9", "-9"},
      {16777216, 4, "9999", " 999"}, {-16777216, 4, "-999", "-999"},
      {-1.67772e7, 6, "-99999", "-99999"}, {12, 4, "  12", " 12 "}, {123, 4, " 123", " 123"},
      {16777216, 10, "  16777216", " 16777216 "}, {16777216, 9, " 16777216", " 16777216"},
      {1e30, 3, "999", " 99"},      {-1e30, 3, "-99", "-99"},     {2.5, 2, " 3", " 3"},
      {0.0001, 4, "   0", " 0 "},    {std::nan(""), 3, "  0", " 0 "},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(fieldText(r.v, r.width), r.field) << r.v << " in " << r.width;
    EXPECT_EQ(numberField(r.v, r.width), r.printed) << r.v << " in " << r.width;
  }
}

TEST(Basic, WholeNumbersOfTableValuesAreDefinedForEveryValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double v;
    int32_t w;
    int64_t w64;
  };
  // Both functions round down first and then clamp to their own range. -2147483648.5 becomes
  // -2147483649, which whole64 returns and whole raises to INT32_MIN. 2^63 is one more than
  // INT64_MAX, so it clamps as well. A NaN gives 0.
  const Row rows[] = {
      {2.9, 2, 2},
      {-2.5, -3, -3},
      {-0.0, 0, 0},
      {2147483647.0, INT32_MAX, 2147483647},
      {2147483648.0, INT32_MAX, 2147483648},
      {-2147483648.0, INT32_MIN, -2147483648LL},
      {-2147483648.5, INT32_MIN, -2147483649LL},
      {1e10, INT32_MAX, 10000000000},
      {-1e10, INT32_MIN, -10000000000},
      {9223372036854775808.0, INT32_MAX, INT64_MAX},  // 2^63
      {-9223372036854775808.0, INT32_MIN, INT64_MIN},
      {-1e30, INT32_MIN, INT64_MIN},
      {inf, INT32_MAX, INT64_MAX},
      {-inf, INT32_MIN, INT64_MIN},
      {nan, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(whole(r.v), r.w) << r.v;
    EXPECT_EQ(whole64(r.v), r.w64) << r.v;
  }
}

TEST(Basic, FileNumberFormKeepsEveryDigitItNeeds) {
  struct Row {
    double v;
    const char* text;
  };
  // Whole numbers are written plainly up to a magnitude of 16777216, which is 2^24, the limit up
  // to which a 4-byte real holds every whole number. Larger ones and all fractions take the
  // exponent form, so 0.5 is 5E-01 here but .5 from numberText.
  const Row rows[] = {
      {0, " 0 "},
      {999999, " 999999 "},
      {1000000, " 1000000 "},
      {9999999, " 9999999 "},
      {10001234, " 10001234 "},
      {16777216, " 16777216 "},
      {-16777216, "-16777216 "},
      {16777217, " 1.6777217E+07 "},
      {1e10, " 1E+10 "},
      {-2.5e7, "-2.5E+07 "},
      {0.5, " 5E-01 "},
      {-1.25, "-1.25E+00 "},
      {8388607.5, " 8.3886075E+06 "},
      {0.1, " 1E-01 "},
      {1e-300, " 1E-300 "},
      {std::numeric_limits<double>::quiet_NaN(), " 0 "},
  };
  for (const Row& r : rows) EXPECT_EQ(fileNumberText(r.v), r.text) << r.v;

  // Every value reads back as itself, with the shortest mantissa that does: a 4-byte
  // real needs 9 digits at most, any double 17.
  for (double v : {1.0 / 3, -2.0 / 3, 123456.789, 8388607.5, 3.4028234663852886e38, 1.17549435e-38,
                   16777218.0, 1e17 + 8, 0.1 + 0.2}) {
    const std::string text = fileNumberText(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    EXPECT_EQ(text.back(), ' ');
  }
  for (float f : {1.0f / 3, 123456.79f, 8388607.5f, 3e10f, -7.1e-20f}) {
    // The predicate decides when a mantissa is long enough. Comparing as float accepts the first
    // text that gives f back, instead of spelling out the double that f widens to.
    const std::string text = fileNumberText(f, [f](double back) { return float(back) == f; });
    EXPECT_EQ(float(std::strtod(text.c_str(), nullptr)), f) << text;
    EXPECT_LE(text.size(), 1 + 10 + 4 + 1) << text;  // sign, d.dddddddd, E+XX, blank
  }
}

TEST(Basic, CutTextNeverEndsInsideACharacter) {
  // Byte 3 is the first half of the second character, so that character goes whole and two bytes
  // remain.
  EXPECT_EQ(cutText("\x82\xa0\x82\xa2", 3), "\x82\xa0");
  EXPECT_EQ(cutText("\x82\xa0\x82\xa2", 4), "\x82\xa0\x82\xa2");
  EXPECT_EQ(cutText("ab\x82", 3), "ab");  // a lone lead byte at the cut goes too
  // With the limit past the end of the text nothing is cut, and the lone lead byte stays.
  EXPECT_EQ(cutText("ab\x82", 5), "ab\x82");
  EXPECT_EQ(cutText("abc", 10), "abc");
  EXPECT_EQ(cutText("abc", 0), "");
  // A field's cut puts a blank where it parts a character; shorter texts stay.
  EXPECT_EQ(fieldCut("\x82\xa0\x82\xa2", 3), "\x82\xa0 ");
  EXPECT_EQ(fieldCut("\x82\xa0\x82\xa2", 4), "\x82\xa0\x82\xa2");
  // The text has five bytes and the cut at 4 parts its last pair: three bytes are kept and a blank
  // fills the fourth, so the column width holds.
  EXPECT_EQ(fieldCut("a\x82\xa0\x82\xa2", 4), "a\x82\xa0 ");
  EXPECT_EQ(fieldCut("abc", 10), "abc");
  EXPECT_EQ(fieldCut("abc", 0), "");
}

TEST(Basic, FirstCharactersCountEachCharacterOnce) {
  struct Row {
    const char* text;
    long n;
    const char* first;
  };
  // A two-byte pair counts as one character, and so does a lead byte without a valid second byte.
  // The last literal is split because "\x821" would be read as one hexadecimal escape.
  const Row rows[] = {
      {"１２３４５", 4, "１２３４"}, {"０１００", 4, "０１００"}, {"1２3４5", 4, "1２3４"},
      {"abcde", 4, "abcd"},          {"ab", 4, "ab"},             {"abc", 0, ""},
      {"abc", -1, ""},               {"a\x82", 2, "a\x82"},     {"\x82" "1", 1, "\x82"},  // no pair
  };
  for (const Row& r : rows) EXPECT_EQ(firstCharacters(r.text, r.n), r.first) << r.text << " " << r.n;
}

TEST(Digits, ReadingAndSettingOneFieldKeepsTheOthers) {
  const double v = 52718;  // digits 5 2 7 1 8
  EXPECT_EQ(digit(v, 0), 8);
  EXPECT_EQ(digit(v, 4), 5);
  EXPECT_EQ(digit(v, 6), 0);
  EXPECT_EQ(pair(v, 0), 18);
  // Places count from the right, starting at 0, and a pair is named by its lower place: places 2
  // and 3 hold 7 and 2.
  EXPECT_EQ(pair(v, 2), 27);
  EXPECT_EQ(field(v, 0, 3), 718);
  // The pair holds its value plus 50, so 18 reads as -32.
  EXPECT_EQ(plus50(v, 0), -32);

  struct Row {
    int place, width;
    long x;
    double result;
  };
  // Only the named places change: 99 at places 2 and 3 turns 52718 into 59918. A place above the
  // top digit lengthens the number, as 152718 shows.
  const Row rows[] = {
      {0, 1, 3, 52713},   {4, 1, 0, 2718},    {2, 2, 99, 59918}, {0, 2, 0, 52700},
      {5, 1, 1, 152718},  {0, 2, 150, 52799},  // too large: clamped, no carry
      {2, 2, -4, 50018},                        // below the field: 0
      {0, 3, 5, 52005},
  };
  for (const Row& r : rows) EXPECT_EQ(withField(v, r.place, r.width, r.x), r.result) << r.place << "/" << r.x;

  float f = 12345;
  setDigit(f, 2, 9);
  EXPECT_EQ(f, 12945);
  setPair(f, 0, 7);
  EXPECT_EQ(f, 12907);
  // -20 is stored as 30 and replaces the 29 in 12907; the digits on both sides stay.
  setPlus50(f, 2, -20);  // 30 in the hundreds pair
  EXPECT_EQ(f, 13007);
  setPlus50(f, 0, 80);   // clamped to 49: 99
  EXPECT_EQ(f, 13099);
  EXPECT_EQ(plus50(f, 0), 49);
}

TEST(Digits, NegativeAndHugeValues) {
  // A negative value's fields are its magnitude's, negated; setters keep the sign.
  EXPECT_EQ(digit(-1234, 0), -4);
  EXPECT_EQ(pair(-1234, 2), -12);
  EXPECT_EQ(withDigit(-1234, 0, 7), -1237);
  // The pair 12 becomes 05, and its leading zero vanishes from the number.
  EXPECT_EQ(withPair(-1234, 2, 5), -534);
  // On a negative value a negative digit counts by its magnitude; on the positive value above, -4
  // was set as 0.
  EXPECT_EQ(withDigit(-1234, 1, -9), -1294);
  EXPECT_EQ(digit(12.9, 0), 2);  // the fraction is dropped
  // Beyond 2^53 (or not a number): fields read 0 and setters change nothing.
  EXPECT_EQ(digit(1e300, 0), 0);
  EXPECT_EQ(withDigit(1e300, 0, 5), 1e300);
  EXPECT_EQ(digit(std::numeric_limits<double>::quiet_NaN(), 1), 0);
  // A negative place, or a width reaching too far, reads as 0 and is no error.
  EXPECT_EQ(field(5, -1, 1), 0);
  EXPECT_EQ(field(5, 3, 20), 0);
}

}  // namespace
