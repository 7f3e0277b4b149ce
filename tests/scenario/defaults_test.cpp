// The tables of a new scenario, checked value by value against the documented
// defaults, plus the properties later code relies on: text lengths within what the
// editors store, texts the file layer can store bare, and index fields in range.
#include "scenario/defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using scenario::Tables;

// Each call builds and fills its own object on the heap, so a test can change its tables without
// affecting another test.
std::unique_ptr<Tables> freshDefaults() {
  auto t = std::make_unique<Tables>();
  scenario::fillDefaultTables(*t);
  return t;
}

// Whole-number digit fields, read independently of the project's helpers.
int64_t whole(double v) { return static_cast<int64_t>(std::floor(v)); }
int64_t lowPair(double v) { return whole(v) % 100; }
// Keeps only two digits, unlike hundredsUp, which keeps everything above the tens: for 12060 this
// gives 20 and hundredsUp gives 120. Choose by whether the field above is packed into the same
// number.
int64_t hundredsPair(double v) { return whole(v) / 100 % 100; }
int64_t hundredsUp(double v) { return whole(v) / 100; }
int64_t thousandsUp(double v) { return whole(v) / 1000; }
// Drops place digits by integer division, then takes the units: digitAt(10110, 2) goes 10110,
// 1011, 101 and returns 1. Places beyond the number's length read as 0.
int64_t digitAt(double v, int place) {  // place 0 = units
  int64_t x = whole(v);
  for (int i = 0; i < place; ++i) x /= 10;
  return x % 10;
}

// One expected table entry. For tables with a single index, j is ignored by valueOf and written as
// 0; it then appears only in the failure message.
struct Cell {
  const char* table;
  int i;
  int j;
  double expected;
};

// Finds the table by its name and widens the entry to double, which holds float and 32-bit integer
// values exactly, so the comparison with expected needs no tolerance. The indexes are used as
// given, so a cell must lie inside its table. A table needs a branch here before it can appear in
// the cell list.
double valueOf(const Tables& t, const Cell& c) {
  const std::string n = c.table;
  if (n == "L") return t.L[c.i][c.j];
  if (n == "ZL") return t.ZL[c.i];
  if (n == "G") return t.G[c.i][c.j];
  if (n == "E") return t.E[c.i][c.j];
  if (n == "T") return t.T[c.i][c.j];
  if (n == "W") return t.W[c.i][c.j];
  if (n == "Q") return t.Q[c.i][c.j];
  if (n == "TL") return t.TL[c.i][c.j];
  if (n == "I") return t.I[c.i][c.j];
  if (n == "M") return t.M[c.i][c.j];
  if (n == "C") return t.C[c.i][c.j];
  if (n == "ZC") return t.ZC[c.i][c.j];
  if (n == "P") return t.P[c.i];
  if (n == "BO") return t.BO[c.i];
  if (n == "B") return t.B[c.i];
  // ADD_FAILURE records the error without stopping the test. The NAN returned next equals nothing,
  // so the caller's comparison fails as well and prints the cell.
  ADD_FAILURE() << "unknown table " << n;
  return NAN;
}

TEST(NewScenarioDefaults, SystemSettingsAllSeventyFour) {
  // Built the way the creation steps describe it: clear 0..55, S(1) = 10,
  // S(2..11) = 1, then the named settings; everything else stays 0.
  std::array<double, 74> expected{};
  // Indexes 2 to 11 get 1 here and none of them, nor index 1, occurs in the named list, so the
  // later overwrite cannot disturb them.
  expected[1] = 10;
  for (int i = 2; i <= 11; ++i) expected[i] = 1;
  const std::vector<std::pair<int, double>> named = {
      {13, 20},  {14, 20},   {16, 10},  {17, 30},  {18, 50},   {19, 100}, {21, 50},
      {22, 100}, {23, 200},  {24, 300}, {28, 15},  {30, 8},    {31, 4},   {33, 120},
      {37, 8},   {38, 1},    {39, 1},   {41, 2},   {42, 3},    {43, 5},   {44, 9},
      {45, 9},   {46, 40},   {47, 5555}, {48, 5555}, {49, 5555}, {50, 5555}, {51, 30},
      {52, 100}, {56, 1},    {57, 1},   {58, 15},  {59, 100},  {60, 0},   {61, 2},
      {62, 12060}, {63, 1},  {64, 10},  {65, 10},  {66, 0},    {67, 50},  {68, 0},
      {69, 507}, {70, 1005}, {71, 0},   {72, 0},   {73, 10}};
  // Each index occurs once in the list, so its order has no effect. Entries listed with 0, such as
  // 60 and 66, restate the initial value; indexes absent from both steps, such as 12, 15 and 53 to
  // 55, are expected to be 0 too.
  for (auto [i, v] : named) expected[i] = v;

  auto t = freshDefaults();
  for (int i = 0; i < 74; ++i) EXPECT_EQ(t->S[i], expected[i]) << "S(" << i << ")";
}

