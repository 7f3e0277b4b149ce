// Stairs, the elevator, warps, chutes and the squares that warp or fight by an item.
#include "dungeon_squares_fixture.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

class StairsTest : public SquaresTest {
 protected:
  void SetUp() override {
    SquaresTest::SetUp();
    two = newFloor();
    two.square(3, 4, kSquareUpStairs);
    writeFloor(two, 2);
    writeFloor(newFloor(), 3);
  }
  int where() const { return px() * 100 + py(); }
  Floor two;
};

TEST_F(StairsTest, TheStaircaseQuestionAndItsAnswers) {
  square(5, 6, kSquareDownStairs, 0, 3, 4);
  // No, in its three spellings: the party stays, facing as it was.
  for (const char* no : {"N", "n", "-"}) {
    stepOnto(5, 6, std::string("x") + no);
    EXPECT_EQ(where(), 506) << no;
    EXPECT_EQ(currentFloor(*st), 1);
    EXPECT_EQ(facing(), kNorth);
    EXPECT_TRUE(shown(u8"print 32 9 6 下り階段があります"));
    EXPECT_TRUE(shown(u8"print 26 11 6 下りますか ?  Hit Y - N Key"));
  }
  // A turn on it asks nothing; stepping off and back on asks again.
  walkFrom(5, 6, kNorth, "6");
  EXPECT_FALSE(shown(u8"下り階段があります"));
  // Yes, in its three spellings: floor 2 at the staircase's square, the guard set, the
  // square left recorded; the up staircase there asks nothing on arrival.
  for (const char* yes : {"Y", "y", "+"}) {
    stepOnto(5, 6, yes);
    EXPECT_EQ(currentFloor(*st), 2) << yes;
    EXPECT_EQ(where(), 304);
    EXPECT_EQ(st->P[kPPrevPosition], 100);
    EXPECT_EQ(st->P[kPPrevSquare], 506);
    EXPECT_EQ(st->floorGuard, 1);
    EXPECT_EQ(keysRead(), 2u);  // the step and the answer: no second question
  }
  // Up from floor 2 to its destination on floor 1.
  two.square(3, 5, kSquareUpStairs);
  two.t.F[3][5][kPlaneWest] = 800;
  two.t.F[3][5][kPlaneSouth] = 900;
  writeFloor(two, 2);
  place(2, 3, 4, kNorth);
  st->TT[kTTRow] = 1000;
  FLREAD(*st);
  con::testing::clearLog();
  walk("8Y");
  EXPECT_EQ(currentFloor(*st), 1);
  EXPECT_EQ(where(), 809);
}

TEST_F(StairsTest, UpFromFloorOneIsTheTownWhateverItsParameters) {
  square(5, 6, kSquareUpStairs, 0, 7, 7);
  EXPECT_EQ(stepOnto(5, 6, "Y"), Screen::TownMenu);
  EXPECT_EQ(st->P[kPPosition], 0);
  EXPECT_EQ(st->P[kPSquare], 0);
  EXPECT_EQ(st->C[0][kCLeftAt], 0);
}

TEST_F(StairsTest, StairsToAFloorTheScenarioDoesNotHaveGoNowhere) {
  // Floor 3 is the last: a down staircase there is bad data and does no harm.
  square(5, 6, kSquareDownStairs, 0, 1, 1);
  stepOnto(5, 6, "Y", 3);
  EXPECT_EQ(currentFloor(*st), 3);
  EXPECT_EQ(where(), 506);
  EXPECT_EQ(st->floorGuard, 0);
  // Zero parameters lead to square (0,0).
  square(5, 6, kSquareDownStairs);
  stepOnto(5, 6, "Y");
  EXPECT_EQ(currentFloor(*st), 2);
  EXPECT_EQ(where(), 0);
}

TEST_F(StairsTest, TheElevatorAsksForAFloorOfItsRange) {
  square(5, 6, kSquareElevator, 1, 3);
  // Outside the range is asked again; 3.9 counts as 3; x, y and facing stay.
  stepOnto(5, 6, "0\r4\rx\r3.9\r");
  EXPECT_TRUE(shown(u8"print 33 8 6 エレベーター"));
  EXPECT_TRUE(shown(u8"print 33 10 6  1 階 -  3 階"));
  EXPECT_EQ(logCount("print 29 12 6 " + con::sjis::toUtf8("どの階へ行きますか ?  ")), 4u);
  EXPECT_EQ(currentFloor(*st), 3);
  EXPECT_EQ(where(), 506);
  EXPECT_EQ(facing(), kNorth);
  EXPECT_EQ(st->P[kPPrevPosition], 100);
  EXPECT_EQ(st->floorGuard, 1);
  // The floor it stands on: nothing changes.
  stepOnto(5, 6, "1\r");
  EXPECT_EQ(currentFloor(*st), 1);
  EXPECT_EQ(st->floorGuard, 0);
  // Outside its own range the party must choose a floor of the range.
  square(5, 6, kSquareElevator, 2, 3);
  stepOnto(5, 6, "1\r2\r");
  EXPECT_EQ(currentFloor(*st), 2);
}

