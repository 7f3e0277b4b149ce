// The inn and the temple through the whole program.
#include "flows/town_flow.h"

using namespace town_flow;

TEST_F(TownFlow, InnStaysWeekByWeekUntilTheHitPointsAreFull) {
  character(0, u8"アレン", 0, 1, 10, 30);
  party({0});
  t->S[16] = 10;
  t->ZC[0][1] = 1000;
  t->ZC[0][2] = 0;  // spell points used up
  t->ZC[0][3] = 35;
  t->ZC[0][4] = 1;
  t->ZC[0][5] = 2;
  // Key 2 rests until full, then the room menu comes back for the one member, where
  // 5 (HP full) and 6 are ignored; 0 goes to the town, 0 saves.
  const Outcome o = run("3{snap}2{snap}5600");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  const Dump& menu = o.snaps[0];
  EXPECT_TRUE(menu.has(27, 2, u8"アレン はどこで休みますか ?"));
  EXPECT_TRUE(menu.has(54, 4, u8"所持金    1000 "));
  EXPECT_TRUE(menu.has(33, 5, u8"ＨＰ    10 / 30 "));
  EXPECT_TRUE(menu.has(19, 10, u8"２ 　大部屋      (１週に  1 ＨＰ回復)           10"));
  EXPECT_TRUE(menu.has(36, 12, u8"(１週に  2 ＨＰ回復)           30"));
  EXPECT_TRUE(menu.has(33, 21, u8"Hit 0 - 5 Key"));
  EXPECT_TRUE(o.snaps[1].has(54, 4, u8"所持金    800 "));
  EXPECT_TRUE(o.snaps[1].has(33, 5, u8"ＨＰ    30 / 30 "));
  auto saved = reload();
  EXPECT_EQ(saved->C[0][4], 30);
  EXPECT_EQ(saved->ZC[0][1], 800);
  EXPECT_EQ(saved->C[0][6], 5 * 365 - 32000 + 140);  // 20 weeks older
  EXPECT_EQ(saved->ZC[0][2], 35);
  EXPECT_EQ(saved->ZC[0][4], 2);
}

TEST_F(TownFlow, InnStopsWhenTheGoldRunsOut) {
  character(0, u8"アレン", 0, 1, 10, 30);
  character(1, u8"ボブ", 0, 1, 5, 5);
  party({0, 1});
  t->S[18] = 10;  // private room: S(42) = 3 HP a week
  t->ZC[0][1] = 35;
  // Member 1, room 4: three weeks are paid, then the gold message and the room menu;
  // 0 there goes back to the member choice, 0 to the town, 0 saves.
  const Outcome o = run("3{snap}14{snap}000");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(28, 9, u8"誰が入りますか ?"));
  EXPECT_TRUE(o.snaps[0].has(36, 4, u8"宿屋"));
  EXPECT_TRUE(o.snaps[0].has(13, 15, u8"アレン"));  // the panel from row 15 (base row 14)
  EXPECT_EQ(o.count(utf8(u8"アレン の所持金では足りません")), 1u);
  EXPECT_TRUE(o.snaps[1].has(54, 4, u8"所持金    5 "));
  EXPECT_TRUE(o.snaps[1].has(33, 5, u8"ＨＰ    19 / 30 "));
  auto saved = reload();
  EXPECT_EQ(saved->C[0][4], 19);
  EXPECT_EQ(saved->ZC[0][1], 5);
  EXPECT_EQ(saved->C[0][6], 5 * 365 - 32000 + 21);
}

