// Equipping: the kinds in their order, the class, alignment, curse and weight rules.
#include "characters_fixture.h"

using namespace player;

namespace {

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace

class EquipTest : public CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    makeCharacter(0, "Ann");
    makeParty({0});
    st->S[37] = 8;
  }
  float& slot(int n) { return st->C[0][13 + n]; }
};

TEST_F(EquipTest, EachKindAskedInTurnWithItsName) {
  // A weapon, armour, helmet, shield, gauntlets, boots and an accessory.
  const int kinds[] = {0, 1, 2, 3, 4, 7, 5};
  for (int n = 1; n <= 7; ++n) {
    item(10 + n, kinds[n - 1]);
    slot(n) = static_cast<float>(10000 + 10 + n);
  }
  chara("4" "1111111x");
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(slot(n), 11010 + n) << n;
  for (const char8_t* name : {u8"武器 はどれを使用しますか ?", u8"鎧 はどれを", u8"兜 は", u8"楯 は", u8"小手 は",
                              u8"靴 はどれを使用しますか ?", u8"装身具 は"})
    EXPECT_TRUE(printed(u8s(name))) << u8s(name);
  EXPECT_TRUE(printedAt(29, 23, "Hit 0 - 1 Key    (" + u8s(u8"何も使用しない時は 0)")));
  EXPECT_EQ(st->A[0][kAWeapon], 11);  // the combat values follow
  EXPECT_TRUE(printedAt(6, 7, "*"));  // the mark on the sheet
}

TEST_F(EquipTest, ClassAndAlignmentRules) {
  st->S[3] = 1;
  st->C[0][1] = 100;              // good fighter
  item(3, 0);
  st->I[3][1] = 10000;            // fighters may not use it
  item(4, 0, 20);                 // neutral only: barred for the good
  item(5, 0);
  slot(1) = 1003;                 // worn although the class may not: taken off
  slot(2) = 4;
  slot(3) = 5;
  // Offered: item 4 as 1, item 5 as 2. Choosing 4 shows the notice and wears it.
  chara("4" "1" "x");
  EXPECT_EQ(slot(1), 3);
  EXPECT_EQ(slot(2), 1004);
  EXPECT_TRUE(printed(u8s(u8"アイテム (U4) は呪われている !")));
  EXPECT_TRUE(printed("sleep 1000"));
  // From now on the barred item stops the weapon kind at once: no question for it.
  con::testing::clearLog();
  chara("4" "x");
  EXPECT_EQ(slot(2), 1004);
  EXPECT_EQ(slot(3), 5);
  EXPECT_FALSE(printed(u8s(u8"武器 はどれを使用しますか ?")));
  // Without alignments nothing bars it: 0 takes it off.
  st->S[3] = 0;
  chara("4" "0" "x");
  EXPECT_EQ(slot(2), 4);
}

TEST_F(EquipTest, CursedItemsStayOnAndNothingIsWornTwice) {
  item(3, 1, 10000);  // cursed armour
  item(4, 1);
  slot(1) = 3;
  slot(2) = 1004;
  chara("4" "1" "x");  // the cursed one chosen: notice, worn
  EXPECT_EQ(slot(1), 1003);
  EXPECT_EQ(slot(2), 4);
  chara("4" "x");
  EXPECT_EQ(slot(1), 1003);  // stuck
}

TEST_F(EquipTest, TooHeavyRepeatsOnlyWhileAnAnswerCanHelp) {
  st->S[55] = 1;
  st->S[56] = 1;
  st->S[70] = 1;  // equippable weight = ability 0 (10)
  item(3, 1);
  st->I[3][13] = 8;
  item(4, 2);
  st->I[4][13] = 8;
  slot(1) = 3;
  slot(2) = 4;
  // Both worn: 16 > 10, "装備が重すぎます", a second pass; there the helmet is left off.
  chara("4" "1" "1" "1" "0" "x");
  EXPECT_EQ(slot(1), 1003);
  EXPECT_EQ(slot(2), 4);
  size_t heavy = 0;
  for (const auto& l : con::testing::log()) heavy += l.find(u8s(u8"装備が重すぎます")) != std::string::npos;
  EXPECT_EQ(heavy, 1u);

  // Cursed armour alone above the limit: said once, then the sheet and the menu.
  item(5, 1, 10000);
  st->I[5][13] = 12;
  slot(1) = 2005;
  slot(2) = 0;
  con::testing::clearLog();
  chara("4" "x");
  heavy = 0;
  for (const auto& l : con::testing::log()) heavy += l.find(u8s(u8"装備が重すぎます")) != std::string::npos;
  EXPECT_EQ(heavy, 1u);
  EXPECT_EQ(slot(1), 2005);
}

TEST_F(EquipTest, TenItemsOfAKindCanAllBeChosen) {
  st->S[37] = 10;
  for (int n = 1; n <= 10; ++n) {
    item(20 + n, 0);
    slot(n) = static_cast<float>(20 + n);
  }
  chara("4" "10\r" "x");
  EXPECT_EQ(slot(10), 1030);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(slot(n), 20 + n);
}
