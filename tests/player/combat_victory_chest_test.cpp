// A won fight opens the real treasure chest: the square's prize handed over, the
// once-only monster marked beaten even without a prize, and the fight's end.
#include "combat_fixture.h"
#include "player/combat/common.h"

using namespace player;
using namespace player::combat;

class VictoryChestTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    makeFighter(0, "アキラ", 5);
    party({0});
    MonsterFields m;
    m.hpBase = 1;
    m.attacks = 0;
    setMonster(0, m);
    st->I[9].fill(0);
    st->I[9][5] = 50;
    st->IX[9][0] = "ほうせき";
    st->IX[9][1] = "いし";
  }

  // The fight's keys, then the chest's: the chest empties the key queue as it opens, so
  // its keys come a second later.
  bool fightThenChest(const std::string& keys, const std::string& chestKeys) {
    con::testing::typeLater(chestKeys, 1000);
    return fight(keys);
  }
};

TEST_F(VictoryChestTest, TheSquaresPrizeGoesToTheFirstFreeSlot) {
  st->F[5][5][1] = 900;  // prize item 9
  st->C[0][kCItems] = 0;
  ASSERT_TRUE(fightThenChest("FY", "1"));  // the fight, then the chest forced open
  EXPECT_TRUE(logged(u8"宝箱が見つかりました"));
  EXPECT_TRUE(logged(u8"宝箱に罠は無かった"));
  EXPECT_EQ(whole(st->C[0][kCItems]) % 1000, 9);
  EXPECT_EQ(st->TT[kTTOutcome], 0);
  EXPECT_EQ(st->TT[26], 0);
  EXPECT_EQ(st->TT[14], 4);  // the kind without the victors added
}

TEST_F(VictoryChestTest, AStrayKeyLeavesTheChestWithNothing) {
  st->F[5][5][1] = 900;
  ASSERT_TRUE(fightThenChest("FY", "x"));
  EXPECT_EQ(st->C[0][kCItems], 0);
}

TEST_F(VictoryChestTest, TheOnceOnlyMonsterIsBeatenWithoutAPrize) {
  st->F[5][5][0] = 23;  // floor 1's once-only monster, monster 0, no prize
  ASSERT_TRUE(fightThenChest("FY", "0"));
  EXPECT_EQ(digit(st->C[0][kCOnceBeaten], 4), 1);
  // Lost or fled, it is not beaten.
  SetUp();
  st->F[5][5][0] = 23;
  MonsterFields m;
  m.hpBase = 1000;
  m.attacks = 0;
  m.armour = 99;
  setMonster(0, m);
  st->TT[kTTAbilityMax] = 0;  // the escape always works
  fight("RY");
  EXPECT_TRUE(f->escaped);
  EXPECT_EQ(digit(st->C[0][kCOnceBeaten], 4), 0);
}

TEST_F(VictoryChestTest, AfterATeleportTrapTheFightsOwnSquareIsCleared) {
  // Every square a returning monster's; the fight's at (5,5) holds monster 0 and item 9.
  for (auto& column : st->F)
    for (auto& cell : column) {
      cell[0] = kSquareReturningMonster;
      cell[1] = cell[2] = cell[3] = 0;
    }
  st->F[5][5][1] = 900;
  st->T[9][0] = 1;  // the teleport trap, the only one rank row 0 allows
  st->T[9][1] = 1;
  st->TX[9] = "テレポート";
  st->Q[0][8] = 200;
  st->Q[0][9] = st->Q[0][10] = st->Q[0][11] = 0;
  st->Q[0][10] = 1;  // trap row 9: the units digit of element 10
  ASSERT_TRUE(fightThenChest("FY", "1"));
  EXPECT_TRUE(logged(u8"テレポート の罠が作動してしまった !"));
  EXPECT_EQ(whole(st->C[0][kCItems]) % 1000, 9);
  EXPECT_NE(st->P[kPSquare], 505);
  EXPECT_EQ(st->F[5][5][0], 0);  // the fight's square: its monster is gone
  int left = 0;
  for (const auto& column : st->F)
    for (const auto& cell : column) left += whole(cell[0]) == kSquareReturningMonster ? 1 : 0;
  EXPECT_EQ(left, 399);
}
