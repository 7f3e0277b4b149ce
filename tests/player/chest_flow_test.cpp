// Whole chests as a fight leaves them, with the message pause waiting for keys, and the
// last step of a fight.
#include "chest_fixture.h"

using namespace player;

class ChestFlowTest : public ChestTest {
 protected:
  // Every square of the planes a code-10 monster square whose prize is `prize`.
  static void fillFloor(State& s, int prize) {
    for (auto& column : s.F)
      for (auto& cell : column) {
        cell[0] = kSquareMonster;
        cell[1] = static_cast<float>(prize * 100);
        cell[2] = cell[3] = 0;
      }
  }
};

TEST_F(ChestFlowTest, AfterATeleportTheChestPaysTheFightsOwnPrizes) {
  st->TT[kTTPause] = 10000;  // every message waits for a key
  item(7, "ケン", "？ケン");
  item(8, "タテ", "？タテ");
  adoptTrap(9, 1, "テレポート");
  rankTraps(0, {9});  // the square's monster draws its trap from rank row 0
  // The fight on floor 2, on a once-only monster's square whose prize is item 7.
  st->P[kPPosition] = 200;
  fillFloor(*st, 8);
  monsterSquare(kSquareOnceMonster, 7);
  st->TL[1][kTLNoTeleportIn] = 1;  // the trap must go up to floor 1
  int loads = 0;
  st->floorReader = [&](State& s) {
    ++loads;
    fillFloor(s, 8);  // floor 1: monster squares with other prizes everywhere
  };
  const ChestInput in = input(kEncounterSquare);
  // Keys a second apart: the found chest's pause, "1" open, "2" by slot 2, the
  // announcement's pause, the item's pause, the gold's pause.
  const std::string keys = "x12xxx";
  for (size_t i = 0; i < keys.size(); ++i) con::testing::typeLater(keys.substr(i, 1), 1000.0 * (i + 1));
  const ChestOutcome out = open(in);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(whole(st->P[kPPosition]) / 100, 1);
  EXPECT_FALSE(out.fightFloorLoaded);
  EXPECT_FALSE(out.alarm);
  EXPECT_FALSE(out.sentToTown);
  EXPECT_EQ(st->floorGuard, 1);
  EXPECT_EQ(slotCode(0, 1), 7);  // the fight's prize, not the new square's 8
  EXPECT_EQ(slotCode(0, 2), 0);
  EXPECT_EQ(digit(st->C[1][kCOnceBeaten], 4), 1);  // floor 2's once-only monster
  EXPECT_EQ(digit(st->C[0][kCOnceBeaten], 4), 0);
  EXPECT_TRUE(printed(24, 6, "テレポート の罠が作動してしまった !"));
  EXPECT_TRUE(printed(26, 11, "？ケン を手にいれた"));
  EXPECT_GE(countPrinted("Hit Any Key"), 4);
  EXPECT_GT(gold(2), 0);
  EXPECT_EQ(con::testing::queuedKeys(), 0u);
}

TEST_F(ChestFlowTest, ATeleportOnTheSameFloorKeepsTheFightsSquareAndFloor) {
  item(7, "ケン", "？ケン");
  adoptTrap(9);
  rankTraps(0, {9});
  fillFloor(*st, 8);
  monsterSquare(kSquareReturningMonster, 7, 7);
  partyOf({0});
  const ChestOutcome out = open(kEncounterSquare, "1");
  EXPECT_TRUE(out.fightFloorLoaded);
  EXPECT_EQ(slotCode(0, 1), 7);
  EXPECT_EQ(slotCode(0, 2), 7);
  EXPECT_EQ(st->P[kPPrevSquare], st->P[kPSquare]);
}

TEST_F(ChestFlowTest, TheEndOfAFightEndsItsBoostsAndTheAlarm) {
  for (int s = 0; s < 8; ++s)
    for (int k = kABoost; k <= kABoots; ++k) st->A[s][k] = 5;
  st->A[0][kAAbility] = 15;
  st->TT[26] = 1;
  st->TT[kTTOutcome] = kOutcomeTown;
  st->P[kPIdentify] = 1001;  // one fight's identification
  st->S[kSMonsterPictures] = 1;
  st->TT[kTTPictureGroups] = 2;  // nothing is held: the release does nothing
  con::printAt(0, 0, "X");
  endCombat(*st);
  for (int s = 0; s < 3; ++s)
    for (int k = kABoost; k <= kABoots; ++k) EXPECT_EQ(st->A[s][k], 0);
  EXPECT_EQ(st->A[3][kABoost], 5);  // beyond the party: untouched
  EXPECT_EQ(st->A[0][kAAbility], 15);
  EXPECT_EQ(st->TT[26], 0);
  EXPECT_EQ(st->TT[kTTOutcome], kOutcomeTown);
  EXPECT_EQ(st->P[kPIdentify], 0);
  EXPECT_EQ(con::cellAt(0, 0).kind, con::Cell::Empty);
  st->P[kPIdentify] = 1003;  // the whole expedition's stays
  endCombat(*st);
  EXPECT_EQ(st->P[kPIdentify], 1003);
}
