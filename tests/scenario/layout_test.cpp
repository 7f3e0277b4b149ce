// The three file layouts read independently of the file layer: line numbers and
// masking constants written out here as the format defines them, applied to files the
// writers produced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "scenario/datafiles.h"
#include "test_support.h"

namespace {

using scenario::Tables;
using testsupport::linesOf;

// The number on line n (1-based).
struct File {
  std::vector<std::string> lines;
  // Because at() throws past the end, a wrong line number fails the test instead of reading stray
  // memory. strtod skips the leading blank and also accepts the exponent form that
  // LargeValuesKeepEveryDigitInEachFile relies on.
  double num(int n) const { return std::strtod(lines.at(size_t(n - 1)).c_str(), nullptr); }
  const std::string& text(int n) const { return lines.at(size_t(n - 1)); }
};

// key MOD (base + i) + addend + (i * j) MOD mix
double two(int64_t key, int base, int addend, int mix, int64_t i, int64_t j) {
  // With key 7391, base 101, addend 300 and mix 97, element (0, 0) gets 7391 % 101 + 300 + 0 =
  // 318, and element (1, 2) gets 7391 % 102 + 300 + 2 = 349. The row changes the modulus, the
  // column only the last term.
  return double(key % (base + i) + addend + (i * j) % mix);
}

TEST(Layout, DefinitionFileDecodedByItsLineNumbersAndConstants) {
  auto t = testsupport::variedTables(11);
  t->RD[1] = 4321;  // PIN 12345678 in its stored order
  t->RD[2] = 8765;
  const int64_t K = 7391;
  File f{linesOf(scenario::definitionFileBytes(*t, int32_t(K)))};
  ASSERT_EQ(f.lines.size(), 6546u);

  for (int i = 0; i < 13; ++i) EXPECT_EQ(f.text(1 + i), t->SN[i]);
  for (int s = 1; s <= 80; ++s) EXPECT_EQ(f.text(13 + s), t->WX[s]);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(f.text(94 + r), t->GX[r]);
  for (int c = 0; c < 15; ++c) EXPECT_EQ(f.text(102 + c), t->LX[c]);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(f.text(117 + i), t->TX[i]);
  for (int i = 0; i <= 120; ++i)
    for (int k = 0; k < 2; ++k) EXPECT_EQ(f.text(132 + 2 * i + k), t->IX[i][k]);
  for (int m = 0; m < 120; ++m)
    for (int k = 0; k < 2; ++k) EXPECT_EQ(f.text(374 + 2 * m + k), t->MX[m][k]);

  // Each class takes 20 lines: 18 masked L values, then ZL split over two lines.
  for (int c = 0; c < 15; ++c) {
    for (int j = 0; j < 18; ++j)
      EXPECT_EQ(f.num(614 + 20 * c + j) - two(K, 101, 300, 97, c, j), t->L[c][j]);
    // ZL is stored in millionths, the thousands on the first line and the remaining 0 to 999 on
    // the second: 1.234567 becomes 1234 and 567. These two offsets depend on the key alone and are
    // the same for each class.
    double a = f.num(614 + 20 * c + 18) - double(K % 883 + 1234);
    double b = f.num(614 + 20 * c + 19) - double(K % 769 + 2345);
    // The range has to be checked apart from the sum, since 1233 and 1567 would add up to the same
    // ZL as 1234 and 567.
    EXPECT_GE(b, 0);
    EXPECT_LE(b, 999);
    EXPECT_EQ((a * 1000 + b) / 1e6, t->ZL[c]) << "class " << c;
  }
  for (int r = 0; r < 8; ++r)
    for (int j = 0; j < 11; ++j) EXPECT_EQ(f.num(914 + 11 * r + j) - two(K, 113, 400, 89, r, j), t->G[r][j]);
  // The key stands unmasked on its own line, because the offsets of all the number lines before
  // and after it are computed from it.
  EXPECT_EQ(f.text(1002), " 7391 ");
  for (int j = 1; j <= 73; ++j)
    EXPECT_EQ(f.num(1002 + j) - double(K % (127 + j) + 500 + 7 * j), t->S[j]) << "S(" << j << ")";
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 7; ++j) EXPECT_EQ(f.num(1076 + 7 * i + j) - two(K, 131, 600, 83, i, j), t->E[i][j]);
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(f.num(1181 + 2 * i + j) - two(K, 137, 700, 79, i, j), t->T[i][j]);
  for (int i = 0; i <= 80; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_EQ(f.num(1211 + 6 * i + j) - two(K, 139, 800, 73, i, j), t->W[i][j]);
  EXPECT_EQ(f.num(1697) - double(K % 997 + 1000), t->RD[0]);
  // The three RD lines share one base offset, raised by 211 per line. For key 7391 the base is 412
  // + 1000 = 1412, so 4321 is written as 4321 + 1623 = 5944.
  EXPECT_EQ(f.num(1698) - double(K % 997 + 1000 + 211), 4321);
  EXPECT_EQ(f.num(1699) - double(K % 997 + 1000 + 422), 8765);
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 12; ++j) EXPECT_EQ(f.num(1700 + 12 * i + j) - two(K, 149, 900, 71, i, j), t->Q[i][j]);
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(f.num(2060 + 2 * i + j) - two(K, 151, 1000, 67, i, j), t->TL[i][j]);
  for (int i = 0; i <= 120; ++i)
    for (int j = 0; j < 16; ++j) EXPECT_EQ(f.num(2090 + 16 * i + j) - two(K, 157, 1100, 61, i, j), t->I[i][j]);
  for (int i = 0; i < 120; ++i)
    for (int j = 0; j < 20; ++j) EXPECT_EQ(f.num(4026 + 20 * i + j) - two(K, 163, 1200, 59, i, j), t->M[i][j]);
  for (int i = 0; i <= 120; ++i)
    EXPECT_EQ(f.num(6426 + i) - double(K % (167 + i) + 1300 + (i * 13) % 53), t->BO[i]);
}

