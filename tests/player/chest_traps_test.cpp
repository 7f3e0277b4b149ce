// The fifteen chest trap effects, each run as the chest runs it on the member who
// set it off.
#include <algorithm>

#include "chest_fixture.h"

using namespace player;

class ChestTrapsTest : public ChestTest {
 protected:
  TrapOutcome trap(int t, int victim = 1) {
    TrapStrike s;
    s.trap = t;
    s.victim = victim;
    s.floor = whole(st->P[kPPosition]) / 100;
    return runTrapEffect(*st, s);
  }
  void luck(int v) {
    for (int s = 0; s < 8; ++s) st->A[s][16] = static_cast<float>(v);
  }
  float& status(int row) { return st->C[row][kCStatus]; }
  float& hp(int row) { return st->C[row][kCHp]; }
};

TEST_F(ChestTrapsTest, PoisonAndWoundsForTheOpener) {
  trap(0, 2);
  EXPECT_EQ(status(1), 1001);
  EXPECT_EQ(status(0), 1);
  trap(0, 2);
  EXPECT_EQ(status(1), 1001);
  // 3 to 47: 48 HP always live, 3 always die (poison gone), named at column 24, row 10.
  for (int n = 0; n < 30; ++n) {
    hp(0) = 48;
    trap(1, 1);
    EXPECT_GE(hp(0), 1);
    EXPECT_LE(hp(0), 45);
  }
  hp(1) = 3;
  con::testing::clearLog();
  trap(1, 2);
  EXPECT_EQ(hp(1), 0);
  EXPECT_EQ(status(1), kStatusDead);
  EXPECT_TRUE(printed(24, 10, "                              "));
  EXPECT_TRUE(printed(24, 10, "ベン は死んだ"));
}

TEST_F(ChestTrapsTest, TheWholePartyLosesATenthAndTheDeadAreLeftAlone) {
  st->C[0][kCMaxHp] = 9;
  hp(0) = 9;
  st->C[1][kCMaxHp] = 19;
  hp(1) = 1;  // loses 1 and dies
  st->C[2][kCMaxHp] = 45;
  hp(2) = 45;
  trap(2);
  EXPECT_EQ(hp(0), 9);
  EXPECT_EQ(status(1), kStatusDead);
  EXPECT_EQ(hp(2), 41);
  // The dead, spirits and lost are passed over.
  status(2) = kStatusSpirit;
  hp(1) = -5;
  trap(2);
  EXPECT_EQ(hp(1), -5);
  EXPECT_EQ(hp(2), 41);
}

TEST_F(ChestTrapsTest, PoisonForTheUnluckyKeepsTheOtherFlags) {
  luck(0);
  status(0) = 101;
  status(1) = 10001;
  status(2) = 1;
  trap(3);
  EXPECT_EQ(status(0), 1101);
  EXPECT_EQ(status(1), 11001);
  EXPECT_EQ(status(2), 1001);
  // Luck 5/3 of the ability maximum or more always escapes; so does any luck when the
  // maximum is 0.
  status(2) = 1;
  luck(34);
  trap(3);
  EXPECT_EQ(status(2), 1);
  luck(1);
  st->TT[kTTAbilityMax] = 0;
  trap(3);
  EXPECT_EQ(status(2), 1);
}

TEST_F(ChestTrapsTest, WoundsForTheUnluckyAndOneDeathMessageAfterAnother) {
  luck(0);
  st->C[0][kCMaxHp] = 10;
  int two = 0, three = 0;
  for (int n = 0; n < 40; ++n) {
    hp(0) = 10;
    hp(1) = hp(2) = 30;
    trap(4);
    two += hp(0) == 8 ? 1 : 0;
    three += hp(0) == 7 ? 1 : 0;
  }
  EXPECT_EQ(two + three, 40);
  EXPECT_GT(two, 5);
  EXPECT_GT(three, 5);
  hp(0) = 1;
  hp(1) = 1;
  con::testing::clearLog();
  trap(4);
  EXPECT_EQ(countPrinted("は死んだ"), 2);
  EXPECT_EQ(countPrinted("                              "), 2);
  EXPECT_TRUE(printed(24, 10, "アキラ は死んだ"));
  EXPECT_TRUE(printed(24, 10, "ベン は死んだ"));
}

