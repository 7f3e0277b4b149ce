// The shop: choosing the customer, the shop menu, buying from the paged stock list,
// selling, pooling the party's gold and identifying.
#include <array>

#include "console/console.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/screens.h"
#include "player/town/facility.h"

namespace player {

namespace {

using town::LineQuestion;
using town::readKeyValue;
using town::readMemberKey;
using town::showMemberChoice;

// Lines fill rows 2 to 16. The count must stay below 88, since the buying question takes 88 and 99
// as paging commands.
constexpr int kPageLines = 15;
constexpr int64_t kGoldCap = kCounterCap;

bool trueNamesOnly(const State& st) { return whole(st.S[54]) == 1; }

// The name a slot code shows: the true name or the unidentified name.
const std::string& slotName(const State& st, double code) {
  return st.IX[slotItem(code)][showsTrueName(st, code) ? 0 : 1];
}

// Tallies that decide which menu entries are open. An item is sellable here when it is identified
// and not equipped; its price is not looked at, so shopSell may still refuse it.
struct Counts {
  int carried = 0;
  int sellable = 0;
  int unidentified = 0;
};

// The carried-item grid on rows 18 and 19; returns the counts over the slots.
Counts drawGrid(const State& st, int c) {
  Counts n;
  const int slots = itemSlots(st);
  // At least 1, because the column and row below divide by it and a single slot would give 0.
  const int perRow = std::max(slots / 2, 1);
  // Ten slots make five columns starting at 1, 17, 33, 49 and 65; eight slots make four starting
  // at 8, 26, 44 and 62. The start leaves a cell on the left for the equipped mark.
  const int first = slots == 10 ? 1 : 8;
  const int width = slots == 10 ? 14 : 16;
  for (int j = 0; j < slots; ++j) {
    // A slot code is the item number, plus 1000 when equipped and 10000 when identified: 11005 is
    // item 5, identified and equipped.
    const double x = st.C[c][kCItems + j];
    if (slotItem(x) == 0) continue;
    if (x < 10000) {
      ++n.unidentified;
    } else if (digit(x, 3) == 0) {
      ++n.sellable;
    }
    ++n.carried;
    // Positions follow the slot index, not the count of items, so an empty slot leaves a gap in
    // the grid.
    const int col = first + (width + 2) * (j % perRow);
    const int row = 18 + j / perRow;
    con::printAt(col, row, scenario::fieldCut(slotName(st, x), width));
    if (digit(x, 3) == 1) con::printAt(col - 1, row, "*");
  }
  return n;
}

int64_t gold(const State& st, int c) { return st.ZC[c][kZCGold]; }

// Returns a 0-based index. A slot holding only the identified flag (10000) has item number 0 and
// counts as free.
int firstFreeSlot(const State& st, int c) {
  for (int j = 0; j < itemSlots(st); ++j)
    if (slotItem(st.C[c][kCItems + j]) == 0) return j;
  return -1;
}

// ---- buying --------------------------------------------------------------------------

struct Paging {
  int page = 1;
  // The page begins after startItem within startKind. Items are numbered from 1, so 0 and 0 mean
  // the very first item.
  int startKind = 0;
  int startItem = 0;
  bool full = false;   // the last page built filled all its lines
  int lastItem = 0;    // its last line's item and kind
  int lastKind = 0;
  bool anyLine = false;
  // Item number on each printed line, indexed by the line number the player types; entry 0 stays
  // unused and a 0 marks a line without an item.
  std::array<int, kPageLines + 1> BY{};
};

int itemKind(const State& st, int i) { return whole(st.I[i][0]) % 10; }

// May class cls use item i: its digit of I(i, 1 + INT(cls / 5)) is 0.
bool classMayUse(const State& st, int i, int cls) {
  if (cls < 0 || cls >= scenario::kClasses) return false;
  // Five classes share one element, the first in its highest digit: class 7 reads I(i, 2) at place
  // 4 - 2 = 2.
  return digit(st.I[i][1 + cls / 5], 4 - cls % 5) == 0;
}

void printListLine(const State& st, int n, int i, int cls) {
  const int row = n + 1;
  con::printAt(0, row, fieldText(n, 3), 7);
  con::color(6);
  con::printAt(4, row, st.IX[i][0]);
  const int kind = itemKind(st, i);
  con::printAt(21, row, kind == 7 ? std::string("靴") : scenario::fieldCut(st.SN[6 + std::clamp(kind, 0, 6)], 10));
  con::printAt(31, row, fieldText(static_cast<double>(itemPrice(st, i)), 9));
  if (classMayUse(st, i, cls)) con::printAt(43, row, "可");
  // Armour and ability modifiers are stored 50 too high so that they can be negative: 53 shows as
  // 3, 47 as -3, and 50 means none and leaves the column blank.
  const int ac = pair(st.I[i][0], 2) - 50;
  if (ac != 0) con::printAt(47, row, fieldText(ac, 3));
  const int modifier = pair(st.I[i][6], 0) - 50;
  if (modifier != 0) {
    const int ability = digit(st.I[i][7], 0);
    if (ability < 8) con::printAt(53, row, st.N[ability]);
    con::printAt(57, row, fieldText(modifier, 3));
  }
  // Sides and count share an element: 602 gives 2 dice of 6 sides, and with a base of 1 the line
  // reads 2D6+1 apart from padding.
  const int count = pair(st.I[i][4], 0);
  const int sides = pair(st.I[i][4], 2);
  const int base = pair(st.I[i][5], 2);
  if (count != 0 || sides != 0 || base != 0) {
    con::printAt(62, row, fieldText(count, 2));
    con::printAt(64, row, "D");
    con::printAt(65, row, std::to_string(sides));
    con::printAt(67, row, "+");
    con::printAt(68, row, fieldText(base, 2));
  }
  if (whole(st.S[55]) == 1) con::printAt(72, row, fieldText(pair(st.I[i][13], 0), 2));
  if (whole(st.S[40]) == 1 && kind == 0) con::printAt(77, row, st.I[i][5] > 9999 ? "遠" : "近");
}

// Fills one page in order of kind, then item number, by scanning all items once per kind. Each
// page is found again from the stored start, so a rebuild after a purchase keeps the player's
// place while dropping an item that has sold out.
void buildPage(const State& st, int c, Paging& pg) {
  for (int r = 2; r <= 16; ++r) con::printAt(0, r, blanks(80));
  pg.BY.fill(0);
  pg.full = false;
  pg.anyLine = false;
  const int cls = whole(st.C[c][kCType]) % 100;
  const int goal = whole(st.S[33]);
  int n = 1;
  for (int k = pg.startKind; k <= 7 && n <= kPageLines; ++k) {
    for (int i = 1; i < scenario::kItems; ++i) {
      if (itemKind(st, i) != k || st.B[i] < 1) continue;
      // Items up to startItem were on earlier pages. The test holds for the starting kind only;
      // later kinds begin again at item 1.
      if (k == pg.startKind && i <= pg.startItem) continue;
      // The goal item of S(33) and items without a price are kept off the list.
      if (i == goal || itemPrice(st, i) == 0) continue;
      printListLine(st, n, i, cls);
      pg.BY[n] = i;
      pg.anyLine = true;
      if (++n > kPageLines) {
        pg.full = true;
        pg.lastItem = i;
        pg.lastKind = k;
        // Leaves the item loop only; the kind loop then stops because n has passed kPageLines.
        break;
      }
    }
  }
}

void nextPage(Paging& pg) {
  // A full page continues after its last line; that line being item 120 of a kind
  // below 7, the next page simply goes on with the following kinds.
  if (pg.full && !(pg.lastItem >= 120 && pg.lastKind == 7)) {
    ++pg.page;
    pg.startKind = pg.lastKind;
    pg.startItem = pg.lastItem;
  } else {
    // A page that was not full was the last one, so the list starts over at page 1.
    pg = Paging{};
  }
}

// Sells to the roster row in TT(kTTRow) until the player answers 0 or the last slot is filled. The
// shop menu must have checked for a free slot and some gold first.
void shopBuyList(State& st) {
  const int c = whole(st.TT[kTTRow]);
  Paging pg;
  con::printAt(0, 21, blanks(79));
  con::printAt(0, 23, blanks(79));
  con::color(7);
  std::string heading = "No    名称　  　　　ＴＹＰＥ      価格  装備 ＡＣ 追加能力値 ダメージ";
  if (whole(st.S[55]) == 1) heading += " 重量";
  con::printAt(1, 1, heading);
  if (whole(st.S[40]) == 1) con::printAt(76, 1, "射程");
  bool firstBuild = true;
  buildPage(st, c, pg);
  for (;;) {
    // Footer and question (asked again as often as an answer names no line).
    if (!(firstBuild && !pg.anyLine)) con::color(6);
    firstBuild = false;
    con::printAt(6, 23, "９９　次のページを見る　 ８８　最初のページに戻る　 ０　買い物終了");
    con::printAt(28, 0, "Page " + numberText(pg.page), 4);
    con::color(6);
    con::printAt(0, 21, blanks(80));
    con::printAt(57, 21, "所持金  " + scenario::integerText(gold(st, c)));
    // The name has to be printed last on this row, because the question starts at the cursor
    // column just behind it.
    con::printAt(15, 21, st.CX[c]);
    const std::string a = LineQuestion(con::cursorCol(), 21, " はどれを買いますか ?  ").ask(st);
    const double v = answerValue(a);
    // The letters are compared before the tests on the number, so they page the list whatever
    // value answerValue gives them.
    if (a == "N" || a == "n" || v == 99) {
      nextPage(pg);
      buildPage(st, c, pg);
      continue;
    }
    if (a == "B" || a == "b" || v == 88) {
      pg = Paging{};
      buildPage(st, c, pg);
      continue;
    }
    if (v == 0) return;
    if (v < 1 || v > kPageLines || pg.BY[static_cast<int>(v)] == 0) continue;
    const int i = pg.BY[static_cast<int>(v)];
    const int64_t price = itemPrice(st, i);
    if (price > gold(st, c)) {
      con::printAt(15, 21, st.CX[c] + " の所持金では買えません");
      TMWAIT(st);
      continue;
    }
    const int j = firstFreeSlot(st, c);
    if (j < 0) return;  // cannot happen: the shop menu offers buying only with a free slot
    st.ZC[c][kZCGold] = static_cast<int32_t>(gold(st, c) - price);
    // A bought item arrives identified and not equipped: item 5 is stored as 10005.
    st.C[c][kCItems + j] = static_cast<float>(10000 + i);
    // A stock of 9000 or more is not used up by purchases.
    if (st.B[i] < 9000) st.B[i] -= 1;
    con::printAt(65, 21, blanks(12));
    con::printAt(65, 21, scenario::integerText(gold(st, c)));
    if (drawGrid(st, c).carried >= itemSlots(st)) return;
    buildPage(st, c, pg);
  }
}

// ---- selling, pooling, identifying -----------------------------------------------------

void shopSell(State& st) {
  // The outer loop lists the items afresh for each sale, since a removal renumbers the slots
  // behind it; the inner loop asks until an item is accepted or 0 leaves.
  const int c = whole(st.TT[kTTRow]);
  for (;;) {
    con::printAt(24, 2, "No    名称　  　　　　　　価格", 7);
    st.TT[kTTPriceMode] = 0;
    HYOJI2(st);
    const int k = whole(st.TT[kTTListed]);
    con::printAt(4, 23, blanks(74));
    con::printAt(19, 23, "Input  0  - " + numberText(k), 6);
    int n = 0;
    LineQuestion question(15, 21, "どのアイテムを売りますか ?   ");
    for (;;) {
      con::printAt(15, 21, blanks(40));
      const double v = answerValue(question.ask(st));
      if (v == 0) return;
      // Only a slot the list shows can be chosen: an item after an empty slot is listed
      // under its own slot number, which may be above the number of items.
      if (!town::slotShown(st, c, town::answerSlot(v))) continue;
      n = static_cast<int>(v);
      // Slot numbers start at 1 here, so slot 1 is element 14 of the row.
      const double x = st.C[c][13 + n];
      const int i = slotItem(x);
      const char* refusal = nullptr;
      // The refusals are tested in order and the first one is shown. Being unidentified is a
      // reason only when S(54) is 0.
      if (whole(st.S[54]) == 0 && x < 10000) {
        refusal = "鑑別していない";
      } else if (digit(x, 3) != 0) {
        refusal = "装備している";
      } else if (itemPrice(st, i) == 0) {
        refusal = "その";
      }
      if (refusal == nullptr) break;
      con::printAt(15, 21, std::string(refusal) + "アイテムは売れません                 ", 3);
      con::sleep10(30);
      con::color(6);
    }
    // The code and item number are read before removeItemSlot, which moves the next item into slot
    // n.
    const double x = st.C[c][13 + n];
    const int i = slotItem(x);
    const int64_t value = town::chargeFor(st, c, i, 0);
    town::removeItemSlot(st, c, n);
    // The sum is formed in 64 bits and capped before it is narrowed, so gold above the cap is lost
    // instead of overflowing.
    st.ZC[c][kZCGold] = static_cast<int32_t>(std::min(gold(st, c) + value, kGoldCap));
    // Sales stop adding at 8000, which keeps a counted stock from growing into the range that
    // purchases do not reduce.
    if (st.B[i] < 8000) st.B[i] += 1;
    // Back to the menu once the first slot is bare; an empty slot that still carries
    // the identified flag (10000, an item broken into nothing) lets selling go on.
    if (st.C[c][kCItems] == 0) return;
  }
}

// Identifies items for a fee until the player answers 0. An item already identified, one without a
// price, or a fee above the member's gold just brings the question again, with no message.
void shopIdentify(State& st) {
  const int c = whole(st.TT[kTTRow]);
  for (;;) {
    st.TT[kTTPriceMode] = 1;
    HYOJI2(st);
    const int k = whole(st.TT[kTTListed]);
    con::printAt(49, 3, "鑑別料", 7);
    con::color(6);
    con::printAt(29, 17, "所持金    " + scenario::integerText(gold(st, c)));
    con::printAt(4, 23, blanks(74));
    con::printAt(24, 23, "Input  0  - " + numberText(k));
    LineQuestion question(20, 21, "どのアイテムを鑑別しますか ?    ");
    for (;;) {
      const double v = answerValue(question.ask(st));
      if (v == 0) return;
      const int n = town::answerSlot(v);
      if (!town::slotShown(st, c, n)) continue;
      const double x = st.C[c][13 + n];
      const int i = slotItem(x);
      if (x >= 10000 || itemPrice(st, i) == 0) continue;
      const int64_t fee = town::chargeFor(st, c, i, 1);
      if (gold(st, c) < fee) continue;
      // Adding 10000 sets the identified flag and keeps the other digits: 5 becomes 10005. The
      // check above for codes from 10000 up keeps it from being added twice.
      st.C[c][13 + n] = static_cast<float>(x + 10000);
      st.ZC[c][kZCGold] = static_cast<int32_t>(gold(st, c) - fee);
      // Leaves the question loop so that the list and the gold are drawn again.
      break;
    }
  }
}

// ---- the shop's flow ----------------------------------------------------------------

enum class Step { CustomerChoice, Menu, Buy, Sell, PoolGold, Identify, Leave };

// What the shop keeps while the party is inside.
struct Shop {
  State& st;
  int member = 1;  // party slot of the customer
  Screen next = Screen::TownMenu;
};

Step customerChoice(Shop& f) {
  State& st = f.st;
  f.member = 1;
  // A party of one skips the choice and is served as slot 1.
  if (partySize(st) == 1) return Step::Menu;
  con::cls();
  con::printAt(town::centredColumn(st.SN[2], 38), 4, st.SN[2], 6);
  showMemberChoice(st, 15);
  f.member = readMemberKey(st);
  return f.member == 0 ? Step::Leave : Step::Menu;
}

// The shop menu of the customer; entry 0 leads back to the customer choice, or out
// for a party of one.
Step shopMenu(Shop& f) {
  State& st = f.st;
  con::cls();
  const int c = memberRow(st, f.member);
  // shopBuyList, shopSell and shopIdentify find their customer through this slot, so it must be
  // set before any of those steps runs.
  st.TT[kTTRow] = static_cast<float>(c);
  con::color(6);
  // Buying, selling, pooling and identifying all return to this step, so the tallies are fresh
  // each time the menu is shown.
  const Counts n = drawGrid(st, c);
  con::printAt(15, 21, st.CX[c] + " は何をしますか ?");
  con::printAt(57, 21, "所持金  " + scenario::integerText(gold(st, c)));
  const int slots = itemSlots(st);
  const bool noIdentify = trueNamesOnly(st);
  // Colour 2 marks an entry that is closed. The key loop below repeats the same conditions, and
  // the two must be changed together.
  const int buyColour = (n.carried >= slots || gold(st, c) < 1) ? 2 : 6;
  if (!noIdentify) {
    con::printAt(9, 23, "１　買う", buyColour);
    con::printAt(19, 23, "２　売る", n.sellable == 0 ? 2 : 6);
    con::printAt(29, 23, "３　金を集める", 6);
    con::printAt(45, 23, "４　鑑別する　", n.unidentified == 0 ? 2 : 6);
    con::printAt(59, 23, "０　外に出る", 6);
  } else {
    con::printAt(15, 23, "１　買う", buyColour);
    con::printAt(25, 23, "２　売る", n.sellable == 0 ? 2 : 6);
    con::printAt(35, 23, "３　金を集める　０　外に出る", 6);
  }
  con::color(6);
  for (;;) {
    const int v = readKeyValue(st);
    // Without identification the highest key is 3, otherwise 4.
    if (v > 4 - (noIdentify ? 1 : 0)) continue;
    if (v == 0) return partySize(st) == 1 ? Step::Leave : Step::CustomerChoice;
    if ((v == 2 && n.sellable == 0) || (v == 4 && n.unidentified == 0)) continue;
    if (v == 1 && (n.carried >= slots || gold(st, c) < 1)) continue;
    if (v == 1) return Step::Buy;
    if (v == 2) return Step::Sell;
    if (v == 3) return Step::PoolGold;
    return Step::Identify;
  }
}

Step buy(Shop& f) {
  shopBuyList(f.st);
  return Step::Menu;
}
Step sell(Shop& f) {
  shopSell(f.st);
  return Step::Menu;
}
Step poolGold(Shop& f) {
  GTAK(f.st);
  return Step::Menu;
}
Step identify(Shop& f) {
  shopIdentify(f.st);
  return Step::Menu;
}

con::StepFn<Step, Shop> shopStep(Step s) {
  switch (s) {
    case Step::CustomerChoice: return customerChoice;
    case Step::Menu: return shopMenu;
    case Step::Buy: return buy;
    case Step::Sell: return sell;
    case Step::PoolGold: return poolGold;
    case Step::Identify: return identify;
    // Leave has no function of its own; the null pointer is what ends the run.
    case Step::Leave: return nullptr;
  }
  return nullptr;
}

}  // namespace

Screen shopCustomerChoice(State& st) {
  Shop shop{st};
  con::runSteps(shop, Step::CustomerChoice, shopStep);
  // No step changes next, so the shop hands back the town menu.
  return shop.next;
}

}  // namespace player
