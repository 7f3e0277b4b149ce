// The search square (an item for nothing) and the shop square (an item for gold).
#include <cstdint>

#include "console/console.h"
#include "player/detail.h"
#include "player/dungeon/squares.h"
#include "player/dungeon/view.h"
#include "player/routines.h"
#include "scenario/basic.h"
#include "scenario/squares.h"

namespace player::dungeon {

namespace {

// The square's item into slot e of roster row r, not equipped; identified only when
// the scenario uses no unidentified names.
void giveSquareItem(State& st, int r, int e, int item) {
  drawMessageBox();
  con::color(6);
  con::printAt(32, 9, st.CX[r] + " は");
  con::printAt(30, 11, "何かを手にいれた");
  st.C[r][e] = static_cast<float>(item);
  TMWAIT(st);
  if (whole(st.S[kSNoItemAliases]) == 1) st.C[r][e] += 10000;
}

Step commonEnding(Walk& w) {
  clearMessageBox(w.st);
  redrawView(w.st);
  return Step::WalkLoop;
}

}  // namespace

Step searchSquare(Walk& w) {
  State& st = w.st;
  drawMessageBox();
  con::color(6);
  con::printAt(32, 9, "何かがあります");
  con::printAt(26, 11, "探しますか ?  Hit Y - N Key");
  if (askYesNo(st) == 'N') return commonEnding(w);
  con::printAt(32, 9, blanks(16));
  con::printAt(26, 11, blanks(30));
  // A square whose data names no item holds nothing to find.
  const int item = squareItem(squareParam(w, kPlaneSquare));
  if (item == 0) return commonEnding(w);
  for (int s = 1; s <= partySize(st); ++s) {
    const int r = memberRow(st, s);
    const int e = firstFreeSlot(st, r);
    if (e < 0) continue;
    giveSquareItem(st, r, e, item);
    // Found: gone from the floor in memory only; the floor file brings it back.
    st.F[w.x][w.y][kPlaneSquare] = 0;
    break;
  }
  return commonEnding(w);
}

Step shopSquare(Walk& w) {
  State& st = w.st;
  const int item = squareItem(squareParam(w, kPlaneSquare));
  // In 64 bits, whatever the parameters hold; a floor file with a price outside
  // 1 to 1 000 000 is refused when it is loaded.
  const int64_t price = int64_t(squareParam(w, kPlaneWest)) * 10000 +
                        int64_t(squareParam(w, kPlaneSouth)) * 100 + int64_t(squareParam(w, kPlaneRoom));
  // A square whose data names no item or no price sells nothing.
  const bool forSale = item != 0 && price >= 1 && price <= scenario::kLastShopPrice;
  for (;;) {
    showPartyForChoice(st);
    con::color(6);
    con::printAt(30, 8, "何かを売っている");
    // The whole price in digits: a price of seven digits is no less exact than one of six.
    con::printAt(32, 9, "代金 " + scenario::integerText(price));
    con::printAt(30, 12, "0 -" + numberText(partySize(st)) + "  ( 0　買わない )");
    const int n = askNumberIn(29, 11, "だれが買いますか ?  ", 0, partySize(st));
    blankMemberNumbers(st);
    if (n == 0 || !forSale) return commonEnding(w);
    const int r = memberRow(st, n);
    if (st.ZC[r][kZCGold] < price) {
      con::printAt(30, 12, "所持金が足りません      ", 3);
      TMWAIT(st);
      continue;
    }
    const int e = firstFreeSlot(st, r);
    if (e < 0) {
      con::printAt(30, 12, "これ以上持てません      ", 3);
      TMWAIT(st);
      continue;
    }
    clearMessageBox(st);
    giveSquareItem(st, r, e, item);
    st.ZC[r][kZCGold] = static_cast<int32_t>(int64_t(st.ZC[r][kZCGold]) - price);  // 0 to the gold held
    return commonEnding(w);
  }
}

}  // namespace player::dungeon
