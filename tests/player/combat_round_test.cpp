// A round of the fight: the command menu, the targets, the confirmation and the escape,
// the party's and the monsters' attacks with what they leave, the end of the round and
// the victory.
#include "combat_fixture.h"
#include "player/combat/common.h"

using namespace player;
using namespace player::combat;

TEST_F(CombatTest, MenuEntriesFollowWhatTheMemberHas) {
  makeFighter(0, "アキラ");
  st->ZC[0][kZCDivineMax] = 1;
  st->C[0][kCItems] = 7;
  party({0});
  setMonster(0, {});
  EXPECT_FALSE(fight(""));
  for (int row = 8; row <= 14; ++row) EXPECT_EQ(colourAt(27, row), 6) << row;
  EXPECT_EQ(st->TT[2], 1);
  EXPECT_EQ(st->TT[5], 1);
}

TEST_F(CombatTest, CommandKeysHiddenKeysAndDefaults) {
  for (int c = 0; c < 6; ++c) makeFighter(c, std::string(1, static_cast<char>('A' + c)));
  st->ZC[0][kZCDivineMax] = 1;
  party({0, 1, 2, 3, 4, 5});
  MonsterFields m;
  m.groupBase = 3;
  setMonster(0, m);
  // A: D (dispel, hidden key); B: P (guard, hidden key); C: 8 ignored, S refused, x the
  // default fight; D: U refused, 0 the default fight; E (behind the front rank): F and
  // 1 refused, a blank the default guard; F: R escape. The confirmation waits.
  EXPECT_FALSE(fight("DP8Sx" "U0" "F1 " "R"));
  const int expected[6] = {kActDispel, kActGuard, kActFight, kActFight, kActGuard, kActEscape};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(st->A[s][kAAction], expected[s]) << s;
  EXPECT_EQ(cells(27, 8, 17), "よろしいですか　?");
  EXPECT_EQ(cells(32, 11, 13), "Hit Y - N Key");
  EXPECT_EQ(cells(69, 16, 7), "Turning");
  EXPECT_EQ(cells(69, 17, 5), "Guard");
  EXPECT_EQ(cells(69, 18, 5), "Fight");
  EXPECT_EQ(cells(69, 21, 6), "Escape");
  // Round robin over the one group's three monsters: A dispels 0, C fights 1, D 2.
  EXPECT_EQ(st->A[0][kATarget], 0);
  EXPECT_EQ(st->A[2][kATarget], 1);
  EXPECT_EQ(st->A[3][kATarget], 2);
}

TEST_F(CombatTest, EscapeChosenCarriesTheRestAndRedoStartsAgain) {
  for (int c = 0; c < 3; ++c) makeFighter(c, std::string(1, static_cast<char>('A' + c)));
  party({0, 1, 2});
  setMonster(0, {});
  // A escapes: B and C follow without a menu. N at the confirmation starts again:
  // A fights, B redoes with B, A guards, B and C fight.
  EXPECT_FALSE(fight("RN" "F" "B" "GFF"));
  EXPECT_EQ(st->A[0][kAAction], kActGuard);
  EXPECT_EQ(st->A[1][kAAction], kActFight);
  EXPECT_EQ(st->A[2][kAAction], kActFight);
  EXPECT_EQ(f->escapeChosen, 0);
  EXPECT_EQ(f->rounds, 0);
}

TEST_F(CombatTest, GroupTargetQuestionAndRoundRobin) {
  for (int c = 0; c < 3; ++c) makeFighter(c, std::string(1, static_cast<char>('A' + c)));
  party({0, 1, 2});
  MonsterFields a;
  a.companion = 1;
  a.companionChance = 100;
  setMonster(0, a);
  MonsterFields b;
  b.groupBase = 2;
  setMonster(1, b);
  EXPECT_FALSE(fight("F2" "F2" "F9x2"));
  EXPECT_EQ(st->A[0][kATarget], 10);
  EXPECT_EQ(st->A[1][kATarget], 11);
  EXPECT_EQ(st->A[2][kATarget], 10);
  EXPECT_EQ(f->MT[1], 1);
  EXPECT_EQ(cells(77, 16, 2), " 2");
}

