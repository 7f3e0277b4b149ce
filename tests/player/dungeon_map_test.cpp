// The floor map: its three modes, its refusal, each side drawn as it can be left from
// inside its square, the letters and the marker, the position report, and the
// auto-map digits it reads.
#include "dungeon_fixture.h"
#include "player/dungeon/map.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kCyan = 0x00FFFF;
uint32_t pix(int x, int y) { return con::pixelAt(x, y) & 0xFFFFFF; }

// Pixel places of square (x, y): its sides and its dot.
struct Sq {
  int X, Y;
  Sq(int x, int y) : X(16 * x), Y(18 * (21 - y)) {}
  uint32_t west() const { return pix(X + 19, Y + 8); }
  uint32_t east() const { return pix(X + 34, Y + 8); }
  uint32_t south() const { return pix(X + 27, Y + 17); }
  uint32_t north() const { return pix(X + 27, Y); }
  uint32_t dot() const { return pix(X + 27, Y + 9); }
  uint32_t westMark() const { return pix(X + 21, Y + 8); }
  uint32_t eastMark() const { return pix(X + 32, Y + 8); }
};

class MapTest : public DungeonTest {
 protected:
  // Shows the map in `mode` with the party at (5, 5) facing east on floor `floor`;
  // the keys run out at its key wait, so the map is still on the screen.
  void show(Floor& f, int mode, int floor = 1) {
    enterFloor(f, floor, 5, 5, kEast);
    st->TT[kTTMapVisited] = static_cast<float>(mode);
    con::testing::clearLog();
    try {
      XMAP(*st);
    } catch (const con::Quit&) {
    }
  }
};

TEST_F(MapTest, VisitedSquaresOnlyInModeOne) {
  Floor f = newFloor();
  f.wall(5, 5, kWest, kWallSolid);
  f.wall(5, 5, kNorth, kWallDoor);
  f.wall(6, 6, kWest, kWallSolid);  // an unvisited square's side
  f.square(5, 5, kSquareUpStairs);
  markVisited(*st, 1, 5, 5);
  show(f, 1);
  const Sq s(5, 5), n(5, 6);
  EXPECT_EQ(s.west(), kWhite);
  EXPECT_EQ(s.east(), kBlack);
  EXPECT_EQ(s.north(), kWhite);
  EXPECT_EQ(pix(s.X + 23, s.Y + 2), kWhite);  // the door mark
  EXPECT_EQ(n.south(), kBlack);              // the unvisited neighbour draws nothing
  EXPECT_EQ(Sq(6, 6).west(), kBlack);
  EXPECT_EQ(s.dot(), kCyan);                 // the marker over the dot
  EXPECT_EQ(cells(13, 16, 1), "U");
  EXPECT_EQ(cells(0, 2, 2), "19");
  EXPECT_EQ(cells(0, 21, 2), " 0");
  EXPECT_EQ(cells(40, 22, 2), "19");
  EXPECT_EQ(cells(54, 8, 9), "地下 1 階");
  EXPECT_EQ(cells(54, 10, 7), "北に 5 ");
  EXPECT_EQ(cells(54, 11, 7), "東に 5 ");
  EXPECT_EQ(cells(62, 12, 12), "の所にいます");
  EXPECT_EQ(cells(54, 14, 16), "東を向いています");
  EXPECT_EQ(cells(51, 23, 11), "Hit Any Key");
  EXPECT_EQ(colourAt(51, 23), 4);
}

