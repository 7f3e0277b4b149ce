/*
 * Turns wall codes into pixels on the floor grid and typed letters into wall codes. In wall mode a
 * key goes through wallKeyFor, whose entry gives storeWallCode a side and a code; that writes F
 * and then has the wall drawn from F. drawWall picks the vertical or the horizontal painter, and
 * both erase before they draw, so a wall can be repainted in place when its code changes.
 * kWallKeys serves the key lookup and the legend alike, which keeps the two in step.
 */
#include "editor/map/wall_symbols.h"


#include <string>

#include "console/console.h"
#include "scenario/codes.h"
#include "scenario/digits.h"

namespace editor {

namespace {

constexpr int kInk = 15;
constexpr int kOddInk = 7;  // a south wall whose code means nothing on a south side

void westWall(int x, int y, int code) {
  const int X = 16 * x + 19, Y = 18 * (21 - y);
  // Clears room for the largest mark (rows 4-13, two pixels either side of the line). The line
  // spans rows 0-17, so it needs an erase of its own. A mark reaching outside this box would leave
  // pixels behind when the code changes.
  con::fillBox(X - 2, Y + 3, X + 2, Y + 14, 0);
  con::line(X, Y, X, Y + 17, 0);
  auto full = [&] { con::line(X, Y, X, Y + 17, kInk); };
  auto mark = [&](int x1, int y1, int x2, int y2) { con::box(X + x1, Y + y1, X + x2, Y + y2, kInk); };
  using namespace scenario;
  switch (code) {
    case kWallNone: break;
    case kWallDoor: full(); mark(-2, 4, 2, 13); break;
    // A hidden door is three pixels across where a door is five; the one-way forms keep one half,
    // line included.
    case kWallHiddenDoor: full(); mark(-1, 4, 1, 13); break;
    // A one-way mark lies on the side from which the wall can be crossed.
    case kWallDoorEast: full(); mark(-2, 4, 0, 13); break;
    case kWallDoorWest: full(); mark(0, 4, 2, 13); break;
    case kWallClearEast:
      con::line(X, Y + 4, X, Y + 13, kInk);
      mark(-2, 6, -1, 11);
      break;
    case kWallClearWest:
      con::line(X, Y + 4, X, Y + 13, kInk);
      mark(1, 6, 2, 11);
      break;
    case kWallHiddenEast: full(); mark(-1, 4, 0, 13); break;
    case kWallHiddenWest: full(); mark(0, 4, 1, 13); break;
    case kWallClear:
      con::line(X, Y + 1, X, Y + 4, kInk);
      con::line(X, Y + 7, X, Y + 10, kInk);
      con::line(X, Y + 13, X, Y + 16, kInk);
      break;
    default: full(); break;  // a wall, and codes that mean nothing on a west side
  }
}

}  // namespace

void drawSouthWall(int x, int y, int code) {
  // For square (3, 2) X0 is 48 and Y0 is 342: the line is row 359, columns 68 to 84. Column 83
  // also belongs to the west wall of square (4, 2) and column 84 to its south wall, so the wall
  // drawn last decides those pixels.
  const int X0 = 16 * x, Y0 = 18 * (21 - y);
  con::fillBox(X0 + 23, Y0 + 15, X0 + 31, Y0 + 19, 0);
  con::line(X0 + 20, Y0 + 17, X0 + 36, Y0 + 17, 0);
  auto full = [&](int colour = kInk) { con::line(X0 + 20, Y0 + 17, X0 + 36, Y0 + 17, colour); };
  auto mark = [&](int x1, int y1, int x2, int y2) { con::box(X0 + x1, Y0 + y1, X0 + x2, Y0 + y2, kInk); };
  using namespace scenario;
  switch (code) {
    case kWallNone: break;
    case kWallSolid: full(); break;
    case kWallDoor: full(); mark(23, 15, 31, 19); break;
    case kWallHiddenDoor: full(); mark(23, 16, 31, 18); break;
    // Below the line for the codes crossed northward, above it for those crossed southward.
    case kWallDoorNorth: full(); mark(23, 17, 31, 19); break;
    case kWallDoorSouth: full(); mark(23, 15, 31, 17); break;
    case kWallClearNorth:
      con::line(X0 + 23, Y0 + 17, X0 + 31, Y0 + 17, kInk);
      mark(25, 18, 29, 19);
      break;
    case kWallClearSouth:
      con::line(X0 + 23, Y0 + 17, X0 + 31, Y0 + 17, kInk);
      mark(25, 15, 29, 16);
      break;
    case kWallHiddenNorth: full(); mark(23, 17, 31, 18); break;
    case kWallHiddenSouth: full(); mark(23, 16, 31, 17); break;
    case kWallClear:
      con::line(X0 + 20, Y0 + 17, X0 + 23, Y0 + 17, kInk);
      con::line(X0 + 26, Y0 + 17, X0 + 29, Y0 + 17, kInk);
      con::line(X0 + 32, Y0 + 17, X0 + 35, Y0 + 17, kInk);
      break;
    // Solid walls have their own case above, unlike in westWall, because this colour marks codes
    // such as the eastward and westward ones.
    default: full(kOddInk); break;
  }
}

void drawWall(const scenario::FloorPlanes& F, int x, int y, int side) {
  // Only the lookup wraps: x = 20 reads column 0 but is drawn at X = 339.
  const int code = scenario::lowCode(F[size_t(scenario::wrapCoord(x))][size_t(scenario::wrapCoord(y))][size_t(side)]);
  if (side == kSideSouth)
    drawSouthWall(x, y, code);
  else
    westWall(x, y, code);
}

// One-way codes for east and west go with side 1, those for north and south with side 2. wallMode
// looks a key up here before its own commands, so an entry for O, P or Q would hide that command.
const std::array<WallKey, 22> kWallKeys{{
    {'Z', 2, 1, 0, "Z - 何も無い（左を修正）"},
    {'X', 3, 2, 0, "X - 何も無い（下を修正）"},
    {'C', 4, 1, 1, "C - 壁（左を修正）"},
    {'V', 5, 2, 1, "V - 壁（下を修正）"},
    {'R', 6, 1, 2, "R - ドア（左を修正）"},
    {'D', 7, 2, 2, "D - ドア（下を修正）"},
    {'B', 8, 1, 3, "B - 隠しドア（左を修正）"},
    {'N', 9, 2, 3, "N - 隠しドア（下を修正）"},
    {'E', 10, 1, 4, "E - 一方通行のドア（東へ）"},
    {'W', 11, 1, 5, "W - 一方通行のドア（西へ）"},
    {'A', 12, 2, 6, "A - 一方通行のドア（北へ）"},
    {'S', 13, 2, 7, "S - 一方通行のドア（南へ）"},
    {'Y', 14, 1, 8, "Y - 一方通行の透明壁（東へ）"},
    {'T', 15, 1, 9, "T - 一方通行の透明壁（西へ）"},
    {'F', 16, 2, 10, "F - 一方通行の透明壁（北へ）"},
    {'G', 17, 2, 11, "G - 一方通行の透明壁（南へ）"},
    {'I', 18, 1, 12, "I - 一方通行の隠しドア（東へ）"},
    {'U', 19, 1, 13, "U - 一方通行の隠しドア（西へ）"},
    {'H', 20, 2, 14, "H - 一方通行の隠しドア（北へ）"},
    {'J', 21, 2, 15, "J - 一方通行の隠しドア（南へ）"},
    {'K', 22, 1, 16, "K - 通行自由の透明壁（左を修正）"},
    {'L', 23, 2, 16, "L - 通行自由の透明壁（下を修正）"},
}};

std::optional<WallKey> wallKeyFor(int key) {
  // The lower-case test holds only for capital letters in the table: 'Z' (90) also matches 122.
  for (const WallKey& k : kWallKeys)
    if (key == k.key || key == k.key - 'A' + 'a') return k;
  return std::nullopt;
}

void storeWallCode(State& s, scenario::Square cursor, int side, int code) {
  const int x = scenario::wrapCoord(cursor.x), y = scenario::wrapCoord(cursor.y);
  // Stored before drawing, since drawWall reads the code back from F. An element of 1302 given
  // code 1 becomes 1301.
  scenario::setPair(s.F[size_t(x)][size_t(y)][size_t(side)], 0, code);
  drawWall(s.F, x, y, side);
  // For square (0, 0) the west wall appears at X = 19 and 339, the south wall at rows 395 and 35.
  if (side == kSideWest && x == 0) drawWall(s.F, 20, y, side);
  if (side == kSideSouth && y == 0) drawWall(s.F, x, 20, side);
}

void showWallLegend() {
  for (int row = 0; row <= 23; ++row) con::printAt(47, row, std::string(32, ' '));
  // What the cursor marker looks like, in front of the title.
  con::fillBox(82, 23, 88, 29, 11);
  con::color(6);
  con::printAt(12, 1, "- 変更箇所(カーソルキーで移動)");
  con::printAt(47, 0, "O - MENU に戻る(他の項目の変更)");
  con::printAt(47, 1, "Q - この階の修正終了(ＳＡＶＥ)");
  for (const WallKey& k : kWallKeys) con::printAt(47, k.row, std::string(k.legend));
  con::printAt(12, 23, "３Ｄ表示の確認は  P Key   ");
}

// Prints only; reading the answer is left to the caller. The numbers run from all four facings
// through single ones (2-5), neighbouring pairs (6-9) and opposite pairs (10-11) to triples
// (12-15).
void HYOJI3() {
  struct Line {
    int col, row;
    const char* text;
  };
  static constexpr Line kLines[] = {
      {47, 9, "どの方向を向いている時に"},
      {45, 10, "表示しますか ?"},
      {53, 12, "Input 1 - 15"},
      {49, 14, "1  全方向　　 9　西と北"},
      {49, 15, "2  北        10  北と南"},
      {49, 16, "3  東        11  東と西"},
      {49, 17, "4  南        12  北と東と南"},
      {49, 18, "5  西        13  東と南と西"},
      {49, 19, "6  北と東    14  南と西と北"},
      {49, 20, "7  東と南    15  西と北と東"},
      {49, 21, "8  南と西"},
  };
  for (const Line& l : kLines) con::printAt(l.col, l.row, l.text);
}

}  // namespace editor
