// The divine list's effect kinds on a small party and monster groups: what changes in
// the roster, the party record, the party combat values and the monster tables, and
// the lines the casts print.
#include "spells_fixture.h"
#include "scenario/digits.h"

using namespace player;
using scenario::digit;

TEST_F(SpellTest, CastingLineStandsOnRow14OutOfCombatAndRow8InAFight) {
  defineSpell(1, 1, 1, 99, 0);
  con::testing::clearLog();
  cast(1, 0, 0, false);
  EXPECT_TRUE(printed(24, 14, "アキラ は ジュモン を唱えた", 5));
  EXPECT_TRUE(printed(24, 16, "アキラ は HP が  10  だけ回復した", 5));
  EXPECT_EQ(st->C[0][kCHp], 20);
  con::testing::clearLog();
  makeGroup(0, 3, 1, 5);
  monsters.H[0][0][3] = 1;
  defineSpell(2, 6, 1, 1, 1);
  monsterCast(2, 0, 0, 1);
  EXPECT_TRUE(printed(24, 8, "スライム は ジュモン を唱えた", 3));
  EXPECT_TRUE(printed(24, 11, "しかし呪文は封じられている", 3));
  EXPECT_EQ(st->C[0][kCHp], 20);
  monsters.H[0][0][3] = 12;  // other digits kept, spells lost
  con::testing::clearLog();
  monsterCast(2, 0, 0, 1);
  EXPECT_TRUE(printed(24, 11, "しかし呪文は失われている", 3));
}

TEST_F(SpellTest, ASealedMemberIsRefusedInAFightOnlyAndByHisOwnSlot) {
  defineSpell(1, 1, 1, 99, 0);
  makeParty({2, 1, 0});         // the caster, row 0, stands in slot 3
  st->A[2][kASealed] = 1;
  con::testing::clearLog();
  cast(1, 0, 0, true);
  EXPECT_TRUE(printed(24, 11, "しかし呪文は失われている", 3));
  EXPECT_EQ(st->C[0][kCHp], 10);
  EXPECT_EQ(outcome(), 101);
  cast(1, 0, 0, false);         // out of combat nothing is tested
  EXPECT_EQ(st->C[0][kCHp], 20);
  st->A[2][kASealed] = 0;
  st->A[0][kASealed] = 1;       // another member's flag does not count
  st->C[0][kCHp] = 10;
  cast(1, 0, 0, true);
  EXPECT_EQ(st->C[0][kCHp], 20);
}

TEST_F(SpellTest, HpRecoveryByDiceFullAndBeyondTheMaximum) {
  defineSpell(1, 1, 3, 8, 3);  // whole party, 3 dice of 8
  st->C[0][kCHp] = 1;
  st->C[2][kCHp] = 8;          // full already
  cast(1, 0, 0, false);
  EXPECT_GE(st->C[0][kCHp], 4);
  EXPECT_LE(st->C[0][kCHp], 20);
  EXPECT_LE(st->C[1][kCHp], 12);
  EXPECT_EQ(st->C[2][kCHp], 8);
  defineSpell(2, 1, 2, 99, 0);  // one member, full recovery
  st->C[1][kCHp] = 15;          // above his maximum: a negative amount
  st->C[1][kCStatus] = kStatusDead;
  con::testing::clearLog();
  cast(2, 0, 1, false);
  EXPECT_EQ(st->C[1][kCHp], 12);
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);  // HP without revival
  EXPECT_TRUE(printed(24, 16, "ベン は HP が -3  だけ回復した"));
  con::testing::clearLog();
  cast(2, 0, 7, false);         // row 7 is not in the party
  EXPECT_FALSE(anyPrinted("回復した"));
}

TEST_F(SpellTest, StatusRecoverySelectors) {
  struct Case { int selector, before, after; };
  const Case cases[] = {
      {1, 11001, 10001}, {1, 1, 1},     {2, 1101, 1001},  {3, 10101, 101}, {4, 10011, 10001},
      {5, 1111, 1001},   {6, 11111, 1}, {6, 1, 1},        {7, 1, 1},       {1, 20000, 20000},
      {7, 25000, 25000},
  };
  for (const Case& c : cases) {
    defineSpell(1, 2, 2, c.selector);
    st->C[1][kCStatus] = static_cast<float>(c.before);
    st->C[1][kCHp] = 3;
    con::testing::clearLog();
    cast(1, 0, 1, false);
    EXPECT_EQ(st->C[1][kCStatus], c.after) << c.selector << " " << c.before;
    const bool said = anyPrinted("ベン は回復した");
    EXPECT_EQ(said, c.after != c.before || (c.selector == 7 && c.before < 12000))
        << c.selector << " " << c.before;
    if (c.selector == 7 && c.before < 12000) {
      EXPECT_EQ(st->C[1][kCHp], 12);
    }
  }
}

