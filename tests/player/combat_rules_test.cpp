// The fight's pure rules as tables: attack counts, hit values, armour on damage,
// initiative, spell slots, tactics' choice and the end-of-round compaction.
#include "combat_fixture.h"
#include "player/combat/common.h"

using namespace player;
using namespace player::combat;

TEST_F(CombatTest, PartyAttackCounts) {
  struct Case { int level; bool skill; int plus, minus; int count; };
  const Case cases[] = {
      {12, true, 0, 0, 3},    // INT(12 / 5) + 1
      {12, false, 0, 0, 1},   // step 50 without the combat skill
      {12, true, 4, -1, 3},   // raised to 4, capped at 10, lowered to 3
      {12, true, 14, 0, 10},  // extras above the maximum give the maximum
      {1, true, 0, -5, 1},    // never below 1
  };
  for (const Case& c : cases) {
    makeFighter(0, "A", c.level);
    party({0});
    st->L[0][0] = c.skill ? 10001 : 1;
    st->I[1][6] = static_cast<float>((50 + c.plus) * 100);
    st->I[2][6] = static_cast<float>((50 + c.minus) * 100);
    CCHEC3(*st);
    st->A[0][kAWeapon] = 1;
    st->A[0][kAWeapon + 1] = 2;
    EXPECT_EQ(partyAttackCount(*st, 0, 0), c.count) << c.level << " " << c.plus << " " << c.minus;
  }
}

TEST_F(CombatTest, HitValuesBothWays) {
  makeFighter(0, "A", 4, 20, 12);
  party({0});
  CCHEC3(*st);
  Fight fight(*st);
  fight.MS[0] = 0;
  fight.H[0][0][kHArmour] = 2;
  st->M[0][2] = 600;  // level 6
  struct Case { int rule; int swamp; int held; int value; };
  // 5 x (level + armour term) + 2 x (strength - 10) + hit bonus - penalty; the combat
  // skill takes 5 off the penalty, a held monster 20, a swamp adds 20.
  const Case cases[] = {
      {1, 0, 0, 5 * (4 + 2) + 4 + 5},
      {1, 1, 0, 5 * (4 + 2) + 4 - 15},
      {1, 0, 1, 5 * (4 + 2) + 4 + 25},
      {2, 0, 0, 5 * (4 + 5 - 3) + 4 + 5},  // armour term 5 - INT(level / 2)
  };
  for (const Case& c : cases) {
    st->S[kSAcRule] = static_cast<float>(c.rule);
    fight.swampFight = c.swamp;
    fight.H[0][0][kHHeld] = static_cast<float>(c.held);
    EXPECT_EQ(partyHitValue(fight, 0, 0, 0, 0), c.value) << c.rule << c.swamp << c.held;
  }
  // The monster's: 5 x (its level - defence) - guard; defence is the negative of the
  // shown armour class, or half the target's level less 5 under the damage rule.
  st->S[kSAcRule] = 1;
  st->A[0][kAArmour] = 4;
  st->C[0][kCAcBonus] = 1;
  EXPECT_EQ(monsterHitValue(*st, 0, 0, 0), 5 * (6 + 3));
  st->A[0][kAAction] = kActGuard;
  EXPECT_EQ(monsterHitValue(*st, 0, 0, 0), 5 * (6 + 3) - 10);
  st->C[0][kCStatus] = 11;  // asleep and guarding: 20 easier
  EXPECT_EQ(monsterHitValue(*st, 0, 0, 0), 5 * (6 + 3) + 10);
  st->S[kSAcRule] = 2;
  st->A[0][kAAction] = 0;
  st->C[0][kCStatus] = 1;
  EXPECT_EQ(monsterHitValue(*st, 0, 0, 0), 5 * (6 - (4 / 2 - 5)));
}

TEST_F(CombatTest, ArmourOnDamage) {
  struct Case { int rule; int armour; int64_t in, out; };
  // The party's hits: a monster's negative armour class (field below 70) comes off.
  const Case party[] = {{1, 50, 30, 30}, {2, 50, 30, 10}, {2, 50, 15, 0}, {2, 75, 30, 30}, {0, 60, 30, 20}};
  for (const Case& c : party) {
    st->S[kSAcRule] = static_cast<float>(c.rule);
    EXPECT_EQ(partyArmourCut(*st, c.in, c.armour), c.out) << c.rule << " " << c.armour;
  }
  // The monsters' hits: a shown armour class d of 9 or less takes 10 - d off.
  const Case monster[] = {{1, -5, 20, 20}, {2, 9, 20, 19}, {2, -5, 20, 5}, {2, -15, 20, 0}, {2, 10, 20, 20}};
  for (const Case& c : monster) {
    st->S[kSAcRule] = static_cast<float>(c.rule);
    EXPECT_EQ(monsterArmourCut(*st, c.in, c.armour), c.out) << c.rule << " " << c.armour;
  }
}