// Residues with the sign of the value, and the check values as the format defines them.
int64_t rem(double v, int m) { return int64_t(v) % m; }

TEST(Layout, RosterFileDecodedByItsLineNumbersAndConstants) {
  auto t = testsupport::variedTables(12);
  // This must come before the bytes are made, so that element 9 of each row holds the check value
  // that the loop below works out again.
  scenario::setCharacterCheckValues(*t);
  const int64_t K = 3000;
  File f{linesOf(scenario::rosterFileBytes(*t, int32_t(K)))};
  ASSERT_EQ(f.lines.size(), 2283u);

  // The moduli in a repeat every five elements of C, by j % 5, while b has one modulus for each of
  // the six counters.
  const int a[5] = {7, 11, 13, 17, 19}, b[6] = {23, 29, 31, 37, 41, 43};
  for (int c = 0; c < 20; ++c) {
    EXPECT_EQ(f.text(1 + c), t->CX[c]);
    double c9 = 0;
    int64_t sum = 0;
    for (int j = 0; j < 40; ++j) {
      double v = f.num(21 + 40 * c + j) - two(K, 173, 1400, 47, c, j);
      EXPECT_EQ(v, t->C[c][j]);
      // Element 9 is the check value itself, so it is kept aside and left out of the sum. It still
      // uses up its place in the cycle: element 10 takes a[0].
      if (j == 9) c9 = v;
      else sum += rem(v, a[j % 5]);
    }
    for (int j = 0; j < 6; ++j) {
      // Counters are written with every digit, whatever their size.
      int64_t stored = std::strtoll(f.text(821 + 6 * c + j).c_str(), nullptr, 10);
      int64_t v = stored - int64_t(two(K, 179, 1500, 43, c, j));
      EXPECT_EQ(v, t->ZC[c][j]);
      sum += v % b[j];
    }
    // The residues keep their sign, so the sum can be negative; adding 1000 before the second
    // remainder brings it into 0 to 999, as -5 becomes 995. The stored value is reduced the same
    // way before the comparison.
    int64_t check = ((sum % 1000) + 1000) % 1000;
    EXPECT_EQ(((int64_t(c9) % 1000) + 1000) % 1000, check) << "row " << c;
  }
  // The first counter is the largest 32-bit integer. Its offset is 3000 % 179 + 1500 = 1636, so
  // the line reads 2147485283, which no longer fits 32 bits and must not be shortened.
  EXPECT_EQ(f.text(821), " " + std::to_string(int64_t(2147483647) + int64_t(two(K, 179, 1500, 43, 0, 0))) + " ");
  EXPECT_EQ(f.text(941), " 3000 ");
  EXPECT_EQ(f.num(942) - double(K % 991 + 1600), t->RD[0]);
  // The file checksum adds the residues of D by 47 and of B by 53. P does not enter it, and
  // neither does B[0].
  int64_t checksum = 0;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      for (int k = 0; k < 3; ++k) {
        double v = f.num(944 + 60 * x + 3 * y + k) - double(K % (181 + x) + 37 * k + (x * y * k) % 41);
        EXPECT_EQ(v, t->D[x][y][k]);
        checksum += rem(v, 47);
      }
  for (int i = 0; i < 19; ++i)
    EXPECT_EQ(f.num(2144 + i) - double(K % (191 + i) + 1800 + (i * 17) % 31), t->P[i]);
  for (int i = 0; i <= 120; ++i) {
    double v = f.num(2163 + i) - double(K % (193 + i) + 1900 + (i * 19) % 29);
    EXPECT_EQ(v, t->B[i]);
    if (i > 0) checksum += rem(v, 53);
  }
  EXPECT_EQ(f.num(943) - double(K % 983 + 1700), double(checksum));
}

