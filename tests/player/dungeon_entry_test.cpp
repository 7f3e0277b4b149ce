// Entering the dungeon: a new descent to floor 1's first up staircase, a resumed
// expedition, the message time question, the missing staircase and the alignment
// test of the entry's floor load.
#include "console/sjis.h"
#include "dungeon_fixture.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

// Each test builds floor 1 in memory in `one`, saves it with writeFloor and then runs the walk
// from an entry step. The write has to come first, because the entry loads the floor from its
// file.
class EntryTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    st->S[kSWanderFrequency] = 0;
    st->C[0][kCAge] = 100;
    st->C[1][kCAge] = 200;
    st->C[1][kCFloorLevel] = 3;  // level 3
    one = newFloor();
  }
  // As the town's key 7 leaves the party record.
  void newDescent() {
    // Position is floor * 100 + facing, so 100 is floor 1 with facing 0. The loop clears a
    // contiguous run of party fields, both ends included. A walk fills these fields again, so this
    // is called before every new descent.
    st->resumeFlag = 0;
    st->P[kPPosition] = 100;
    for (int k = kPSquare; k <= kPLimitedLight; ++k) st->P[k] = 0;
  }
  // Reads the saved file into fresh tables, so a check on the result proves what reached the disk
  // and not just what `st` holds.
  std::unique_ptr<scenario::Tables> roster() const {
    auto t = std::make_unique<scenario::Tables>();
    t->DA1 = "A";
    EXPECT_EQ(scenario::loadMainData(*t), scenario::Check::Ok);
    return t;
  }
  Floor one;
};

TEST_F(EntryTest, ANewDescentStartsOnTheFirstUpStaircaseAndWritesTheRoster) {
  one.square(3, 0, kSquareUpStairs);
  // Two candidates settle the scan order: (2,15) is expected although (3,0) has the lower y, so x
  // is compared first. The square is stored as x * 100 + y, here 2 * 100 + 15 = 215.
  one.square(2, 15, kSquareUpStairs);
  writeFloor(one, 1);
  newDescent();
  EXPECT_EQ(walk("", Step::EnterNew), std::nullopt);  // waits in the camp
  EXPECT_EQ(st->P[kPSquare], 215);
  EXPECT_EQ(st->P[kPPosition], 100);
  EXPECT_EQ(cells(23, 16, 26), "パーティーは休息しています");
  EXPECT_EQ(logCount("sleep 500"), 1u);
  auto saved = roster();
  EXPECT_EQ(saved->P[kPSquare], 215);
  EXPECT_EQ(saved->C[0][kCFloorLevel], 1001);
  // Saved as floor * 1000 + level: level 3 on floor 1 gives 1003.
  EXPECT_EQ(saved->C[1][kCFloorLevel], 1003);
  EXPECT_EQ(saved->C[1][kCLeftAt], 215);
  EXPECT_EQ(saved->C[0][kCAge], 102);
  EXPECT_EQ(saved->C[1][kCAge], 202);
  // (0,0) always wins.
  one.square(0, 0, kSquareUpStairs);
  writeFloor(one, 1);
  newDescent();
  walk("", Step::EnterNew);
  EXPECT_EQ(st->P[kPSquare], 0);
}

TEST_F(EntryTest, TheEntryScreen) {
  one.square(3, 3, kSquareUpStairs);
  writeFloor(one, 1);
  st->SN[0] = "ABCDEFGHIJKL";  // 12 bytes: centred from column 32
  st->mapKey = 0;
  newDescent();
  walk("", Step::EnterNew);
  EXPECT_TRUE(logHas("print 32 6 7 ABCDEFGHIJKL " + con::sjis::toUtf8("の")));
  EXPECT_TRUE(logHas("print 26 9 7 " + con::sjis::toUtf8("Ｄｕｎｇｅｏｎ に入っていきます")));
  EXPECT_TRUE(logHas("print 13 19 6 " + con::sjis::toUtf8("Ｇ･／  直進する")));
  EXPECT_FALSE(logHas(con::sjis::toUtf8("地図を見る")));
  st->mapKey = 1;
  st->SN[0].clear();
  con::testing::clearLog();
  newDescent();
  walk("", Step::EnterNew);
  EXPECT_TRUE(logHas("print 32 19 6 " + con::sjis::toUtf8("Ｖ   　地図を見る")));
  // The start column moves left by half the name's length: an empty name starts at 38, the 12-byte
  // one at 38 - 6 = 32.
  EXPECT_TRUE(logHas("print 38 6 7  " + con::sjis::toUtf8("の")));
}

TEST_F(EntryTest, AnUnsetMessageTimeIsAskedBeforeTheFloorIsLoaded) {
  one.square(3, 3, kSquareUpStairs);
  writeFloor(one, 1);
  // The fixture sets the pause to 0, which counts as already answered; only this marker brings up
  // the question.
  st->TT[kTTPause] = kPauseNotSet;
  newDescent();
  walk("40\r", Step::EnterNew);
  EXPECT_EQ(st->TT[kTTPause], 40);
  EXPECT_EQ(roster()->B[kBMessagePause], 40);
}

TEST_F(EntryTest, FloorOneWithoutAnUpStaircaseIsAMismatchAndKeepsThePartyInTown) {
  writeFloor(one, 1);
  const float age = st->C[0][kCAge];
  newDescent();
  EXPECT_EQ(walk("", Step::EnterNew), Screen::DataMismatch);
  // No descent happened: no ageing, the party in town, and the roster saved so.
  EXPECT_EQ(st->C[0][kCAge], age);
  EXPECT_EQ(st->P[kPPosition], 0);
  const auto saved = roster();
  EXPECT_EQ(saved->P[kPPosition], 0);
  EXPECT_EQ(saved->P[kPSize], st->P[kPSize]);
}

TEST_F(EntryTest, AResumeStartsOnTheSavedSquareWithTheCampAndTheSquareAsEntered) {
  one.t.F[4][4][kPlaneRoom] = kRoomGuarded;
  writeFloor(one, 1);
  place(1, 4, 4, kEast);
  st->P[kPLevitation] = 1;
  // Differs from the current square 404, so finding it unchanged afterwards shows that resuming is
  // not recorded as a step.
  st->P[kPPrevSquare] = 403;
  const auto before = fileBytes("A-C.DAT");
  con::testing::clearLog();
  st->resumeFlag = 1;
  walk("0", Step::EnterResume);
  EXPECT_EQ(st->P[kPSquare], 404);
  EXPECT_EQ(st->P[kPPosition], 101);
  EXPECT_EQ(st->P[kPPrevSquare], 403);
  EXPECT_EQ(st->P[kPLevitation], 0);
  EXPECT_EQ(st->C[0][kCAge], 102);
  EXPECT_EQ(logCount("note encounter 3"), 1u);  // the guarded room, as just entered
  // The two units of ageing checked above exist only in memory: unlike a new descent, a resume
  // leaves the roster file untouched.
  EXPECT_TRUE(fileBytes("A-C.DAT") == before);
}

TEST_F(EntryTest, ABarredPartyGoesBackToTownWithoutAgeing) {
  // With a staircase present, the alignment restriction alone turns the party back, hence TownMenu
  // here and not DataMismatch.
  one.square(3, 3, kSquareUpStairs);
  one.t.FS[kFSAlignment] = kRestrictGood;
  writeFloor(one, 1);
  newDescent();
  EXPECT_EQ(walk("", Step::EnterNew), Screen::TownMenu);
  EXPECT_EQ(st->C[0][kCAge], 100);
  EXPECT_EQ(st->P[kPPosition], 0);
}

}  // namespace
