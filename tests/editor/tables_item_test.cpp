// The item editor: fields land in their digits, ranges ask again, item 1 stays the
// broken item, and deleting or inserting keeps every reference to an item.
#include <array>
#include <filesystem>

#include "scenario/datafiles.h"
#include "tables_fixture.h"

namespace editor_test {
namespace {

using Record = std::array<float, 16>;
Record record(const editor::State& s, int i) {
  Record r;
  for (int k = 0; k < 16; ++k) r[k] = s.I[i][k];
  return r;
}

class ItemTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    for (int i = 2; i <= 120; ++i) s->IX[i][0] = "I" + std::to_string(i);
    s->S[40] = s->S[55] = 1;  // weapon ranges and weight in use
    // Treasure ranges away from the records the tests move.
    for (auto& q : s->Q) q[8] = 11001, q[7] = 1;  // lowest 110, one item
  }
};

TEST_F(ItemTest, EachFieldLandsInItsDigits) {
  struct Case {
    const char* keys;
    int elem;
    float expected;
  };
  const Case cases[] = {
      {"3\r", 1, 10000},            {"1e38\r-1e38\r57.5e30\r17\r", 3, 1},  // far out of range: no field
      {"17\r", 3, 1},                {"18\r087", 0, 5068},  // key 8 ignored, 7 = code 6
      {"19\r", 0, 15008},           {"20\r6", 0, 5007},            {"20\r7", 0, 5005},
      {"20\r8", 0, 5006},           {"21\r31\r-31\r-30\r", 0, 2008}, {"21\r30\r", 0, 8008},
      {"22\r10\r9\r", 8, 9000},     {"23\r", 8, 100},              {"25\r", 8, 1},
      {"26\r", 9, 10000},           {"35\r", 10, 1},               {"36\r", 4, 10000},
      {"37\r", 14, 10000},          {"43\r", 6, 15050},            {"44\r-31\r-30\r", 5, 20},
      {"42\r-11\r31\r30\r", 6, 8050}, {"46\r101\r100\r", 11, 10000}, {"48\r100\r", 12, 10000},
      {"49\r121\r0\r", 13, 0},      {"50\r", 7, 1000},             {"51\r", 15, 10000},
      {"52\r", 7, 10},              {"53\r", 7, 100},              {"54\r", 8, 10000},
      {"55\r", 7, 10000},           {"56\r0\r3\r2\r", 5, 10050},   {"57\r100\r99\r", 13, 199},
      {"47\r1\r2\r6\r39\r37\r", 12, 37},
  };
  for (const Case& c : cases) {
    scenario::fillDefaultTables(*s);
    s->S[40] = s->S[55] = 1;
    Record before = record(*s, 2);
    EXPECT_FALSE(item(std::string("99\r") + c.keys)) << c.keys;
    Record after = record(*s, 2);
    EXPECT_EQ(after[c.elem], c.expected) << c.keys;
    for (int k = 0; k < 16; ++k)
      if (k != c.elem) {
        EXPECT_EQ(after[k], before[k]) << c.keys << " element " << k;
      }
  }
}

TEST_F(ItemTest, PriceStockDamageAndAbility) {
  s->I[2][14] = 10000;  // protection flags above the price stay
  s->I[2][15] = 10000;
  EXPECT_FALSE(item("99\r38\r50000001\r12345678.6\r"));
  EXPECT_EQ(s->I[2][14], 15679);  // the price is rounded to the nearest
  EXPECT_EQ(s->I[2][15], 11234);
  // The price stands right-aligned in eight columns from column 39, whole beside the
  // right column's labels.
  EXPECT_FALSE(item("99\r38\r20\r"));
  EXPECT_TRUE(has(29, 19, "38 価格　       20"));
  EXPECT_TRUE(has(49, 19, "  57 重量"));
  EXPECT_FALSE(item("99\r38\r50000000\r39\r1001\r9000\r9999\r"));
  EXPECT_TRUE(has(39, 19, "50000000"));
  EXPECT_EQ(s->I[2][15], 15000);
  EXPECT_EQ(s->BO[2], 9999);
  EXPECT_EQ(s->B[2], 9999);
  EXPECT_TRUE(has(67, 1, "無制限"));
  EXPECT_FALSE(item("99\r40\r91\r6\r3\r10\r"));
  EXPECT_EQ(s->I[2][4], 603);
  EXPECT_EQ(s->I[2][5], 1050);
  s->S[6] = 0;  // ability 3 off: its key does nothing
  EXPECT_FALSE(item("99\r41\r35-21\r5-20\r"));
  EXPECT_EQ(s->I[2][7], 4);
  EXPECT_EQ(s->I[2][6], 5030);
  EXPECT_FALSE(item("99\r41\r10\r"));
  EXPECT_TRUE(has(51, 3, "41 追加能力値　  なし"));
}

