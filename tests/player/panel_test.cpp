// The party panel and its member numbers.
#include "player_fixture.h"

using namespace player;

// Party slot n is drawn on row kTTPanelRow + n: with base 15, ALICE is on row 16 and BOB, roster
// row 3 but slot 2, on row 17.
TEST_F(PlayerTest, PanelRowPutsEveryFieldAtItsColumn) {
  makeCharacter(0, "ALICE", 7, 1234, 0);
  makeCharacter(3, "BOB", 1234, 9999, 1);
  st->LX[0] = "戦士";
  st->LX[1] = "僧侶";
  st->C[3][kCType] = 101;            // good
  st->C[3][kCAcBonus] = 13;          // AC 10 - 13 = -3
  makeParty({0, 3});
  st->TT[kTTPanelRow] = 15;
  // Filling the row first shows how far the panel's print reaches: a cell it leaves alone still
  // reads x.
  con::printAt(0, 17, std::string(80, 'x'));
  HYOJI(*st);
  // Widths are CP932 bytes, two for each full-width character: name at 13, alignment at 31, class
  // at 35, AC at 49, HP at 55. makeParty left the position at 0, so the condition cells stay
  // blank.
  EXPECT_EQ(cells(0, 16, 79), std::string(13, ' ') + "ALICE" + std::string(13, ' ') + "Ｎ" + "  " +
                                  "戦士" + std::string(10, ' ') + " 10 " + "  " + "   7" + " /" +
                                  " 1234 " + std::string(12, ' '));
  EXPECT_EQ(cells(31, 17, 2), "Ｇ");
  EXPECT_EQ(cells(49, 17, 3), "-3 ");
  EXPECT_EQ(cells(55, 17, 12), "1234 / 9999 ");
  EXPECT_EQ(cells(79, 17, 1), "x");  // 79 blanks only
  EXPECT_EQ(colourAt(13, 16), 6);
  EXPECT_EQ(con::currentColor(), 6);
}

TEST_F(PlayerTest, PanelFiguresTooWideForTheirColumnsAreBounded) {
  // A damaged roster's figures: each stays in its columns, the condition in its own.
  struct Case {
    // AC has six columns, HP four, the maximum six after a leading blank. In the first case 10 -
    // 1.7e7 is cut to -99999 and the HP to 9999, which together read -999999999.
    float acBonus, hp, max;
    const char* figures;  // columns 49 to 72
  } cases[] = {
      {1.7e7f, 16777216, 16777216, "-999999999 / 999999 正常"},
      {-1.7e7f, -16777216, 1e30f, " 99999-999 / 1E+30  正常"},  // the printed form fits
      {-123456, 12345, 1234567, " 99999" "9999 /" " 999999 " "正常"},
  };
  st->LX[0] = "戦士";
  st->TT[kTTPanelRow] = 15;
  for (const Case& c : cases) {
    makeCharacter(0, "ボルグ");
    st->C[0][kCAcBonus] = c.acBonus;
    st->C[0][kCHp] = c.hp;
    st->C[0][kCMaxHp] = c.max;
    makeParty({0});
    // Must follow makeParty, which clears all of P; at position 0 the condition words would be
    // blank.
    st->P[kPPosition] = 100;
    HYOJI(*st);
    EXPECT_EQ(cells(49, 16, 24), c.figures) << c.acBonus;
  }
}

TEST_F(PlayerTest, PanelOmitsAlignmentWithoutAlignmentsAndConditionsInTown) {
  makeCharacter(0, "A");
  st->C[0][kCStatus] = 1001;
  makeParty({0});
  st->S[3] = 0;
  st->TT[kTTPanelRow] = 3;
  HYOJI(*st);
  EXPECT_EQ(cells(31, 4, 2), "  ");
  EXPECT_EQ(cells(68, 4, 11), std::string(11, ' '));
}

TEST_F(PlayerTest, PanelConditionWordsInTheDungeon) {
  // Columns 68 (the poison mark), 69-72 and 73-76 (the words).
  struct Case { int status; const char* mark; const char* first; const char* second; };
  // The digits combine: thousands 1 is poison with its mark, hundreds 1 paralysis, ten-thousands 1
  // stone. 1101 thus fills both word fields, while 11 shows no word, not even 正常.
  const Case cases[] = {
      {1, " ", "正常", "    "},   {11, " ", "    ", "    "},    {101, " ", "麻痺", "    "},
      {1001, "-", "毒  ", "    "}, {1011, "-", "毒  ", "    "}, {1101, "-", "毒  ", "麻痺"},
      {10000, " ", "石化", "    "}, {11001, " ", "毒  ", "石化"}, {20000, " ", "死亡", "    "},
      {25000, " ", "霊魂", "    "}, {30000, " ", "消失", "    "},
  };
  st->TT[kTTPanelRow] = 15;
  for (const Case& c : cases) {
    makeCharacter(0, "A");
    st->C[0][kCStatus] = static_cast<float>(c.status);
    makeParty({0});
    st->P[kPPosition] = 100;
    HYOJI(*st);
    EXPECT_EQ(cells(68, 16, 11), std::string(c.mark) + c.first + c.second + "  ") << c.status;
  }
}

TEST_F(PlayerTest, HpRefreshSkipsDungeonFirstModeAndRewritesTheWorstConditions) {
  makeCharacter(0, "A", 5, 10);
  makeCharacter(1, "B", 3, 10);
  makeParty({0, 1});
  st->P[kPPosition] = 100;
  st->TT[kTTPanelRow] = 15;
  HYOJI(*st);
  st->C[0][kCHp] = 4;
  st->C[0][kCStatus] = 101;      // a lesser condition stays as drawn
  st->C[1][kCHp] = 0;
  st->C[1][kCStatus] = 20000;
  st->TT[kTTDisplayMode] = kDisplayDungeonFirst;
  // The refresh draws nothing in this mode, so the 5 from the full draw still stands.
  HYOJI1(*st);
  EXPECT_EQ(cells(55, 16, 4), "   5");
  st->TT[kTTDisplayMode] = kDisplayOverlay;
  HYOJI1(*st);
  EXPECT_EQ(cells(55, 16, 4), "   4");
  EXPECT_EQ(cells(69, 16, 4), "正常");
  EXPECT_EQ(cells(55, 17, 4), "   0");
  EXPECT_EQ(cells(69, 17, 8), "死亡    ");
}

TEST_F(PlayerTest, MemberNumbersFollowTheBaseRow) {
  makeCharacter(0, "A");
  makeCharacter(1, "B");
  makeParty({0, 1});
  st->TT[kTTPanelRow] = 13;
  HYOJI3(*st);
  EXPECT_EQ(cells(10, 14, 1), "1");
  EXPECT_EQ(cells(10, 15, 1), "2");
  EXPECT_EQ(colourAt(10, 14), 7);
  EXPECT_EQ(con::currentColor(), 6);
  makeParty({});
  // The earlier call left colour 6, so another colour is set to prove that an empty party also
  // ends with 6.
  con::color(3);
  HYOJI3(*st);
  EXPECT_EQ(con::currentColor(), 6);
}
