// The treasure/trap menu: the treasure rank editor and the chest trap editor.
#include <algorithm>
#include <string>

#include "console/console.h"
#include "editor/rules/rules.h"
#include "editor/tables/ask.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/digits.h"

namespace editor {

using namespace scenario::codes;

namespace {

// Edits the treasure ranks and the chest traps, whose numbers are packed several to a cell as
// groups of decimal digits. From the menu, rankPrompt picks a rank and rankScreen shows and
// changes it, while trapPage edits the traps. Ranks 1 to 15 hold gold alone; ranks 16 to 30 add
// items and the traps that may guard them. Both halves share the T table: its lowest digits
// describe traps, and the digits above them hold item chances of the upper ranks, so a write must
// replace its own digits and keep the others.
constexpr int kLabel = 7, kValue = 6, kGrey = 2;

std::string f2(double v) { return scenario::fieldText(v, 2); }
std::string f3(double v) { return scenario::fieldText(v, 3); }
// Returns the digits from the given place upward: upper(603, 2) is 6, and low2 of the same number
// is 3.
int upper(float v, int place) { return static_cast<int>(readDigits(v, {place, 0})); }
int low2(float v) { return scenario::pair(v, 0); }
// The flag is the lowest digit of the cell. The digits above it are the second item's chance for
// rank t + 16, so 451 in the first row means an adopted first trap and 45 % for rank 16.
bool adopted(const State& s, int t) { return scenario::digit(s.T[t][0], 0) != 0; }

// A number question of the rank dialogs: the range text at (19,23), the answer at
// (col, 21) after a prompt printed at (11,21).
long askAt(int col, std::string_view prompt, double lo, double hi, std::string range, std::string text = {}) {
  NumberQuestion q;
  q.col = col;
  q.prompt = prompt;
  q.lo = lo;
  q.hi = hi;
  // The texts are captured by copy. Callers that need a longer question pass it as text with an
  // empty prompt, and col then marks where the answer begins behind it.
  q.before = [=] {
    con::printAt(19, 23, range, kValue);
    if (!text.empty()) {
      blank(11, 21, 65);
      con::printAt(11, 21, text, kValue);
    }
  };
  return static_cast<long>(ask(q));
}

// Gold entry k, from 1 to 3, takes two neighbouring cells: faces * 100 + dice, then chance * 100 +
// constant. For k = 2, Q[2] = 603 and Q[3] = 7510 read as a 75 % chance of three six-sided dice
// plus 10.
void drawGold(const State& s, int r, int k) {
  const auto& Q = s.Q[r];
  float dice = Q[2 * k - 2], chance = Q[2 * k - 1];
  con::printAt(1, 2 * k, std::string("Ｇｏｌｄ ") + (k == 1 ? "１" : k == 2 ? "２" : "３") + "  出現確率  ", kLabel);
  con::printAt(24, 2 * k, f3(upper(chance, 2)) + " %", kValue);
  con::printAt(14, 2 * k + 1, "出現数     ", kLabel);
  con::printAt(25, 2 * k + 1, f2(upper(dice, 2)) + " 面ダイス " + f2(low2(dice)) + " 個 ＋ " + f2(low2(chance)), kValue);
}

void drawRank(const State& s, int r) {
  const auto& Q = s.Q[r];
  con::cls();
  con::printAt(9, 0, "宝物ランク　" + num(r + 1), kLabel);
  for (int k = 1; k <= 3; ++k) drawGold(s, r, k);
  con::printAt(1, 8, "Ｇｏｌｄ 倍数           ", kLabel);
  // The multiplier packs three figures as faces * 1000 + dice * 10 + constant, so 6021 is shown as
  // two six-sided dice plus 1.
  con::printAt(24, 8,
               f2(upper(Q[6], 3)) + " 面ダイス " + f2(readDigits(Q[6], {1, 2})) + " 個 ＋ " + f2(scenario::digit(Q[6], 0)),
               kValue);
  con::printAt(1, 10, "アイテム出現確率       ", kLabel);
  con::printAt(24, 10, f3(upper(Q[7], 2)) + " %", kValue);
  // The lower ranks stop here; r - 15 would be a negative row for them.
  if (r < 15) return;
  const auto& T = s.T[r - 15];
  con::printAt(9, 10, " １  出現確率", kLabel);
  con::printAt(1, 11, "アイテム ２  出現確率  ", kLabel);
  con::printAt(24, 11, f3(upper(T[0], 1)) + " %", kValue);
  con::printAt(1, 12, "アイテム ３  出現確率  ", kLabel);
  con::printAt(24, 12, f3(upper(T[1], 1)) + " %", kValue);
  // The lowest item sits above the low pair of Q[8], and the length of the range is the low pair
  // of Q[7], below the first item's chance.
  int lowest = upper(Q[8], 2), range = low2(Q[7]);
  con::printAt(1, 13, "最低アイテムＮｏ.      ", kLabel);
  con::printAt(24, 13, f3(lowest), kValue);
  con::printAt(1, 14, "アイテム範囲            ", kLabel);
  con::printAt(25, 14, f2(range), kValue);
  // The range counts its first item, hence the - 1: lowest 20 with range 10 covers 20 to 29.
  con::printAt(31, 14, "( " + num(lowest) + " - " + num(lowest + range - 1) + " )", kValue);
  for (int t = 0; t < 15; ++t) {
    con::printAt(51, t + 2, f2(t + 1), kLabel);
    con::printAt(54, t + 2, s.TX[t], adopted(s, t) ? kValue : kGrey);
    // Fifteen flags are spread over three cells, five digits each, read from the left. Trap index
    // 7 is found in Q[10] at digit 2, since 7 % 5 is 2 and 4 - 2 is 2.
    int digit = scenario::digit(Q[9 + t / 5], 4 - t % 5);
    // A trap that is not adopted shows that word whatever its flag says; the flag stays stored and
    // shows again once the trap is adopted.
    con::printAt(73, t + 2, !adopted(s, t) ? "不採用" : digit == 1 ? "Yes" : "No", kValue);
  }
  con::printAt(51, 17, "16", kLabel);
  con::printAt(54, 17, "罠無し", kValue);
  // The sixteenth choice, no trap, is kept apart from the others in the lowest digit of Q[8].
  con::printAt(73, 17, scenario::digit(Q[8], 0) == 1 ? "Yes" : "No");
}

// Asks for the three gold entries in turn and then for the overall multiplier, storing as it goes.
// There is no way to skip a question, so the whole set is entered anew.
void goldDialog(State& s, int r) {
  auto& Q = s.Q[r];
  for (int k = 1; k <= 3; ++k) {
    const std::string n = std::to_string(k);
    long chance = askAt(51, "", 0, 100, "0 - 100      ", "Ｇｏｌｄ" + n + "の出現確率はいくらですか ?     ");
    // A chance of 0 clears both cells and skips the dice questions, as the entry can no longer
    // occur.
    if (chance == 0) {
      Q[2 * k - 1] = 0;
      Q[2 * k - 2] = 0;
    } else {
      writeDigits(Q[2 * k - 1], {2, 0}, chance);
      long faces = askAt(64, "", 0, 90, "0 - 90 ", "Ｇｏｌｄ" + n + "の出現数決定には何面ダイスを用いますか ?       ");
      blank(11, 21, 65);
      long dice = askAt(11, "何個用いますか ?  ", 0, 90, "0 - 90 ");
      Q[2 * k - 2] = static_cast<float>(faces * 100 + dice);
      blank(11, 21, 65);
      long constant = askAt(11, "定数はいくつにしますか ?  ", 0, 90, "0 - 90 ");
      // Writes the cell whole, so the old constant gives way to the new one. The limit of 90 keeps
      // the constant inside its two digits.
      Q[2 * k - 1] = static_cast<float>(chance * 100 + constant);
    }
    blank(11, 21, 65);
    drawGold(s, r, k);
  }
  long faces = askAt(11, "全体の倍数決定には何面ダイスを用いますか ?  ", 0, 30, "0 - 30");
  // This assignment clears the old dice and constant, so the two additions below fall on empty
  // digits: 5, 3 and 2 give 5000, then 5030, then 5032.
  Q[6] = static_cast<float>(faces * 1000);
  blank(11, 21, 60);
  long dice = askAt(11, "何個用いますか ?  ", 0, 30, "0 - 30");
  Q[6] += static_cast<float>(dice * 10);
  blank(11, 21, 60);
  Q[6] += static_cast<float>(askAt(11, "基本定数はいくつにしますか ?  ", 0, 9, "0 - 9  "));
}

// Valid for r of 15 and above, since it writes row r - 15 of T.
void itemChances(State& s, int r) {
  for (int k = 1; k <= 3; ++k) {
    long chance = askAt(58, "", 0, 100, "Input 0 - 100",
                        std::to_string(k) + "番目のアイテムの出現確率はいくらですか ?        ");
    // The first chance goes above the item range in Q[7]. The second and third go above the lowest
    // digit of their T cells, which must survive because it holds the adoption flag or the level
    // of a trap.
    if (k == 1) writeDigits(s.Q[r][7], {2, 0}, chance);
    else writeDigits(s.T[r - 15][k - 2], {1, 0}, chance);
    blank(11, 21, 65);
  }
}

void itemRange(State& s, int r) {
  auto& Q = s.Q[r];
  con::cls();
  con::printAt(2, 0, "1 " + scenario::fieldCut(s.IX[1][0], 10), kGrey);
  for (int i = 2; i <= 120; ++i) {
    // Six columns of twenty items, 13 characters apart: item 45 lands in column 27, row 4. Item 1
    // is drawn separately in grey because the question begins at 2.
    con::printAt((i - 1) / 20 * 13 + 1, (i - 1) % 20, f3(i), kLabel);
    con::printAt((i - 1) / 20 * 13 + 4, (i - 1) % 20, scenario::fieldCut(s.IX[i][0], 10), kValue);
  }
  int oldLowest = upper(Q[8], 2), range = low2(Q[7]);
  con::printAt(19, 23, "Input 2 - 120", kValue);
  con::printAt(39, 23, "現在  " + num(oldLowest) + "   (" + num(oldLowest) + " - " + num(oldLowest + range - 1) + ")");
  blank(11, 21, 60);
  NumberQuestion q;
  q.prompt = "出現する最低限のアイテムは何番ですか ?  ";
  q.lo = 2;
  q.hi = 120;
  int lowest = static_cast<int>(ask(q));
  // Stored before the range is asked for, and written above the low digits so that the no-trap
  // flag of Q[8] stays.
  writeDigits(Q[8], {2, 0}, lowest);
  // The range may not run past item 120 nor exceed 90. From 100 the bound is 21, which ends
  // exactly at 120; from 30 it is 90, which ends at 119.
  int bound = 120 - lowest < 90 ? 121 - lowest : 90;
  blank(11, 21, 60);
  blank(19, 23, 60);
  con::printAt(19, 23, "Input 1 -" + num(bound) + "   ", kValue);
  // Shows the old range applied to the new lowest item.
  con::printAt(39, 23, "現在  " + num(range) + "   (" + num(lowest) + " - " + num(lowest + range - 1) + ")");
  q.prompt = "出現アイテムの範囲はいくらですか ?  ";
  q.lo = 1;
  q.hi = bound;
  // The low pair is replaced and the first item's chance above it stays; a range of at most 90
  // fits in two digits.
  scenario::setPair(Q[7], 0, static_cast<int>(ask(q)));
}

// Redraws the rank after each change. Lower ranks offer just the gold dialog behind a yes or no;
// upper ranks take a number from 1 to 19, and 0 leaves.
void rankScreen(State& s, int r) {
  for (;;) {
    drawRank(s, r);
    if (r < 15) {
      con::printAt(17, 21, "変更しますか ?", kValue);
      con::printAt(19, 23, "Hit Y - N Key");
      if (waitYesNo() == 'N') return;
      goldDialog(s, r);
      continue;
    }
    con::color(kValue);
    con::printAt(15, 21, "１－１６　 可能性のある罠      １７   Ｇｏｌｄ");
    con::printAt(15, 22, "１８　 アイテム出現率    １９   アイテム出現範囲  　０   戻る");
    con::printAt(23, 19, "Input 0 - 19");
    NumberQuestion q;
    q.col = 11;
    q.row = 17;
    q.prompt = "どれを変更しますか ?  ";
    q.hi = 19;
    int n = static_cast<int>(ask(q));
    if (n == 0) return;
    blank(11, 17, 24);
    blank(19, 19, 24);
    blank(10, 21, 68);
    blank(10, 22, 68);
    auto& Q = s.Q[r];
    if (n <= 15) {
      int t = n - 1;
      float& e = Q[9 + t / 5];
      // Flips one flag between 0 and 1 at the same cell and digit that drawRank reads, so the two
      // formulas must change together. Entry 1 is digit 4 of Q[9], entry 15 digit 0 of Q[11].
      scenario::setDigit(e, 4 - t % 5, 1 - scenario::digit(e, 4 - t % 5));
    } else if (n == 16) {
      scenario::setDigit(Q[8], 0, 1 - scenario::digit(Q[8], 0));
    } else if (n == 17) {
      goldDialog(s, r);
    } else if (n == 18) {
      itemChances(s, r);
    } else {
      itemRange(s, r);
    }
  }
}

void rankPrompt(State& s) {
  for (;;) {
    con::cls();
    con::color(kValue);
    con::printAt(27, 11, "Input  0 - 30");
    con::printAt(19, 14, "1 - 15 は　Ｇｏｌｄ　のみ");
    con::printAt(19, 16, "16 - 30 は　Ｇｏｌｄ　と　ＩＴＥＭ");
    con::printAt(19, 18, "0 で MENU に戻る");
    NumberQuestion q;
    q.col = 21;
    q.row = 9;
    q.prompt = "どのランクの宝物を変更しますか ?  ";
    q.hi = 30;
    int rank = static_cast<int>(ask(q));
    if (rank == 0) return;
    // Ranks are numbered from 1 on the screen and from 0 in the tables.
    rankScreen(s, rank - 1);
  }
}

// ---- chest traps ----

const char* const kTrapEffects[15] = {
    "罠の解除を試みた者が毒に侵される", "罠の解除を試みた者がダメージを受ける", "全員が少しのダメージを受ける",
    "何人かが毒に侵される", "何人かがダメージを受ける", "モンスターを呼び寄せる",
    "魔法呪文の使い手が麻痺･石化する", "神聖呪文の使い手が麻痺･石化する", "盗族技能の使い手が麻痺･石化する",
    "どこか別の場所へテレポートされる", "何人かがアイテムを失う", "何人かが呪文の残りが減少する",
    "罠の解除を試みた者の年齢が増加する", "誰か１人の能力値が減少する", "誰か１人が霊魂となる"};

// Trap t stands on row t + 2, which WANA also uses for its effects and trapPage for its updates in
// place.
void drawTraps(const State& s) {
  con::cls();
  for (int t = 0; t < 15; ++t) {
    con::printAt(0, t + 2, f2(t + 1), kLabel);
    int colour = adopted(s, t) ? kValue : kGrey;
    con::printAt(4, t + 2, s.TX[t], colour);
    con::printAt(24, t + 2, "レベル " + num(scenario::digit(s.T[t][1], 0)), colour);
  }
  WANA();
}

// The list is drawn once and then kept current by the separate changes. The outer loop picks a
// trap; the inner one stays with it until 0 is hit.
void trapPage(State& s) {
  drawTraps(s);
  for (;;) {
    for (int r = 19; r <= 23; ++r) blank(9, r, 65);
    NumberQuestion q;
    q.col = 19;
    q.row = 19;
    q.prompt = "どの罠を変更しますか ?  ";
    q.hi = 15;
    q.before = [] { con::printAt(23, 21, "Input  0 - 15      (戻るには 0)", kValue); };
    int n = static_cast<int>(ask(q));
    if (n == 0) return;
    int t = n - 1;
    for (;;) {
      for (int r = 19; r <= 23; ++r) blank(9, r, 65);
      con::printAt(15, 19, "１　採用不採用　　２　名称　　３　レベル    ０  戻る", kValue);
      con::printAt(19, 21, "どれを変更しますか ?      Hit 0 - 3 Key");
      con::printAt(29, 23, "(現在" + num(n) + "番の罠を変更)");
      int key = askKey(0, 3);
      for (int r = 19; r <= 21; ++r) blank(0, r, 78);
      if (key == 0) break;
      if (key == 1) {
        // Changes the lowest digit alone, as the rest of the cell is an item chance. The whole
        // list is redrawn because the name and the level both change colour.
        scenario::setDigit(s.T[t][0], 0, 1 - scenario::digit(s.T[t][0], 0));
        drawTraps(s);
      } else if (key == 2) {
        for (;;) {
          con::printAt(29, 21, "１６字（全角８字）以内", kValue);
          std::string a = askLine(24, 19, "新しい名称は ?   ");
          // An empty answer keeps the present name, but a trap without a name is asked about
          // again.
          if (a.empty() && s.TX[t].empty()) {
            blank(0, 19, 78);
            continue;
          }
          if (!a.empty()) {
            s.TX[t] = cutName(a, 16);
            // Clears the full width up to the level column first, otherwise the end of a longer
            // old name would remain.
            blank(4, t + 2, 20);
            con::printAt(4, t + 2, s.TX[t], adopted(s, t) ? kValue : kGrey);
          }
          break;
        }
      } else {
        con::printAt(17, 19, "罠のレベルはいくつにしますか ?       Hit 1 - 5 Key", kValue);
        con::printAt(21, 21, "高いレベルの罠ほど解除しにくくなります");
        // The level shares its cell with the third item's chance for rank t + 16, so just the
        // lowest digit is set.
        scenario::setDigit(s.T[t][1], 0, askKey(1, 5));
        // Column 31 is where drawTraps puts the digit: its text starts at 24 and the word before
        // the number takes seven columns.
        con::printAt(31, t + 2, num(scenario::digit(s.T[t][1], 0)), adopted(s, t) ? kValue : kGrey);
      }
    }
  }
}

}  // namespace

// Prints effect e on row e + 1, level with the trap of the same number, and leaves the value
// colour selected for the text that follows.
void WANA() {
  for (int e = 1; e <= 15; ++e) con::printAt(39, e + 1, kTrapEffects[e - 1], kLabel);
  con::color(kValue);
}

void treasureMenu(State& s) {
  for (;;) {
    con::cls();
    con::color(kValue);
    con::printAt(27, 7, "どれを変更しますか ?");
    con::printAt(31, 11, "１　宝物ランク");
    con::printAt(31, 14, "２　罠");
    con::printAt(25, 18, "Hit  0 - 2  Key    ( MENU に戻るには 0 )");
    switch (askKey(0, 2)) {
      case 0: return;
      case 1: rankPrompt(s); break;
      case 2: trapPage(s); break;
      default: break;
    }
  }
}

}  // namespace editor