TEST_F(StairsTest, AnElevatorRangeIsCutToTheScenariosFloors) {
  // 2 to 9 serves 2 and 3 here; 5 to 9 serves none and asks nothing.
  square(5, 6, kSquareElevator, 2, 9);
  stepOnto(5, 6, "9\r3\r");
  EXPECT_TRUE(shown(u8"print 33 10 6  2 階 -  3 階"));
  EXPECT_EQ(currentFloor(*st), 3);
  square(5, 6, kSquareElevator, 5, 9);
  stepOnto(5, 6, "5\r");
  EXPECT_FALSE(shown(u8"エレベーター"));
  EXPECT_EQ(currentFloor(*st), 1);
  EXPECT_EQ(where(), 506);
}

TEST_F(StairsTest, WarpsToTheSameFloorAnotherFloorAndTown) {
  // Same floor: no floor load, so an emptied search square stays empty; a warp onto a
  // warp stops there.
  square(5, 6, kSquareWarp, 1, 9, 9);
  square(9, 9, kSquareWarp, 2, 1, 1);
  stepOnto(5, 6, "");
  EXPECT_EQ(currentFloor(*st), 1);
  EXPECT_EQ(where(), 909);
  EXPECT_EQ(st->P[kPPrevSquare], 506);
  EXPECT_FALSE(logHas("別の階"));
  EXPECT_EQ(st->floorGuard, 0);
  // Another floor: guard, facing kept.
  square(5, 6, kSquareWarp, 2, 7, 8);
  stepOnto(5, 6, "");
  EXPECT_EQ(st->P[kPPosition], 200);
  EXPECT_EQ(where(), 708);
  EXPECT_EQ(st->floorGuard, 1);
  // Town, from any floor.
  square(5, 6, kSquareWarp, 0, 0, 0);
  EXPECT_EQ(stepOnto(5, 6, "", 3), Screen::TownMenu);
  EXPECT_EQ(st->P[kPPosition], 0);
  // A turn on a warp does not warp.
  square(5, 6, kSquareWarp, 2, 7, 8);
  walkFrom(5, 6, kNorth, "6");
  EXPECT_EQ(where(), 506);
}

TEST_F(StairsTest, BadWarpDestinationsLeaveThePartyWhereItStepped) {
  for (auto [fl, x, y] : {std::tuple{4L, 1L, 1L}, {99L, 1L, 1L}, {1L, 20L, 1L}, {2L, 1L, 250L}}) {
    EXPECT_EQ(stepOntoDamaged(5, 6, "", [&] { loaded(5, 6, kSquareWarp, fl, x, y); }), std::nullopt);
    EXPECT_EQ(currentFloor(*st), 1) << fl;
    EXPECT_EQ(where(), 506) << fl << " " << x << " " << y;
    EXPECT_EQ(st->floorGuard, 0);
  }
}

TEST_F(StairsTest, ChutesSkipALevitatingParty) {
  square(5, 6, kSquareChute, 2, 1, 2);
  stepOnto(5, 6, "");
  EXPECT_EQ(currentFloor(*st), 2);
  EXPECT_EQ(where(), 102);
  st->P[kPLevitation] = 1;
  st->S[kSWanderFrequency] = 100;
  con::testing::clearLog();
  stepOnto(5, 6, "");
  EXPECT_EQ(currentFloor(*st), 1);
  EXPECT_EQ(where(), 506);
  // A warp moves a levitating party all the same.
  square(5, 6, kSquareWarp, 2, 1, 2);
  stepOnto(5, 6, "");
  EXPECT_EQ(currentFloor(*st), 2);
}

TEST_F(StairsTest, ItemConditionedSquaresWithAndWithoutTheItem) {
  st->S[kSWanderFrequency] = 100;  // a square without its event rolls no encounter
  struct Case {
    int code;
    bool carried;
    bool warps;
    bool fights;
  } cases[] = {
      {kSquareWarpWithout, false, true, false}, {kSquareWarpWithout, true, false, false},
      {kSquareWarpWith, true, true, false},     {kSquareWarpWith, false, false, false},
      {kSquareMonsterWithout, false, false, true}, {kSquareMonsterWithout, true, false, false},
      {kSquareMonsterWith, true, false, true},  {kSquareMonsterWith, false, false, false},
  };
  for (const Case& c : cases) {
    // The item counts in any slot, equipped and identified, carried by a dead member.
    st->C[1][kCItems + 3] = c.carried ? 11045 : 45;
    st->C[1][kCStatus] = c.carried ? kStatusDead : kStatusNormal;
    square(5, 6, c.code, c.code < 20 ? 1 : 4, c.code < 20 ? 9 : 0, c.code < 20 ? 9 : 0, 45);
    st->C[1][kCItems + 3] = c.carried ? 11045 : 46;
    stepOnto(5, 6, "");
    EXPECT_EQ(where() == 909, c.warps) << c.code << " " << c.carried;
    EXPECT_EQ(encounters(), c.fights ? 1u : 0u) << c.code << " " << c.carried;
    if (c.fights) {
      EXPECT_TRUE(logHas("note encounter 4"));
    }
  }
  // An item number beyond 120 is carried by nobody.
  st->C[1][kCItems] = 121;
  stepOntoDamaged(5, 6, "", [&] { loaded(5, 6, kSquareWarpWith, 1, 9, 9, 121); });
  EXPECT_EQ(where(), 506);
}

}  // namespace
