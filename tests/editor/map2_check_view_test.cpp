// Wall mode's 3-D check: the view classes against the cell table and wall-code table
// written out here, the drawing pixel by pixel, and the keys that turn and step.
#include <array>
#include <cstdint>
#include <set>
#include <utility>

#include "editor/map/check_view.h"
#include "editor_fixture.h"

namespace {

using editor::ViewCells;
using editor_test::EditorTest;
using scenario::Square;

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kCyan = 0x00FFFF;

// ---- the cell classes, from the cell table and the wall-code table written out here ----

struct Off {
  int dx, dy;
};
constexpr Off kStep[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
constexpr Off kLane[4][5] = {
    {{0, 1}, {-1, 1}, {1, 1}, {0, 0}, {1, 0}},
    {{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, 0}},
    {{0, 0}, {1, 0}, {-1, 0}, {1, 0}, {0, 0}},
    {{0, 0}, {0, -1}, {0, 1}, {0, 0}, {0, 1}},
};
// Wall code -> the direction of a one-way code (-1: none), its class that way, else.
struct Row {
  int direction, passable, otherwise;
};
constexpr Row kCodes[17] = {{-1, 2, 2}, {-1, 3, 3}, {-1, 0, 0}, {-1, 1, 1}, {1, 0, 3}, {3, 0, 3},
                            {0, 0, 3},  {2, 0, 3},  {1, 2, 3},  {3, 2, 3},  {0, 2, 3},  {2, 2, 3},
                            {1, 1, 3},  {3, 1, 3},  {0, 1, 3},  {2, 1, 3},  {-1, 2, 2}};

int expectedClass(const scenario::FloorPlanes& F, int x, int y, int f, int c) {
  const int d = c / 5, l = c % 5;
  const int side = f % 2 + 1, plane = l <= 2 ? 3 - side : side;
  const int X = (x + kLane[f][l].dx + kStep[f].dx * d + 20) % 20;
  const int Y = (y + kLane[f][l].dy + kStep[f].dy * d + 20) % 20;
  const int w = int(F[size_t(X)][size_t(Y)][size_t(plane)]) % 100;
  const int s = l <= 2 ? f : l == 3 ? (f + 3) % 4 : (f + 1) % 4;
  if (w > 16) return 3;
  const Row& r = kCodes[w];
  return r.direction < 0 || r.direction == s ? r.passable : r.otherwise;
}

class CheckViewTest : public EditorTest {
 protected:
  ViewCells U{};
  void look(int x, int y, int facing) {
    s->TT[editor::kTTViewX] = float(x);
    s->TT[editor::kTTViewY] = float(y);
    s->TT[editor::kTTViewFacing] = float(facing);
    editor::XMAP(*s, U);
  }
  void openFloor() {
    for (auto& column : s->F)
      for (auto& square : column) square = {0, 0, 0, 0};
  }
};

TEST_F(CheckViewTest, EveryCellHasTheClassOfTheCellAndWallCodeTables) {
  // Every code 0-24 on both planes, with square parameters above them.
  uint32_t r = 12345;
  auto next = [&] { return (r = r * 1103515245u + 12345u) >> 16; };
  for (auto& column : s->F)
    for (auto& square : column)
      for (int p = 1; p <= 2; ++p) square[size_t(p)] = float(int(next() % 15) * 100 + int(next() % 25));
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      for (int f = 0; f < 4; ++f)
        for (int c = 0; c < 20; ++c) {
          s->TT[editor::kTTViewCell] = float(c);
          s->TT[editor::kTTViewX] = float(x);
          s->TT[editor::kTTViewY] = float(y);
          s->TT[editor::kTTViewFacing] = float(f);
          editor::CALC(*s, U);
          ASSERT_EQ(U[size_t(c)], expectedClass(s->F, x, y, f, c)) << x << "," << y << " f" << f << " c" << c;
          // The player's evaluation gives the same class.
          ASSERT_EQ(U[size_t(c)], scenario::evaluateViewCell(s->F, {x, y, f}, c).viewClass);
        }
}

// ---- the drawing ----

// The pixels a set of lines (horizontal, vertical or at 45 degrees) and boxes covers.
struct Pixels {
  std::set<std::pair<int, int>> on;
  void line(int x1, int y1, int x2, int y2) {
    const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= n; ++i)
      on.insert({x1 + (x2 > x1 ? i : x2 < x1 ? -i : 0), y1 + (y2 > y1 ? i : y2 < y1 ? -i : 0)});
  }
  void box(int x1, int y1, int x2, int y2) {
    line(x1, y1, x2, y1);
    line(x1, y2, x2, y2);
    line(x1, y1, x1, y2);
    line(x2, y1, x2, y2);
  }
};

Pixels frameOnly() {
  Pixels p;
  p.box(351, 98, 639, 292);
  return p;
}

// The 3-D box shows exactly these pixels in colour 15 and the rest in colour 0.
void expectBox(const Pixels& want) {
  int wrong = 0;
  for (int y = 98; y <= 292; ++y)
    for (int x = 351; x <= 639; ++x) {
      const uint32_t got = con::pixelAt(x, y);
      const uint32_t expected = want.on.count({x, y}) ? kWhite : kBlack;
      if (got != expected && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(CheckViewTest, OnlyTheFrameWhenEverythingIsOpen) {
  openFloor();
  con::fillBox(360, 110, 620, 280, 15);  // an earlier view is erased
  look(5, 5, scenario::kNorth);
  expectBox(frameOnly());
  for (int c = 0; c < 20; ++c) EXPECT_EQ(U[size_t(c)], scenario::kViewOpen) << c;
}

TEST_F(CheckViewTest, ADoorAheadHasItsFaceAndItsDoorAndAHiddenDoorOnlyItsFace) {
  openFloor();
  s->F[5][6][2] = 2;  // the wall north of (5, 5)
  look(5, 5, scenario::kNorth);
  Pixels door = frameOnly();
  door.box(423, 123, 567, 267);
  door.box(447, 147, 543, 267);
  expectBox(door);

  s->F[5][6][2] = 3;
  look(5, 5, scenario::kNorth);
  Pixels hidden = frameOnly();
  hidden.box(423, 123, 567, 267);
  expectBox(hidden);
}

TEST_F(CheckViewTest, AWallFurtherAheadIsDrawnAtItsDepth) {
  openFloor();
  s->F[5][8][2] = 1;  // between (5, 7) and (5, 8): the front wall at depth 2
  look(5, 5, scenario::kNorth);
  Pixels p = frameOnly();
  p.box(477, 177, 513, 213);
  expectBox(p);
  // Facing east from (17, 8), the depth-3 front wraps to the west wall of (1, 8).
  openFloor();
  s->F[1][8][1] = 1;
  look(17, 8, scenario::kEast);
  Pixels q = frameOnly();
  q.box(486, 186, 504, 204);
  expectBox(q);
}

TEST_F(CheckViewTest, AClosedFrontStillShowsTheOuterPartOfASideNeighbour) {
  openFloor();
  s->F[5][6][2] = 1;  // ahead: a wall
  s->F[6][5][1] = 1;  // on the right: a wall
  s->F[6][6][2] = 1;  // the right neighbour's front, hidden behind the right wall
  s->F[4][7][2] = 1;  // the left neighbour's wall one further: seen past the open left
  s->F[5][7][2] = 1;  // behind the closed front: not drawn
  U.fill(9);
  look(5, 5, scenario::kNorth);
  Pixels p = frameOnly();
  p.line(567, 123, 567, 267);
  p.line(567, 123, 592, 98);
  p.line(567, 267, 592, 292);
  p.box(423, 123, 567, 267);
  p.line(387, 159, 423, 159);
  p.line(387, 159, 387, 231);
  p.line(387, 231, 423, 231);
  expectBox(p);
  // The view stops after depth 1: the cells behind it keep what they held.
  for (int c = 10; c < 20; ++c) EXPECT_EQ(U[size_t(c)], 9) << c;
}

// The left neighbour's face one square ahead, seen along both paths, the outer one or
// the inner one.
TEST_F(CheckViewTest, ASideNeighbourShowsThePartItsOpenPathsReveal) {
  openFloor();
  s->F[4][7][2] = 1;  // the left neighbour's front at depth 1
  look(5, 5, scenario::kNorth);
  Pixels both = frameOnly();
  both.box(387, 159, 459, 231);
  expectBox(both);

  s->F[5][5][1] = 1;  // the viewer's left wall closes the outer path
  look(5, 5, scenario::kNorth);
  Pixels inner = frameOnly();
  inner.line(423, 123, 423, 267);
  inner.line(398, 98, 423, 123);
  inner.line(398, 292, 423, 267);
  inner.line(423, 159, 459, 159);
  inner.line(423, 231, 459, 231);
  inner.line(459, 159, 459, 231);
  expectBox(inner);

  s->F[5][5][1] = 0;
  s->F[5][6][1] = 2;  // a door on the left one square ahead closes the inner path
  s->F[4][7][2] = 2;  // and the neighbour's face is a door
  look(5, 5, scenario::kNorth);
  EXPECT_EQ(U[8], scenario::kViewDoor);
  for (auto [x, y] : {std::pair{387, 159}, {387, 231}, {423, 159}, {423, 231}, {399, 171}, {399, 231},
                      {423, 171}, {432, 147}, {459, 231}})
    EXPECT_EQ(con::pixelAt(x, y), kWhite) << x << "," << y;
  // The inner part of the face lies behind the door and is not drawn.
  EXPECT_EQ(con::pixelAt(440, 159), kBlack);
  EXPECT_EQ(con::pixelAt(447, 200), kBlack);
}

TEST_F(CheckViewTest, AOneWayDoorIsADoorFromItsSideAndAWallFromTheOther) {
  openFloor();
  s->F[5][6][2] = 1206;  // code 6, passable northward, under a square parameter
  look(5, 5, scenario::kNorth);
  EXPECT_EQ(U[0], scenario::kViewDoor);
  EXPECT_EQ(con::pixelAt(447, 200), kWhite);
  look(5, 6, scenario::kSouth);
  EXPECT_EQ(U[0], scenario::kViewWall);
  EXPECT_EQ(con::pixelAt(447, 200), kBlack);
  EXPECT_EQ(con::pixelAt(423, 200), kWhite);
  // A one-way transparent wall is open from its side only.
  s->F[5][6][2] = 10;
  look(5, 5, scenario::kNorth);
  EXPECT_EQ(U[0], scenario::kViewOpen);
  look(5, 6, scenario::kSouth);
  EXPECT_EQ(U[0], scenario::kViewWall);
}

TEST_F(CheckViewTest, ASideDoorHasItsDoorLines) {
  openFloor();
  s->F[5][5][1] = 2;  // the viewer's west wall, on its left facing north
  look(5, 5, scenario::kNorth);
  for (auto [x, y] : {std::pair{423, 123}, {423, 267}, {410, 110}, {410, 280}, {369, 106}, {369, 291},
                      {405, 135}, {405, 283}, {369, 200}, {405, 200}})
    EXPECT_EQ(con::pixelAt(x, y), kWhite) << x << "," << y;
}

// ---- the check's screen and keys ----

TEST_F(CheckViewTest, OpeningShowsTheKeyHelpAndFacesNorth) {
  con::printAt(47, 2, "Z - legend");
  con::printAt(0, 23, "P line");
  s->TT[editor::kTTViewFacing] = 2;
  editor::wallCheckView(*s, U, {4, 11});
  EXPECT_EQ(s->TT[editor::kTTViewFacing], 0);
  EXPECT_TRUE(has(12, 23, "コマンド一覧の表示   P Key"));
  EXPECT_TRUE(has(48, 20, "前に進む    ↑ Key  or  ８ Key"));
  EXPECT_TRUE(has(48, 21, "右を向く    → Key  or  ６ Key"));
  EXPECT_TRUE(has(48, 22, "左を向く    ← Key  or  ４ Key"));
  EXPECT_TRUE(has(48, 23, "後を向く    ↓ Key  or  ２ Key"));
  EXPECT_TRUE(has(51, 4, "(暗闇は表示されません)"));
  EXPECT_TRUE(has(54, 1, "北 を向いています"));
  EXPECT_TRUE(has(61, 17, "北"));
  EXPECT_TRUE(has(27, 0, "11    4"));
  EXPECT_EQ(colour(27, 0), 7);
  EXPECT_EQ(colour(54, 1), 6);
  EXPECT_TRUE(has(0, 23, std::string(12, ' ')));
  EXPECT_TRUE(has(47, 2, std::string(32, ' ')));
  EXPECT_EQ(con::pixelAt(24 + 64, 384 - 198), kCyan);
  EXPECT_EQ(con::pixelAt(351, 98), kWhite);

  editor::eraseWallCheck();
  EXPECT_EQ(con::pixelAt(351, 98), kBlack);
  EXPECT_EQ(con::pixelAt(639, 292), kBlack);
}

TEST_F(CheckViewTest, TurnsAndStepsWrapAndAnyOtherKeyChangesNothing) {
  Square cursor{0, 19};
  editor::wallCheckView(*s, U, cursor);
  auto key = [&](int k) {
    con::testing::typeKey(k);
    return editor::wallCheckKeys(*s, U, cursor);
  };
  auto facing = [&] { return int(s->TT[editor::kTTViewFacing]); };

  EXPECT_EQ(key('8'), '8');  // north from y = 19
  EXPECT_EQ(cursor, (Square{0, 0}));
  EXPECT_EQ(con::pixelAt(24, 42), kBlack);
  EXPECT_EQ(con::pixelAt(24, 384), kCyan);
  EXPECT_TRUE(has(27, 0, " 0    0"));

  key(con::kKeyLeft);  // west
  EXPECT_EQ(facing(), 3);
  EXPECT_TRUE(has(54, 1, "西 を向いています"));
  EXPECT_TRUE(has(61, 17, "西"));
  EXPECT_EQ(cursor, (Square{0, 0}));
  key(con::kKeyUp);  // west from x = 0
  EXPECT_EQ(cursor, (Square{19, 0}));
  EXPECT_EQ(con::pixelAt(24, 384), kBlack);
  EXPECT_EQ(con::pixelAt(328, 384), kCyan);

  key('2');  // about: east
  EXPECT_EQ(facing(), 1);
  key('8');  // east from x = 19
  EXPECT_EQ(cursor, (Square{0, 0}));
  key(con::kKeyRight);  // south
  EXPECT_EQ(facing(), 2);
  key('8');  // south from y = 0
  EXPECT_EQ(cursor, (Square{0, 19}));

  for (int i = 0; i < 4; ++i) key('6');
  EXPECT_EQ(facing(), 2);
  for (int i = 0; i < 4; ++i) key('4');
  EXPECT_EQ(facing(), 2);
  key(con::kKeyDown);
  key(con::kKeyDown);
  EXPECT_EQ(facing(), 2);

  const auto before = con::testing::frame();
  const std::string screen = con::testing::screenDump();
  EXPECT_EQ(key('5'), '5');
  EXPECT_EQ(key('q'), 'q');
  EXPECT_EQ(cursor, (Square{0, 19}));
  EXPECT_EQ(facing(), 2);
  EXPECT_EQ(con::testing::frame(), before);
  EXPECT_EQ(con::testing::screenDump(), screen);
}

TEST_F(CheckViewTest, TheViewFollowsAStepThroughAWall) {
  openFloor();
  s->F[3][4][2] = 1;  // between (3, 3) and (3, 4)
  s->F[3][6][2] = 2;  // a door north of (3, 5)
  Square cursor{3, 3};
  editor::wallCheckView(*s, U, cursor);
  EXPECT_EQ(U[0], scenario::kViewWall);
  con::testing::typeKey('8');
  editor::wallCheckKeys(*s, U, cursor);
  EXPECT_EQ(cursor, (Square{3, 4}));
  EXPECT_EQ(U[0], scenario::kViewOpen);
  EXPECT_EQ(U[5], scenario::kViewDoor);
  EXPECT_EQ(con::pixelAt(471, 200), kWhite);  // the door at depth 1
}

}  // namespace
