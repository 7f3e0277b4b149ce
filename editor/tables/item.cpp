// The item editor: one item record on a screen, its 57 fields, the moves through the
// table and the table operations (choose, copy, delete, insert).
#include <algorithm>
#include <array>
#include <string>

#include "console/console.h"
#include "editor/lists.h"
#include "editor/shell.h"
#include "editor/tables/ask.h"
#include "editor/tables/tables.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/renumber.h"
#include "scenario/defaults.h"
#include "scenario/digits.h"

namespace editor {

using namespace scenario::codes;

namespace {

// Draws an item record as 57 numbered fields and runs the edits and table operations that are
// typed against it. ITEM is the loop: it turns an answer into a number, moves through the table,
// opens itemTableMenu, or passes the field to runField, whose result chooses between a full redraw
// and a new value drawn in place. Fields are found through ItemDigits, which names a cell and a
// digit group, so get, put and flip are the common way into the packed record. Record, names and
// starting stock live in parallel arrays of State and have to move together. Deleting or inserting
// shifts item numbers, so the references to them are renumbered right after.
constexpr int kLabel = 7, kValue = 6, kGrey = 2;

// One digit field of the item record.
struct ItemDigits {
  // The cell of the item record that holds the value, and the digits within it.
  int elem;
  Digits d;
};
long get(const State& s, int i, ItemDigits f) { return readDigits(s.I[i][f.elem], f.d); }
void put(State& s, int i, ItemDigits f, long v) { writeDigits(s.I[i][f.elem], f.d, v); }
// Meant for digits that hold 0 or 1; on another value 1 - get would not be a toggle.
void flip(State& s, int i, ItemDigits f) { put(s, i, f, 1 - get(s, i, f)); }

// The class digit of class c (0-14) and the protection digit of monster type t (0-14).
ItemDigits classDigit(int c) { return {1 + c / 5, {4 - c % 5, 1}}; }
ItemDigits typeDigit(int t) {
  if (t == 13) return {4, {4, 1}};
  if (t == 14) return {14, {4, 1}};
  // Types 0 to 12 run from digit 2 of cell 8 down to digit 0 of cell 10: type 2 is cell 8, digit
  // 0, and type 3 is cell 9, digit 4. Types 13 and 14 take top digits that cells 4 and 14 have to
  // spare.
  return {8 + (t + 2) / 5, {(12 - t) % 5, 1}};
}

// Groups in one cell must not overlap. Cell 0 as 15321 is kind 1, restriction 2, armour pair 53
// and curse 1; pairs that can be negative are stored with 50 added, so 53 means +3.
const ItemDigits kKind{0, {0, 1}}, kAlign{0, {1, 1}}, kArmour{0, {2, 2}}, kCurse{0, {4, 0}};
const ItemDigits kDice{4, {0, 2}}, kSides{4, {2, 2}}, kConst{5, {2, 2}}, kHp{5, {0, 2}}, kRange{5, {4, 0}};
const ItemDigits kAbilityChange{6, {0, 2}}, kAttacks{6, {2, 2}}, kCritical{6, {4, 0}}, kAbility{7, {0, 1}};
// A length of 0 takes everything above the start, which a break rate needs: spell 12 at 100 % is
// stored as 10012. The item number left after breaking uses the same form, as it goes up to 120.
const ItemDigits kDifficulty{8, {3, 1}}, kSpell{11, {0, 2}}, kSpellBreak{11, {2, 0}};
const ItemDigits kMiracle{12, {0, 2}}, kMiracleBreak{12, {2, 0}}, kWeight{13, {0, 2}}, kSuccessor{13, {2, 0}};
// The price is split into two groups of four digits, which leaves the fifth digit of both cells
// for flags: one monster type in cell 14 and one resistance in cell 15.
const ItemDigits kPriceLow{14, {0, 4}}, kPriceHigh{15, {0, 4}};
// Resistances, fields 50-55.
const ItemDigits kResist[6] = {{7, {3, 1}}, {15, {4, 1}}, {7, {1, 1}}, {7, {2, 1}}, {8, {4, 1}}, {7, {4, 1}}};

const char* const kRestrictions[7] = {"制限なし", "善のみ", "中立のみ", "悪のみ", "善と中立", "悪と中立", "善と悪"};

// Where field f's label stands, and its text.
struct Place {
  int col, row;
  const char* label;
};
Place placeOf(int f) {
  // Entry 0 is field 23 and the order must follow the field numbers. The letters in the labels
  // also read PROTECT down the column, as those of fields 50 to 55 read RESIST.
  static const char* const kMiddle[] = {"23   ", "24 P ", "25   ", "26 R ", "27   ", "28 O ", "29   ", "30 T ",
                                        "31   ", "32 E ", "33   ", "34 C ", "35   ", "36 T ", "37   "};
  static const char* const kRight[] = {
      "39 初期在庫  　", "40 ダメージ  　", "41 追加能力値　 ", "42 増加攻撃数　  ", "43 クリティカル  ",
      "44 ＨＰ回復  　  ", "45 呪文　  ", "46 破壊率　　　", "47 奇跡　      ", "48 破壊率　　　",
      "49 破壊後    ", "50 R 呪文　　　  ", "51 E 火炎　　　  ", "52 S 吹雪　　　  ", "53 I 毒　　　　  ",
      "54 S 石化　　　  ", "55 T ＤＲＡＩＮ  ", "56 射程距離　　", "57 重量        "};
  if (f == 1) return {1, 1, "1 名称　　 "};
  if (f == 2) return {1, 2, "2 不確定名 "};
  // The label is empty because drawField writes the class name from LX instead.
  if (f <= 17) return {0, f, ""};
  if (f == 18) return {0, 18, "18 性格　  　  "};
  if (f == 19) return {0, 19, "19 呪い　  　    "};
  if (f == 20) return {29, 1, "20 ＴＹＰＥ　  "};
  if (f == 21) return {29, 2, "21 ＡＣ　　　  "};
  if (f == 22) return {29, 3, "22 入手難易度  "};
  if (f <= 37) return {29, f - 19, kMiddle[f - 23]};
  if (f == 38) return {29, 19, "38 価格　    　"};
  return {51, f - 38, kRight[f - 39]};
}
int valueCol(int f) {
  Place p = placeOf(f);
  if (f >= 3 && f <= 17) return 17;
  // The price's eight columns stand over the blanks that end its label: after the label
  // they would run into the right column's labels and hide the price's last digit.
  if (f == 38) return 39;
  // The byte count of the label serves as its width on screen, which is right only where each
  // character takes as many columns as bytes.
  return p.col + static_cast<int>(std::string_view(p.label).size());
}

bool classInUse(const State& s, int c) { return scenario::digit(s.L[c][0], 0) == 1; }

// Decides the colour only. ITEM has its own tests for refusing a field, and a greyed class can
// still be edited.
bool greyed(const State& s, int f) {
  if (f == 2) return s.S[kSNoItemAliases] == 1;
  if (f >= 3 && f <= 17) return !classInUse(s, f - 3);
  if (f == 18) return s.S[kSAlignments] != 1;
  if (f == 56) return s.S[kSWeaponRanges] != 1;
  if (f == 57) return s.S[kSWeight] != 1;
  return false;
}

// The high cell counts ten thousands: 123 and 4567 make 1234567.
long price(const State& s, int i) { return get(s, i, kPriceHigh) * 10000 + get(s, i, kPriceLow); }

std::string yesNo(long flag) { return flag == 1 ? "Yes" : "No"; }

// Field f's value as the screen shows it (and the column it starts at).
std::string valueText(const State& s, int i, int f, int& col) {
  col = valueCol(f);
  const auto& I = s.I[i];
  switch (f) {
    case 1: return s.IX[i][0];
    case 2: return s.IX[i][1];
    case 18: {
      long a = get(s, i, kAlign);
      // The digit can be as high as 9 but there are seven texts, so other values show nothing.
      return a >= 0 && a <= 6 ? kRestrictions[a] : "";
    }
    case 19: return get(s, i, kCurse) == 1 ? "あり" : "なし";
    case 20: {
      long k = get(s, i, kKind);
      // Kinds 0 to 6 take their names from SN(6) to SN(12); kind 7 has no entry there and uses its
      // own text.
      if (k >= 0 && k <= 6) return scenario::fieldCut(s.SN[static_cast<size_t>(6 + k)], 8);
      return k == 7 ? "靴" : "";
    }
    case 21: return num(scenario::plus50(I[0], 2));
    case 22: return num(get(s, i, kDifficulty));
    case 38: return scenario::fieldText(static_cast<double>(price(s, i)), 8);
    case 39:
      // The editor stores 9999 for unlimited stock, and everything from 9000 up is shown that way.
      if (s.BO[i] < 9000) return num(s.BO[i]);
      return " 無制限";
    case 40: return num(get(s, i, kDice)) + "D" + num(get(s, i, kSides)) + "+" + num(get(s, i, kConst));
    case 41: {
      // 50 is the stored form of no change, so the ability digit has no meaning then and isn't
      // shown.
      if (get(s, i, kAbilityChange) == 50) return " なし";
      long a = get(s, i, kAbility);
      return s.N[static_cast<size_t>(std::clamp(a, 0L, 7L))] + "度 " + num(scenario::plus50(I[6], 0));
    }
    case 42: return num(scenario::plus50(I[6], 2));
    case 43: return yesNo(get(s, i, kCritical));
    case 44: return num(scenario::plus50(I[5], 0));
    case 45: {
      long sp = get(s, i, kSpell);
      return sp >= 1 && sp <= 80 ? scenario::fieldCut(s.WX[static_cast<size_t>(sp)], 18) : "";
    }
    case 46: return num(get(s, i, kSpellBreak)) + " %";
    case 47: return num(get(s, i, kMiracle));
    case 48: return num(get(s, i, kMiracleBreak)) + " %";
    case 49: {
      long n = get(s, i, kSuccessor);
      return n >= 0 && n <= 120 ? s.IX[static_cast<size_t>(n)][0] : "";
    }
    case 56:
      // The range applies to kind 0 alone; other kinds show none, whatever the digit holds.
      if (get(s, i, kKind) != 0) return "なし";
      return get(s, i, kRange) == 1 ? "遠距離" : "近距離";
    case 57: return num(get(s, i, kWeight));
    default:
      if (f >= 3 && f <= 17) return get(s, i, classDigit(f - 3)) == 0 ? "使用可" : "使用不可";
      if (f >= 23 && f <= 37) return yesNo(get(s, i, typeDigit(f - 23)));
      if (f >= 50 && f <= 55) return yesNo(get(s, i, kResist[f - 50]));
      return "";
  }
}

void drawField(const State& s, int i, int f) {
  Place p = placeOf(f);
  int colour = greyed(s, f) ? kGrey : kLabel;
  if (f >= 3 && f <= 17) {
    con::printAt(0, f, scenario::fieldText(f, 2) + " " + s.LX[static_cast<size_t>(f - 3)], colour);
  } else if (f >= 23 && f <= 37) {
    con::printAt(p.col, p.row, std::string(p.label) + s.TP[static_cast<size_t>(f - 23)], colour);
  } else {
    con::printAt(p.col, p.row, p.label, colour);
  }
  int col = 0;
  std::string v = valueText(s, i, f, col);
  // The monster type's name follows the short label, so the column from valueCol would fall inside
  // it. Edits of these fields end in a full redraw, which is why redrawValue needs no such
  // exception.
  if (f >= 23 && f <= 37) col = 45;
  if (f == 18 || f == 20) con::printAt(col, p.row, std::string(8, ' '), greyed(s, f) ? kGrey : kValue);
  con::printAt(col, p.row, v, greyed(s, f) ? kGrey : kValue);
}

void drawCommands(int n) {
  blankRows(20, 23);
  con::color(kValue);
  con::printAt(6, 22, "Input  1 - 57      次のアイテムの変更は 99    変更するアイテムの選択は 77");
  con::printAt(3, 23, "MAIN MENU に戻る 0    前のアイテムの変更は 88");
  // Item 1 takes no table operations, so the hint is left out; ITEM ignores 66 there as well.
  if (n != 1) con::printAt(52, 23, "データのコピー・削除等は 66");
}

void drawScreen(const State& s, int n) {
  con::cls();
  con::printAt(1, 0, "Item  No  " + scenario::fieldText(n, 3), kLabel);
  // Item 1 shows and accepts only its two names.
  int last = n == 1 ? 2 : 57;
  for (int f = 1; f <= last; ++f) drawField(s, n, f);
}

std::function<void()> hintAt(int col, int row, std::string hint) {
  // Captures by value, since the closure runs after this function has returned and its hint
  // parameter is gone.
  return [=] {
    blankRows(20, 23);
    con::printAt(col, row, hint, kValue);
  };
}

long askNumber(int col, int row, std::string_view prompt, double lo, double hi, std::function<void()> before,
               Reading reading = Reading::Down) {
  return static_cast<long>(ask({.col = col, .row = row, .prompt = prompt, .lo = lo, .hi = hi, .reading = reading, .before = std::move(before)}));
}

void drawSpellList(const State& s) {
  con::cls();
  for (int sp = 1; sp <= 80; ++sp) {
    int col = 20 * ((sp - 1) / 20), row = (sp - 1) % 20;
    con::printAt(col, row, scenario::fieldText(sp, 2), kLabel);
    con::printAt(col + 4, row, s.WX[static_cast<size_t>(sp)],
                 scenario::digit(s.W[sp][0], 0) == 1 ? kValue : kGrey);
  }
  con::color(kValue);
}

void drawMiracleList(const State& s) {
  MIRACLE(s);
  // Overprints in grey the three miracles that miracleAllowed always refuses; miracle k stands on
  // row k - 1.
  for (int k : {1, 2, 6}) con::printAt(1, k - 1, std::to_string(k) + "  " + s.MR[static_cast<size_t>(k)], kGrey);
  for (int row : {7, 9}) con::printAt(4, row, "本", kLabel);
  // Miracles 11 to 18 belong to the eight abilities in order, so S(4) to S(11) decide whether each
  // is greyed.
  for (int k = 11; k <= 18; ++k) con::printAt(4, k - 1, "本", s.S[k - 7] == 0 ? kGrey : kLabel);
  con::color(kValue);
}

bool miracleAllowed(const State& s, int k) {
  // The answer 0, for no miracle, passes all the tests and is accepted at the end.
  if (k == 1 || k == 2 || k == 6) return false;
  if (k >= 19 && k <= 36 && s.S[kSSchools] == 1) return false;
  // Miracles 19 to 33 belong to one class each: 25 needs class 6 to be in use. 34 to 36 belong to
  // groups and need just one class of the group.
  if (k >= 19 && k <= 33) return scenario::digit(s.L[k - 19][0], 0) != 0;
  auto anyInUse = [&](int from, int to) {
    for (int c = from; c <= to; ++c)
      if (scenario::digit(s.L[c][0], 0) != 0) return true;
    return false;
  };
  if (k == 34) return anyInUse(0, 3);
  if (k == 35) return anyInUse(4, 9);
  if (k == 36) return anyInUse(10, 13);
  return true;
}

struct ItemEdit {
  State& s;
  // The item being edited, counted from 1 and kept within 1 to 120 by the moves in ITEM and by
  // chooseItem.
  int n = 1;
};

// Runs field f; true when the whole screen is drawn anew afterwards.
bool runField(ItemEdit& e, int f) {
  State& s = e.s;
  const int i = e.n;
  // The three blocks of yes/no fields have no prompt: choosing the number toggles the digit at
  // once.
  if (f >= 3 && f <= 17) return flip(s, i, classDigit(f - 3)), true;
  if (f >= 23 && f <= 37) return flip(s, i, typeDigit(f - 23)), true;
  if (f >= 50 && f <= 55) return flip(s, i, kResist[f - 50]), true;
  switch (f) {
    case 1: case 2: {
      std::string& name = s.IX[i][f - 1];
      for (;;) {
        blankRows(20, 23);
        con::printAt(19, 23, "１６字（全角８字）以内", kValue);
        std::string a = askLine(11, 21, "新しい名称は ?   ");
        // An empty answer keeps the present name. If there is none, the question is asked again
        // until one is typed.
        if (a.empty() && name.empty()) continue;
        if (!a.empty()) name = cutName(a, 16);
        break;
      }
      blank(12, f, 16);
      con::printAt(12, f, name, greyed(s, f) ? kGrey : kValue);
      // The name is already drawn, and ITEM leaves fields 1, 2 and 39 out of redrawValue for that
      // reason.
      return false;
    }
    case 18: {
      blankRows(20, 23);
      con::printAt(4, 21, "使用可能な性格は ?     Hit 1 - 7 Key", kValue);
      con::printAt(7, 22, "１　制限なし　     ２　善のみ       ３  中立のみ     ４  悪のみ");
      con::printAt(7, 23, "５  善と中立のみ   ６  悪と中立のみ   ７  善と悪のみ");
      put(s, i, kAlign, askKey(1, 7) - 1);
      return true;
    }
    case 19: flip(s, i, kCurse); return true;
    case 20: {
      blankRows(20, 23);
      con::printAt(19, 21, "どれにしますか ?     Hit 1 - 8 Key", kValue);
      for (int k = 0; k < 5; ++k)
        con::printAt(8 + 14 * k, 22, std::to_string(k + 1) + " " + scenario::fieldCut(s.SN[static_cast<size_t>(6 + k)], 10));
      con::printAt(9, 23, "6 靴          7 RING など身につけるもの   8 POTION など持ち歩く物");
      // Maps the key to the stored kind; entry 0 is only padding, as keys start at 1. Keys 1 to 5
      // are kinds 0 to 4, key 6 is 7, and keys 7 and 8 are 5 and 6.
      static const int kKinds[9] = {0, 0, 1, 2, 3, 4, 7, 5, 6};
      put(s, i, kKind, kKinds[askKey(1, 8)]);
      return true;
    }
    case 21:
      // With 50 added, -30 to 30 is stored as 20 to 80, which fits the two digits.
      scenario::setPlus50(s.I[i][0], 2, static_cast<int>(askNumber(13, 21, "身につけるとＡＣをいくら増減させますか ?  ", -30, 30,
                                                                  hintAt(21, 23, "-30 - 30"))));
      return false;
    case 22:
      put(s, i, kDifficulty, askNumber(13, 21, "入手難易度はどのくらいですか ?  ", 0, 9, hintAt(21, 23, "0 - 9")));
      return false;
    case 38: {
      long p = askNumber(19, 21, "販売価格はいくらですか ?  ", 0, 50000000, hintAt(23, 23, "0 - 50000000"),
                         Reading::Nearest);
      // 50000000 gives 0 in the low cell and 5000 in the high one, so the largest price still fits
      // four digits in each.
      put(s, i, kPriceLow, p % 10000);
      put(s, i, kPriceHigh, p / 10000);
      return true;
    }
    case 39: {
      NumberQuestion q;
      q.col = 15;
      q.prompt = "ゲーム開始時の商店の在庫はいくつにしますか ?  ";
      q.hi = 9999;
      // Values from 1001 to 9998 are refused, so a large finite stock can't be mistaken for the
      // unlimited one.
      q.accept = [](double v) { return v <= 1000 || v == 9999; };
      q.before = hintAt(19, 23, "0 - 1000     無制限の場合は 9999");
      double v = ask(q);
      // The shop's stock now starts from it too.
      s.BO[i] = static_cast<float>(v);
      followInRoster(s, [i, v](scenario::Tables& t) { t.B[i] = static_cast<float>(v); });
      if (v == 9999) {
        con::printAt(67, 1, "無制限", kValue);
      } else {
        // Clears the old figure first, because a shorter number would leave some of its digits
        // standing.
        blank(66, 1, 6);
        con::printAt(66, 1, num(v), kValue);
      }
      return false;  // drawn here
    }
    case 40: {
      const char* prompts[3] = {"攻撃によるダメージ判定には何面ダイスを用いますか ?  ", "何個用いますか ?  ",
                                "基本定数はいくつにしますか ?  "};
      long sides = askNumber(11, 21, prompts[0], 0, 90, hintAt(19, 23, "0 - 90"));
      long dice = askNumber(11, 21, prompts[1], 0, 90, hintAt(19, 23, "0 - 90"));
      // Sides are asked for before the count, though the screen shows the count first: 6 and then
      // 2 appear as 2D6. Both answers are in hand before either is stored.
      put(s, i, kSides, sides);
      put(s, i, kDice, dice);
      put(s, i, kConst, askNumber(11, 21, prompts[2], 0, 90, hintAt(19, 23, "0 - 90")));
      // The new text can be shorter than the old; without this, 2D6+1 drawn over 10D20+30 would
      // keep the old tail.
      blank(66, 2, 14);
      return false;
    }
    case 41:
      for (;;) {
        blankRows(20, 23);
        for (int j = 0; j < 8; ++j)
          con::printAt(2 + 10 * j, 23, std::to_string(j + 1) + s.N[static_cast<size_t>(j)], kValue);
        con::printAt(11, 21, "装備すると変化する能力値は何ですか ?     Hit 1 - 8 Key");
        int key = askKey(1, 8, [&s](int k) { return s.S[3 + k] != 0; });
        // The ability is stored before the amount is known. If the amount is refused the loop
        // starts again from the ability, so it ends only with a valid pair.
        put(s, i, kAbility, key - 1);
        blankRows(20, 23);
        con::printAt(19, 23, "-20  -  20", kValue);
        std::string a = askNumberLine(11, 21, "装備するといくつ変化しますか ?  ");
        std::optional<double> v = answerValue(a);
        if (v && *v >= -20 && *v <= 20) {
          // An amount of 0 is stored as 50, which valueText shows as no change; this is how the
          // effect is removed.
          scenario::setPlus50(s.I[i][6], 0, static_cast<int>(*v));
          return true;
        }
      }
    case 42:
      scenario::setPlus50(s.I[i][6], 2, static_cast<int>(askNumber(11, 21, "装備すると攻撃回数はいくつに変化しますか ?  ", -10, 30, [] {
        blankRows(20, 23);
        con::printAt(19, 22, "-10  -  30", kValue);
        con::printAt(22, 23, "正の数の時はその回数になり，負の数の時はその数だけ減少");
      })));
      return false;
    case 43: flip(s, i, kCritical); return true;
    case 44:
      scenario::setPlus50(s.I[i][5], 0, static_cast<int>(askNumber(11, 21, "ＨＰは１歩ごとにいくつ変化しますか ?  ", -30, 30,
                                                                  hintAt(19, 23, "-30 - 30"))));
      return false;
    case 45: {
      NumberQuestion q;
      q.prompt = "使用するとどの呪文が唱えられますか ?  ";
      q.hi = 80;
      q.accept = [&s](double v) { return v == 0 || scenario::digit(s.W[static_cast<int>(v)][0], 0) != 0; };
      // The list covers the whole screen, so the case returns true to have the item drawn again.
      // The miracle and successor questions work the same way.
      q.before = [&s] {
        drawSpellList(s);
        con::printAt(19, 23, "0 - 80", kValue);
      };
      put(s, i, kSpell, static_cast<long>(ask(q)));
      return true;
    }
    case 46:
      put(s, i, kSpellBreak, askNumber(11, 21, "使用時に壊れる確率はいくつですか ?  ", 0, 100, hintAt(19, 23, "0 - 100")));
      blank(66, 8, 8);
      return false;
    case 47: {
      NumberQuestion q;
      q.row = 22;
      q.prompt = "特殊能力を使うとどの奇跡が行えますか ?  ";
      q.hi = 38;
      q.accept = [&s](double v) { return miracleAllowed(s, static_cast<int>(v)); };
      q.before = [&s] {
        drawMiracleList(s);
        con::printAt(19, 23, "0 - 38", kValue);
      };
      put(s, i, kMiracle, static_cast<long>(ask(q)));
      return true;
    }
    case 48:
      put(s, i, kMiracleBreak,
          askNumber(11, 21, "特殊能力使用時に壊れる確率はいくつですか ?  ", 0, 100, hintAt(19, 23, "0 - 100")));
      blank(66, 10, 6);
      return false;
    case 49: {
      NumberQuestion q;
      q.col = 15;
      q.row = 22;
      q.prompt = "破壊後にはどのアイテムになりますか ?  ";
      q.hi = 120;
      q.before = [&s] {
        IHYOJI(s);
        con::color(kLabel);
      };
      put(s, i, kSuccessor, static_cast<long>(ask(q)));
      con::color(kValue);
      return true;
    }
    case 56:
      // The answers 1 and 2 are stored as 0 for near and 1 for far.
      put(s, i, kRange, askNumber(11, 21, "武器の射程はどれですか ?  ", 1, 2, hintAt(19, 23, "1  近距離　２　遠距離")) - 1);
      return true;
    case 57:
      put(s, i, kWeight, askNumber(13, 21, "重量はいくらですか ?  ", 0, 99, hintAt(19, 23, "Input 0 - 99")));
      return true;
    default: return false;
  }
}

// Draws field f's new value in place.
void redrawValue(const State& s, int i, int f) {
  int col = 0;
  std::string v = valueText(s, i, f, col);
  Place p = placeOf(f);
  con::printAt(col, p.row, v, greyed(s, f) ? kGrey : kValue);
}

// ---- the table operations ----------------------------------------------------------------------

void chooseItem(ItemEdit& e) {
  NumberQuestion q;
  q.col = 19;
  q.row = 22;
  q.prompt = "何番のアイテムを選択しますか ?  ";
  q.lo = 1;
  q.hi = 120;
  q.before = [&e] {
    IHYOJI(e.s);
    con::color(kLabel);
  };
  e.n = static_cast<int>(ask(q));
  con::color(kValue);
}

// Copies all three parallel arrays. Leaving one out would give an item another item's names or
// stock.
void moveRecord(State& s, int from, int to) {
  s.I[static_cast<size_t>(to)] = s.I[static_cast<size_t>(from)];
  s.IX[static_cast<size_t>(to)] = s.IX[static_cast<size_t>(from)];
  s.BO[static_cast<size_t>(to)] = s.BO[static_cast<size_t>(from)];
}
// Gives the record its default cells rather than zeros, because in the pairs with 50 added a zero
// would read as -50.
void clearRecord(State& s, int i) {
  for (size_t k = 0; k < 16; ++k) s.I[static_cast<size_t>(i)][k] = scenario::kDefaultItemRecord[k];
  s.IX[static_cast<size_t>(i)] = {"", ""};
  s.BO[static_cast<size_t>(i)] = 0;
}

void showRefusal(const std::string& why) {
  blankRows(20, 23);
  con::printAt(1, 21, why, 3);
  con::printAt(29, 23, "Hit Any Key", kValue);
  con::waitKey();
}

void copyItem(State& s, int from, int to) {
  moveRecord(s, from, to);
  // A character's copy of the target is another item now: it is no longer worn.
  const int slots = std::clamp(static_cast<int>(s.S[kSItemSlots]), 0, 10);
  followInRoster(s, [slots, to](scenario::Tables& t) { scenario::unwearItem(t, to, slots); });
}

void itemTableMenu(ItemEdit& e) {
  State& s = e.s;
  for (;;) {
    blankRows(20, 23);
    con::printAt(28, 21, "どれにしますか ?     Hit 0 - 3 Key", kValue);
    con::printAt(13, 22, "1 アイテムデータをコピーする     2 このアイテムを削除する");
    con::printAt(13, 23, "3 新規アイテムを挿入する         0 MENU に戻る");
    int key = askKey(0, 3);
    if (key == 0) return;
    // Item 1 can't reach this point, since ITEM doesn't open the menu for it, so e.n is at least
    // 2.
    if (key == 2 || key == 3) {
      bool deleting = key == 2;
      blankRows(20, 23);
      con::printAt(deleting ? 23 : 15, 21,
                   deleting ? "本当に削除してかまいませんか ?" : "１２０番のアイテムが削除されてもかまいませんか ?",
                   kValue);
      con::printAt(29, 23, "Hit Y - N Key");
      if (!keyIsYes()) return;
      // The refusal is checked before anything moves, so a refused shift leaves the table as it
      // was.
      if (std::string why = itemShiftRefused(s, e.n, deleting); !why.empty()) return showRefusal(why);
      if (deleting) {
        // Deleting item 5 copies 6 to 5, then 7 to 6, up to 120 to 119, and then clears 120.
        for (int r = e.n; r < 120; ++r) moveRecord(s, r + 1, r);
        clearRecord(s, 120);
      } else {
        // Inserting has to run from the top down. Upwards, the record at e.n would be copied over
        // every later one. The old item 120 is lost, as the question warned.
        for (int r = 120; r > e.n; --r) moveRecord(s, r - 1, r);
        clearRecord(s, e.n);
      }
      // Comes after the shift, so that references to items at or beyond this number follow the
      // records to their new places.
      renumberItemReferences(s, e.n, deleting);
      return;
    }
    IHYOJI(s);
    con::printAt(23, 23, "取り消しは 0", kLabel);
    std::string a = askNumberLine(13, 21, "何番のアイテムのところにコピーしますか ?  ");
    con::color(kValue);
    std::optional<double> t = answerValue(a);
    if (t && *t == 0) return;
    // Item 1 is the broken item: a copy would give it effects the editor never shows.
    if (!t || *t < 2 || *t > 120) continue;
    copyItem(s, e.n, static_cast<int>(*t));
    return;
  }
}

}  // namespace

void ITEM(State& s) {
  ItemEdit e{s};
  bool full = true;
  for (;;) {
    if (full) drawScreen(s, e.n);
    full = false;
    drawCommands(e.n);
    std::string a = askNumberLine(11, 21, "どれを変更しますか ?  ");
    if (a.empty()) continue;
    double k;
    // Letter answers become the same numbers as the typed commands, so the branches below handle
    // both.
    if (isOneOf(a, "DLIS")) k = 66;
    else if (isOneOf(a, "JUMP")) k = 77;
    else if (isOneOf(a, "NEXT")) k = 99;
    else if (isOneOf(a, "BACK")) k = 88;
    else {
      std::optional<double> v = answerValue(a);
      // An unreadable answer becomes -1, which is no command and no field, and the question comes
      // again.
      k = v ? *v : -1;
    }
    if (k == 0) return;
    if (k == 66) {
      if (e.n == 1) continue;
      itemTableMenu(e);
      full = true;
      continue;
    }
    if (k == 77) {
      chooseItem(e);
      full = true;
      continue;
    }
    if (k == 99 || k == 88) {
      // Both moves wrap around: forward from 120 gives 1, back from 1 gives 119 % 120 + 1 = 120,
      // and back from 5 gives 123 % 120 + 1 = 4.
      e.n = k == 99 ? e.n % 120 + 1 : (e.n + 118) % 120 + 1;
      full = true;
      continue;
    }
    // A number far out of range (1e38) is no field either, and is not cut to one.
    if (!(k >= 1 && k < 58)) continue;
    int f = static_cast<int>(k);
    if (e.n == 1 && f > 2) continue;
    if (f < 1 || f > 57) continue;
    // Fields whose rule is switched off in the scenario settings are ignored and the question is
    // asked again.
    if ((f == 2 && s.S[kSNoItemAliases] == 1) || (f == 18 && s.S[kSAlignments] == 0) ||
        (f == 56 && s.S[kSWeaponRanges] == 0) || (f == 57 && s.S[kSWeight] == 0))
      continue;
    // True means the edit covered the screen or changed more than one value's place; false leaves
    // the screen standing, and only the value is drawn again.
    if (runField(e, f)) {
      full = true;
    } else if (f != 1 && f != 2 && f != 39) {
      redrawValue(s, e.n, f);
    }
  }
}

Screen itemEditor(State& s) {
  con::cls();
  ITEM(s);
  return Screen::EditMenu;
}

}  // namespace editor
