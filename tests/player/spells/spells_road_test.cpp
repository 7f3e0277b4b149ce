// Whole casts as the callers make them: the list, the number, the check, the payment
// and the spell; and a miracle spell in each of its three choice modes.
#include "player/spells/spm.h"
#include "spells_fixture.h"

using namespace player;

class RoadTest : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    for (int s = 1; s <= 80; ++s) st->W[s][0] = 1000;
    st->L[1][0] = 1001;  // divine class, learning from level 1, a level a step
    st->L[1][13] = 1;
    st->L[1][14] = 1;
    st->C[0][kCType] = 201;
    st->P[kPPosition] = 200;
  }
  void know(int s) { scenario::setDigit(st->C[0][kCKnownSpells + (s - 1) / 5], (s - 1) % 5, 1); }
  void capacity(int level) {
    st->TT[kTTRow] = 0;
    st->TT[kTTLevel] = static_cast<float>(level);
    st->TT[kTTSpmMode] = 1;
    SPM(*st);
  }
  // The camp's cast: list on rows 13-20, number n, check, payment, spell.
  bool campCast(int n, int target) {
    st->TT[kTTRow] = 0;
    st->TT[kTTListRow] = 23;
    st->TT[kTTListBase] = 14;
    SPS(*st);
    if (n < 1 || n > st->TT[kTTListBase]) return false;
    st->TT[kTTSpellNumber] = static_cast<float>(n);
    SPK(*st);
    const int s = whole(st->TT[kTTSpellNumber]);
    if (s == 0) return false;
    st->TT[kTTSpell] = static_cast<float>(s);
    if (!SPU(*st)) return false;
    st->TT[kTTCastMode] = static_cast<float>(s);
    st->TT[kTTCaster] = static_cast<float>(0 * 100 + target);
    SPL(*st);
    return true;
  }
};

TEST_F(RoadTest, AHealAndACureFromTheCampInUseCounts) {
  defineSpell(1, 1, 2, 99, 0);  // full heal, one member
  defineSpell(2, 2, 2, 1);      // cure poison
  st->WX[1] = "イヤシ";
  st->WX[2] = "ゲドク";
  know(1);
  know(2);
  capacity(1);
  ASSERT_EQ(st->ZC[0][2], 3);
  st->C[1][kCStatus] = 1001;
  con::testing::clearLog();
  ASSERT_TRUE(campCast(1, 1));
  EXPECT_EQ(st->C[1][kCHp], 12);
  EXPECT_TRUE(printed(24, 14, "アキラ は イヤシ を唱えた", 5));
  EXPECT_TRUE(printed(24, 16, "ベン は HP が  7  だけ回復した", 5));
  ASSERT_TRUE(campCast(2, 1));
  EXPECT_EQ(st->C[1][kCStatus], 1);
  EXPECT_TRUE(printed(24, 16, "ベン は回復した", 5));
  EXPECT_EQ(st->ZC[0][2], 1);
  // The list stays on rows 13-20; the message rows are blank after the spell.
  EXPECT_EQ(cells(0, 13, 9), " 1 イヤシ");
  EXPECT_EQ(cells(19, 14, 50), std::string(50, ' '));
  EXPECT_EQ(cells(19, 16, 50), std::string(50, ' '));
  ASSERT_TRUE(campCast(1, 1));
  EXPECT_FALSE(campCast(1, 1));  // no use left at level 1
}

TEST_F(RoadTest, PointsWithALevelLosingSpell) {
  st->S[39] = 2;
  defineSpell(3, 16, 2, 30, 1, 1, 2, 1);  // light, cost 2, loses a level
  know(3);
  st->C[0][kCFloorLevel] = 2004;
  capacity(4);
  const int32_t points = st->ZC[0][2];
  ASSERT_TRUE(campCast(1, 0));
  EXPECT_EQ(st->ZC[0][2], points - 2);
  EXPECT_EQ(st->C[0][kCFloorLevel], 2004);  // points mode: the caller's part only
  EXPECT_EQ(st->P[kPLimitedLight], 21030);
  st->S[39] = 1;
  st->ZC[0][2] = 1;
  ASSERT_TRUE(campCast(1, 0));
  EXPECT_EQ(st->C[0][kCFloorLevel], 2003);
  EXPECT_EQ(st->ZC[0][2], 0);
}

TEST_F(RoadTest, AMiracleSpellInEachChoiceMode) {
  auto miracle = [&](int spell) {
    st->TT[kTTMiracleSpell] = static_cast<float>(spell);
    MRCH(*st);
    st->TT[kTTMiracleSlot] = 0;
    st->TT[kTTCaster] = 0;
    MIRACLE(*st);
  };
  defineSpell(15, 15, 1, 10);  // fixed: a maximum HP, the member asked for
  con::testing::type("3");
  miracle(15);
  EXPECT_EQ(st->C[2][kCMaxHp], 9);
  defineSpell(15, 15, 2, 2);   // drawn: 1 or 2, both party-wide in a fight
  makeGroup(0, 5, 2, 10);
  st->A[0][kAArmour] = 10;
  miracle(15);
  EXPECT_TRUE(monsters.MK[0] == 0 || st->A[0][kAArmour] == -10);
  defineSpell(15, 15, 3, 5, 5);  // offered: kinds 1-5, the fourth chosen
  st->C[1][kCHp] = 1;
  con::testing::type("4\r");
  con::testing::clearLog();
  miracle(15);
  EXPECT_EQ(st->TT[kTTMiracleKind], 4);
  EXPECT_EQ(st->C[1][kCHp], 12);
  EXPECT_TRUE(printed(25, 14, "全員のＨＰをもとに戻す"));
  EXPECT_EQ(cells(19, 14, 50), std::string(50, ' '));  // the miracle area is cleared
}
