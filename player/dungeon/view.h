// The dungeon view: the view-cell evaluation CALC, the 3-D pass MAP3D, the redraw of
// the whole dungeon screen and the removal of the square message box.
#pragma once

#include "player/state.h"

namespace player::dungeon {

// The view frame around the 3-D view.
constexpr int kFrameX1 = 5, kFrameY1 = 17, kFrameX2 = 635, kFrameY2 = 413;

// CALC: evaluates view cell TT(10) into U(k) and U(20 + k).
void CALC(State& st);
// Evaluates cell k (sets TT(10) = k first), as the pass and the moves do.
void evaluateCell(State& st, int k);
// MAP3D: the pass over the twenty cells, the status words and the panel box of mode 1.
void MAP3D(State& st);
// The highest night vision among the members able to act.
int partyNightVision(const State& st);
// Whether the party's square is darkness that no strong light reaches.
bool standsInDarkness(const State& st);
// redrawView: clears, frames, draws the view (or the darkness rings) and the panel.
void redrawView(State& st);
// clearMessageBox: erases the square message box and its six text rows.
void clearMessageBox(State& st);

}  // namespace player::dungeon
