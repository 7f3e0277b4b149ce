// Party combat values, the ability routines, the item successor, the next-level
// experience and gold pooling.
#include "player_fixture.h"

using namespace player;

namespace {

// Item i of kind `kind` with an AC change and a weight.
void item(State& st, int i, int kind, int ac = 0, int weight = 0) {
  st.I[i][0] = static_cast<float>((ac + 50) * 100 + kind);
  st.I[i][13] = static_cast<float>(100 + weight);
}

}  // namespace

TEST_F(PlayerTest, CombatValuesOfAnUnequippedMember) {
  makeCharacter(0, "A");
  st->C[0][10] = 11510;  // once-only flag, 体力 15, 健康 10
  makeParty({0});
  st->A[0][kAAction] = 7;
  st->A[0][kALostLevels] = 2;
  st->A[0][kAResist] = 40;
  CCHEC3(*st);
  const auto& a = st->A[0];
  for (int e = 3; e <= 8; ++e) EXPECT_EQ(a[e], 0);
  EXPECT_EQ(a[kABoots], 0);
  EXPECT_EQ(a[kAArmour], 10);
  EXPECT_EQ(a[kAAbility + 0], 15);
  EXPECT_EQ(a[kAAbility + 1], 10);
  EXPECT_EQ(a[kAAbility + 7], 10);
  EXPECT_EQ(a[kAItemHp], 0);
  EXPECT_EQ(a[kAResist], 0);
  EXPECT_EQ(a[kAAction], 7);       // combat's own values stay
  EXPECT_EQ(a[kALostLevels], 2);
  // Twice in a row gives the same values, boosts added once.
  st->A[0][kABoost + 2] = 3;
  CCHEC3(*st);
  CCHEC3(*st);
  EXPECT_EQ(st->A[0][kAAbility + 2], 13);
}

TEST_F(PlayerTest, CombatValuesOfEquipment) {
  makeCharacter(0, "A");
  item(*st, 1, 0, -2);      // weapon, AC -2
  item(*st, 2, 1, -3);      // armour
  item(*st, 3, 1, -4);      // a second armour: both AC changes, the later one recorded
  item(*st, 4, 7);          // boots
  item(*st, 5, 6, -5);      // carried item equipped: AC counts, not recorded
  item(*st, 6, 5, -6);      // accessory put on by a failed identification: nothing
  st->I[1][6] = 50 + 3;     // the weapon raises ability 4 by 3
  st->I[1][7] = 4;
  st->I[4][6] = 50;         // boots without modifier
  st->I[4][7] = 2;
  st->C[0][14] = 11001;
  st->C[0][15] = 1002;
  st->C[0][16] = 1003;
  st->C[0][17] = 1004;
  st->C[0][18] = 1005;
  st->C[0][19] = 12006;
  makeParty({0});
  CCHEC3(*st);
  const auto& a = st->A[0];
  EXPECT_EQ(a[kAWeapon], 1);
  EXPECT_EQ(a[kAWeapon + 1], 3);
  EXPECT_EQ(a[kAWeapon + 5], 0);
  EXPECT_EQ(a[kABoots], 4);
  EXPECT_EQ(a[kAArmour], 10 - 2 - 3 - 4 - 5);
  EXPECT_EQ(a[kAAbility + 4], 13);
  EXPECT_EQ(a[kAAbility + 2], 10);

  // An item record that a damaged definition file left negative names no kind: the
  // second member's equipped item must not land in the first member's row.
  makeCharacter(1, "B");
  st->I[7][0] = -5;
  st->C[1][14] = 1007;
  makeParty({0, 1});
  CCHEC3(*st);
  for (int e = 0; e < kCombatValues; ++e) EXPECT_NE(st->A[0][e], 7) << e;
  for (int e = kAWeapon; e <= kAWeapon + 5; ++e) EXPECT_EQ(st->A[1][e], 0) << e;
}