TEST(Layout, FloorFileDecodedByItsLineNumbersAndConstants) {
  Tables t;
  t.RD[0] = 4567;
  testsupport::Values v(3);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      for (int p = 0; p < 4; ++p) t.F[x][y][p] = float(p == 0 ? v.next(0, 99) * 100 + 0 : v.next(0, 99999));
  t.FS = {1, 2, 0, 5};
  // The texts cover a short one, one of exactly 28 blanks, one that is cut at 28 bytes and begins
  // with bytes above 127, an empty one and a single letter.
  t.MSX = {"ABC", std::string(28, ' '), "\x82\xa0\x82\xa2 long text that runs past 28 bytes", "", "x"};
  const int64_t K = 9999;
  File f{linesOf(scenario::floorFileBytes(t, 12, int32_t(K)))};
  ASSERT_EQ(f.lines.size(), 1747u);
  auto plane = [&](int line, int base, int addend, int mix, int x, int y) {
    return f.num(line) - two(K, base, addend, mix, x, y);
  };
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) {
      EXPECT_EQ(plane(1 + 20 * (19 - x) + y, 199, 2100, 19, x, y), t.F[x][y][1]);
      EXPECT_EQ(plane(404 + 20 * (19 - x) + (19 - y), 211, 2200, 17, x, y), t.F[x][y][2]);
      EXPECT_EQ(plane(944 + 20 * x + (19 - y), 223, 2300, 13, x, y), t.F[x][y][3]);
      EXPECT_EQ(plane(1348 + 20 * x + y, 197, 2000, 23, x, y), t.F[x][y][0]);
    }
  EXPECT_EQ(f.text(401), " 9999 ");
  EXPECT_EQ(f.num(402) - double(K % 977 + 2400), 4567);
  EXPECT_EQ(f.num(403) - double(K % 971 + 2500), 12);
  for (int m = 0; m < 5; ++m)
    for (int k = 1; k <= 28; ++k) {
      double code = f.num(804 + 28 * m + (k - 1)) - double(K % (229 + m) + 2700 + ((m + 3) * k) % 11);
      // Bytes past the end of the text are stored as 0, which differs from a written blank, 32.
      // The cast to uint8_t makes the byte 0x82 count as 130 where char is signed.
      int want = size_t(k) <= t.MSX[m].size() ? uint8_t(t.MSX[m][size_t(k - 1)]) : 0;
      EXPECT_EQ(code, want) << m << "," << k;
    }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.num(1344 + i) - double(K % (227 + i) + 2600 + 11 * i), t.FS[i]);
}

