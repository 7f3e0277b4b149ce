// The floor as a party sees and crosses it: the wrap at the edges, where each wall is
// stored, the crossing rule that turns a wall code and a direction into a view class,
// and the evaluation of the twenty view cells in front of a viewer. The player's walk,
// its 3-D view and floor map and the editor's 3-D check all read the floor through
// these, so a wall looks and behaves the same everywhere. Nothing here draws.
#pragma once

#include <array>

#include "scenario/codes.h"
#include "scenario/tables.h"

namespace scenario {

using FloorPlanes = Cube<float, kMapSize, kMapSize, 4>;  // F(x, y, plane)

// A coordinate reduced into 0-19: the floor wraps at every edge.
constexpr int wrapCoord(int v) {
  const int r = v % kMapSize;
  return r < 0 ? r + kMapSize : r;
}
// A facing or direction reduced into 0-3.
constexpr int wrapFacing(int f) {
  const int r = f % kFacings;
  return r < 0 ? r + kFacings : r;
}

struct Square {
  int x = 0, y = 0;
  friend bool operator==(const Square&, const Square&) = default;
};

// One step in a direction (0 north = y + 1, 1 east = x + 1, 2 south, 3 west), and the
// square a steps ahead and b steps to the right of a square facing f; both wrapped.
Square stepFrom(Square s, int direction);
Square offsetFrom(Square s, int facing, int ahead, int right);

// The plane element that holds the wall between a square and its neighbour in a
// direction: a square keeps only its own west (plane 1) and south (plane 2) walls, so
// its east wall is its east neighbour's west wall and its north wall its north
// neighbour's south wall.
struct WallRef {
  int x = 0, y = 0, plane = kPlaneWest;
  friend bool operator==(const WallRef&, const WallRef&) = default;
};
WallRef wallBetween(Square s, int direction);

// The low two digits of a plane element: its square code, wall code or room state.
// The hundreds and above hold a square parameter none of these look at.
int lowCode(float element);

// The crossing rule: the view class (kViewDoor, kViewHiddenDoor, kViewOpen, kViewWall)
// of a wall code crossed in a direction. Codes outside 0-16 are walls from every side.
int crossingClass(int wallCode, int direction);

// What the two kinds of move key may pass: the forward key only an open wall, the
// door keys only a door or a hidden door.
constexpr bool forwardPasses(int viewClass) { return viewClass == kViewOpen; }
constexpr bool doorKeyPasses(int viewClass) {
  return viewClass == kViewDoor || viewClass == kViewHiddenDoor;
}

// The class of leaving square s across its edge in a direction: the move rule for the
// square ahead, and the edge the floor map draws.
int leavingClass(const FloorPlanes& F, Square s, int direction);

// Room clearing after a won fight on square s: a room square not yet cleared becomes
// cleared (its parameter kept), and then every guarded room square next to a cleared
// one across a side of wall code 0 exactly is cleared too, until nothing changes. Any
// other code stops it, the transparent wall 16 included. The floor's edges wrap, so the
// clearing crosses them as a move does (between x = 19 and 0, y = 19 and 0). Nothing
// happens when s is no guarded room square.
void clearRoomFrom(FloorPlanes& F, Square s);

// ---- view cells --------------------------------------------------------------------
// Cell k = 5 x depth + lane, depth 0-3 counted in squares straight ahead of the viewer.
constexpr int kViewCells = 20;
constexpr int kViewDepths = 4;
constexpr int kViewLanes = 5;
constexpr int kLaneAhead = 0;       // the wall across the far side of the depth square
constexpr int kLaneLeftAhead = 1;   // the same wall of its left neighbour
constexpr int kLaneRightAhead = 2;  // and of its right neighbour
constexpr int kLaneLeft = 3;        // the depth square's own left wall
constexpr int kLaneRight = 4;       // and its right wall
constexpr int viewCell(int depth, int lane) { return kViewLanes * depth + lane; }

struct Viewer {
  int x = 0, y = 0, facing = kNorth;
};

// The light effects that can make darkness visible: P(11) and P(18) as they stand.
struct Lights {
  double unlimited = 0;  // caster x 1000 + strength x 10 + range
  double limited = 0;    // strength x 10000 + range x 1000 + steps left
};

// Where the party stands and what lights it, read from the party record.
Viewer partyViewer(const std::array<float, kPartyRecord>& P);
Lights partyLights(const std::array<float, kPartyRecord>& P);

// Which wall a view cell looks at, in which direction the viewer would cross it, and
// the square behind it.
struct CellGeometry {
  WallRef wall;
  int direction = kNorth;
  Square far;
};
CellGeometry viewCellGeometry(const Viewer& v, int cell);

// Whether a light that sees in darkness reaches a view cell.
bool lightReaches(const Lights& light, int cell);

// One evaluated view cell: U(k) and U(20 + k) of the player's view cells.
struct ViewCell {
  int viewClass = kViewWall;
  int squareCode = kSquareFloor;
  friend bool operator==(const ViewCell&, const ViewCell&) = default;
};

// The view class of cell k's wall and the square code behind it, darkness that a light
// reaches reported as kSquareLitDarkness. The editor's check passes no lights and reads
// the class only. A number outside 0-19 is no cell: it reads as a wall with nothing
// behind it.
ViewCell evaluateViewCell(const FloorPlanes& F, const Viewer& v, int cell, const Lights& light = {});

}  // namespace scenario
