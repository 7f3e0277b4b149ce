// Every page of the rules editor reached through the whole program: the menu, each
// page's first screen at its cells and colours, and the way back.
#include "editor_flow.h"

namespace {

using namespace editor_flow;

// Walks through the rules editor in one run and compares a screen dump from each stop with the
// expected text and colours. The fixture first creates scenario Z, which the test's own run then
// opens, so the values checked are those of a new scenario.
class EditorRulesPages : public EditorFlow {
 protected:
  void SetUp() override {
    EditorFlow::SetUp();
    // A fatal failure here makes the test body be skipped, so no page is checked without a
    // scenario.
    ASSERT_EQ(run("1Z{enter}{enter}").status, 3);
  }
};

TEST_F(EditorRulesPages, EveryPageOpensAndLeadsBack) {
  // Snap numbers follow the key order: 0 is the rules menu, 1 to 5 its first pages, 6 and 8 the
  // submenus of pages 6 and 7 with their pages at 7, 9 and 10, 11 and 12 page 8 before and after
  // 99, and 13 the screen after leaving the rules menu. An added {snap} shifts every later index.
  Outcome r = run(
      "2Z{enter}1{snap}"
      "1{snap}0{enter}"
      "2{snap}0{enter}"
      "3{snap}0"
      "4{snap}0"
      "5{snap}0"
      "6{snap}1{snap}0{enter}0"
      "7{snap}1{snap}0{enter}2{snap}0{enter}0"
      "8{snap}99{enter}{snap}0{enter}"
      "0{snap}");
  ASSERT_EQ(r.status, 3) << r.stderrText;
  // Must stop the test on a mismatch, as the fixed indexes below would otherwise read past the
  // end.
  ASSERT_EQ(r.snaps.size(), 14u);
  const Dump& menu = r.snaps[0];
  EXPECT_TRUE(menu.has(23, 2, u8"ＳＹＳＴＥＭ　ＥＤＩＴＯＲ"));
  EXPECT_EQ(menu.colour(23, 2), '7');
  EXPECT_TRUE(menu.has(19, 9, u8"1  シナリオ構成       5  街の施設"));
  EXPECT_EQ(menu.colour(19, 9), '6');
  EXPECT_TRUE(r.snaps[1].has(1, 0, u8"1  シナリオ名"));
  EXPECT_TRUE(r.snaps[1].has(39, 1, u8" 15  階まで"));
  EXPECT_TRUE(r.snaps[2].has(4, 0, u8"戦  神　魔　盗"));
  EXPECT_TRUE(r.snaps[2].has(4, 20, u8"何番のクラスを変更しますか ?  "));
  EXPECT_TRUE(r.snaps[2].has(62, 4, u8"1000"));
  EXPECT_EQ(r.snaps[2].colour(62, 4), '6');
  EXPECT_EQ(r.snaps[2].colour(62, 8), '2');  // class 5 is not in use
  EXPECT_TRUE(r.snaps[3].has(49, 7, u8"最大値(通常)　 20 "));
  EXPECT_TRUE(r.snaps[4].has(31, 11, u8"１　種族"));
  EXPECT_TRUE(r.snaps[5].has(29, 11, u8"１　商店"));
  EXPECT_TRUE(r.snaps[6].has(27, 10, u8"１　神聖呪文"));
  EXPECT_TRUE(r.snaps[7].has(56, 0, u8"呪文の効果"));
  EXPECT_TRUE(r.snaps[7].has(51, 1, u8" ＨＰの回復"));
  EXPECT_TRUE(r.snaps[7].has(57, 20, u8"最高 9 レベル"));
  EXPECT_TRUE(r.snaps[8].has(31, 11, u8"１　宝物ランク"));
  EXPECT_TRUE(r.snaps[9].has(21, 9, u8"どのランクの宝物を変更しますか ?  "));
  EXPECT_TRUE(r.snaps[10].has(39, 2, u8"罠の解除を試みた者が毒に侵される"));
  EXPECT_TRUE(r.snaps[11].has(1, 0, u8"1  ワンダリングモンスターの出現頻度"));
  EXPECT_TRUE(r.snaps[11].has(40, 9, u8" 120  ～  179 "));
  EXPECT_TRUE(r.snaps[12].has(37, 0, u8"出現モンスター"));
  EXPECT_TRUE(r.snaps[12].has(23, 2, u8"  1  ～   1"));
  EXPECT_TRUE(r.snaps[13].has(27, 6, u8"どれを変更しますか ?      "));  // the edit menu again
}

}  // namespace