TEST_F(ItemTest, ItemOneShowsOnlyItsNames) {
  Record before = record(*s, 1);
  EXPECT_FALSE(item("3\r66\rD\r1\rBROKEN\r"));
  EXPECT_EQ(record(*s, 1), before);
  EXPECT_EQ(s->IX[1][0], "BROKEN");
  EXPECT_TRUE(has(1, 0, "Item  No    1"));
  EXPECT_TRUE(rowBlank(3));
  EXPECT_FALSE(has(52, 23, "データのコピー"));
  EXPECT_TRUE(item("\r88\r99\rQ\r"));  // an empty answer asks again; Q is 0
}

TEST_F(ItemTest, NamesAreCutAtACharacterBoundary) {
  EXPECT_FALSE(item("99\r1\rAあいうえおかきく\r"));
  EXPECT_EQ(s->IX[2][0], "Aあいうえおかき");
  EXPECT_FALSE(item("99\r1\r\r"));
  EXPECT_EQ(s->IX[2][0], "Aあいうえおかき");
}

TEST_F(ItemTest, CopyingUnequipsTheTargetAndNeverReachesItemOne) {
  character(0);
  s->C[0][14] = 11005;  // item 5 equipped
  s->I[3][13] = 700;    // item 3 names item 7 as its successor
  EXPECT_FALSE(item("J\r3\r66\r11\r15\r"));  // onto item 1: the menu again
  EXPECT_EQ(s->IX[1][0], "Broken Item");
  EXPECT_EQ(s->I[5][13], 700);
  EXPECT_EQ(s->IX[5][0], "I3");
  EXPECT_EQ(s->C[0][14], 10005);
}

// Every place that names items: successors, the goal item, treasure ranges, the shop
// stock and the roster's slots follow a deletion or an insertion.
TEST_F(ItemTest, DeletingAndInsertingKeepReferences) {
  character(0);
  s->C[0][14] = 10004, s->C[0][15] = 11005, s->C[0][16] = 10006, s->C[0][17] = 10005;
  s->I[20][13] = 600;  // successor 6
  s->S[33] = 100;      // the goal
  s->Q[20][8] = 1001;  // lowest 10 ...
  s->Q[20][7] = 5;     // ... items 10-14
  s->B[6] = 3, s->B[7] = 4;
  EXPECT_FALSE(item("J\r5\r66\r2Y"));
  EXPECT_EQ(s->IX[5][0], "I6");
  EXPECT_EQ(s->C[0][14], 10004);  // 4 stays, 5 goes, 6 becomes 5 and moves up
  EXPECT_EQ(s->C[0][15], 10005);
  EXPECT_EQ(s->C[0][16], 0);
  EXPECT_EQ(s->C[0][17], 0);
  EXPECT_EQ(s->I[19][13], 500);
  EXPECT_EQ(s->IX[5][0], "I6");
  EXPECT_EQ(s->S[33], 99);
  EXPECT_EQ(s->Q[20][8], 901);
  EXPECT_EQ(s->Q[20][7], 5);
  EXPECT_EQ(s->B[5], 3);
  EXPECT_EQ(s->B[6], 4);
  // The goal item cannot be deleted.
  auto before = s->I;
  EXPECT_FALSE(item("J\r99\r66\r2Y"));
  EXPECT_EQ(s->I, before);
  // Inserting at 9 moves the range 9-13 up, the goal and the slots with it.
  EXPECT_FALSE(item("J\r9\r66\r3Y"));
  EXPECT_EQ(s->Q[20][8], 1001);
  EXPECT_EQ(s->S[33], 100);
  EXPECT_EQ(s->IX[9][0], "");
  EXPECT_EQ(s->IX[10][0], "I10");
}

