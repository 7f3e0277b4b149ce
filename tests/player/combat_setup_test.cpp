// The fight's set-up: the title, the groups and their lines, the frames, surprise and
// negotiation, as the walking loop would start a fight.
#include "combat_fixture.h"

using namespace player;
using namespace player::combat;

namespace {

bool framePixel(int x, int y) { return con::testing::drawingPixelAt(x, y) != con::testing::drawingPixelAt(0, 431); }

}  // namespace

TEST_F(CombatTest, TitleWaitsAndAStaleOutcomeIsCleared) {
  makeFighter(0, "アキラ");
  party({0});
  setMonster(0, {});
  st->TT[kTTPause] = kPauseKey;
  st->TT[kTTOutcome] = kOutcomeTown;  // left by an earlier spell
  EXPECT_FALSE(fight(""));
  EXPECT_EQ(st->TT[kTTOutcome], 0);
  EXPECT_EQ(cells(29, 10, 20), "モンスターと遭遇した");
  EXPECT_EQ(colourAt(29, 10), 7);
  EXPECT_TRUE(framePixel(200, 180));   // the title box's left side
  EXPECT_TRUE(framePixel(440, 180));
  EXPECT_EQ(cells(13, 16, 6), "アキラ");  // the party panel stands below
}

TEST_F(CombatTest, GroupLinesFramesAndTheFirstMenu) {
  makeFighter(0, "アキラ");
  makeFighter(1, "ベン");
  party({0, 1});
  MonsterFields m;
  m.groupBase = 3;
  setMonster(0, m);
  st->S[kSNoMonsterAliases] = 1;  // true names from the start
  ASSERT_FALSE(fight(""));
  EXPECT_EQ(cells(20, 1, 3), " 1 ");
  EXPECT_EQ(colourAt(21, 1), 7);
  EXPECT_EQ(cells(24, 1, 8), "スライム");
  EXPECT_EQ(cells(44, 1, 18), " 3  (行動可能  3 )");
  EXPECT_EQ(cells(19, 6, 24), "アキラ は どうしますか ?");
  EXPECT_EQ(cells(49, 7, 13), "Hit 1 - 7 Key");
  EXPECT_EQ(cells(27, 8, 20), "1  直接戦闘  (F key)");
  EXPECT_EQ(colourAt(27, 8), 6);
  EXPECT_EQ(colourAt(27, 9), 2);   // no spell capacity
  EXPECT_EQ(colourAt(27, 10), 2);  // no divine capacity: no dispel
  EXPECT_EQ(colourAt(27, 11), 2);  // nothing carried
  EXPECT_EQ(colourAt(27, 12), 6);
  EXPECT_EQ(cells(27, 14, 24), "7  選択をやりなおす  (B)");
  // Frames: the group list, the party frame reaching row 15 + S(30), the front-row line
  // under position S(31); no reach line while weapons have no range.
  EXPECT_TRUE(framePixel(140, 50));
  EXPECT_TRUE(framePixel(500, 50));
  EXPECT_TRUE(framePixel(62, 300));
  EXPECT_TRUE(framePixel(300, 287 + 18 * 8));
  bool dashed = false;
  for (int x = 70; x < 90; ++x) dashed = dashed || framePixel(x, 287 + 18 * 4);
  EXPECT_TRUE(dashed);
  for (int x = 150; x < 490; ++x) ASSERT_FALSE(framePixel(x, 18 + 18 * 2)) << x;
  EXPECT_EQ(f->MK[0], 3);
  for (int m2 = 0; m2 < 3; ++m2) EXPECT_EQ(f->H[0][m2][kHHp], 5);
  EXPECT_EQ(f->H[0][3][kHHp], 0);
  EXPECT_EQ(f->MS[1], -1);
  EXPECT_EQ(f->TK[0], 0);  // monster 0: 0 either way
}

