// The rules editor's menu.
#include "console/console.h"
#include "editor/rules/rules.h"
#include "editor/tables/ask.h"

namespace editor {

// Shows the rules menu and runs the page chosen by a key from 0 to 8. The pages work on the same
// State, so a change made on one is there for the next. The menu is drawn afresh on each pass
// because the pages clear the screen.
void SYSTM(State& s) {
  for (;;) {
    con::cls();
    con::printAt(23, 2, "ＳＹＳＴＥＭ　ＥＤＩＴＯＲ", 7);
    con::color(6);
    con::printAt(27, 6, "どれを変更しますか ?");
    con::printAt(19, 9, "1  シナリオ構成       5  街の施設");
    con::printAt(19, 11, "2  クラス             6  呪文");
    con::printAt(19, 13, "3  能力値             7  宝物");
    con::printAt(19, 15, "4  種族･性格･性別     8  難易度");
    con::printAt(27, 17, "0　MAIN MENU に戻る");
    con::printAt(30, 20, "Hit 0 - 8 Key");
    switch (askKey(0, 8)) {
      case 0: return;
      case 1: structurePage(s); break;
      case 2: classEditor(s); break;
      case 3: abilityPage(s); break;
      case 4: racesMenu(s); break;
      case 5: townPage(s); break;
      case 6: SPLED(s); break;
      case 7: treasureMenu(s); break;
      case 8: difficultyPage(s); break;
      default: break;
    }
  }
}

// Returns once key 0 has ended SYSTM's loop, whichever pages were visited.
Screen rulesEditor(State& s) {
  SYSTM(s);
  return Screen::EditMenu;
}

}  // namespace editor
