// The monster editor: fields land in their digits and nowhere else, the ranges ask
// again, the screen shows the record, and the table operations keep references.
#include <array>
#include <fstream>

#include "scenario/datafiles.h"
#include "tables_fixture.h"

namespace editor_test {
namespace {

using Record = std::array<float, 20>;

Record record(const editor::State& s, int m) {
  Record r;
  for (int k = 0; k < 20; ++k) r[k] = s.M[m][k];
  return r;
}

class MonsterTest : public TablesTest {};

// Each answer lands in its field's digits; every other element and digit stays. The
// answers before the last lie outside the range and are asked again.
TEST_F(MonsterTest, EachFieldLandsInItsDigits) {
  struct Case {
    const char* keys;
    int elem;
    float expected;
  };
  const Case cases[] = {
      {"3\r0\r16\r15\r", 1, 14101},           // type 15, stored 14, above 1 attack of 1 side
      {"4\r0\r201\r200\r", 2, 20001},         // level 200, 1 die
      {"4\r12.6\r", 2, 1201},                 // a level is read rounded down
      {"1e38\r-1e38\r4\r12\r", 2, 1201},      // field numbers far out of range are refused
      {"7\r7\r3\r", 1, 301},                  // attacks 3
      {"18\r10\r9\r", 10, 900},               // drain 9
      {"19\r6\r5\r", 9, 5000},                // breath drain
      {"20\r3\r2\r", 4, 20100},               // gaze stone
      {"23\r21\r-61\r98\r-60\r", 3, 1000},  // AC -60 is pair 10
      {"23\r20\r", 3, 9000},                  // AC 20 is pair 90
      {"23\r99\r", 3, 0},                     // always fails: pair 0
      {"24\r81\r80\r", 11, 8000},             // recovery
      {"25\r101\r100\r", 16, 10000},          // evasion
      {"32\r0\r121\r120\r", 17, 11900},       // companion 120 stored as 119
      {"33\r100\r", 18, 10000},
      {"34\r-1\r60001\r12.6\r", 0, 13 - 30000},  // experience rounded to the nearest
      {"34\r0\r", 0, -30000},
      {"34\r60000\r", 0, 30000},
      {"35\r0\r31\r30\r", 14, 2900},          // treasure rank 30 stored as 29
      {"36\r1\r", 15, 0},
      {"22\r100\r99\r301\r300\r0\r", 6, 30000},  // HP dice 300 over attack 2 constant 0
      {"38\r10\r9\r9\r91\r90\r", 13, 9000},    // agility constant 90
      {"21\r9\r9\r10\r9\r", 9, 900},           // number appearing constant 9
  };
  for (const Case& c : cases) {
    scenario::fillDefaultTables(*s);
    Record before = record(*s, 0);
    EXPECT_FALSE(monst(c.keys)) << c.keys;
    Record after = record(*s, 0);
    EXPECT_EQ(after[c.elem], c.expected) << c.keys;
    for (int k = 0; k < 20; ++k)
      if (k != c.elem && !(c.keys[0] == '2' && c.keys[1] == '2') && !(c.keys[1] == '8' && c.keys[0] == '3') &&
          !(c.keys[0] == '2' && c.keys[1] == '1')) {
        EXPECT_EQ(after[k], before[k]) << c.keys << " element " << k;
      }
  }
}

TEST_F(MonsterTest, DiceFieldsFillThreeElements) {
  s->M[0][1] = 14608;  // 6 attacks
  EXPECT_FALSE(monst("13\r91\r90\r90\r90\r22\r12\r300\r34\r21\r9\r8\r7\r"));
  EXPECT_EQ(s->M[0][16], 90);
  EXPECT_EQ(s->M[0][17], 90);
  EXPECT_EQ(s->M[0][18], 90);
  EXPECT_EQ(s->M[0][5], 1200);   // HP sides 12 over attack 2 dice 0
  EXPECT_EQ(s->M[0][6], 30000);
  EXPECT_EQ(s->M[0][4], 3400);
  EXPECT_EQ(s->M[0][7], 900);
  EXPECT_EQ(s->M[0][8], 800);
  EXPECT_EQ(s->M[0][9], 700);
}

TEST_F(MonsterTest, FewerAttacksClearOnlyTheAttackDigits) {
  auto& M = s->M[0];
  M[1] = 608;
  for (int e = 2; e <= 18; ++e) M[e] = 10000 + 1234 + 0 * e;  // every flag and upper field set, attacks 34
  M[10] = 11100 + 34;
  EXPECT_FALSE(monst("7\r2\r"));
  EXPECT_EQ(M[1], 208);
  for (int e = 7; e <= 18; ++e) EXPECT_EQ(scenario::pair(M[e], 0), 0) << e;
  for (int e = 2; e <= 6; ++e) EXPECT_EQ(scenario::pair(M[e], 0), 34) << e;
  EXPECT_EQ(M[7], 11200);
  EXPECT_EQ(M[10], 11100);
  // Attack rows above the number are not drawn and cannot be chosen.
  EXPECT_FALSE(has(0, 10, "10 攻撃力３"));
  EXPECT_TRUE(has(0, 9, "9 攻撃力２") || has(1, 9, "9 攻撃力２"));
}

TEST_F(MonsterTest, FlagsFlipAndFlipBack) {
  for (const char* f : {"14", "15", "16", "17", "26", "27", "28", "29", "30", "31", "37"}) {
    scenario::fillDefaultTables(*s);
    Record before = record(*s, 0);
    EXPECT_FALSE(monst(std::string(f) + "\r"));
    EXPECT_NE(record(*s, 0), before) << f;
    EXPECT_FALSE(monst(std::string(f) + "\r"));
    EXPECT_EQ(record(*s, 0), before) << f;
  }
  EXPECT_FALSE(monst("15\r27\r"));
  EXPECT_EQ(s->M[0][10], 11000);
}

TEST_F(MonsterTest, NamesArePaddedAndCutAtACharacterBoundary) {
  EXPECT_FALSE(monst("1\r\rORC\r"));  // an empty name on an empty slot is asked again
  EXPECT_EQ(s->MX[0][0], "ORC             ");
  EXPECT_FALSE(monst("1\r\r"));  // kept
  EXPECT_EQ(s->MX[0][0], "ORC             ");
  EXPECT_FALSE(monst("1\rABCDEFGHIJKLMNOPQRST\r"));
  EXPECT_EQ(s->MX[0][0], "ABCDEFGHIJKLMNOP");
  EXPECT_FALSE(monst("1\rAあいうえおかきく\r"));  // 17 bytes: the cut leaves the last character whole
  EXPECT_EQ(s->MX[0][0], "Aあいうえおかき ");
}

TEST_F(MonsterTest, ScreenShowsTheRecord) {
  EXPECT_FALSE(monst("23\r99\r"));
  EXPECT_TRUE(has(0, 0, "Monster No    1"));
  EXPECT_EQ(colour(0, 0), 7);
  EXPECT_TRUE(has(40, 2, "23 ＡＣ　    　"));
  EXPECT_TRUE(has(56, 2, "攻撃不能"));
  EXPECT_EQ(colour(56, 2), 6);
  EXPECT_TRUE(has(1, 3, "3 Ｔｙｐｅ  　戦士"));
  EXPECT_TRUE(has(15, 8, " 1 面ダイス 1 個 ＋ 0 "));
  EXPECT_TRUE(has(40, 13, "34 経験値       1 "));
  EXPECT_TRUE(has(40, 14, "35 宝物ランク１ 1 "));
  EXPECT_TRUE(has(40, 15, "36 宝物ランク２ 16 "));
  EXPECT_TRUE(has(1, 22, "Input  1 - 41"));
  // Switched-off fields are greyed and refused.
  EXPECT_EQ(colour(40, 18), 2);  // 39 size: weapon ranges off
  EXPECT_EQ(colour(40, 19), 2);  // 40 picture: pictures off
  Record before = record(*s, 0);
  EXPECT_FALSE(monst("39\r40\r41\r9\r"));
  EXPECT_EQ(record(*s, 0), before);
}

TEST_F(MonsterTest, MovesAndTheEnd) {
  EXPECT_TRUE(monst("88\r1\rLAST\rn\r"));
  EXPECT_EQ(s->MX[119][0], "LAST            ");
  EXPECT_TRUE(monst("88\rX\r1\rFIRST\rNEXT\r"));  // 120, then 1; NEXT typed whole ends
  EXPECT_EQ(s->MX[0][0], "FIRST           ");
  EXPECT_TRUE(monst("J\r0\r121\r7\r1\rSEVEN\r\r"));
  EXPECT_EQ(s->MX[6][0], "SEVEN           ");
}

TEST_F(MonsterTest, PicturesTakeTheirBounds) {
  s->S[60] = 1;
  EXPECT_FALSE(monst("40\r201\r200\r41\r81\r80\r"));
  EXPECT_EQ(s->M[0][19], 20080);
  EXPECT_TRUE(has(66, 19, "200 (C8M.BMP)"));
  EXPECT_TRUE(has(67, 20, "80 (50M.BMP)"));
}

TEST_F(MonsterTest, CopyDeleteInsertMoveRecords) {
  for (int m = 0; m < 120; ++m) s->MX[m][0] = "M" + std::to_string(m + 1);
  // Encounter ranges that do not hold the records moved.
  for (auto& e : s->E) e = {4, 99, 99, 99, 99, 99, 99};
  EXPECT_FALSE(monst("J\r7\r66\r17\r66\r10\r66\r1121\r0"));  // onto itself, cancel, 121 back to the menu
  EXPECT_EQ(s->MX[6][0], "M7");
  EXPECT_FALSE(monst("66\r19\r"));
  EXPECT_EQ(s->MX[8][0], "M1");
  EXPECT_FALSE(monst("J\r4\r66\r2n66\r2Y"));
  EXPECT_EQ(s->MX[3][0], "M5");
  EXPECT_EQ(s->MX[118][0], "M120");
  EXPECT_EQ(s->MX[119][0], "");
  EXPECT_EQ(record(*s, 119)[0], -29999);
  EXPECT_FALSE(monst("J\r1\r66\r3Y"));
  EXPECT_EQ(s->MX[0][0], "");
  EXPECT_EQ(s->MX[1][0], "M1");
  EXPECT_FALSE(monst("66\r5"));  // 5 is ignored
}

// References follow: a companion keeps naming the same monster, an encounter range
// keeps the same monsters; what cannot follow refuses the operation with its reason.
TEST_F(MonsterTest, DeletingAndInsertingKeepReferences) {
  for (int m = 0; m < 120; ++m) s->MX[m][0] = "M" + std::to_string(m + 1);
  for (auto& e : s->E) e = {4, 9, 19, 0, 0, 99, 99};  // 10-20, 1-1, 100-100
  s->M[30][17] = 500;  // monster 31 goes with monster 6 ...
  s->M[30][18] = 5000;  // ... half of the time
  // Deleting monster 4: 10-20 become 9-19, 100 becomes 99, the companion 5.
  EXPECT_FALSE(monst("J\r4\r66\r2Y"));
  EXPECT_EQ(s->E[0][1], 8);
  EXPECT_EQ(s->E[0][2], 18);
  EXPECT_EQ(s->E[14][5], 98);
  EXPECT_EQ(s->M[29][17], 400);
  EXPECT_EQ(s->MX[static_cast<size_t>(s->M[29][17]) / 100][0], "M6");
  // Deleting monster 1 would leave category 2 (1-1) naming another monster: refused.
  auto before = s->M;
  EXPECT_FALSE(monst("J\r1\r66\r2Y"));
  EXPECT_EQ(s->M, before);
  EXPECT_NE(con::rowText(21).find(flow::sjis(u8"カテゴリー2")), std::string::npos);
  // Inserting inside a range would put the new monster into it: refused.
  EXPECT_FALSE(monst("J\r15\r66\r3Y"));
  EXPECT_EQ(s->M, before);
  // Inserting below every range moves them all up.
  s->E[0][3] = s->E[0][4] = 50;
  for (auto& e : s->E) e[3] = e[4] = 50;
  EXPECT_FALSE(monst("J\r2\r66\r3Y"));
  EXPECT_EQ(s->E[3][1], 9);
  EXPECT_EQ(s->E[3][2], 19);
  EXPECT_EQ(s->E[3][3], 51);
  EXPECT_EQ(s->MX[static_cast<size_t>(s->M[30][17]) / 100][0], "M6");
}

// What play never meets cannot hold an operation back: the encounter rows of floors
// past S(28), which the rules editor neither shows nor changes, and references to
// monsters that are still empty. They follow where they can; a range of the deleted
// monster alone becomes a new scenario's range, monster 1 alone.
TEST_F(MonsterTest, WhatPlayNeverMeetsFollowsAndNeverRefuses) {
  // A new scenario: every range is monster 1 alone, every monster empty.
  EXPECT_FALSE(monst("J\r1\r66\r2Y"));
  EXPECT_EQ(con::rowText(21).find(flow::sjis(u8"できません")), std::string::npos);
  for (const auto& e : s->E) EXPECT_EQ((std::array<float, 6>{e[1], e[2], e[3], e[4], e[5], e[6]}), (std::array<float, 6>{}));

  // Three floors: their rows name monsters 2-5 (named), the rows past them monster 1.
  s->S[scenario::codes::kSFloors] = 3;
  for (int m = 0; m < 5; ++m) s->MX[m][0] = "M" + std::to_string(m + 1);
  for (int f = 0; f < 3; ++f) s->E[f] = {4, 1, 4, 1, 4, 1, 4};
  EXPECT_FALSE(monst("J\r1\r66\r2Y"));
  EXPECT_EQ(s->MX[0][0], "M2");
  for (int f = 0; f < 15; ++f) {
    EXPECT_EQ(s->E[f][1], 0) << f;  // 2-5 became 1-4; 1 alone is 1 alone again
    EXPECT_EQ(s->E[f][2], f < 3 ? 3 : 0) << f;
  }
  // A row in use that names a monster of the scenario alone still refuses.
  s->E[1][5] = s->E[1][6] = 1;  // floor 2, category 3: monster 2 ("M3")
  const auto before = s->M;
  const auto names = s->MX;
  EXPECT_FALSE(monst("J\r2\r66\r2Y"));
  EXPECT_NE(con::rowText(21).find(flow::sjis(u8"地下2階の出現モンスター (カテゴリー3) の範囲が変わるので削除できません")),
            std::string::npos);
  EXPECT_EQ(s->M, before);
  EXPECT_EQ(s->MX, names);
  // A row in use naming only empty monsters follows as well: 50-50 deleted becomes 1-1.
  s->E[1][5] = s->E[1][6] = 49;
  s->E[2][3] = 48, s->E[2][4] = 49;  // 49-50: narrowed to 49-49
  EXPECT_FALSE(monst("J\r50\r66\r2Y"));
  EXPECT_EQ(s->E[1][5], 0);
  EXPECT_EQ(s->E[1][6], 0);
  EXPECT_EQ(s->E[2][3], 48);
  EXPECT_EQ(s->E[2][4], 48);
  // Inserting inside a row past the last floor widens it over the new empty monster.
  s->E[9][1] = 0, s->E[9][2] = 3;  // 1-4, unused
  s->E[0] = s->E[1] = s->E[2] = {4, 5, 6, 5, 6, 5, 6};
  EXPECT_FALSE(monst("J\r2\r66\r3Y"));
  EXPECT_EQ(s->E[9][1], 0);
  EXPECT_EQ(s->E[9][2], 4);
  EXPECT_EQ(s->E[0][1], 6);
}

// A floor past S(28) is one play never reaches and the editor never opens: what its
// file names holds no renumbering back, nor does a file there that cannot be read.
// Floors in use still refuse.
TEST_F(MonsterTest, FloorsPastTheFloorCountNeverRefuse) {
  for (int m = 0; m < 10; ++m) s->MX[m][0] = "M" + std::to_string(m + 1);
  s->S[scenario::codes::kSFloors] = 3;
  s->F = {};
  s->F[4][14][0] = 410;  // a monster square of monster 5
  scenario::writeFloorFile(*s, 10);
  std::ofstream("Z-CF.DAT") << "no floor\r\n";
  EXPECT_FALSE(monst("J\r3\r66\r2Y"));
  EXPECT_EQ(con::rowText(21).find(flow::sjis(u8"できません")), std::string::npos);
  EXPECT_EQ(s->MX[2][0], "M4");
  // With ten floors, floor 10 is reached: deleting monster 3 would make its square
  // name another monster.
  s->S[scenario::codes::kSFloors] = 10;
  const auto names = s->MX;
  EXPECT_FALSE(monst("J\r3\r66\r2Y"));
  EXPECT_NE(con::rowText(21).find(flow::sjis(u8"地下10階 (14,4) のモンスター5番の参照があるので削除できません")),
            std::string::npos);
  EXPECT_EQ(s->MX, names);
}

// A floor in use whose name cannot be looked at, or that cannot be opened, refuses as a
// file that cannot be read: only a floor that is not there names nothing, and a look
// that fails cannot tell. So does a folder that cannot be listed for a missing floor's
// other spellings.
TEST_F(MonsterTest, AFloorInUseThatCannotBeLookedAtIsNoMissingOne) {
  for (int m = 0; m < 10; ++m) s->MX[m][0] = "M" + std::to_string(m + 1);
  s->S[scenario::codes::kSFloors] = 10;
  s->F = {};
  s->F[4][14][0] = 410;  // a monster square of monster 5
  scenario::writeFloorFile(*s, 10);
  const auto names = s->MX;
  con::injectNameFault("Z-AF.DAT", EIO);
  EXPECT_FALSE(monst("J\r3\r66\r2Y"));
  con::injectNameFault("", 0);
  EXPECT_NE(con::rowText(21).find(flow::sjis(u8"地下10階のファイルが読めないので削除できません")), std::string::npos);
  EXPECT_EQ(s->MX, names);
  // Floor 1 is missing: its look lists the folder (an open, then the listing).
  for (con::FileCall call : {con::FileCall::Open, con::FileCall::List}) {
    con::injectCallFault(0, EIO, call);
    EXPECT_FALSE(monst("J\r3\r66\r2Y"));
    EXPECT_TRUE(con::callFaultMet());
    con::injectCallFault(-1, 0);
    EXPECT_NE(con::rowText(21).find(flow::sjis(u8"地下1階のファイルが読めないので削除できません")), std::string::npos);
    EXPECT_EQ(s->MX, names);
  }
  // Nothing failing, floor 10 names monster 5 as before.
  EXPECT_FALSE(monst("J\r3\r66\r2Y"));
  EXPECT_NE(con::rowText(21).find(flow::sjis(u8"地下10階 (14,4) のモンスター5番の参照があるので削除できません")),
            std::string::npos);
}

// A companion that comes names an empty monster: deleting it neither refuses nor
// leaves the field naming the monster that moved into its number.
TEST_F(MonsterTest, ACompanionOfAnEmptyMonsterTakesMonsterOne) {
  for (int m = 0; m < 10; ++m) s->MX[m][0] = "M" + std::to_string(m + 1);
  s->M[2][17] = 4000;  // monster 3 goes with monster 41 (empty) ...
  s->M[2][18] = 5000;  // ... half of the time
  EXPECT_FALSE(monst("J\r41\r66\r2Y"));
  EXPECT_EQ(s->M[2][17], 0);
  EXPECT_EQ(s->M[2][18], 5000);
  // With a named monster there it is refused.
  s->M[2][17] = 400;  // monster 5
  EXPECT_FALSE(monst("J\r5\r66\r2Y"));
  EXPECT_NE(con::rowText(21).find(flow::sjis(u8"モンスター3番の共同出現が参照しているので削除できません")), std::string::npos);
  EXPECT_EQ(s->MX[4][0], "M5");
}

// The inserted monster is the default record, its companion monster 1 included, while
// the companions of the moved records follow them.
TEST_F(MonsterTest, AnInsertedMonsterIsTheDefaultRecord) {
  for (int m = 0; m < 119; ++m) s->MX[m][0] = "M" + std::to_string(m + 1);
  s->MX[119][0] = "";
  s->M[3][17] = 200;  // monster 4 goes with monster 3
  EXPECT_FALSE(monst("J\r1\r66\r3Y"));
  EXPECT_EQ(record(*s, 0), (Record(scenario::kDefaultMonsterRecord)));
  EXPECT_EQ(s->MX[0][0], "");
  EXPECT_EQ(s->M[1][17], 100);  // the old monster 1 named itself (companion 1): now 2
  EXPECT_EQ(s->M[4][17], 300);  // monster 4, now 5, still goes with the old monster 3
}


TEST_F(MonsterTest, AliasAndSpellLevels) {
  s->S[44] = 3;
  EXPECT_FALSE(monst("2\rGOBLIN\r5\r4\r3\r6\r10\r9\r"));
  EXPECT_EQ(s->MX[0][1], "GOBLIN          ");
  EXPECT_EQ(s->M[0][7], 3100);
  EXPECT_EQ(s->M[0][8], 9100);
  EXPECT_TRUE(has(15, 5, " 3  レベル"));
}

}  // namespace
}  // namespace editor_test