TEST_F(CombatTest, UntouchableMonsterAlwaysMissesAndHarmlessOneDoesNoHarm) {
  makeFighter(0, "アキラ", 30);
  party({0});
  MonsterFields m;
  m.armour = 99;   // attacks never hit it
  m.attacks = 0;   // and it has none of its own
  m.hpBase = 3;
  setMonster(0, m);
  st->TT[kTTPause] = kPauseKey;
  // Title, then per round: fight, confirm, the pauses of the attack and the monster's.
  EXPECT_FALSE(fight(" FY  FY  "));
  EXPECT_EQ(f->rounds, 2);
  EXPECT_TRUE(logged(u8"はずれた !"));
  EXPECT_TRUE(logged(u8" 0  回攻撃して"));
  EXPECT_FALSE(logged(u8"のダメージを与えた"));
  EXPECT_EQ(f->H[0][0][kHHp], 3);
  EXPECT_EQ(st->C[0][kCHp], 20);
}

TEST_F(CombatTest, MembersAttackKillsAndTheVictorySharesTheExperience) {
  makeFighter(0, "アキラ", 20);
  makeFighter(1, "ベン", 20);
  makeFighter(2, "シノ", 20);
  st->C[2][kCStatus] = kStatusDead;
  st->C[2][kCHp] = 0;
  party({0, 1, 2});
  MonsterFields m;
  m.groupBase = 2;
  m.hpBase = 1;
  m.attacks = 0;
  m.experience = 100;
  setMonster(5, m);
  st->F[5][5][0] = 510;
  st->F[5][5][3] = 1;
  st->S[kSNoMonsterAliases] = 1;
  st->TT[kTTPause] = kPauseKey;
  // Title; A and B fight, confirm; the two kills' pauses and the two harmless turns;
  // the experience pause.
  ASSERT_TRUE(fight(" FFY" "    " " "));
  EXPECT_TRUE(logged(u8"スライム は倒れた"));
  EXPECT_TRUE(logged(u8"それぞれ  100  の経験値を得た"));
  EXPECT_EQ(st->ZC[0][kZCExperience], 100);
  EXPECT_EQ(st->ZC[1][kZCExperience], 100);
  EXPECT_EQ(st->ZC[2][kZCExperience], 0);  // the dead share nothing
  EXPECT_EQ(st->C[0][7], 1);
  EXPECT_EQ(f->kills[0], 2);
  EXPECT_EQ(f->TK[0], 500);  // the monster of the slot, apart from its kills
  EXPECT_EQ(st->ZT[1], 200);
  EXPECT_EQ(st->F[5][5][3], 2);
  EXPECT_EQ(st->TT[kTTOutcome], 0);
  EXPECT_EQ(st->TT[26], 0);
}

TEST_F(CombatTest, ExperienceIsSummedWideAndCapped) {
  makeFighter(0, "アキラ", 20);
  party({0});
  st->ZC[0][kZCExperience] = 999999990;
  MonsterFields m;
  m.hpBase = 1;
  m.attacks = 0;
  m.groupBase = 9;
  setMonster(0, m);
  st->M[0][0] = 2147000000.0f;  // each kill worth more than a 32-bit counter holds twice
  // Nine kills take nine rounds of one attack each at most; fight until the victory.
  std::string keys;
  for (int r = 0; r < 12; ++r) keys += "FY";
  fight(keys);
  EXPECT_EQ(st->ZT[1], 2147483647);
  EXPECT_EQ(st->ZC[0][kZCExperience], 1000000000);
}

struct StrikeCase {
  const char* what;
  void (*prepare)(MonsterFields&);
  int status;
  const char8_t* message;
};

TEST_F(CombatTest, MonsterAttacksLeaveEveryStatus) {
  const StrikeCase cases[] = {
      {"killed", [](MonsterFields& m) { m.bonus = 90; }, kStatusDead, u8"アキラ は死んだ"},
      {"poisoned", [](MonsterFields& m) { m.poison = true; }, 1001, u8"アキラ は毒に侵された"},
      {"paralysed", [](MonsterFields& m) { m.paralysis = true; }, 101, u8"アキラ は麻痺した"},
      {"stoned", [](MonsterFields& m) { m.stone = true; }, 10001, u8"アキラ は石化した"},
  };
  for (const auto& c : cases) {
    con::testing::clearLog();
    makeFighter(0, "アキラ", 1, 20, 0);  // abilities 0: no resistance
    makeFighter(1, "ベン", 1, 20, 10);
    party({0, 1});
    MonsterFields m;
    m.level = 50;
    m.attacks = 3;
    m.hpBase = 90;
    c.prepare(m);
    setMonster(0, m);
    fight("GGY");
    EXPECT_EQ(st->C[0][kCStatus], c.status) << c.what;
    EXPECT_TRUE(logged(c.message)) << c.what;
  }
}