TEST_F(CombatTest, GroupSizeCapAndWeakPartyHalving) {
  struct Case { int kind, level, base, dice, size; };
  const Case cases[] = {
      {4, 1, 9, 3, 9},  // capped at 9, never halved for the square's monster
      {1, 1, 9, 3, 5},  // 9 halved, rounding up
      {1, 1, 3, 0, 2}, {1, 1, 4, 0, 2}, {1, 1, 5, 0, 3},
      {1, 1, 2, 0, 2},  // 1 or 2 stay
      {1, 2, 5, 0, 5},  // best level f + 1: no halving
  };
  for (const Case& c : cases) {
    makeFighter(0, "アキラ", c.level);
    party({0});
    MonsterFields m;
    m.groupBase = c.base;
    m.groupDice = c.dice;
    m.groupSides = 1;
    setMonster(0, m);
    st->TT[kTTEncounter] = static_cast<float>(c.kind);
    fight("");
    EXPECT_EQ(f->MK[0], c.size) << c.kind << " " << c.level << " " << c.base;
  }
}

TEST_F(CombatTest, FurtherGroupsFollowTheCompanionPastAGroupOfNone) {
  makeFighter(0, "アキラ", 9);
  party({0});
  MonsterFields a;
  a.companion = 1;
  a.companionChance = 100;
  setMonster(0, a);
  MonsterFields b;
  b.name = "コウモリ";
  b.groupBase = 2;
  b.companion = 2;
  b.companionChance = 100;
  setMonster(1, b);
  MonsterFields none;
  none.groupBase = 0;  // rolls a group of 0
  none.companion = 0;
  none.companionChance = 100;
  setMonster(2, none);
  st->S[kSNoMonsterAliases] = 1;
  fight("");
  EXPECT_EQ(f->MS[0], 0);
  EXPECT_EQ(f->MS[1], 1);
  EXPECT_EQ(f->MK[1], 2);
  EXPECT_EQ(f->TK[1], 100);
  EXPECT_EQ(cells(24, 2, 8), "コウモリ");
  // The empty group takes no slot; its companion, the fourth of the chain, stands third.
  EXPECT_EQ(f->MS[2], 0);
  EXPECT_EQ(f->MK[2], 1);
  EXPECT_EQ(cells(20, 3, 12), " 3  スライム");
  EXPECT_EQ(f->MS[3], -1);
  EXPECT_EQ(cells(14, 4, 50), std::string(50, ' '));
}

TEST_F(CombatTest, AnEmptyFirstGroupPassesTheChainToItsCompanion) {
  // The floor's maximum counts the groups of the chain, the empty one included; the
  // companion, its own companion, fills the slots behind it.
  struct Case { int maxGroups; int formed; };
  for (const Case c : {Case{4, 3}, Case{2, 1}}) {
    SCOPED_TRACE(c.maxGroups);
    SetUp();
    makeFighter(0, "アキラ", 20);
    party({0});
    MonsterFields none;
    none.groupBase = 0;
    none.companion = 1;
    none.companionChance = 100;
    none.experience = 5000;
    setMonster(0, none);
    MonsterFields bat;
    bat.name = "コウモリ";
    bat.groupBase = 1;
    bat.hpBase = 1;
    bat.attacks = 0;
    bat.experience = 100;
    bat.companion = 1;
    bat.companionChance = 100;
    setMonster(1, bat);
    st->E[0][0] = static_cast<float>(c.maxGroups);
    st->S[kSNoMonsterAliases] = 1;
    con::testing::clearLog();
    ASSERT_FALSE(fight("")) << c.maxGroups;  // the fight waits for the first command
    EXPECT_EQ(cells(19, 6, 24), "アキラ は どうしますか ?");
    EXPECT_EQ(cells(20, 1, 12), " 1  コウモリ");
    EXPECT_EQ(f->MS[0], 1);
    EXPECT_EQ(f->MK[0], 1);
    EXPECT_EQ(f->TK[0], 100);  // the chest goes by the first group that stood
    EXPECT_EQ(f->MS[c.formed], -1) << c.maxGroups;
    EXPECT_EQ(f->MS[c.formed - 1], 1) << c.maxGroups;
    EXPECT_FALSE(anyPrinted("スライム")) << c.maxGroups;
    // Won: only the monsters that stood pay.
    std::string keys;
    for (int r = 0; r < 30; ++r) keys += "F1Y";  // fight the first group, confirm
    ASSERT_TRUE(fight(keys)) << c.maxGroups;
    EXPECT_EQ(st->ZT[1], 100 * c.formed) << c.maxGroups;
    TearDown();
  }
  SetUp();
}

