// The up and down staircases and the elevator: a question, then another floor.
#include <algorithm>

#include "console/console.h"
#include "player/detail.h"
#include "player/dungeon/squares.h"
#include "player/dungeon/view.h"
#include "player/routines.h"

namespace player::dungeon {

namespace {

// The staircase question; true on "Y". The view is drawn again either way.
bool askStairs(Walk& w, const char* word) {
  drawMessageBox();
  con::color(6);
  con::printAt(32, 9, std::string(word) + "階段があります");
  con::printAt(26, 11, std::string(word) + "ますか ?  Hit Y - N Key");
  const char answer = askYesNo(w.st);
  clearMessageBox(w.st);
  redrawView(w.st);
  return answer == 'Y';
}

// The staircase's destination on the floor `target`; a destination the floor data
// cannot mean (a floor beyond the scenario's last, a square off the map) is no move.
Step stairsTo(Walk& w, int target) {
  const auto x = squareParam(w, kPlaneWest), y = squareParam(w, kPlaneSouth);
  if (x > 99 || y > 99) return Step::WalkLoop;
  if (auto next = changeFloor(w, target, static_cast<int>(x), static_cast<int>(y))) return *next;
  return Step::WalkLoop;
}

}  // namespace

Step upStairsSquare(Walk& w) {
  if (!askStairs(w, "登り")) return Step::WalkLoop;
  const int floor = currentFloor(w.st);
  if (floor <= 1) {
    KIKAN(w.st);
    w.next = Screen::TownMenu;
    return Step::Leave;
  }
  return stairsTo(w, floor - 1);
}

Step downStairsSquare(Walk& w) {
  if (!askStairs(w, "下り")) return Step::WalkLoop;
  return stairsTo(w, currentFloor(w.st) + 1);
}

Step elevatorSquare(Walk& w) {
  State& st = w.st;
  // Only the floors the scenario has are served: a range that holds none of them asks
  // nothing, so the party can never be held in a question it cannot answer.
  const long lowest = std::max(squareParam(w, kPlaneSquare), 1L);
  const long highest = std::min(squareParam(w, kPlaneWest), static_cast<long>(whole(st.S[kSFloors])));
  if (lowest > highest) return Step::WalkLoop;
  drawMessageBox();
  con::color(6);
  con::printAt(33, 8, "エレベーター");
  con::printAt(33, 10, numberText(static_cast<double>(lowest)) + "階 - " +
                           numberText(static_cast<double>(highest)) + "階");
  const int n = askNumberIn(29, 12, "どの階へ行きますか ?  ", static_cast<int>(lowest),
                            static_cast<int>(highest));
  clearMessageBox(st);
  redrawView(st);
  if (n == currentFloor(st)) return Step::WalkLoop;
  const auto v = whole(st.P[kPSquare]);
  if (auto next = changeFloor(w, n, v / 100, v % 100)) return *next;
  return Step::WalkLoop;
}

}  // namespace player::dungeon
