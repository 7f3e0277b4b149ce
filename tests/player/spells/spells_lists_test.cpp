// The spell list choice and the caster's spell list, the castability check and the
// payment, in use-count and in points mode.
#include "player/spells/spm.h"
#include "spells_fixture.h"

using namespace player;

class ListTest : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    for (int s = 1; s <= 80; ++s) st->W[s][0] = 1000;  // nothing listable
    st->TT[kTTRow] = 0;
  }
  void know(int s) { scenario::setDigit(st->C[0][kCKnownSpells + (s - 1) / 5], (s - 1) % 5, 1); }
  void listSpell(int s, int level, const std::string& name, int cost = 1, int consequence = 0) {
    defineSpell(s, 1, 1, 1, 1, level, cost, consequence);
    st->WX[s] = name;
  }
  int sps(int askRow, int base) {
    st->TT[kTTListRow] = static_cast<float>(askRow);
    st->TT[kTTListBase] = static_cast<float>(base);
    SPS(*st);
    return whole(st->TT[kTTListBase]);
  }
  int spk(int list, int n) {
    st->TT[kTTListRow] = static_cast<float>(list);
    st->TT[kTTSpellNumber] = static_cast<float>(n);
    SPK(*st);
    return whole(st->TT[kTTSpellNumber]);
  }
  bool spu(int s) {
    st->TT[kTTSpell] = static_cast<float>(s);
    return SPU(*st);
  }
};

TEST_F(ListTest, OneListIsTakenWithoutAQuestionAndListedByLevelThenNumber) {
  listSpell(7, 1, "ヒカリ");
  listSpell(3, 1, "イヤシ");
  listSpell(5, 2, "とても長い名前の呪文です");
  listSpell(9, 1, "シラナイ");  // not known
  for (int s : {3, 5, 7}) know(s);
  st->ZC[0][3] = 3;
  con::testing::clearLog();
  EXPECT_EQ(sps(23, 14), 3);
  EXPECT_EQ(st->TT[kTTListRow], kDivineList);
  EXPECT_FALSE(anyPrinted("どちらの呪文を唱えますか ?"));
  EXPECT_EQ(cells(0, 13, 11), " 1 イヤシ 1");
  EXPECT_EQ(colourAt(0, 13), 7);
  EXPECT_EQ(colourAt(3, 13), 6);
  EXPECT_EQ(colourAt(10, 13), 4);
  EXPECT_EQ(cells(0, 14, 11), " 2 ヒカリ 1");
  EXPECT_EQ(cells(0, 15, 23), " 3 とても長い名前の呪 2");  // cut to 18 bytes
  EXPECT_EQ(con::currentColor(), 6);
  st->ZC[0][2] = 111;
  EXPECT_EQ(spk(kDivineList, 1), 3);
  EXPECT_EQ(spk(kDivineList, 2), 7);
  EXPECT_EQ(spk(kDivineList, 3), 5);
  EXPECT_EQ(spk(kDivineList, 4), 0);
  st->S[39] = 2;  // points: the value shown is the cost
  st->W[5][1] = 7002;
  sps(23, 14);
  EXPECT_EQ(cells(21, 15, 2), " 7");  // after the 18 bytes of the name
  // A cut that falls inside a double-byte character leaves a blank in its place: the
  // level stands in the same column as on every other row.
  listSpell(11, 3, "Aアイウエオカキクケ");
  listSpell(12, 3, "ABCDEFGHIJKLMNOPQRS");
  know(11);
  know(12);
  st->S[39] = 0;
  sps(23, 14);
  EXPECT_EQ(cells(0, 16, 23), " 4 Aアイウエオカキク  3");
  EXPECT_EQ(cells(0, 17, 23), " 5 ABCDEFGHIJKLMNOPQR 3");
}

TEST_F(ListTest, BothListsAskAndTheLayoutFollowsTheRow) {
  listSpell(2, 1, "カミ");
  listSpell(42, 1, "マホウ");
  know(2);
  know(42);
  st->ZC[0][3] = 1;
  st->ZC[0][5] = 1;
  con::testing::type("x2");
  EXPECT_EQ(sps(10, 9), 1);
  EXPECT_EQ(st->TT[kTTListRow], kMagicList);
  EXPECT_TRUE(printed(23, 8, "どちらの呪文を唱えますか ?"));
  EXPECT_TRUE(printed(29, 12, "Hit 1 - 2 Key"));
  EXPECT_EQ(cells(0, 8, 9), " 1 マホウ");
  EXPECT_EQ(cells(23, 10, 10), std::string(10, ' '));
  con::testing::type("1");
  con::testing::clearLog();
  EXPECT_EQ(sps(19, 14), 1);
  EXPECT_EQ(st->TT[kTTListRow], kDivineList);
  EXPECT_TRUE(printed(23, 18, "どちらの呪文を唱えますか ?"));
  EXPECT_TRUE(printed(59, 19, "Hit 1 - 2 Key"));
}