// Values of a million and more (plus their offsets) in one 4-byte real field of each
// file: the line holds every digit up to 2^24 and the exponent form beyond, and it
// reads back as the value, independently and through the readers.
TEST(Layout, LargeValuesKeepEveryDigitInEachFile) {
  const std::regex plain("^[ -][0-9]+ $"), exponent("^[ -][1-9](\\.[0-9]+)?E[+-][0-9]{2,} $");
  const float values[] = {999999.0f, 1000000.0f, 9999999.0f, 16777216.0f, 8388607.5f,
                          123456.79f, 3.0e10f, -16777216.0f, 3.4028235e38f};
  const int64_t K = 9973;
  // The form a line must take, read without the writer's own code.
  auto expectForm = [&](const std::string& line, double stored) {
    // The form is chosen by the masked sum, not by the value. In the definition file the offset is
    // 375, so 16777216 gives 16777591 and takes the exponent form, while -16777216 gives -16776841
    // and stays plain. A sum with a fraction takes the exponent form at any size.
    const bool whole = stored == std::floor(stored) && std::fabs(stored) <= 16777216.0;
    EXPECT_TRUE(std::regex_match(line, whole ? plain : exponent)) << "[" << line << "]";
    if (whole) {
      // The conversion is done only inside this branch, as the largest values in the list would
      // not fit 64 bits.
      const int64_t n = int64_t(stored);
      EXPECT_EQ(line, (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " ");
    }
  };
  for (float v : values) {
    SCOPED_TRACE(v);
    // Definition file: L(0,0), line 614. Roster file: C(0,7), line 28.
    auto t = testsupport::variedTables(21);
    t->L[0][0] = v;
    t->C[0][7] = v;
    // The check values depend on C[0][7], so they are set again after it was changed and before
    // the roster bytes are made.
    scenario::setCharacterCheckValues(*t);
    File d{linesOf(scenario::definitionFileBytes(*t, int32_t(K)))};
    File r{linesOf(scenario::rosterFileBytes(*t, int32_t(K)))};
    const double dOff = two(K, 101, 300, 97, 0, 0), rOff = two(K, 173, 1400, 47, 0, 7);
    expectForm(d.text(614), double(v) + dOff);
    expectForm(r.text(28), double(v) + rOff);
    // The offset is taken off in double and the result rounded to float, so the comparison is made
    // at the precision of the 4-byte field.
    EXPECT_EQ(float(d.num(614) - dOff), v);
    EXPECT_EQ(float(r.num(28) - rOff), v);

    Tables back;
    scenario::MainFiles f;
    ASSERT_EQ(scenario::parseDefinitionFile(scenario::definitionFileBytes(*t, int32_t(K)), back, f),
              scenario::Check::Ok);
    ASSERT_EQ(scenario::parseRosterFile(scenario::rosterFileBytes(*t, int32_t(K)), back, f),
              scenario::Check::Ok);
    back.RD[0] = t->RD[0];
    // A character's values must also fit a 4-byte integer: beyond, the roster is
    // refused by that check (after the values were read back).
    const bool fitsInteger = std::fabs(double(v)) < 2147483648.0;
    EXPECT_EQ(scenario::verifyMainData(back, f),
              fitsInteger ? scenario::Check::Ok : scenario::Check::OutOfRange);
    EXPECT_EQ(back.L[0][0], v);
    EXPECT_EQ(back.C[0][7], v);

    // Floor file: plane 3 of square (0, 0), line 963.
    Tables floor;
    floor.RD[0] = 4567;
    floor.F[0][0][3] = v;
    File fl{linesOf(scenario::floorFileBytes(floor, 3, int32_t(K)))};
    const double fOff = two(K, 223, 2300, 13, 0, 0);
    expectForm(fl.text(963), double(v) + fOff);
    EXPECT_EQ(float(fl.num(963) - fOff), v);
    Tables floorBack;
    floorBack.RD[0] = 4567;
    EXPECT_EQ(scenario::parseFloorFile(scenario::floorFileBytes(floor, 3, int32_t(K)), floorBack, 3),
              scenario::Check::Ok);
    EXPECT_EQ(floorBack.F[0][0][3], v);
  }
}

// Every line of every file is a text line or a number line in the number form: a
// sign position, digits, one blank; CR LF after each line, one 0x1A at the end.
TEST(Layout, LineFormOfEveryNumberLine) {
  auto t = testsupport::variedTables(5);
  std::regex number("^[ -][0-9]+ $");
  auto check = [&](const std::vector<unsigned char>& bytes, size_t firstNumber, size_t count) {
    ASSERT_EQ(bytes.back(), 0x1A);
    ASSERT_EQ(bytes[bytes.size() - 2], '\n');
    size_t crlf = 0;
    // A pair inside a text line would raise this count above the number of lines, so the
    // comparison also shows that no text breaks its line.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
      if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++crlf;
    EXPECT_EQ(crlf, count);
    auto lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), count);
    for (size_t i = firstNumber; i < lines.size(); ++i)
      EXPECT_TRUE(std::regex_match(lines[i], number)) << "line " << i + 1 << ": [" << lines[i] << "]";
  };
  check(scenario::definitionFileBytes(*t, 5000), 613, 6546);
  check(scenario::rosterFileBytes(*t, 5000), 20, 2283);
  check(scenario::floorFileBytes(*t, 1, 5000), 0, 1747);
}

}  // namespace