TEST(NewScenarioDefaults, SelectedValuesOfEveryTable) {
  // The samples favour first and last rows, where a fill loop with a wrong bound would show. For
  // items and monsters the uniformity test below extends these values to the remaining rows.
  const Cell cells[] = {
      // classes: skill digits and the shared fields
      {"L", 0, 0, 10001}, {"L", 1, 0, 1001}, {"L", 2, 0, 101}, {"L", 3, 0, 11},
      {"L", 4, 0, 11000}, {"L", 5, 0, 10100}, {"L", 6, 0, 10010}, {"L", 7, 0, 1100},
      {"L", 8, 0, 1010}, {"L", 9, 0, 110}, {"L", 10, 0, 11100}, {"L", 11, 0, 11010},
      {"L", 12, 0, 10110}, {"L", 13, 0, 1110}, {"L", 14, 0, 11110},
      {"L", 0, 1, 1}, {"L", 7, 8, 1}, {"L", 14, 4, 1}, {"L", 3, 9, 0}, {"L", 9, 11, 0},
      {"L", 0, 12, 1000}, {"L", 14, 12, 1000}, {"L", 5, 13, 0}, {"L", 12, 16, 0},
      {"L", 0, 17, 101}, {"L", 14, 17, 101},
      {"ZL", 0, 0, 2}, {"ZL", 8, 0, 2}, {"ZL", 14, 0, 2},
      // races
      {"G", 0, 0, 0}, {"G", 7, 0, 0}, {"G", 3, 5, 0}, {"G", 6, 9, 0},
      {"G", 0, 10, 80}, {"G", 7, 10, 80},
      // encounters, traps, spells (row 0 too), treasure ranks
      {"E", 0, 0, 4}, {"E", 14, 0, 4}, {"E", 3, 1, 0}, {"E", 9, 4, 0}, {"E", 14, 6, 0},
      {"T", 0, 0, 0}, {"T", 0, 1, 1}, {"T", 14, 0, 0}, {"T", 14, 1, 1},
      {"W", 0, 0, 1000}, {"W", 0, 1, 1001}, {"W", 0, 2, 0}, {"W", 0, 5, 0},
      {"W", 1, 0, 1000}, {"W", 40, 1, 1001}, {"W", 41, 2, 0}, {"W", 80, 0, 1000},
      {"W", 80, 1, 1001}, {"W", 80, 4, 0},
      {"Q", 0, 0, 0}, {"Q", 0, 7, 1}, {"Q", 0, 8, 201}, {"Q", 14, 6, 0},
      {"Q", 15, 7, 1}, {"Q", 15, 9, 0}, {"Q", 29, 8, 201}, {"Q", 29, 11, 0},
      // floor restrictions
      {"TL", 0, 0, 0}, {"TL", 14, 1, 0},
      // items: item 0 differs only in its kind
      {"I", 0, 0, 5006}, {"I", 1, 0, 5008}, {"I", 120, 0, 5008}, {"I", 0, 5, 50},
      {"I", 0, 6, 5050}, {"I", 0, 13, 100}, {"I", 60, 1, 0}, {"I", 60, 4, 0},
      {"I", 60, 5, 50}, {"I", 60, 6, 5050}, {"I", 60, 11, 0}, {"I", 60, 13, 100},
      {"I", 120, 14, 0}, {"I", 120, 15, 0},
      // monsters
      {"M", 0, 0, -29999}, {"M", 0, 1, 101}, {"M", 0, 2, 101}, {"M", 0, 3, 8000},
      {"M", 0, 4, 100}, {"M", 0, 8, 100}, {"M", 0, 9, 0}, {"M", 0, 12, 1100},
      {"M", 0, 15, 1500}, {"M", 0, 19, 0}, {"M", 119, 0, -29999}, {"M", 119, 6, 100},
      {"M", 119, 11, 0}, {"M", 119, 12, 1100}, {"M", 119, 14, 0}, {"M", 119, 15, 1500},
      {"M", 119, 17, 0},
      // roster, counters, party, stock
      {"C", 0, 0, 0}, {"C", 0, 6, -32000}, {"C", 19, 6, -32000}, {"C", 19, 9, 0},
      {"C", 7, 14, 0}, {"C", 19, 39, 0},
      {"ZC", 0, 0, 0}, {"ZC", 19, 5, 0},
      {"P", 0, 0, 0}, {"P", 9, 0, 0}, {"P", 18, 0, 0},
      {"BO", 0, 0, 0}, {"BO", 120, 0, 0}, {"B", 0, 0, 0}, {"B", 120, 0, 0},
  };
  auto t = freshDefaults();
  for (const Cell& c : cells)
    EXPECT_EQ(valueOf(*t, c), c.expected) << c.table << "(" << c.i << "," << c.j << ")";
}

