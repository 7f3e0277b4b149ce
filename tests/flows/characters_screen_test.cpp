// The character actions screen opened from the tavern, through the whole program: the
// sheet, giving gold, equipping and discarding, and the roster the player saves.
#include "flows/characters_flow.h"

using namespace chars_flow;

TEST_F(CharactersFlow, TavernOpensTheSheetAndTheActions) {
  character(0, u8"アレン", 0, 3, 9, 12, 15);
  character(1, u8"ボブ");
  party({0, 1});
  t->ZC[0][1] = 100;
  t->ZC[0][0] = 4321;
  item(5, u8"ロングソード", 0, 10);
  item(6, u8"薬草", 6, 5, 9999, u8"草");
  t->C[0][14] = 5;
  t->C[0][15] = 6;
  t->C[0][16] = 6;
  const Outcome o = run(
      "11" "1{snap}"                 // party assembly, view, member 1
      "2" "2{enter}" "2.5{enter}{snap}"  // give 2 gold (2.5 rounds to even) to ボブ
      "41{snap}"                      // equip the sword; nothing else to ask
      "7" "3{enter}" "y{enter}{snap}"  // discard the second herb, confirmed
      "b" "0" "0" "0");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  ASSERT_EQ(o.snaps.size(), 4u);
  const Dump& sheet = o.snaps[0];
  EXPECT_TRUE(sheet.has(5, 0, u8"Character  No.  1"));
  EXPECT_TRUE(sheet.has(31, 0, u8"Name   アレン"));
  EXPECT_TRUE(sheet.has(59, 0, u8"街にいる"));
  EXPECT_TRUE(sheet.has(1, 1, u8"クラス  戦士"));
  EXPECT_TRUE(sheet.has(1, 2, u8"レベル     3"));
  EXPECT_TRUE(sheet.has(21, 2, u8"ＨＰ　    9 /"));
  EXPECT_TRUE(sheet.has(49, 2, u8"年齢　 20"));
  EXPECT_TRUE(sheet.has(65, 2, u8"正常"));
  EXPECT_TRUE(sheet.has(2, 3, u8"体力 15"));
  EXPECT_TRUE(sheet.has(6, 4, u8"(15)"));
  EXPECT_TRUE(sheet.has(2, 5, u8"ＡＣ   10"));
  EXPECT_TRUE(sheet.has(14, 5, u8"経験値　 4321"));
  EXPECT_TRUE(sheet.has(35, 5, u8"所持金　 100"));
  EXPECT_TRUE(sheet.has(7, 7, u8"？?"));  // unidentified names with "?"
  EXPECT_TRUE(sheet.has(2, 21, u8"1 呪文を唱える (S)"));
  EXPECT_EQ(sheet.colour(2, 21), '2');  // no spell list
  EXPECT_EQ(sheet.colour(25, 21), '6');
  EXPECT_EQ(sheet.colour(25, 23), '2');  // a fighter does not identify
  EXPECT_TRUE(sheet.has(67, 21, u8"Hit 0 - 8 Key"));
  EXPECT_TRUE(o.snaps[1].has(35, 5, u8"所持金　 98"));
  EXPECT_TRUE(o.snaps[2].has(6, 7, u8"*"));
  EXPECT_TRUE(o.snaps[3].rowBlank(8) || o.snaps[3].text(43, 7, 4) == "    ");

  const RosterRow a = savedRow(0), b = savedRow(1);
  EXPECT_EQ(a.ZC[1], 98);
  EXPECT_EQ(b.ZC[1], 2);
  EXPECT_EQ(a.C[14], 1005);
  EXPECT_EQ(a.C[15], 6);
  EXPECT_EQ(a.C[16], 0);
}