TEST_F(SpellTest, RevivalOutOfCombatSucceedsOnFaithAndLowersHealthPairOnly) {
  st->C[0][11] = 4040;            // caster's faith 40: 80 > RND * 66 always
  defineSpell(1, 2, 2, 9);
  st->C[1][kCStatus] = kStatusSpirit;
  st->C[1][kCAbilities] = 11500;  // once-only flag, vitality 15, health 0
  cast(1, 0, 1, false);
  EXPECT_EQ(st->C[1][kCStatus], 1);
  EXPECT_EQ(st->C[1][kCHp], 12);
  // Health at 0 stays 0: no borrowing from vitality or the flag digit.
  EXPECT_EQ(st->C[1][kCAbilities], 11500);
  EXPECT_EQ(st->A[1][kAAbility + 1], -1);
  defineSpell(2, 2, 2, 8);
  st->C[1][kCStatus] = kStatusDead;
  st->C[1][kCAbilities] = 1512;
  st->S[4] = 0;                   // vitality switched off: both pairs lose 1
  cast(2, 0, 1, false);
  EXPECT_EQ(st->C[1][kCHp], 1);
  EXPECT_EQ(st->C[1][kCAbilities], 1411);
  st->C[1][kCStatus] = kStatusDead;
  cast(2, 0, 1, true);            // in a fight revival does nothing
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);
}

TEST_F(SpellTest, FailedRevivalStepsOnceAndALostMemberLeavesThePartyWithHisRow) {
  st->C[0][11] = 101;  // faith 1: always fails
  defineSpell(1, 2, 3, 9);
  st->C[1][kCStatus] = kStatusSpirit;
  st->C[2][kCStatus] = kStatusDead;
  st->A[2][kAArmour] = 7;
  st->C[1][kCFloorLevel] = 3005;
  con::testing::clearLog();
  cast(1, 0, 0, false);
  EXPECT_EQ(st->C[1][kCStatus], kStatusLost);
  EXPECT_EQ(st->C[2][kCStatus], kStatusSpirit);
  EXPECT_EQ(st->C[1][kCFloorLevel], 0);
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(st->A[1][kAArmour], 7);  // the row moved with its member
  EXPECT_EQ(countPrinted("は復活に失敗した !"), 2);
}

TEST_F(SpellTest, ProtectionAndTheFightFormOfTheArmourSpell) {
  defineSpell(1, 3, 3, 4, 2);  // whole party, protection 4
  st->C[2][kCAcBonus] = 5;     // already better protected
  con::testing::clearLog();
  cast(1, 1, 0, false);
  EXPECT_EQ(st->P[kPProtection], 1004);
  EXPECT_EQ(st->C[0][kCAcBonus], 4);
  EXPECT_EQ(st->C[1][kCAcBonus], 4);
  EXPECT_EQ(st->C[2][kCAcBonus], 5);
  EXPECT_EQ(countPrinted("パーティー は AC が  4  低下した"), 2);
  defineSpell(2, 3, 2, 9, 2);  // a second protection while one lasts: nothing
  cast(2, 0, 2, false);
  EXPECT_EQ(st->P[kPProtection], 1004);
  EXPECT_EQ(st->C[2][kCAcBonus], 5);
  defineSpell(3, 3, 1, 3, 1);  // fight form: nothing out of combat, AC -3 in a fight
  st->A[0][kAArmour] = 10;
  cast(3, 0, 0, false);
  EXPECT_EQ(st->A[0][kAArmour], 10);
  cast(3, 0, 0, true);
  EXPECT_EQ(st->A[0][kAArmour], 7);
}

