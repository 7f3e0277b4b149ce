// The magic list's effect kinds: element damage with the monsters' and the items'
// resistances, annihilation, kill, disabling, the armour and weapon spells, and the
// teleport with its three questions, levitation, invisibility and location.
#include "scenario/digits.h"
#include "spells_fixture.h"

using namespace player;

// Each row builds a one-monster group with its own pair of resistance digits and reads the damage
// back from the HP that remains.
TEST_F(SpellTest, ElementDamageFollowsTheMonsterResistances) {
  struct Case { int kind; bool fire, ice; int roll, damage; };
  // Resisting only the spell's own element cuts the damage (kind 1 against fire: 9 becomes 5),
  // while resisting only the opposite one raises it (kind 2 against fire: 11 becomes 13). Kind 3
  // is cut when both digits are set, 10 to 6, but fire alone leaves it at 10. The rolls of 2 and 1
  // hold the low end, where the cut takes nothing off.
  const Case cases[] = {
      {1, true, false, 9, 5},  {1, true, false, 2, 2},   {1, true, false, 1, 1},
      {1, true, true, 10, 7},  {2, true, true, 10, 7},   {3, true, true, 10, 6},
      {3, true, false, 10, 10}, {2, true, false, 11, 13}, {1, false, true, 10, 12},
      {2, false, false, 10, 10},
  };
  for (const Case& c : cases) {
    // The group is rebuilt for every row, so the HP starts at 100 again and one row's damage
    // cannot reach the next expectation.
    makeGroup(0, 5, 1, 100);
    st->M[5][9] = c.fire ? 10000 : 0;
    st->M[5][10] = c.ice ? 10000 : 0;
    defineSpell(41, c.kind, 1, 1, c.roll);  // dice of one side: the roll is the count
    cast(41, 0, 0, true);
    EXPECT_EQ(monsters.H[0][0][1], 100 - c.damage) << c.kind << " " << c.fire << c.ice << " " << c.roll;
  }
}

TEST_F(SpellTest, RadiationAndAFallWithItsCredits) {
  // The HP equals the expected damage: level 12 times knowledge 18 is 216, and 75 percent of that
  // is 162. Both monsters therefore fall to exactly 0.
  makeGroup(1, 5, 2, 162);
  st->M[5][0] = -29000;
  st->C[0][kCFloorLevel] = 12;
  st->C[0][11] = 1810;  // knowledge 18
  defineSpell(44, 4, 2, 2, 75);
  con::testing::clearLog();
  cast(44, 0, 10, true);
  EXPECT_EQ(monsters.H[1][0][1], 0);
  EXPECT_EQ(monsters.H[1][1][1], 0);
  EXPECT_EQ(st->C[0][7], 2);
  // Experience is stored with an offset of 30000, so -29000 is worth 1000 and the two kills give
  // 2000.
  EXPECT_EQ(st->ZT[1], 2000);
  EXPECT_TRUE(printed(24, 10, "スライム は  162  のダメージ", 5));
  EXPECT_TRUE(printed(26, 12, "スライム は倒れた"));
  st->C[0][kCFloorLevel] = 999;
  st->C[0][11] = 9999;
  // Level 999 times knowledge 99 is far above 9999, where the damage is held. The 20000 HP keep
  // the monster alive so that the limit can be read from the remainder.
  makeGroup(1, 5, 1, 20000);
  defineSpell(44, 4, 1, 2, 100);
  cast(44, 0, 10, true);
  EXPECT_EQ(monsters.H[1][0][1], 20000 - 9999);
}

