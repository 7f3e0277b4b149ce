// The crossing rule and the view-cell evaluation, checked against tables typed here
// as the floor format and the view define them, on small floors built per test.
#include <gtest/gtest.h>

#include <string>

#include "scenario/view.h"

namespace {

using namespace scenario;

// View classes by their letters: D door, H hidden door, O open, W wall.
int cls(char c) {
  switch (c) {
    case 'D': return kViewDoor;
    case 'H': return kViewHiddenDoor;
    case 'O': return kViewOpen;
    default: return kViewWall;
  }
}

// Wall code -> class when crossed north, east, south, west.
struct CrossingRow {
  int code;
  const char* nesw;
};
constexpr CrossingRow kCrossing[] = {
    {0, "OOOO"},  {1, "WWWW"},  {2, "DDDD"},  {3, "HHHH"},  {4, "WDWW"},  {5, "WWWD"},
    {6, "DWWW"},  {7, "WWDW"},  {8, "WOWW"},  {9, "WWWO"},  {10, "OWWW"}, {11, "WWOW"},
    {12, "WHWW"}, {13, "WWWH"}, {14, "HWWW"}, {15, "WWHW"}, {16, "OOOO"}, {17, "WWWW"},
    {40, "WWWW"}, {99, "WWWW"}, {-2, "WWWW"}, {-16, "WWWW"},
};

int mod20(int v) { return ((v % 20) + 20) % 20; }

// A floor of plain squares with every wall solid, so that the one element a test opens
// is the only one that can give it anything but a wall.
struct Floor {
  FloorPlanes F{};
  explicit Floor(float wall = kWallSolid) {
    for (auto& col : F)
      for (auto& sq : col) sq = {0, wall, wall, 0};
  }
  float& at(int x, int y, int plane) { return F[mod20(x)][mod20(y)][plane]; }
};

TEST(CrossingRule, EveryCodeInEveryDirection) {
  for (const auto& row : kCrossing)
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(crossingClass(row.code, d), cls(row.nesw[d])) << "code " << row.code << " dir " << d;
}

TEST(CrossingRule, WhatTheMoveKeysPass) {
  EXPECT_TRUE(forwardPasses(kViewOpen));
  EXPECT_FALSE(forwardPasses(kViewDoor) || forwardPasses(kViewHiddenDoor) || forwardPasses(kViewWall));
  EXPECT_TRUE(doorKeyPasses(kViewDoor) && doorKeyPasses(kViewHiddenDoor));
  EXPECT_FALSE(doorKeyPasses(kViewOpen) || doorKeyPasses(kViewWall));
}

// The element each cell reads and the square it reports, for a viewer at (x, y) and
// depth d: coordinate = viewer's + coef x d + constant.
struct GeometryRow {
  int facing, lane;
  int wxd, wx, wyd, wy, plane;  // wall element
  int fxd, fx, fyd, fy;         // far square
  int looking;                  // direction the wall is crossed in
};
constexpr GeometryRow kGeometry[] = {
    // north: F(x, y+d+1, 2) ... far squares
    {0, 0, 0, 0, 1, 1, 2, 0, 0, 1, 1, 0},
    {0, 1, 0, -1, 1, 1, 2, 0, -1, 1, 1, 0},
    {0, 2, 0, 1, 1, 1, 2, 0, 1, 1, 1, 0},
    {0, 3, 0, 0, 1, 0, 1, 0, -1, 1, 0, 3},
    {0, 4, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1},
    // east
    {1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1},
    {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
    {1, 2, 1, 1, 0, -1, 1, 1, 1, 0, -1, 1},
    {1, 3, 1, 0, 0, 1, 2, 1, 0, 0, 1, 0},
    {1, 4, 1, 0, 0, 0, 2, 1, 0, 0, -1, 2},
    // south
    {2, 0, 0, 0, -1, 0, 2, 0, 0, -1, -1, 2},
    {2, 1, 0, 1, -1, 0, 2, 0, 1, -1, -1, 2},
    {2, 2, 0, -1, -1, 0, 2, 0, -1, -1, -1, 2},
    {2, 3, 0, 1, -1, 0, 1, 0, 1, -1, 0, 1},
    {2, 4, 0, 0, -1, 0, 1, 0, -1, -1, 0, 3},
    // west
    {3, 0, -1, 0, 0, 0, 1, -1, -1, 0, 0, 3},
    {3, 1, -1, 0, 0, -1, 1, -1, -1, 0, -1, 3},
    {3, 2, -1, 0, 0, 1, 1, -1, -1, 0, 1, 3},
    {3, 3, -1, 0, 0, 0, 2, -1, 0, 0, -1, 2},
    {3, 4, -1, 0, 0, 1, 2, -1, 0, 0, 1, 0},
};

// The one-way door that is a door only in the given direction.
constexpr int kDoorToward[4] = {6, 4, 7, 5};

TEST(ViewCells, EachLaneAtEachDepthFromEveryFacingWrapsAtTheEdges) {
  const Square places[] = {{0, 0}, {19, 19}, {0, 19}, {19, 0}, {17, 1}, {1, 17}, {9, 10}};
  for (const auto& r : kGeometry)
    for (int d = 0; d < 4; ++d)
      for (const auto& p : places) {
        Floor floor;
        const int wx = p.x + r.wxd * d + r.wx, wy = p.y + r.wyd * d + r.wy;
        const int fx = p.x + r.fxd * d + r.fx, fy = p.y + r.fyd * d + r.fy;
        // A parameter in the hundreds changes nothing: only the low two digits count.
        floor.at(wx, wy, r.plane) = 1200 + kDoorToward[r.looking];
        floor.at(fx, fy, 0) = 500 + kSquareMessage;
        const int cell = 5 * d + r.lane;
        const ViewCell got = evaluateViewCell(floor.F, {p.x, p.y, r.facing}, cell);
        EXPECT_EQ(got, (ViewCell{kViewDoor, kSquareMessage}))
            << "facing " << r.facing << " cell " << cell << " at " << p.x << "," << p.y;
      }
}

// Every code on the west side and on the south side of (5, 5), looked at from both
// squares it separates, ahead and to the side; the square behind is reported whatever
// the wall.
TEST(ViewCells, EachWallCodeSeenFromBothSides) {
  struct Look {
    int plane, x, y, facing, cell, crossing;
  };
  constexpr Look looks[] = {
      {1, 4, 5, kEast, 0, kEast},   {1, 4, 5, kNorth, 4, kEast},  {1, 4, 5, kSouth, 3, kEast},
      {1, 5, 5, kWest, 0, kWest},   {1, 5, 5, kNorth, 3, kWest},  {1, 5, 5, kSouth, 4, kWest},
      {2, 5, 4, kNorth, 0, kNorth}, {2, 5, 4, kEast, 3, kNorth},  {2, 5, 4, kWest, 4, kNorth},
      {2, 5, 5, kSouth, 0, kSouth}, {2, 5, 5, kEast, 4, kSouth},  {2, 5, 5, kWest, 3, kSouth},
  };
  for (const auto& row : kCrossing) {
    if (row.code < 0) continue;
    for (const auto& l : looks) {
      Floor floor(kWallNone);
      floor.at(5, 5, l.plane) = 300 + row.code;
      const Square behind = l.crossing == kEast || l.crossing == kNorth ? Square{5, 5}
                            : l.crossing == kWest                       ? Square{4, 5}
                                                                        : Square{5, 4};
      floor.at(behind.x, behind.y, 0) = kSquareAltar;
      const ViewCell got = evaluateViewCell(floor.F, {l.x, l.y, l.facing}, l.cell);
      EXPECT_EQ(got, (ViewCell{cls(row.nesw[l.crossing]), kSquareAltar}))
          << "code " << row.code << " from " << l.x << "," << l.y << " facing " << l.facing;
      EXPECT_EQ(leavingClass(floor.F, {l.x, l.y}, l.crossing), cls(row.nesw[l.crossing]));
    }
  }
}

TEST(ViewCells, OneWayWallsAcrossTheWrappedEdge) {
  Floor floor(kWallNone);
  floor.at(0, 7, 1) = kWallDoorEast;   // between (19, 7) and (0, 7)
  floor.at(3, 0, 2) = kWallDoorNorth;  // between (3, 19) and (3, 0)
  EXPECT_EQ(evaluateViewCell(floor.F, {19, 7, kEast}, 0).viewClass, kViewDoor);
  EXPECT_EQ(evaluateViewCell(floor.F, {0, 7, kWest}, 0).viewClass, kViewWall);
  EXPECT_EQ(evaluateViewCell(floor.F, {3, 19, kNorth}, 0).viewClass, kViewDoor);
  EXPECT_EQ(evaluateViewCell(floor.F, {3, 0, kSouth}, 0).viewClass, kViewWall);
  EXPECT_EQ(leavingClass(floor.F, {19, 7}, kEast), kViewDoor);
  EXPECT_EQ(leavingClass(floor.F, {3, 0}, kSouth), kViewWall);
  EXPECT_EQ(stepFrom({19, 7}, kEast), (Square{0, 7}));
  EXPECT_EQ(stepFrom({3, 0}, kSouth), (Square{3, 19}));
}

// Darkness behind every cell, lit or not by the two lights.
TEST(ViewCells, LightsTurnReachedDarknessInto30) {
  struct Case {
    float unlimited, limited;
    int lastLit;  // the highest cell reported as 30, -1 for none
  };
  constexpr Case cases[] = {
      {20, 0, -1},      // strength 2, range 0
      {21, 0, 4},       // range 1: depth 0 only
      {23, 0, 14},
      {24, 0, 19},      {29, 0, 19},
      {14, 0, -1},      // strength 1 never sees in darkness
      {7023, 0, 14},    // the caster in the thousands plays no part
      {0, 19999, -1},   // a limited light of strength 1
      {0, 20000, -1},   // strength 2, range 0
      {0, 23005, 14},   {0, 23999, 14}, {0, 24001, 19},
      {21, 23000, 14},  // either light is enough
      {24, 21000, 19},
  };
  Floor floor;
  for (auto& col : floor.F)
    for (auto& sq : col) sq[0] = kSquareDarkness;
  for (const auto& c : cases)
    for (int cell = 0; cell < kViewCells; ++cell) {
      const int code = evaluateViewCell(floor.F, {8, 8, kWest}, cell, {c.unlimited, c.limited}).squareCode;
      EXPECT_EQ(code, cell <= c.lastLit ? kSquareLitDarkness : kSquareDarkness)
          << c.unlimited << " " << c.limited << " cell " << cell;
    }
}

TEST(ViewCells, LightChangesNothingButDarknessAndDependsOnTheCell) {
  Floor floor;
  floor.at(4, 6, 0) = kSquareDarkness;  // one ahead and one to the left of (5, 5) facing north
  floor.at(5, 6, 0) = kSquareAntiMagic;
  const Lights range1{21, 0};
  EXPECT_EQ(evaluateViewCell(floor.F, {5, 5, kNorth}, 1, range1).squareCode, kSquareLitDarkness);
  EXPECT_EQ(evaluateViewCell(floor.F, {5, 5, kNorth}, 8, range1).squareCode, kSquareDarkness);
  EXPECT_EQ(evaluateViewCell(floor.F, {5, 5, kNorth}, 0, {29, 29999}).squareCode, kSquareAntiMagic);
}

TEST(ViewCells, NumbersOutsideTheViewAreWalls) {
  Floor floor(kWallNone);
  for (int cell : {-1, 20, 39, 1000})
    EXPECT_EQ(evaluateViewCell(floor.F, {5, 5, kNorth}, cell, {29, 0}), (ViewCell{kViewWall, kSquareFloor}));
}

TEST(ViewCells, PartyRecordGivesViewerAndLights) {
  std::array<float, kPartyRecord> P{};
  P[kPPosition] = 302;  // floor 3, facing south
  P[kPSquare] = 1907;
  P[kPLight] = 5023;
  P[kPLimitedLight] = 24010;
  const Viewer v = partyViewer(P);
  EXPECT_EQ((Square{v.x, v.y}), (Square{19, 7}));
  EXPECT_EQ(v.facing, kSouth);
  const Lights l = partyLights(P);
  EXPECT_EQ(l.unlimited, 5023);
  EXPECT_EQ(l.limited, 24010);

  // A damaged record still names a square of the floor and one of the four facings.
  P[kPPosition] = 306;
  P[kPSquare] = 2525;
  const Viewer w = partyViewer(P);
  EXPECT_EQ((Square{w.x, w.y}), (Square{5, 5}));
  EXPECT_EQ(w.facing, kSouth);
  P[kPSquare] = -1e30f;
  const Viewer z = partyViewer(P);
  EXPECT_TRUE(z.x >= 0 && z.x < 20 && z.y >= 0 && z.y < 20);
}

}  // namespace

namespace {

TEST(RoomClearing, SpreadsOnlyAcrossCodeZeroAndAcrossTheWrap) {
  Floor floor;  // every side a wall
  auto room = [&](int x, int y) -> float& { return floor.at(x, y, kPlaneRoom); };
  for (int x : {0, 1, 2, 3, 4, 5, 19}) room(x, 5) = kRoomGuarded;
  room(1, 5) = 300 + kRoomGuarded;  // a parameter above the state is kept
  room(2, 6) = room(1, 4) = room(2, 8) = kRoomGuarded;
  room(2, 7) = kRoomCorridor;
  for (int x : {0, 1, 2, 3, 5}) floor.at(x, 5, kPlaneWest) = kWallNone;  // 0|1, 1|2, 2|3, 4|5 and 19|0
  floor.at(4, 5, kPlaneWest) = kWallClear;                              // 3|4: transparent, stops it
  floor.at(2, 6, kPlaneSouth) = kWallNone;                              // (2,5) to (2,6)
  floor.at(1, 5, kPlaneSouth) = kWallDoor;                              // (1,4) to (1,5)
  floor.at(2, 7, kPlaneSouth) = floor.at(2, 8, kPlaneSouth) = kWallNone;  // through a corridor

  clearRoomFrom(floor.F, {0, 5});
  for (Square s : {Square{0, 5}, Square{2, 5}, Square{3, 5}, Square{2, 6}, Square{19, 5}})
    EXPECT_EQ(room(s.x, s.y), kRoomCleared) << s.x << "," << s.y;
  EXPECT_EQ(room(1, 5), 300 + kRoomCleared);
  for (Square s : {Square{4, 5}, Square{5, 5}, Square{1, 4}, Square{2, 8}})
    EXPECT_EQ(room(s.x, s.y), kRoomGuarded) << s.x << "," << s.y;
  EXPECT_EQ(room(2, 7), kRoomCorridor);
}

TEST(RoomClearing, ReachesAgainstTheScanOrderAndStartsOnlyOnAGuardedSquare) {
  Floor floor(kWallNone);
  for (int x = 0; x <= 5; ++x) floor.at(x, 10, kPlaneRoom) = kRoomGuarded;
  floor.at(6, 10, kPlaneRoom) = kRoomCleared;
  clearRoomFrom(floor.F, {6, 10});  // already cleared: nothing spreads from it
  EXPECT_EQ(floor.at(5, 10, kPlaneRoom), kRoomGuarded);
  clearRoomFrom(floor.F, {7, 10});  // a corridor
  EXPECT_EQ(floor.at(5, 10, kPlaneRoom), kRoomGuarded);
  clearRoomFrom(floor.F, {5, 10});
  for (int x = 0; x <= 5; ++x) EXPECT_EQ(floor.at(x, 10, kPlaneRoom), kRoomCleared) << x;
}

TEST(RoomClearing, CrossesTheNorthSouthWrapOnlyThroughAnOpenSide) {
  Floor floor;  // every side a wall
  floor.at(7, 0, kPlaneRoom) = floor.at(7, 19, kPlaneRoom) = floor.at(8, 19, kPlaneRoom) = kRoomGuarded;
  floor.at(8, 0, kPlaneRoom) = kRoomGuarded;
  floor.at(7, 0, kPlaneSouth) = kWallNone;  // (7,19) to (7,0) across the wrap
  floor.at(8, 0, kPlaneSouth) = kWallDoor;  // (8,19) to (8,0): a door stops it
  floor.at(8, 19, kPlaneWest) = kWallNone;  // (7,19) to (8,19)
  clearRoomFrom(floor.F, {7, 0});
  EXPECT_EQ(floor.at(7, 19, kPlaneRoom), kRoomCleared);
  EXPECT_EQ(floor.at(8, 19, kPlaneRoom), kRoomCleared);
  EXPECT_EQ(floor.at(8, 0, kPlaneRoom), kRoomGuarded);
}

}  // namespace
