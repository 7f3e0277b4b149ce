// A floor made in the editor through its screens (two up staircases, a warp and a
// message placed in floor mode, a door, a wall and a one-way door drawn in wall mode),
// saved and then played: the player enters on the first up staircase, is stopped and
// let through where the walls say, and its view and floor map agree with them. The
// squares whose effects the player does not act on here are read from the floor file.
#include "floor_layout.h"
#include "player_flow.h"
#include "scenario/datafiles.h"
#include "scenario/view.h"

using namespace player_flow;
using namespace scenario::codes;

namespace {

class MadeAndPlayed : public PlayerFlow {
 protected:
  // The editor makes no party: one is written through the shared tables, with no
  // wandering monsters and no message pauses. Returns the tables as saved.
  scenario::Tables withParty(bool mapKey = false) {
    scenario::Tables t;
    EXPECT_EQ(reload("Z", t), scenario::Check::Ok);
    character(t, 0, u8"アリス");
    party(t, {0});
    if (mapKey) t.BO[0] = 1;
    t.S[1] = 0;
    t.B[0] = 0;
    save(t);
    return t;
  }
};

// Floor mode of floor 1, the cursor starting on (0, 0).
const std::string kFloorKeys =
    "66888U"                                   // (2, 3): the first up staircase, x before y
    "6622U"                                    // (4, 1): a second one, found after it
    "666666888888888W1{enter}6{enter}5{enter}"  // (10, 10): a warp to (5, 6) of floor 1
    "6688C3HELLO{enter}2{enter}";              // (12, 12): message 3, shown facing north
// Wall mode, the cursor still on (12, 12).
const std::string kWallKeys =
    "4444444444" "22222222"  // to (2, 4)
    "D"                      // a door between (2, 3) and (2, 4)
    "8V"                     // a wall between (2, 4) and (2, 5)
    "26E"                    // a one-way door eastwards between (2, 4) and (3, 4)
    "PP";                    // the 3-D check on and off again

TEST_F(MadeAndPlayed, AFloorDrawnInTheEditorIsWalkedAsDrawn) {
  const Played made = runEditor("1Z{enter}{enter}" "2" "1{enter}" "2" + kFloorKeys + "O1" + kWallKeys +
                                "QY0" "0" "0");
  ASSERT_EQ(made.status, 0) << made.stderrText << made.screen.dump();

  // The floor file as its layout reads, independently of the program's reader.
  const floor_layout::FloorFile f = floor_layout::decodeFloorFile(flow::readBytes(file("Z-1F.DAT")));
  EXPECT_EQ(f.F[2][3][0], kSquareUpStairs);
  EXPECT_EQ(f.F[4][1][0], kSquareUpStairs);
  EXPECT_EQ(f.F[10][10][0], 100 + kSquareWarp);  // floor 1
  EXPECT_EQ(f.F[10][10][1], 500);                // east 5
  EXPECT_EQ(f.F[10][10][2], 600);                // north 6
  EXPECT_EQ(f.F[12][12][0], 300 + kSquareMessage);
  EXPECT_EQ(f.F[12][12][1], 100);  // combination 2 (north), stored minus 1
  EXPECT_EQ(f.messages[2].substr(0, 5), "HELLO");
  EXPECT_EQ(f.F[2][4][2], kWallDoor);
  EXPECT_EQ(f.F[2][5][2], kWallSolid);
  EXPECT_EQ(f.F[3][4][1], kWallDoorEast);

  // A party, and the map key.
  scenario::Tables t = withParty(true);

  // What the player's view makes of the walls drawn, from the squares walked below.
  ASSERT_EQ(scenario::parseFloorFile(flow::readBytes(file("Z-1F.DAT")), t, 1), scenario::Check::Ok);
  auto ahead = [&](int x, int y, int facing) {
    return scenario::evaluateViewCell(t.F, {x, y, facing}, scenario::viewCell(0, scenario::kLaneAhead)).viewClass;
  };
  EXPECT_EQ(ahead(2, 3, kNorth), kViewDoor);
  EXPECT_EQ(ahead(2, 4, kSouth), kViewDoor);
  EXPECT_EQ(ahead(2, 4, kNorth), kViewWall);
  EXPECT_EQ(ahead(2, 4, kEast), kViewDoor);
  EXPECT_EQ(ahead(3, 4, kWest), kViewWall);  // the one-way door from its far side

  // Entry 7: on (2, 3) facing north, staying on the up staircase. Forward into the door is refused, a door key
  // passes; the wall north of (2, 4) stops both; east, the one-way door lets a door key
  // through and not the forward key; back west it is a wall. Then the floor map.
  const Played played = run("Z{enter}7{snap}0N" "8P" "P8" "68P" "2P" "v{snap} " "z6Y");
  ASSERT_EQ(played.status, 0) << played.stderrText << played.screen.dump();
  EXPECT_EQ(played.countContaining(flow::utf8(u8"通れません ！")), 5u);
  ASSERT_EQ(played.snaps.size(), 2u);
  const auto& map = played.snaps[1];
  EXPECT_TRUE(map.at(54, 8, u8"地下 1 階")) << map.dump();
  EXPECT_TRUE(map.at(54, 10, u8"北に 4 "));
  EXPECT_TRUE(map.at(54, 11, u8"東に 3 "));
  EXPECT_TRUE(map.at(54, 14, u8"西を向いています"));

  scenario::Tables saved;
  ASSERT_EQ(reload("Z", saved), scenario::Check::Ok);
  EXPECT_EQ(saved.P[9], 100 + kWest);  // floor 1
  EXPECT_EQ(saved.P[10], 304);
}

}  // namespace