TEST_F(SpellTest, MonsterElementDamageMeetsTheMembersEquippedItems) {
  makeGroup(0, 5, 1, 10);
  st->I[20][15] = 10000;  // fire
  st->I[21][7] = 10;      // blizzard
  st->I[22][7] = 1000;    // spells
  struct Case { int kind; std::vector<float> slots; int roll, damage; };
  // A slot of 1020 is item 20 with the equipped digit set; a plain 20 is only carried and leaves
  // 12 at 12. Worn items compound: two fire items take 20 down to 8, as two thirds applied twice
  // would, and raise the opposite element from 20 to 28, as a fifth more applied twice would.
  const Case cases[] = {
      {1, {1020}, 12, 8},          {1, {1020, 1020}, 20, 8},  {2, {1020, 1020}, 20, 28},
      {1, {20}, 12, 12},           {3, {1020, 1021}, 12, 12}, {2, {1021}, 12, 8},
      {1, {1020, 22, 22}, 12, 8},  // resisted: two thirds, no item modifiers
  };
  for (const Case& c : cases) {
    // Clearing the whole record removes the previous row's items. Status and HP go with it and
    // must be set again before the cast.
    st->C[0].fill(0);
    st->C[0][kCStatus] = 1;
    st->C[0][kCHp] = st->C[0][kCMaxHp] = 100;
    for (size_t j = 0; j < c.slots.size(); ++j) st->C[0][14 + j] = c.slots[j];
    defineSpell(41, c.kind, 1, 1, c.roll);
    monsterCast(41, 0, 0, 1);
    EXPECT_EQ(st->C[0][kCHp], 100 - c.damage) << c.kind << " " << c.roll;
  }
  // With 5 HP against 12 damage, the message still shows the full 12 while the HP stops at 0. The
  // party earns no experience from a member's death.
  st->C[1][kCHp] = 5;
  defineSpell(41, 1, 1, 1, 12);
  con::testing::clearLog();
  monsterCast(41, 0, 0, 2);
  EXPECT_EQ(st->C[1][kCHp], 0);
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);
  EXPECT_TRUE(printed(24, 10, "ベン は  12  のダメージ", 3));
  EXPECT_TRUE(printed(24, 12, "ベン は死んだ"));
  EXPECT_EQ(st->ZT[1], 0);
}

TEST_F(SpellTest, AnnihilationByTypeAndByLevel) {
  makeGroup(0, 5, 1, 50);
  makeGroup(1, 6, 1, 50);
  st->M[5][1] = 3000;  // type 3
  st->M[6][1] = 4000;
  st->M[5][2] = 1000;  // level 10
  st->M[6][2] = 1100;  // level 11
  // The fourth parameter chooses the test, 2 for level and 1 for type, and the fifth is the value
  // compared. With level 10 as the limit, the level 10 monster goes and the level 11 one stays.
  defineSpell(45, 5, 3, 2, 10);
  con::testing::clearLog();
  cast(45, 0, 0, true);
  EXPECT_EQ(monsters.H[0][0][1], 0);
  EXPECT_EQ(monsters.H[1][0][1], 50);
  EXPECT_TRUE(printed(26, 10, "スライム は消滅した", 5));
  // makeGroup starts this counter at 5 * 100 = 500, and the one monster destroyed adds 1.
  EXPECT_EQ(monsters.TK[0], 501);
  makeGroup(0, 5, 1, 50);
  defineSpell(45, 5, 3, 1, 4);  // by type 4: only group 1's monster
  cast(45, 0, 0, true);
  EXPECT_EQ(monsters.H[0][0][1], 50);
  EXPECT_EQ(monsters.H[1][0][1], 0);
}