TEST_F(CombatTest, TheCompanionOfAnEmptyGroupMayAmbushAsTheFirstGroupWould) {
  // Ambushes come from the 1-in-10 surprise roll: try seeds until one brings it.
  bool seen = false;
  for (int seed = 1; seed <= 200 && !seen; ++seed) {
    reseed(seed);
    makeFighter(0, "アキラ");
    party({0});
    MonsterFields none;
    none.groupBase = 0;
    none.companion = 1;
    none.companionChance = 100;
    setMonster(0, none);
    MonsterFields bat;
    bat.name = "コウモリ";
    bat.level = 50;  // always hits unless the roll is above 95
    setMonster(1, bat);
    st->S[kSNoMonsterAliases] = 1;
    st->TT[kTTAbilityMax] = 400;  // every surprise is an ambush
    if (fight("") || !logged(u8"コウモリ に不意討ちされた")) continue;
    seen = true;
    EXPECT_EQ(f->rounds, 1);  // the monsters' round ran without a menu
    EXPECT_LT(st->C[0][kCHp], 20);
    EXPECT_FALSE(logged(u8"スライム"));
  }
  EXPECT_TRUE(seen);
}

TEST_F(CombatTest, NoGroupIsFormedOfNoMonstersOrOfAMonsterOutsideTheTable) {
  for (bool damaged : {true, false}) {
    makeFighter(0, "アキラ");
    party({0});
    MonsterFields m;
    m.groupBase = 0;  // a group of 0
    setMonster(0, m);
    st->F[5][5][0] = damaged ? 15010 : 10;  // 15010: a damaged parameter, monster 150
    st->F[5][5][1] = 700;                   // the square's prize: item 7, in a chest
    st->ZC[0][kZCGold] = 50;
    con::testing::clearLog();
    EXPECT_TRUE(fight("")) << damaged;      // won at once, nothing read past the table
    EXPECT_EQ(f->MS[0], -1);
    EXPECT_EQ(f->rounds, 0);
    EXPECT_EQ(st->TT[26], 0);
    // Nobody stood: nothing is won.
    EXPECT_EQ(st->ZC[0][kZCExperience], 0);
    EXPECT_EQ(st->ZC[0][kZCGold], 50) << damaged;
    EXPECT_EQ(st->C[0][kCItems], 0) << damaged;
    EXPECT_FALSE(logged(u8"経験値を得た")) << damaged;
    EXPECT_FALSE(logged(u8"の金を手にいれた")) << damaged;
  }
}

TEST_F(CombatTest, EveryMonsterStandsWithAHitPointSoTheFightEnds) {
  // A record with no hit-point base and no dice, that cannot be fled from.
  makeFighter(0, "アキラ", 5, 20, 18);
  party({0});
  MonsterFields m;
  m.name = "HOLLOW";
  m.hpBase = 0;
  m.groupBase = 3;
  m.attacks = 0;
  m.noEscape = true;
  setMonster(0, m);
  st->S[kSNoMonsterAliases] = 1;
  ASSERT_FALSE(fight(""));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(f->H[0][k][kHMaxHp], 1) << k;
    EXPECT_EQ(f->H[0][k][kHHp], 1) << k;
  }
  std::string keys;
  for (int r = 0; r < 20; ++r) keys += "FY";
  EXPECT_TRUE(fight(keys));  // each blow that lands kills
  EXPECT_EQ(st->C[0][7], 3);
  EXPECT_LT(f->rounds, 20);
}

TEST_F(CombatTest, InvisiblePartyIsNotNoticedAndFightsAFreeRound) {
  makeFighter(0, "アキラ");
  party({0});
  MonsterFields m;
  m.type = 3;  // a thief never notices an invisible party
  m.level = 50;
  m.hpBase = 90;
  m.sides = 9;
  m.diceCount = 9;
  setMonster(0, m);
  st->TT[kTTEncounter] = 1;
  st->P[kPInvisible] = 1;
  st->TT[kTTPause] = kPauseKey;
  // The title's pause, the unaware message's pause; then guard, confirm: the monsters
  // stay idle for the round, so the member is untouched.
  EXPECT_FALSE(fight("  GY"));
  EXPECT_TRUE(logged(u8"なにか はまだ気づかない"));
  EXPECT_EQ(f->rounds, 1);
  EXPECT_EQ(st->C[0][kCHp], 20);
  EXPECT_EQ(f->surpriseState, 0);
  EXPECT_EQ(cells(19, 6, 6), "アキラ");  // the second round's menu
}

