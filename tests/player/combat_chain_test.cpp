// What lasts across the parts of one call of FIGHT and past it: a follow-up fight
// called by the chest, the level losses it keeps, the surprise round's limits, and the
// roster written after a won fight.
#include <unistd.h>

#include <filesystem>

#include "combat_fixture.h"
#include "player/combat/common.h"
#include "scenario/datafiles.h"

using namespace player;
using namespace player::combat;

TEST_F(CombatTest, AFollowUpFightKeepsThePendingLevelLosses) {
  makeFighter(0, "アキラ", 3, 20, 0);
  st->L[0][12] = 100;
  st->ZL[0] = 2;
  st->ZC[0][kZCExperience] = 450;
  party({0});
  MonsterFields drainer;
  drainer.level = 50;
  drainer.drain = 1;
  drainer.hpBase = 1;
  drainer.agilityBase = 40;  // strikes first
  setMonster(5, drainer);
  st->F[5][5][0] = 510;
  MonsterFields weak;           // the follow-up fight's monster, from the encounter table
  weak.hpBase = 1;
  weak.attacks = 0;
  setMonster(0, weak);
  st->TT[kTTEncounter] = 4;
  int chests = 0;
  con::testing::type("FYFYFYFYFYFYFYFY");
  f = std::make_unique<Fight>(*st);
  f->treasureChest = [&](Fight& fight) {
    // The first chest's trap calls monsters; the second finds the flag and clears it.
    fight.st.TT[26] = ++chests == 1 ? 1 : 0;
  };
  runFight(*f);
  EXPECT_EQ(chests, 2);
  EXPECT_EQ(st->TT[26], 0);
  EXPECT_EQ(st->TT[14], 3);  // the follow-up fight is of kind 3
  EXPECT_EQ(st->C[0][kCFloorLevel], 1002);
  EXPECT_TRUE(logged(u8"アキラ は  1  レベル分の経験値を失った"));
  EXPECT_EQ(st->A[0][kALostLevels], 1);
  st->TT[kTTRow] = 0;
  st->C[0][kCFloorLevel] = 1001;
  LVCALC(*st);
  EXPECT_EQ(st->ZC[0][kZCExperience], st->ZT[0]);
}

TEST_F(CombatTest, TheFreeRoundMayRefuseSpellsAndItems) {
  makeFighter(0, "アキラ");
  st->ZC[0][kZCMagicMax] = 1;
  st->ZC[0][kZCDivineMax] = 1;
  st->C[0][kCItems] = 7;
  party({0});
  MonsterFields m;
  m.type = 3;
  setMonster(0, m);
  st->TT[kTTEncounter] = 1;
  st->P[kPInvisible] = 1;
  st->S[kSSurpriseNoSpells] = 1;
  st->S[kSSurpriseNoItems] = 1;
  EXPECT_FALSE(fight("S"));      // refused: the menu waits
  EXPECT_EQ(colourAt(27, 9), 2);  // spell
  EXPECT_EQ(colourAt(27, 10), 6); // dispel has no such limit
  EXPECT_EQ(colourAt(27, 11), 2); // item
  // Outside the free round both are offered again, and the spell command asks.
  EXPECT_FALSE(fight("GY"));
  EXPECT_EQ(colourAt(27, 9), 6);
  EXPECT_EQ(colourAt(27, 11), 6);
  EXPECT_FALSE(fight("GYS"));
  EXPECT_TRUE(logged(u8"どの呪文を唱えますか"));
}

TEST_F(CombatTest, TheRosterWrittenAfterAVictoryHoldsItsExperience) {
  workInFreshFolder("fight");
  st->DA1 = "A";
  st->RD[0] = 1357;
  scenario::saveMainData(*st, 0);

  makeFighter(0, "アキラ", 20);
  party({0});
  MonsterFields m;
  m.hpBase = 1;
  m.attacks = 0;
  m.experience = 250;
  setMonster(0, m);
  ASSERT_TRUE(fight("FYFYFYFY"));
  EXPECT_EQ(st->ZC[0][kZCExperience], 250);
  ASSERT_TRUE(CHWRT(*st));
  scenario::Tables back;
  back.DA1 = "A";
  ASSERT_EQ(scenario::loadMainData(back), scenario::Check::Ok);
  EXPECT_EQ(back.ZC[0][kZCExperience], 250);
  EXPECT_EQ(back.C[0][kCStatus], 1);
}

TEST_F(CombatTest, ALostFightSettlesTheLevelLossesToo) {
  makeFighter(0, "アキラ", 3);
  makeFighter(1, "ベン", 2);
  st->L[0][12] = 100;
  st->ZL[0] = 2;
  st->ZC[0][kZCExperience] = 450;
  st->ZC[1][kZCExperience] = 150;
  party({0, 1});
  CCHEC3(*st);
  st->C[0][kCStatus] = kStatusDead;
  st->C[0][kCHp] = 0;
  st->C[1][kCStatus] = 101;  // paralysed
  st->A[0][kALostLevels] = 1;
  st->A[1][kALostLevels] = 2;
  st->C[1][kCFloorLevel] = 1000;  // drained to nothing
  Fight fight(*st);
  fight.MS = {0, -1, -1, -1};
  fight.MK = {1, 0, 0, 0};
  fight.H[0][0][kHHp] = 5;
  EXPECT_EQ(roundEnd(fight), Step::Aftermath);
  EXPECT_TRUE(fight.lost);
  EXPECT_EQ(aftermath(fight), Step::Close);  // no room marking after a lost fight
  EXPECT_EQ(st->A[0][kALostLevels], 1);
  EXPECT_EQ(st->ZC[1][kZCExperience], 0);
  EXPECT_EQ(st->C[1][kCStatus], kStatusLost);  // below level 1: lost
  st->TT[kTTRow] = 0;
  st->C[0][kCFloorLevel] = 1002;
  LVCALC(*st);
  EXPECT_EQ(st->ZC[0][kZCExperience], st->ZT[0]);
}
