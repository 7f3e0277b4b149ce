// Floor loads: the file read through the floor reader, the save offered before the
// end when the file is missing, fails a check or cannot be read, the one-floor
// identification, and the floor's alignment restriction.
#include <cerrno>

#include "console/sjis.h"
#include "dungeon_fixture.h"
#include "scenario/basic.h"
#include "scenario/test_support.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

const std::string kMoving = "別の階へ移動しています";

class FloorLoadTest : public DungeonTest {
 protected:
  // Floor 2 with its own marks, written to its file; the current floor holds floor 1.
  void SetUp() override {
    DungeonTest::SetUp();
    Floor one = newFloor();
    one.square(1, 1, kSquareUpStairs);
    enterFloor(one, 1, 1, 1, kEast);
    two = newFloor();
    two.square(3, 4, kSquareDownStairs);
    two.wall(3, 4, kWest, kWallDoor);
    two.t.FS = {0, 1, 0, 0};
    two.t.MSX[0] = "HELLO";
    place(2, 3, 4, kNorth);
    st->P[kPPrevPosition] = 101;
    st->P[kPPrevSquare] = 101;
  }
  // Ends by unwinding to the dispatcher: the screen it names.
  std::optional<Screen> load(LoadFrom from = LoadFrom::Move) {
    try {
      FLREAD(*st, from);
    } catch (const con::ResumeAt<Screen>& r) {
      return r.screen;
    }
    return std::nullopt;
  }
  // The roster file as read back by the loader.
  std::unique_ptr<scenario::Tables> roster() const {
    auto t = std::make_unique<scenario::Tables>();
    t->DA1 = "A";
    EXPECT_EQ(scenario::loadMainData(*t), scenario::Check::Ok);
    return t;
  }
  Floor two;
};

TEST_F(FloorLoadTest, AGoodLoadReplacesTheFloorAndItsMessagesOnly) {
  writeFloor(two, 2);
  st->TT[kTTRow] = 999;
  st->TT[kTTFloorMsgRow] = 0;
  con::testing::clearLog();
  EXPECT_EQ(load(), std::nullopt);
  EXPECT_EQ(scenario::lowCode(st->F[3][4][kPlaneSquare]), kSquareDownStairs);
  EXPECT_EQ(scenario::lowCode(st->F[1][1][kPlaneSquare]), kSquareFloor);
  EXPECT_EQ(st->F[3][4][kPlaneWest], kWallDoor);
  EXPECT_EQ(st->FS[kFSLocation], 1);
  EXPECT_EQ(st->MSX[0], std::string("HELLO") + std::string(23, '\0'));
  EXPECT_EQ(st->TT[kTTLoadPhase], 0);
  EXPECT_TRUE(logHasPrefix("print 29 11 7 " + con::sjis::toUtf8(kMoving)));
  EXPECT_EQ(cells(29, 11, 24), std::string(24, ' '));
}

TEST_F(FloorLoadTest, TheMessageRowAndTheSilentLoad) {
  writeFloor(two, 2);
  con::printAt(0, 18, std::string(79, 'x'));
  con::printAt(0, 20, std::string(79, 'y'));
  st->TT[kTTRow] = 1;
  st->TT[kTTFloorMsgRow] = 1;
  con::testing::clearLog();
  load();
  EXPECT_TRUE(logHasPrefix("print 29 18 7 " + con::sjis::toUtf8(kMoving)));
  EXPECT_EQ(cells(19, 18, 2), "x ");
  EXPECT_EQ(cells(26, 20, 12), "y          y");
  // Silent: no message, rows 18 and 20 left alone, the message's cells still blanked.
  con::printAt(0, 18, std::string(79, 'x'));
  con::printAt(0, 20, std::string(79, 'y'));
  st->TT[kTTRow] = 1000;
  con::testing::clearLog();
  load();
  for (const auto& l : con::testing::log()) EXPECT_EQ(l.find(con::sjis::toUtf8(kMoving)), std::string::npos);
  EXPECT_EQ(cells(20, 18, 9), std::string(9, 'x'));
  EXPECT_EQ(cells(29, 18, 25), std::string(24, ' ') + "x");
  EXPECT_EQ(cells(26, 20, 12), std::string(12, 'y'));
  st->TT[kTTFloorMsgRow] = 0;
}

TEST_F(FloorLoadTest, AGoodLoadEndsOnlyTheOneFloorIdentification) {
  writeFloor(two, 2);
  st->TT[kTTRow] = 1000;
  struct Case { float before, after; };
  for (Case c : {Case{3002, 0}, Case{2, 0}, Case{3001, 3001}, Case{3003, 3003}, Case{0, 0}}) {
    st->P[kPIdentify] = c.before;
    load();
    EXPECT_EQ(st->P[kPIdentify], c.after) << c.before;
  }
}