TEST_F(SpellTest, AbilityBoostRaisesInitiativeAndASwitchedOffPartner) {
  defineSpell(1, 4, 2, 3, 5);  // agility +3
  st->S[9] = 0;                // dexterity switched off
  st->A[1][kAAbility + 4] = 10;
  monsters.AT[0][1] = 20;
  con::testing::clearLog();
  cast(1, 0, 1, true);
  EXPECT_EQ(st->A[1][kABoost + 4], 3);
  EXPECT_EQ(st->A[1][kAAbility + 4], 13);
  EXPECT_EQ(st->A[1][kABoost + 5], 3);
  EXPECT_EQ(monsters.AT[0][1], 26);
  EXPECT_TRUE(printed(24, 10, "ベン は 敏捷度が  3  だけ増加した", 5));
  defineSpell(2, 5, 3, 15);
  cast(2, 0, 0, true);
  EXPECT_EQ(st->A[0][kAHitBonus], 15);
  EXPECT_EQ(st->A[2][kAHitBonus], 15);
}

TEST_F(SpellTest, DivineDamageOnMonstersCreditsTheCasterAndTheRemainderFormNeverKills) {
  makeGroup(0, 5, 3, 4);
  st->M[5][0] = -29900;  // 100 experience
  defineSpell(1, 6, 2, 1, 4);  // one group, 4 dice of 1: 4 damage each
  cast(1, 0, 0, true);
  for (int m = 0; m < 3; ++m) EXPECT_EQ(monsters.H[0][m][1], 0);
  EXPECT_EQ(st->C[0][7], 3);
  EXPECT_EQ(st->ZT[1], 300);
  EXPECT_EQ(monsters.TK[0], 503);
  EXPECT_EQ(monsters.MK[0], 0);
  EXPECT_EQ(monsters.MS[0], 5);
  makeGroup(1, 6, 2, 10);
  defineSpell(2, 6, 1, 99, 1);  // remainder die of 1 side: keeps 1 HP
  cast(2, 0, 11, true);
  EXPECT_EQ(monsters.H[1][1][1], 1);
  EXPECT_EQ(monsters.H[1][0][1], 10);
  makeGroup(2, 7, 1, 5, 100);   // evasion 100 always resists
  con::testing::clearLog();
  cast(1, 0, 20, true);
  EXPECT_EQ(monsters.H[2][0][1], 5);
  EXPECT_TRUE(printed(24, 10, "スライム は呪文に抵抗した", 5));
}

TEST_F(SpellTest, MonsterDamageIsCutToTheHpKillsAndNeverHeals) {
  makeGroup(0, 5, 1, 10);
  defineSpell(1, 6, 1, 1, 8);  // one member, 8 damage
  st->C[1][kCHp] = 3;
  con::testing::clearLog();
  monsterCast(1, 0, 0, 2);
  EXPECT_EQ(st->C[1][kCHp], 0);
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);
  EXPECT_TRUE(printed(24, 10, "ベン は  3  のダメージ", 3));
  EXPECT_TRUE(printed(24, 12, "ベン は死んだ"));
  EXPECT_EQ(st->C[0][7], 0);
  // The remainder form on a member at 0 HP does no damage and heals nothing.
  defineSpell(2, 6, 1, 99, 5);
  st->C[2][kCHp] = 0;
  monsterCast(2, 0, 0, 3);
  EXPECT_EQ(st->C[2][kCHp], 0);
  // Two spell-resisting items always cut the roll to two thirds.
  st->I[9][7] = 1000;
  st->C[0][14] = 9;
  st->C[0][15] = 9;
  defineSpell(3, 6, 1, 1, 10);
  monsterCast(3, 0, 0, 1);
  EXPECT_EQ(st->C[0][kCHp], 4);
}

TEST_F(SpellTest, LifeDrainBothSides) {
  makeGroup(0, 5, 1, 5);
  defineSpell(1, 7, 1, 1, 12);  // 12 damage
  st->C[0][kCHp] = 17;
  con::testing::clearLog();
  cast(1, 0, 0, true);
  EXPECT_EQ(monsters.H[0][0][1], 0);
  EXPECT_EQ(st->C[0][kCHp], 20);  // gained at most what was missing
  EXPECT_TRUE(printed(24, 10, "スライム は  12  のダメージ"));
  EXPECT_TRUE(printed(24, 12, "アキラ は HP が  3  だけ回復した", 5));
  EXPECT_EQ(st->C[0][7], 1);
  // A monster's drain heals it by the whole rolled total, not by what was lost.
  makeGroup(1, 6, 1, 30);
  monsters.H[1][0][1] = 10;
  defineSpell(2, 7, 1, 1, 8);
  st->C[1][kCHp] = 3;
  monsterCast(2, 1, 0, 2);
  EXPECT_EQ(st->C[1][kCHp], 0);
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);
  EXPECT_EQ(monsters.H[1][0][1], 18);
}

