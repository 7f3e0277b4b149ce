// The floor map: each square draws its own four sides as they can be left from inside
// it, so a one-way wall shows differently on its two sides.
#include "player/dungeon/map.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "player/detail.h"
#include "scenario/view.h"

namespace player::dungeon {

namespace {

using scenario::lowCode;
using scenario::wrapCoord;

int pow10(int j) {
  int p = 1;
  while (j-- > 0) p *= 10;
  return p;
}

bool isAny(int code, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A square takes 16 by 18 pixels, with y growing upward on the screen: y = 19 starts at pixel row
// 36 and y = 0 at 378. The dot is drawn only for visited squares, which tells them apart when the
// whole floor is shown.
void drawSquare(const State& st, int x, int y, bool dot) {
  const int X = 16 * x, Y = 18 * (21 - y);
  if (dot) con::pset(X + 27, Y + 9, 15);
  const int w = lowCode(st.F[x][y][kPlaneWest]);
  // A square stores only its west and south sides. Its east side is the west side of the next
  // square and its north side the south side of the one above, wrapping from 19 to 0 at the edge.
  const int e = lowCode(st.F[wrapCoord(x + 1)][y][kPlaneWest]);
  // Neighbours draw their common side as two separate lines, which lets a one-way wall differ: the
  // east line of x = 3 is at pixel 82, the west line of x = 4 at 83. An open side is drawn in
  // colour 0.
  con::line(X + 19, Y, X + 19, Y + 17, isAny(w, {kWallNone, kWallClearWest, kWallClear}) ? 0 : 15);
  con::line(X + 34, Y, X + 34, Y + 17, isAny(e, {kWallNone, kWallClearEast, kWallClear}) ? 0 : 15);
  if (isAny(w, {kWallDoor, kWallDoorWest})) con::box(X + 19, Y + 14, X + 21, Y + 3, 15);
  if (isAny(e, {kWallDoor, kWallDoorEast})) con::box(X + 32, Y + 14, X + 34, Y + 3, 15);
  const int s = lowCode(st.F[x][y][kPlaneSouth]);
  const int n = lowCode(st.F[x][wrapCoord(y + 1)][kPlaneSouth]);
  con::line(X + 20, Y + 17, X + 35, Y + 17, isAny(s, {kWallNone, kWallClearSouth, kWallClear}) ? 0 : 15);
  con::line(X + 20, Y, X + 35, Y, isAny(n, {kWallNone, kWallClearNorth, kWallClear}) ? 0 : 15);
  if (isAny(s, {kWallDoor, kWallDoorSouth})) con::box(X + 23, Y + 15, X + 31, Y + 17, 15);
  if (isAny(n, {kWallDoor, kWallDoorNorth})) con::box(X + 23, Y, X + 31, Y + 2, 15);
  const char* letter = nullptr;
  switch (lowCode(st.F[x][y][kPlaneSquare])) {
    case kSquareElevator: letter = "E"; break;
    case kSquarePit: letter = "P"; break;
    case kSquareUpStairs: letter = "U"; break;
    case kSquareDownStairs: letter = "D"; break;
    default: break;
  }
  if (letter) con::printAt(2 * x + 3, 21 - y, letter, 6);
}

void report(const State& st, int C, int R, int floor) {
  const auto v = scenario::partyViewer(st.P);
  con::color(6);
  con::printAt(C, R, "地下" + numberText(floor) + "階");
  con::printAt(C, R + 2, "北に" + numberText(v.y));
  con::printAt(C, R + 3, "東に" + numberText(v.x));
  con::printAt(C + 8, R + 4, "の所にいます");
  con::printAt(C, R + 6, st.DX[v.facing] + "を向いています");
}

}  // namespace

// Each value of D packs five floors as decimal digits, the lowest floor in the units. Floor 7
// gives k = 1 and j = 1, so 12030 is read as 1203 % 10 = 3, and any digit but 0 counts as visited.
bool visited(const State& st, int floor, int x, int y) {
  if (floor < 1 || floor > scenario::kFloors) return false;
  const int k = (floor - 1) / 5, j = (floor - 1) % 5;
  return (whole(st.D[x][y][k]) / pow10(j)) % 10 != 0;
}

void markVisited(State& st, int floor, int x, int y) {
  if (floor < 1 || floor > scenario::kFloors) return;
  const int k = (floor - 1) / 5, d = (floor - 1) % 5;
  const int v = whole(st.D[x][y][k]);
  // Splits the number round the digit and puts 1 between: for floor 8 (d = 2), 20513 becomes 20000
  // + 100 + 13 = 20113. For the fifth digit nothing is kept above it, so the result stays below
  // 20000.
  const int upper = d == 4 ? 0 : (v / pow10(d + 1)) * pow10(d + 1);
  st.D[x][y][k] = static_cast<float>(upper + pow10(d) + v % pow10(d));
}

void XMAP(State& st) {
  if (whole(st.FS[kFSLocation]) == 2) return;
  const int floor = whole(st.P[kPPosition] / 100.0);
  const int mode = whole(st.TT[kTTMapVisited]);
  // The place of the report when it is shown alone; with a map it moves to column 54, right of the
  // grid.
  int C = 34, R = 16;
  if (mode != 0) {
    con::cls();
    con::color(6);
    for (int i = 0; i < 20; ++i) {
      con::printAt(0, i + 2, fieldText(19 - i, 2));
      con::printAt(43, i + 2, fieldText(19 - i, 2));
      con::printAt(2 * i + 2, 1, fieldText(i, 2));
      con::printAt(2 * i + 2, 22, fieldText(i, 2));
    }
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        const bool seen = visited(st, floor, x, y);
        if (!seen && mode == 1) continue;
        drawSquare(st, x, y, seen);
      }
    }
    const auto v = scenario::partyViewer(st.P);
    const int X = 16 * v.x, Y = 18 * (21 - v.y);
    // Drawn after the squares so that it covers the dot, which lies at its centre.
    con::fillBox(X + 25, Y + 7, X + 29, Y + 11, 11);
    C = 54;
    R = 8;
  }
  report(st, C, R, floor);
  con::color(4);
  con::printAt(51, 23, "Hit Any Key");
  con::waitKey();
  // The screen is left blank, so the caller has to draw its own view again.
  con::cls();
}

}  // namespace player::dungeon