TEST_F(TownFlow, InnRetiresAMemberWhoGrowsTooOld) {
  character(0, u8"アレン", 0, 1, 10, 30);
  character(1, u8"ボブ");
  character(2, u8"キム");
  party({0, 1, 2});
  t->G[0][10] = 80;
  t->C[0][6] = 65 * 365 + 364 - 32000;  // 80 years and 364 days: the first night retires
  // Member 1 takes the lobby: retired; the member choice comes back with two members.
  const Outcome o = run("311{snap}k{snap}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(23, 12, u8"アレン は高齢のため"));
  EXPECT_TRUE(o.snaps[1].has(32, 11, u8"Hit 0 - 2 Key"));
  auto saved = reload();
  EXPECT_EQ(saved->C[0][0], 30000);
  EXPECT_EQ(saved->P[0], 2);
  EXPECT_EQ(saved->P[1], 2);
  EXPECT_EQ(saved->P[2], 3);
}

class TempleFlow : public TownFlow {
 protected:
  void SetUp() override {
    TownFlow::SetUp();
    t->S[20] = 10;   // poison, per level
    t->S[21] = 20;   // paralysis
    t->S[23] = 100;  // death
    t->S[24] = 200;  // spirit
    character(0, u8"アレン");
    party({0});
    t->ZC[0][1] = 1000;
  }
};

TEST_F(TempleFlow, ACureAlwaysSucceedsForItsFee) {
  character(1, u8"ボブ", 0, 3, 4, 20);
  t->C[1][0] = 1101;  // poisoned and paralysed, level 3: (10 + 20) x 3
  character(2, u8"キム");
  t->C[2][0] = 11;    // asleep only: free
  const Outcome o = run("41{snap}1{enter}{snap}1{snap}0{enter}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  const Dump& list = o.snaps[0];
  EXPECT_TRUE(list.has(9, 1, u8" 1 "));
  EXPECT_TRUE(list.has(19, 1, u8"ボブ"));
  EXPECT_TRUE(list.has(45, 1, u8"Level  3 "));
  EXPECT_TRUE(list.has(59, 1, u8"毒  麻痺"));
  EXPECT_TRUE(list.has(19, 2, u8"キム"));
  EXPECT_EQ(list.text(59, 2, 4), "    ");
  EXPECT_TRUE(list.has(19, 20, u8"だれを助けますか ?"));
  const Dump& payer = o.snaps[1];
  EXPECT_TRUE(payer.has(23, 8, u8"ボブ"));
  EXPECT_TRUE(payer.has(19, 10, u8"回復のための祈祷料は  90  です"));
  EXPECT_TRUE(payer.has(53, 16, u8" 1000 "));
  // After the cure ボブ has left the list.
  EXPECT_TRUE(o.snaps[2].has(19, 1, u8"キム"));
  auto saved = reload();
  EXPECT_EQ(saved->C[1][0], 1);
  EXPECT_EQ(saved->C[1][4], 4);  // a cure leaves the hit points
  EXPECT_EQ(saved->ZC[0][1], 910);
}

TEST_F(TempleFlow, ResurrectionSucceedsOrMakesMattersWorse) {
  // Ability 1 at 0: a roll of 50 %. Over a few seeds both outcomes come up, and each
  // leaves exactly the state its message announces.
  bool succeeded = false, failed = false;
  for (unsigned seed = 1; seed <= 40 && !(succeeded && failed); ++seed) {
    character(1, u8"ボブ", 0, 2, 0, 20, 0);
    t->C[1][0] = 20000;
    t->ZC[0][1] = 1000;
    const Outcome o = run("411{enter}1{snap}0{enter}00", seed);
    ASSERT_EQ(o.status, 0) << o.stderrText;
    EXPECT_EQ(o.count(utf8(u8"のための祈祷料は  200  です")), 1u);
    auto saved = reload();
    EXPECT_EQ(saved->ZC[0][1], 800);  // 100 x level 2
    if (o.count(utf8(u8"ボブ は回復した")) == 1) {
      succeeded = true;
      EXPECT_EQ(saved->C[1][0], 1);
      EXPECT_EQ(saved->C[1][4], 20);
      EXPECT_FALSE(o.snaps[0].anywhere(u8"ボブ"));
    } else {
      failed = true;
      EXPECT_EQ(o.count(utf8(u8"ボブ は復活に失敗した !")), 1u);
      EXPECT_EQ(saved->C[1][0], 25000);
      EXPECT_TRUE(o.snaps[0].has(59, 1, u8"霊魂"));
    }
  }
  EXPECT_TRUE(succeeded);
  EXPECT_TRUE(failed);
}

TEST_F(TempleFlow, ASpiritThatFailsIsLostAndLeavesTheParty) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    character(1, u8"ボブ", 0, 1, 0, 20, 0);
    t->C[1][0] = 25000;
    party({0, 1});
    const Outcome o = run("411{enter}1{snap}0{enter}00", seed);
    ASSERT_EQ(o.status, 0) << o.stderrText;
    auto saved = reload();
    if (saved->C[1][0] != 30000) continue;
    EXPECT_EQ(saved->P[0], 1);
    EXPECT_EQ(saved->P[2], 0);
    EXPECT_EQ(saved->ZC[0][1], 800);
    return;
  }
  FAIL() << "no seed made the spirit lost";
}

TEST_F(TempleFlow, UncursingTakesTheItemForAShareOfItsPrice) {
  item(1, u8"ソード", 0, 1000);
  item(2, u8"呪いの剣", 0, 600);
  t->S[52] = 50;
  t->C[0][14] = 10001;
  t->C[0][15] = 12002;  // put on by a curse
  t->C[0][16] = 10001;
  const Outcome o = run("42{snap}2{enter}{snap}0{enter}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(49, 2, u8"祈祷料"));
  EXPECT_TRUE(o.snaps[0].has(47, 5, u8"      300"));
  EXPECT_TRUE(o.snaps[0].has(31, 21, u8"0 - 3 "));
  EXPECT_TRUE(o.snaps[1].has(29, 17, u8"所持金     700 "));
  auto saved = reload();
  EXPECT_EQ(saved->C[0][14], 10001);
  EXPECT_EQ(saved->C[0][15], 10001);
  EXPECT_EQ(saved->C[0][16], 0);
  EXPECT_EQ(saved->ZC[0][1], 700);
}
