// Party assembly through the whole program: forming a party under the alignment rule,
// removing a member, and what is saved.
#include "flows/town_flow.h"

using namespace town_flow;

TEST_F(TownFlow, AssemblyFormsAPartyUnderTheAlignmentRule) {
  t->S[3] = 1;   // alignments in use
  t->S[32] = 0;  // no mixing of good and evil
  character(0, u8"アレン");
  character(1, u8"ボブ");
  character(2, u8"キム");
  character(3, u8"ダン");
  character(4, u8"エド");
  t->C[0][1] = 100;  // good fighter
  t->C[1][1] = 300;  // evil
  t->C[2][1] = 200;  // neutral
  t->C[3][1] = 100;  // good
  t->C[4][1] = 100;
  t->C[4][0] = 1001;  // poisoned: never waiting
  t->C[5][0] = 1;     // normal but left on floor 2 of the dungeon
  t->C[5][2] = 2003;
  t->CX[5] = sjis(u8"フラン");

  // Add the good character, then try the evil one (refused: the question comes again),
  // add the neutral one instead, then the second good one.
  const Outcome o = run(
      "1{snap}"
      "21{enter}"
      "21{enter}{snap}"
      "2{enter}"
      "22{enter}{snap}"
      "0{snap}0");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  ASSERT_EQ(o.snaps.size(), 4u);

  const Dump& first = o.snaps[0];
  EXPECT_TRUE(first.has(37, 0, u8"居酒屋"));
  EXPECT_TRUE(first.has(0, 1, u8" 1 アレン       戦士   Ｇ LV.  1   10 / 10"));
  EXPECT_TRUE(first.has(0, 2, u8" 2 ボブ         戦士   Ｅ"));
  EXPECT_TRUE(first.has(0, 4, u8" 4 ダン"));
  EXPECT_EQ(first.text(0, 5, 10), std::string(10, ' '));  // neither the poisoned one nor フラン
  EXPECT_EQ(first.colour(1, 1), '3');
  EXPECT_EQ(first.colour(4, 22), '2');   // 1 view: no party yet
  EXPECT_EQ(first.colour(29, 22), '6');  // 2 add
  EXPECT_EQ(first.colour(54, 22), '2');  // 3 remove
  EXPECT_TRUE(first.has(66, 23, u8"Hit 0 - 5 Key"));
  EXPECT_EQ(first.colour(66, 23), '4');

  // The evil candidate was refused silently: the add question stands again, the party
  // still holds only アレン.
  const Dump& refused = o.snaps[1];
  EXPECT_TRUE(refused.has(19, 22, u8"誰をパーティーに加えますか ?　"));
  EXPECT_TRUE(refused.has(45, 4, u8" 1 アレン"));
  EXPECT_EQ(refused.text(45, 6, 10), std::string(10, ' '));
  EXPECT_EQ(refused.colour(1, 1), '7');  // waiting numbers highlighted while asking

  const Dump& formed = o.snaps[2];
  EXPECT_TRUE(formed.has(45, 4, u8" 1 アレン       戦士 Ｇ   10 / 10"));
  EXPECT_TRUE(formed.has(45, 6, u8" 2 キム"));
  EXPECT_TRUE(formed.has(45, 8, u8" 3 ダン"));
  EXPECT_TRUE(formed.has(0, 1, u8" 1 ボブ"));  // only the evil one still waits

  // Leaving goes to the town menu; its key 0 saved the party.
  EXPECT_TRUE(o.snaps[3].has(31, 1, u8"どこへ行きますか ?"));
  auto saved = reload();
  EXPECT_EQ(saved->P[0], 3);
  EXPECT_EQ(saved->P[1], 1);
  EXPECT_EQ(saved->P[2], 3);
  EXPECT_EQ(saved->P[3], 4);
  EXPECT_EQ(saved->P[4], 0);
}

