// Wall mode's 3-D check: a small wire-frame first-person view of the walls around the
// grid cursor's square, drawn in the box (351,98)-(639,292) at the right of the floor
// grid, with the facing texts around it and the keys that turn the viewer and step it
// through the floor.
//
// The view cells, their classes and the crossing rule are the player's (scenario/
// view.h): a square, facing and walls give the same classes in both programs. Only
// the drawing is the editor's own: its geometry, no darkness and no light limit.
//
// Wall mode owns the check: it keeps the view cells U, switches the check on with
// wallCheckView, reads keys through wallCheckKeys while it is on, calls
// wallCheckRefresh after every wall it sets while it is on, and erases the view with
// eraseWallCheck when the check goes off.
#pragma once

#include <array>

#include "editor/state.h"
#include "scenario/view.h"

namespace editor {

// Slots of the argument block the check hands to XMAP and CALC.
constexpr int kTTViewCell = 10;    // the cell CALC classifies, 0-19
constexpr int kTTViewX = 11;       // the viewer's square, x east 0-19
constexpr int kTTViewY = 12;       // and y north 0-19
constexpr int kTTViewFacing = 13;  // the check's facing, 0 north ... 3 west

// The view cells U: U(c) the view class of cell c (0-19); element 20 is not used here.
using ViewCells = std::array<float, 21>;

// The 3-D box, in window pixels.
constexpr int kCheckLeft = 351, kCheckTop = 98, kCheckRight = 639, kCheckBottom = 292;

// U(TT(10)) = the view class of cell TT(10) seen from (TT(11), TT(12)) facing TT(13).
void CALC(State& s, ViewCells& U);

// Outlines the 3-D box, clears its inside and draws the walls seen from (TT(11), TT(12))
// facing TT(13) over four depths. Overwrites TT(10) and U(0..19); draws nothing else.
void XMAP(State& s, ViewCells& U);

// The marker of the grid cursor's square, a filled 7 x 7 box at pixel (24 + 16x,
// 384 - 18y): drawn in colour 11, erased in colour 0.
void drawCursorMarker(scenario::Square cursor, int colour = 11);

// Switches the check on at the cursor square: faces north, replaces the right panel's
// key legend and wall mode's P line by the check's key help and draws the first view.
void wallCheckView(State& s, ViewCells& U, scenario::Square cursor);

// Redraws the facing texts (row 1 from column 54, row 17 at column 61), the cursor
// marker, the view, and the coordinates line of the inspection line.
void wallCheckRefresh(State& s, ViewCells& U, scenario::Square cursor);

// Waits for one key. A turn key ("4"/left arrow, "6"/right arrow, "2"/down arrow) turns
// the viewer and redraws; the step key ("8"/up arrow) moves the cursor one square in
// the facing, through any wall, wrapping at the edges, and redraws. Any other key
// changes nothing and draws nothing. Returns the key read, for wall mode's dispatch.
int wallCheckKeys(State& s, ViewCells& U, scenario::Square& cursor);

// Erases the view when the check goes off: the 3-D box filled with colour 0.
void eraseWallCheck();

// The facing sentence of row 1: the facing name and " を向いています".
std::string facingSentence(const State& s, int facing);

}  // namespace editor