TEST_F(CombatTest, ADrainLowersTheLevelAndTheAftermathSettlesIt) {
  makeFighter(0, "アキラ", 3, 20, 0);
  st->L[0][17] = 8;  // increase die of 8 sides
  st->L[0][12] = 100;
  st->ZL[0] = 2;
  st->ZC[0][kZCExperience] = 450;
  party({0});
  MonsterFields m;
  m.level = 50;
  m.attacks = 1;
  m.drain = 1;
  m.hpBase = 1;
  m.agilityBase = 40;  // strikes before the member
  setMonster(0, m);
  fight("FY");
  EXPECT_TRUE(logged(u8"アキラ はレベルを  1  下げられた"));
  EXPECT_EQ(st->C[0][kCFloorLevel], 1002);
  EXPECT_LT(st->C[0][kCMaxHp], 20);
  EXPECT_GE(st->C[0][kCMaxHp], 1);
  // The member's attack then kills the monster: victory, then the settlement.
  EXPECT_TRUE(logged(u8"アキラ は  1  レベル分の経験値を失った"));
  EXPECT_EQ(st->A[0][kALostLevels], 1);
  st->TT[kTTRow] = 0;
  st->C[0][kCFloorLevel] = 1001;
  LVCALC(*st);
  EXPECT_EQ(st->ZC[0][kZCExperience], st->ZT[0]);  // the start of level 2
}

TEST_F(CombatTest, DrainToNothingLosesTheMemberAndTheMaximumStaysAtLeastOne) {
  makeFighter(0, "アキラ", 1, 1, 0);
  makeFighter(1, "ベン", 1, 20, 10);
  party({0, 1});
  MonsterFields m;
  m.level = 50;
  m.attacks = 3;
  m.drain = 5;
  m.hpBase = 90;
  setMonster(0, m);
  fight("GGY");
  EXPECT_TRUE(logged(u8"アキラ は消失した !"));
  EXPECT_EQ(st->P[0], 1);  // the lost member has left the party
  EXPECT_EQ(st->C[0][kCStatus], kStatusLost);
  EXPECT_EQ(st->ZC[0][kZCExperience], 0);
  EXPECT_GE(st->C[0][kCMaxHp], 1);
}

TEST_F(CombatTest, TheDeadAndTheLostAreNotStruckAgain) {
  makeFighter(0, "アキラ");
  makeFighter(1, "ベン");
  party({0, 1});
  setMonster(0, {});
  Fight fight(*st);
  fight.MS = {0, -1, -1, -1};
  fight.MK = {2, 0, 0, 0};
  for (int m = 0; m < 2; ++m) {
    fight.H[0][m][kHHp] = 5;
    fight.H[0][m][kHAction] = 10;   // both attack slot 1
    fight.AT[1][m] = static_cast<float>(50 - m);
  }
  st->M[0][2] = 5000;  // level 50
  st->M[0][3] = 8090;  // a bonus of 90 a hit
  st->C[0][kCStatus] = kStatusLost;
  st->C[0][kCHp] = 0;
  turnOrder(fight);
  EXPECT_EQ(st->C[0][kCStatus], kStatusLost);
  st->C[0][kCStatus] = kStatusDead;
  turnOrder(fight);
  EXPECT_EQ(st->C[0][kCStatus], kStatusDead);
  EXPECT_EQ(st->C[0][kCHp], 0);
}

TEST_F(CombatTest, EscapeSucceedsAndLeavesTheRoomAsItWas) {
  makeFighter(0, "アキラ", 1, 20, 30);  // agility above the ability maximum + 2
  makeFighter(1, "ベン");
  party({0, 1});
  st->C[1][kCStatus] = 11;  // asleep: wakes as the party flees
  st->F[5][5][0] = 20;      // a returning monster on a guarded room square
  st->F[5][5][3] = 1;
  setMonster(0, {});
  ASSERT_TRUE(fight("RY"));
  EXPECT_TRUE(f->escaped);
  EXPECT_EQ(st->P[kPPosition], 102);
  EXPECT_EQ(st->P[kPSquare], 504);
  EXPECT_EQ(st->P[kPPrevSquare], 505);
  EXPECT_EQ(st->C[1][kCStatus], 1);
  EXPECT_EQ(st->F[5][5][0], 20);   // the monster stays on the square left behind
  EXPECT_EQ(st->F[5][5][3], 1);
  EXPECT_EQ(st->F[5][4][3], 0);
  EXPECT_EQ(st->TT[kTTOutcome], 0);
  EXPECT_EQ(f->rounds, 0);
}