TEST_F(ChestTrapsTest, TheAlarmSetsTheFollowUpFlagAndShowsNothing) {
  con::testing::clearLog();
  const TrapOutcome out = trap(5);
  EXPECT_TRUE(out.alarm);
  EXPECT_EQ(st->TT[26], 1);
  EXPECT_TRUE(con::testing::log().empty());
}

TEST_F(ChestTrapsTest, TheUsersOfASkillAreParalysedOrStoned) {
  luck(0);
  st->L[0][0] = 101;      // magic only
  st->L[1][0] = 1101;     // magic and divine
  st->L[2][0] = 11;       // thief only
  st->L[3][0] = 10011;    // thief and combat
  struct Case {
    int trap, cls, before;
    std::vector<int> after;  // the possible results
  };
  const Case cases[] = {
      {6, 0, 1, {10001}},            // the skill alone and no luck: stone
      {6, 1, 1, {101}},              // another skill: paralysis
      {6, 2, 1, {1}},                // no magic: untouched
      {7, 1, 1001, {1101}},
      {6, 1, 101, {101}},
      {6, 0, 11, {10011}},
      {6, 1, 10001, {10101}},        // a stoned member is judged like any other
      {6, 0, kStatusDead, {kStatusDead}},
      {8, 2, 1, {101, 10001}},       // the thief effect: two in three paralysed
      {8, 3, 10001, {10001}},        // ... and passes the stoned over
      {8, 0, 1, {1}},
      {8, 3, kStatusSpirit, {kStatusSpirit}},
  };
  for (const Case& c : cases) {
    st->C[0][kCType] = static_cast<float>(200 + c.cls);
    status(0) = static_cast<float>(c.before);
    trap(c.trap);
    const int got = static_cast<int>(status(0));
    EXPECT_NE(std::find(c.after.begin(), c.after.end(), got), c.after.end())
        << c.trap << " " << c.cls << " " << c.before << " -> " << got;
  }
  // Enough luck (twice it for thieves) saves; it never saves under effect 7 at luck 0.
  st->C[0][kCType] = 202;
  status(0) = 1;
  luck(50);
  trap(8);
  EXPECT_EQ(status(0), 1);
}

TEST_F(ChestTrapsTest, TheTeleportSearchesFromTheFightsFloorUpwards) {
  int loads = 0;
  float messageRow = -1;
  st->floorReader = [&](State& s) {
    ++loads;
    messageRow = s.TT[kTTFloorMsgRow];
  };
  st->P[kPPosition] = 302;  // floor 3, facing south
  st->P[kPPrevPosition] = 301;
  st->P[kPPrevSquare] = 404;
  st->TL[2][kTLNoTeleportIn] = 1;                // floor 3 banned
  st->TL[1][kTLAlignment] = kRestrictGood;       // floor 2 bars the neutral members
  st->TL[0][kTLAlignment] = kRestrictGoodEvil;   // floor 1 as well
  TrapOutcome out = trap(9);
  EXPECT_FALSE(out.floorChanged);
  EXPECT_EQ(st->P[kPPosition], 302);  // no floor qualified: nothing moved
  EXPECT_EQ(st->P[kPSquare], 505);
  EXPECT_EQ(loads, 0);
  st->TL[0][kTLAlignment] = kRestrictGoodNeutral;  // bars evil members only
  st->C[2][kCType] = 300;
  st->C[2][kCStatus] = kStatusDead;  // a dead member bars as well
  trap(9);
  EXPECT_EQ(st->P[kPPosition], 302);
  EXPECT_EQ(loads, 0);
  st->C[2][kCType] = 200;
  st->TT[kTTFloorMsgRow] = 1;
  out = trap(9);
  EXPECT_TRUE(out.floorChanged);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(messageRow, 0);                       // the loading message on the chest screen
  EXPECT_EQ(st->TT[kTTFloorMsgRow], 1);
  EXPECT_EQ(st->floorGuard, 1);            // a floor change like any other
  EXPECT_EQ(whole(st->P[kPPosition]), 102);       // floor 1, facing kept
  EXPECT_EQ(st->P[kPPrevPosition], st->P[kPPosition]);
  EXPECT_EQ(st->P[kPPrevSquare], st->P[kPSquare]);
}

