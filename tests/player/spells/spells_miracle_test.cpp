// The miracles: the party-wide kinds, the town rule, the member choice, the one-member
// kinds, the ability raises, the class changes and the user's death or loss; and the
// miracle choice in its three modes.
#include "player/spells/spm.h"
#include "spells_fixture.h"

using namespace player;
using scenario::pair;

class MiracleTest : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    st->P[kPPosition] = 200;  // floor 2
  }
  void work(int kind, int slot = 0, int casterRow = 0) {
    st->TT[kTTMiracleKind] = static_cast<float>(kind);
    st->TT[kTTMiracleSlot] = static_cast<float>(slot);
    st->TT[kTTCaster] = static_cast<float>(casterRow * 100);
    MIRACLE(*st);
  }
};

TEST_F(MiracleTest, PartyWideKinds) {
  makeGroup(0, 5, 3, 10);
  makeGroup(2, 6, 2, 10);
  monsters.H[0][0][1] = 0;       // slain earlier this round: not credited again
  st->M[5][0] = -29990;
  st->M[6][0] = -29980;
  work(1, 0, 2);
  EXPECT_EQ(st->C[2][7], 4);
  EXPECT_EQ(st->ZT[1], 2 * 10 + 2 * 20);
  EXPECT_EQ(monsters.H[0][2][8], 6);
  for (int g = 0; g < 4; ++g) EXPECT_EQ(monsters.MK[g], 0);

  st->A[1][kAArmour] = 10;
  work(2);
  work(2);
  EXPECT_EQ(st->A[1][kAArmour], -30);

  st->C[0][kCStatus] = 11111;
  st->C[1][kCStatus] = kStatusDead;
  st->C[1][kCHp] = 0;
  work(3);
  work(4);
  EXPECT_EQ(st->C[0][kCStatus], 1);
  EXPECT_EQ(st->C[0][kCHp], 20);
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);
  EXPECT_EQ(st->C[1][kCHp], 0);

  st->ZC[1][2] = 1;
  st->ZC[1][3] = 33;
  st->ZC[1][5] = 7;
  work(5);
  EXPECT_EQ(st->ZC[1][2], 33);
  EXPECT_EQ(st->ZC[1][4], 7);

  makeGroup(1, 7, 1, 10);
  monsters.H[1][0][3] = 120;
  work(6);
  EXPECT_EQ(monsters.H[1][0][3], 121);
}

TEST_F(MiracleTest, InTownKindsOneTwoSixAndNineDoNothingAndKindZeroNever) {
  st->P[kPPosition] = 0;
  makeGroup(0, 5, 1, 10);
  st->A[0][kAArmour] = 10;
  for (int kind : {1, 2, 6, 9}) work(kind);
  EXPECT_EQ(monsters.H[0][0][1], 10);
  EXPECT_EQ(monsters.H[0][0][3], 0);
  EXPECT_EQ(st->A[0][kAArmour], 10);
  EXPECT_EQ(partySize(*st), 3);
  st->TT[kTTOutcome] = 5;
  st->P[kPPosition] = 200;
  work(0);                 // no miracle has kind 0, in town or out of it
  work(39);
  EXPECT_EQ(monsters.H[0][0][1], 10);
  EXPECT_EQ(st->C[0][kCStatus], 1);
  EXPECT_EQ(st->TT[kTTOutcome], 5);
  st->C[2][kCStatus] = 101;
  work(9);
  EXPECT_EQ(st->TT[kTTOutcome], kOutcomeTown);
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 1}));  // the paralysed stays out
  EXPECT_TRUE(miracleAllowedOutOfCombat(*st, 9) == false);  // now in town
  EXPECT_FALSE(miracleAllowedOutOfCombat(*st, 1));
  EXPECT_TRUE(miracleAllowedOutOfCombat(*st, 7));
}

