// The altar, the fountain and the hidden monster.
#include "dungeon_squares_fixture.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

class AltarTest : public SquaresTest {
 protected:
  void SetUp() override {
    SquaresTest::SetUp();
    square(5, 6, kSquareAltar, 0, 30, 31);  // asks for item 30, gives item 31
    for (int i = 1; i <= 5; ++i) st->C[0][kCItems + i - 1] = static_cast<float>(i);
  }
};

TEST_F(AltarTest, TheRightItemIsExchangedInItsSlot) {
  st->C[0][kCItems + 2] = 11030;  // equipped and identified: the item number counts
  stepOnto(5, 6, "1\r3\r");
  EXPECT_EQ(slot(0, 3), 31);      // unidentified, not equipped
  EXPECT_EQ(slot(0, 4), 4);
  EXPECT_EQ(slot(0, 5), 5);
  EXPECT_TRUE(shown(u8"print 34 8 6 祭壇があります"));
  EXPECT_TRUE(shown(u8"print 30 12 6 0 - 2   ( 0　奉納しない)"));
  EXPECT_TRUE(shown(u8"print 27 6 7  3"));
  EXPECT_TRUE(shown(u8"print 34 9 6 Ann は"));
  EXPECT_TRUE(shown(u8"print 32 11 6 何かを得た"));
  EXPECT_EQ(st->TT[kTTRow], 0);
}

TEST_F(AltarTest, AWrongItemIsLostAndTheRestCloseUp) {
  stepOnto(5, 6, "1\r3\r");
  EXPECT_EQ(slot(0, 3), 4);
  EXPECT_EQ(slot(0, 4), 5);
  EXPECT_EQ(slot(0, 5), 0);
  EXPECT_FALSE(shown(u8"何かを得た"));
  // In the last slot: emptied, nothing else moves.
  const int last = itemSlots(*st);
  st->C[0][kCItems + last - 1] = 9;
  stepOnto(5, 6, "1\r" + std::to_string(last) + "\r");
  EXPECT_EQ(slot(0, last), 0);
  EXPECT_EQ(slot(0, 4), 5);
}

TEST_F(AltarTest, TheAnswerNamesAListedSlotAfterAGapInThePack) {
  // Items in slots 1 and 5 only: 2 (empty) is asked again, 5 can be offered.
  for (int i = 2; i <= 4; ++i) st->C[0][kCItems + i - 1] = 0;
  st->C[0][kCItems + 4] = 30;
  stepOnto(5, 6, "1\r2\r6\r5\r");
  EXPECT_TRUE(shown(u8"print 29 19 6 0  -  5   (0   戻る)"));
  EXPECT_EQ(logCount("print 25 17 6 " + con::sjis::toUtf8("どのアイテムを捧げますか ?  ")), 3u);
  EXPECT_EQ(slot(0, 5), 31);
  EXPECT_EQ(slot(0, 1), 1);  // an empty slot was never a wrong offering
}

TEST_F(AltarTest, ZeroBacksOutAndAnEmptyPackAsksForAMemberAgain) {
  // Bob carries nothing: back to the member question; Ann: 0 returns there too; 0 leaves.
  stepOnto(5, 6, "2\r1\r0\r0\r");
  EXPECT_EQ(logCount("print 29 10 6 " + con::sjis::toUtf8("だれが奉納しますか ?  ")), 3u);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(slot(0, i), i);
  // A reward naming no item (a damaged file) keeps the offering.
  st->C[0][kCItems] = 30;
  stepOntoDamaged(5, 6, "1\r1\r", [&] { loaded(5, 6, kSquareAltar, 0, 30, 121); });
  EXPECT_EQ(slot(0, 1), 30);
}

class FountainTest : public SquaresTest {
 protected:
  void fountain(int effect, int amount, int mode, int result = 0) {
    square(5, 6, kSquareFountain, effect, amount, mode, result);
  }
};

TEST_F(FountainTest, AbilitiesRiseToTheMaximumAndFallWithoutTouchingTheirNeighbours) {
  st->S[kSSpecialMax] = 18;
  struct Case {
    int effect, amount, mode;
    float before, after;
  } cases[] = {
      {1, 5, 1, 11600, 11800},  // 16 + 5 stops at 18; the once-only digit stays
      {1, 2, 1, 2012, 1812},    // 20 is brought down to 18
      {2, 3, 2, 1212, 1209},    // the units pair falls by 3
      {2, 10, 2, 1205, 1201},   // never below 1
      {1, 10, 2, 10512, 10112},
      {2, 9, 1, 1299, 1218},
  };
  for (const Case& c : cases) {
    st->C[0][kCAbilities] = c.before;
    fountain(c.effect, c.amount, c.mode);
    stepOnto(5, 6, "1\r");
    EXPECT_EQ(st->C[0][kCAbilities], c.after) << c.effect << " " << c.before;
  }
  EXPECT_TRUE(shown(u8"print 34 8 6 泉があります"));
  EXPECT_TRUE(shown(u8"print 28 10 6 Ann に何かが起こった"));
  // Ability 8 lives in the units pair of C(c,13).
  st->C[0][kCAbilities + 3] = 1010;
  fountain(8, 3, 1);
  stepOnto(5, 6, "1\r");
  EXPECT_EQ(st->C[0][kCAbilities + 3], 1013);
}

