// The character editor and the party position: each field lands in its digits of the
// roster row, the ranges ask again, and moving the party moves its members.
#include "tables_fixture.h"

namespace editor_test {
namespace {

class CharacterTest : public TablesTest {};

TEST_F(CharacterTest, EachFieldLandsInItsDigits) {
  struct Case {
    const char* keys;
    int elem;
    float expected;
  };
  const Case cases[] = {
      {"6\r0\r100\r99\r", 2, 2099},               // level 99 under floor 2
      {"7\r0\r1000\r999\r", 4, 999},
      {"7\r1\r", 5, 1},
      {"8\r14\r181\r180\r", 6, 165 * 365 - 32000},
      {"8\r15\r", 6, -32000},
      {"3\r041", 1, 11112},                        // alignment good; 0 and 4 ignored
      {"4\r31", 1, 1312},                          // male
      {"5\r93", 1, 12312},                         // race 3 (row 2)
      {"2\r16\r5\r3\r", 1, 11302},                 // class 5 is not in use; class 3
      {"10\r0\r21\r20\r", 10, 2007},               // ability 0 in the hundreds pair
      {"11\r20\r", 10, 1220},
      {"17\r3\r", 13, 403},
      {"9\r1", 0, 1},
      {"9\r2", 0, 30000},
  };
  for (const Case& c : cases) {
    scenario::fillDefaultTables(*s);
    character(3);
    s->C[3][1] = 11312;   // female, race 1, neutral, class 12
    s->C[3][2] = 2005;
    s->C[3][10] = 1207;
    s->C[3][13] = 409;
    s->G[2][0] = 1;
    s->S[2] = 0;   // races in use
    s->S[34] = 1;  // sexes in use
    auto before = s->C[3];
    EXPECT_FALSE(look(3, c.keys)) << c.keys;
    EXPECT_EQ(s->C[3][c.elem], c.expected) << c.keys;
    for (int k = 0; k < 40; ++k)
      if (k != c.elem && !(c.elem == 4 && k == 5) && !(c.elem == 5 && k == 4) && !(c.elem == 0)) {
        EXPECT_EQ(s->C[3][k], before[k]) << c.keys << " element " << k;
      }
  }
}

TEST_F(CharacterTest, ExperienceGoldAndNames) {
  character(0);
  EXPECT_FALSE(look(0, "19\r-1\r10000000\r9999999.4\r20\r12.5\r"));
  EXPECT_EQ(s->ZC[0][0], 9999999);
  EXPECT_EQ(s->ZC[0][1], 12);  // nearest, halves to even
  EXPECT_FALSE(look(0, "1\rあいうえおかきく\r"));
  EXPECT_EQ(s->CX[0], "あいうえおか");
  EXPECT_FALSE(look(0, "1\rAあいうえおか\r"));  // 13 bytes: the cut keeps whole characters
  EXPECT_EQ(s->CX[0], "Aあいうえお");
  s->CX[1] = "";
  EXPECT_FALSE(look(1, "1\r\rBOB\r"));
  EXPECT_EQ(s->CX[1], "BOB");
}

TEST_F(CharacterTest, AnEmptyRowBecomesACharacter) {
  EXPECT_FALSE(look(5, "9\r1"));
  EXPECT_EQ(s->C[5][0], 1);
  EXPECT_EQ(s->C[5][1], 100);
  EXPECT_EQ(s->C[5][2], 1);
  EXPECT_EQ(s->C[5][4], 1);
  EXPECT_EQ(s->C[5][5], 1);
  EXPECT_TRUE(has(17, 0, "Character  No.  6 "));
  EXPECT_TRUE(has(12, 9, "正常"));
}

TEST_F(CharacterTest, TheScreenShowsTheRecord) {
  character(0);
  s->C[0][0] = 1101;
  s->C[0][14] = 10002;
  s->IX[2][0] = "SWORD";
  s->S[4] = 0;
  EXPECT_FALSE(look(0, ""));
  EXPECT_TRUE(has(1, 1, "1 Name     ALICE"));
  EXPECT_TRUE(has(12, 9, "毒"));
  EXPECT_TRUE(has(19, 9, "麻痺"));
  EXPECT_TRUE(has(40, 7, "24 Item"));
  EXPECT_TRUE(has(54, 7, "SWORD"));
  EXPECT_TRUE(has(32, 23, "Input  0 - 31       0 で戻る"));
  EXPECT_EQ(colour(0, 10), 2);  // ability 0 off: greyed
}

TEST_F(CharacterTest, FieldsThatAreOffOrBeyondTheListAreRefused) {
  character(0);
  s->S[4] = 0;  // ability 0 off
  auto before = s->C[0];
  EXPECT_FALSE(look(0, "10\r25\r32\r36\r"));
  EXPECT_EQ(s->C[0], before);
  EXPECT_TRUE(look(0, "abc\r"));   // a text without a number is 0: back to the list
  EXPECT_FALSE(look(0, "34\r"));  // still sets every ability to the normal maximum
  EXPECT_EQ(s->C[0][10], 2020);
  EXPECT_EQ(s->C[0][13], 2020);
}

// The race-relative maximum counts the race's own value and the sex modifier.
TEST_F(CharacterTest, RaceRelativeBoundsCountTheSexModifier) {
  character(0);
  s->S[14] = 55;          // race value + 5
  s->S[34] = 1;           // sexes in use
  s->S[49] = 5575;        // female: ability 1 (tens digit) +2
  s->G[0][2] = 12;        // race 0's ability 1
  s->C[0][1] = 10100;     // female
  EXPECT_FALSE(look(0, "11\r20\r19\r"));
  EXPECT_EQ(scenario::pair(s->C[0][10], 0), 19);
  bool hinted = false;
  for (const std::string& l : con::testing::log()) hinted |= l == "print 23 22 6 1 - 19 ";
  EXPECT_TRUE(hinted);
  s->S[13] = 53;
  EXPECT_FALSE(look(0, "34\r"));
  EXPECT_EQ(scenario::pair(s->C[0][10], 0), 17);
}

TEST_F(CharacterTest, SpellsItemsAndFullCapacity) {
  character(0);
  s->W[5][0] = 1001;
  s->W[6][0] = 1001;
  s->W[80][0] = 1001;
  EXPECT_FALSE(look(0, "23\r7\r5\r6\r80\r0\r"));  // 7 is not in use
  EXPECT_EQ(s->C[0][24], 10000);
  EXPECT_EQ(s->C[0][25], 1);
  EXPECT_EQ(s->C[0][39], 10000);
  s->IX[3][0] = "AXE";
  s->IX[4][0] = "BOW";
  EXPECT_FALSE(look(0, "24\r121\r2\r3\r25\r4\r26\r3\r"));  // item 2 has no name
  EXPECT_EQ(s->C[0][14], 10003);
  EXPECT_EQ(s->C[0][15], 10004);
  EXPECT_EQ(s->C[0][16], 10003);
  // Emptying a slot closes up the ones behind it.
  EXPECT_FALSE(look(0, "24\r0\r"));
  EXPECT_EQ(s->C[0][14], 10004);
  EXPECT_EQ(s->C[0][15], 10003);
  EXPECT_EQ(s->C[0][16], 0);
  s->S[44] = s->S[45] = 3;
  EXPECT_FALSE(look(0, "21\rY22\rx"));
  EXPECT_EQ(s->ZC[0][2], 999);
  EXPECT_EQ(s->ZC[0][3], 999);
  s->S[39] = 2;
  EXPECT_FALSE(look(0, "22\rY"));
  EXPECT_EQ(s->ZC[0][4], 54);
  EXPECT_EQ(s->ZC[0][5], 54);
}

TEST_F(CharacterTest, BackToTownMovesEveryRow) {
  character(0);
  s->C[0][2] = 3005;
  s->C[0][3] = 20507;
  s->C[7][2] = 2000;
  s->P = {1, 1, 0, 0, 0, 0, 0, 0, 0, 302, 507, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(look(0, "18\rn18\rY"));
  EXPECT_EQ(s->C[0][2], 5);
  EXPECT_EQ(s->C[0][3], 0);
  EXPECT_EQ(s->C[7][2], 0);
  for (int k = 9; k <= 17; ++k) EXPECT_EQ(s->P[k], 0) << k;
  EXPECT_EQ(s->P[18], 8);
  EXPECT_EQ(s->P[0], 1);
}

TEST_F(CharacterTest, PartyFromTheCharacterEditorMovesTheMembers) {
  character(0);
  character(1);
  s->C[0][3] = 20000;  // facing south kept
  s->P[0] = 2, s->P[1] = 1, s->P[2] = 2, s->P[9] = 101, s->P[10] = 0;
  EXPECT_FALSE(look(0, "35\r16\r2\r20\r4\r5\r"));
  EXPECT_EQ(s->P[9], 201);
  EXPECT_EQ(s->P[10], 504);
  EXPECT_EQ(s->C[0][2], 2001);
  EXPECT_EQ(s->C[0][3], 20504);
  EXPECT_EQ(s->C[1][3], 504);
}

TEST_F(CharacterTest, PartyPositionMovesTheMembersAndEndsEffectsInTown) {
  character(0);
  character(2);
  s->S[28] = 3;
  s->P = {2, 1, 3, 0, 0, 0, 0, 0, 0, 102, 0, 5, 5, 5, 5, 5, 5, 5, 9};
  EXPECT_TRUE(party("4\r3\r20\r19\r0\r"));
  EXPECT_EQ(s->P[9], 302);
  EXPECT_EQ(s->P[10], 19);
  EXPECT_EQ(s->C[0][2], 3001);
  EXPECT_EQ(s->C[2][3], 19);
  EXPECT_EQ(s->C[1][2], 0);  // no member
  EXPECT_EQ(s->P[11], 5);
  EXPECT_TRUE(party("0\r"));
  EXPECT_EQ(s->P[9], 2);
  EXPECT_EQ(s->P[10], 0);
  EXPECT_EQ(s->C[0][2], 1);
  EXPECT_EQ(s->C[2][3], 0);
  for (int k = 11; k <= 17; ++k) EXPECT_EQ(s->P[k], 0) << k;
  EXPECT_EQ(s->P[18], 9);
  EXPECT_TRUE(has(23, 7, "パーティの座標はどこにしますか"));
}

}  // namespace
}  // namespace editor_test
