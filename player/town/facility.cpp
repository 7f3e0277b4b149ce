/*
 * Gathers the key reading, line prompts, item slot handling and charges shared by the town's
 * facilities. Each key or line read stays in st.key, and item slot n, counted from 1, lies in
 * column 13 + n of the roster row.
 */
#include "player/town/facility.h"

#include <algorithm>

#include "console/console.h"
#include "player/detail.h"
#include "player/routines.h"

namespace player::town {

int keyValue(int key) { return (key >= '0' && key <= '9') ? key - '0' : 0; }

int readKeyValue(State& st) {
  const int key = con::waitKey();
  st.key = std::string(1, static_cast<char>(key));
  return keyValue(key);
}

int readMemberKey(State& st) {
  // A digit above the party size is ignored; any non-digit key counts as 0 and returns at once.
  for (;;) {
    const int m = readKeyValue(st);
    if (m <= partySize(st)) return m;
  }
}

void showMemberChoice(State& st, int panelRow) {
  st.TT[kTTPanelRow] = static_cast<float>(panelRow);
  HYOJI(st);
  HYOJI3(st);
  askWhoEnters(st);
}

// Blanks the previous answer first, so a shorter one leaves no remains.
std::string LineQuestion::ask(State& st) {
  // The echo runs on over the row end into the next rows, as it was printed.
  for (int col = echoCol_, row = echoRow_, left = echoCells_; left > 0 && row < con::kRows; col = 0, ++row) {
    const int n = std::min(left, con::kCols - col);
    con::printAt(col, row, blanks(n));
    left -= n;
  }
  // The echo follows the prompt (prompts here are shorter than a row).
  const int end = col_ + static_cast<int>(prompt_.size());
  echoCol_ = end % con::kCols;
  echoRow_ = row_ + end / con::kCols;
  con::locate(col_, row_);
  st.key = con::inputRaw(prompt_);
  echoCells_ = static_cast<int>(st.key.size());
  return st.key;
}

int centredColumn(std::string_view sjis, int centre) {
  return centre - static_cast<int>(sjis.size()) / 2;
}

void removeItemSlot(State& st, int c, int n) {
  const int slots = itemSlots(st);
  if (n < 1 || n > slots) return;
  // The next item moves into slot n, so a caller scanning the slots must test n again.
  for (int m = n; m < slots; ++m) st.C[c][13 + m] = st.C[c][14 + m];
  st.C[c][13 + slots] = 0;
}

bool slotShown(const State& st, int c, int n) {
  return n >= 1 && n <= itemSlots(st) && slotItem(st.C[c][13 + n]) != 0;
}

// Clamping precedes the cast because an out-of-range double has no defined int value: 250 gives
// 99, -7 gives -1.
int answerSlot(double answer) { return static_cast<int>(std::clamp(answer, -1.0, 99.0)); }

int64_t chargeFor(const State& st, int c, int item, int mode) {
  return facilityAmount(itemPrice(st, item), facilityRate(st, c, mode));
}

}  // namespace player::town