TEST_F(FountainTest, TheMaximumRelativeToTheRaceTakesTheSexModifier) {
  st->S[kSNoRaces] = 0;
  st->S[kSSpecialMax] = 55;
  st->S[kSSexes] = 1;
  st->S[kSSexModifiers] = 5555 + 2;  // males: ability 3 gets +2 (digit 0 holds ability 0 .. )
  st->G[0][4] = 12;                  // race 0's base value of ability 4 (e = 4)
  st->C[0][kCAbilities + 1] = 1010;  // abilities 2 and 3
  fountain(4, 10, 1);
  stepOnto(5, 6, "1\r");
  // SEI gives this member's modifier of ability 3 in TT(5): the maximum is 12 + it + 5.
  const int mod = static_cast<int>(st->TT[kTTSexMod + 3]);
  EXPECT_EQ(st->C[0][kCAbilities + 1], 1000 + 12 + mod + 5);
}

TEST_F(FountainTest, ClassAgeAlignmentHitPointsSpellPointsAndStatus) {
  for (int k = 0; k < 15; ++k) st->L[k][0] = static_cast<float>(whole(st->L[k][0]) / 10 * 10);
  st->L[0][0] += 1;
  st->L[4][0] += 1;
  st->C[0][kCType] = 10203;  // female, race 0, neutral, class 3
  fountain(9, 0, 1, 4);      // fixed class 4
  stepOnto(5, 6, "1\r");
  EXPECT_EQ(st->C[0][kCType], 10204);
  fountain(9, 0, 1, 7);      // class 7 is not in use: nothing changes
  stepOnto(5, 6, "1\r");
  EXPECT_EQ(st->C[0][kCType], 10204);
  // Random class with only class 0 in use: always 0.
  st->L[4][0] -= 1;
  fountain(9, 0, 2);
  for (int i = 0; i < 3; ++i) {
    stepOnto(5, 6, "1\r");
    EXPECT_EQ(st->C[0][kCType], 10200);
  }
  // No class in use at all: the random draw ends and nothing changes.
  st->L[0][0] -= 1;
  stepOnto(5, 6, "1\r");
  EXPECT_EQ(st->C[0][kCType], 10200);
  fountain(11, 0, 1, 3);
  stepOnto(5, 6, "1\r");
  EXPECT_EQ(st->C[0][kCType], 10300);
  st->C[0][kCAge] = 100;
  fountain(10, 2, 2);
  stepOnto(5, 6, "1\r");
  EXPECT_EQ(st->C[0][kCAge], 100 - 730);
  st->C[1][kCStatus] = kStatusDead;
  st->C[1][kCHp] = 0;
  fountain(12, 0, 0);
  stepOnto(5, 6, "2\r");
  EXPECT_EQ(st->C[1][kCHp], 10);
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);  // full HP, still dead
  fountain(14, 0, 1, 1);
  stepOnto(5, 6, "2\r");
  EXPECT_EQ(st->C[1][kCStatus], kStatusNormal);
  st->ZC[1][kZCDivineMax] = 212;
  st->ZC[1][kZCMagicMax] = 3;
  fountain(13, 0, 0);
  stepOnto(5, 6, "2\r");
  EXPECT_EQ(st->ZC[1][kZCDivineNow], 212);
  EXPECT_EQ(st->ZC[1][kZCMagicNow], 3);
  struct Status {
    int choice;
    float status;
  } statuses[] = {{2, 101}, {3, 1001}, {4, 10000}, {5, 20000}, {6, 25000}, {1, 1}};
  for (const Status& s : statuses) {
    fountain(14, 0, 1, s.choice);
    st->C[1][kCStatus] = 11;  // asleep: replaced as a whole
    stepOnto(5, 6, "2\r");
    EXPECT_EQ(st->C[1][kCStatus], s.status) << s.choice;
  }
}

TEST_F(FountainTest, ZeroLeavesAndAFountainThatFellsTheLastMemberEndsTheWalk) {
  fountain(14, 0, 1, 5);
  stepOnto(5, 6, "0\r");
  EXPECT_EQ(st->C[0][kCStatus], kStatusNormal);
  EXPECT_EQ(cells(34, 8, 12), std::string(12, ' '));
  st->C[1][kCStatus] = kStatusStoned;
  EXPECT_EQ(stepOnto(5, 6, "1\r"), Screen::PartyWipedOut);
  EXPECT_EQ(st->C[0][kCStatus], kStatusDead);
  EXPECT_EQ(partyRows(), (std::vector<int>{1, 0}));  // put in order: the dead behind
  // Random results are drawn anew at every visit.
  makeCharacter(0, "Ann");
  makeCharacter(1, "Bob");
  makeParty({0, 1});
  fountain(11, 0, 2);
  std::set<int> seen;
  for (int i = 0; i < 20; ++i) {
    stepOnto(5, 6, "1\r");
    seen.insert(digit(st->C[0][kCType], 2));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST_F(SquaresTest, TheHiddenMonsterIsFoughtOnlyWhenSearchedFor) {
  square(5, 6, kSquareHiddenMonster, 3);
  st->S[kSWanderFrequency] = 100;
  for (const char* no : {"n", "-", "N"}) {
    stepOnto(5, 6, no);
    EXPECT_EQ(encounters(), 0u) << no;  // no random encounter after declining either
    EXPECT_TRUE(shown(u8"print 26 11 6 探しますか ?   Hit Y - N Key"));
  }
  for (int i = 0; i < 2; ++i) {  // the same fight at every search
    stepOnto(5, 6, "Y");
    EXPECT_TRUE(logHas("note encounter 4"));
    EXPECT_EQ(encounters(), 1u);
  }
  walkFrom(5, 6, kNorth, "6");
  EXPECT_FALSE(shown(u8"何かがあります"));
}

}  // namespace