// A file that is there but cannot be used (another scenario's or floor's, damaged, or
// unreadable) ends the program as a missing one does: the cause on row 11 of the same
// question, N ending with nothing written, Y saving the party on the square it left.
TEST_F(FloorLoadTest, AFileThatCannotBeUsedOffersTheSaveAndChangesNothingElse) {
  const auto floorBefore = st->F;
  const auto msxBefore = st->MSX;
  Floor badCode = two;
  badCode.square(7, 7, 45);
  // Parameters outside their tables, which the editor opens to be mended.
  Floor dearShop = two;
  dearShop.square(7, 7, 524);  // item 5 for 1 000 001 gold
  dearShop.t.F[7][7][kPlaneWest] = 10000;
  dearShop.t.F[7][7][kPlaneRoom] = 100;
  Floor badFountain = two;
  badFountain.square(7, 7, 14914);  // effect 149
  const std::string damaged = "ＤＡＴＡが違います";
  struct Case { const char* what; std::function<void()> write; std::string cause; int column; };
  const std::vector<Case> cases = {
      {"another scenario", [&] { writeFloor(two, 2, 1357); }, damaged, 31},
      {"another floor's file", [&] {
         writeFloor(two, 3);
         std::filesystem::copy_file("A-3F.DAT", "A-2F.DAT", std::filesystem::copy_options::overwrite_existing);
       }, damaged, 31},
      {"a square code outside its set", [&] { writeFloor(badCode, 2); }, damaged, 31},
      {"a shop price above 1 000 000", [&] { writeFloor(dearShop, 2); }, damaged, 31},
      {"a fountain effect outside 1-14", [&] { writeFloor(badFountain, 2); }, damaged, 31},
      {"a cut file", [&] {
         writeFloor(two, 2);
         auto bytes = fileBytes("A-2F.DAT");
         bytes.resize(bytes.size() / 2);
         std::ofstream("A-2F.DAT", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
       }, damaged, 31},
      {"an I/O error", [&] {
         writeFloor(two, 2);
         con::injectCallFault(0, EIO, con::FileCall::Read);
       }, "ＤＩＳＫがセットされてません", 26},
      {"no permission", [&] {
         writeFloor(two, 2);
         con::injectCallFault(0, EACCES, con::FileCall::Open);
       }, damaged, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* answer : {"n", "Y"}) {
      const auto rosterBefore = fileBytes("A-C.DAT");
      c.write();
      // Keys typed before the question never answer it.
      con::testing::type("y");
      con::testing::typeLater(answer, 10);
      con::testing::clearLog();
      EXPECT_EQ(load(), Screen::End);
      con::injectCallFault(-1, 0);
      EXPECT_TRUE(logHasPrefix("print " + std::to_string(c.column) + " 11 6 " + con::sjis::toUtf8(c.cause)));
      EXPECT_EQ(cells(15, 16, 48), "ここまでのキャラクターデータをＳＡＶＥしますか ?");
      EXPECT_EQ(cells(33, 18, 13), "Hit Y - N Key");
      EXPECT_EQ(con::testing::queuedKeys(), 0u);
      EXPECT_TRUE(st->F == floorBefore);
      EXPECT_TRUE(st->MSX == msxBefore);
      if (*answer == 'n') {
        EXPECT_TRUE(fileBytes("A-C.DAT") == rosterBefore);
      } else {
        auto saved = roster();
        EXPECT_EQ(saved->P[kPPosition], 101);
        EXPECT_EQ(saved->P[kPSquare], 101);
      }
      place(2, 3, 4, kNorth);
    }
  }
}

// What play never reads holds no floor back: the arrival square of a way to the town
// (floor 1's up staircase, a warp to floor 0) and a message code that is no character,
// which shows as a blank. The same staircase on another floor leads to its square:
// there a square off the map is refused.
TEST_F(FloorLoadTest, WhatPlayNeverReadsDoesNotRefuseTheFloor) {
  Floor one = newFloor();
  one.square(1, 1, kSquareUpStairs);
  one.t.F[1][1][kPlaneWest] = 2500;   // arrival east 25
  one.t.F[1][1][kPlaneSouth] = 9900;  // arrival north 99
  one.square(5, 5, kSquareWarp);      // to the town, east 20
  one.t.F[5][5][kPlaneWest] = 2000;
  one.t.MSX[0] = "HELLO";
  writeFloor(one, 1);
  // Line 804 holds message 1's first byte: shifted off the byte range.
  auto lines = testsupport::linesOf(fileBytes("A-1F.DAT"));
  lines[803] = scenario::fileNumberText(std::strtod(lines[803].c_str(), nullptr) + 256);
  const auto bytes = testsupport::bytesOf(lines);
  std::ofstream("A-1F.DAT", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  place(1, 1, 1, kEast);
  st->TT[kTTRow] = 1000;
  EXPECT_EQ(load(), std::nullopt);
  EXPECT_EQ(st->F[1][1][kPlaneWest], 2500);
  EXPECT_EQ(st->MSX[0], std::string("\0ELLO", 5) + std::string(23, '\0'));

  writeFloor(one, 2);
  place(2, 1, 1, kEast);
  con::testing::typeLater("n", 10);
  EXPECT_EQ(load(), Screen::End);
  EXPECT_TRUE(logHasPrefix("print 31 11 6 " + con::sjis::toUtf8("ＤＡＴＡが違います")));
}

TEST_F(FloorLoadTest, AMissingFileAsksOnlyYesOrNoAndNeverTakesATypedAheadKey) {
  const auto rosterBefore = fileBytes("A-C.DAT");
  // "y" typed before the question is thrown away; "x" and Enter are no answer.
  con::testing::type("y");
  con::testing::typeLater("x\rn", 10);
  EXPECT_EQ(load(), Screen::End);
  EXPECT_EQ(cells(19, 11, 40), "移動先のマップデータファイルがありません");
  EXPECT_TRUE(fileBytes("A-C.DAT") == rosterBefore);
  EXPECT_EQ(con::testing::queuedKeys(), 0u);
  // Yes: the roster is written with the party on the square it came from.
  con::testing::typeLater("+", 10);
  EXPECT_EQ(load(), Screen::End);
  auto saved = roster();
  EXPECT_EQ(saved->P[kPPosition], 101);
  EXPECT_EQ(saved->P[kPSquare], 101);
}

TEST_F(FloorLoadTest, AMissingFileAtADungeonEntryNeverSavesAStalePreviousSquare) {
  // A new descent: the party has not left the town.
  st->resumeFlag = 0;
  place(2, 0, 0, kNorth);
  con::testing::typeLater("Y", 10);
  EXPECT_EQ(load(LoadFrom::Entry), Screen::End);
  EXPECT_EQ(roster()->P[kPPosition], 0);
  // A resume keeps the saved position, not the square before its last step.
  st->resumeFlag = 1;
  place(2, 3, 4, kWest);
  con::testing::typeLater("Y", 10);
  EXPECT_EQ(load(LoadFrom::Entry), Screen::End);
  auto saved = roster();
  EXPECT_EQ(saved->P[kPPosition], 203);
  EXPECT_EQ(saved->P[kPSquare], 304);
}

TEST_F(FloorLoadTest, FloorFileNamesAreHexadecimal) {
  st->S[kSFloors] = 15;
  Floor twelve = newFloor();
  twelve.square(9, 9, kSquareElevator + 100);  // floors 1 to 3
  twelve.t.F[9][9][kPlaneWest] = 300;
  writeFloor(twelve, 12);
  EXPECT_TRUE(std::filesystem::exists("A-CF.DAT"));
  place(12, 0, 0, kNorth);
  EXPECT_EQ(load(), std::nullopt);
  EXPECT_EQ(scenario::lowCode(st->F[9][9][kPlaneSquare]), kSquareElevator);
}

TEST(AlignmentRestriction, WhoIsBarredWhere) {
  // Rows: restrictions 0 to 7; columns: good, neutral, evil.
  const bool barred[8][3] = {{false, false, false}, {false, true, true}, {true, false, true},
                             {true, true, false},   {false, false, true}, {true, false, false},
                             {false, true, false},  {false, false, false}};
  for (int r = 0; r < 8; ++r)
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(alignmentBarred(a, r), barred[r][a - 1]) << r << " " << a;
}

TEST_F(FloorLoadTest, ABarredMemberSendsThePartyToTownWhateverItsStatus) {
  two.t.FS[kFSAlignment] = kRestrictGoodEvil;
  writeFloor(two, 2);
  st->C[0][kCType] = 100;    // good
  st->C[1][kCType] = 200;    // neutral, and dead
  st->C[1][kCStatus] = 20000;
  st->TT[kTTRow] = 1000;
  EXPECT_FALSE(loadFloor(*st));
  EXPECT_EQ(st->P[kPPosition], 0);
  EXPECT_EQ(partyRows(), std::vector<int>{0});  // the dead member left the party in town
  // Restriction 7 bars nobody.
  makeParty({0, 1});
  two.t.FS[kFSAlignment] = 7;
  writeFloor(two, 2);
  place(2, 3, 4, kNorth);
  EXPECT_TRUE(loadFloor(*st));
}

}  // namespace