// This test mostly proves sameness: the cell list above pins values in a few item and monster
// rows, and equality with one reference row carries them to the others. A default that is meant to
// differ in one row needs an exception here.
TEST(NewScenarioDefaults, RecordsAreUniformAndEmptyTablesAreEmpty) {
  auto t = freshDefaults();
  // Every item record equals item 1's, except I(0,0); every monster equals monster 0.
  for (int i = 0; i < scenario::kItems; ++i)
    for (int j = 0; j < 16; ++j)
      if (i != 0 || j != 0) {
        EXPECT_EQ(t->I[i][j], t->I[1][j]) << "I(" << i << "," << j << ")";
      }
  // Compares whole rows, so every monster column is covered, including those the cell list does
  // not sample.
  for (int m = 0; m < scenario::kMonsters; ++m) EXPECT_EQ(t->M[m], t->M[0]) << "M(" << m << ")";
  for (int c = 0; c < scenario::kRoster; ++c)
    for (int f = 0; f < scenario::kCharFields; ++f)
      EXPECT_EQ(t->C[c][f], f == 6 ? -32000.0f : 0.0f) << "C(" << c << "," << f << ")";
  for (const auto& plane : t->D)
    for (const auto& col : plane)
      for (float v : col) EXPECT_EQ(v, 0);
  for (const auto& row : t->ZC)
    for (int32_t v : row) EXPECT_EQ(v, 0);
  for (float v : t->P) EXPECT_EQ(v, 0);
  for (int i = 0; i < scenario::kItems; ++i) {
    EXPECT_EQ(t->BO[i], 0);
    EXPECT_EQ(t->B[i], 0);
  }
  for (int c = 0; c < scenario::kClasses; ++c) {
    // Only classes 0-3 in use; the skill digits are the 15 distinct non-empty sets.
    EXPECT_EQ(digitAt(t->L[c][0], 0), c <= 3 ? 1 : 0) << "class " << c;
    // Digits 1 to 4 act as four yes/no flags. They allow 15 non-empty combinations, as many as
    // there are classes.
    for (int d = 1; d <= 4; ++d) EXPECT_LE(digitAt(t->L[c][0], d), 1);
    // Dividing by 10 drops the units digit, which is the in-use mark, and leaves the skill flags:
    // 10001 becomes 1000 and 11000 becomes 1100. Without that step, two classes with equal skills
    // but different marks would pass as distinct.
    EXPECT_GT(whole(t->L[c][0]) / 10, 0);
    for (int o = 0; o < c; ++o) EXPECT_NE(whole(t->L[c][0]) / 10, whole(t->L[o][0]) / 10);
  }
}