TEST_F(TownFlow, AssemblyMixesAlignmentsWhenTheScenarioAllowsIt) {
  t->S[3] = 1;
  t->S[32] = 1;
  character(0, u8"アレン");
  character(1, u8"ボブ");
  t->C[0][1] = 100;
  t->C[1][1] = 300;
  const Outcome o = run("121{enter}21{enter}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  auto saved = reload();
  EXPECT_EQ(saved->P[0], 2);
  EXPECT_EQ(saved->P[2], 2);
}

TEST_F(TownFlow, AssemblyRemovesAMemberAndTheRestMoveUp) {
  for (int c = 0; c < 4; ++c) character(c, u8"メンバー", 0, 3);
  t->CX[1] = sjis(u8"ボブ");
  party({0, 1, 2, 3});
  t->C[1][0] = 20000;  // a dead member can be removed too
  t->C[1][3] = 10203;  // a left position from an earlier expedition
  // Key 9 in the removal question is ignored, 2 removes the second member; then a
  // letter leaves the facility and 0 saves.
  const Outcome o = run("13{snap}92{snap}a0");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(19, 22, u8"誰をパーティーからはずしますか ?"));
  EXPECT_TRUE(o.snaps[0].has(23, 23, u8"Hit 0 - 4 Key"));
  EXPECT_EQ(o.snaps[0].colour(46, 4), '7');
  auto saved = reload();
  EXPECT_EQ(saved->P[0], 3);
  EXPECT_EQ(saved->P[1], 1);
  EXPECT_EQ(saved->P[2], 3);
  EXPECT_EQ(saved->P[3], 4);
  EXPECT_EQ(saved->P[4], 0);
  EXPECT_EQ(saved->C[1][2], 3);  // the level stays, the floor part is 0
  EXPECT_EQ(saved->C[1][3], 0);
  // The dead ボブ waits in neither list.
  EXPECT_FALSE(o.snaps[1].anywhere(u8"ボブ"));
}

TEST_F(TownFlow, AssemblyViewHighlightsThePartyNumbersWhileAsking) {
  character(0, u8"アレン");
  character(1, u8"ボブ");
  party({0, 1});
  // View, then 0 in the member question goes back; a letter leaves and 0 saves.
  const Outcome o = run("1{snap}1{snap}0{snap}a0");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  ASSERT_EQ(o.snaps.size(), 3u);
  EXPECT_EQ(o.snaps[0].colour(46, 4), '3');
  const Dump& asking = o.snaps[1];
  EXPECT_TRUE(asking.has(27, 22, u8"誰を見ますか ?　"));
  EXPECT_EQ(asking.colour(46, 4), '7');
  EXPECT_EQ(asking.colour(46, 6), '7');
  EXPECT_EQ(asking.colour(48, 4), '6');  // the names keep their colour
  EXPECT_EQ(o.snaps[2].colour(46, 4), '3');  // back, drawn afresh
}

TEST_F(TownFlow, AssemblyWithNobodyToListGoesBackAtOnce) {
  character(0, u8"アレン");
  t->C[0][0] = 1001;  // poisoned: the town lets the player in, nobody waits
  const Outcome o = run("1{snap}0");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(31, 1, u8"どこへ行きますか ?"));
}

TEST_F(TownFlow, AssemblyOpensTheSpellBookAndDrawsItselfAgain) {
  character(0, u8"アレン");
  for (int s = 0; s <= 80; ++s) t->W[s][0] = 1000;
  t->W[5][0] = 1001;
  t->W[5][1] = 3002;
  t->W[5][2] = 14;
  t->WX[5] = sjis(u8"マロール");
  t->W[41][0] = 1001;
  t->W[41][1] = 1001;
  t->W[41][2] = 16;
  t->WX[41] = sjis(u8"ハリト");
  const Outcome o = run("14{snap}2{enter}{snap}k0{enter}{snap}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(0, 0, u8" 1マロール"));
  EXPECT_TRUE(o.snaps[0].has(40, 0, u8" 2ハリト"));
  EXPECT_TRUE(o.snaps[0].has(27, 21, u8"どの呪文 ?"));
  EXPECT_TRUE(o.snaps[1].has(7, 21, u8"ハリト"));
  EXPECT_TRUE(o.snaps[1].has(27, 21, u8"魔法呪文  レベル 1 "));
  EXPECT_TRUE(o.snaps[1].has(49, 21, u8"特殊な移動をする(非戦闘時)"));
  EXPECT_TRUE(o.snaps[2].has(3, 0, u8"待機中のキャラクター"));
}