TEST_F(ListTest, NameWidthFollowsTheCountAndNoListableSpellReturnsAtOnce) {
  st->ZC[0][5] = 1;
  con::testing::clearLog();
  EXPECT_EQ(sps(23, 14), 0);  // nothing listable anywhere: no key is waited for
  EXPECT_EQ(con::testing::queuedKeys(), 0u);
  for (int s = 41; s <= 65; ++s) listSpell(s, 1, "ABCDEFGHIJKLMNOPQRST");
  for (int s = 41; s <= 50; ++s) know(s);
  EXPECT_EQ(sps(23, 14), 10);
  EXPECT_EQ(cells(0, 13, 19), " 1 ABCDEFGHIJKLMN 1");  // 25 listable: width 14
  EXPECT_EQ(cells(20, 13, 3), " 9 ");                  // the ninth opens column 2
  // The fixed list has nothing while the other has: the other list's key shows it.
  for (int s = 41; s <= 65; ++s) st->W[s][0] = 1000;
  listSpell(1, 1, "カミ");
  know(1);
  con::testing::type("21");
  EXPECT_EQ(sps(23, 14), 1);
  EXPECT_EQ(st->TT[kTTListRow], kDivineList);
}

TEST_F(ListTest, CastabilityInBothModesAndTheLevelLossGuard) {
  listSpell(1, 1, "A");
  listSpell(2, 2, "B");
  listSpell(3, 3, "C", 1, 1);  // level-losing
  for (int s : {1, 2, 3}) know(s);
  st->ZC[0][2] = 102;          // uses: level 1 two, level 2 none, level 3 one
  st->C[0][kCType] = 201;
  st->L[1][13] = 1;
  st->L[1][14] = 2;            // spell level 3 opens at level 5
  st->C[0][kCFloorLevel] = 4;
  EXPECT_EQ(spk(0, 1), 1);
  EXPECT_EQ(spk(0, 2), 0);
  EXPECT_EQ(spk(0, 3), 0);
  st->C[0][kCFloorLevel] = 5;
  EXPECT_EQ(spk(0, 3), 3);
  st->S[39] = 2;
  st->W[2][1] = 5002;
  st->ZC[0][2] = 5;
  EXPECT_EQ(spk(0, 2), 2);
  st->ZC[0][2] = 4;
  EXPECT_EQ(spk(0, 2), 0);
  EXPECT_EQ(spk(0, 0), 0);
  EXPECT_EQ(spk(0, -1), 0);
}

TEST_F(ListTest, PaymentInUseCountsTakesTheUseAndTheConsequenceNeverBelowLevelOne) {
  listSpell(11, 3, "A");
  listSpell(12, 2, "B", 1, 3);  // forget and lose a level
  know(11);
  know(12);
  st->ZC[0][2] = 321;
  st->C[0][kCFloorLevel] = 3007;
  EXPECT_TRUE(spu(11));
  EXPECT_EQ(st->ZC[0][2], 221);
  EXPECT_TRUE(spu(12));
  EXPECT_EQ(st->ZC[0][2], 211);
  EXPECT_EQ(st->C[0][26], 1);           // spell 12 forgotten, spell 11 kept
  EXPECT_EQ(st->C[0][kCFloorLevel], 3006);
  know(12);
  st->C[0][kCFloorLevel] = 3001;
  EXPECT_TRUE(spu(12));
  EXPECT_EQ(st->C[0][kCFloorLevel], 3001);  // level 1 is the floor of a level loss
  // No use left at the level when the payment comes: nothing is paid.
  know(12);
  st->ZC[0][2] = 201;
  EXPECT_FALSE(spu(12));
  EXPECT_EQ(st->ZC[0][2], 201);
  EXPECT_EQ(st->C[0][26], 11);
}

TEST_F(ListTest, PaymentInPointsTakesTheCostOnlyAndRefusesTooFewPoints) {
  st->S[39] = 2;
  listSpell(45, 1, "A", 7, 3);
  know(45);
  st->ZC[0][4] = 10;
  st->ZC[0][2] = 4;
  st->C[0][kCFloorLevel] = 5;
  EXPECT_TRUE(spu(45));
  EXPECT_EQ(st->ZC[0][4], 3);
  EXPECT_EQ(st->ZC[0][2], 4);
  EXPECT_EQ(st->C[0][kCFloorLevel], 5);
  EXPECT_EQ(st->C[0][32], 10000);  // still known: points mode applies no consequence
  EXPECT_FALSE(spu(45));           // 3 points left, 7 needed
  EXPECT_EQ(st->ZC[0][4], 3);
  EXPECT_FALSE(spu(46));           // not known
}

TEST_F(ListTest, TheSpellUseRuleIsOneReadingEverywhere) {
  // A setting other than 1 and 2 counts as use counts for the capacity, the list and
  // the payment alike.
  st->S[39] = 0;
  st->L[1][0] = 1001;
  st->L[1][13] = 1;
  st->L[1][14] = 1;
  st->C[0][kCType] = 201;
  st->TT[kTTLevel] = 1;
  st->TT[kTTSpmMode] = 1;
  SPM(*st);
  EXPECT_EQ(st->ZC[0][3], 3);  // three uses of level 1, packed
  listSpell(1, 1, "A", 5);
  know(1);
  st->ZC[0][2] = 3;
  EXPECT_EQ(spk(0, 1), 1);
  EXPECT_TRUE(spu(1));
  EXPECT_EQ(st->ZC[0][2], 2);
}
