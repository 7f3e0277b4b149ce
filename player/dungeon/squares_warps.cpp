// Warps and chutes, and the squares that warp or fight by whether an item is carried.
#include "console/console.h"
#include "player/detail.h"
#include "player/dungeon/floor.h"
#include "player/dungeon/squares.h"
#include "player/dungeon/view.h"
#include "player/routines.h"

namespace player::dungeon {

Step warpSquare(Walk& w) {
  State& st = w.st;
  const long f = squareParam(w, kPlaneSquare);
  const long x = squareParam(w, kPlaneWest), y = squareParam(w, kPlaneSouth);
  if (f == 0) {
    // Back to town: where the party stood no longer matters.
    st.P[kPPrevSquare] = st.P[kPSquare];
    st.P[kPPrevPosition] = st.P[kPPosition];
    redrawView(st);
    KIKAN(st);
    w.next = Screen::TownMenu;
    return Step::Leave;
  }
  // A destination the floor data cannot mean (a floor beyond the scenario's last, a
  // square off the map) is no move: the party stays on the square it stepped onto.
  if (x > 19 || y > 19 || !destinationValid(st, static_cast<int>(f), static_cast<int>(x),
                                            static_cast<int>(y))) {
    redrawView(st);
    return Step::WalkLoop;
  }
  if (f == currentFloor(st)) {
    st.P[kPPrevSquare] = st.P[kPSquare];
    st.P[kPPrevPosition] = st.P[kPPosition];
    st.P[kPSquare] = static_cast<float>(x * 100 + y);
    w.moved = 0;
    return Step::SquareArrival;
  }
  // The view at the destination's square of the floor being left, under the floor
  // loader's message, as the move begins.
  const float here = st.P[kPSquare];
  st.P[kPSquare] = static_cast<float>(x * 100 + y);
  redrawView(st);
  st.P[kPSquare] = here;
  if (auto next = changeFloor(w, static_cast<int>(f), static_cast<int>(x), static_cast<int>(y)))
    return *next;
  return Step::WalkLoop;
}

Step itemConditionSquare(Walk& w) {
  State& st = w.st;
  const bool carried = partyCarries(st, squareItem(squareParam(w, kPlaneRoom)));
  switch (w.code) {
    case kSquareWarpWith:
      if (carried) return warpSquare(w);
      break;
    case kSquareWarpWithout:
      if (!carried) return warpSquare(w);
      break;
    case kSquareMonsterWith:
      return carried ? Step::FightSquareMonster : Step::WalkLoop;
    case kSquareMonsterWithout:
      return carried ? Step::WalkLoop : Step::FightSquareMonster;
    default:
      return Step::WalkLoop;
  }
  // The warps come before the arrival's redraw: the square is drawn now.
  redrawView(st);
  return Step::WalkLoop;
}

}  // namespace player::dungeon
