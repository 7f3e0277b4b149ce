// The floor map screen XMAP and its position report.
#pragma once

#include "player/state.h"

namespace player::dungeon {

// XMAP: TT(29) 0 the position report alone, 1 the map of the visited squares, other
// values the map of every square. Shows nothing on a floor whose FS(1) is 2.
void XMAP(State& st);

// Whether square (x, y) of floor f has been stood on (its auto-map digit).
bool visited(const State& st, int floor, int x, int y);
// Sets that digit to 1, keeping the other floors' digits.
void markVisited(State& st, int floor, int x, int y);

}  // namespace player::dungeon