TEST_F(PlayerTest, WeightAboveTheLimitLowersAgilityDownToZero) {
  st->S[55] = 1;
  st->S[56] = 2;
  st->S[70] = 5;  // limit = 体力 10 x 5 = 50
  struct Case { int weight; int agility; };
  for (Case c : {Case{50, 10}, Case{51, 9}, Case{55, 8}, Case{60, 7}, Case{99, 0}}) {
    makeCharacter(0, "A");
    item(*st, 1, 1, 0, c.weight);
    st->C[0][14] = 1001;
    makeParty({0});
    CCHEC3(*st);
    EXPECT_EQ(st->A[0][kAAbility + 4], c.agility) << c.weight;
  }
  // Agility 5, penalty 10: 0, then a ring's +2.
  makeCharacter(0, "A");
  st->C[0][12] = 505;
  item(*st, 1, 1, 0, 99);
  item(*st, 2, 5);
  st->I[2][6] = 52;
  st->I[2][7] = 4;
  st->C[0][14] = 1001;
  st->C[0][15] = 1002;
  CCHEC3(*st);
  EXPECT_EQ(st->A[0][kAAbility + 4], 2);
  // A stored strength of 0 under any weight takes all agility (no division by 0).
  st->C[0][10] = 10;
  st->C[0][15] = 0;
  CCHEC3(*st);
  EXPECT_EQ(st->A[0][kAAbility + 4], 0);
  // Without the agility rule nothing is weighed.
  st->S[56] = 1;
  CCHEC3(*st);
  EXPECT_EQ(st->A[0][kAAbility + 4], 5);
}

TEST_F(PlayerTest, UnarmouredFightingThievesImproveWithLevel) {
  st->S[73] = 3010;   // one point every 3 levels
  st->L[5][0] = 10011;
  struct Case { int level; int ac; };
  for (Case c : {Case{1, 8}, Case{2, 8}, Case{3, 7}, Case{5, 7}, Case{7, 6}, Case{30, -2}}) {
    makeCharacter(0, "A", 10, 10, 5);
    st->C[0][kCFloorLevel] = static_cast<float>(c.level);
    makeParty({0});
    CCHEC3(*st);
    EXPECT_EQ(st->A[0][kAArmour], c.ac) << c.level;
  }
  item(*st, 1, 7, -1);  // boots end the rule
  st->C[0][14] = 1001;
  CCHEC3(*st);
  EXPECT_EQ(st->A[0][kAArmour], 9);
  st->C[0][14] = 0;
  st->L[5][0] = 10001;  // fighting only
  CCHEC3(*st);
  EXPECT_EQ(st->A[0][kAArmour], 10);
}

TEST_F(PlayerTest, SwitchedOffAbilitiesTakeTheirPartners) {
  makeCharacter(0, "A");
  st->TT[kTTRow] = 0;
  st->C[0][10] = 11510;
  st->S[4] = 0;
  NCHEC(*st);
  EXPECT_EQ(st->C[0][10], 11010);
  st->C[0][10] = 11510;
  st->S[4] = 1;
  st->S[5] = 0;
  NCHEC(*st);
  EXPECT_EQ(st->C[0][10], 11515);
  // Combat values read the partner too.
  makeParty({0});
  st->S[5] = 1;
  st->S[4] = 0;
  st->C[0][10] = 11510;
  CCHEC3(*st);
  EXPECT_EQ(st->A[0][kAAbility + 0], 10);
}

TEST_F(PlayerTest, SexModifiersComeFromTheirDigits) {
  makeCharacter(0, "A");
  st->C[0][kCType] = 10000 + 200;  // female
  st->TT[kTTRow] = 0;
  st->S[49] = 2468;
  SEI(*st);
  EXPECT_EQ(st->TT[2], 3);
  EXPECT_EQ(st->TT[3], 1);
  EXPECT_EQ(st->TT[4], -1);
  EXPECT_EQ(st->TT[5], -3);
  EXPECT_EQ(st->TT[6], 0);
  // A male character reads S(47), S(48); a switched-off ability keeps its slot.
  st->C[0][kCType] = 200;
  st->S[8] = 0;
  st->TT[6] = 77;
  SEI(*st);
  EXPECT_EQ(st->TT[2], 0);
  EXPECT_EQ(st->TT[6], 77);
}

