// Hit point upkeep, party order upkeep, the order restore and the return to town.
#include "player_fixture.h"

using namespace player;

namespace {

// Item i changes HP by `change` per step.
void hpItem(State& st, int i, int change) { st.I[i][5] = static_cast<float>(50 + change); }

}  // namespace

TEST_F(PlayerTest, PoisonTakesATenthAtLeastOneAndTwoThirdsAfterAWonRoll) {
  struct Case { int max; int luckAndHealth; int lost; };
  // Abilities 0 make the roll lose; 40 (the sum 120 above 5 x 20 + 10) make it win.
  for (Case c : {Case{9, 0, 1}, Case{30, 0, 3}, Case{30, 40, 2}, Case{100, 0, 10}}) {
    makeCharacter(0, "A", c.max, c.max, 0, c.luckAndHealth);
    st->C[0][kCStatus] = 1001;
    makeParty({0});
    CCHEC(*st);
    EXPECT_EQ(st->C[0][kCHp], c.max - c.lost) << c.max << " " << c.luckAndHealth;
    EXPECT_EQ(cells(54, 16, 1), "-");
  }
}

TEST_F(PlayerTest, ItemGainsAreOnlyStoredAndShieldLowMembersFromPoison) {
  hpItem(*st, 1, 3);
  hpItem(*st, 2, 2);
  makeCharacter(0, "A", 10, 40);
  st->C[0][14] = 1;
  st->C[0][15] = 2;
  makeParty({0});
  CCHEC(*st);
  EXPECT_EQ(st->C[0][kCHp], 10);
  EXPECT_EQ(st->A[0][kAItemHp], 5);
  EXPECT_EQ(cells(54, 16, 12), "+  10 / 40  ");

  // +1 and -5, poisoned, HP 8 of 40 (threshold 9): neither poison nor the loss.
  hpItem(*st, 1, 1);
  hpItem(*st, 2, -5);
  st->C[0][kCHp] = 8;
  st->C[0][kCStatus] = 1001;
  CCHEC(*st);
  EXPECT_EQ(st->C[0][kCHp], 8);
  EXPECT_EQ(cells(54, 16, 1), "-");
  // The same at HP 20: poison 4, then the loss of 4.
  st->C[0][kCHp] = 20;
  CCHEC(*st);
  EXPECT_EQ(st->C[0][kCHp], 12);
}

TEST_F(PlayerTest, NetZeroChangesNothingAndHpIsCappedAtTheMaximum) {
  hpItem(*st, 1, 2);
  hpItem(*st, 2, -2);
  makeCharacter(0, "A", 15, 12);
  st->C[0][14] = 1;
  st->C[0][15] = 2;
  makeParty({0});
  CCHEC(*st);
  EXPECT_EQ(st->C[0][kCHp], 12);
  EXPECT_EQ(cells(54, 16, 1), " ");
}