TEST_F(ChestTrapsTest, TheTeleportNeverLandsInRock) {
  // The fight's floor qualifies: no load, a random open square.
  int loads = 0;
  st->floorReader = [&](State&) { ++loads; };
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) st->F[x][y][0] = kSquareRock;
  st->F[7][3][0] = kSquareAntiMagic + 100;
  st->F[12][19][0] = kSquareFloor;
  for (int n = 0; n < 10; ++n) {
    st->floorGuard = 0;
    trap(9);
    const int sq = whole(st->P[kPSquare]);
    EXPECT_TRUE(sq == 703 || sq == 1219) << sq;
    EXPECT_EQ(st->floorGuard, 0);
  }
  EXPECT_EQ(loads, 0);
  // A floor of nothing but rock leaves the party where it stood.
  st->F[7][3][0] = st->F[12][19][0] = kSquareRock;
  st->P[kPSquare] = 1219;
  trap(9);
  EXPECT_EQ(st->P[kPSquare], 1219);
  EXPECT_EQ(st->P[kPPosition], 100);
}

TEST_F(ChestTrapsTest, AFloorThatBarsAMemberAfterItIsLoadedSendsThePartyToTown) {
  st->P[kPPosition] = 200;
  st->TL[1][kTLNoTeleportIn] = 1;
  // The floor file says good only, whatever the restriction table held.
  st->floorReader = [](State& s) { s.FS[kFSAlignment] = kRestrictGood; };
  const TrapOutcome out = trap(9);
  EXPECT_TRUE(out.sentToTown);
  EXPECT_EQ(st->P[kPPosition], 0);  // KIKAN: in town
  EXPECT_EQ(st->C[0][kCFloorLevel], 1);
}

TEST_F(ChestTrapsTest, LostItemsMoveTheRestUp) {
  luck(0);
  makeParty({0});
  place();
  // Every slot full, all equipped: one is still lost, the rest move up in order.
  for (int j = 1; j <= 8; ++j) st->C[0][13 + j] = static_cast<float>(11000 + j);
  trap(10);
  EXPECT_EQ(slotCode(0, 8), 0);
  for (int j = 1; j <= 7; ++j) {
    EXPECT_GE(slotCode(0, j), 11001 + j - 1);  // the order kept, one item left out
    EXPECT_LE(slotCode(0, j), 11001 + j);
    if (j > 1) {
      EXPECT_GT(slotCode(0, j), slotCode(0, j - 1));
    }
  }
  // One item in the last slot and nothing else (empty slots reading 0 by code MOD 1000,
  // like 10000): mostly the item goes; an empty slot chosen only moves the rest up.
  int lost = 0;
  for (int n = 0; n < 20; ++n) {
    for (int j = 1; j <= 7; ++j) st->C[0][13 + j] = 10000;
    st->C[0][21] = 2005;  // cursed: taken at the first pick
    trap(10);
    EXPECT_EQ(slotCode(0, 8), 0);
    lost += slotCode(0, 7) == 2005 ? 0 : 1;
  }
  EXPECT_GT(lost, 15);
  // Luck enough (7 x luck >= 10 x the maximum) spares; the dead roll like anyone.
  luck(29);
  st->C[0][14] = 5;
  trap(10);
  EXPECT_EQ(slotCode(0, 1), 5);
}

