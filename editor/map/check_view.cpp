/*
 * Draws what a viewer standing on the map's cursor square would see, as line art in a framed box,
 * and lets keys turn and move that viewer. The viewer's square, its facing and the cell being
 * classified are passed through s.TT, and the class of each view cell is kept in U. wallCheckView
 * sets up the screen once, then wallCheckKeys handles one key per call; both end in
 * wallCheckRefresh, which stores the position before XMAP draws. XMAP works from near to far,
 * because what shows at one depth depends on the classes already found nearer by.
 */
#include "editor/map/check_view.h"

#include <string>

#include "console/console.h"
#include "editor/map/inspection.h"
#include "scenario/basic.h"
#include "scenario/codes.h"

namespace editor {

namespace {

using scenario::kViewDoor;
using scenario::kViewOpen;

constexpr int kInk = 15;

struct Seg {
  int x1, y1, x2, y2;
};

// What one cell draws: its wall (a face box or side lines) and the door outline added
// when the cell is a door.
struct Art {
  // Applies to the wall and the door alike. A box reads a segment as two opposite corners, a line
  // as its two ends.
  bool boxes;  // the segments are box outlines, not lines
  std::array<Seg, 4> wall;
  // The arrays have room for the largest case, so only the first wallCount and doorCount segments
  // are drawn; the rest are zero.
  int wallCount;
  std::array<Seg, 3> door;
  int doorCount;
};

// The door rectangle shares the wall's bottom edge, so that it stands on the floor: at depth 0
// ahead both end at y 267.
constexpr Art face(Seg f, Seg d) { return {true, {f}, 1, {d}, 1}; }

// Faces across the view: the walls ahead at depths 0-3 and the neighbours' at depth 0.
constexpr Art kAhead0 = face({423, 123, 567, 267}, {447, 147, 543, 267});
// Faces are centred on (495, 195) and halve in size with each step: 144 pixels wide at depth 0,
// then 72, 36 and 18. The side walls join the edges of successive faces, so a change to one face
// has to be carried into the side walls and neighbours that meet it.
constexpr Art kAhead1 = face({459, 159, 531, 231}, {471, 171, 519, 231});
constexpr Art kAhead2 = face({477, 177, 513, 213}, {483, 183, 507, 213});
constexpr Art kAhead3 = face({486, 186, 504, 204}, {489, 189, 501, 204});
// Only the nearer half of a neighbour's face fits here: 72 of 144 pixels for the wall and 48 of 96
// for the door.
constexpr Art kLeftAhead0 = face({351, 123, 423, 267}, {351, 147, 399, 267});
constexpr Art kRightAhead0 = face({567, 123, 639, 267}, {591, 147, 639, 267});

// Side walls. The depth-0 ones have no near edge: they start on the box's border. The
// right-hand door lines of depths 2 and 3 sit one pixel left of the mirror image.
constexpr Art kLeft0{false, {{{423, 123, 423, 267}, {398, 98, 423, 123}, {398, 292, 423, 267}}}, 3,
                     {{{369, 106, 369, 291}, {405, 135, 405, 283}, {369, 106, 405, 135}}}, 3};
constexpr Art kRight0{false, {{{567, 123, 567, 267}, {567, 123, 592, 98}, {567, 267, 592, 292}}}, 3,
                      {{{585, 135, 585, 283}, {621, 106, 621, 291}, {585, 135, 621, 106}}}, 3};
constexpr Art kLeft1{false,
                     {{{423, 123, 423, 267}, {459, 159, 459, 231}, {423, 123, 459, 159}, {423, 267, 459, 231}}}, 4,
                     {{{432, 147, 432, 258}, {450, 165, 450, 240}, {432, 147, 450, 165}}}, 3};
constexpr Art kRight1{false,
                      {{{531, 159, 531, 231}, {567, 123, 567, 267}, {531, 159, 567, 123}, {531, 231, 567, 267}}}, 4,
                      {{{540, 165, 540, 240}, {558, 147, 558, 258}, {540, 165, 558, 147}}}, 3};
constexpr Art kLeft2{false,
                     {{{459, 159, 459, 231}, {477, 177, 477, 213}, {459, 159, 477, 177}, {459, 231, 477, 213}}}, 4,
                     {{{463, 171, 463, 226}, {472, 180, 472, 217}, {463, 171, 472, 180}}}, 3};
constexpr Art kRight2{false,
                      {{{531, 159, 531, 231}, {513, 177, 513, 213}, {513, 177, 531, 159}, {513, 213, 531, 231}}}, 4,
                      {{{517, 180, 517, 217}, {526, 171, 526, 226}, {517, 180, 526, 171}}}, 3};
constexpr Art kLeft3{false,
                     {{{477, 177, 477, 213}, {486, 186, 486, 204}, {477, 177, 486, 186}, {477, 213, 486, 204}}}, 4,
                     {{{483, 187, 483, 206}, {479, 183, 483, 187}, {479, 183, 479, 210}}}, 3};
constexpr Art kRight3{false,
                      {{{504, 186, 504, 204}, {513, 177, 513, 213}, {504, 186, 513, 177}, {504, 204, 513, 213}}}, 4,
                      {{{506, 187, 506, 206}, {506, 187, 510, 183}, {510, 183, 510, 210}}}, 3};

// A neighbour's face at depths 1-3, seen along two paths: whole when both are open,
// otherwise the part that the open path shows.
struct NeighbourArt {
  // `outer` is the half farther from the centre of the view and `inner` the nearer one. Both are
  // drawn as lines, not boxes, so that no vertical edge appears at the cut.
  Art whole, outer, inner;
};
// The cut at x 423 is the edge of the depth-0 front. With that front closed, only the part from
// 387 to 423 can show, past the left side; the front wall covers the rest.
constexpr NeighbourArt kLeftAhead1{
    face({387, 159, 459, 231}, {399, 171, 447, 231}),
    {false, {{{387, 159, 423, 159}, {387, 159, 387, 231}, {387, 231, 423, 231}}}, 3,
     {{{399, 171, 399, 231}, {399, 171, 423, 171}}}, 2},
    {false, {{{423, 159, 459, 159}, {423, 231, 459, 231}, {459, 159, 459, 231}}}, 3,
     {{{423, 171, 447, 171}, {447, 171, 447, 231}}}, 2}};
constexpr NeighbourArt kRightAhead1{
    face({531, 159, 603, 231}, {543, 171, 591, 231}),
    {false, {{{567, 159, 603, 159}, {567, 231, 603, 231}, {603, 159, 603, 231}}}, 3,
     {{{567, 171, 591, 171}, {591, 171, 591, 231}}}, 2},
    {false, {{{531, 159, 567, 159}, {531, 231, 567, 231}, {531, 159, 531, 231}}}, 3,
     {{{543, 171, 567, 171}, {543, 171, 543, 231}}}, 2}};
constexpr NeighbourArt kLeftAhead2{
    face({441, 177, 477, 213}, {447, 183, 471, 213}),
    {false, {{{441, 177, 459, 177}, {441, 213, 459, 213}, {441, 177, 441, 213}}}, 3,
     {{{447, 183, 447, 213}, {447, 183, 459, 183}}}, 2},
    {false, {{{459, 177, 477, 177}, {459, 213, 477, 213}, {477, 177, 477, 213}}}, 3,
     {{{459, 183, 471, 183}, {471, 183, 471, 213}}}, 2}};
constexpr NeighbourArt kRightAhead2{
    face({513, 177, 549, 213}, {519, 183, 543, 213}),
    {false, {{{531, 177, 549, 177}, {531, 213, 549, 213}, {549, 177, 549, 213}}}, 3,
     {{{531, 183, 543, 183}, {543, 183, 543, 213}}}, 2},
    {false, {{{513, 177, 531, 177}, {513, 213, 531, 213}, {513, 177, 513, 213}}}, 3,
     {{{519, 183, 519, 213}, {519, 183, 531, 183}}}, 2}};
constexpr NeighbourArt kLeftAhead3{
    face({468, 186, 486, 204}, {471, 189, 483, 204}),
    {false, {{{468, 186, 477, 186}, {468, 204, 477, 204}, {468, 186, 468, 204}}}, 3,
     {{{471, 189, 471, 204}, {471, 189, 477, 189}}}, 2},
    {false, {{{477, 186, 486, 186}, {477, 204, 486, 204}, {486, 186, 486, 204}}}, 3,
     {{{477, 189, 483, 189}, {483, 189, 483, 204}}}, 2}};
constexpr NeighbourArt kRightAhead3{
    face({504, 186, 522, 204}, {507, 189, 519, 204}),
    {false, {{{513, 186, 522, 186}, {513, 204, 522, 204}, {522, 186, 522, 204}}}, 3,
     {{{513, 189, 519, 189}, {519, 189, 519, 204}}}, 2},
    {false, {{{504, 186, 513, 186}, {504, 204, 513, 204}, {504, 186, 504, 204}}}, 3,
     {{{507, 189, 507, 204}, {507, 189, 513, 189}}}, 2}};

void drawSegs(bool boxes, const Seg* segs, int n) {
  for (int i = 0; i < n; ++i) {
    const Seg& g = segs[i];
    if (boxes)
      con::box(g.x1, g.y1, g.x2, g.y2, kInk);
    else
      con::line(g.x1, g.y1, g.x2, g.y2, kInk);
  }
}

void drawArt(const Art& art, int viewClass) {
  // A class that is neither open nor door gets the plain wall without an outline.
  if (viewClass == kViewOpen) return;
  drawSegs(art.boxes, art.wall.data(), art.wallCount);
  if (viewClass == kViewDoor) drawSegs(art.boxes, art.door.data(), art.doorCount);
}

// Ties classifying a cell to drawing it. isOpen and cls only read the class stored in U, so a cell
// has to go through eval in the same pass before its answer describes the present position.
class View {
 public:
  View(State& s, ViewCells& U) : s_(s), U_(U) {}

