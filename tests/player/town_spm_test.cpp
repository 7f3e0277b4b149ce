// Spell learning and spell capacity (SPM): the capacity formula in both modes, the
// current values, the learning pass and its message.
#include "player/spells/spm.h"
#include "player_fixture.h"

using namespace player;

namespace {

// Class k with the divine and/or magic spell digits, both lists opening at `start` and
// rising a level every `step` levels.
void spellClass(State& st, int k, bool divine, bool magic, int start, int step) {
  st.L[k][0] = static_cast<float>(1 + (magic ? 100 : 0) + (divine ? 1000 : 0));
  st.L[k][13] = st.L[k][15] = static_cast<float>(start);
  st.L[k][14] = st.L[k][16] = static_cast<float>(step);
}

// Spell s in use with learning rate `rate`, level `level`, school `school`.
void spell(State& st, int s, int level, int rate = 100, int school = 0) {
  st.W[s][0] = static_cast<float>(rate * 10 + 1);
  st.W[s][1] = static_cast<float>(1000 + school * 100 + level);
}

}  // namespace

class SpmTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    for (int s = 1; s <= 80; ++s) st->W[s][0] = 1000;  // nothing learnable unless a test says so
    makeCharacter(0, "A", 10, 10, 1);
  }
  void call(int level, int mode) {
    st->TT[kTTRow] = 0;
    st->TT[kTTLevel] = static_cast<float>(level);
    st->TT[kTTSpmMode] = static_cast<float>(mode);
    SPM(*st);
  }
};

TEST_F(SpmTest, CapacityFollowsTheFormulaInBothModes) {
  struct Case {
    int start, step, highest, level;
    int counts;  // counts-mode maximum
    int points;  // points-mode maximum
  };
  const Case cases[] = {
      {1, 1, 9, 1, 3, 3},        {1, 1, 9, 2, 35, 11},      {1, 1, 9, 3, 357, 26},
      {1, 2, 9, 1, 2, 2},        {1, 2, 9, 2, 3, 3},        {1, 2, 9, 3, 24, 8},
      {1, 2, 9, 4, 35, 11},      {1, 2, 9, 5, 246, 20},     {1, 3, 9, 3, 3, 3},
      {1, 3, 9, 4, 24, 8},       {1, 1, 9, 5, 35799, 83},   // counts never above 9
      {1, 0, 9, 2, 35, 11},                                 // a step of 0 acts as 1
      {1, 1, 3, 9, 999, 54},                                // levels above 3 stay closed
      {3, 1, 9, 2, 0, 0},                                   // one level below the start
      {3, 1, 9, 3, 3, 3},        {1, 1, 9, 0, 0, 0},        // drained to level 0
      {1, 1, 9, 30, 999999999, 405},
  };
  for (const Case& c : cases) {
    for (int mode : {1, 2}) {
      spellClass(*st, 1, true, true, c.start, c.step);
      st->S[44] = st->S[45] = static_cast<float>(c.highest);
      st->S[39] = static_cast<float>(mode);
      for (int z = 2; z <= 5; ++z) st->ZC[0][z] = 0;
      call(c.level, 1);
      const int expected = mode == 1 ? c.counts : c.points;
      EXPECT_EQ(st->ZC[0][3], expected) << "start " << c.start << " step " << c.step << " level "
                                        << c.level << " mode " << mode;
      EXPECT_EQ(st->ZC[0][5], expected) << "magic list, level " << c.level;
      EXPECT_EQ(st->ZC[0][2], expected) << "current follows a maximum raised from 0";
    }
  }
}

TEST_F(SpmTest, CurrentValuesMoveByTheDifference) {
  spellClass(*st, 1, true, false, 1, 1);
  st->S[39] = 1;
  // Drain: maximum 5 and 3 (35) with 0 and 3 left; level 1 gives 3: 0 and 0 left.
  st->ZC[0][3] = 35;
  st->ZC[0][2] = 30;
  call(1, 1);
  EXPECT_EQ(st->ZC[0][3], 3);
  EXPECT_EQ(st->ZC[0][2], 0);
  // Level-up: maximum 5 and 3 with 1 and 3 left; level 3 gives 7, 5, 3: used uses stay used.
  st->ZC[0][3] = 35;
  st->ZC[0][2] = 31;
  call(3, 0);
  EXPECT_EQ(st->ZC[0][3], 357);
  EXPECT_EQ(st->ZC[0][2], 353);

  st->S[39] = 2;
  st->ZC[0][3] = 11;
  st->ZC[0][2] = 4;
  call(3, 1);  // 26 points
  EXPECT_EQ(st->ZC[0][3], 26);
  EXPECT_EQ(st->ZC[0][2], 19);
  st->ZC[0][2] = 3;
  call(2, 1);  // 11 points
  EXPECT_EQ(st->ZC[0][3], 11);
  EXPECT_EQ(st->ZC[0][2], 0);
}

