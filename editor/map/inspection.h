// The square inspection line: after every move of the grid cursor (and every refresh of
// wall mode's 3-D check) the cursor's coordinates on row 0 and, in floor mode, a
// one-line description of the square on row 23: where a staircase, warp, chute or
// elevator leads, which monster waits there and what it leaves, which item lies there
// and at what price, what an altar takes and gives, which message, picture, trap or
// effect the square carries, and to which facings a message or picture shows.
#pragma once

#include <string>

#include "editor/state.h"
#include "scenario/view.h"

namespace editor {

// The map editor's modes, as its mode flag holds them.
constexpr int kMapModeFloor = 0;
constexpr int kMapModeWall = 1;
constexpr int kMapModeRoom = 2;

// Prints the coordinates of `cursor` at row 0, column 27 (north first) in colour 7; in
// floor mode also blanks row 23 from column 5 to 46 and describes the square of the
// current floor (s.currentFloor) under the cursor there. Ends by drawing the cursor
// marker and leaves text colour 6. Reads F, IX, MX, MSX and the name tables only.
//
// A parameter that names nothing in its table (a monster beyond 120, an item outside
// 1-120, a message outside 1-5, a fountain effect outside 1-14, a negative value) is
// shown as its number in the number form and looks nothing up.
void showSquareInfo(const State& s, scenario::Square cursor, int mode);

// The text of a stored facing combination (the combination minus 1, 0-14): "全方向",
// "北", ..., "西と北と東". A value outside 0-14 names no combination: the combination
// (the value plus 1) is shown as its number in the number form.
std::string facingCombinationText(const State& s, long stored);

// The text of fountain effect 1-14 ("体力度が変化する" ... "状態が変化する").
std::string fountainEffectText(const State& s, long effect);

}  // namespace editor
