// The shapes of the twenty view cells, one row per primitive, in drawing order.
// Generated once from the view's geometry and kept as data: the drawing pass picks
// a cell's variant and draws that variant's rows, so no coordinate lives in code.
#include "player/dungeon/view_shapes.h"

namespace player::dungeon {

// Builds the shape tables of all cells and hands out one span per cell, indexed by cell number.
// Cells come in rows of five: the face straight ahead, its left and right neighbours, then the
// left and right side walls. Each row is half the size of the one before: the front faces are 288,
// 144, 72 and 36 pixels wide, all centred on (320, 215). A Dark fill stays one pixel inside its
// white outline, so either can be drawn without touching the other. The order of rows within a
// variant matters, because a Paint needs its closed border drawn first.
const std::array<std::span<const Shape>, scenario::kViewCells>& cellShapes() {
  static constexpr Shape c0[] = {
      {Part::Dark, Prim::FillBox, 177, 72, 463, 358, 1},
      {Part::Outline, Prim::Box, 176, 71, 464, 359, 15},
      {Part::Door, Prim::Box, 224, 119, 416, 359, 15},
  };
  // The left neighbour of cell 0 is cut off at x = 5, the left edge of the view frame. An uncut
  // face would run from -112 to 176, so only its right part is kept, and the door is cut at the
  // same edge.
  static constexpr Shape c1[] = {
      {Part::Dark, Prim::FillBox, 6, 72, 175, 358, 1},
      {Part::Outline, Prim::Box, 5, 71, 176, 359, 15},
      {Part::Door, Prim::Box, 5, 119, 128, 359, 15},
  };
  // Cell 1 mirrored about x = 320, each x becoming 640 - x: the edges 5 and 176 turn into 635 and
  // 464. The cut is now at the frame's right edge.
  static constexpr Shape c2[] = {
      {Part::Dark, Prim::FillBox, 465, 72, 634, 358, 1},
      {Part::Outline, Prim::Box, 464, 71, 635, 359, 15},
      {Part::Door, Prim::Box, 512, 119, 635, 359, 15},
  };
  // A side wall is no rectangle, so its dark area is six border lines in colour 1 followed by a
  // Paint from (170, 115). The lines must share their end points and come before the Paint; a gap
  // would let the fill run out into the view. Paint rows use only the first point, so their second
  // point is zero. The outline has no top or bottom line, as the wall runs on out of sight there.
  static constexpr Shape c3[] = {
      {Part::Dark, Prim::Line, 33, 22, 33, 408, 1},
      {Part::Dark, Prim::Line, 175, 72, 175, 358, 1},
      {Part::Dark, Prim::Line, 127, 22, 175, 72, 1},
      {Part::Dark, Prim::Line, 127, 408, 175, 358, 1},
      {Part::Dark, Prim::Line, 33, 22, 127, 22, 1},
      {Part::Dark, Prim::Line, 33, 408, 127, 408, 1},
      {Part::Dark, Prim::Paint, 170, 115, 0, 0, 1},
      {Part::Outline, Prim::Line, 32, 21, 32, 409, 15},
      {Part::Outline, Prim::Line, 176, 71, 176, 359, 15},
      {Part::Outline, Prim::Line, 126, 21, 176, 71, 15},
      {Part::Outline, Prim::Line, 126, 409, 176, 359, 15},
      {Part::Door, Prim::Line, 68, 37, 68, 407, 15},
      {Part::Door, Prim::Line, 140, 95, 140, 391, 15},
      {Part::Door, Prim::Line, 68, 37, 140, 95, 15},
  };
  // The right side wall, built like cell 3. Its lower corner is at (515, 408) in both lines that
  // meet there; move one of them and the other has to follow, or the fill from (540, 115) leaks.
  static constexpr Shape c4[] = {
      {Part::Dark, Prim::Line, 607, 22, 607, 408, 1},
      {Part::Dark, Prim::Line, 465, 72, 465, 358, 1},
      {Part::Dark, Prim::Line, 465, 72, 513, 22, 1},
      {Part::Dark, Prim::Line, 465, 358, 515, 408, 1},
      {Part::Dark, Prim::Line, 513, 22, 607, 22, 1},
      {Part::Dark, Prim::Line, 515, 408, 607, 408, 1},
      {Part::Dark, Prim::Paint, 540, 115, 0, 0, 1},
      {Part::Outline, Prim::Line, 608, 21, 608, 409, 15},
      {Part::Outline, Prim::Line, 464, 71, 464, 359, 15},
      {Part::Outline, Prim::Line, 464, 71, 514, 21, 15},
      {Part::Outline, Prim::Line, 464, 359, 514, 409, 15},
      {Part::Door, Prim::Line, 500, 95, 500, 391, 15},
      {Part::Door, Prim::Line, 572, 37, 572, 407, 15},
      {Part::Door, Prim::Line, 500, 95, 572, 37, 15},
  };
  // The front face one row further on, 144 pixels wide. Its door is inset by a sixth of the width,
  // 24 pixels on each side and at the top, and stands on the bottom edge; cell 0 does the same
  // with 48.
  static constexpr Shape c5[] = {
      {Part::Dark, Prim::FillBox, 249, 144, 391, 286, 1},
      {Part::Outline, Prim::Box, 248, 143, 392, 287, 15},
      {Part::Door, Prim::Box, 272, 167, 368, 287, 15},
  };
  // This face can be half hidden by the nearest row, so it is stored whole and as two halves split
  // at x = 176, the left edge of cell 0. The halves draw no line at the split, so a lone half ends
  // open there instead of showing an edge that the wall does not have. The dark halves stop at 175
  // and start at 177, leaving the column of the split free for the nearer outline.
  static constexpr Shape c6[] = {
      {Part::DarkWhole, Prim::FillBox, 105, 144, 247, 286, 1},
      {Part::DarkOuter, Prim::FillBox, 105, 144, 175, 286, 1},
      {Part::DarkInner, Prim::FillBox, 177, 144, 247, 286, 1},
      {Part::OutlineWhole, Prim::Box, 104, 143, 248, 287, 15},
      {Part::DoorWhole, Prim::Box, 128, 167, 224, 287, 15},
      {Part::OutlineOuter, Prim::Line, 104, 143, 176, 143, 15},
      {Part::OutlineOuter, Prim::Line, 104, 143, 104, 287, 15},
      {Part::OutlineOuter, Prim::Line, 104, 287, 176, 287, 15},
      {Part::DoorOuter, Prim::Line, 128, 167, 128, 287, 15},
      {Part::DoorOuter, Prim::Line, 128, 167, 176, 167, 15},
      {Part::OutlineInner, Prim::Line, 176, 143, 248, 143, 15},
      {Part::OutlineInner, Prim::Line, 176, 287, 248, 287, 15},
      {Part::OutlineInner, Prim::Line, 248, 143, 248, 287, 15},
      {Part::DoorInner, Prim::Line, 176, 167, 224, 167, 15},
      {Part::DoorInner, Prim::Line, 224, 167, 224, 287, 15},
  };
  // Mirror of cell 6, split at x = 464, the right edge of cell 0. Outer is the half away from the
  // centre, so here it is the right one, 464 to 536, where in cell 6 it is the left one.
  static constexpr Shape c7[] = {
      {Part::DarkWhole, Prim::FillBox, 393, 144, 535, 286, 1},
      {Part::DarkOuter, Prim::FillBox, 465, 144, 535, 286, 1},
      {Part::DarkInner, Prim::FillBox, 393, 144, 463, 286, 1},
      {Part::OutlineWhole, Prim::Box, 392, 143, 536, 287, 15},
      {Part::DoorWhole, Prim::Box, 416, 167, 512, 287, 15},
      {Part::OutlineOuter, Prim::Line, 464, 143, 536, 143, 15},
      {Part::OutlineOuter, Prim::Line, 464, 287, 536, 287, 15},
      {Part::OutlineOuter, Prim::Line, 536, 143, 536, 287, 15},
      {Part::DoorOuter, Prim::Line, 464, 167, 512, 167, 15},
      {Part::DoorOuter, Prim::Line, 512, 167, 512, 287, 15},
      {Part::OutlineInner, Prim::Line, 392, 143, 464, 143, 15},
      {Part::OutlineInner, Prim::Line, 392, 287, 464, 287, 15},
      {Part::OutlineInner, Prim::Line, 392, 143, 392, 287, 15},
      {Part::DoorInner, Prim::Line, 416, 167, 464, 167, 15},
      {Part::DoorInner, Prim::Line, 416, 167, 416, 287, 15},
  };
  // The left side wall joins the edge of cell 0 at x = 176 to the edge of cell 5 at x = 248. The
  // door posts stand 18 pixels in from each end, and their feet lie on the lower slanted edge: at
  // x = 194 that edge is at 359 - 18 = 341. There is therefore no line for the foot of the door.
  static constexpr Shape c8[] = {
      {Part::Dark, Prim::Line, 177, 72, 177, 358, 1},
      {Part::Dark, Prim::Line, 247, 144, 247, 286, 1},
      {Part::Dark, Prim::Line, 177, 72, 247, 144, 1},
      {Part::Dark, Prim::Line, 177, 358, 247, 286, 1},
      {Part::Dark, Prim::Paint, 200, 165, 0, 0, 1},
      {Part::Outline, Prim::Line, 176, 71, 176, 359, 15},
      {Part::Outline, Prim::Line, 248, 143, 248, 287, 15},
      {Part::Outline, Prim::Line, 176, 71, 248, 143, 15},
      {Part::Outline, Prim::Line, 176, 359, 248, 287, 15},
      {Part::Door, Prim::Line, 194, 119, 194, 341, 15},
      {Part::Door, Prim::Line, 230, 155, 230, 305, 15},
      {Part::Door, Prim::Line, 194, 119, 230, 155, 15},
  };
  // Mirror of cell 8, with the far edge listed first. The fill starts at (400, 165), below the
  // slanted top edge, which is at about y = 137 there; a start point above it would flood the
  // outside.
  static constexpr Shape c9[] = {
      {Part::Dark, Prim::Line, 393, 144, 393, 286, 1},
      {Part::Dark, Prim::Line, 463, 72, 463, 358, 1},
      {Part::Dark, Prim::Line, 393, 144, 463, 72, 1},
      {Part::Dark, Prim::Line, 393, 286, 463, 358, 1},
      {Part::Dark, Prim::Paint, 400, 165, 0, 0, 1},
      {Part::Outline, Prim::Line, 392, 143, 392, 287, 15},
      {Part::Outline, Prim::Line, 464, 71, 464, 359, 15},
      {Part::Outline, Prim::Line, 392, 143, 464, 71, 15},
      {Part::Outline, Prim::Line, 392, 287, 464, 359, 15},
      {Part::Door, Prim::Line, 410, 155, 410, 305, 15},
      {Part::Door, Prim::Line, 446, 119, 446, 341, 15},
      {Part::Door, Prim::Line, 410, 155, 446, 119, 15},
  };
  // The third front face, 72 pixels wide, with a door inset of 12.
  static constexpr Shape c10[] = {
      {Part::Dark, Prim::FillBox, 285, 180, 355, 250, 1},
      {Part::Outline, Prim::Box, 284, 179, 356, 251, 15},
      {Part::Door, Prim::Box, 296, 191, 344, 251, 15},
  };
  // Split like cell 6, here at x = 248, the left edge of cell 5, which is the face that can cover
  // the inner side of this row.
  static constexpr Shape c11[] = {
      {Part::DarkWhole, Prim::FillBox, 213, 180, 283, 250, 1},
      {Part::DarkOuter, Prim::FillBox, 213, 180, 247, 250, 1},
      {Part::DarkInner, Prim::FillBox, 249, 180, 283, 250, 1},
      {Part::OutlineWhole, Prim::Box, 212, 179, 284, 251, 15},
      {Part::DoorWhole, Prim::Box, 224, 191, 272, 251, 15},
      {Part::OutlineOuter, Prim::Line, 212, 179, 248, 179, 15},
      {Part::OutlineOuter, Prim::Line, 212, 251, 248, 251, 15},
      {Part::OutlineOuter, Prim::Line, 212, 179, 212, 251, 15},
      {Part::DoorOuter, Prim::Line, 224, 191, 224, 251, 15},
      {Part::DoorOuter, Prim::Line, 224, 191, 248, 191, 15},
      {Part::OutlineInner, Prim::Line, 248, 179, 284, 179, 15},
      {Part::OutlineInner, Prim::Line, 248, 251, 284, 251, 15},
      {Part::OutlineInner, Prim::Line, 284, 179, 284, 251, 15},
      {Part::DoorInner, Prim::Line, 248, 191, 272, 191, 15},
      {Part::DoorInner, Prim::Line, 272, 191, 272, 251, 15},
  };
  // Mirror of cell 11, split at x = 392, the right edge of cell 5. The inner half is the left one,
  // 356 to 392.
  static constexpr Shape c12[] = {
      {Part::DarkWhole, Prim::FillBox, 357, 180, 427, 250, 1},
      {Part::DarkOuter, Prim::FillBox, 393, 180, 427, 250, 1},
      {Part::DarkInner, Prim::FillBox, 357, 180, 391, 250, 1},
      {Part::OutlineWhole, Prim::Box, 356, 179, 428, 251, 15},
      {Part::DoorWhole, Prim::Box, 368, 191, 416, 251, 15},
      {Part::OutlineOuter, Prim::Line, 392, 179, 428, 179, 15},
      {Part::OutlineOuter, Prim::Line, 392, 251, 428, 251, 15},
      {Part::OutlineOuter, Prim::Line, 428, 179, 428, 251, 15},
      {Part::DoorOuter, Prim::Line, 392, 191, 416, 191, 15},
      {Part::DoorOuter, Prim::Line, 416, 191, 416, 251, 15},
      {Part::OutlineInner, Prim::Line, 356, 179, 392, 179, 15},
      {Part::OutlineInner, Prim::Line, 356, 251, 392, 251, 15},
      {Part::OutlineInner, Prim::Line, 356, 179, 356, 251, 15},
      {Part::DoorInner, Prim::Line, 368, 191, 368, 251, 15},
      {Part::DoorInner, Prim::Line, 368, 191, 392, 191, 15},
  };
  // The left side wall between cells 5 and 10. The door posts are 9 pixels in from the ends, half
  // of cell 8's 18, with their feet on the lower edge again: 287 - 9 = 278 at x = 257.
  static constexpr Shape c13[] = {
      {Part::Dark, Prim::Line, 249, 144, 249, 286, 1},
      {Part::Dark, Prim::Line, 283, 180, 283, 250, 1},
      {Part::Dark, Prim::Line, 249, 144, 283, 180, 1},
      {Part::Dark, Prim::Line, 249, 286, 283, 250, 1},
      {Part::Dark, Prim::Paint, 260, 215, 0, 0, 1},
      {Part::Outline, Prim::Line, 248, 143, 248, 287, 15},
      {Part::Outline, Prim::Line, 284, 179, 284, 251, 15},
      {Part::Outline, Prim::Line, 248, 143, 284, 179, 15},
      {Part::Outline, Prim::Line, 248, 287, 284, 251, 15},
      {Part::Door, Prim::Line, 257, 167, 257, 278, 15},
      {Part::Door, Prim::Line, 275, 185, 275, 260, 15},
      {Part::Door, Prim::Line, 257, 167, 275, 185, 15},
  };
  // Mirror of cell 13. The fill starts at x = 360, only three pixels from the border at 357, so
  // moving that border means checking the start point as well.
  static constexpr Shape c14[] = {
      {Part::Dark, Prim::Line, 391, 144, 391, 286, 1},
      {Part::Dark, Prim::Line, 357, 180, 357, 250, 1},
      {Part::Dark, Prim::Line, 357, 180, 391, 144, 1},
      {Part::Dark, Prim::Line, 357, 250, 391, 286, 1},
      {Part::Dark, Prim::Paint, 360, 215, 0, 0, 1},
      {Part::Outline, Prim::Line, 392, 143, 392, 287, 15},
      {Part::Outline, Prim::Line, 356, 179, 356, 251, 15},
      {Part::Outline, Prim::Line, 356, 179, 392, 143, 15},
      {Part::Outline, Prim::Line, 356, 251, 392, 287, 15},
      {Part::Door, Prim::Line, 365, 185, 365, 260, 15},
      {Part::Door, Prim::Line, 383, 167, 383, 278, 15},
      {Part::Door, Prim::Line, 365, 185, 383, 167, 15},
  };
  // The farthest front face, 36 pixels wide, with a door inset of 6.
  static constexpr Shape c15[] = {
      {Part::Dark, Prim::FillBox, 303, 198, 337, 232, 1},
      {Part::Outline, Prim::Box, 302, 197, 338, 233, 15},
      {Part::Door, Prim::Box, 308, 203, 332, 233, 15},
  };
  // Split at x = 284, the left edge of cell 10. Each dark half is only 17 pixels wide, 267 to 283
  // and 285 to 301.
  static constexpr Shape c16[] = {
      {Part::DarkWhole, Prim::FillBox, 267, 198, 301, 232, 1},
      {Part::DarkOuter, Prim::FillBox, 267, 198, 283, 232, 1},
      {Part::DarkInner, Prim::FillBox, 285, 198, 301, 232, 1},
      {Part::OutlineWhole, Prim::Box, 266, 197, 302, 233, 15},
      {Part::DoorWhole, Prim::Box, 272, 203, 296, 233, 15},
      {Part::OutlineOuter, Prim::Line, 266, 197, 284, 197, 15},
      {Part::OutlineOuter, Prim::Line, 266, 233, 284, 233, 15},
      {Part::OutlineOuter, Prim::Line, 266, 197, 266, 233, 15},
      {Part::DoorOuter, Prim::Line, 272, 203, 272, 233, 15},
      {Part::DoorOuter, Prim::Line, 272, 203, 284, 203, 15},
      {Part::OutlineInner, Prim::Line, 284, 197, 302, 197, 15},
      {Part::OutlineInner, Prim::Line, 284, 233, 302, 233, 15},
      {Part::OutlineInner, Prim::Line, 302, 197, 302, 233, 15},
      {Part::DoorInner, Prim::Line, 284, 203, 296, 203, 15},
      {Part::DoorInner, Prim::Line, 296, 203, 296, 233, 15},
  };
  // Mirror of cell 16, split at x = 356, the right edge of cell 10.
  static constexpr Shape c17[] = {
      {Part::DarkWhole, Prim::FillBox, 339, 198, 373, 232, 1},
      {Part::DarkOuter, Prim::FillBox, 357, 198, 373, 232, 1},
      {Part::DarkInner, Prim::FillBox, 339, 198, 355, 232, 1},
      {Part::OutlineWhole, Prim::Box, 338, 197, 374, 233, 15},
      {Part::DoorWhole, Prim::Box, 344, 203, 368, 233, 15},
      {Part::OutlineOuter, Prim::Line, 356, 197, 374, 197, 15},
      {Part::OutlineOuter, Prim::Line, 356, 233, 374, 233, 15},
      {Part::OutlineOuter, Prim::Line, 374, 197, 374, 233, 15},
      {Part::DoorOuter, Prim::Line, 356, 203, 368, 203, 15},
      {Part::DoorOuter, Prim::Line, 368, 203, 368, 233, 15},
      {Part::OutlineInner, Prim::Line, 338, 197, 356, 197, 15},
      {Part::OutlineInner, Prim::Line, 338, 233, 356, 233, 15},
      {Part::OutlineInner, Prim::Line, 338, 197, 338, 233, 15},
      {Part::DoorInner, Prim::Line, 344, 203, 344, 233, 15},
      {Part::DoorInner, Prim::Line, 344, 203, 356, 203, 15},
  };
  // The smallest left side wall. The fill starts at x = 300, one pixel inside the border at 301;
  // starting on the border itself would leave the area unfilled.
  static constexpr Shape c18[] = {
      {Part::Dark, Prim::Line, 285, 180, 285, 250, 1},
      {Part::Dark, Prim::Line, 301, 198, 301, 232, 1},
      {Part::Dark, Prim::Line, 285, 180, 301, 198, 1},
      {Part::Dark, Prim::Line, 285, 250, 301, 232, 1},
      {Part::Dark, Prim::Paint, 300, 215, 0, 0, 1},
      {Part::Outline, Prim::Line, 284, 179, 284, 251, 15},
      {Part::Outline, Prim::Line, 302, 197, 302, 233, 15},
      {Part::Outline, Prim::Line, 284, 179, 302, 197, 15},
      {Part::Outline, Prim::Line, 284, 251, 302, 233, 15},
      {Part::Door, Prim::Line, 297, 200, 297, 238, 15},
      {Part::Door, Prim::Line, 289, 192, 297, 200, 15},
      {Part::Door, Prim::Line, 289, 192, 289, 246, 15},
  };
  // Mirror of cell 18, with the fill starting at x = 340, one pixel inside the border at 339.
  static constexpr Shape c19[] = {
      {Part::Dark, Prim::Line, 339, 198, 339, 232, 1},
      {Part::Dark, Prim::Line, 355, 180, 355, 250, 1},
      {Part::Dark, Prim::Line, 339, 198, 355, 180, 1},
      {Part::Dark, Prim::Line, 339, 232, 355, 250, 1},
      {Part::Dark, Prim::Paint, 340, 215, 0, 0, 1},
      {Part::Outline, Prim::Line, 338, 197, 338, 233, 15},
      {Part::Outline, Prim::Line, 356, 179, 356, 251, 15},
      {Part::Outline, Prim::Line, 338, 197, 356, 179, 15},
      {Part::Outline, Prim::Line, 338, 233, 356, 251, 15},
      {Part::Door, Prim::Line, 343, 200, 343, 238, 15},
      {Part::Door, Prim::Line, 343, 200, 351, 192, 15},
      {Part::Door, Prim::Line, 351, 192, 351, 246, 15},
  };
  // The position in this list is the cell number, so a table must not be moved. The tables are
  // static because the spans only point at them, and the returned reference stays valid after the
  // call for the same reason. A table left out at the end would still compile and give an empty
  // span, a cell that draws nothing.
  static const std::array<std::span<const Shape>, scenario::kViewCells> all = {
      c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16, c17, c18, c19};
  return all;
}

}  // namespace player::dungeon