TEST_F(MapTest, EveryKindOfSideInModeTwo) {
  // Along row y = 10: the boundaries between x and x + 1 carry one wall code each.
  Floor f = newFloor();
  const int codes[] = {kWallDoor, kWallHiddenDoor, kWallDoorEast, kWallDoorWest, kWallClearEast,
                       kWallClearWest, kWallClear, kWallHiddenEast};
  for (int i = 0; i < 8; ++i) f.wall(2 * i + 1, 10, kWest, codes[i]);
  f.square(3, 3, kSquarePit);
  f.square(4, 3, kSquareCaveIn);
  f.square(6, 3, kSquareElevator + 100);  // floors 1 to 3
  f.t.F[6][3][kPlaneWest] = 300;
  f.square(7, 3, kSquareDownStairs);
  markVisited(*st, 1, 0, 10);
  show(f, 2);
  struct Case { int code; uint32_t westSide, eastSide, westMark, eastMark; };
  const Case cases[] = {
      {kWallDoor, kWhite, kWhite, kWhite, kWhite},  {kWallHiddenDoor, kWhite, kWhite, kBlack, kBlack},
      {kWallDoorEast, kWhite, kWhite, kBlack, kWhite}, {kWallDoorWest, kWhite, kWhite, kWhite, kBlack},
      {kWallClearEast, kWhite, kBlack, kBlack, kBlack}, {kWallClearWest, kBlack, kWhite, kBlack, kBlack},
      {kWallClear, kBlack, kBlack, kBlack, kBlack},  {kWallHiddenEast, kWhite, kWhite, kBlack, kBlack},
  };
  for (int i = 0; i < 8; ++i) {
    // The boundary is the east side of square 2i and the west side of square 2i + 1.
    const Sq left(2 * i, 10), right(2 * i + 1, 10);
    EXPECT_EQ(left.east(), cases[i].eastSide) << cases[i].code;
    EXPECT_EQ(right.west(), cases[i].westSide) << cases[i].code;
    EXPECT_EQ(left.eastMark(), cases[i].eastMark) << cases[i].code;
    EXPECT_EQ(right.westMark(), cases[i].westMark) << cases[i].code;
  }
  EXPECT_EQ(Sq(0, 10).dot(), kWhite);
  EXPECT_EQ(Sq(1, 10).dot(), kBlack);
  EXPECT_EQ(cells(9, 18, 1), "P");
  EXPECT_EQ(cells(11, 18, 1), " ");  // no letter for the other traps
  EXPECT_EQ(cells(15, 18, 1), "E");
  EXPECT_EQ(cells(17, 18, 1), "D");
  // The edges wrap: square 19 takes its east side from square 0's west wall.
  Floor g = newFloor();
  g.wall(0, 4, kWest, kWallSolid);
  g.wall(8, 0, kSouth, kWallSolid);
  show(g, 2);
  EXPECT_EQ(Sq(19, 4).east(), kWhite);
  EXPECT_EQ(Sq(8, 19).north(), kWhite);
}

TEST_F(MapTest, ModeZeroReportsOverTheScreenAndTheRefusalShowsNothing) {
  Floor f = newFloor();
  con::printAt(0, 16, std::string(79, 'x'));
  show(f, 0, 12);
  EXPECT_EQ(cells(33, 16, 11), "x地下 12 階");
  EXPECT_EQ(cells(0, 16, 5), "xxxxx");
  EXPECT_EQ(cells(34, 22, 16), "東を向いています");
  // FS(1) = 2: nothing shown, no key read, whatever the mode.
  Floor none = newFloor();
  none.t.FS[kFSLocation] = 2;
  con::cls();
  con::testing::type("k");
  show(none, 1);
  EXPECT_EQ(con::testing::queuedKeys(), 1u);
  EXPECT_TRUE(con::testing::log().empty());
  // FS(1) = 1 still shows the map of the map key.
  con::flushKeys();
  Floor coords = newFloor();
  coords.t.FS[kFSLocation] = 1;
  show(coords, 1);
  EXPECT_EQ(cells(54, 8, 4), "地下");
}

TEST_F(MapTest, AKeyEndsTheMapAndLeavesAClearScreen) {
  Floor f = newFloor();
  con::testing::type("q");
  show(f, 1);
  EXPECT_EQ(con::rowText(8), std::string(80, ' '));
  EXPECT_EQ(con::currentColor(), 4);
}

TEST(AutoMap, OneDigitPerFloor) {
  player::State st;
  struct Case { int floor; float before, after; int k; };
  for (Case c : {Case{2, 101, 111, 0}, Case{5, 1111, 11111, 0}, Case{6, 0, 1, 1}, Case{15, 3, 10003, 2},
                 Case{1, 10, 11, 0}, Case{3, 999, 199, 0}}) {
    st.D[4][7].fill(0);
    st.D[4][7][c.k] = c.before;
    markVisited(st, c.floor, 4, 7);
    EXPECT_EQ(st.D[4][7][c.k], c.after) << c.floor;
    EXPECT_TRUE(visited(st, c.floor, 4, 7));
  }
  st.D[4][7][0] = 10101;
  EXPECT_FALSE(visited(st, 2, 4, 7));
  EXPECT_TRUE(visited(st, 5, 4, 7));
}

}  // namespace