TEST_F(CombatTest, AnEscapeRightAfterAFloorChangeStaysOnTheSquareOfTheFight) {
  // The square before the last move lies on another floor (the one the party came
  // from by stairs, or the town before the first step): its map is not the one
  // loaded, so the party stays where it fought.
  for (const float before : {202.0f, 0.0f}) {
    makeFighter(0, "アキラ", 1, 20, 30);
    party({0});
    st->P[kPPrevPosition] = before;
    st->P[kPPrevSquare] = 1;
    setMonster(0, {});
    ASSERT_TRUE(fight("RY"));
    EXPECT_TRUE(f->escaped);
    EXPECT_EQ(st->P[kPPosition], 100) << before;
    EXPECT_EQ(st->P[kPSquare], 505) << before;
    EXPECT_EQ(st->P[kPPrevPosition], before);
    EXPECT_EQ(st->P[kPPrevSquare], 1);
  }
}

TEST_F(CombatTest, EscapeFailsAgainstANoEscapeMonster) {
  makeFighter(0, "アキラ", 1, 20, 30);
  party({0});
  MonsterFields m;
  m.noEscape = true;
  setMonster(0, m);
  EXPECT_FALSE(fight("RY"));
  EXPECT_FALSE(f->escaped);
  EXPECT_EQ(f->escapeFailed, 1);
  EXPECT_EQ(f->rounds, 1);
  EXPECT_EQ(st->P[kPSquare], 505);
  EXPECT_EQ(cells(19, 6, 6), "アキラ");  // the next round's menu
}

TEST_F(CombatTest, APartyThatCannotActLosesTheFight) {
  makeFighter(0, "アキラ");
  makeFighter(1, "ベン");
  party({0, 1});
  st->C[0][kCHp] = 0;           // able by status, but without hit points
  st->C[1][kCHp] = 0;
  st->C[1][kCStatus] = 11;      // asleep
  MonsterFields m;
  m.attacks = 0;
  setMonster(0, m);
  ASSERT_TRUE(fight("Y"));      // no menu, the confirmation, one round
  EXPECT_TRUE(f->lost);
  EXPECT_EQ(f->rounds, 1);
  EXPECT_EQ(st->TT[26], 0);
}

TEST_F(CombatTest, AFightNobodyCanHurtWaitsOnThePlayerEveryRound) {
  makeFighter(0, "アキラ", 1, 20, 30);
  party({0});
  MonsterFields m;
  m.armour = 99;
  m.attacks = 0;
  setMonster(0, m);
  std::string keys;
  for (int r = 0; r < 5; ++r) keys += "FY";
  EXPECT_FALSE(fight(keys));  // each round asks again: no round runs by itself
  EXPECT_EQ(f->rounds, 5);
  ASSERT_TRUE(fight("RY"));   // and the player can always try to leave
  EXPECT_TRUE(f->escaped);
}

TEST_F(CombatTest, ItemGainsApplyToTheLivingAndTheExitKeepsTheBoots) {
  makeFighter(0, "アキラ");
  makeFighter(1, "ベン");
  makeFighter(2, "シノ");
  party({0, 1, 2});
  st->I[9][5] = 53;            // +3 a round
  st->I[10][5] = 45;           // -5 a round
  st->I[11][0] = 5007;         // boots
  st->C[0][kCItems] = 9;
  st->C[0][kCItems + 1] = 1011;  // the boots, worn
  st->C[0][kCHp] = 10;
  st->C[1][kCItems] = 10;
  st->C[1][kCHp] = 10;
  st->C[2][kCItems] = 9;
  st->C[2][kCHp] = 0;
  st->C[2][kCStatus] = kStatusDead;
  MonsterFields m;
  m.attacks = 0;
  setMonster(0, m);
  fight("GGY");
  EXPECT_EQ(st->C[0][kCHp], 13);
  EXPECT_EQ(st->C[1][kCHp], 5);   // the drain taken once, by the upkeep, not again
  EXPECT_EQ(st->C[2][kCHp], 0);   // the dead gain nothing
  // The exit clears the fight's boosts A(s,24..31) and A(s,32); the next recomputation
  // finds the boots again.
  Fight done(*st);
  st->A[0][kABoost + 7] = 3;
  closeFight(done);
  EXPECT_EQ(st->A[0][kABoost + 7], 0);
  EXPECT_EQ(st->A[0][kABoots], 0);
  CCHEC3(*st);
  EXPECT_EQ(st->A[0][kABoots], 11);
}