TEST_F(MiracleTest, MemberChoiceListsThePartyAndIgnoresKeysOfGreyedMembers) {
  st->C[2][kCStatus] = kStatusDead;
  con::testing::type("93x0");  // 9 out of range, 3 greyed, x no digit, 0 ends
  work(10);
  EXPECT_EQ(st->C[0][kCMaxHp], 20);
  EXPECT_EQ(st->C[1][kCMaxHp], 12);
  EXPECT_EQ(con::testing::queuedKeys(), 0u);
  con::testing::type("2");
  con::testing::clearLog();
  work(10);
  EXPECT_EQ(st->C[1][kCMaxHp], 13);
  EXPECT_EQ(st->C[1][kCHp], 5);
  EXPECT_TRUE(printed(27, 8, "Hit 0 - 3 Key", 6));
  EXPECT_TRUE(printed(23, 7, "だれのＨＰの上限を増しますか ?"));
  EXPECT_TRUE(printed(25, 11, " 1   アキラ", 6));
  EXPECT_TRUE(printed(25, 13, " 3   ケイ", 2));
  for (int row = 6; row <= 16; ++row) EXPECT_EQ(cells(19, row, 50), std::string(50, ' '));
  work(10, 3);  // a preselected slot is taken without the status rule
  EXPECT_EQ(st->C[2][kCMaxHp], 9);
}

TEST_F(MiracleTest, ReviveYouthAndTheRaisesHeldToTheLimit) {
  st->C[2][kCStatus] = kStatusSpirit;
  st->C[2][kCHp] = 0;
  work(7, 1);  // always asks; the only candidate is taken at once
  EXPECT_EQ(st->C[2][kCStatus], 1);
  EXPECT_EQ(st->C[2][kCHp], 1);
  st->C[1][kCStatus] = kStatusLost;
  work(7);     // nobody to revive
  EXPECT_EQ(st->C[1][kCStatus], kStatusLost);

  st->C[0][kCAge] = -31635;
  work(8, 1);
  EXPECT_EQ(st->C[0][kCAge], -32000);
  work(8, 1);
  EXPECT_EQ(st->C[0][kCAge], -32000);

  st->S[14] = 18;                     // absolute limit
  st->C[0][kCAbilities] = 11712;      // flag, vitality 17, health 12
  work(11, 1);
  EXPECT_EQ(st->C[0][kCAbilities], 11812);
  work(11, 1);
  EXPECT_EQ(st->C[0][kCAbilities], 11812);  // at the limit
  st->S[14] = 55;
  st->S[2] = 0;                       // races: 12 + sex modifier + 55 - 50
  st->S[34] = 1;
  st->G[0][1] = 12;
  st->S[47] = 5556;                   // vitality modifier +1 for sex 0
  st->C[0][kCAbilities] = 11712;
  work(11, 1);
  work(11, 1);
  EXPECT_EQ(st->C[0][kCAbilities], 11812);
  st->S[14] = 200;                    // a limit beyond the pair never carries
  st->C[0][kCAbilities] = 19999;
  work(12, 1);
  work(11, 1);
  EXPECT_EQ(st->C[0][kCAbilities], 19999);
  st->S[5] = 0;                       // health off: it mirrors vitality
  st->C[0][kCAbilities] = 1010;
  work(11, 1);
  EXPECT_EQ(st->C[0][kCAbilities], 1111);
}

TEST_F(MiracleTest, ClassChangeForgetsSpellsKeepsItemsAndRelearns) {
  st->S[29] = 0;
  st->L[1][13] = 1;
  st->L[1][14] = 1;
  st->C[0][kCFloorLevel] = 2003;
  st->C[0][14] = 1005;  // equipped
  st->C[0][15] = 2006;  // cursed
  st->C[0][24] = 11;
  st->ZC[0][2] = st->ZC[0][3] = 5;
  work(20, 1);          // class 1, the divine class
  EXPECT_EQ(whole(st->C[0][kCType]) % 100, 1);
  EXPECT_EQ(st->C[0][14], 1005);
  EXPECT_EQ(st->C[0][15], 2006);
  EXPECT_EQ(st->C[0][25], 0);
  EXPECT_EQ(st->ZC[0][4], 0);
  EXPECT_GT(st->ZC[0][3], 0);  // relearning for levels 2 and 3 rebuilt the capacity
  EXPECT_EQ(st->TT[kTTLevel], 3);

  st->S[36] = 1;
  work(21, 1);
  EXPECT_EQ(whole(st->C[0][kCType]) % 100, 1);
  st->S[36] = 0;
  work(24, 1);          // class 5 is not in use
  EXPECT_EQ(whole(st->C[0][kCType]) % 100, 1);
  for (int k = 0; k < 4; ++k) st->L[k][0] = k == 3 ? 11 : 10;
  work(34, 1);
  EXPECT_EQ(whole(st->C[0][kCType]) % 100, 3);
}

