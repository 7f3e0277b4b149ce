// The 3-D view. The pass walks the cells nearest first; each cell is evaluated, tested
// against the nearer cells that could hide it, and drawn in one variant whose
// primitives stand in the shape table. Occlusion comes from the hiding tests alone:
// nothing is erased or clipped.
#include "player/dungeon/view.h"

#include <algorithm>

#include "console/console.h"
#include "player/detail.h"
#include "player/dungeon/view_shapes.h"
#include "player/routines.h"
#include "scenario/view.h"

namespace player::dungeon {

namespace {

using scenario::kViewCells;

bool isOpen(const State& st, int c) { return whole(st.U[c]) == kViewOpen; }
bool dark(const State& st, int c) { return whole(st.U[20 + c]) == kSquareDarkness; }
// The square code read for a cell's far square: its own, except for side walls beyond
// the nearest row, which read the lane-1 or lane-2 cell one row nearer (that cell
// sees the same square and so decides whether it is lit).
int codeRead(const State& st, int k) {
  const int d = k / 5, lane = k % 5;
  if (d > 0 && lane == scenario::kLaneLeft) return whole(st.U[20 + 5 * (d - 1) + 1]);
  if (d > 0 && lane == scenario::kLaneRight) return whole(st.U[20 + 5 * (d - 1) + 2]);
  return whole(st.U[20 + k]);
}

// Cells straight ahead and the side walls, and the near row's neighbour faces: one
// outline, one door, one darkness shape.
void drawSimple(State& st, int k) {
  if (isOpen(st, k)) {
    if (codeRead(st, k) == kSquareDarkness) drawPart(k, Part::Dark);
    return;
  }
  drawPart(k, Part::Outline);
  if (whole(st.U[k]) == kViewDoor) drawPart(k, Part::Door);
}

bool hiddenBehindAhead(const State& st, int d) {
  if (d == 0) return false;
  const int prev = 5 * (d - 1);
  return !isOpen(st, prev) || dark(st, prev);
}

// A neighbour face beyond the nearest row, seen straight on through the side wall of
// the square ahead (its inner part) or from the side through the row nearer (its
// outer part). `side` is 1 for the left, 2 for the right.
void drawNeighbour(State& st, int k, bool evaluateAfterTest) {
  const int d = k / 5, side = k % 5;
  const int wallLane = side == 1 ? scenario::kLaneLeft : scenario::kLaneRight;
  const int prev = 5 * (d - 1);
  const int nearSide = prev + wallLane;  // the side wall of the square one row nearer
  const int nearFace = prev + side;      // the face in front of that square's neighbour
  const int sideSquareCode =
      d == 1 ? whole(st.U[20 + wallLane]) : whole(st.U[20 + 5 * (d - 2) + side]);
  auto straight = [&] { return isOpen(st, prev) && !dark(st, prev) && isOpen(st, 5 * d + wallLane); };
  auto fromSide = [&] {
    return isOpen(st, nearSide) && sideSquareCode != kSquareDarkness && isOpen(st, nearFace);
  };
  if (!evaluateAfterTest) evaluateCell(st, k);
  const bool seenStraight = straight(), seenSide = fromSide();
  if (whole(st.U[20 + nearFace]) == kSquareDarkness || (!seenStraight && !seenSide)) return;
  if (evaluateAfterTest) evaluateCell(st, k);
  if (isOpen(st, k)) {
    if (!dark(st, k)) return;
    // Only the walls decide the darkness's extent: a dark square on a line of sight
    // has already been painted grey by the nearer cell that shows it.
    const bool sideWalls = isOpen(st, nearFace) && isOpen(st, nearSide);
    if (isOpen(st, prev) && isOpen(st, 5 * d + wallLane) && sideWalls) drawPart(k, Part::DarkWhole);
    else if (sideWalls) drawPart(k, Part::DarkOuter);
    else drawPart(k, Part::DarkInner);
    return;
  }
  const bool door = whole(st.U[k]) == kViewDoor;
  if (seenStraight && seenSide) {
    drawPart(k, Part::OutlineWhole);
    if (door) drawPart(k, Part::DoorWhole);
  } else if (seenSide) {
    drawPart(k, Part::OutlineOuter);
    if (door) drawPart(k, Part::DoorOuter);
  } else {
    drawPart(k, Part::OutlineInner);
    if (door) drawPart(k, Part::DoorInner);
  }
}

void drawCell(State& st, int k) {
  const int d = k / 5, lane = k % 5;
  if (d > 0 && (lane == scenario::kLaneLeftAhead || lane == scenario::kLaneRightAhead)) {
    drawNeighbour(st, k, d == 3);
    return;
  }
  evaluateCell(st, k);
  if (d == 0 && lane == scenario::kLaneLeftAhead) {
    if (!isOpen(st, scenario::kLaneLeft) || dark(st, scenario::kLaneLeft)) return;
  } else if (d == 0 && lane == scenario::kLaneRightAhead) {
    if (!isOpen(st, scenario::kLaneRight) || dark(st, scenario::kLaneRight)) return;
  } else if (hiddenBehindAhead(st, d)) {
    return;
  }
  drawSimple(st, k);
}

constexpr std::array<int, 5> kRowOrder = {3, 4, 0, 1, 2};

void drawRow(State& st, int d) {
  for (int lane : kRowOrder) drawCell(st, 5 * d + lane);
}

// An effect bound to a caster ends when that member cannot act. Only an effect in
// force names a caster: an empty P(x) is no claim on roster row 0.
void endEffectsOf(State& st, int row) {
  auto casterIs = [&](int p) { return st.P[p] > 0 && whole(st.P[p] / 1000.0) == row; };
  if (casterIs(kPLight)) st.P[kPLight] = 0;
  if (casterIs(kPProtection)) {
    st.P[kPProtection] = 0;
    for (int j = 1; j <= partySize(st); ++j) st.C[memberRow(st, j)][kCAcBonus] = 0;
  }
  if (casterIs(kPIdentify)) st.P[kPIdentify] = 0;
}

// The member loop: the effects of members who cannot act end, and the night vision
// comes from those who can.
int memberLoop(State& st) {
  const int n = partySize(st);
  for (int i = 1; i <= n; ++i) {
    const int row = memberRow(st, i);
    if (!ableToAct(st.C[row][kCStatus])) endEffectsOf(st, row);
  }
  return partyNightVision(st);
}

void statusWords(State& st) {
  con::color(6);
  auto word = [](int col, bool on, const char* text) {
    con::locate(col, 0);
    con::print(on ? text : "    ");
  };
  word(20, st.P[kPLight] > 0 || st.P[kPLimitedLight] > 0, "照明");
  word(29, st.P[kPProtection] > 0, "防御");
  word(38, st.P[kPIdentify] > 0, "識別");
  word(47, st.P[kPLevitation] > 0, "浮遊");
  word(56, st.P[kPInvisible] > 0, "透明");
}

// Display mode 1 keeps the panel's rows clear of the view and frames them.
void panelBox(const State& st) {
  if (whole(st.TT[kTTDisplayMode]) != kDisplayPartyFirst) return;
  const int rows = std::clamp(whole(st.S[kSMaxParty]), 0, kPartySlots);
  con::fillBox(63, 287, 638, rows * 18 + 286, 0);
  con::box(62, 286, 639, rows * 18 + 287, 13);
}

}  // namespace

void drawPart(int cell, Part part) {
  for (const Shape& s : cellShapes()[cell]) {
    if (s.part != part) continue;
    switch (s.prim) {
      case Prim::Line: con::line(s.x1, s.y1, s.x2, s.y2, s.colour); break;
      case Prim::Box: con::box(s.x1, s.y1, s.x2, s.y2, s.colour); break;
      case Prim::FillBox: con::fillBox(s.x1, s.y1, s.x2, s.y2, s.colour); break;
      case Prim::Paint: con::paint(s.x1, s.y1, s.colour); break;
    }
  }
}

void CALC(State& st) {
  const int k = whole(st.TT[kTTViewCell]);
  const auto r = scenario::evaluateViewCell(st.F, scenario::partyViewer(st.P), k,
                                            scenario::partyLights(st.P));
  if (k < 0 || k >= kViewCells) return;
  st.U[k] = static_cast<float>(r.viewClass);
  st.U[20 + k] = static_cast<float>(r.squareCode);
}

void evaluateCell(State& st, int k) {
  st.TT[kTTViewCell] = static_cast<float>(k);
  CALC(st);
}

int partyNightVision(const State& st) {
  int vision = 0;
  for (int i = 1; i <= partySize(st); ++i) {
    const int row = memberRow(st, i);
    if (!ableToAct(st.C[row][kCStatus])) continue;
    const int race = std::clamp(digit(st.C[row][kCType], 3), 0, scenario::kRaces - 1);
    vision = std::max(vision, whole(st.G[race][9]));
  }
  return vision;
}

void MAP3D(State& st) {
  const int vision = memberLoop(st);
  drawRow(st, 0);
  drawRow(st, 1);
  const int light = whole(st.P[kPLight]);
  if ((vision != 0 || light % 1000 >= 1) && isOpen(st, 0) && !dark(st, 0)) {
    drawRow(st, 2);
    if ((vision >= 2 || light % 10 >= 3) && isOpen(st, 5) && !dark(st, 5)) drawRow(st, 3);
  }
  statusWords(st);
  panelBox(st);
}

bool standsInDarkness(const State& st) {
  const auto v = scenario::partyViewer(st.P);
  if (scenario::lowCode(st.F[v.x][v.y][kPlaneSquare]) != kSquareDarkness) return false;
  const bool strongLight = digit(st.P[kPLight], 1) > 1 || st.P[kPLimitedLight] > 15000;
  return !strongLight;
}

void redrawView(State& st) {
  con::cls();
  con::box(kFrameX1, kFrameY1, kFrameX2, kFrameY2, 15);
  if (standsInDarkness(st)) {
    for (int i = 0; i < 5; ++i) con::box(7 + 50 * i, 22 + 40 * i, 633 - 50 * i, 408 - 40 * i, 1);
    st.P[kPLight] = 0;
    st.P[kPLimitedLight] = 0;
    evaluateCell(st, 0);
    // Only the view gives way to the rings: the effects of members who cannot act
    // still end, and the status words and the panel box are drawn as on any square.
    memberLoop(st);
    statusWords(st);
    panelBox(st);
  } else {
    MAP3D(st);
  }
  if (whole(st.TT[kTTDisplayMode]) < kDisplayDungeonFirst) {
    st.TT[kTTPanelRow] = 15;
    HYOJI(st);
    HYOJI1(st);
  }
}

void clearMessageBox(State&) {
  con::box(200, 135, 440, 242, 0);
  for (int r = 8; r <= 13; ++r) con::printAt(19, r, blanks(50));
}

}  // namespace player::dungeon
