// The altar: a member offers one carried item; the item the altar asks for is
// exchanged for its reward, any other is lost.
#include <string>

#include "console/console.h"
#include "player/detail.h"
#include "player/dungeon/squares.h"
#include "player/dungeon/view.h"
#include "player/routines.h"

namespace player::dungeon {

namespace {

// The member's items with their slot numbers on rows 4 onward; the highest slot
// number listed, 0 when the member carries nothing.
int listOfferings(const State& st, int c) {
  int highest = 0;
  for (int s = 1; s <= itemSlots(st); ++s) {
    const float code = st.C[c][kCItems - 1 + s];
    const int item = slotItem(code);
    if (item == 0) continue;
    highest = s;
    con::printAt(27, 3 + s, fieldText(s, 2), 7);
    con::printAt(32, 3 + s, st.IX[item][showsTrueName(st, code) ? 0 : 1], 6);
  }
  return highest;
}

// The offering: 0 (back), or the number of a slot the list shows. An empty slot is
// no offering, so a pack with a gap never loses an item to a number that names none.
int askOffering(const State& st, int c, int highest) {
  con::color(6);
  con::printAt(29, 19, "0  - " + numberText(highest) + "  (0   戻る)");
  con::printAt(27, 15, st.CX[c] + " は");
  for (;;) {
    const int s = askNumberIn(25, 17, "どのアイテムを捧げますか ?  ", 0, highest);
    if (s == 0 || slotItem(st.C[c][kCItems - 1 + s]) != 0) return s;
  }
}

}  // namespace

Step altarSquare(Walk& w) {
  State& st = w.st;
  const int asked = squareItem(squareParam(w, kPlaneWest));
  const int reward = squareItem(squareParam(w, kPlaneSouth));
  for (;;) {
    showPartyForChoice(st);
    con::color(6);
    con::printAt(34, 8, "祭壇があります");
    con::printAt(30, 12, "0 -" + numberText(partySize(st)) + "  ( 0　奉納しない)");
    const int a = askNumberIn(29, 10, "だれが奉納しますか ?  ", 0, partySize(st));
    blankMemberNumbers(st);
    clearMessageBox(st);
    if (a == 0) break;
    const int c = memberRow(st, a);
    st.TT[kTTRow] = static_cast<float>(c);
    for (int r = 4; r <= 22; ++r) con::printAt(0, r, blanks(80));
    con::printAt(0, 23, blanks(79));
    const int highest = listOfferings(st, c);
    if (highest == 0) continue;
    const int s = askOffering(st, c, highest);
    for (int r = 4; r <= 19; ++r) con::printAt(19, r, blanks(50));
    if (s == 0) {
      st.TT[kTTPanelRow] = 15;
      HYOJI(st);
      continue;
    }
    float& slot = st.C[c][kCItems - 1 + s];
    const float code = slot;
    if (slotItem(code) == asked && asked != 0) {
      // An altar whose reward names no item keeps the offering where it was.
      if (reward != 0) {
        slot = static_cast<float>(reward);
        con::box(200, 135, 440, 242, 13);
        con::printAt(34, 9, st.CX[c] + " は", 6);
        con::printAt(32, 11, "何かを得た", 6);
        TMWAIT(st);
      }
      break;
    }
    // Lost: the items behind it close up.
    for (int e = s; e < itemSlots(st); ++e) st.C[c][kCItems - 1 + e] = st.C[c][kCItems + e];
    st.C[c][kCItems - 1 + itemSlots(st)] = 0;
    break;
  }
  return Step::ClearAndArrive;
}

}  // namespace player::dungeon
