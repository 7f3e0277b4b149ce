// The walk: the walking loop's keys, moves across every kind of boundary, wrap-around,
// keep-going, the moved flag after refused moves, the floor-change guard, the
// arrival's own effects and the fight hand-off.
#include <tuple>

#include "console/sjis.h"
#include "dungeon_fixture.h"
#include "player/combat/fight.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

const std::string kRefused = "通れません ！";
const std::string kGuardians = "note encounter 3";

class WalkTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    st->S[kSWanderFrequency] = 0;  // no wandering monsters unless a test wants them
    f = newFloor();
    // The walk's side of an encounter only: the fight leaves no outcome.
    fightRoutine() = [](State& s) { s.TT[kTTOutcome] = kOutcomeNone; };
  }
  void TearDown() override {
    fightRoutine() = combat::FIGHT;
    DungeonTest::TearDown();
  }
  // Floor 1 as built so far, the party at (x, y) facing, then the keys.
  std::optional<Screen> walkFrom(int x, int y, int dir, const std::string& keys) {
    enterFloor(f, 1, x, y, dir);
    con::testing::clearLog();
    return walk(keys);
  }
  bool refusedShown() const {
    return logHas("print 34 12 ") && logHas(con::sjis::toUtf8(kRefused));
  }
  Floor f;
};

TEST_F(WalkTest, EveryKeyOfTheWalkingLoop) {
  struct Case { const char* keys; int x, y, facing; };
  const Case cases[] = {
      {"8", 5, 6, kNorth}, {"\x1e", 5, 6, kNorth}, {"F", 5, 6, kNorth}, {"f", 5, 6, kNorth},
      {"6", 5, 5, kEast},  {"\x1c", 5, 5, kEast},  {"R", 5, 5, kEast},  {"r", 5, 5, kEast},
      {"4", 5, 5, kWest},  {"\x1d", 5, 5, kWest},  {"L", 5, 5, kWest},  {"l", 5, 5, kWest},
      {"2", 5, 5, kSouth}, {"\x1f", 5, 5, kSouth}, {"B", 5, 5, kSouth}, {"b", 5, 5, kSouth},
      {"A", 5, 5, kSouth}, {"a", 5, 5, kSouth},
      {"66", 5, 5, kSouth}, {"6F", 6, 5, kEast}, {"4F", 4, 5, kWest}, {"2F", 5, 4, kSouth},
      {"G", 5, 19, kNorth},  // keep going round the edge up to the wall south of (5,0)
  };
  f.wall(5, 0, kSouth, kWallSolid);
  for (const Case& c : cases) {
    walkFrom(5, 5, kNorth, c.keys);
    EXPECT_EQ(px(), c.x) << c.keys;
    EXPECT_EQ(py(), c.y) << c.keys;
    EXPECT_EQ(facing(), c.facing) << c.keys;
  }
}

TEST_F(WalkTest, OtherKeysAreIgnoredWithoutAnyOutput) {
  walkFrom(5, 5, kNorth, "13579 !Yy\r");
  for (const auto& l : con::testing::log()) EXPECT_TRUE(l.rfind("key ", 0) == 0 || l == "end of keys") << l;
  EXPECT_EQ(px() * 100 + py(), 505);
  // The map key only while the map key switch is on.
  st->mapKey = 0;
  walkFrom(5, 5, kNorth, "Vv");
  for (const auto& l : con::testing::log()) EXPECT_TRUE(l.rfind("key ", 0) == 0 || l == "end of keys") << l;
}

TEST_F(WalkTest, TheFloorWrapsAtItsEdges) {
  walkFrom(5, 19, kNorth, "8");
  EXPECT_EQ(px() * 100 + py(), 500);
  walkFrom(0, 5, kWest, "8");
  EXPECT_EQ(px() * 100 + py(), 1905);
  walkFrom(19, 7, kEast, "8");
  EXPECT_EQ(px() * 100 + py(), 7);
  walkFrom(3, 0, kSouth, "8");
  EXPECT_EQ(px() * 100 + py(), 319);
}

