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

std::string askLine(State& st, int col, int row, std::string_view prompt) {
  con::locate(col, row);
  st.key = con::inputText(prompt);
  return st.key;
}

int centredColumn(std::string_view sjis, int centre) {
  return centre - static_cast<int>(sjis.size()) / 2;
}

void removeItemSlot(State& st, int c, int n) {
  const int slots = itemSlots(st);
  if (n < 1 || n > slots) return;
  for (int m = n; m < slots; ++m) st.C[c][13 + m] = st.C[c][14 + m];
  st.C[c][13 + slots] = 0;
}

bool slotShown(const State& st, int c, int n) {
  return n >= 1 && n <= itemSlots(st) && slotItem(st.C[c][13 + n]) != 0;
}

int answerSlot(double answer) { return static_cast<int>(std::clamp(answer, -1.0, 99.0)); }

int64_t chargeFor(const State& st, int c, int item, int mode) {
  return facilityAmount(itemPrice(st, item), facilityRate(st, c, mode));
}

}  // namespace player::town