  // Classifies cell c and returns its class.
  int eval(int c) {
    // CALC takes its cell number from the table, not as an argument, so it is stored before the
    // call.
    s_.TT[kTTViewCell] = static_cast<float>(c);
    CALC(s_, U_);
    return cls(c);
  }
  bool isOpen(int c) const { return cls(c) == kViewOpen; }
  int cls(int c) const { return static_cast<int>(U_[size_t(c)]); }

  void always(int c, const Art& art) { drawArt(art, eval(c)); }
  void when(bool visible, int c, const Art& art) {
    // Classified even when hidden, because later visibility tests read this cell: cell 8, for
    // instance, decides whether the inner path to cell 6 is open.
    const int k = eval(c);
    if (visible) drawArt(art, k);
  }
  // A neighbour's face at depth 1-3: `inner` and `outer` are its two paths. Cells 16
  // and 17 are classified only once a path is open; the others always are.
  void neighbour(int c, bool inner, bool outer, const NeighbourArt& art, bool evalAlways) {
    // A cell skipped here keeps whatever class U held from an earlier pass.
    if (!evalAlways && !inner && !outer) return;
    const int k = eval(c);
    if (inner && outer)
      drawArt(art.whole, k);
    else if (outer)
      drawArt(art.outer, k);
    else if (inner)
      drawArt(art.inner, k);
  }