TEST_F(WalkTest, MovesAcrossEachKindOfBoundary) {
  // The boundary between (5,5) and (5,6), crossed northwards and southwards by the
  // forward key and by a door key: where the party ends up.
  struct Case { int code; int forwardN, doorN, forwardS, doorS; };
  const Case cases[] = {
      {kWallNone, 6, 5, 5, 6},        {kWallSolid, 5, 5, 6, 6},     {kWallDoor, 5, 6, 6, 5},
      {kWallHiddenDoor, 5, 6, 6, 5},  {kWallDoorNorth, 5, 6, 6, 6}, {kWallDoorSouth, 5, 5, 6, 5},
      {kWallClearNorth, 6, 5, 6, 6},  {kWallClearSouth, 5, 5, 5, 6},
      {kWallHiddenNorth, 5, 6, 6, 6}, {kWallClear, 6, 5, 5, 6},     {kWallDoorEast, 5, 5, 6, 6},
  };
  for (const Case& c : cases) {
    f = newFloor();
    f.wall(5, 5, kNorth, c.code);
    walkFrom(5, 5, kNorth, "8");
    EXPECT_EQ(py(), c.forwardN) << c.code;
    EXPECT_EQ(refusedShown(), c.forwardN == 5) << c.code;
    walkFrom(5, 5, kNorth, "K");
    EXPECT_EQ(py(), c.doorN) << c.code;
    walkFrom(5, 6, kSouth, "8");
    EXPECT_EQ(py(), c.forwardS) << c.code;
    walkFrom(5, 6, kSouth, "*");
    EXPECT_EQ(py(), c.doorS) << c.code;
  }
}

TEST_F(WalkTest, KeepGoingStopsSilentlyAtAWall) {
  f.wall(5, 8, kNorth, kWallSolid);
  walkFrom(5, 5, kNorth, "G");
  EXPECT_EQ(py(), 8);
  EXPECT_FALSE(refusedShown());
  EXPECT_EQ(logCount("sleep 60"), 4u);  // three steps and the refused fourth
  // A keep-going step that meets anything (here a guarded room) stops there.
  f.t.F[5][7][kPlaneRoom] = kRoomGuarded;
  walkFrom(5, 5, kNorth, "/");
  EXPECT_EQ(py(), 7);
  EXPECT_EQ(logCount(kGuardians), 1u);
}

TEST_F(WalkTest, KeepGoingOnALineWithNoWallEndsBackWhereItBegan) {
  // The floor wraps: an open column or row leads back to the start after 20 steps,
  // where the run ends and the loop waits for a key. Rare wandering monsters (S(1) =
  // 1) meet the party on none of these seeds' laps; with none (S(1) = 0) it must end
  // all the same.
  struct Case { int facing; int frequency; };
  for (const Case c : {Case{kNorth, 0}, Case{kEast, 0}, Case{kNorth, 1}, Case{kWest, 1}}) {
    st->S[kSWanderFrequency] = static_cast<float>(c.frequency);
    ASSERT_EQ(walkFrom(5, 5, c.facing, "G"), std::nullopt);
    EXPECT_EQ(px() * 100 + py(), 505) << c.facing << " " << c.frequency;
    EXPECT_EQ(logCount("sleep 60"), 20u) << c.facing << " " << c.frequency;
    EXPECT_FALSE(logHasPrefix("note encounter"));
    EXPECT_TRUE(logHas("end of keys"));  // waiting for a real key
  }
}

TEST_F(WalkTest, ARefusedMoveEntersNoSquareAgain) {
  // In a guarded room: a refused move, a door key on an open side and a turn after
  // them start no second guardian fight; the camp does, as a real entry.
  f.t.F[5][5][kPlaneRoom] = kRoomGuarded;
  f.wall(5, 5, kNorth, kWallSolid);
  walkFrom(5, 5, kNorth, "86");
  EXPECT_EQ(logCount(kGuardians), 0u);
  walkFrom(5, 5, kEast, "K4");
  EXPECT_EQ(logCount(kGuardians), 0u);
  walkFrom(5, 5, kNorth, "z0");
  EXPECT_EQ(logCount(kGuardians), 1u);
}