TEST_F(SpellTest, KillSparesItsTypeAndStateSpellsReachMembers) {
  makeGroup(0, 5, 3, 50);
  st->M[5][1] = 2000;
  defineSpell(46, 6, 2, 2);
  // The kill depends on chance, so a single cast without effect would prove nothing; fifty in a
  // row show that type 2 is spared. The later loops stop at the first success and have an upper
  // bound, so a spell that never works fails the check instead of hanging.
  for (int n = 0; n < 50; ++n) cast(46, 0, 0, true);
  EXPECT_EQ(monsters.H[0][1][1], 50);
  defineSpell(46, 6, 2, 15);
  for (int n = 0; n < 200 && monsters.MK[0] > 0; ++n) cast(46, 0, 0, true);
  EXPECT_EQ(monsters.MK[0], 0);
  EXPECT_EQ(st->C[0][7], 3);

  makeGroup(1, 6, 1, 50);
  st->M[6][11] = 10000;        // sleep resistance
  defineSpell(47, 7, 1, 1, 100);
  for (int n = 0; n < 100; ++n) cast(47, 0, 10, true);
  EXPECT_EQ(monsters.H[1][0][2], 0);
  defineSpell(47, 7, 1, 3, 100);
  for (int n = 0; n < 200 && monsters.H[1][0][2] == 0; ++n) cast(47, 0, 10, true);
  EXPECT_EQ(monsters.H[1][0][2], 2);

  // Each choice sets its own decimal digit of the status and keeps the ones already there: choice
  // 1 the tens (101 to 111), choice 2 the hundreds (11 to 111), choice 3 the ten-thousands (1001
  // to 11001).
  struct Case { int choice, before, after; };
  for (Case c : {Case{1, 101, 111}, Case{2, 11, 111}, Case{3, 1001, 11001}}) {
    defineSpell(47, 7, 1, c.choice, 100);
    st->C[1][kCStatus] = static_cast<float>(c.before);
    for (int n = 0; n < 300 && st->C[1][kCStatus] == c.before; ++n) monsterCast(47, 1, 0, 2);
    EXPECT_EQ(st->C[1][kCStatus], c.after) << c.choice;
  }
}

TEST_F(SpellTest, SpecialAbilitiesArmourWeaponAndSpellProtection) {
  makeGroup(0, 5, 1, 50);
  monsters.H[0][0][3] = 2;
  defineSpell(48, 8, 1, 7);
  for (int n = 0; n < 200 && monsters.H[0][0][3] == 2; ++n) cast(48, 0, 0, true);
  // Three higher digits are set to 1 and the 2 in the ones place survives.
  EXPECT_EQ(monsters.H[0][0][3], 1112);

  defineSpell(49, 9, 1, 4);
  monsters.H[0][0][9] = 5;
  cast(49, 0, 0, true);
  EXPECT_EQ(monsters.H[0][0][9], 9);  // evasion 0 never resists
  st->C[2][kCStatus] = kStatusDead;
  st->A[2][kAArmour] = 10;
  defineSpell(49, 9, 3, 3);
  monsters.H[0][0][3] = 0;  // the caster's spells are usable again
  monsterCast(49, 0, 0, 0);
  EXPECT_EQ(st->A[2][kAArmour], 13);  // the dead are reached as well

  // Kind 9 adds to the armour value and kind 10 subtracts from it, so the 13 left by the monster's
  // cast becomes 13 - 6 = 7.
  defineSpell(50, 10, 3, 6);  // the divine armour steps, always the fight form
  cast(50, 0, 0, true);
  EXPECT_EQ(st->A[2][kAArmour], 7);
  // The fourth parameter is the amount and the fifth the ability counted from 1, so ability 3
  // lands at boost offset 2.
  defineSpell(51, 11, 1, 2, 3);  // knowledge +2
  cast(51, 1, 1, true);
  EXPECT_EQ(st->A[1][kABoost + 2], 2);
  defineSpell(52, 12, 2, 5);
  cast(52, 0, 2, true);
  cast(52, 0, 2, true);
  EXPECT_EQ(st->A[2][kADamageBonus], 10);
  defineSpell(53, 13, 1);
  for (int n = 0; n < 5; ++n) cast(53, 0, 0, true);
  EXPECT_EQ(st->A[0][kAResist], 80);
}

TEST_F(SpellTest, OutOfCombatTheMagicGateLetsOnlyKindElevenAndTheLastKindsThrough) {
  makeGroup(0, 5, 1, 10);
  // All kinds share the parameters 1, 1, 5. For kind 11 they mean ability 5 raised by 1, which is
  // why offset 4 is checked below.
  for (int k = 1; k <= 13; ++k) {
    defineSpell(41, k, 1, 1, 5);
    cast(41, 0, 0, false);
  }
  EXPECT_EQ(monsters.H[0][0][1], 10);
  EXPECT_EQ(st->A[0][kADamageBonus], 0);
  EXPECT_EQ(st->A[0][kABoost + 4], 1);  // kind 11 ran: agility by 1
  // In a fight kinds 16-18 do nothing.
  defineSpell(56, 16, 1, 2);
  cast(56, 0, 0, true);
  EXPECT_EQ(st->P[kPLevitation], 0);
  cast(56, 0, 0, false);
  EXPECT_EQ(st->P[kPLevitation], 2);
  defineSpell(56, 16, 2, 0);
  cast(56, 0, 0, false);
  EXPECT_EQ(st->P[kPInvisible], 1);
  defineSpell(56, 16, 3, 2);
  // The cast before this left the flag at 1; without the reset, the check could not show that
  // choice 3 leaves it alone.
  st->P[kPInvisible] = 0;
  cast(56, 0, 0, false);
  EXPECT_EQ(st->P[kPInvisible], 0);
}