TEST_F(PlayerTest, HpOfExactlyZeroLivesBelowZeroDiesAndMovesBehind) {
  hpItem(*st, 1, -5);
  makeCharacter(0, "A", 5, 5);   // threshold 2: the loss applies, HP 0
  makeCharacter(1, "B", 9, 9);
  st->C[0][14] = 1;
  makeParty({0, 1});
  CCHEC(*st);
  EXPECT_EQ(st->C[0][kCHp], 0);
  EXPECT_EQ(st->C[0][kCStatus], 1);
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 1}));

  // A, B and C able; A drops to -1: B moves up unhandled, C is handled in slot 2,
  // A is met again in slot 3, and row 16 shows B.
  makeCharacter(0, "A", 4, 4);  // threshold 1: a loss of 5 gives -1
  makeCharacter(1, "B", 9, 9);
  makeCharacter(2, "C", 9, 9);
  st->C[1][14] = 1;             // B would lose 5 if it were handled
  st->C[2][14] = 1;
  st->C[0][14] = 1;
  makeParty({0, 1, 2});
  CCHEC(*st);
  EXPECT_EQ(partyRows(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(st->C[0][kCStatus], kStatusDead);
  EXPECT_EQ(st->C[0][kCHp], 0);
  EXPECT_EQ(st->C[1][kCHp], 9);
  EXPECT_EQ(st->C[2][kCHp], 4);
  EXPECT_EQ(cells(55, 16, 4), "   9");
}

TEST_F(PlayerTest, UpkeepStopsAtTheShrunkParty) {
  // X, lost earlier in the round, stands in slot 1; Y dies in slot 2: CCHEC2 removes X
  // and the pass ends at the new size without touching the emptied slot's row.
  hpItem(*st, 1, -30);
  makeCharacter(0, "X");
  st->C[0][kCStatus] = kStatusLost;
  makeCharacter(1, "Y", 5, 5);
  st->C[1][14] = 1;
  makeParty({0, 1});
  CCHEC(*st);
  EXPECT_EQ(partyRows(), (std::vector<int>{1}));
  EXPECT_EQ(st->P[2], 0);
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);
  EXPECT_EQ(cells(13, 16, 1), "Y");
  EXPECT_EQ(cells(55, 17, 25), std::string(25, ' '));  // only its loss mark was written
}

TEST_F(PlayerTest, DungeonFirstModeChangesTheTablesButNotTheScreen) {
  makeCharacter(0, "A", 30, 30);
  st->C[0][kCStatus] = 1001;
  makeParty({0});
  st->TT[kTTDisplayMode] = kDisplayDungeonFirst;
  CCHEC(*st);
  EXPECT_EQ(st->C[0][kCHp], 27);
  EXPECT_EQ(con::rowText(16), std::string(80, ' '));
}

TEST_F(PlayerTest, OrderUpkeepRemovesLostMembersWithTheirRowsAndSavedOrder) {
  for (int c = 0; c < 4; ++c) makeCharacter(c, std::string(1, static_cast<char>('A' + c)));
  st->C[1][kCStatus] = kStatusLost;
  st->C[1][kCFloorLevel] = 3005;
  st->C[1][kCLeftAt] = 10203;
  makeParty({0, 1, 2, 3});
  for (int s = 0; s < 4; ++s) {
    st->A[s][kAAction] = static_cast<float>(s + 1);
    st->TR[s] = st->P[s + 1];
  }
  CCHEC2(*st);
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(st->P[4], 0);
  EXPECT_EQ(st->A[1][kAAction], 3);
  EXPECT_EQ(st->A[2][kAAction], 4);
  EXPECT_EQ(st->A[3][kAAction], 0);
  EXPECT_EQ(st->C[1][kCFloorLevel], 0);
  EXPECT_EQ(st->C[1][kCLeftAt], 0);
  EXPECT_EQ(st->C[1][kCHp], 0);
  EXPECT_EQ(st->TR[0], 1);
  EXPECT_EQ(st->TR[1], 3);
  EXPECT_EQ(st->TR[2], 4);
  EXPECT_EQ(st->TR[3], 0);
}