TEST_F(WalkTest, TheFloorChangeGuardIsItsOwnAndCoversOnlyTheArrivalSquare) {
  f.t.F[5][6][kPlaneRoom] = kRoomGuarded;
  f.t.F[5][5][kPlaneRoom] = kRoomGuarded;
  // Scratch left in TT(8) by other routines keeps nothing away.
  st->TT[8] = 5;
  walkFrom(5, 4, kNorth, "8");
  EXPECT_EQ(logCount(kGuardians), 1u);
  // The guard of a floor change: the camp on the arrival square starts no fight; the
  // first step lowers it before its own arrival.
  st->floorGuard = 1;
  walkFrom(5, 5, kNorth, "z0");
  EXPECT_EQ(logCount(kGuardians), 0u);
  EXPECT_EQ(st->floorGuard, 1);
  walkFrom(5, 5, kNorth, "8");
  EXPECT_EQ(st->floorGuard, 0);
  EXPECT_EQ(logCount(kGuardians), 1u);
}

TEST_F(WalkTest, TheArrivalsOwnEffects) {
  // The swamp text after every redraw unless levitating; spinners only on a move.
  f.square(5, 5, kSquareSwamp);
  walkFrom(5, 5, kNorth, "6");
  EXPECT_EQ(cells(36, 10, 8), "泥沼だ !");
  st->P[kPLevitation] = 1;
  walkFrom(5, 5, kNorth, "6");
  EXPECT_EQ(cells(36, 10, 8), std::string(8, ' '));
  st->P[kPLevitation] = 0;
  f.square(5, 6, kSquareSpinner);
  std::set<int> facings;
  for (int i = 0; i < 24; ++i) {
    walkFrom(5, 5, kNorth, "8");
    facings.insert(facing());
  }
  EXPECT_EQ(facings.size(), 4u);
  walkFrom(5, 6, kNorth, "66");
  EXPECT_EQ(facing(), kSouth);
  // The visited digit of floor 1, the other floors' digits kept.
  st->D[5][6][0] = 10110;
  walkFrom(5, 5, kNorth, "8");
  EXPECT_EQ(st->D[5][6][0], 10111);
}

TEST_F(WalkTest, AnAntiMagicSquareForTheWholeStayAndForItselfAlone) {
  f.square(5, 6, kSquareAntiMagic);
  f.square(5, 7, 100 + kSquareAntiMagic);
  walkFrom(5, 5, kNorth, "8");
  EXPECT_EQ(st->FS[kFSNoMagic], 1);
  walkFrom(5, 6, kNorth, "8");
  EXPECT_EQ(st->FS[kFSNoMagic], 0);
}

TEST_F(WalkTest, ALimitedLightCountsSuccessfulStepsOnly) {
  f.wall(5, 6, kNorth, kWallSolid);
  st->P[kPLimitedLight] = 13002;
  walkFrom(5, 5, kNorth, "86");
  EXPECT_EQ(st->P[kPLimitedLight], 13001);
  walkFrom(5, 5, kNorth, "8");
  EXPECT_EQ(st->P[kPLimitedLight], 0);
  EXPECT_EQ(st->P[kPPrevSquare], 505);
  EXPECT_EQ(st->P[kPPrevPosition], 100);
}