TEST_F(SpellTest, ParalysisDeathAndSealing) {
  // Monster side: repeated casts until one takes hold (the chances are below 1).
  defineSpell(1, 9, 1);
  makeGroup(0, 5, 1, 40);
  st->M[5][0] = -29990;
  for (int n = 0; n < 200 && monsters.H[0][0][1] > 0; ++n) cast(1, 0, 0, true);
  EXPECT_EQ(monsters.H[0][0][1], 0);
  EXPECT_EQ(st->ZT[1], 10);
  EXPECT_EQ(monsters.MK[0], 0);
  defineSpell(2, 10, 1);
  makeGroup(1, 6, 1, 40);
  monsters.H[1][0][3] = 32;  // lost spells, another state in the tens
  for (int n = 0; n < 200 && digit(monsters.H[1][0][3], 0) != 1; ++n) cast(2, 0, 10, true);
  EXPECT_EQ(monsters.H[1][0][3], 31);
  defineSpell(3, 8, 1);
  makeGroup(2, 7, 1, 40);
  for (int n = 0; n < 200 && monsters.H[2][0][2] == 0; ++n) cast(3, 0, 20, true);
  EXPECT_EQ(monsters.H[2][0][2], 1);
  // Member side: paralysis keeps the other digits, sealing sets the slot's flag.
  st->C[1][kCStatus] = 1001;
  for (int n = 0; n < 200 && st->C[1][kCStatus] == 1001; ++n) monsterCast(3, 2, 0, 2);
  EXPECT_EQ(st->C[1][kCStatus], 1101);
  for (int n = 0; n < 200 && st->A[0][kASealed] == 0; ++n) monsterCast(2, 2, 0, 1);
  EXPECT_EQ(st->A[0][kASealed], 1);
  // Two spell-resisting items: always resisted.
  st->I[9][7] = 1000;
  st->C[2][14] = 9;
  st->C[2][15] = 9;
  for (int n = 0; n < 50; ++n) monsterCast(1, 2, 0, 3);
  EXPECT_EQ(st->C[2][kCStatus], 1);
}

TEST_F(SpellTest, SpellTheftInBothModesAndMonstersNeverCastIt) {
  defineSpell(1, 11, 1);
  makeGroup(0, 5, 1, 10);
  auto& h = monsters.H[0][0];
  st->ZC[0][2] = 12;       // counts: 2 at level 1, 1 at level 2
  st->ZC[0][3] = 33;
  h[4] = 2341;             // levels 1-4: 1, 4, 3, 2
  h[6] = 5;
  for (int n = 0; n < 200 && digit(h[3], 0) != 2; ++n) cast(1, 0, 0, true);
  EXPECT_EQ(st->ZC[0][2], 33);  // cut to each level's capacity digit
  EXPECT_EQ(h[4], 0);
  EXPECT_EQ(h[6], 0);
  st->S[39] = 2;           // points
  makeGroup(0, 5, 1, 10);
  st->ZC[0][2] = 5;
  st->ZC[0][3] = 9;
  h[4] = 7;
  for (int n = 0; n < 200 && digit(h[3], 0) != 2; ++n) cast(1, 0, 0, true);
  EXPECT_EQ(st->ZC[0][2], 9);
  // A monster with this kind does nothing beyond its casting line.
  st->ZC[0][2] = 4;
  st->ZC[0][4] = 4;
  con::testing::clearLog();
  for (int n = 0; n < 20; ++n) monsterCast(1, 0, 0, 1);
  EXPECT_EQ(st->ZC[0][2], 4);
  EXPECT_EQ(st->ZC[0][4], 4);
  EXPECT_FALSE(anyPrinted("奪い取"));
}

TEST_F(SpellTest, LoweringSpellEvasionNeverGoesBelowZero) {
  defineSpell(1, 12, 2, 30);
  makeGroup(1, 5, 2, 10, 20);
  cast(1, 0, 10, true);
  EXPECT_EQ(monsters.H[1][0][11], 0);
  EXPECT_EQ(monsters.H[1][1][11], 0);
  EXPECT_EQ(countPrinted("スライム は呪文抵抗力を減らされた"), 2);
}