TEST(NewScenarioDefaults, TextsAsStoredInShiftJis) {
  auto t = freshDefaults();
  // The literals here are stored as CP932 by the build, so these compare bytes.
  const char* labels[13] = {"",     "居酒屋", "商店", "宿屋",   "神殿",  "宮殿",   "武器",
                            "鎧",   "兜",     "楯",   "小手",   "装身具", "持ち物"};
  // size() counts bytes, and each of these characters takes two in CP932: three characters give 6.
  // In UTF-8 they would take three each and give 9. Comparing with the labels alone could not
  // reveal a wrong encoding, since both sides could be built with the same one.
  const size_t bytes[13] = {0, 6, 4, 4, 4, 4, 4, 2, 2, 2, 4, 6, 6};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(t->SN[i], labels[i]) << "SN(" << i << ")";
    EXPECT_EQ(t->SN[i].size(), bytes[i]) << "SN(" << i << ")";
  }
  // The escapes spell out the bytes, so these two checks do not depend on how the compiler encodes
  // the literals.
  EXPECT_EQ(t->SN[3], std::string("\x8F\x68\x89\xAE"));  // 宿屋 in CP932
  EXPECT_EQ(t->SN[9], std::string("\x8F\x7C"));          // 楯 in CP932

  EXPECT_EQ(t->IX[1][0], "Broken Item");
  EXPECT_EQ(t->IX[1][1], "Broken Item");
  for (int i = 0; i < scenario::kItems; ++i)
    if (i != 1) {
      EXPECT_TRUE(t->IX[i][0].empty() && t->IX[i][1].empty()) << "IX(" << i << ")";
    }
  for (const auto& names : t->MX) EXPECT_TRUE(names[0].empty() && names[1].empty());
  for (const auto& s : t->WX) EXPECT_TRUE(s.empty());
  for (const auto& s : t->GX) EXPECT_TRUE(s.empty());
  for (const auto& s : t->LX) EXPECT_TRUE(s.empty());
  for (const auto& s : t->TX) EXPECT_TRUE(s.empty());
  for (const auto& s : t->CX) EXPECT_TRUE(s.empty());
}

TEST(NewScenarioDefaults, TextsFitTheirLimitsAndStoreBare) {
  auto t = freshDefaults();
  // The pointers refer to strings inside *t, so t must stay alive and its texts unchanged until
  // the loop below has finished.
  std::vector<std::pair<const std::string*, size_t>> texts;  // text, byte limit
  texts.push_back({&t->SN[0], 36});
  // The facility and item kind names are never edited: no stored limit, only the
  // storable form below (their exact lengths are checked above).
  for (int i = 1; i < 13; ++i) texts.push_back({&t->SN[i], SIZE_MAX});
  for (const auto& s : t->WX) texts.push_back({&s, 18});
  for (const auto& s : t->GX) texts.push_back({&s, 10});
  for (const auto& s : t->LX) texts.push_back({&s, 12});
  for (const auto& s : t->TX) texts.push_back({&s, 16});
  for (const auto& n : t->IX) {
    texts.push_back({&n[0], 16});
    texts.push_back({&n[1], 16});
  }
  for (const auto& n : t->MX) {
    texts.push_back({&n[0], 16});
    texts.push_back({&n[1], 16});
  }
  for (const auto& s : t->CX) texts.push_back({&s, 12});
  // The limits are in bytes, so 18 holds nine double-byte characters. The searches also work byte
  // by byte, which suits CP932: the second byte of a character is 0x40 or higher, while comma,
  // colon, quote and space all lie below that and cannot match half a character.
  for (auto [s, limit] : texts) {
    EXPECT_LE(s->size(), limit) << *s;
    // A text line is read back whole only without these.
    EXPECT_EQ(s->find_first_of(",:"), std::string::npos) << *s;
    // front() and back() are undefined on an empty string, and most default texts are empty.
    if (!s->empty()) {
      EXPECT_NE(s->front(), '"');
      EXPECT_NE(s->front(), ' ');
      EXPECT_NE(s->back(), ' ');
    }
  }
}