TEST_F(WalkTest, AfterAFightTheFirstSleeperWakesAndTheRestSleep) {
  f.t.F[5][6][kPlaneRoom] = kRoomGuarded;
  st->C[0][kCStatus] = 1011;
  st->C[1][kCStatus] = 1011;
  EXPECT_EQ(walkFrom(5, 5, kNorth, "8"), std::nullopt);
  EXPECT_EQ(st->C[0][kCStatus], 1001);
  EXPECT_EQ(st->C[1][kCStatus], 1011);
  // Asleep and paralysed: awake, but nobody can act.
  st->C[0][kCStatus] = 111;
  st->C[1][kCStatus] = 20000;
  EXPECT_EQ(walkFrom(5, 5, kNorth, "8"), Screen::PartyWipedOut);
  EXPECT_EQ(st->C[0][kCStatus], 101);
}

TEST_F(WalkTest, EncounterKindsByRoomState) {
  st->S[kSWanderFrequency] = 100;
  f.t.F[5][6][kPlaneRoom] = kRoomCleared;
  size_t room = 0, corridor = 0;
  for (int i = 0; i < 40; ++i) {
    walkFrom(5, 5, kNorth, "8");
    room += logCount("note encounter 2");
    walkFrom(5, 6, kSouth, "8");
    corridor += logCount("note encounter 1");
  }
  EXPECT_GT(room, 0u);
  EXPECT_GT(corridor, 0u);
  EXPECT_LT(room + corridor, 40u);
}

TEST_F(WalkTest, RockAndTheOnceOnlyMonster) {
  f.square(5, 6, kSquareRock);
  writeFloor(f, 2);
  place(2, 5, 5, kNorth);
  FLREAD(*st);
  EXPECT_EQ(walk("8"), Screen::PartyInRock);
  EXPECT_EQ(st->currentFloor, 2);  // where the loss screen leaves the members
  EXPECT_EQ(walkFrom(5, 5, kNorth, "8"), Screen::PartyInRock);
  f.square(5, 6, kSquareOnceMonster);
  walkFrom(5, 5, kNorth, "8");
  EXPECT_EQ(logCount("note encounter 4"), 1u);
  st->C[0][kCOnceBeaten] += 10000;  // floor 1's once-only monster beaten
  walkFrom(5, 5, kNorth, "8");
  EXPECT_EQ(logCount("note encounter 4"), 0u);
}

TEST_F(WalkTest, AFloorChangeChecksItsDestinationAndSetsTheGuard) {
  Floor two = newFloor();
  two.square(7, 8, kSquareDownStairs);
  two.t.FS[kFSAlignment] = kRestrictEvil;
  writeFloor(two, 2);
  enterFloor(f, 1, 5, 5, kWest);
  Walk w{*st};
  w.moved = 1;
  // Bad destinations change nothing.
  for (auto [fl, x, y] : {std::tuple{0, 1, 1}, {4, 1, 1}, {2, 20, 1}, {2, 1, -1}, {-3, 0, 0}}) {
    EXPECT_EQ(changeFloor(w, fl, x, y), std::nullopt) << fl << " " << x << " " << y;
    EXPECT_EQ(st->P[kPPosition], 103);
    EXPECT_EQ(st->P[kPSquare], 505);
    EXPECT_EQ(st->floorGuard, 0);
  }
  // An evil-only floor sends this party to town.
  EXPECT_EQ(changeFloor(w, 2, 7, 8), Step::Leave);
  EXPECT_EQ(w.next, Screen::TownMenu);
  two.t.FS[kFSAlignment] = kRestrictNone;
  writeFloor(two, 2);
  makeParty({0, 1});
  place(1, 5, 5, kWest);
  EXPECT_EQ(changeFloor(w, 2, 7, 8), Step::SquareArrival);
  EXPECT_EQ(st->P[kPPosition], 203);
  EXPECT_EQ(st->P[kPSquare], 708);
  EXPECT_EQ(st->P[kPPrevPosition], 103);
  EXPECT_EQ(st->P[kPPrevSquare], 505);
  EXPECT_EQ(st->floorGuard, 1);
  EXPECT_EQ(w.moved, 0);
  EXPECT_EQ(scenario::lowCode(st->F[7][8][kPlaneSquare]), kSquareDownStairs);
}

}  // namespace
