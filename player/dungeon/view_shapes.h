// The view's shapes as data: every primitive of every view cell, tagged with the
// variant it belongs to. The drawing pass decides which variant a cell shows; the
// table says what that variant is made of, in drawing order.
#pragma once

#include <array>
#include <span>

#include "scenario/view.h"

namespace player::dungeon {

// What a primitive draws: a line, a box outline, a filled box or a border fill from
// (x1, y1) bounded by its colour.
enum class Prim : unsigned char { Line, Box, FillBox, Paint };

// The variant a primitive belongs to. Lanes 1 and 2 beyond the nearest row come in
// three extents: the whole face, the outer part (seen from the side) and the inner
// part (seen straight on).
enum class Part : unsigned char {
  Dark, Outline, Door,
  DarkWhole, DarkOuter, DarkInner,
  OutlineWhole, OutlineOuter, OutlineInner,
  DoorWhole, DoorOuter, DoorInner,
};

struct Shape {
  Part part;
  Prim prim;
  short x1, y1, x2, y2;
  unsigned char colour;
};

// The primitives of each cell, in drawing order.
const std::array<std::span<const Shape>, scenario::kViewCells>& cellShapes();

// Draws the primitives of one variant of a cell.
void drawPart(int cell, Part part);

}  // namespace player::dungeon
