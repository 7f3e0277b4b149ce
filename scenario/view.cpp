#include "scenario/view.h"

#include "scenario/basic.h"
#include "scenario/digits.h"

namespace scenario {

namespace {

struct Step {
  int dx, dy;
};
// One step ahead for each facing; one step to the right is one step ahead of the
// facing turned right.
constexpr std::array<Step, kFacings> kAhead{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};

// A one-way code's direction is the facing in which it can be crossed; each row holds
// the codes of one view class for the directions north, east, south, west.
constexpr int kOneWayDoor[kFacings] = {kWallDoorNorth, kWallDoorEast, kWallDoorSouth, kWallDoorWest};
constexpr int kOneWayHidden[kFacings] = {kWallHiddenNorth, kWallHiddenEast, kWallHiddenSouth,
                                         kWallHiddenWest};
constexpr int kOneWayClear[kFacings] = {kWallClearNorth, kWallClearEast, kWallClearSouth,
                                        kWallClearWest};

// A value far outside the floor (a damaged party record) must not overflow on the way to
// its wrap.
int wholeCoord(double v) {
  if (!(v > -1e9 && v < 1e9)) return 0;
  return static_cast<int>(INT(v));
}

}  // namespace

Square stepFrom(Square s, int direction) {
  const Step a = kAhead[wrapFacing(direction)];
  return {wrapCoord(s.x + a.dx), wrapCoord(s.y + a.dy)};
}

Square offsetFrom(Square s, int facing, int ahead, int right) {
  const Step a = kAhead[wrapFacing(facing)];
  const Step r = kAhead[wrapFacing(facing + 1)];
  return {wrapCoord(s.x + ahead * a.dx + right * r.dx), wrapCoord(s.y + ahead * a.dy + right * r.dy)};
}

WallRef wallBetween(Square s, int direction) {
  switch (wrapFacing(direction)) {
    case kNorth: return {wrapCoord(s.x), wrapCoord(s.y + 1), kPlaneSouth};
    case kEast: return {wrapCoord(s.x + 1), wrapCoord(s.y), kPlaneWest};
    case kSouth: return {wrapCoord(s.x), wrapCoord(s.y), kPlaneSouth};
    default: return {wrapCoord(s.x), wrapCoord(s.y), kPlaneWest};
  }
}

int lowCode(float element) { return pair(element, 0); }

int crossingClass(int wallCode, int direction) {
  const int d = wrapFacing(direction);
  if (wallCode == kWallDoor || wallCode == kOneWayDoor[d]) return kViewDoor;
  if (wallCode == kWallHiddenDoor || wallCode == kOneWayHidden[d]) return kViewHiddenDoor;
  if (wallCode == kWallNone || wallCode == kWallClear || wallCode == kOneWayClear[d]) return kViewOpen;
  return kViewWall;
}

int leavingClass(const FloorPlanes& F, Square s, int direction) {
  const WallRef w = wallBetween(s, direction);
  return crossingClass(lowCode(F[w.x][w.y][w.plane]), direction);
}

void clearRoomFrom(FloorPlanes& F, Square s) {
  float& start = F[wrapCoord(s.x)][wrapCoord(s.y)][kPlaneRoom];
  if (lowCode(start) != kRoomGuarded) return;
  setPair(start, 0, kRoomCleared);
  // The floor wraps, and so do its rooms: the generator carves rooms across the edges,
  // so a room joined across the wrap clears as one room.
  auto cleared = [&](int x, int y) { return lowCode(F[wrapCoord(x)][wrapCoord(y)][kPlaneRoom]) == kRoomCleared; };
  auto noWall = [&](int x, int y, int plane) { return lowCode(F[wrapCoord(x)][wrapCoord(y)][plane]) == kWallNone; };
  for (bool changed = true; changed;) {
    changed = false;
    for (int x = 0; x < kMapSize; ++x)
      for (int y = 0; y < kMapSize; ++y) {
        float& room = F[x][y][kPlaneRoom];
        if (lowCode(room) != kRoomGuarded) continue;
        const bool joined = (noWall(x, y, kPlaneWest) && cleared(x - 1, y)) ||
                            (noWall(x + 1, y, kPlaneWest) && cleared(x + 1, y)) ||
                            (noWall(x, y, kPlaneSouth) && cleared(x, y - 1)) ||
                            (noWall(x, y + 1, kPlaneSouth) && cleared(x, y + 1));
        if (joined) {
          setPair(room, 0, kRoomCleared);
          changed = true;
        }
      }
  }
}

Viewer partyViewer(const std::array<float, kPartyRecord>& P) {
  // A facing outside 0-3 would come only from a damaged record; it is taken modulo 4
  // rather than read past the facing tables.
  return {wrapCoord(wholeCoord(P[kPSquare] / 100.0)), wrapCoord(pair(P[kPSquare], 0)),
          wrapFacing(pair(P[kPPosition], 0))};
}

Lights partyLights(const std::array<float, kPartyRecord>& P) {
  return {P[kPLight], P[kPLimitedLight]};
}

CellGeometry viewCellGeometry(const Viewer& v, int cell) {
  const int depth = cell / kViewLanes, lane = cell % kViewLanes;
  const int f = wrapFacing(v.facing);
  const Square at{wrapCoord(v.x), wrapCoord(v.y)};
  Square near = offsetFrom(at, f, depth, 0);
  int direction = f;
  switch (lane) {
    case kLaneLeftAhead: near = offsetFrom(at, f, depth, -1); break;
    case kLaneRightAhead: near = offsetFrom(at, f, depth, 1); break;
    case kLaneLeft: direction = wrapFacing(f + 3); break;
    case kLaneRight: direction = wrapFacing(f + 1); break;
    default: break;
  }
  return {wallBetween(near, direction), direction, stepFrom(near, direction)};
}

bool lightReaches(const Lights& light, int cell) {
  // A light of range r reaches the cells of depths 0 to r - 1; only a light of
  // strength 2 or more sees in darkness.
  const bool unlimited = digit(light.unlimited, 1) >= 2 && cell <= 5 * digit(light.unlimited, 0) - 1;
  const bool limited = light.limited >= 20000 && cell <= 5 * digit(light.limited, 3) - 1;
  return unlimited || limited;
}

ViewCell evaluateViewCell(const FloorPlanes& F, const Viewer& v, int cell, const Lights& light) {
  if (cell < 0 || cell >= kViewCells) return {kViewWall, kSquareFloor};
  const CellGeometry g = viewCellGeometry(v, cell);
  ViewCell out;
  out.viewClass = crossingClass(lowCode(F[g.wall.x][g.wall.y][g.wall.plane]), g.direction);
  out.squareCode = lowCode(F[g.far.x][g.far.y][kPlaneSquare]);
  if (out.squareCode == kSquareDarkness && lightReaches(light, cell)) out.squareCode = kSquareLitDarkness;
  return out;
}

}  // namespace scenario