TEST_F(CombatTest, AnAmbushSkipsThePartysFirstCommands) {
  // Ambushes come from the 1-in-10 surprise roll: try seeds until one brings it.
  bool seen = false;
  for (int seed = 1; seed <= 200 && !seen; ++seed) {
    reseed(seed);
    makeFighter(0, "アキラ");
    party({0});
    MonsterFields m;
    m.level = 50;  // always hits unless the roll is above 95
    setMonster(0, m);
    st->TT[kTTAbilityMax] = 400;  // the luck bound falls below 0: every surprise is an ambush
    if (fight("") || !logged(u8"なにか に不意討ちされた")) continue;
    seen = true;
    EXPECT_EQ(f->rounds, 1);              // the monsters' round ran without a menu
    EXPECT_EQ(f->surpriseState, 0);
    EXPECT_LT(st->C[0][kCHp], 20);        // the monster struck
    EXPECT_EQ(cells(19, 6, 6), "アキラ");  // the menu of the second round
  }
  EXPECT_TRUE(seen);
}

TEST_F(CombatTest, AProtectingItemWardsOffTheAmbush) {
  bool tried = false;
  for (int seed = 1; seed <= 200 && !tried; ++seed) {
    for (bool warded : {false, true}) {
      reseed(seed);
      makeFighter(0, "アキラ");
      party({0});
      setMonster(0, {});
      st->I[7][8] = 100;                       // protects against type 0
      st->C[0][kCItems] = warded ? 7 : 0;      // carried, unequipped, unidentified
      st->TT[kTTAbilityMax] = 400;
      fight("");
      if (!warded && !logged(u8"に不意討ちされた")) break;  // this seed brings no ambush
      if (warded) {
        tried = true;
        EXPECT_FALSE(logged(u8"に不意討ちされた"));
        EXPECT_EQ(f->rounds, 0);  // the first menu waits; nothing was said
      }
    }
  }
  EXPECT_TRUE(tried);
}

TEST_F(CombatTest, NegotiationAcceptedEndsTheFightAndRefusedGoesOn) {
  for (int rate : {100, 0}) {
    bool offered = false;
    for (int seed = 1; seed <= 300 && !offered; ++seed) {
      reseed(seed);
      makeFighter(0, "アキラ", 9);
      party({0});
      MonsterFields m;
      m.negotiates = true;
      setMonster(0, m);
      st->S[kSParley] = static_cast<float>(rate);
      st->F[5][5][3] = 1;  // a room not yet cleared
      if (fight("") || !logged(u8"なにか は交渉を求めています")) continue;
      offered = true;
      EXPECT_EQ(cells(24, 10, 34), "どうしますか ?       Hit 1 - 2 Key");
      EXPECT_EQ(cells(29, 12, 8), "１　戦う");
      reseed(seed);
      makeFighter(0, "アキラ", 9);
      party({0});
      const bool ended = fight("x0392");  // only 1 and 2 answer the offer
      if (rate == 100) {
        EXPECT_TRUE(ended);
        EXPECT_TRUE(logged(u8"交渉がうまくいった"));
        EXPECT_TRUE(f->negotiated);
        EXPECT_EQ(f->rounds, 0);
        EXPECT_EQ(st->ZC[0][kZCExperience], 0);
        EXPECT_EQ(st->F[5][5][3], 2);  // the room is marked cleared
      } else {
        EXPECT_FALSE(ended);
        EXPECT_TRUE(logged(u8"交渉は決裂した"));
        EXPECT_EQ(cells(19, 6, 6), "アキラ");  // on to the first menu
        EXPECT_EQ(st->F[5][5][3], 1);
      }
    }
    EXPECT_TRUE(offered) << rate;
  }
}
