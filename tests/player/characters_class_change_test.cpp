// The class change: the eligible classes, the price of the change by the rules, and the
// combat values rebuilt afterwards.
#include "characters_fixture.h"

using namespace player;

class ClassChangeTest : public CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    makeCharacter(0, "A");
    st->C[0][2] = 7;  // level 7
    st->ZC[0][0] = 101;
    st->S[68] = 50;
    st->S[63] = 0;
  }
  // Changes row 0 to class number n (typed as shown, k + 1).
  void change(int n) { train("2" "1\r" "5" + std::to_string(n) + "\r" "x" "0" "0\r" "0"); }
  void know(int s) { scenario::setDigit(st->C[0][kCKnownSpells + (s - 1) / 5], (s - 1) % 5, 1); }
};

TEST_F(ClassChangeTest, PriceOfTheChange) {
  st->C[0][14] = 12005;
  st->C[0][15] = 1007;
  st->C[0][16] = 3;
  st->C[0][6] = -31000;
  change(2);
  EXPECT_EQ(st->C[0][1], 201);
  EXPECT_EQ(st->ZC[0][0], 50);
  EXPECT_EQ(st->C[0][2], 1);
  EXPECT_EQ(st->C[0][6], -31000);  // no years added
  EXPECT_EQ(st->C[0][14], 10005);
  EXPECT_EQ(st->C[0][15], 7);
  EXPECT_EQ(st->C[0][16], 3);
  EXPECT_TRUE(printedAt(29, 23, "Hit Any Key"));
}

TEST_F(ClassChangeTest, SpellsLearnedBeforeFollowTheRule) {
  struct Case { int keep; int mode; int32_t cur3, max3, cur5, max5; int32_t want2, want3, want4, want5; bool forgets; };
  const Case cases[] = {
      {0, 1, 5, 5, 0, 0, 0, 0, 0, 0, true},        // forgotten
      {1, 1, 7, 9, 0, 0, 103, 103, 0, 0, false},   // counted anew: three of level 1, one of level 3
      {1, 2, 9, 9, 15, 31, 4, 4, 15, 15, false},   // points halved, then current = maximum
      {2, 2, 3, 9, 15, 31, 9, 9, 31, 31, false},   // kept, current restored
  };
  for (const Case& c : cases) {
    SetUp();
    st->S[29] = static_cast<float>(c.keep);
    st->S[39] = static_cast<float>(c.mode);
    for (int s : {1, 2, 3}) st->W[s][1] = 1001;
    st->W[4][1] = 1003;
    for (int s : {1, 2, 3, 4}) know(s);
    st->ZC[0][2] = c.cur3;
    st->ZC[0][3] = c.max3;
    st->ZC[0][4] = c.cur5;
    st->ZC[0][5] = c.max5;
    change(4);  // to the thief: no spell list of its own
    EXPECT_EQ(st->ZC[0][2], c.want2) << c.keep << "/" << c.mode;
    EXPECT_EQ(st->ZC[0][3], c.want3) << c.keep << "/" << c.mode;
    EXPECT_EQ(st->ZC[0][4], c.want4) << c.keep << "/" << c.mode;
    EXPECT_EQ(st->ZC[0][5], c.want5) << c.keep << "/" << c.mode;
    EXPECT_EQ(st->C[0][kCKnownSpells] == 0, c.forgets) << c.keep;
  }
}

TEST_F(ClassChangeTest, ADivineClassStartingAtLevelOneGetsTwoUses) {
  st->S[29] = 0;
  st->L[1][13] = 1;
  change(2);
  EXPECT_EQ(st->ZC[0][2], 2);
  EXPECT_EQ(st->ZC[0][3], 2);
  EXPECT_EQ(st->ZC[0][5], 0);
}

TEST_F(ClassChangeTest, RefusedAnswersAskAgainAndZeroLeaves) {
  st->S[3] = 1;
  st->L[2][10] = 1;   // the mage refuses neutral characters
  st->L[3][0] = 10;   // the thief is not in use
  st->L[1][4] = 11;   // the priest asks for 11 in ability 3
  train("2" "1\r" "5" "1\r" "3\r" "4\r" "2\r" "16\r" "abc\r" "0\r" "0");
  EXPECT_EQ(st->C[0][1], 200);
  EXPECT_EQ(st->ZC[0][0], 101);
  EXPECT_FALSE(printedAt(14, 11, " 2"));  // the priest is not listed
  EXPECT_TRUE(printedAt(14, 10, " 1"));   // the present class is, when it qualifies
}

TEST_F(ClassChangeTest, AbilitiesReturnToTheRaceKeepingTheFlag) {
  st->S[12] = 1;
  st->S[2] = 0;
  st->C[0][1] = 1200;  // race 1
  st->G[1][1] = 9;
  st->G[1][2] = 3;
  for (int a = 3; a <= 8; ++a) st->G[1][a] = 8;
  st->C[0][10] = 11512;
  makeParty({0});
  st->C[0][14] = 1005;  // armour worn: AC 10 - 3
  st->I[5][0] = 4701;
  CCHEC3(*st);
  ASSERT_EQ(st->A[0][kAArmour], 7);
  change(4);
  EXPECT_EQ(st->C[0][10], 10903);
  EXPECT_EQ(st->C[0][11], 808);
  EXPECT_EQ(st->A[0][kAArmour], 10);  // the armour taken off is seen by the combat values
}