TEST_F(PlayerTest, ItemTurnsIntoItsSuccessor) {
  struct Case { int code; int noUnidentified; int successor; int after; };
  const Case cases[] = {
      {11005, 0, 1, 10001}, {5, 0, 1, 1}, {1005, 0, 1, 1}, {5, 1, 1, 10001},
  };
  for (const Case& c : cases) {
    makeCharacter(0, "A");
    st->I[5][13] = static_cast<float>(c.successor * 100 + 7);
    st->S[54] = static_cast<float>(c.noUnidentified);
    st->C[0][14] = 3;
    st->C[0][15] = static_cast<float>(c.code);
    st->C[0][16] = 4;
    st->TT[kTTRow] = 0;
    st->TT[kTTItemSlot] = 2;
    ITBR(*st);
    EXPECT_EQ(st->C[0][15], c.after) << c.code;
    EXPECT_EQ(st->C[0][14], 3);
    EXPECT_EQ(st->C[0][16], 4);
  }
}

// An item that breaks into nothing leaves no gap: the later items move up, whatever
// the identified flag or the setting of unidentified names.
TEST_F(PlayerTest, ItemWithoutSuccessorLeavesTheSlotsPacked) {
  for (const int code : {10005, 5, 1005}) {
    for (const int noUnidentified : {0, 1}) {
      makeCharacter(0, "A");
      st->I[5][13] = 7;
      st->S[54] = static_cast<float>(noUnidentified);
      st->C[0][14] = 3;
      st->C[0][15] = static_cast<float>(code);
      st->C[0][16] = 4;
      st->C[0][17] = 10006;
      st->TT[kTTRow] = 0;
      st->TT[kTTItemSlot] = 2;
      ITBR(*st);
      EXPECT_EQ(st->C[0][14], 3);
      EXPECT_EQ(st->C[0][15], 4) << code;
      EXPECT_EQ(st->C[0][16], 10006);
      EXPECT_EQ(st->C[0][17], 0);
      EXPECT_EQ(st->C[0][21], 0);
    }
  }
}

TEST_F(PlayerTest, NextLevelExperienceGrowsThenStepsOn) {
  makeCharacter(0, "A", 10, 10, 2);
  st->TT[kTTRow] = 0;
  auto need = [&](int level) {
    st->C[0][kCFloorLevel] = static_cast<float>(level);
    LVCALC(*st);
    return st->ZT[0];
  };
  st->L[2][12] = 115;
  st->ZL[2] = 1.5;
  st->S[58] = 5;
  const int expected[] = {115, 172, 258, 387, 580, 773, 966};
  for (int level = 1; level <= 7; ++level) EXPECT_EQ(need(level), expected[level - 1]) << level;
  st->ZL[2] = 1;
  EXPECT_EQ(need(1), 115);
  EXPECT_EQ(need(12), 115);
  st->ZL[2] = 2;
  st->L[2][12] = 1000;
  EXPECT_EQ(need(5), 16000);   // level S(58) + 1 = 6 needs 1000 x 2^4
  EXPECT_EQ(need(6), 24000);   // beyond level S(58) + 1: the last step, 8000, on
  EXPECT_EQ(need(7), 32000);
  EXPECT_EQ(need(8), 40000);
  // Beyond 32 bits the requirement stays at the largest 32-bit value.
  st->L[2][12] = 5000;
  st->ZL[2] = 3;
  st->S[58] = 20;
  EXPECT_EQ(need(19), 2147483647);
  EXPECT_EQ(need(999), 2147483647);
}

TEST_F(PlayerTest, GoldIsPooledUpToTheCap) {
  for (int c = 0; c < 3; ++c) makeCharacter(c, "M");
  makeParty({0, 1, 2});
  st->ZC[0][1] = 400000000;
  st->ZC[1][1] = 300000000;
  st->ZC[2][1] = 300000000;
  st->ZC[5][1] = 99;  // not in the party
  st->TT[kTTRow] = 1;
  GTAK(*st);
  EXPECT_EQ(st->ZC[0][1], 0);
  EXPECT_EQ(st->ZC[1][1], 1000000000);
  EXPECT_EQ(st->ZC[2][1], 0);
  EXPECT_EQ(st->ZC[5][1], 99);
  st->ZC[0][1] = 1;
  GTAK(*st);
  EXPECT_EQ(st->ZC[0][1], 1);
  EXPECT_EQ(st->ZC[1][1], 1000000000);
  makeParty({2});
  st->ZC[2][1] = 55;
  st->TT[kTTRow] = 2;
  GTAK(*st);
  EXPECT_EQ(st->ZC[2][1], 55);
}