 private:
  State& s_;
  ViewCells& U_;
};

}  // namespace

void CALC(State& s, ViewCells& U) {
  const int c = scenario::whole(s.TT[kTTViewCell]);
  const scenario::Viewer v{scenario::whole(s.TT[kTTViewX]), scenario::whole(s.TT[kTTViewY]),
                           scenario::whole(s.TT[kTTViewFacing])};
  // A cell number outside the view leaves U untouched, which also keeps the index within its
  // bounds.
  if (c < 0 || c >= scenario::kViewCells) return;
  U[size_t(c)] = static_cast<float>(scenario::evaluateViewCell(s.F, v, c).viewClass);
}

void XMAP(State& s, ViewCells& U) {
  con::box(kCheckLeft, kCheckTop, kCheckRight, kCheckBottom, kInk);
  // Wipes the previous view but stays one pixel inside the frame just drawn.
  con::fillBox(kCheckLeft + 1, kCheckTop + 1, kCheckRight - 1, kCheckBottom - 1, 0);
  View v(s, U);

  // Depth 0.
  v.always(3, kLeft0);
  v.always(4, kRight0);
  v.always(0, kAhead0);
  // Cell 3 is the left side wall and cell 1 the front of the square beyond it, so the neighbour's
  // face shows only when the side is open.
  v.when(v.isOpen(3), 1, kLeftAhead0);
  v.when(v.isOpen(4), 2, kRightAhead0);
  // Depth 1: its side walls and front only through an open front at depth 0, its
  // neighbours' faces also past the side walls of depth 0.
  v.when(v.isOpen(0), 8, kLeft1);
  v.when(v.isOpen(0), 9, kRight1);
  v.when(v.isOpen(0), 5, kAhead1);
  // The inner path goes ahead and then left (cells 0 and 8), the outer one left and then ahead
  // (cells 3 and 1). If 0 is a wall while 1 and 3 are open, only the outer half of cell 6 is
  // drawn.
  v.neighbour(6, v.isOpen(0) && v.isOpen(8), v.isOpen(1) && v.isOpen(3), kLeftAhead1, true);
  v.neighbour(7, v.isOpen(0) && v.isOpen(9), v.isOpen(2) && v.isOpen(4), kRightAhead1, true);
  // A closed front ends the drawing, even if a path through a neighbouring square is open. The
  // deeper cells are not classified and keep their old values in U.
  if (!v.isOpen(0)) return;
  // Depth 2.
  v.when(v.isOpen(5), 13, kLeft2);
  v.when(v.isOpen(5), 14, kRight2);
  v.when(v.isOpen(5), 10, kAhead2);
  v.neighbour(11, v.isOpen(5) && v.isOpen(13), v.isOpen(6) && v.isOpen(8), kLeftAhead2, true);
  v.neighbour(12, v.isOpen(5) && v.isOpen(14), v.isOpen(7) && v.isOpen(9), kRightAhead2, true);
  // The same stop one step farther on: cells 10 to 14 are classified by now, 15 to 19 are not.
  if (!v.isOpen(5)) return;
  // Depth 3.
  v.when(v.isOpen(10), 18, kLeft3);
  v.when(v.isOpen(10), 19, kRight3);
  v.when(v.isOpen(10), 15, kAhead3);
  v.neighbour(16, v.isOpen(10) && v.isOpen(18), v.isOpen(11) && v.isOpen(13), kLeftAhead3, false);
  v.neighbour(17, v.isOpen(10) && v.isOpen(19), v.isOpen(12) && v.isOpen(14), kRightAhead3, false);
}

void drawCursorMarker(scenario::Square cursor, int colour) {
  // Squares are 16 pixels wide and 18 high, and y grows upwards on the map while pixel rows grow
  // downwards: square (3, 2) has its marker at (72, 348).
  const int px = 24 + 16 * cursor.x, py = 384 - 18 * cursor.y;
  con::fillBox(px, py, px + 6, py + 6, colour);
}

std::string facingSentence(const State& s, int facing) {
  return s.facingNames[size_t(scenario::wrapFacing(facing))] + " を向いています";
}

void wallCheckView(State& s, ViewCells& U, scenario::Square cursor) {
  con::color(6);
  // The check starts facing north each time it is set up, whichever way the viewer looked before.
  s.TT[kTTViewFacing] = scenario::kNorth;
  // The text area is blanked before the new lines are written, since the key help in rows 20 to 23
  // lies inside it.
  for (int row = 0; row <= 22; ++row) con::printAt(47, row, std::string(32, ' '));
  con::printAt(0, 23, std::string(79, ' '));
  con::printAt(12, 23, "コマンド一覧の表示   P Key");
  con::printAt(48, 20, "前に進む    ↑ Key  or  ８ Key");
  con::printAt(48, 21, "右を向く    → Key  or  ６ Key");
  con::printAt(48, 22, "左を向く    ← Key  or  ４ Key");
  con::printAt(48, 23, "後を向く    ↓ Key  or  ２ Key");
  con::printAt(51, 4, "(暗闇は表示されません)");
  wallCheckRefresh(s, U, cursor);
}

void wallCheckRefresh(State& s, ViewCells& U, scenario::Square cursor) {
  const int facing = scenario::wrapFacing(scenario::whole(s.TT[kTTViewFacing]));
  con::printAt(54, 1, facingSentence(s, facing));
  con::printAt(61, 17, s.facingNames[size_t(facing)]);
  // XMAP gets the viewer's place only from these two entries, so they have to follow the cursor
  // before it is called.
  s.TT[kTTViewX] = static_cast<float>(cursor.x);
  s.TT[kTTViewY] = static_cast<float>(cursor.y);
  drawCursorMarker(cursor);
  XMAP(s, U);
  showSquareInfo(s, cursor, kMapModeWall);
}

// Waits for one key and returns it, whether it was used here or not. A key with no meaning here
// comes back without a redraw; a turn or a step has already been shown by then, and a step has
// also moved the caller's cursor.
int wallCheckKeys(State& s, ViewCells& U, scenario::Square& cursor) {
  const int key = con::waitKey();
  const int facing = scenario::wrapFacing(scenario::whole(s.TT[kTTViewFacing]));
  int turn = -1;
  // Turns count quarter turns to the right, so left is three of them and the sum never drops below
  // zero before it is wrapped.
  if (key == '4' || key == con::kKeyLeft) turn = 3;
  if (key == '6' || key == con::kKeyRight) turn = 1;
  if (key == '2' || key == con::kKeyDown) turn = 2;
  if (turn >= 0) {
    s.TT[kTTViewFacing] = static_cast<float>(scenario::wrapFacing(facing + turn));
  } else if (key == '8' || key == con::kKeyUp) {
    // The step passes through whatever wall lies ahead: the check is for looking.
    drawCursorMarker(cursor, 0);
    // The old marker is painted out in colour 0 before the cursor changes, as its position is
    // computed from the cursor; the refresh below draws the new one.
    cursor = scenario::stepFrom(cursor, facing);
  } else {
    return key;
  }
  wallCheckRefresh(s, U, cursor);
  return key;
}

// Clears the frame as well as the view inside it, unlike the wipe in XMAP; the texts around it and
// the cursor marker are left to the caller.
void eraseWallCheck() { con::fillBox(kCheckLeft, kCheckTop, kCheckRight, kCheckBottom, 0); }

}  // namespace editor