TEST_F(SpmTest, ALearningPassNeverLowersAMaximum) {
  spellClass(*st, 1, true, false, 1, 1);
  st->S[39] = 1;
  st->ZC[0][3] = st->ZC[0][2] = 90000009;  // 9 uses at levels 1 and 8, kept from elsewhere
  call(2, 0);                               // the formula gives 5 and 3
  EXPECT_EQ(st->ZC[0][3], 90000039);
  call(2, 1);  // a recompute follows the formula down
  EXPECT_EQ(st->ZC[0][3], 35);

  st->S[39] = 2;
  st->ZC[0][3] = st->ZC[0][2] = 40;
  call(2, 0);
  EXPECT_EQ(st->ZC[0][3], 40);
  call(2, 1);
  EXPECT_EQ(st->ZC[0][3], 11);
}

TEST_F(SpmTest, ListsTheClassDoesNotUseAreLeftAlone) {
  spellClass(*st, 1, false, true, 1, 1);
  st->S[39] = 1;
  st->ZC[0][2] = 12;
  st->ZC[0][3] = 34;
  st->C[0][24] = 11;
  spell(*st, 2, 1);
  spell(*st, 41, 1);
  call(1, 0);
  EXPECT_EQ(st->ZC[0][2], 12);
  EXPECT_EQ(st->ZC[0][3], 34);
  EXPECT_EQ(st->C[0][24], 11);
  EXPECT_EQ(st->ZC[0][5], 3);
  EXPECT_EQ(knownSpellDigit(*st, 0, 41), 1);

  // A class with no spell list at all: nothing changes, the cursor does not move.
  st->L[1][0] = 10001;
  st->ZC[0][5] = 7;
  con::locate(3, 4);
  call(5, 0);
  EXPECT_EQ(st->ZC[0][5], 7);
  EXPECT_EQ(con::cursorCol(), 3);
  EXPECT_EQ(con::cursorRow(), 4);
}

TEST_F(SpmTest, LearningOpensLevelsByRateSchoolAndKnownDigits) {
  spellClass(*st, 1, true, true, 1, 1);
  st->S[39] = 1;
  spell(*st, 1, 1);         // learnable
  spell(*st, 2, 2);         // level 2: only from character level 2
  spell(*st, 3, 1, 0);      // learning rate 0: never
  spell(*st, 7, 1, 100, 2);  // school 2
  spell(*st, 8, 1, 100, 1);  // school 1
  spell(*st, 45, 1);        // magic list, spell 45 in the ten-thousands digit of C(c,32)
  st->C[0][kCCheck] = 1000;  // divine school 2, magic school 1
  st->S[72] = 1;
  st->S[57] = 1;
  call(1, 0);
  EXPECT_EQ(st->C[0][24], 1);      // spells 1-5: only spell 1
  EXPECT_EQ(st->C[0][25], 10);     // spells 6-10: spell 7 (school 2), not spell 8
  EXPECT_EQ(st->C[0][32], 10000);  // spell 45
  EXPECT_EQ(cells(23, 17, 20), "新しい呪文を習得した");

  // Nothing new to learn: no message, though the cursor still goes to its place.
  con::cls();
  call(1, 0);
  EXPECT_EQ(cells(23, 17, 20), std::string(20, ' '));
  EXPECT_EQ(con::cursorRow(), 17);
  // Level 2 opens spell 2; with S(57) other than 1 the message stands on row 19.
  st->S[57] = 2;
  call(2, 0);
  EXPECT_EQ(st->C[0][24], 11);
  EXPECT_EQ(cells(23, 19, 20), "新しい呪文を習得した");
  // A recompute never learns.
  st->C[0][24] = 0;
  con::cls();
  call(2, 1);
  EXPECT_EQ(st->C[0][24], 0);
  EXPECT_EQ(cells(23, 19, 20), std::string(20, ' '));
}

TEST_F(SpmTest, TheLearningChanceMovesWithTheAbility) {
  spellClass(*st, 1, true, false, 1, 1);
  st->S[39] = 1;
  spell(*st, 1, 1, 40);
  st->TT[kTTAbilityMax] = 20;  // half 10
  // Faith (units pair of C(c,11)) 30: modifier +40, learned when r <= 80; faith 0:
  // modifier -20, learned when r <= 20.
  int learnedHigh = 0, learnedLow = 0;
  for (int n = 0; n < 200; ++n) {
    st->C[0][24] = 0;
    st->C[0][11] = 1030;
    call(1, 0);
    learnedHigh += static_cast<int>(st->C[0][24]);
    st->C[0][24] = 0;
    st->C[0][11] = 1000;
    call(1, 0);
    learnedLow += static_cast<int>(st->C[0][24]);
  }
  EXPECT_GT(learnedHigh, 130);
  EXPECT_LT(learnedLow, 70);
  // Rate 60 and faith 35 (modifier +50): 110, learned every time.
  spell(*st, 1, 1, 60);
  st->C[0][11] = 1035;
  for (int n = 0; n < 50; ++n) {
    st->C[0][24] = 0;
    call(1, 0);
    EXPECT_EQ(st->C[0][24], 1);
  }
}