TEST_F(MiracleTest, ClassChangeRebuildsCountsByLevelOrPointsThroughTheLearning) {
  st->S[29] = 1;
  st->C[1][kCFloorLevel] = 1;
  for (int s : {1, 2, 3, 6}) st->W[s][1] = 1000 + (s == 6 ? 2 : 1);
  st->C[1][24] = 111;  // spells 1, 2, 3
  st->C[1][25] = 1;    // spell 6
  work(19, 2);         // class 0 has no spells
  EXPECT_EQ(st->ZC[1][2], 13);
  EXPECT_EQ(st->ZC[1][3], 13);
  // Under spell points the capacity comes from the class's own rule at the level.
  st->S[39] = 2;
  st->L[1][13] = 1;
  st->L[1][14] = 1;
  st->C[1][kCFloorLevel] = 2;
  st->ZC[1][2] = st->ZC[1][3] = 13;
  work(20, 2);
  st->TT[kTTRow] = 1;
  st->TT[kTTLevel] = 2;
  st->TT[kTTSpmMode] = 1;
  const int32_t got = st->ZC[1][3];
  SPM(*st);
  EXPECT_EQ(st->ZC[1][3], got);
  EXPECT_NE(got, 13);
}

TEST_F(MiracleTest, DeathKeepsTheHpAndLossLeavesTheParty) {
  st->A[2][kAArmour] = 4;
  work(37, 2);
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);
  EXPECT_EQ(st->C[1][kCHp], 5);
  work(38, 0);
  EXPECT_EQ(partySize(*st), 3);
  st->C[1][kCFloorLevel] = 2004;
  work(38, 2);
  EXPECT_EQ(st->C[1][kCStatus], kStatusLost);
  EXPECT_EQ(st->C[1][kCFloorLevel], 0);
  EXPECT_EQ(st->C[1][kCHp], 0);
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(st->A[1][kAArmour], 4);
  EXPECT_EQ(st->A[2][kAArmour], 0);
}

// ---- the miracle choice -----------------------------------------------------------

TEST_F(MiracleTest, ChoiceFixedAndDrawnShowNothing) {
  defineSpell(30, 15, 1, 7);
  st->TT[2] = 42;
  st->TT[kTTMiracleSpell] = 30;
  con::testing::clearLog();
  MRCH(*st);
  EXPECT_EQ(st->TT[kTTMiracleKind], 7);
  EXPECT_EQ(st->TT[2], 42);
  st->S[4] = 0;            // vitality off: kind 11 is never drawn
  st->L[14][0] = 11110;    // class 14 not in use: kind 33 never
  defineSpell(30, 15, 2, 33);
  for (int n = 0; n < 400; ++n) {
    MRCH(*st);
    const int k = whole(st->TT[kTTMiracleKind]);
    ASSERT_TRUE(k >= 1 && k <= 33 && k != 11 && k != 33 && !(k >= 23 && k <= 32)) << k;
  }
  EXPECT_FALSE(anyPrinted(""));
  defineSpell(30, 15, 1, 40);  // damaged records: no miracle, no endless draw
  MRCH(*st);
  EXPECT_EQ(st->TT[kTTMiracleKind], 0);
  defineSpell(30, 15, 3, 0, 3);
  MRCH(*st);
  EXPECT_EQ(st->TT[kTTMiracleKind], 0);
}

