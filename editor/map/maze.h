// The maze generator: one dungeon floor carved at random into the current floor planes
// F and settings FS (corridors on the wrapping 20 x 20 grid, small rooms behind doors,
// an up staircase where the carving starts and a down staircase where the first
// corridor ends), and the run that generates every floor of the scenario and writes
// each floor file.
//
// The generator shows nothing and reads no key; its only platform service is the
// random generator (con::rnd), so a fixed seed gives the same floors every time.
#pragma once

#include "editor/state.h"
#include "scenario/view.h"

namespace editor {

// What one call of MAPM hands to the next: the square where its first walk ended. The
// next floor is carved from there, so the down staircase of floor n arrives on the up
// staircase of floor n + 1. A call for floor 1 does not read it.
struct MazeCarry {
  scenario::Square nextStart{};
};

// Generates floor TT(8) (1 to S(28)) into F(0..19, 0..19, 0..3) and FS(0..3), whatever
// they held before, and sets carry.nextStart for the next floor. Floor S(28) gets no
// down staircase. Changes nothing else (not TT, the floor messages or TL).
void MAPM(State& s, MazeCarry& carry);

// The floor prompt's answer 999: for each floor from 1 to S(28) (read once), in
// ascending order, empties the five floor messages, sets TT(8) to the
// floor, generates it and writes its floor file; then sets the floor's row of the
// floor restriction table TL to 0, as the generated floor settings are, so that TL
// agrees with the floors on disk (a later quit compares TL with its saved copy and asks
// for the main-data save). Floor files above S(28) are not touched.
//
// Each file is replaced through the atomic save. When a write cannot be completed the
// error handler says so and leaves for the floor prompt: the floors before it are
// written (with their TL rows 0), that floor and every later one keep their files and
// TL rows as they were.
void generateAllFloors(State& s);

}  // namespace editor