TEST_F(CombatTest, MonsterInitiativeAndAttackCountsAreKeptInRange) {
  EXPECT_EQ(monsterInitiative(10, 0.0), 20);
  EXPECT_EQ(monsterInitiative(10, 0.99), 25);
  EXPECT_EQ(monsterInitiative(0, 0.0), 1);      // a base of 0 still acts, at count 1
  EXPECT_EQ(monsterInitiative(90, 0.5), 100);   // a fast monster acts at count 100
  for (int stored : {0, 3, 6, 7, 9}) {
    st->M[0][1] = static_cast<float>(stored * 100 + 5);
    EXPECT_EQ(monsterAttackCount(*st, 0), std::min(stored, 6)) << stored;
  }
}

TEST_F(CombatTest, SpellSlotsAreMadeAndReadByLevel) {
  struct Case { int mode; int level; int spellLevel; bool castable; };
  const Case cases[] = {
      {1, 9, 1, true}, {1, 9, 5, true}, {1, 9, 9, true}, {1, 3, 3, true},
      {1, 3, 4, false},  // no digit above the monster's level
      {2, 3, 1, true},   // 18 points: a spell costing 18 can be paid
  };
  for (const Case& c : cases) {
    makeFighter(0, "A");
    party({0});
    MonsterFields m;
    m.divineLevel = c.level;
    setMonster(0, m);
    st->S[kSSpellUse] = static_cast<float>(c.mode);
    st->W[3][1] = static_cast<float>(18000 + c.spellLevel);
    fight("");
    EXPECT_EQ(monsterCanCast(*f, 0, 0, 3), c.castable) << c.mode << " " << c.level << " " << c.spellLevel;
  }
  EXPECT_EQ(f->H[0][0][4], 18);
  EXPECT_EQ(f->H[0][0][5], 0);
  st->S[kSSpellUse] = 1;
  f->H[0][0][4] = 7899;
  f->H[0][0][5] = 3456;  // level 9 digit 0: no level-9 cast, level 8 still there
  st->W[3][1] = 9;
  EXPECT_FALSE(monsterCanCast(*f, 0, 0, 3));
  st->W[3][1] = 8;
  EXPECT_TRUE(monsterCanCast(*f, 0, 0, 3));
  EXPECT_TRUE(spendMonsterSpell(*f, 0, 0, 3));  // one use of level 8
  EXPECT_EQ(f->H[0][0][5], 2456);
  st->W[3][1] = 1;
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(spendMonsterSpell(*f, 0, 0, 3));
  EXPECT_EQ(f->H[0][0][4], 7890);
  EXPECT_FALSE(spendMonsterSpell(*f, 0, 0, 3));  // none left: the slots stay at 0
  EXPECT_EQ(f->H[0][0][4], 7890);
  st->S[kSSpellUse] = 2;
  f->H[0][0][6] = 5;
  st->W[50][1] = 6001;  // costs 6: more than the points left
  EXPECT_FALSE(spendMonsterSpell(*f, 0, 0, 50));
  EXPECT_EQ(f->H[0][0][6], 5);
  EXPECT_FALSE(monsterCanCast(*f, 0, 0, 0));   // no spell 0
  EXPECT_FALSE(monsterCanCast(*f, 0, 0, 81));  // nor one past the table
}

namespace {

// A fight of one group of `n` plain monsters, made without the set-up.
void oneGroup(Fight& fight, int n) {
  fight.MS = {0, -1, -1, -1};
  fight.MK = {static_cast<float>(n), 0, 0, 0};
  for (int m = 0; m < n; ++m) {
    fight.H[0][m][kHHp] = 10;
    fight.H[0][m][kHMaxHp] = 10;
  }
  fight.ableCount = 4;
}

}  // namespace

TEST_F(CombatTest, TacticsSpreadAttacksOverTheFrontRank) {
  for (int c = 0; c < 6; ++c) makeFighter(c, "A");
  party({0, 1, 2, 3, 4, 5});
  st->S[kSFrontRank] = 3;
  Fight fight(*st);
  oneGroup(fight, 5);
  fight.ableCount = 6;
  monsterTactics(fight);
  const int slots[5] = {1, 2, 3, 1, 2};
  for (int m = 0; m < 5; ++m) EXPECT_EQ(fight.H[0][m][kHAction], slots[m] * 10) << m;
  fight.ableCount = 2;
  monsterTactics(fight);
  for (int m = 0; m < 5; ++m) EXPECT_EQ(fight.H[0][m][kHAction], (m % 2 + 1) * 10) << m;
}