TEST_F(MiracleTest, ChoiceOffersKindsAndReadsTheAnswer) {
  defineSpell(30, 15, 3, 3, 3);
  st->TT[kTTMiracleSpell] = 30;
  st->TT[6] = 9;
  con::testing::type("0\r4\rx\r1.5\r");
  con::testing::clearLog();
  MRCH(*st);
  EXPECT_EQ(st->TT[kTTMiracleKind], 2);
  EXPECT_EQ(st->TT[2], 1);
  EXPECT_EQ(st->TT[4], 3);
  EXPECT_EQ(st->TT[5], 0);
  EXPECT_EQ(st->TT[6], 0);
  EXPECT_EQ(cells(25, 11, 28), "モンスターをすべて消滅させる");
  EXPECT_EQ(cells(21, 13, 3), " 3 ");
  EXPECT_EQ(cells(25, 9, 6), "1 - 3 ");
  EXPECT_EQ(countPrinted("呪文の効果はどれにしますか ?  "), 4);

  defineSpell(30, 15, 3, 36, 5);
  st->LX[0] = "セン";
  for (int n = 0; n < 30; ++n) {
    con::testing::type("5\r");
    MRCH(*st);
    std::vector<int> offers;
    for (int i = 1; i <= 5; ++i) offers.push_back(whole(st->TT[1 + i]));
    std::sort(offers.begin(), offers.end());
    ASSERT_TRUE(std::adjacent_find(offers.begin(), offers.end()) == offers.end());
    for (int k : offers) ASSERT_TRUE(k <= 10 || k >= 34 || (k >= 11 && k <= 18) || k == 19 || (k >= 20 && k <= 22)) << k;
    EXPECT_EQ(st->TT[kTTMiracleKind], st->TT[6]);
  }
}

TEST_F(MiracleTest, AnItemsMiracleSpellFollowsTheRefusalsAndTheAntiMagicTest) {
  defineSpell(30, 15, 1, 9);          // everyone to town
  st->P[kPPosition] = 0;
  itemSpellMiracle(*st, 30, 1);
  EXPECT_EQ(partySize(*st), 3);       // kind 9 refused in town
  EXPECT_EQ(st->TT[kTTRow], 1);
  defineSpell(30, 15, 1, 10);
  st->P[kPPosition] = 200;
  st->P[kPSquare] = 305;
  st->F[3][5][0] = 105;               // anti-magic square
  con::testing::type("2");
  itemSpellMiracle(*st, 30, 0);
  EXPECT_EQ(st->C[1][kCMaxHp], 12);
  EXPECT_EQ(con::testing::queuedKeys(), 1u);
  st->F[3][5][0] = 0;
  itemSpellMiracle(*st, 30, 0);
  EXPECT_EQ(st->C[1][kCMaxHp], 13);
  defineSpell(30, 15, 1, 1);          // kind 1 is refused out of combat
  makeGroup(0, 5, 1, 10);
  itemSpellMiracle(*st, 30, 0);
  EXPECT_EQ(monsters.H[0][0][1], 10);
}

TEST_F(MiracleTest, EachAbilityKindRaisesItsOwnPairAndEachClassKindNamesItsClass) {
  st->S[14] = 30;
  for (int kind = 11; kind <= 18; ++kind) {
    const int a = kind - 11;
    for (int e = 10; e <= 13; ++e) st->C[0][e] = 1010;
    work(kind, 1);
    for (int b = 0; b < 8; ++b) {
      const int value = pair(st->C[0][10 + b / 2], b % 2 == 0 ? 2 : 0);
      EXPECT_EQ(value, b == a ? 11 : 10) << kind << " ability " << b;
    }
  }
  for (int x = 0; x < 15; ++x) st->L[x][0] = 10001;  // every class in use, no spells
  for (int kind = 19; kind <= 33; ++kind) {
    work(kind, 2);
    EXPECT_EQ(whole(st->C[1][kCType]), 200 + kind - 19) << kind;
  }
  for (int kind : {35, 36}) {
    work(kind, 2);
    const int x = whole(st->C[1][kCType]) % 100;
    EXPECT_TRUE(kind == 35 ? (x >= 4 && x <= 9) : (x >= 10 && x <= 13)) << kind << " " << x;
  }
  st->L[10][0] = st->L[11][0] = st->L[12][0] = st->L[13][0] = 11100;  // none in use
  st->C[1][kCType] = 214;
  work(36, 2);
  EXPECT_EQ(whole(st->C[1][kCType]), 214);
}
