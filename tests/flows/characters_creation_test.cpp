// Creating characters at the training grounds through the whole program, and the row
// the player writes for them.
#include "flows/characters_flow.h"

using namespace chars_flow;

namespace {

// Every ability from 1 to 8 raised as far as the points go, then the registration.
std::string spendEverything() {
  std::string keys;
  for (int a = 1; a <= 8; ++a) keys += std::to_string(a) + std::string(12, '1') + "0";
  return keys + "0";
}

}  // namespace

TEST_F(CharactersFlow, CreationAsksEveryQuestionAndWritesTheRow) {
  t->S[3] = 1;       // alignments
  t->S[34] = 1;      // sexes: the first sex gains 1 in ability 0
  t->S[47] = 5556;
  t->S[2] = 0;       // races: 0 and 2 offered
  t->G[0][0] = 1;
  t->GX[0] = sjis(u8"人間");
  t->G[2][0] = 1;
  t->GX[2] = sjis(u8"エルフ");
  for (int a = 1; a <= 8; ++a) {
    t->G[0][a] = 8;
    t->G[2][a] = 10;
  }
  t->L[1][17] = 932;  // 3 + 1d9 hit points
  t->W[1][0] = 1001;  // a level-1 divine spell every faith learns
  t->W[1][1] = 1001;
  t->WX[1] = sjis(u8"ヒール");
  character(0, u8"先客");
  const Outcome o = run("61" + flow::utf8(u8"アイウエオカキ") + "{enter}2{snap}1{snap}2{snap}" + spendEverything() +
                        "{snap}y{enter}{snap}2{enter}{snap}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  ASSERT_EQ(o.snaps.size(), 6u);

  const Dump& sex = o.snaps[0];
  EXPECT_TRUE(sex.has(27, 9, u8"性別は何にしますか ?"));
  EXPECT_TRUE(sex.has(35, 12, u8"体力"));
  EXPECT_TRUE(sex.has(36, 14, u8" 1 "));  // the first sex's modifier of ability 0
  EXPECT_TRUE(sex.has(36, 16, u8" 0 "));
  EXPECT_TRUE(sex.has(19, 3, u8"Name   アイウエオカ"));
  EXPECT_TRUE(sex.has(26, 4, u8"Ｎ"));

  const Dump& race = o.snaps[1];
  EXPECT_TRUE(race.has(19, 5, u8"種族は何にしますか ?      Hit 1 - 2 Key"));
  EXPECT_TRUE(race.has(3, 9, u8" 1  人間"));
  EXPECT_TRUE(race.has(3, 11, u8" 2  エルフ"));
  EXPECT_TRUE(race.has(26, 11, u8"11"));  // race value 10 plus the modifier
  EXPECT_TRUE(race.has(70, 11, u8" 80    0"));

  const Dump& spending = o.snaps[2];
  EXPECT_TRUE(spending.has(15, 21, u8"どの能力値を変えますか ?"));
  EXPECT_TRUE(spending.has(17, 18, u8"ボーナスポイント  "));
  EXPECT_TRUE(spending.has(14, 7, u8" 1 "));
  EXPECT_TRUE(spending.has(19, 7, u8"体力度   11"));
  const int bonus = std::atoi(spending.text(35, 18, 4).c_str());
  const Dump& registration = o.snaps[3];
  EXPECT_TRUE(registration.has(19, 21, u8"このキャラクターを登録しますか ?  "));
  EXPECT_TRUE(registration.has(31, 23, u8"Input Y or N"));
  EXPECT_TRUE(registration.has(39, 4, u8"エルフ"));
  EXPECT_TRUE(registration.has(19, 7, u8"体力度   "));
  // The open classes listed from column 53.
  EXPECT_TRUE(registration.has(53, 2, u8" 1   戦士"));
  EXPECT_TRUE(registration.has(53, 3, u8" 2   僧侶"));
  EXPECT_EQ(registration.colour(54, 3), '7');

  EXPECT_TRUE(o.snaps[4].has(19, 21, u8"どのクラスにしますか ?  "));
  EXPECT_TRUE(o.snaps[5].has(30, 5, u8"どれにしますか ?"));  // back at the training menu

  const RosterRow r = savedRow(1);
  EXPECT_EQ(r.name, sjis(u8"アイウエオカ"));  // seven full-width characters keep six
  EXPECT_EQ(r.C[0], 1);
  EXPECT_EQ(r.C[1], 2201);  // male, race 2, neutral, class 1
  EXPECT_EQ(r.C[2], 1);     // level 1 in town
  EXPECT_GE(r.C[5], 4);
  EXPECT_LE(r.C[5], 12);
  EXPECT_EQ(r.C[4], r.C[5]);
  EXPECT_GE(r.ZC[1], 120);
  EXPECT_LE(r.ZC[1], 179);
  const int years = int((r.C[6] + 32000) / 365) + 15;
  EXPECT_GE(years, 15);
  EXPECT_LE(years, 17);
  int sum = 0;
  for (int a = 0; a < 8; ++a) {
    EXPECT_GE(abilityOf(r, a), a == 0 ? 11 : 10);
    EXPECT_LE(abilityOf(r, a), 20);
    sum += abilityOf(r, a);
  }
  EXPECT_GE(bonus, 7);  // eight abilities in use: 7 to 39 points
  EXPECT_LE(bonus, 39);
  EXPECT_EQ(sum, 81 + bonus);  // every bonus point spent on top of 11 + 7 x 10
  EXPECT_EQ(int64_t(r.C[24]) % 10, 1);  // the first spell learned
  EXPECT_EQ(r.ZC[2], 1);
  EXPECT_EQ(r.ZC[3], 1);
  EXPECT_EQ(r.C[10] - int64_t(r.C[10]) % 10000, 0);  // no once-only flag in row 1
}

TEST_F(CharactersFlow, CreationThatCannotSucceedEndsCleanly) {
  t->S[2] = 1;  // no races: every class asks for more than a roll gives
  for (int k = 0; k < 15; ++k) t->L[k][1] = 30;
  character(0, u8"先客");
  const Outcome o = run("61" "Bob{enter}{snap}x{snap}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  ASSERT_EQ(o.snaps.size(), 2u);
  EXPECT_TRUE(o.snaps[0].has(19, 21, u8"このキャラクターがなれるクラスはありません"));
  EXPECT_TRUE(o.snaps[0].has(29, 23, u8"Hit Any Key"));
  EXPECT_TRUE(o.snaps[1].has(30, 5, u8"どれにしますか ?"));
  const RosterRow r = savedRow(1);
  EXPECT_EQ(r.C[0], 0);  // the row is free again
  EXPECT_EQ(r.name, "");
}
