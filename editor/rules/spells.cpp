// The spell editor: the two lists of forty spells, their fields, the highest levels and
// the reordering of a list.
#include <algorithm>
#include <array>
#include <string>

#include "console/console.h"
#include "editor/rules/rules.h"
#include "editor/shell.h"
#include "editor/tables/ask.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/renumber.h"
#include "scenario/digits.h"

namespace editor {

using namespace scenario::codes;

namespace {

// Edits the eighty spells, held in one table as numbers 1 to 40 and 41 to 80, and the highest
// level of each list. SPLED chooses a list and hands a fresh Spled to runList, which switches
// between asking for a spell number and running the field menu for that spell. runEntry carries
// out one menu entry on the spell's row, much of it packed decimal digits, and reports whether the
// whole page must be redrawn. Reordering also rewrites the spell numbers held by the roster and
// the items, so rows must not be moved without it.
constexpr int kLabel = 7, kValue = 6, kGrey = 2;

// The list is not stored but derived from first, which therefore has to stay at 1, 21, 41 or 61
// for the page and the list bounds to agree. The spell number has a meaning once menuOpen is set.
struct Spled {
  State& s;
  int first = 1;       // first spell of the page shown
  int spell = 0;       // the spell being edited
  bool menuOpen = false;
  bool divine() const { return first <= 40; }
  int listFirst() const { return divine() ? 1 : 41; }
  int listLast() const { return divine() ? 40 : 80; }
  int topSetting() const { return divine() ? kSDivineTopLevel : kSMagicTopLevel; }
};

// Row entry 0 packs the in-use flag into its lowest digit, the learning rate into the next three
// and the memory code above them.
bool used(const State& s, int sp) { return scenario::digit(s.W[sp][0], 0) == 1; }
// Row entry 1 packs the level into its lowest digit, the school into digit 2 and the MP cost from
// digit 3 up: 5203 is level 3, school 2, cost 5.
long level(const State& s, int sp) { return readDigits(s.W[sp][1], {0, 1}); }

void drawRow(const State& s, int sp) {
  // Spells 1, 21, 41 and 61 land on row 1, and 20, 40, 60 and 80 on row 20.
  int row = (sp - 1) % 20 + 1;
  const auto& W = s.W[sp];
  blank(0, row, 43);
  con::printAt(0, row, scenario::fieldText(sp, 2), kLabel);
  con::color(used(s, sp) ? kValue : kGrey);
  con::printAt(3, row, s.WX[sp]);
  con::printAt(21, row, std::to_string(level(s, sp)));
  long kind = static_cast<long>(W[2]);
  con::printAt(23, row, scenario::fieldText(W[2], 2));
  double p4 = W[4], p5 = W[5];
  // For these kinds in the second list the number shown is one higher than the one stored. The
  // additions work on local copies, so drawing leaves the table unchanged.
  if (sp > 40 && kind == 6) p4 += 1;
  if (sp > 40 && kind == 5 && W[4] == 1) p5 += 1;
  con::printAt(26, row, scenario::fieldText(W[3], 3));
  con::printAt(30, row, scenario::fieldText(p4, 3));
  con::printAt(34, row, scenario::fieldText(p5, 3));
  con::printAt(38, row, scenario::fieldText(static_cast<double>(readDigits(W[0], {1, 3})), 3));
  con::printAt(42, row, std::to_string(readDigits(W[0], {4, 0}) + 1));
  if (s.S[kSSchools] == 1) con::printAt(44, row, std::to_string(readDigits(W[1], {2, 1})));
  if (s.S[kSSpellUse] == 2) con::printAt(46, row, scenario::fieldText(static_cast<double>(readDigits(W[1], {3, 0})), 2));
}

void drawRows(const Spled& e) {
  for (int sp = e.first; sp < e.first + 20; ++sp) drawRow(e.s, sp);
}

void drawPage(const Spled& e) {
  const State& s = e.s;
  con::cls();
  con::printAt(6, 0, "名称　     LEVEL 効果          習得 記憶", kValue);
  if (s.S[kSSchools] == 1) {
    con::printAt(41, 0, "記憶", kLabel);
    con::printAt(45, 0, "系統", kValue);
  }
  if (s.S[kSSpellUse] == 2) {
    con::color(kLabel);
    con::print("ＭＰ");
  }
  con::printAt(56, 0, "呪文の効果", kLabel);
  drawEffectPanel(s, e.divine());
  con::printAt(57, 20, "最高" + num(s.S[e.topSetting()]) + "レベル", kLabel);
  drawRows(e);
}

void drawMenu(const Spled& e) {
  const State& s = e.s;
  blankRows(22, 23);
  con::printAt(2, 21, "No " + num(e.spell), kLabel);
  con::printAt(20, 21, "どれを変更しますか ?     Hit 0 - 9 Key", kValue);
  con::printAt(4, 22, "１　使用不使用　　２  名称    ３　呪文レベル    ４　効果    ５  習得率");
  con::printAt(4, 23, "６　記憶");
  // Grey for entries 7 and 8 mirrors the keys that runList refuses, so the conditions there and
  // here have to change together.
  con::printAt(16, 23, "７  系統", s.S[kSSchools] == 0 ? kGrey : kValue);
  con::printAt(28, 23, "８  必要ＭＰ", s.S[kSSpellUse] == 2 ? kValue : kGrey);
  con::printAt(44, 23, "９  登録順の変更    ０　戻る", kValue);
}

// Spells move from `from` to `to` within one list; the roster's known-spell digits and
// the items' spell numbers go with them, so every reference keeps its spell.
void reorder(State& s, int from, int to) {
  // Moving 3 to 6 turns 4, 5 and 6 into 3, 4 and 5; moving 6 to 3 turns 3, 4 and 5 into 4, 5 and
  // 6. Spells outside the span keep their number, so the mapping stays one to one.
  auto where = [from, to](int sp) {  // the new number of spell sp
    if (sp == from) return to;
    if (from < to && sp > from && sp <= to) return sp - 1;
    if (to < from && sp >= to && sp < from) return sp + 1;
    return sp;
  };
  // The rows are read from copies, because writing in place would overwrite rows that have not
  // been moved yet.
  auto W = s.W;
  auto WX = s.WX;
  for (int sp = 1; sp <= 80; ++sp) {
    s.W[where(sp)] = W[sp];
    s.WX[where(sp)] = WX[sp];
  }
  std::array<int, scenario::kSpells> moved{};
  for (int sp = 1; sp <= 80; ++sp) moved[sp] = where(sp);
  followInRoster(s, [moved](scenario::Tables& t) { scenario::moveKnownSpells(t, moved); });
  for (int i = 1; i < scenario::kItems; ++i) {
    long sp = readDigits(s.I[i][11], {0, 2});
    // An item whose number lies outside 1 to 80 is left alone. The new number goes back into the
    // same two digits it was read from.
    if (sp >= 1 && sp <= 80) writeDigits(s.I[i][11], {0, 2}, where(static_cast<int>(sp)));
  }
}

void topLevelDialog(Spled& e) {
  State& s = e.s;
  for (;;) {
    blankRows(22, 23);
    con::printAt(19, 22, "呪文レベルは最高いくつにしますか ?", kValue);
    con::printAt(23, 23, "Hit 1 - 9 Key        現在は " + num(s.S[e.topSetting()]));
    int k = askKey(1, 9);
    bool higher = false;
    // Spells out of use count too, since their level is kept. One level 7 spell anywhere in the
    // list refuses a highest level of 6, even if it is on the other page.
    for (int sp = e.listFirst(); sp <= e.listLast(); ++sp) higher |= level(s, sp) > k;
    if (higher) {
      blankRows(22, 23);
      con::printAt(17, 22, "それより高レベルの呪文があるため変更できません", kValue);
      con::printAt(27, 23, "Hit Any Key");
      con::waitKey();
      continue;
    }
    s.S[e.topSetting()] = static_cast<float>(k);
    con::printAt(57, 20, "最高" + num(k) + "レベル", kLabel);
    return;
  }
}

// Runs entry k of the field menu; true when the page is drawn anew.
bool runEntry(Spled& e, int k) {
  State& s = e.s;
  const int sp = e.spell;
  auto& W = s.W[sp];
  blank(20, 21, 50);
  switch (k) {
    case 1:
      // The flag is flipped before it is tested, so the offer to clear appears when the spell has
      // just gone out of use. Any key but Y keeps the data for switching it back on.
      scenario::setDigit(W[0], 0, 1 - scenario::digit(W[0], 0));
      if (!used(s, sp)) {
        blankRows(22, 23);
        con::printAt(23, 22, "データをクリアしますか ?", kValue);
        con::printAt(29, 23, "Hit Y- N Key");
        if (con::waitKey() == 'Y') {
          s.WX[sp].clear();
          // The first number also leaves the spell out of use with a learning rate of 100. Entry 1
          // stays nonzero, so a cleared row still counts as filled when entry 9 looks for the end
          // of the list.
          W = {1000, 1001, 0, 0, 0, 0};  // level 1 at cost 1: a spell never costs nothing
        }
      }
      return true;
    case 2:
      blankRows(22, 23);
      for (;;) {
        con::printAt(29, 23, "１８字（全角９字）以内", kValue);
        std::string a = askLine(19, 22, "新しい名称は ?   ");
        if (!a.empty()) {
          s.WX[sp] = cutName(a, 18);
          break;
        }
        // An empty answer is accepted when there is an old name to keep.
        if (!s.WX[sp].empty()) break;
        blankRows(22, 23);
      }
      drawRow(s, sp);
      return false;
    case 3: {
      blankRows(22, 23);
      con::printAt(19, 22, "呪文レベルはいくつにしますか ?", kValue);
      con::printAt(23, 23, "Hit 1 - 9 Key");
      int top = static_cast<int>(s.S[e.topSetting()]);
      // Keys above the list's highest level are refused, which keeps the rule that topLevelDialog
      // enforces from the other side.
      int lv = askKey(1, 9, [top](int v) { return v <= top; });
      writeDigits(W[1], {0, 2}, lv);
      drawRow(s, sp);
      return false;
    }
    case 5: {
      NumberQuestion q;
      q.col = 19;
      q.row = 22;
      q.prompt = "習得率はいくつにしますか ?　";
      q.hi = 100;
      q.before = [] {
        blankRows(22, 23);
        con::printAt(25, 23, "Input  0 - 100", kValue);
      };
      writeDigits(W[0], {1, 3}, static_cast<long>(ask(q)));
      drawRow(s, sp);
      return false;
    }
    case 6: {
      blankRows(22, 23);
      con::printAt(19, 22, "どちらにしますか ?　  Hit 1 - 2 Key", kValue);
      con::printAt(9, 23, "1 使用しても忘れない  2 一度使用すると再度習得しなければならない");
      int first = askKey(1, 2);
      con::printAt(9, 23, "1 使用してもレベルは変わらない  2 使用するとレベルが低下する    ");
      int second = askKey(1, 2);
      // Two answers make one code from 0 to 3: answers 2 and 1 give 2, which the list shows as 3.
      writeDigits(W[0], {4, 0}, (first - 1) * 2 + (second - 1));
      drawRow(s, sp);
      return false;
    }
    case 7:
      blankRows(22, 23);
      con::printAt(20, 21, "呪文の系統はどれにしますか ?", kValue);
      con::printAt(21, 23, "０を選択するとすべての系統に共通する呪文となります");
      con::printAt(23, 22, "Hit 0 - 3 Key        現在は " + num(static_cast<double>(readDigits(W[1], {2, 1}))));
      writeDigits(W[1], {2, 1}, askKey(0, 3));
      blank(20, 21, 50);
      drawRow(s, sp);
      return false;
    case 8: {
      NumberQuestion q;
      q.col = 19;
      q.row = 22;
      q.prompt = "必要ＭＰはいくつにしますか ?  ";
      q.lo = 1;
      q.hi = 30;
      q.before = [&] {
        blankRows(22, 23);
        con::printAt(23, 23, "Input 1 - 30       現在は " + num(static_cast<double>(readDigits(W[1], {3, 0}))), kValue);
      };
      writeDigits(W[1], {3, 0}, static_cast<long>(ask(q)));
      drawRow(s, sp);
      return false;
    }
    case 9: {
      // The last possible target is the spell before the first row whose entry 1 is zero, or the
      // end of the list if there is none. This keeps a spell from being moved behind a gap.
      int last = e.listLast();
      for (int t = e.listFirst(); t <= e.listLast(); ++t)
        if (s.W[t][1] == 0) {
          last = t - 1;
          break;
        }
      if (last < e.listFirst()) return false;  // nowhere to move to
      NumberQuestion q;
      q.col = 27;
      q.row = 22;
      q.prompt = "何番目の呪文にしますか ?  ";
      q.lo = e.listFirst();
      q.hi = last;
      q.before = [&] {
        blankRows(22, 23);
        con::printAt(31, 23, "Input" + num(e.listFirst()) + "-" + num(last), kValue);
      };
      int p = static_cast<int>(ask(q));
      if (p == sp) return false;
      reorder(s, sp, p);
      // The page follows the moved spell: for 35, 34 / 20 * 20 + 1 gives 21. Together with the new
      // spell number this keeps the open menu on the same spell.
      e.first = (p - 1) / 20 * 20 + 1;
      e.spell = p;
      return true;
    }
    case 4: effectDialog(s, sp); return true;
    default: return false;
  }
}

// Each pass handles one prompt. The flag full is set at the start and by entries that disturb more
// than one row; otherwise the page stays and just the prompt area is redrawn.
void runList(Spled& e) {
  State& s = e.s;
  bool full = true;
  for (;;) {
    if (full) drawPage(e);
    full = false;
    if (e.menuOpen) {
      drawMenu(e);
      int k = askKey(0, 9, [&s](int v) {
        if (v == 7) return s.S[kSSchools] != 0;
        if (v == 8) return s.S[kSSpellUse] == 2;
        return true;
      });
      if (k == 0) {
        e.menuOpen = false;
        continue;
      }
      full = runEntry(e, k);
      continue;
    }
    blankRows(21, 23);
    con::printAt(4, 23,
                 num(e.first) + " - " + num(e.first + 19) +
                     "  （0 で MENU に戻る　99 で 次のページ  90 で 最高レベルの変更）",
                 kValue);
    std::string a = askNumberLine(4, 22, "どの呪文を変更しますか ?  ");
    std::optional<double> v = answerValue(a);
    // The commands 99 and 90 cannot clash with spell numbers, which end at 80. Turning the page
    // stays within the list: 1 and 21 alternate, as do 41 and 61.
    if (isOneOf(a, "NEXT") || (v && *v == 99)) {
      e.first = e.divine() ? (e.first == 1 ? 21 : 1) : (e.first == 41 ? 61 : 41);
      // Both pages of a list share the headings and the effect panel, so redrawing the rows is
      // enough here.
      for (int r = 1; r <= 20; ++r) blank(0, r, 43);
      drawRows(e);
      continue;
    }
    if (v && *v == 0) return;
    if (v && *v == 90) {
      topLevelDialog(e);
      continue;
    }
    // Just the numbers on the page shown are accepted; with 1 to 20 on screen, 25 is ignored and
    // the question is asked again.
    if (v && *v >= e.first && *v < e.first + 20) {
      e.spell = static_cast<int>(*v);
      e.menuOpen = true;
    }
  }
}

}  // namespace

void SPLED(State& s) {
  for (;;) {
    con::cls();
    con::color(kValue);
    con::printAt(25, 7, "どれを変更しますか ?");
    con::printAt(27, 10, "１　神聖呪文");
    con::printAt(27, 12, "２　魔法呪文");
    con::printAt(27, 14, "０　ＭＥＮＵに戻る");
    con::printAt(29, 17, "Hit 0 - 2 Key");
    int k = askKey(0, 2);
    if (k == 0) return;
    // A new Spled for each visit starts on the list's first page with the menu closed. It refers
    // to the State, so edits need no copying back.
    Spled e{s, k == 1 ? 1 : 41};
    runList(e);
  }
}

}  // namespace editor
