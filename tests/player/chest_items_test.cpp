// What an opened chest hands out and the gold every won fight pays.
#include "chest_fixture.h"

using namespace player;

namespace {
constexpr int kFull = 5;  // an item filling the slots of a member who has no room
}

TEST_F(ChestTest, PrizeItemsGoToTheFirstMemberWithAFreeSlotWhateverHisStatus) {
  item(7, "ケン", "？ケン");
  item(8, "タテ", "？タテ");
  item(9, "カブト", "？カブト");
  monsterSquare(kSquareMonster, 7, 8, 9);
  st->C[0][kCStatus] = kStatusDead;           // first in order, with one free slot
  for (int j = 1; j <= 8; ++j) st->C[0][13 + j] = kFull;
  st->C[0][13 + 3] = 10000;                   // identified but naming no item: empty
  open(4, "12");                              // slot 2 opens: the dead member cannot
  EXPECT_EQ(slotCode(0, 3), 7);               // the dead member takes the first prize
  EXPECT_EQ(slotCode(1, 1), 8);               // then the next one with room, lowest slot first
  EXPECT_EQ(slotCode(1, 2), 9);
  EXPECT_TRUE(printed(28, 9, "アキラは", 6));
  EXPECT_TRUE(printed(26, 11, "？ケン を手にいれた", 6));
}

TEST_F(ChestTest, PrizeRulesOfTheSquareCodes) {
  item(7, "ケン", "？ケン");
  item(8, "タテ", "？タテ");
  partyOf({0});
  struct Case {
    int code;
    int p1, p2, p3;
    int got1, got2;
    bool beaten;
  };
  const Case cases[] = {
      {kSquareOnceMonster, 7, 0, 8, 7, 8, true},   // planes in order, an empty plane skipped
      {kSquareOnceMonster, 0, 0, 0, 0, 0, false},  // no prize: the flag is the fight's to set
      {kSquareMonsterWith, 7, 8, 8, 7, 0, false},  // only plane 1; plane 3 is the condition item
      {kSquareMonsterWithout, 0, 8, 0, 0, 0, false},
      {kSquareMonster, 7, 121, 300, 7, 0, false},  // numbers beyond the items are no items
  };
  for (const Case& c : cases) {
    for (int j = 1; j <= 8; ++j) st->C[0][13 + j] = 0;
    st->C[0][10] = 1010;
    monsterSquare(c.code, c.p1, c.p2, c.p3);
    open(4, "1");
    EXPECT_EQ(slotCode(0, 1), c.got1) << c.code;
    EXPECT_EQ(slotCode(0, 2), c.got2) << c.code;
    EXPECT_EQ(st->C[0][10], c.beaten ? 11010 : 1010) << c.code;
  }
}

TEST_F(ChestTest, WithTrueItemNamesPrizesArriveIdentified) {
  st->S[kSNoItemAliases] = 1;
  item(7, "ケン", "？ケン");
  monsterSquare(kSquareMonster, 7);
  partyOf({0});
  open(4, "1");
  EXPECT_EQ(slotCode(0, 1), 10007);
  EXPECT_TRUE(printed(26, 11, "ケン を手にいれた"));
}

TEST_F(ChestTest, NoFreeSlotLosesThatItemAndTheRest) {
  item(7, "ケン", "？ケン");
  monsterSquare(kSquareMonster, 7, 7);
  for (int c = 0; c < 3; ++c)
    for (int j = 1; j <= 8; ++j) st->C[c][13 + j] = kFull;
  open(4, "11");
  EXPECT_FALSE(anyPrinted(" を手にいれた"));
  EXPECT_GT(gold(0), 0);
}

TEST_F(ChestTest, RandomItemsComeFromTheGuardianRankToAbleMembers) {
  ranks(15, 16);  // the chest is decided by rank row 15, filled from row 16
  rankTraps(15, {}, true);
  item(20, "ヤリ", "？ヤリ");
  st->Q[16][7] = 100 * 100 + 1;  // sure, range 1: always the lowest item
  st->Q[16][8] = 2000;           // lowest item 20
  st->T[1][0] = 1000;            // the second chance, 100 (kept in trap row 16 - 15)
  st->T[1][1] = 0;               // the third, 0
  st->C[0][kCStatus] = 11;       // asleep: passed over
  open(1, "12");                 // opened by slot 2
  EXPECT_EQ(slotCode(0, 1), 0);
  EXPECT_EQ(slotCode(1, 1), 20);
  EXPECT_EQ(slotCode(1, 2), 20);
  EXPECT_EQ(slotCode(1, 3), 0);  // the third chance failed
  // A failed first chance gives nothing, whatever the other two are.
  st->Q[16][7] = 0 * 100 + 1;
  st->T[1][1] = 1000;
  for (int j = 1; j <= 8; ++j) st->C[1][13 + j] = 0;
  open(1, "12");
  EXPECT_EQ(slotCode(1, 1), 0);
  // A row whose lowest item lies beyond the table hands nothing out.
  st->Q[16][7] = 100 * 100 + 5;
  st->Q[16][8] = 11900;
  open(1, "12");
  for (int j = 1; j <= 3; ++j) EXPECT_TRUE(slotCode(1, j) == 0 || (slotCode(1, j) >= 119 && slotCode(1, j) <= 120));
}

