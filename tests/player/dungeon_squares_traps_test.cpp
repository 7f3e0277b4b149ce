// The floor traps: damage and its bounds, death, poison, levitation, and a trap that
// leaves nobody able to act.
#include "dungeon_squares_fixture.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

class TrapTest : public SquaresTest {
 protected:
  // The avoidance draw: with TT(23) = 1 agility and luck of 10 each always pass it
  // (half damage, spared); with every ability 0 a member always fails it (full
  // damage, poisoned). Set after the members are made.
  void avoidance(bool pass) {
    st->TT[kTTAbilityMax] = pass ? 1 : 20;
    if (!pass)
      for (int r : {0, 1})
        for (int e = kCAbilities; e < kCAbilities + 4; ++e) st->C[r][e] = 0;
  }
};

TEST_F(TrapTest, DamageIsAShareOfTheFullHitPointsHalvedByAgilityAndLuck) {
  struct Case {
    int code, percent, hp, max;
    bool pass;
    int after;
  } cases[] = {
      {kSquarePit, 30, 100, 100, false, 70},   {kSquarePit, 30, 100, 100, true, 85},
      {kSquareCaveIn, 30, 50, 100, false, 20}, {kSquarePit, 10, 2, 2, false, 1},  // 0 raised to 1
      {kSquarePit, 10, 2, 2, true, 1},         {kSquarePit, 100, 40, 100, false, 0},  // never below 0
  };
  for (const Case& c : cases) {
    st->S[kSPitDamage] = static_cast<float>(3000 + c.percent);  // the thousands belong to another rule
    makeCharacter(0, "Ann", c.hp, c.max);
    makeCharacter(1, "Bob", 100, 100);
    avoidance(c.pass);
    square(5, 6, c.code);
    stepOnto(5, 6, " ");
    EXPECT_EQ(st->C[0][kCHp], c.after) << c.code << " " << c.percent << " " << c.pass;
    EXPECT_TRUE(shown(c.code == kSquarePit ? u8"print 34 9 6 落とし穴だ !" : u8"print 34 9 6   落盤だ !"));
    EXPECT_TRUE(shown(u8"print 34 12 6 Hit Any Key"));
  }
  EXPECT_TRUE(logHasPrefix("print 55 16 6    0"));  // the new HP at once, in the panel
}

TEST_F(TrapTest, WhoDiesOfATrapAndWhoHearsIt) {
  st->S[kSPitDamage] = 10;
  struct Case {
    float status, hp;
    bool message;
    float after;
  } cases[] = {
      {kStatusNormal, 1, true, kStatusDead},
      {kStatusNormal, 0, true, kStatusDead},       // already at 0: ends at 0, dead
      {kStatusStoned, 1, true, kStatusDead},       // stone can die of it
      {kStatusDead, 0, false, kStatusDead},        // the dead hear nothing more
      {kStatusSpirit, 0, false, kStatusSpirit},
  };
  for (const Case& c : cases) {
    makeCharacter(0, "Ann", 10, 10);
    makeCharacter(1, "Bob", 10, 10);
    avoidance(false);
    st->C[1][kCStatus] = c.status;
    st->C[1][kCHp] = c.hp;
    square(5, 6, kSquarePit);
    stepOnto(5, 6, " ");
    EXPECT_EQ(st->C[1][kCHp], 0) << c.status;
    EXPECT_EQ(st->C[1][kCStatus], c.after) << c.status;
    EXPECT_EQ(shown(u8"print 26 10 6 Bob は死んだ"), c.message) << c.status;
    EXPECT_EQ(partyRows(), (std::vector<int>{0, 1}));  // the dead keep their places
  }
}

TEST_F(TrapTest, PoisonSparesStoneAndTheDeadAndKeepsTheOtherDigits) {
  struct Case {
    int code;
    bool pass;
    float before, after;
  } cases[] = {
      {kSquarePoisonPool, false, kStatusNormal, 1001},
      {kSquarePoisonMist, false, 11, 1011},      // asleep stays asleep
      {kSquarePoisonMist, false, 1001, 1001},    // poisoned stays poisoned
      {kSquarePoisonMist, false, kStatusStoned, kStatusStoned},
      {kSquarePoisonMist, false, kStatusDead, kStatusDead},
      {kSquarePoisonPool, true, kStatusNormal, kStatusNormal},
  };
  for (const Case& c : cases) {
    makeCharacter(1, "Bob");
    avoidance(c.pass);
    st->C[1][kCStatus] = c.before;
    square(5, 6, c.code);
    stepOnto(5, 6, " ");
    EXPECT_EQ(st->C[1][kCStatus], c.after) << c.code << " " << c.before;
    EXPECT_TRUE(shown(c.code == kSquarePoisonPool ? u8"print 34 9 6  毒の池だ !"
                                                  : u8"print 34 9 6  毒の霧だ !"));
  }
}

TEST_F(TrapTest, LevitationPassesOverPitsAndPoolsOnly) {
  avoidance(false);
  st->S[kSPitDamage] = 50;
  st->P[kPLevitation] = 1;
  st->S[kSWanderFrequency] = 100;  // the encounter tests follow a trap passed over
  for (int code : {kSquarePit, kSquarePoisonPool}) {
    square(5, 6, code);
    for (int i = 0; i < 8 && encounters() == 0; ++i) stepOnto(5, 6, " ");
    EXPECT_GT(encounters(), 0u) << code;
    EXPECT_EQ(st->C[0][kCHp], 10);
    EXPECT_EQ(st->C[0][kCStatus], kStatusNormal);
  }
  st->S[kSWanderFrequency] = 0;
  square(5, 6, kSquareCaveIn);
  stepOnto(5, 6, " ");
  EXPECT_EQ(st->C[0][kCHp], 5);
  square(5, 6, kSquarePoisonMist);
  stepOnto(5, 6, " ");
  EXPECT_EQ(st->C[0][kCStatus], 1001);
  // A turn on a trap springs nothing; a trap strikes again at every step.
  walkFrom(5, 6, kNorth, "6");
  EXPECT_FALSE(shown(u8"毒の霧だ"));
}

TEST_F(TrapTest, ATrapThatKillsTheLastMemberAbleToActEndsTheWalk) {
  st->S[kSPitDamage] = 100;
  avoidance(false);
  st->C[0][kCStatus] = kStatusStoned;  // Ann cannot act; Bob is the last who can
  st->C[1][kCHp] = 3;
  square(5, 6, kSquareCaveIn);
  EXPECT_EQ(stepOnto(5, 6, " "), Screen::PartyWipedOut);
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);
  // A trap that leaves somebody standing walks on.
  makeCharacter(0, "Ann", 50, 100);
  makeCharacter(1, "Bob", 3, 100);
  avoidance(false);
  makeParty({0, 1});
  st->S[kSPitDamage] = 40;
  EXPECT_EQ(stepOnto(5, 6, " "), std::nullopt);
  EXPECT_EQ(st->C[0][kCHp], 10);
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 1}));
}

TEST_F(TrapTest, PoisonThatKillsTheLastMemberOnTheWayEndsTheWalk) {
  // Poisoned with 0 HP left: the next step's poison damage takes him below 0.
  makeParty({0});
  st->C[0][kCStatus] = 1001;
  st->C[0][kCHp] = 0;
  EXPECT_EQ(walkFrom(5, 5, kNorth, "8"), Screen::PartyWipedOut);
  EXPECT_EQ(st->C[0][kCStatus], kStatusDead);
}

}  // namespace