TEST_F(PlayerTest, OrderUpkeepSortsByStatusKeepingOrderWithinGroups) {
  struct Case { std::vector<int> statuses; std::vector<int> order; };
  const Case cases[] = {
      {{20000, 1, 25000, 1}, {1, 3, 0, 2}},
      {{11, 1, 20000, 1001}, {1, 3, 0, 2}},
      {{10000, 20000}, {0, 1}},
      {{20000, 10000}, {1, 0}},
      {{30000, 30000}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> rows;
    for (size_t i = 0; i < c.statuses.size(); ++i) {
      makeCharacter(static_cast<int>(i), "M");
      st->C[i][kCStatus] = static_cast<float>(c.statuses[i]);
      rows.push_back(static_cast<int>(i));
    }
    makeParty(rows);
    CCHEC2(*st);
    EXPECT_EQ(partyRows(), c.order);
  }
}

TEST_F(PlayerTest, OrderUpkeepRowsAndDisplayModes) {
  struct Case { int status; const char* at54; const char* at69; };
  const Case cases[] = {{1, " ", "    "},   {1001, "-", "    "}, {11, " ", "眠り"},
                        {1011, "-", "眠り"}, {111, " ", "麻痺"}, {1101, "-", "麻痺"},
                        {11001, " ", "石化"}, {20000, " ", "死亡"}, {25000, " ", "霊魂"}};
  for (const Case& c : cases) {
    makeCharacter(0, "A");
    st->C[0][kCStatus] = static_cast<float>(c.status);
    makeParty({0});
    st->TT[kTTDisplayMode] = kDisplayOverlay;
    CCHEC2(*st);
    EXPECT_EQ(cells(54, 16, 1), c.at54) << c.status;
    EXPECT_EQ(cells(69, 16, 4), c.at69) << c.status;
  }
  con::cls();
  st->TT[kTTDisplayMode] = kDisplayDungeonFirst;
  CCHEC2(*st);
  EXPECT_EQ(con::rowText(16), std::string(80, ' '));
  st->TT[kTTDisplayMode] = kDisplayDrawOnce;
  CCHEC2(*st);
  EXPECT_EQ(cells(13, 16, 1), "A");
  EXPECT_EQ(st->TT[kTTDisplayMode], kDisplayDungeonFirst);
}

TEST_F(PlayerTest, OrderRestoreBringsBackTheSavedOrderWithRows) {
  for (int c = 0; c < 3; ++c) makeCharacter(c, "M");
  makeParty({1, 2, 0});  // b, c, a
  for (int s = 0; s < 3; ++s) st->A[s][kAAction] = st->P[s + 1];
  st->TR = {1, 2, 3, 0, 0, 0, 0, 0};
  CCHEC4(*st);
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 1, 2}));
  for (int s = 0; s < 3; ++s) EXPECT_EQ(st->A[s][kAAction], st->P[s + 1]);
  // A saved order holding other members ends all the same.
  st->TR = {7, 8, 9, 0, 0, 0, 0, 0};
  CCHEC4(*st);
  EXPECT_EQ(st->P[0], 3);
}

TEST_F(PlayerTest, ReturnToTownCuresWhatIsFreeAndKeepsOnlyNormalMembers) {
  struct Case { int status; bool poisonFree; bool paralysisFree; int after; bool stays; };
  const Case cases[] = {
      {1001, false, false, 1001, false}, {1001, true, false, 1, true},
      {1011, true, false, 11, false},    {1011, false, true, 1001, false},
      {1011, true, true, 1, true},       {111, false, true, 1, true},
      {111, false, false, 111, false},   {20000, true, true, 20000, false},
  };
  for (const Case& c : cases) {
    makeCharacter(0, "A");
    st->C[0][kCStatus] = static_cast<float>(c.status);
    st->C[0][kCFloorLevel] = 4007;
    st->C[0][kCLeftAt] = 21011;
    st->C[0][kCAcBonus] = 2;
    st->S[20] = c.poisonFree ? 0 : 10;
    st->S[21] = c.paralysisFree ? 0 : 10;
    makeParty({0});
    for (int k = 9; k <= 18; ++k) st->P[k] = 5;
    KIKAN(*st);
    EXPECT_EQ(st->C[0][kCStatus], c.after) << c.status;
    EXPECT_EQ(st->P[0], c.stays ? 1 : 0) << c.status;
    EXPECT_EQ(st->C[0][kCFloorLevel], 7);
    EXPECT_EQ(st->C[0][kCLeftAt], 0);
    EXPECT_EQ(st->C[0][kCAcBonus], 0);
    for (int k = 9; k <= 18; ++k) EXPECT_EQ(st->P[k], 0);
  }
  // Normal members in slots 1 and 3 around a dead one.
  st->S[20] = st->S[21] = 10;
  for (int c = 0; c < 3; ++c) makeCharacter(c, "M");
  st->C[1][kCStatus] = kStatusDead;
  makeParty({0, 1, 2});
  KIKAN(*st);
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(st->P[3], 0);
}