// A new scenario's goal (item 120) and treasure ranks (item 2 alone, no chance) name
// empty records or give nothing in play: they never hold an insertion or a deletion
// back. They follow where they can; a rank of the deleted item alone becomes a new
// scenario's rank, item 2 alone, and a goal or successor whose item is gone takes a
// new scenario's value. What play would meet still refuses.
TEST_F(ItemTest, WhatPlayNeverMeetsFollowsAndNeverRefuses) {
  for (int i = 2; i <= 120; ++i) s->IX[i][0] = "";
  for (auto& q : s->Q) q[7] = 1, q[8] = 201;
  auto ranksAreItemTwoAlone = [&] {
    for (int r = 15; r < 30; ++r)
      if (s->Q[r][8] != 201 || s->Q[r][7] != 1) return false;
    return true;
  };
  auto refusal = [] { return con::rowText(21).find(flow::sjis(u8"できません")) != std::string::npos; };
  // Inserting at 5 pushes the empty goal item off the end: the goal stays item 120.
  s->IX[4][0] = "I4", s->IX[5][0] = "I5";
  EXPECT_FALSE(item("J\r5\r66\r3Y"));
  EXPECT_FALSE(refusal());
  EXPECT_EQ(s->IX[6][0], "I5");
  EXPECT_EQ(s->S[33], 120);
  EXPECT_TRUE(ranksAreItemTwoAlone());
  // Deleting item 2, empty or not, while no rank gives items.
  EXPECT_FALSE(item("J\r2\r66\r2Y"));
  EXPECT_FALSE(refusal());
  EXPECT_TRUE(ranksAreItemTwoAlone());
  s->IX[2][0] = "DAGGER";
  EXPECT_FALSE(item("J\r2\r66\r2Y"));
  EXPECT_FALSE(refusal());
  EXPECT_EQ(s->IX[2][0], "I4");
  EXPECT_TRUE(ranksAreItemTwoAlone());
  // A successor naming an empty item whose record goes: the broken item.
  s->I[3][13] = 6000;  // item 3 breaks into item 60 (empty)
  EXPECT_FALSE(item("J\r60\r66\r2Y"));
  EXPECT_EQ(s->I[3][13], 100);

  // Rank 16 gives item 2 half of the time: deleting item 2 ("I4") is refused.
  s->Q[15][7] = 5001;
  const auto before = s->I;
  EXPECT_FALSE(item("J\r2\r66\r2Y"));
  EXPECT_NE(con::rowText(21).find(flow::sjis(u8"宝物ランク16のアイテム範囲が変わるので削除できません")),
            std::string::npos);
  EXPECT_EQ(s->I, before);
  // So is an insertion that would push off a goal item the scenario has.
  EXPECT_EQ(s->S[33], 117);  // the goal followed item 120 down through three deletions
  s->S[33] = 120;
  s->IX[120][0] = "CROWN";
  EXPECT_FALSE(item("J\r3\r66\r3Y"));
  EXPECT_NE(con::rowText(21).find(flow::sjis(u8"目的のアイテムが参照しているので挿入できません")), std::string::npos);
  EXPECT_EQ(s->IX[120][0], "CROWN");
}

TEST_F(ItemTest, AFloorThatNamesAMovedItemRefusesTheOperation) {
  // Floor 3 holds a search square with item 50, 4 east and 7 north: named north first.
  s->F = {};
  s->F[4][7][0] = 5000 + 11;
  scenario::writeFloorFile(*s, 3);
  auto before = s->I;
  EXPECT_FALSE(item("J\r40\r66\r2Y"));
  EXPECT_EQ(s->I, before);
  EXPECT_NE(con::rowText(21).find(flow::sjis(u8"地下3階 (7,4) のアイテム50番")), std::string::npos);
  // Items above every floor reference move freely.
  EXPECT_FALSE(item("J\r60\r66\r2Y"));
  EXPECT_EQ(s->IX[60][0], "I61");
}


// Floors past S(28) never refuse, for items as for monsters.
TEST_F(ItemTest, AFloorPastTheFloorCountNeverRefuses) {
  s->S[scenario::codes::kSFloors] = 3;
  s->F = {};
  s->F[4][7][0] = 5000 + 11;  // a search square with item 50
  scenario::writeFloorFile(*s, 10);
  EXPECT_FALSE(item("J\r40\r66\r2Y"));
  EXPECT_EQ(con::rowText(21).find(flow::sjis(u8"できません")), std::string::npos);
  EXPECT_EQ(s->IX[40][0], "I41");
}

TEST_F(ItemTest, ListsCutNamesAtACharacterBoundary) {
  s->IX[7][0] = "Aあいうえお";  // 11 bytes: the tenth byte starts a character
  EXPECT_FALSE(item("J\r"));
  EXPECT_TRUE(has(4, 6, "Aあいうえ "));
}


TEST_F(ItemTest, AliasAndSpell) {
  s->W[7][0] = 1001;
  s->WX[7] = "FLAME";
  EXPECT_FALSE(item("99\r2\rSTICK\r45\r81\r6\r7\r"));  // spell 6 is not in use
  EXPECT_EQ(s->IX[2][1], "STICK");
  EXPECT_EQ(s->I[2][11], 7);
  EXPECT_TRUE(has(51, 7, "45 呪文　  FLAME"));
}

}  // namespace
}  // namespace editor_test