TEST_F(ChestTest, HardToFindItemsAreMostlyDrawnAgain) {
  // Difficulty 9 on floor 1 of 15 floors against a level-6 monster: the rarity test
  // always calls for a new draw, which only the 1-in-200 escape lets through.
  ranks(15, 15);
  rankTraps(15, {}, true);
  st->M[0][2] = 600;
  item(2, "ヒホウ", "？ヒホウ", 9);
  item(3, "ボウ", "？ボウ", 0);
  st->Q[15][7] = 100 * 100 + 2;  // items 2 and 3
  partyOf({0});
  int rare = 0;
  for (int n = 0; n < 40; ++n) {
    st->C[0][14] = 0;
    open(1, "1");
    ASSERT_NE(slotCode(0, 1), 0);
    rare += slotCode(0, 1) == 2 ? 1 : 0;
  }
  EXPECT_LE(rare, 2);
}

TEST_F(ChestTest, GoldIsRolledSharedByTheVictorsAndPaidToEveryMember) {
  ranks(3, 3);  // gold only
  st->Q[3][1] = 100 * 100 + 20;  // entry 1: chance 100, constant 20, no dice
  st->Q[3][3] = 0 * 100 + 90;    // entry 2: chance 0: its constant never counts
  st->Q[3][6] = 3;               // multiplier 3, no dice
  st->S[kSMaxParty] = 8;
  st->C[2][kCStatus] = kStatusDead;
  open(input(1, 4));
  EXPECT_TRUE(printed(28, 9, "パーティーのメンバーは"));
  EXPECT_TRUE(printed(26, 11, "それぞれ  120  の金を手にいれた"));
  for (int c = 0; c < 3; ++c) EXPECT_EQ(gold(c), 120);  // the dead member too
  open(input(1, 7));
  EXPECT_EQ(gold(0), 120 + 68);
  // A share of 6 stays; a smaller one becomes 2 to 5.
  st->Q[3][1] = 100 * 100 + 1;
  st->Q[3][6] = 1;
  st->S[kSMaxParty] = 6;
  st->ZC[0][kZCGold] = 0;
  open(input(1, 1));
  EXPECT_EQ(gold(0), 6);
  for (int n = 0; n < 20; ++n) {
    st->ZC[0][kZCGold] = 0;
    open(input(1, 2));
    EXPECT_GE(gold(0), 2);
    EXPECT_LE(gold(0), 5);
  }
}

TEST_F(ChestTest, GoldIsCappedAndTakesTheWandererRankUnlessGuardiansCameThroughADoor) {
  ranks(3, 4);
  monsterSquare(kSquareMonster);  // no prize: no chest for the square's monster either
  st->Q[3][1] = 100 * 100 + 50;  // wanderer rank: 50 x 6
  st->Q[3][6] = 1;
  st->Q[4][1] = 100 * 100 + 10;  // guardian rank: 10 x 6
  st->Q[4][6] = 1;
  st->ZC[0][kZCGold] = 999999990;
  st->ZC[1][kZCGold] = 1000000000;
  st->TT[kTTDoorMove] = 1;
  open(input(1, 1));
  EXPECT_EQ(gold(0), 1000000000);
  EXPECT_EQ(gold(1), 1000000000);
  EXPECT_EQ(gold(2), 300);
  open(input(4, 1));  // the square's monster: the wanderer rank, door or not
  EXPECT_EQ(gold(2), 600);
  open(input(3, 1));
  EXPECT_EQ(gold(2), 660);
  st->TT[kTTDoorMove] = 0;
  open(input(3, 1));
  EXPECT_EQ(gold(2), 960);
}

TEST_F(ChestTest, AHugeShareIsHeldToTheCap) {
  ranks(3, 3);
  for (int k = 0; k < 3; ++k) {
    st->Q[3][2 * k] = 9090;       // 90 dice of 90
    st->Q[3][2 * k + 1] = 10090;  // sure, constant 90
  }
  st->Q[3][6] = 30309;  // 9 + 30 dice of 30
  st->S[kSMaxParty] = 1e9f;  // a damaged setting
  st->ZC[0][kZCGold] = 5;
  open(input(1, 1));
  EXPECT_EQ(gold(0), 1000000000);
}