// Replaces the floor reader with one that records the floor asked for and the message row at that
// moment. The row has to be caught inside the call, because it is back at 0 once the cast returns.
// Square 1505 packs x 15 and y 5.
class TeleportTest : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    defineSpell(54, 14, 0);
    st->P[kPPosition] = 301;  // floor 3, facing east
    st->P[kPSquare] = 1505;
    st->floorReader = [this](State& s) {
      loads.push_back(whole(s.P[kPPosition]) / 100);
      msgRow = whole(s.TT[kTTFloorMsgRow]);
    };
  }
  void answer(const std::string& keys) { con::testing::type(keys); }
  std::vector<int> loads;
  int msgRow = -1;
};

TEST_F(TeleportTest, AGoodTargetOnAnotherFloorLoadsItAndMoves) {
  // The answers are floors up, then the x step, then the y step. Two floors down from 3 is 5, 15 +
  // 4 = 19 and 5 - 3 = 2, hence square 1902.
  answer("-2\r4\r-3\r");
  con::testing::clearLog();
  cast(54, 0, 0, false);
  EXPECT_TRUE(printed(21, 18, "何階上に移動しますか ?  ", 6));
  EXPECT_TRUE(printed(27, 20, "-19  -  19"));
  EXPECT_TRUE(printed(21, 18, "北にどれだけ移動しますか ?  "));
  EXPECT_EQ(loads, (std::vector<int>{5}));
  EXPECT_EQ(msgRow, 1);
  EXPECT_EQ(st->TT[kTTFloorMsgRow], 0);
  EXPECT_EQ(st->P[kPPosition], 501);
  EXPECT_EQ(st->P[kPSquare], 1902);
  EXPECT_EQ(st->P[kPPrevPosition], 501);
  EXPECT_EQ(st->P[kPPrevSquare], 1902);
  EXPECT_EQ(outcome(), kOutcomeMoved);
  // With an outcome code in the slot the exit tidies the fight's message rows.
  EXPECT_TRUE(printed(9, 14, std::string(70, ' ')));
  EXPECT_FALSE(printed(19, 16, std::string(50, ' ')));
}

TEST_F(TeleportTest, OffTheMapIsRockAboveTheSurfaceIsTheAirAndZeroIsNothing) {
  answer("0\r5\r0\r");  // x would be 20: no wrap-around, the party ends in rock
  cast(54, 0, 0, false);
  EXPECT_EQ(outcome(), kOutcomeOffFloor);
  EXPECT_EQ(st->P[kPSquare], 1505);
  answer("4\r0\r1\r");
  cast(54, 0, 0, false);
  EXPECT_EQ(outcome(), kOutcomeAboveGround);
  EXPECT_EQ(st->P[kPPosition], 0);  // back in town through the town return
  st->P[kPPosition] = 301;
  answer("3\r0\r1\r");
  cast(54, 0, 0, false);
  // The slot still holds the cast mode that cast() wrote, 54 out of combat or 154 in a fight, when
  // no outcome code replaces it.
  EXPECT_EQ(outcome(), 54);  // exactly the surface: in town, no code
  EXPECT_EQ(st->P[kPPosition], 0);
  st->P[kPPosition] = 301;
  st->P[kPSquare] = 1505;
  answer("0\r0\r25\r0\r");   // 25 is asked again, then all zero: no effect
  cast(54, 0, 0, false);
  EXPECT_EQ(outcome(), 54);
  EXPECT_EQ(st->P[kPSquare], 1505);
  st->S[28] = 10;
  // Thirteen floors down from 3 is floor 16, beyond the setting of 10, so the move fails before
  // any floor is loaded.
  answer("-13\r0\r1\r");
  cast(54, 0, 0, false);
  EXPECT_EQ(outcome(), kOutcomeOffFloor);
  EXPECT_TRUE(loads.empty());
}