TEST_F(ChestTrapsTest, LostSpellUsesTakeOneFromEveryNonZeroDigitInBothModes) {
  // Kept as the trap has it: under spell points too the total loses a unit of each
  // of its non-zero digits.
  luck(0);
  struct Case {
    int mode, before, after;
  };
  const Case cases[] = {
      {1, 302, 201}, {2, 35, 24}, {2, 109, 8}, {2, 10, 0}, {2, 7, 6}, {1, 0, 0}, {2, 999999999, 888888888},
  };
  for (const Case& c : cases) {
    st->S[kSSpellUse] = static_cast<float>(c.mode);
    st->ZC[1][kZCDivineNow] = c.before;
    st->ZC[1][kZCMagicNow] = c.before;
    st->ZC[1][kZCDivineMax] = 999;
    trap(11);
    EXPECT_EQ(st->ZC[1][kZCDivineNow], c.after) << c.before;
    EXPECT_EQ(st->ZC[1][kZCMagicNow], c.after) << c.before;
    EXPECT_EQ(st->ZC[1][kZCDivineMax], 999);
  }
  // A tenth digit is never looked at.
  st->ZC[1][kZCDivineNow] = 2000000001;
  trap(11);
  EXPECT_EQ(st->ZC[1][kZCDivineNow], 2000000000);
}

TEST_F(ChestTrapsTest, AgeingStrikesEveryMemberWhoFailsWhateverHisStatus) {
  // Kept as the trap has it: not the opener alone, and the dead and lost age too.
  luck(0);
  status(1) = kStatusDead;
  status(2) = kStatusLost;
  for (int c = 0; c < 3; ++c) st->C[c][kCAge] = -32000;
  trap(12);
  for (int c = 0; c < 3; ++c) {
    EXPECT_GE(st->C[c][kCAge], -32000 + 365) << c;
    EXPECT_LE(st->C[c][kCAge], -32000 + 1364) << c;
  }
  luck(34);  // 3 x 34 >= 5 x 20: never
  trap(12);
  for (int c = 0; c < 3; ++c) EXPECT_LE(st->C[c][kCAge], -32000 + 1364);
}

TEST_F(ChestTrapsTest, AbilityLossTakesOnePointAndNothingBelowZero) {
  makeParty({0});
  place();
  for (int n = 0; n < 10; ++n) {
    for (int e = 10; e <= 13; ++e) st->C[0][e] = 1010;
    st->C[0][10] = 11010;  // with the once-only flag of floor 1
    trap(13);
    int lowered = 0;
    for (int e = 10; e <= 13; ++e) {
      const int v = whole(st->C[0][e]) % 10000;
      lowered += (v == 910 || v == 1009) ? 1 : 0;
      EXPECT_TRUE(v == 1010 || v == 910 || v == 1009) << v;
    }
    EXPECT_EQ(lowered, 1);
    EXPECT_EQ(digit(st->C[0][10], 4), 1);
  }
  // Every ability at 0: nothing changes, no point borrowed from a neighbour or the flag.
  for (int n = 0; n < 10; ++n) {
    st->C[0][10] = 10000;
    st->C[0][11] = st->C[0][12] = st->C[0][13] = 0;
    trap(13);
    EXPECT_EQ(st->C[0][10], 10000);
    for (int e = 11; e <= 13; ++e) EXPECT_EQ(st->C[0][e], 0);
  }
  // A switched-off ability takes its partner's value back; with the partner off, both drop.
  st->S[4] = 0;  // ability 0 off: it follows ability 1
  for (int n = 0; n < 20; ++n) {
    st->C[0][10] = 1010;
    st->C[0][11] = st->C[0][12] = st->C[0][13] = 1010;
    trap(13);
    const int v = whole(st->C[0][10]);
    EXPECT_TRUE(v == 1010 || v == 909) << v;
  }
}

TEST_F(ChestTrapsTest, TheSpiritIsNeverALostMember) {
  status(0) = kStatusLost;
  status(2) = kStatusLost;
  con::testing::clearLog();
  con::color(6);
  trap(14, 2);
  EXPECT_EQ(status(1), kStatusSpirit);
  EXPECT_EQ(status(0), kStatusLost);
  EXPECT_TRUE(printed(24, 10, "ベン は霊魂になった", 6));
  // Dead, stoned or a spirit already: any of them may be chosen.
  status(0) = kStatusDead;
  status(2) = 10001;
  for (int n = 0; n < 10; ++n) trap(14, 2);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(status(c) == kStatusSpirit || status(c) == kStatusDead || status(c) == 10001);
}