TEST(NewScenarioDefaults, FieldsUsedAsIndexesAreInRange) {
  auto t = freshDefaults();
  const auto& S = t->S;
  EXPECT_TRUE(S[28] >= 1 && S[28] <= 15);
  EXPECT_TRUE(S[30] >= 4 && S[30] <= 8);
  // The upper bound is another setting, not a constant: with the defaults, 4 must not exceed S(30)
  // = 8. Changing either one can break this.
  EXPECT_TRUE(S[31] >= 1 && S[31] <= S[30]);
  EXPECT_TRUE(S[37] == 6 || S[37] == 8 || S[37] == 10);
  EXPECT_TRUE(S[33] >= 2 && S[33] <= 120);
  EXPECT_TRUE(S[44] >= 1 && S[44] <= 9 && S[45] >= 1 && S[45] <= 9);
  EXPECT_TRUE(S[58] >= 5 && S[58] <= 20);
  EXPECT_TRUE(lowPair(S[61]) >= 1 && lowPair(S[61]) <= 4);
  EXPECT_EQ(S[13], S[14]);

  for (const auto& e : t->E) {
    EXPECT_TRUE(e[0] >= 1 && e[0] <= 4);
    // Takes the columns in pairs (1,2), (3,4) and (5,6). Both values must lie in 0 to 119 and the
    // second must not be below the first; equal values are allowed.
    for (int k = 1; k <= 5; k += 2) {
      EXPECT_TRUE(e[k] >= 0 && e[k] <= 119 && e[k + 1] >= e[k] && e[k + 1] <= 119);
    }
  }
  for (const auto& tr : t->T) EXPECT_TRUE(digitAt(tr[1], 0) >= 1 && digitAt(tr[1], 0) <= 5);
  for (int s = 0; s < scenario::kSpells; ++s) {
    // The default 1001 holds several fields: its units digit gives level 1 and its hundreds digit
    // 0. Spells 0 to 40 are limited by S(44) and the later ones by S(45), both 9 by default.
    const int64_t level = digitAt(t->W[s][1], 0);
    EXPECT_TRUE(level >= 1 && level <= (s <= 40 ? S[44] : S[45])) << "spell " << s;
    EXPECT_LE(digitAt(t->W[s][1], 2), 3);
    EXPECT_TRUE(t->W[s][2] >= 0 && t->W[s][2] <= 18);
  }
  for (const auto& q : t->Q) {
    // The default 201 gives lowest = 2, so the count limit is min(90, 119) = 90. The limit shrinks
    // as lowest rises, to 21 at 100 and 1 at 120, which keeps lowest + count - 1 at 120 or below.
    const int64_t lowest = hundredsUp(q[8]);
    EXPECT_TRUE(lowest >= 2 && lowest <= 120);
    EXPECT_TRUE(lowPair(q[7]) >= 1 && lowPair(q[7]) <= std::min<int64_t>(90, 121 - lowest));
  }
  for (const auto& it : t->I) {
    EXPECT_LE(digitAt(it[0], 0), 8);               // kind
    // The default 100 gives successor 1, the item named "Broken Item"; item 1 therefore names
    // itself. Zero is rejected, so an item cannot point at the empty slot.
    const int64_t successor = hundredsUp(it[13]);
    EXPECT_TRUE(successor >= 1 && successor <= 120);
    EXPECT_LE(lowPair(it[11]), 80);                 // spell
    EXPECT_LE(lowPair(it[12]), 38);                 // miracle kind
    EXPECT_LE(digitAt(it[7], 0), 7);                // ability
    // These fields are stored with fifty added, so a small negative amount still fits in two plain
    // digits: -3 would be 47. A stored 50 means zero, and 5050 holds two such zeros.
    EXPECT_EQ(lowPair(it[5]), 50);                  // plus-fifty fields at 0
    EXPECT_EQ(lowPair(it[6]), 50);
    EXPECT_EQ(hundredsPair(it[6]), 50);
  }
  EXPECT_EQ(digitAt(t->I[0][0], 0), 6);  // the empty slot is a carried item
  for (const auto& m : t->M) {
    EXPECT_LE(thousandsUp(m[1]), 14);      // monster type
    EXPECT_EQ(digitAt(m[1], 2), 1);       // one attack of six
    EXPECT_LE(hundredsUp(m[17]), 119);     // companion
    EXPECT_LE(hundredsPair(m[14]), 29);    // treasure ranks
    EXPECT_LE(hundredsPair(m[15]), 29);
    // The stored 8000 gives the pair 80, and 80 - 70 = 10. The offset lets values below zero be
    // packed as digits.
    EXPECT_EQ(hundredsPair(m[3]) - 70, 10);  // AC 10
    // The field carries an offset of 30000, so -29999 stands for 1. A plain 0 here would mean
    // 30000 points.
    EXPECT_EQ(m[0] + 30000, 1);              // 1 experience point
  }
  // The field counts days from -32000, and every 365 days add a year to the starting 15: -31635
  // would give 16. A zeroed field would give an age above 100, which is why this column is not
  // simply cleared.
  for (const auto& c : t->C) EXPECT_EQ((c[6] + 32000) / 365 + 15, 15);  // age 15
  EXPECT_TRUE(t->P[0] >= 0 && t->P[0] <= S[30]);
  EXPECT_TRUE(t->B[0] >= 0 && t->B[0] <= 10000);
}

