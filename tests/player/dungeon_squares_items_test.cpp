// The search square and the shop square.
#include "dungeon_squares_fixture.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

class ItemSquareTest : public SquaresTest {
 protected:
  void fillPack(int c) {
    for (int e = kCItems; e < kCItems + player::itemSlots(*st); ++e) st->C[c][e] = 7;
  }
};

TEST_F(ItemSquareTest, TheSearchGivesTheItemToTheFirstMemberWithRoom) {
  square(5, 6, kSquareSearch, 42);
  // No: nothing changes.
  stepOnto(5, 6, "N");
  EXPECT_TRUE(shown(u8"print 26 11 6 探しますか ?  Hit Y - N Key"));
  EXPECT_EQ(scenario::lowCode(st->F[5][6][kPlaneSquare]), kSquareSearch);
  // Ann's pack is full; Bob, dead, has a gap in slot 2: the item goes there, unidentified.
  fillPack(0);
  st->C[1][kCItems] = 5;
  st->C[1][kCStatus] = kStatusDead;
  stepOnto(5, 6, "Y");
  EXPECT_EQ(slot(1, 2), 42);
  EXPECT_TRUE(shown(u8"print 32 9 6 Bob は"));
  EXPECT_TRUE(shown(u8"print 30 11 6 何かを手にいれた"));
  EXPECT_EQ(st->F[5][6][kPlaneSquare], 0);  // emptied in memory
  // Kept as specified: the floor file brings the item back when the floor is read again.
  st->C[1][kCItems + 1] = 0;
  st->S[kSNoItemAliases] = 1;
  stepOnto(5, 6, "Y");
  EXPECT_EQ(slot(1, 2), 10042);  // identified where unidentified names are not used
}

TEST_F(ItemSquareTest, ASearchWithEveryPackFullOrNoItemLeavesTheSquare) {
  square(5, 6, kSquareSearch, 42);
  fillPack(0);
  fillPack(1);
  stepOnto(5, 6, "Y");
  EXPECT_EQ(scenario::lowCode(st->F[5][6][kPlaneSquare]), kSquareSearch);
  EXPECT_FALSE(shown(u8"何かを手にいれた"));
  // An item number beyond 120 (a damaged file) gives nothing.
  st->C[0][kCItems] = 0;
  stepOntoDamaged(5, 6, "Y", [&] { loaded(5, 6, kSquareSearch, 121); });
  EXPECT_EQ(slot(0, 1), 0);
}

TEST_F(ItemSquareTest, TheShopSellsForItsPriceFromTheBuyersOwnGold) {
  const auto price = scenario::splitShopPrice(1234);
  square(5, 6, kSquareShop, 42, price.high, price.middle, price.low);
  st->ZC[0][kZCGold] = 1233;
  st->ZC[1][kZCGold] = 1234;
  // 3 is out of range, Ann cannot pay, then Bob pays exactly the price.
  stepOnto(5, 6, "3\r1\r2\r");
  EXPECT_TRUE(shown(u8"print 30 8 6 何かを売っている"));
  EXPECT_TRUE(shown(u8"print 32 9 6 代金  1234 "));
  EXPECT_TRUE(shown(u8"print 30 12 6 0 - 2   ( 0　買わない )"));
  EXPECT_TRUE(shown(u8"print 30 12 3 所持金が足りません      "));
  EXPECT_TRUE(shown(u8"print 10 16 7 1"));
  EXPECT_EQ(st->ZC[0][kZCGold], 1233);
  EXPECT_EQ(st->ZC[1][kZCGold], 0);
  EXPECT_EQ(slot(1, 1), 42);  // unidentified, not equipped
  EXPECT_EQ(scenario::lowCode(st->F[5][6][kPlaneSquare]), kSquareShop);  // it sells again
  // A full pack is refused after the gold test; 0 leaves.
  fillPack(0);
  st->ZC[0][kZCGold] = 5000;
  stepOnto(5, 6, "1\r0\r");
  EXPECT_TRUE(shown(u8"print 30 12 3 これ以上持てません      "));
  EXPECT_EQ(st->ZC[0][kZCGold], 5000);
  // Short of gold and of room: only the gold is named.
  st->ZC[0][kZCGold] = 0;
  stepOnto(5, 6, "1\r\r");
  EXPECT_TRUE(shown(u8"所持金が足りません"));
  EXPECT_FALSE(shown(u8"これ以上持てません"));
}

TEST_F(ItemSquareTest, TheHighestPriceAndAShopWithoutAnItem) {
  const auto top = scenario::splitShopPrice(1000000);
  EXPECT_EQ(top.high, 100);
  EXPECT_EQ(top.middle + top.low, 0);
  square(5, 6, kSquareShop, 42, top.high, top.middle, top.low);
  st->ZC[0][kZCGold] = 1000000;
  stepOnto(5, 6, "1\r");
  EXPECT_TRUE(shown(u8"print 32 9 6 代金  1000000 "));  // in digits, as charged
  EXPECT_EQ(st->ZC[0][kZCGold], 0);
  // An item beyond 120 is not sold: the gold stays.
  st->ZC[0][kZCGold] = 10;
  stepOntoDamaged(5, 6, "1\r", [&] { loaded(5, 6, kSquareShop, 121, 0, 0, 5); });
  EXPECT_EQ(st->ZC[0][kZCGold], 10);
}

TEST_F(ItemSquareTest, APriceOutsideOneToAMillionSellsNothingAndTouchesNoGold) {
  // Such a floor file is refused when it is loaded; in memory the square still never
  // pays the buyer, passes the gold cap or wraps the counter.
  struct Case {
    const char* what;
    long p1, p2, p3;
    const char8_t* shownPrice;
  };
  const Case cases[] = {
      {"a negative price", 0, 0, -5, u8"print 32 9 6 代金 -5 "},
      {"a price that would carry the gold past 32 bits", -200000, 0, 0, u8"print 32 9 6 代金 -2000000000 "},
      {"a price of 0", 0, 0, 0, u8"print 32 9 6 代金  0 "},
      {"one gold above the highest", 100, 0, 1, u8"print 32 9 6 代金  1000001 "},
      {"beyond 32 bits", 500000, 0, 0, u8"print 32 9 6 代金  5000000000 "},
  };
  for (const Case& c : cases) {
    st->ZC[0][kZCGold] = 999999999;
    st->C[0][kCItems] = 0;
    stepOntoDamaged(5, 6, "1\r", [&] { loaded(5, 6, kSquareShop, 42, c.p1, c.p2, c.p3); });
    EXPECT_TRUE(shown(c.shownPrice)) << c.what;
    EXPECT_EQ(st->ZC[0][kZCGold], 999999999) << c.what;
    EXPECT_EQ(slot(0, 1), 0) << c.what;
  }
}

}  // namespace
