// The walls of the floor grid: the mark of one wall drawn by its wall code, the 22 wall
// keys of wall mode with the side and code each one sets, the store of a wall key into
// the cursor square, and the list of facing combinations the message and picture
// dialogs ask for.
//
// Grid geometry: square (x, y) has its row band at Y = 18 x (21 - y) (rows Y to Y + 17);
// its west wall is the vertical line at X = 16x + 19 from Y to Y + 17, its south wall
// the horizontal line at row Y + 17 from 16x + 20 to 16x + 36. Drawing column 20 and
// drawing row 20 repeat the west walls of column 0 and the south walls of row 0 at the
// far edges, because the floor wraps.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "editor/state.h"
#include "scenario/view.h"

namespace editor {

// The sides of a square a wall key sets: the plane numbers of F.
constexpr int kSideWest = 1;
constexpr int kSideSouth = 2;

// Draws the mark of one wall: drawing column x (0-20), drawing row y (0-20) and the
// side (kSideWest or kSideSouth). The code drawn is F(x MOD 20, y MOD 20, side) MOD 100.
// Erases every pixel any mark of that wall could have set first, then draws the mark
// of the code in colour 15 (a south wall whose code has no meaning there: the line in
// colour 7). Changes no table.
void drawWall(const scenario::FloorPlanes& F, int x, int y, int side);

// The south half of drawWall, for a wall code already read.
void drawSouthWall(int x, int y, int wallCode);

// One of the 22 wall keys: its letter (the lower-case letter works too), the row of its
// legend line (at column 47), the side and the code it sets, and its legend text.
struct WallKey {
  char key;
  int row;
  int side;
  int code;
  std::string_view legend;
};
extern const std::array<WallKey, 22> kWallKeys;

// The wall key a key code names, either case; nothing for any other key.
std::optional<WallKey> wallKeyFor(int key);

// The store of a wall key: the code goes into the low two digits of the side's element
// of the cursor square (its square parameter kept), and the wall is drawn again; a west
// wall of column 0 also at drawing column 20, a south wall of row 0 also at drawing row
// 20. While the 3-D check is on, the caller redraws it afterwards (wallCheckRefresh).
void storeWallCode(State& s, scenario::Square cursor, int side, int code);

// Wall mode's legend: the right panel blanked (rows 0-23 from column 47), the legend
// marker, its title at row 1, column 12, the O and Q lines and the 22 wall keys at
// column 47, and the P line at row 23, column 12; all in colour 6.
void showWallLegend();

// The facing-combination question and the list of the 15 combinations in the right
// panel (rows 9-21), in the colour in force; the caller clears the panel first.
void HYOJI3();

}  // namespace editor
