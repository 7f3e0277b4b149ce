// Items, levels and gold: the item successor (ITBR), the next-level experience
// (LVCALC), gold pooling (GTAK), facility prices and the two item lists (HYOJI2, IHYJ).
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "console/console.h"
#include "player/characters/characters.h"
#include "player/detail.h"
#include "player/routines.h"

namespace player {

namespace {

// Changes and lists what a character carries, and works out prices, gold and experience. The
// routines taking only the state act on the character argumentRow picks, and take further
// arguments from TT; results go back into the state tables. The price functions form a chain:
// itemPrice gives the full price, facilityRate a percentage, facilityAmount the sum, and HYOJI2
// runs all three for its list. Item codes carry more than the item number, so slotItem and
// showsTrueName take them apart.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

int64_t clamp32(int64_t v) { return std::clamp(v, kInt32Min, kInt32Max); }

}  // namespace

// Slots count from 1 and slot n is column 13 + n; a number outside the character's slots changes
// nothing.
void ITBR(State& st) {
  const int c = argumentRow(st);
  const int n = whole(st.TT[kTTItemSlot]);
  if (n < 1 || n > itemSlots(st)) return;
  float& slot = st.C[c][13 + n];
  const int successor = whole(st.I[slotItem(slot)][13]) / 100;
  if (successor == 0) {
    // The item is gone: the later items move up, so the slots stay packed and every
    // item keeps a number the item lists can reach.
    const int slots = itemSlots(st);
    // With 8 slots and n = 2, columns 16 to 21 move to 15 to 20 and column 21 is cleared. For the
    // last slot the loop does not run and only the clearing is left.
    for (int m = n; m < slots; ++m) st.C[c][13 + m] = st.C[c][14 + m];
    st.C[c][13 + slots] = 0;
    return;
  }
  // The new code keeps only whether the true name shows: successor 12 becomes 10012 or 12. The
  // equipped mark is not carried over.
  slot = static_cast<float>(showsTrueName(st, slot) ? successor + 10000 : successor);
}

// The level is the last three digits of a field shared with the floor: 3007 is level 7, so the
// experience for level 8 goes to ZT(0), held within 32 bits.
void LVCALC(State& st) {
  const int c = argumentRow(st);
  const int64_t n = whole(st.C[c][kCFloorLevel]) % 1000 + 1;
  st.ZT[0] = static_cast<int32_t>(clamp32(requiredExperience(st, whole(st.C[c][kCType]) % 100, n)));
}

// The sum is checked before anything moves, so a total above the cap leaves everyone's gold as it
// was. Zeroing must come before the payment, since the receiver is normally one of the members;
// the receiver's own gold is already in the sum.
void GTAK(State& st) {
  const int size = partySize(st);
  int64_t sum = 0;
  for (int j = 1; j <= size; ++j) sum += st.ZC[memberRow(st, j)][kZCGold];
  if (sum > kCounterCap) return;
  for (int j = 1; j <= size; ++j) st.ZC[memberRow(st, j)][kZCGold] = 0;
  st.ZC[argumentRow(st)][kZCGold] = static_cast<int32_t>(sum);
}

// The price is split over two columns of four digits each: 12 in column 15 and 3456 in column 14
// make 123456. An item number outside the table costs 0.
int64_t itemPrice(const State& st, int item) {
  if (item < 0 || item >= scenario::kItems) return 0;
  return static_cast<int64_t>(whole64(st.I[item][15]) % 10000) * 10000 + whole64(st.I[item][14]) % 10000;
}

int facilityRate(const State& st, int c, int mode) {
  double charm = 0;
  if (whole(st.S[11]) != 0) {
    const double max = std::max(1.0, static_cast<double>(st.TT[kTTAbilityMax]));
    // Charm runs from -10 at score 0 to +10 at the maximum: 18 of 18 gives (18 - 9) * 20 / 18 =
    // 10. A rate of 50 then becomes 55 in mode 0 and 45 in the other modes. The floor of 1 on the
    // maximum avoids a division by zero.
    charm = (pair(st.C[c][13], 0) - max / 2) * 20 / max;
  }
  // Charm moves prices, but a sale never pays more than the item's price and a fee
  // never turns into money paid to the customer.
  if (mode == 0) return std::clamp(whole(st.S[46] * (100 + charm) / 100), 0, 100);
  const int setting = mode == 1 ? 51 : 52;
  return std::max(whole(st.S[setting] * (100 - charm) / 100), 0);
}

// Fractions are dropped: 150 at 33 percent is 49. Dividing first can round differently from
// multiplying first, so the order matters to the result.
int64_t facilityAmount(int64_t price, int rate) {
  if (price < 20000000) return static_cast<int64_t>(std::floor(static_cast<double>(price) * rate / 100));
  return static_cast<int64_t>(std::floor(static_cast<double>(price) / 100 * rate));
}

void HYOJI2(State& st) {
  for (int r = 3; r <= 22; ++r) con::printAt(0, r, blanks(80));
  con::printAt(0, 23, blanks(79));
  const int c = argumentRow(st);
  const int rate = facilityRate(st, c, std::clamp(whole(st.TT[kTTPriceMode]), 0, 2));
  int listed = 0;
  for (int k = 0; k < itemSlots(st); ++k) {
    const double code = st.C[c][kCItems + k];
    const int i = slotItem(code);
    if (i == 0) continue;
    ++listed;
    // Row and number follow the slot, not the count, so an empty slot leaves a gap and the number
    // shown is the one ITBR takes.
    const int row = 4 + k;
    con::printAt(24, row, fieldText(k + 1, 2), 7);
    con::color(6);
    con::printAt(29, row, st.IX[i][showsTrueName(st, code) ? 0 : 1]);
    if (digit(code, 3) != 0) con::printAt(28, row, "*");
    con::printAt(47, row, fieldText(static_cast<double>(facilityAmount(itemPrice(st, i), rate)), 9));
  }
  st.TT[kTTListed] = static_cast<float>(listed);
}

void IHYJ(State& st) {
  con::printAt(0, 7, blanks(80));
  con::printAt(0, 8, blanks(80));
  const int c = argumentRow(st);
  const int slots = itemSlots(st);
  if (slots <= 0) return;
  const int u = slots == 10 ? 0 : 6;
  const int d = slots == 10 ? 16 : 18;
  // Cells per row; a damaged file's single slot still gets one.
  const int h = std::max(slots / 2, 1);
  con::color(7);
  int64_t weight = 0;
  for (int k = 0; k < slots; ++k) {
    const double code = st.C[c][kCItems + k];
    if (code < 1) continue;
    const int i = slotItem(code);
    // The first half of the slots goes on row 7, the rest on row 8: of 8 slots, k = 4 gives 7 + 8
    // / 8 = 8 and column 7 again.
    const int row = 7 + 2 * k / slots;
    const int col = u + 1 + d * (k % h);
    const bool trueName = showsTrueName(st, code);
    // The two columns held back are for the "?" of an unidentified item and the "*" of the next
    // cell.
    std::string name = scenario::fieldCut(st.IX[i][trueName ? 0 : 1], d - 2);
    if (!trueName) name += "?";
    con::printAt(col, row, name);
    if (digit(code, 3) != 0) {
      con::printAt(col - 1, row, "*");
      // Only equipped items weigh, and only when S(55) turns weight on.
      if (whole(st.S[55]) == 1) weight += pair(st.I[i][13], 0);
    }
  }
  if (whole(st.S[55]) == 1) {
    const int64_t capacity = static_cast<int64_t>(pair(st.C[c][10], 2)) * (whole(st.S[70]) % 100);
    con::locate(17, 6);
    con::print("装備アイテム重量  " + numberText(static_cast<double>(weight)) + "    装備可能重量   " +
               numberText(static_cast<double>(capacity)));
  }
}

}  // namespace player