TEST_F(SpellTest, IdentificationLightAndReturnToTown) {
  defineSpell(1, 13, 1, 1);
  st->P[kPPosition] = 300;
  cast(1, 3, 0, false);
  EXPECT_EQ(st->P[kPIdentify], 0);  // "that fight only" does nothing in the camp
  cast(1, 3, 0, true);
  EXPECT_EQ(st->P[kPIdentify], 3001);
  endFightIdentification(*st);        // whoever cast it, it ends with the fight
  EXPECT_EQ(st->P[kPIdentify], 0);
  defineSpell(2, 13, 1, 2);
  cast(2, 3, 0, false);
  EXPECT_EQ(st->P[kPIdentify], 3002);
  endFightIdentification(*st);
  EXPECT_EQ(st->P[kPIdentify], 3002);

  defineSpell(3, 16, 2, 120, 3);
  cast(3, 2, 0, false);
  EXPECT_EQ(st->P[kPLimitedLight], 23120);
  defineSpell(4, 16, 2, 999, 3);
  cast(4, 2, 0, false);
  EXPECT_EQ(st->P[kPLight], 2023);
  EXPECT_EQ(st->P[kPLimitedLight], 23120);

  defineSpell(5, 14, 100);
  for (int j = 0; j < 4; ++j) st->C[1][14 + j] = static_cast<float>(10 + j);
  st->C[2][kCStatus] = 101;  // paralysed: stays out of the town party (fee not 0)
  cast(5, 0, 0, false);
  EXPECT_EQ(outcome(), kOutcomeTown);
  EXPECT_EQ(st->C[1][14], 11);
  EXPECT_EQ(st->C[1][15], 13);
  EXPECT_EQ(st->C[1][16], 0);
  EXPECT_EQ(st->P[kPPosition], 0);
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 1}));
}

TEST_F(SpellTest, LevelRestorationGivesBackDrainedLevelsOnce) {
  defineSpell(1, 18, 0);
  st->C[1][kCFloorLevel] = 2005;
  st->A[1][kALostLevels] = 2004;  // two drained, two casting consequences
  st->C[1][kCMaxHp] = 12;
  con::testing::clearLog();
  cast(1, 0, 1, false);
  EXPECT_EQ(st->C[1][kCFloorLevel], 2007);
  EXPECT_EQ(outcome(), 7);
  EXPECT_GE(st->C[1][kCMaxHp], 13);
  EXPECT_TRUE(printed(24, 16, "ベン は失ったレベルを回復した"));
  EXPECT_EQ(st->TT[kTTRow], 0);
  st->TT[kTTCaster] = 1;
  con::testing::clearLog();
  cast(1, 0, 1, false);             // nothing more to give
  EXPECT_EQ(st->C[1][kCFloorLevel], 2007);
  EXPECT_TRUE(anyPrinted("ベン のレベル回復はできなかった"));
  st->A[1][kALostLevels] = 1;
  cast(1, 0, 1, true);              // never in a fight
  EXPECT_EQ(st->C[1][kCFloorLevel], 2007);
  st->C[1][kCStatus] = kStatusDead;
  cast(1, 0, 1, false);
  EXPECT_EQ(st->C[1][kCFloorLevel], 2007);
}

TEST_F(SpellTest, OutOfCombatTheFrameEndsDivineKindsFiveToEleven) {
  makeGroup(0, 5, 1, 10);
  for (int k = 5; k <= 11; ++k) {
    defineSpell(1, k, 1, 1, 5);
    con::testing::clearLog();
    cast(1, 0, 0, false);
    EXPECT_EQ(monsters.H[0][0][1], 10) << k;
    EXPECT_EQ(countPrinted("ジュモン を唱えた"), 1) << k;
    EXPECT_FALSE(anyPrinted("ダメージ")) << k;
  }
}

TEST_F(SpellTest, KindsThatNeverReachTheSpellRoutineDoNothingThere) {
  // The miracle kind of both lists, the chest's trap kind and disarming: the callers
  // deal with them, so the spell routine only shows its casting line.
  const auto before = st->P;
  for (int s : {15, 17, 55, 58}) {
    defineSpell(s, s == 15 || s == 55 ? 15 : s == 17 ? 17 : 18, 2, 9, 3);
    for (bool fight : {false, true}) {
      cast(s, 0, 0, fight);
      EXPECT_EQ(st->P, before) << s;
      EXPECT_EQ(outcome(), fight ? 100 + s : s);
    }
  }
}