TEST_F(CombatTest, TacticsChooseTheBestSpellButNeverTheHitChanceKind) {
  makeFighter(0, "A");
  party({0});
  Fight fight(*st);
  oneGroup(fight, 1);
  st->M[0][7] = 3000;          // divine spell level 3
  fight.H[0][0][4] = 234;
  fight.H[0][0][kHHp] = 1;      // hurt: no breath, and the attack value is tiny
  st->M[0][1] = 100;
  st->M[0][2] = 100;
  st->M[0][3] = 8000;
  auto spell = [&](int k, int kind, int scope, int p4, int p5, int level) {
    st->W[k] = {1001, static_cast<float>(1000 + level), static_cast<float>(kind), static_cast<float>(scope),
                static_cast<float>(p4), static_cast<float>(p5)};
  };
  spell(2, 5, 3, 99, 0, 1);    // raises the caster's side's hit chance: worth 225, never chosen
  spell(3, 6, 1, 4, 4, 2);     // damage 16
  spell(4, 9, 1, 0, 0, 1);     // death 18
  spell(5, 9, 1, 0, 0, 1);     // the same value: the lower number stays
  spell(6, 6, 3, 99, 0, 4);    // level 4: above the monster's
  // The random attack (RND x 10 > 8) may come first: try until a spell is chosen.
  bool chosen = false;
  for (int i = 0; i < 50 && !chosen; ++i) {
    monsterTactics(fight);
    chosen = whole(fight.H[0][0][kHAction]) % 10 == kMonSpell;
  }
  ASSERT_TRUE(chosen);
  EXPECT_EQ(fight.H[0][0][kHSpell], 4);
  EXPECT_EQ(whole(fight.H[0][0][kHAction]) / 10, 1);  // one target: party slot 1
}

TEST_F(CombatTest, BackRankMonstersWithoutReachTurnToSpellsAndBreath) {
  // Weapon ranges on, only the first group in short reach: a normal-size monster of
  // the second group that comes to an attack looks again for a spell or its breath,
  // and does nothing only when it has neither.
  makeFighter(0, "A");
  party({0});
  st->S[kSWeaponRanges] = 1;
  st->S[kSTrapIdentify] = 1;
  st->W[4] = {1001, 1001, 9, 1, 0, 0};  // divine level 1: kills one member, worth 18
  struct Case { const char* what; int divine, breath; int hp; int action; int atLeast; };
  const Case cases[] = {
      {"caster", 1, 0, 10, kMonSpell, 970},
      {"hurt breather", 0, 1, 5, kMonBreath, 930},
      {"neither", 0, 0, 10, kMonNothing, 1000},
  };
  for (const Case& c : cases) {
    st->M[1].fill(0);
    st->M[1][1] = 101;  // one attack of 1d1: worth next to nothing
    st->M[1][2] = 101;
    st->M[1][7] = static_cast<float>(c.divine * 1000);
    st->M[1][9] = static_cast<float>(c.breath * 1000);
    Fight fight(*st);
    oneGroup(fight, 1);
    fight.MS[1] = 1;
    fight.MK[1] = 1;
    int chosen = 0;
    for (int round = 0; round < 1000; ++round) {
      auto& h = fight.H[1][0];
      h = {};
      h[kHMaxHp] = 10;
      h[kHHp] = static_cast<float>(c.hp);
      if (c.divine > 0) setMonsterSpellSlots(fight, 1, 0, kHDivineSlots, c.divine);
      monsterTactics(fight);
      chosen += whole(h[kHAction]) % 10 == c.action;
    }
    EXPECT_GE(chosen, c.atLeast) << c.what;
  }
}

TEST_F(CombatTest, ALargeMonsterFindsATargetEvenWhenNobodyHasHitPoints) {
  makeFighter(0, "A");
  makeFighter(1, "B");
  party({0, 1});
  st->C[0][kCHp] = 0;
  st->C[1][kCHp] = 0;
  st->S[kSWeaponRanges] = 1;
  st->M[0][3] = 18000;  // large
  Fight fight(*st);
  oneGroup(fight, 1);
  monsterTactics(fight);  // returns: the redraw is bounded
  const int target = whole(fight.H[0][0][kHAction]) / 10;
  EXPECT_GE(target, 1);
  EXPECT_LE(target, 2);
}

