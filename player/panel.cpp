// The party panel: the whole panel (HYOJI), the HP refresh of the walk (HYOJI1), the
// member numbers (HYOJI3), and the missing-floor question screen (HYOJI4).
#include "console/console.h"
#include "player/routines.h"
#include "player/detail.h"

namespace player {

namespace {

// The word of a member who is lost, a spirit or dead, at column 69; false for any
// other status.
bool printDeathCondition(const State& st, int row, int v) {
  const int word = v == kStatusLost ? 8 : v == kStatusSpirit ? 7 : v == kStatusDead ? 6 : 0;
  if (word == 0) return false;
  con::printAt(69, row, st.SX[word]);
  return true;
}

// The condition words of the panel, from column 69 (column 68 takes the poison mark).
void printCondition(const State& st, int row, int v) {
  if (printDeathCondition(st, row, v)) return;
  const bool poisoned = digit(v, 3) == 1;
  con::locate(69, row);
  if (poisoned) {
    con::print(st.SX[4]);
    con::locate(73, row);
  }
  if (v >= kStatusStoned) {
    con::print(st.SX[5]);
    return;
  }
  if (digit(v, 2) == 1) {
    con::print(st.SX[3]);
  } else if (v == kStatusNormal) {
    con::print(st.SX[1]);
  }
  if (poisoned) con::printAt(68, row, "-");
}

}  // namespace

void printPanelFigures(const State& st, int slot, int row) {
  const int c = memberRow(st, slot);
  // Each figure in its own columns: the armour class up to the HP, the maximum up to
  // the poison mark.
  con::printAt(49, row, numberField(st.A[slot - 1][kAArmour] - st.C[c][kCAcBonus], 6));
  con::printAt(55, row, fieldText(st.C[c][kCHp], 4) + " /");
  con::printAt(61, row, numberField(st.C[c][kCMaxHp], 7));
}

void printPanelName(const State& st, int slot, int row) {
  const int c = memberRow(st, slot);
  con::printAt(13, row, st.CX[c]);
  if (whole(st.S[3]) == 1) con::printAt(31, row, alignmentLetter(st, c));
  con::printAt(35, row, className(st, c));
}

void HYOJI(State& st) {
  CCHEC3(st);
  con::color(6);
  const int size = partySize(st);
  const int base = whole(st.TT[kTTPanelRow]);
  const bool inDungeon = whole(st.P[kPPosition]) >= 100;
  for (int s = 1; s <= size; ++s) {
    const int row = base + s;
    if (row < 0 || row >= con::kRows) continue;
    con::printAt(0, row, blanks(79));
    printPanelName(st, s, row);
    printPanelFigures(st, s, row);
    if (inDungeon) printCondition(st, row, whole(st.C[memberRow(st, s)][kCStatus]));
  }
}

void HYOJI1(State& st) {
  if (whole(st.TT[kTTDisplayMode]) == kDisplayDungeonFirst) return;
  con::color(6);
  const int size = partySize(st);
  for (int s = 1; s <= size; ++s) {
    const int c = memberRow(st, s);
    const int row = 15 + s;
    con::printAt(55, row, blanks(4));
    con::printAt(55, row, fieldText(st.C[c][kCHp], 4));
    const int v = whole(st.C[c][kCStatus]);
    if (v >= kStatusDead) {
      con::printAt(69, row, blanks(8));
      printDeathCondition(st, row, v);
    }
  }
}

void HYOJI3(State& st) {
  con::color(7);
  const int size = partySize(st);
  const int base = whole(st.TT[kTTPanelRow]);
  for (int s = 1; s <= size; ++s) {
    const int row = base + s;
    if (row < 0 || row >= con::kRows) continue;
    con::printAt(10, row, std::string(1, static_cast<char>('0' + s)));
  }
  con::color(6);
}

namespace {

void endingQuestion(int column, std::string_view cause) {
  con::cls();
  con::printAt(column, 11, cause);
  con::printAt(23, 13, "プログラムを終了します");
  con::printAt(15, 16, "ここまでのキャラクターデータをＳＡＶＥしますか ?");
  con::printAt(33, 18, "Hit Y - N Key");
}

}  // namespace

void HYOJI4(State&) { endingQuestion(19, "移動先のマップデータファイルがありません"); }

void floorSaveQuestion(std::string_view cause) {
  endingQuestion((con::kCols - static_cast<int>(cause.size())) / 2, cause);
}

}  // namespace player
