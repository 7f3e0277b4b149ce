// The hidden monster: it appears only when the party searches the square.
#include "console/console.h"
#include "player/dungeon/squares.h"
#include "player/dungeon/view.h"
#include "player/routines.h"

namespace player::dungeon {

Step hiddenMonsterSquare(Walk& w) {
  drawMessageBox();
  con::color(6);
  con::printAt(32, 9, "何かがあります");
  con::printAt(26, 11, "探しますか ?   Hit Y - N Key");
  const char answer = askYesNo(w.st);
  clearMessageBox(w.st);
  redrawView(w.st);
  return answer == 'Y' ? Step::FightSquareMonster : Step::WalkLoop;
}

}  // namespace player::dungeon