TEST_F(TeleportTest, ABarredOrBannedFloorFailsAndTheSameFloorIsNotTested) {
  // The floor table counts from 0, so floor 4 is row 3 and the current floor 3 is row 2.
  st->TL[3][1] = 1;          // floor 4: good only; the party is neutral
  answer("-1\r0\r1\r");
  con::testing::clearLog();
  cast(54, 0, 0, false);
  EXPECT_TRUE(printed(24, 12, "移動に失敗した"));
  EXPECT_EQ(st->P[kPPosition], 301);
  EXPECT_EQ(outcome(), 54);
  st->TL[2][0] = 1;          // the current floor banned: a move within it still works
  answer("0\r4\r0\r");
  cast(54, 0, 0, false);
  EXPECT_EQ(outcome(), kOutcomeMoved);
  EXPECT_EQ(st->P[kPSquare], 1905);
  EXPECT_TRUE(loads.empty());
}

TEST_F(TeleportTest, InAFightTheRandomTeleportTakesTheFirstOpenFloorAndNeverRock) {
  st->P[kPPosition] = 502;
  st->TL[4][0] = 1;  // floor 5 banned, floor 4 open
  // One open square makes the random landing predictable: it has to be x 7, y 3, or 703. No keys
  // are typed, since a fight asks no questions.
  st->floorReader = [this](State& s) {
    loads.push_back(whole(s.P[kPPosition]) / 100);
    for (auto& col : s.F)
      for (auto& sq : col) sq[0] = 1;  // all rock ...
    s.F[7][3][0] = 0;                  // ... but one square
  };
  cast(54, 0, 0, true);
  EXPECT_EQ(outcome(), kOutcomeScattered);
  EXPECT_EQ(loads, (std::vector<int>{4}));
  EXPECT_EQ(st->P[kPPosition], 402);
  EXPECT_EQ(st->P[kPSquare], 703);
  EXPECT_EQ(st->P[kPPrevSquare], 703);
  for (int n = 1; n <= 5; ++n) st->TL[n - 1][0] = 1;
  st->P[kPPosition] = 502;
  con::testing::clearLog();
  cast(54, 0, 0, true);
  EXPECT_EQ(outcome(), 154);
  EXPECT_TRUE(printed(24, 12, "移動に失敗した"));
}

TEST_F(SpellTest, LocationAsksTheMapForItsModeWithinTheFloorsSetting) {
  std::vector<int> modes;
  st->mapViewer = [&](State& s) { modes.push_back(whole(s.TT[kTTMapMode])); };
  for (int how : {1, 2, 3}) {
    defineSpell(57, 17, how);
    cast(57, 0, 0, false);
  }
  // The spell is still defined with choice 3, which gave mode 2 a moment ago; the floor's setting
  // of 1 now brings it down to 0.
  st->FS[1] = 1;
  cast(57, 0, 0, false);
  cast(57, 0, 0, true);  // nothing in a fight
  EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(SpellTest, AKeyPauseLeavesItsColourForTheDeathLine) {
  st->TT[kTTPause] = kPauseKey;
  makeGroup(0, 5, 1, 10);
  defineSpell(41, 1, 1, 1, 12);
  st->C[1][kCHp] = 5;
  // One key is taken per message, so an empty queue at the end proves that there were exactly
  // three pauses. The death line then appears in colour 6, not in the damage line's 3.
  con::testing::type("abc");  // casting line, damage line, death line
  con::testing::clearLog();
  monsterCast(41, 0, 0, 2);
  EXPECT_TRUE(printed(24, 10, "ベン は  12  のダメージ", 3));
  EXPECT_TRUE(printed(24, 12, "ベン は死んだ", 6));
  EXPECT_EQ(con::testing::queuedKeys(), 0u);
}