TEST_F(CombatTest, CompactionMovesTheLivingForwardAndGroupsDown) {
  makeFighter(0, "A");
  party({0});
  Fight fight(*st);
  fight.MS = {3, 0, 7, -1};
  fight.ML = {1, 1, 0, 0};
  fight.MK = {0, 0, 2, 0};
  fight.MA[2][0] = 11;
  fight.TK = {300, 0, 700, 0};
  fight.H[0][0][kHHp] = 0;
  fight.H[2][0][kHHp] = 0;  // dead in front of two living ones
  fight.H[2][1][kHHp] = 0;
  fight.H[2][2][kHHp] = 4;
  fight.H[2][2][kHArmour] = -3;
  fight.H[2][3][kHHp] = 6;
  compactGroups(fight);
  EXPECT_EQ(fight.MS[0], 7);   // the live group comes to the front with its name variant
  EXPECT_EQ(fight.ML[0], 0);
  EXPECT_EQ(fight.MK[0], 2);
  EXPECT_EQ(fight.H[0][0][kHHp], 4);
  EXPECT_EQ(fight.H[0][0][kHArmour], -3);
  EXPECT_EQ(fight.H[0][1][kHHp], 6);
  EXPECT_EQ(fight.H[0][2][kHHp], 0);
  for (int g = 1; g < 4; ++g) {
    EXPECT_EQ(fight.MS[g], -1);
    EXPECT_EQ(fight.MK[g], 0);
  }
  EXPECT_EQ(fight.MA[2][0], 11);  // initiative bases and kill counters stay with the slot
  EXPECT_EQ(fight.TK[0], 300);
}

TEST_F(CombatTest, EncounterClassFollowsTheBestLevelAgainstTheFloor) {
  // Floor 1: class 1 gives monster 1, class 2 monster 2, class 3 monster 3.
  st->E[0] = {4, 1, 1, 2, 2, 3, 3};
  struct Case { int kind, level, monster; };
  const Case cases[] = {
      {1, 2, 1}, {3, 2, 1},            // below f + 2: class 1, a room's guardians too
      {1, 3, 2}, {1, 4, 2},            // f + 2, f + 3: class 2
      {1, 5, 1}, {2, 6, 2}, {3, 5, 3}, // f + 4, f + 5: the kind's own class
      {1, 7, 3},                       // above f + 5: class 3
  };
  for (const Case& c : cases) {
    makeFighter(0, "A", c.level);
    party({0});
    for (int t = 1; t <= 3; ++t) setMonster(t, {});
    st->TT[kTTEncounter] = static_cast<float>(c.kind);
    fight("");
    EXPECT_EQ(f->MS[0], c.monster) << c.kind << " " << c.level;
  }
}

TEST_F(CombatTest, PartyDamageWithDoublingHeldMonstersAndArmour) {
  struct Case { const char* what; int rule, armour, restriction, flag, held, damage; };
  const Case cases[] = {
      {"plain", 1, -5, 0, 0, 0, 10},
      {"type flag", 1, -5, 0, 1, 0, 20},
      {"flag on a weapon the member may not use", 1, -5, 1, 1, 0, 10},  // good only; the member is neutral
      {"held", 1, -5, 0, 0, 1, 20},
      {"armour on damage", 2, -5, 0, 0, 0, 5},
  };
  for (const Case& c : cases) {
    makeFighter(0, "A", 30);
    st->L[0][0] = 1;  // no combat skill: one attack
    st->I[3][0] = static_cast<float>(5000 + c.restriction * 10);  // a weapon
    st->I[3][4] = 0;                                               // no dice
    st->I[3][5] = 1050;                                            // damage bonus 10
    st->I[3][8] = static_cast<float>(c.flag * 100);                // against type 0
    st->C[0][kCItems] = 1003;                                      // equipped
    party({0});
    MonsterFields m;
    m.hpBase = 99;
    m.attacks = 0;
    m.armour = c.armour;
    setMonster(0, m);
    st->S[kSAcRule] = static_cast<float>(c.rule);
    if (!c.held) {
      fight("FY");  // one round; the next menu waits
    } else {
      // Holding a monster is the fight's spells' work: the held monster is set by hand
      // and the member's turn comes in a countdown run on its own.
      fight("");
      f->H[0][0][kHHeld] = 1;
      f->AT[0][0] = 50;
      st->A[0][kAAction] = kActFight;
      st->A[0][kATarget] = 0;
      turnOrder(*f);
    }
    EXPECT_EQ(f->H[0][0][kHHp], 99 - c.damage) << c.what;
  }
}

TEST_F(CombatTest, StatusColumnWords) {
  struct Case { int status; const char* word; };
  const Case cases[] = {{111, "麻痺"}, {11, "眠り"}, {1001, "    "}, {10011, "石化"}, {20000, "死亡"}, {25000, "霊魂"}};
  for (int c = 0; c < 6; ++c) makeFighter(c, "A");
  party({0, 1, 2, 3, 4, 5});
  for (int c = 0; c < 6; ++c) st->C[c][kCStatus] = static_cast<float>(cases[c].status);
  st->TT[kTTDisplayMode] = kDisplayDungeonFirst;  // the party order upkeep draws nothing
  setMonster(0, {});
  fight("");
  for (int p = 1; p <= 6; ++p) {
    const int c = memberRow(*st, p);
    const Case* k = nullptr;
    for (const Case& x : cases)
      if (x.status == st->C[c][kCStatus]) k = &x;
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(cells(70, 15 + p, 4), k->word) << k->status;
  }
}
