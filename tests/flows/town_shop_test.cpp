// The shop through the whole program: buying, paging, selling with its refusals,
// pooling gold and identifying, with known prices and stocks.
#include "flows/town_flow.h"

using namespace town_flow;

class ShopFlow : public TownFlow {
 protected:
  void SetUp() override {
    TownFlow::SetUp();
    t->S[11] = 0;  // no charm adjustment unless a test turns it on
    t->S[46] = 40;
    t->S[51] = 30;
    character(0, u8"アレン");
    party({0});
  }
  int32_t& gold(int c) { return t->ZC[c][1]; }
};

TEST_F(ShopFlow, BuyingRefusesShortGoldAndSellsTheLastOfAStock) {
  item(1, u8"ロングソード", 0, 100, 1);  // the last one in stock
  item(2, u8"プレートメイル", 1, 5000, 9999);
  item(3, u8"ゴール", 6, 10);            // the goal item is never offered
  t->S[33] = 3;
  gold(0) = 150;
  t->C[0][14] = 0;      // an empty slot before a used one
  t->C[0][15] = 10002;  // an identified plate mail, not equipped
  // Shop key 1: buy; line 2 (5000) is too dear, line 1 is bought, then 0 and 0 again.
  const Outcome o = run("21{snap}2{enter}{snap}1{enter}{snap}0{enter}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  const Dump& list = o.snaps[0];
  EXPECT_TRUE(list.has(28, 0, u8"Page  1 "));
  EXPECT_TRUE(list.has(0, 2, u8"  1 ロングソード     武器            100"));
  EXPECT_TRUE(list.has(43, 2, u8"可"));
  EXPECT_TRUE(list.has(0, 3, u8"  2 プレートメイル   鎧             5000"));
  EXPECT_EQ(list.text(0, 4, 10), std::string(10, ' '));  // the goal item is not listed
  EXPECT_TRUE(list.has(15, 21, u8"アレン はどれを買いますか ?"));
  EXPECT_TRUE(list.has(57, 21, u8"所持金   150 "));
  EXPECT_EQ(o.count(utf8(u8"アレン の所持金では買えません")), 1u);

  // After the purchase the page is built again: the sword has gone from it.
  const Dump& after = o.snaps[2];
  EXPECT_TRUE(after.has(0, 2, u8"  1 プレートメイル"));
  EXPECT_TRUE(after.has(65, 21, u8" 50 "));
  EXPECT_TRUE(after.has(8, 18, u8"ロングソード"));  // the empty first slot took it

  auto saved = reload();
  EXPECT_EQ(saved->ZC[0][1], 50);
  EXPECT_EQ(saved->C[0][14], 10001);  // bought identified
  EXPECT_EQ(saved->C[0][15], 10002);
  EXPECT_EQ(saved->B[1], 0);
  EXPECT_EQ(saved->B[2], 9999);
}

TEST_F(ShopFlow, TheStockListPagesFifteenLinesAtATime) {
  // Seventeen weapons on sale: two pages, then page 1 again.
  for (int i = 1; i <= 17; ++i) item(i, u8"ダガー", 0, 10 + i);
  gold(0) = 1;
  const Outcome o = run("21{snap}n{enter}{snap}99{enter}{snap}n{enter}b{enter}{snap}0{enter}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  ASSERT_EQ(o.snaps.size(), 4u);
  EXPECT_TRUE(o.snaps[0].has(0, 16, u8" 15 ダガー"));
  EXPECT_TRUE(o.snaps[0].has(31, 16, u8"       25"));
  EXPECT_TRUE(o.snaps[1].has(28, 0, u8"Page  2 "));
  EXPECT_TRUE(o.snaps[1].has(0, 2, u8"  1 ダガー"));
  EXPECT_TRUE(o.snaps[1].has(31, 3, u8"       27"));
  EXPECT_EQ(o.snaps[1].text(0, 4, 4), "    ");
  EXPECT_TRUE(o.snaps[2].has(28, 0, u8"Page  1 "));  // past the end: page 1 again
  EXPECT_TRUE(o.snaps[2].has(31, 2, u8"       11"));
  EXPECT_TRUE(o.snaps[3].has(28, 0, u8"Page  1 "));  // b goes back to page 1
}

TEST_F(ShopFlow, SellingRefusesUnidentifiedEquippedAndPricelessItems) {
  item(1, u8"ソード", 0, 1000);
  item(2, u8"シールド", 3, 500, 7999);
  item(4, u8"ガラクタ", 6, 0);
  t->C[0][14] = 1;      // unidentified
  t->C[0][15] = 11001;  // identified and equipped
  t->C[0][16] = 10004;  // identified, price 0
  t->C[0][17] = 0;      // an empty slot: not listed, so not a choice
  t->C[0][18] = 10002;  // sellable, after the empty slot
  gold(0) = 0;
  // Shop key 2: 1, 2 and 3 are refused, 4 (the empty slot) is asked again, 5 is sold;
  // that leaves items, so the list comes again; 0 leaves.
  const Outcome o = run("22{snap}1{enter}2{enter}3{enter}4{enter}5{enter}{snap}0{enter}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  const Dump& list = o.snaps[0];
  EXPECT_TRUE(list.has(24, 2, u8"No    名称"));
  EXPECT_TRUE(list.has(24, 8, u8" 5   シールド"));
  EXPECT_TRUE(list.has(47, 8, u8"      200"));
  EXPECT_TRUE(list.has(28, 5, u8"*"));
  EXPECT_TRUE(list.has(19, 23, u8"Input  0  -  4 "));
  EXPECT_EQ(o.count(utf8(u8"鑑別していないアイテムは売れません")), 1u);
  EXPECT_EQ(o.count(utf8(u8"装備しているアイテムは売れません")), 1u);
  EXPECT_EQ(o.count(utf8(u8"そのアイテムは売れません")), 1u);
  EXPECT_TRUE(o.snaps[1].has(24, 4, u8" 1   ？"));
  auto saved = reload();
  EXPECT_EQ(saved->ZC[0][1], 200);
  EXPECT_EQ(saved->B[2], 8000);
  EXPECT_EQ(saved->C[0][17], 0);
  EXPECT_EQ(saved->C[0][18], 0);
  EXPECT_EQ(saved->C[0][14], 1);
}

TEST_F(ShopFlow, SellingTheLastItemReturnsToTheMenuAndCharmNeverPaysAbovePrice) {
  item(1, u8"ソード", 0, 1000, 8000);
  t->C[0][14] = 10001;
  t->S[11] = 1;
  t->S[46] = 100;
  t->S[13] = 20;       // normal ability maximum 20
  t->C[0][13] = 1020;  // charm 20, the highest: the adjustment would pay 110 %
  const Outcome o = run("221{enter}{snap}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(15, 21, u8"アレン は何をしますか ?"));
  auto saved = reload();
  EXPECT_EQ(saved->ZC[0][1], 1000);  // exactly the price
  EXPECT_EQ(saved->B[1], 8000);      // a stock of 8000 or more does not grow

  // Only a first slot that is 0 ends selling: one that still carries the identified
  // flag of an item broken into nothing (10000) shows the list again.
  t->C[0][14] = 10000;
  t->C[0][15] = 10001;
  t->C[0][16] = 10001;
  const Outcome more = run("222{enter}{snap}0{enter}00");
  ASSERT_EQ(more.status, 0) << more.stderrText;
  EXPECT_TRUE(more.snaps[0].has(15, 21, u8"どのアイテムを売りますか ?"));
  EXPECT_TRUE(more.snaps[0].has(24, 5, u8" 2   ソード"));
  saved = reload();
  EXPECT_EQ(saved->C[0][14], 10000);
  EXPECT_EQ(saved->C[0][15], 10001);
  EXPECT_EQ(saved->C[0][16], 0);
}

TEST_F(ShopFlow, PoolingGathersTheWholePartysGold) {
  character(1, u8"ボブ");
  character(2, u8"キム");
  party({0, 1, 2});
  gold(0) = 100;
  gold(1) = 250;
  gold(2) = 7;
  // The customer choice: key 2 (ボブ) enters, 3 pools; 0, 0, 0 back to the town and out.
  const Outcome o = run("2{snap}23{snap}000");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(28, 9, u8"誰が入りますか ?"));
  EXPECT_TRUE(o.snaps[0].has(36, 4, u8"商店"));
  EXPECT_TRUE(o.snaps[1].has(57, 21, u8"所持金   357 "));
  auto saved = reload();
  EXPECT_EQ(saved->ZC[0][1], 0);
  EXPECT_EQ(saved->ZC[1][1], 357);
  EXPECT_EQ(saved->ZC[2][1], 0);
}

TEST_F(ShopFlow, IdentifyingChargesTheFeeAndShowsTheTrueName) {
  item(1, u8"ソード", 0, 1000, 9999, u8"剣？");
  item(2, u8"リング", 5, 3000, 9999, u8"指輪？");
  t->C[0][14] = 1;
  t->C[0][15] = 1002;  // unidentified and equipped: identifying keeps it equipped
  gold(0) = 300;
  // Ring first: 900 is too much (asked again), then the sword for 300, then 0.
  const Outcome o = run("24{snap}2{enter}1{enter}{snap}0{enter}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(49, 3, u8"鑑別料"));
  EXPECT_TRUE(o.snaps[0].has(47, 4, u8"      300"));
  EXPECT_TRUE(o.snaps[0].has(47, 5, u8"      900"));
  EXPECT_TRUE(o.snaps[0].has(29, 4, u8"剣？"));
  EXPECT_TRUE(o.snaps[0].has(29, 17, u8"所持金     300 "));
  EXPECT_TRUE(o.snaps[1].has(29, 4, u8"ソード"));
  EXPECT_TRUE(o.snaps[1].has(29, 17, u8"所持金     0 "));
  auto saved = reload();
  EXPECT_EQ(saved->ZC[0][1], 0);
  EXPECT_EQ(saved->C[0][14], 10001);
  EXPECT_EQ(saved->C[0][15], 1002);
}

TEST_F(ShopFlow, AHighCharmMakesAFeeFreeButNeverPaysTheCustomer) {
  item(1, u8"ソード", 0, 1000);
  t->C[0][14] = 1;
  t->S[11] = 1;
  // Races in use, limits relative to them: the race's other base values of 1 make the
  // normal ability maximum 1 + 1 = 2, while its charm may reach 20 + 20 = 40. The
  // adjustment (40 - 1) x 20 / 2 = 390 alone would make the fee -87 %.
  t->S[2] = 0;
  t->S[13] = 51;
  t->S[14] = 70;
  t->G[0][0] = 1;
  for (int k = 1; k <= 8; ++k) t->G[0][k] = 1;
  t->G[0][8] = 20;
  t->C[0][13] = 1040;
  gold(0) = 5;
  const Outcome o = run("241{enter}0{enter}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  auto saved = reload();
  EXPECT_EQ(saved->C[0][14], 10001);
  EXPECT_EQ(saved->ZC[0][1], 5);
}
