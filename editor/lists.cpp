/*
 * Draws numbered lists from the scenario tables for looking up a number while answering a
 * question. The item and monster lists share one entry routine that turns a number into a screen
 * position. The miracle list is laid out by hand and greys the kinds that the current rules switch
 * off.
 */
#include "editor/lists.h"

#include <string>

#include "console/console.h"
#include "scenario/basic.h"
#include "scenario/digits.h"

namespace editor {

namespace {

constexpr int kNormal = 6, kHighlight = 7, kGreyed = 2;

// Entry n (1-120) of a six-column list: its number in three cells, then the first 10
// bytes of its name.
void listEntry(int n, const std::string& name) {
  // Twenty entries fill a column and columns are 13 cells apart, the width of number plus name:
  // entry 21 goes to column 14, row 0, and entry 120 to column 66, row 19.
  con::printAt(13 * ((n - 1) / 20) + 1, (n - 1) % 20, scenario::fieldText(n, 3), kHighlight);
  con::color(kNormal);
  con::print(scenario::fieldCut(name, 10));
}

}  // namespace

void IHYOJI(const State& s) {
  con::cls();
  for (int i = 1; i <= 120; ++i) listEntry(i, s.IX[i][0]);
  con::color(kNormal);
}

void MHYOJI(const State& s) {
  con::cls();
  // Monsters are stored from index 0 but numbered from 1, unlike the items above.
  for (int m = 0; m < 120; ++m) listEntry(m + 1, s.MX[m][0]);
  con::color(kNormal);
}

void MIRACLE(const State& s) {
  con::cls();
  con::color(kHighlight);
  auto entry = [](int col, int row, int kind, const std::string& text, int colour) {
    con::printAt(col, row, scenario::fieldText(kind, 2) + text, colour);
  };
  for (int kind = 1; kind <= 10; ++kind) entry(0, kind - 1, kind, "  " + s.MR[kind], kHighlight);
  for (int kind = 11; kind <= 18; ++kind) {
    int k = kind - 11;
    // Kind 11 depends on S[4] and names N[0]; kind 18 depends on S[11] and names N[7].
    int colour = s.S[4 + k] == 0 ? kGreyed : kHighlight;
    entry(0, kind - 1, kind, "  一人の" + s.N[k] + "度を増加させる", colour);
  }
  // The class-change kinds, one per class; the class number fixes its skill count.
  bool available[4] = {false, false, false, false};  // groups of one, two, three skills
  for (int kind = 19; kind <= 33; ++kind) {
    int c = kind - 19;
    int group = kind <= 22 ? 0 : kind <= 28 ? 1 : kind <= 32 ? 2 : 3;
    static const char* const kSkills[4] = {" (スキル１つ)", " (スキル２つ)", " (スキル３つ)",
                                           " (スキル４つ)"};
    // With schools in use no class kind is lit, so kinds 34-36 go grey too and the note at the end
    // is shown.
    bool bright = s.S[scenario::kSSchools] != 1 && scenario::digit(s.L[c][0], 0) != 0;
    if (bright) available[group] = true;
    entry(40, kind - 19, kind, "  " + s.LX[c] + "になる" + kSkills[group],
          bright ? kHighlight : kGreyed);
  }
  con::printAt(40, 15, "34  スキル１つのクラスになる", available[0] ? kHighlight : kGreyed);
  con::printAt(40, 16, "35  スキル２つのクラスになる", available[1] ? kHighlight : kGreyed);
  con::printAt(40, 17, "36  スキル３つのクラスになる", available[2] ? kHighlight : kGreyed);
  con::printAt(40, 18, "37  本人を死亡させる", kHighlight);
  con::printAt(40, 19, "38  本人を消失させる", kHighlight);
  con::color(kNormal);
  if (s.S[scenario::kSSchools] == 1) {
    con::printAt(5, 19, "呪文に系統がある場合は");
    con::printAt(3, 20, "クラスは変更できません");
  }
}

}  // namespace editor