TEST(NewScenarioDefaults, OverwritesEverythingButWhatTheCallerSets) {
  auto t = std::make_unique<Tables>();
  // A scenario that was read and refused: every table dirty.
  t->SN.fill("x");
  t->WX.fill("x");
  // One dirty entry is enough here, since the tables are compared whole afterwards.
  t->IX[5][1] = "x";
  t->MX[7][0] = "x";
  t->CX.fill("x");
  for (auto& r : t->L) r.fill(7);
  t->ZL.fill(1.5);
  for (auto& r : t->G) r.fill(7);
  t->S.fill(7);
  for (auto& r : t->E) r.fill(7);
  for (auto& r : t->T) r.fill(7);
  for (auto& r : t->W) r.fill(7);
  for (auto& r : t->Q) r.fill(7);
  for (auto& r : t->TL) r.fill(7);
  for (auto& r : t->I) r.fill(7);
  for (auto& r : t->M) r.fill(7);
  for (auto& r : t->C) r.fill(7);
  for (auto& r : t->ZC) r.fill(7);
  t->D[3][4][2] = 7;
  t->P.fill(7);
  t->BO.fill(7);
  t->B.fill(7);
  // What the create road sets itself.
  t->RD = {4321, 55, 66};
  t->DA1 = "A";
  t->F[1][2][3] = 9;
  t->FS[2] = 9;
  t->MSX[0] = "m";

  scenario::fillDefaultTables(*t);
  // The comparison is with a second, freshly filled set, whose values the tests above check. Any 7
  // or "x" left behind makes the matching table differ.
  auto fresh = freshDefaults();
  EXPECT_EQ(t->SN, fresh->SN);
  EXPECT_EQ(t->WX, fresh->WX);
  EXPECT_EQ(t->IX, fresh->IX);
  EXPECT_EQ(t->MX, fresh->MX);
  EXPECT_EQ(t->CX, fresh->CX);
  EXPECT_EQ(t->L, fresh->L);
  EXPECT_EQ(t->ZL, fresh->ZL);
  EXPECT_EQ(t->G, fresh->G);
  EXPECT_EQ(t->S, fresh->S);
  EXPECT_EQ(t->E, fresh->E);
  EXPECT_EQ(t->T, fresh->T);
  EXPECT_EQ(t->W, fresh->W);
  EXPECT_EQ(t->Q, fresh->Q);
  EXPECT_EQ(t->TL, fresh->TL);
  EXPECT_EQ(t->I, fresh->I);
  EXPECT_EQ(t->M, fresh->M);
  EXPECT_EQ(t->C, fresh->C);
  EXPECT_EQ(t->ZC, fresh->ZC);
  EXPECT_EQ(t->D, fresh->D);
  EXPECT_EQ(t->P, fresh->P);
  EXPECT_EQ(t->BO, fresh->BO);
  EXPECT_EQ(t->B, fresh->B);
  // Checks one setting against a fixed value, independently of the fresh set; it held 7 before the
  // refill.
  EXPECT_EQ(t->S[0], 0);

  // The outer parentheses are needed: braces do not shield commas from the preprocessor, which
  // would otherwise split the array into extra macro arguments.
  EXPECT_EQ(t->RD, (std::array<float, 3>{4321, 55, 66}));
  EXPECT_EQ(t->DA1, "A");
  EXPECT_EQ(t->F[1][2][3], 9);
  EXPECT_EQ(t->FS[2], 9);
  EXPECT_EQ(t->MSX[0], "m");
}

}  // namespace