namespace {

// The floors the floor prompt's 999 generates are played too: the party enters on the
// up staircase of floor 1 at (0, 0), where the generator starts, and its first corridor
// leads north.
TEST_F(MadeAndPlayed, GeneratedFloorsAreEnteredWhereTheGeneratorStarted) {
  const Played made = runEditor("1Z{enter}{enter}" "2" "999{enter}" "0{enter}" "0" "0");
  ASSERT_EQ(made.status, 0) << made.stderrText << made.screen.dump();
  const floor_layout::FloorFile first = floor_layout::decodeFloorFile(flow::readBytes(file("Z-1F.DAT")));
  EXPECT_EQ(first.F[0][0][0], kSquareUpStairs);
  EXPECT_EQ(int(first.F[0][1][2]) % 100, kWallNone);  // the first step goes north
  // Each floor's down staircase arrives on the next floor's up staircase.
  for (int floor = 1; floor < 15; ++floor) {
    const char* hex = "0123456789ABCDEF";
    const auto upper = floor_layout::decodeFloorFile(flow::readBytes(file(std::string("Z-") + hex[floor] + "F.DAT")));
    const auto lower =
        floor_layout::decodeFloorFile(flow::readBytes(file(std::string("Z-") + hex[floor + 1] + "F.DAT")));
    int downs = 0;
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 20; ++y)
        if (int(upper.F[x][y][0]) % 100 == kSquareDownStairs) {
          ++downs;
          EXPECT_EQ(int(lower.F[x][y][0]) % 100, kSquareUpStairs) << floor << ": " << x << "," << y;
        }
    EXPECT_EQ(downs, 1) << floor;
  }

  withParty();
  // The seed is fixed: the square ahead is plain floor, so the step is a plain walk.
  ASSERT_EQ(int(first.F[0][1][0]) % 100, kSquareFloor);
  const Played played = run("Z{enter}7{snap}0N" "8" "z6Y");
  ASSERT_EQ(played.status, 0) << played.stderrText << played.screen.dump();
  EXPECT_EQ(played.countContaining(flow::utf8(u8"通れません ！")), 0u);
  scenario::Tables saved;
  ASSERT_EQ(reload("Z", saved), scenario::Check::Ok);
  EXPECT_EQ(saved.P[9], 100 + kNorth);
  EXPECT_EQ(saved.P[10], 1);  // (0, 1)
}

}  // namespace
