// What the special squares share: the square message box, the member question and the
// looks into the party's packs.
#include <cmath>
#include <cstdio>

#include "console/console.h"
#include "player/detail.h"
#include "player/dungeon/squares.h"
#include "player/routines.h"
#include "scenario/squares.h"

namespace player::dungeon {

void drawMessageBox() {
  con::box(200, 135, 440, 242, 13);
  // The fill sits one dot inside the frame on every side, so it wipes old text without erasing the
  // border.
  con::fillBox(201, 136, 439, 241, 0);
}

void showPartyForChoice(State& st) {
  // Member s is listed on row 15 + s; blankMemberNumbers counts from the same base, so change both
  // together.
  st.TT[kTTPanelRow] = 15;
  HYOJI(st);
  HYOJI3(st);
  drawMessageBox();
}

void blankMemberNumbers(const State& st) {
  for (int s = 1; s <= partySize(st); ++s) con::printAt(10, 15 + s, " ");
}

// The range is tested before the fraction is cut: with 0 to 6, 2.9 returns 2 but 6.5 is asked
// again. Callers must pass lo <= hi, or the loop never ends.
int askNumberIn(int col, int row, const char* prompt, int lo, int hi) {
  for (;;) {
    con::locate(col, row);
    const double v = answerValue(con::inputRaw(prompt));
    if (v >= lo && v <= hi) return static_cast<int>(v);
  }
}

long squareParam(const Walk& w, int plane) {
  return scenario::squareParameter(w.st.F[w.x][w.y][plane]);
}

int squareItem(long parameter) {
  return parameter >= scenario::kFirstItem && parameter <= scenario::kLastItem
             ? static_cast<int>(parameter)
             : 0;
}

// Returns an index into the record C[r], not a slot number from 0, or -1 when the pack is full.
// The remainder drops flags kept above the item number, such as the 10000 giveSquareItem adds.
int firstFreeSlot(const State& st, int r) {
  for (int e = kCItems; e < kCItems + itemSlots(st); ++e)
    if (whole(st.C[r][e]) % 1000 == 0) return e;
  return -1;
}

bool partyCarries(const State& st, int item) {
  // Item 0 would match every empty slot, so a square naming no item counts as not carried.
  if (item == 0) return false;
  for (int s = 1; s <= partySize(st); ++s) {
    const int r = memberRow(st, s);
    for (int e = kCItems; e < kCItems + itemSlots(st); ++e)
      if (whole(st.C[r][e]) % 1000 == item) return true;
  }
  return false;
}

bool someoneCanAct(const State& st) {
  for (int s = 1; s <= partySize(st); ++s)
    if (ableToAct(st.C[memberRow(st, s)][kCStatus])) return true;
  return false;
}

Step unlessWipedOut(Walk& w, Step otherwise) {
  // An empty party is not a wiped-out one and goes on as usual.
  if (partySize(w.st) == 0 || someoneCanAct(w.st)) return otherwise;
  CCHEC2(w.st);
  w.next = Screen::PartyWipedOut;
  return Step::Leave;
}

// The number becomes upper-case hex: 26 with "C.DAT" gives "1AC.DAT". Out of range gives an empty
// name, which callers take as nothing to show.
std::string squareFileName(long k, const char* suffix) {
  if (k < 1 || k > scenario::kLastPicture) return {};
  char hex[8];
  std::snprintf(hex, sizeof hex, "%lX", k);
  return std::string(hex) + suffix;
}

std::string floorMessage(const State& st, int number) {
  if (number < 1 || number > scenario::kFloorMessages) return std::string(28, ' ');
  return st.MSX[number - 1];
}

}  // namespace player::dungeon
