// The monster editor: one monster record on a screen, its 41 fields, the moves through
// the table and the table operations (choose, copy, delete, insert, pictures).
#include <array>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "editor/lists.h"
#include "editor/tables/ask.h"
#include "editor/tables/tables.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/defaults.h"
#include "scenario/digits.h"

namespace editor {

using namespace scenario::codes;

namespace {

// Colour arguments for `con::printAt`: labels, values, and fields that `greyed` switches off.
constexpr int kLabel = 7, kValue = 6, kGrey = 2;
constexpr Digits kUpper2{2, 0};  // every digit from the hundreds up

// A digit field of the monster record: element, digits, and what is stored for a value
// (value + offset).
struct MonsterDigits {
  // Index into `s.M[m]`. Several fields share one element, each in its own digits: with type 5,
  // two attacks and 8 sides for attack 1, element 1 holds 4208 (type less one in the thousands,
  // attack count in the hundreds, sides in the low two digits).
  int elem;
  Digits d;
  int offset = 0;
};
// Takes the offset off again: a type stored as 4 with offset -1 comes back as 5, the number the
// user types.
long get(const State& s, int m, MonsterDigits f) { return readDigits(s.M[m][f.elem], f.d) - f.offset; }
// Writes through the field's own digits only, since the rest of the element belongs to other
// fields. The caller must keep `v + offset` within the digit count, which the bounds in the tables
// below do.
void put(State& s, int m, MonsterDigits f, long v) { writeDigits(s.M[m][f.elem], f.d, v + f.offset); }

// Fields of one number each.
struct NumberField {
  int field;
  MonsterDigits where;
  // Bounds of the typed value, before the offset is applied: a treasure rank of 1-30 is stored as
  // 0-29.
  int lo, hi;
  // Null where `runField` puts up a list of choices of its own (fields 3 and 19).
  const char* hint;
  const char* prompt;
  int promptCol = 11;
};
const NumberField kNumberFields[] = {
    {3, {1, {3, 0}, -1}, 1, 15, nullptr, "モンスターのＴＹＰＥはどれにしますか ?  "},
    {4, {2, kUpper2}, 1, 200, "1 - 200", "モンスターのＬＥＶＥＬはいくつにしますか ?  "},
    {18, {10, {2, 1}}, 0, 9, "0 - 9", "モンスターは何レベルのドレイン能力を持っていますか ?  "},
    {19, {9, {3, 1}}, 0, 5, nullptr, "モンスターのブレスはどれにしますか ?  "},
    {20, {4, {4, 0}}, 0, 2, "0  なし   1  眠り   2  石化", "モンスターのゲイズの効果はどれにしますか ?  "},
    {24, {11, {2, 2}}, 0, 80, "0  -  80", "モンスターの回復力はいくつにしますか ?  "},
    {25, {16, kUpper2}, 0, 100, "0 - 100 %", "モンスターの呪文回避率はいくつにしますか ?  "},
    {33, {18, kUpper2}, 0, 100, "0  -  100", "他のモンスターを伴って出現する確率は ?  "},
    {35, {14, {2, 2}, -1}, 1, 30, "1  -  30",
     "ワンダリングモンスターを倒すと得られる宝のランクはいくつにしますか ?  ", 4},
    {36, {15, {2, 2}, -1}, 1, 30, "1  -  30",
     "部屋を守るモンスターを倒すと得られる宝のランクはいくつにしますか ?  ", 6},
};

// Fields of three numbers: sides, dice and constant of a roll.
struct DiceField {
  int field;
  // Always in the order sides, dice, constant; `hi`, `hints` and the prompts in `askDice` go by
  // the same index.
  std::array<MonsterDigits, 3> parts;
  std::array<int, 3> hi;
  std::array<const char*, 3> hints;
  const char* firstPrompt;
};
constexpr const char* kDicePrompt = "何個用いますか ?  ";
constexpr const char* kConstPrompt = "基本定数はいくつにしますか ?  ";
constexpr const char* kAttackPrompt = "攻撃によるダメージ判定には何面ダイスを用いますか ?  ";
// Attack k takes the low two digits of elements 3k-2 to 3k, so attack 2 is field 9 in elements 4,
// 5 and 6, and attack 6 ends at element 18. The upper digits of those elements hold unrelated
// fields.
DiceField attackField(int k) {  // attack k (1-6)
  return {7 + k,
          {MonsterDigits{3 * k - 2, {0, 2}}, MonsterDigits{3 * k - 1, {0, 2}}, MonsterDigits{3 * k, {0, 2}}},
          {90, 90, 90},
          {"0 - 90", "0 - 90", "0 - 90"},
          kAttackPrompt};
}
const DiceField kAppearing{21, {MonsterDigits{7, {2, 1}}, MonsterDigits{8, {2, 1}}, MonsterDigits{9, {2, 1}}},
                           {9, 9, 9}, {"0 - 9", "0 - 9", "0 - 9"},
                           "モンスターの出現数決定には何面ダイスを用いますか ?  "};
// The parts do not lie in consecutive elements: the constant is in element 4, before the sides in
// 5 and the dice in 6. The dice need the open-ended digits, because up to 300 of them do not fit
// in two.
const DiceField kHitPoints{22, {MonsterDigits{5, {2, 2}}, MonsterDigits{6, kUpper2}, MonsterDigits{4, {2, 2}}},
                           {99, 300, 99}, {"0 - 99", "0 - 300", "0 - 99"},
                           "モンスターのＨＰ決定には何面ダイスを用いますか ?  "};
// Sides and dice share element 12, as its thousands and hundreds digits. Element 12 also carries
// flag 29 above them and the constant of attack 4 below: 16205 is the flag set, 2 dice of 6 sides,
// and a constant of 5.
const DiceField kAgility{38, {MonsterDigits{12, {3, 1}}, MonsterDigits{12, {2, 1}}, MonsterDigits{13, {2, 2}}},
                         {9, 9, 90}, {"0 - 9", "0 - 9", "0 - 90"},
                         "モンスターの敏捷度決定には何面ダイスを用いますか ?  "};

// Flags, flipped in place.
struct FlagField {
  int field;
  int elem;
  int place;
};
// `runField` searches this table first, so a field listed here never reaches a question. Fields 31
// and 37 are stored the other way round: `drawValue` shows Yes for them when the digit is 0.
const FlagField kFlags[] = {{14, 5, 4},  {15, 10, 3}, {16, 7, 4},  {17, 8, 4},  {26, 9, 4},  {27, 10, 4},
                            {28, 11, 4}, {29, 12, 4}, {30, 13, 4}, {31, 14, 4}, {37, 15, 4}, {39, 3, 4}};

const MonsterDigits kAttacks{1, {2, 1}};
const MonsterDigits kDivine{7, {3, 1}};
const MonsterDigits kMagic{8, {3, 1}};
// Has no plain offset, because a stored 0 is a value of its own (no attack can hit). Field 23
// converts by hand when it is drawn and when it is asked.
const MonsterDigits kArmour{3, {2, 2}};
// Typed as 1-120 but stored as 0-119, so the raw digits index `s.MX` directly.
const MonsterDigits kCompanion{17, kUpper2, -1};
const MonsterDigits kPictureKnown{19, kUpper2};
// Shares element 19 with the picture above: 4512 means picture 45 when the monster is known and 12
// when it is not. Two digits are enough, as `pictureQuestion` stops at 80 here.
const MonsterDigits kPictureUnknown{19, {0, 2}};

// Indexed by field number, hence the null entry at 0.
const char* const kLabels[42] = {
    nullptr,
    "1 名称　　　　", "2 不確定名　　", "3 Ｔｙｐｅ  　", "4 ＬＥＶＥＬ　", "5 神聖呪文  　",
    "6 魔法呪文  　", "7 攻撃回数  　", "8 攻撃力１　　", "9 攻撃力２　　", "10 攻撃力３　　",
    "11 攻撃力４　　", "12 攻撃力５　　", "13 攻撃力６　　", "14 毒    　　　 ", "15 麻痺    　　 ",
    "16 石化      　 ", "17 クリティカル ", "18 ドレイン    ", "19 ブレス　    ", "20 ゲイズ       ",
    "21 出現数    　", "22 ＨＰ　    　", "23 ＡＣ　    　", "24 回復力    　", "25 呪文回避率　",
    "26 火炎耐性　　 ", "27 吹雪耐性  　 ", "28 眠り耐性  　 ", "29 逃走する  　 ", "30 仲間を呼ぶ　 ",
    "31 交渉可能     ", "32 共同出現     ", "33 その確率    ", "34 経験値      ", "35 宝物ランク１",
    "36 宝物ランク２", "37 逃走可能     ", "38 敏捷度　　　", "39 サイズ       ",
    "40 確定時のグラフィック", "41 不確定時のグラフィック"};

// Fields 1-20 fill the left half on rows 1-20, and fields 21-41 the right half from column 40 on
// rows 0-20. That leaves rows 21-23 free for questions and help. One-digit numbers start a column
// further right so that the labels line up.
int labelCol(int f) { return f <= 9 ? 1 : f <= 20 ? 0 : 40; }
int labelRow(int f) { return f <= 20 ? f : f - 21; }
// Fields 40 and 41 also get 55 from here, but `drawValue` replaces it because their labels run
// past that column.
int valueCol(int f) {
  if (f <= 13 || f == 18) return 15;
  if (f <= 17 || f == 20 || f == 19) return 16;
  if (f == 39) return 56;
  if ((f >= 26 && f <= 32) || f == 37) return 56;
  return 55;
}

// What the field questions and table operations work on: the scenario, edited in place, and the
// monster on screen.
struct Monst {
  State& s;
  int c = 1;  // the current monster, 1-120
  // The row of the current monster in `s.M` and `s.MX`, which count from 0.
  int m() const { return c - 1; }
};

// Fields that the scenario's settings put out of use. They are still drawn, in grey, but `MONST`
// refuses to edit them. Field 41 needs both pictures and aliases to be in use.
bool greyed(const State& s, int f) {
  if (f == 2) return s.S[kSNoMonsterAliases] == 1;
  if (f == 39) return s.S[kSWeaponRanges] == 0;
  if (f == 40) return s.S[kSMonsterPictures] == 0;
  if (f == 41) return s.S[kSMonsterPictures] == 0 || s.S[kSNoMonsterAliases] == 1;
  return false;
}

std::string yesNo(bool yes) { return yes ? "Yes" : "No"; }

// Sides come first, then the count: a part list of 6, 2, 3 reads as two six-sided dice plus 3.
std::string diceText(const State& s, int m, const DiceField& d) {
  return num(get(s, m, d.parts[0])) + "面ダイス" + num(get(s, m, d.parts[1])) + "個 ＋" +
         num(get(s, m, d.parts[2]));
}

// Picture files are named by the number in hexadecimal: picture 200 is shown as C8M.BMP.
std::string hex(long n) {
  char b[16];
  std::snprintf(b, sizeof b, "%lX", n);
  return b;
}

// The value of field f as the screen shows it, with the column it starts at.
void drawValue(const State& s, int m, int f) {
  const auto& M = s.M[m];
  int col = valueCol(f), row = labelRow(f);
  std::string v;
  switch (f) {
    case 1: v = s.MX[m][0]; break;
    case 2: v = s.MX[m][1]; break;
    case 3: {
      // Read raw, without the offset, since `TP` counts from 0. A stored type outside the 15 names
      // shows as blank instead of reading past them.
      long t = readDigits(M[1], {3, 0});
      v = t >= 0 && t < 15 ? s.TP[static_cast<size_t>(t)] : std::string();
      break;
    }
    case 4: v = num(readDigits(M[2], kUpper2)); break;
    case 5: v = num(get(s, m, kDivine)) + " レベル"; break;
    case 6: v = num(get(s, m, kMagic)) + " レベル"; break;
    case 7: v = num(get(s, m, kAttacks)) + "回"; break;
    case 8: case 9: case 10: case 11: case 12: case 13: v = diceText(s, m, attackField(f - 7)); break;
    case 18: v = num(readDigits(M[10], {2, 1})) + " レベル"; break;
    case 19: {
      static const char* const kBreath[] = {"No    ", "FIRE  ", "COLD  ", "POISON", "STONE ", "DRAIN "};
      long b = readDigits(M[9], {3, 1});
      v = b >= 0 && b <= 5 ? kBreath[b] : "";
      break;
    }
    case 20: {
      long g = readDigits(M[4], {4, 0});
      v = g == 1 ? "眠り" : g == 2 ? "石化" : "No";
      break;
    }
    case 21: v = diceText(s, m, kAppearing); break;
    case 22: v = diceText(s, m, kHitPoints); break;
    case 23: {
      // Undoes the storage in `runField`: 65 shows as -5, and 0 as the text for a monster that
      // cannot be hit.
      long a = readDigits(M[3], {2, 2});
      v = a == 0 ? " 攻撃不能" : num(a - 70);
      break;
    }
    case 24: v = num(readDigits(M[11], {2, 2})); break;
    case 25: v = num(readDigits(M[16], kUpper2)) + " %"; break;
    // Inverted compared with the flags handled under `default`: a digit of 0 means Yes.
    case 31: v = yesNo(readDigits(M[14], {4, 1}) == 0); break;
    case 37: v = yesNo(readDigits(M[15], {4, 1}) == 0); break;
    case 32: {
      long k = readDigits(M[17], kUpper2);
      v = k >= 0 && k < 120 ? s.MX[static_cast<size_t>(k)][0] : std::string();
      break;
    }
    case 33: v = num(readDigits(M[18], kUpper2)) + "%"; break;
    // Experience is stored less 30000, so 1000 points lie in the record as -29000.
    case 34: v = num(M[0] + 30000.0); break;
    case 35: v = num(1 + readDigits(M[14], {2, 2})); break;
    case 36: v = num(1 + readDigits(M[15], {2, 2})); break;
    case 38: v = diceText(s, m, kAgility); break;
    case 39: v = readDigits(M[3], {4, 1}) ? "大型" : "普通"; break;
    case 40: case 41: {
      long n = f == 40 ? get(s, m, kPictureKnown) : get(s, m, kPictureUnknown);
      if (n == 0) {
        col = 69;
        v = "表示しない";
      } else {
        col = f == 40 ? 66 : 67;
        v = scenario::fieldText(static_cast<double>(n), f == 40 ? 3 : 2) + " (" + hex(n) + "M.BMP)";
      }
      break;
    }
    default:
      for (const FlagField& g : kFlags)
        if (g.field == f) v = yesNo(readDigits(M[g.elem], {g.place, 1}) == 1);
      break;
  }
  con::printAt(col, row, v, greyed(s, f) ? kGrey : kValue);
}

// Uses rows 22 and 23, which every question blanks, so it has to be drawn again once a question is
// done.
void drawHelp() {
  con::color(kValue);
  con::printAt(1, 22, "Input  1 - 41        次のモンスターの変更は 99   変更するモンスターの選択は 77");
  con::printAt(1, 23, "MAIN MENU に戻る 0   前のモンスターの変更は 88   データのコピー・削除等は 66");
}

void drawScreen(const State& s, int c) {
  int m = c - 1;
  con::cls();
  con::printAt(0, 0, "Monster No  " + scenario::fieldText(c, 3), kLabel);
  int attacks = static_cast<int>(get(s, m, kAttacks));
  for (int f = 1; f <= 41; ++f) {
    // Rows of attacks beyond the monster's count stay empty, and `MONST` refuses their numbers to
    // match.
    if (f >= 8 && f <= 13 && f - 7 > attacks) continue;
    con::printAt(labelCol(f), labelRow(f), kLabels[f], greyed(s, f) ? kGrey : kLabel);
    drawValue(s, m, f);
  }
  drawHelp();
}

// The prompt of a question over the record screen: rows 21-23 blanked, the hint at
// (19,23) or given by the caller.
std::function<void()> hintAt(int col, int row, const char* hint) {
  // Captures by copy because the function runs later, from within `ask`. Only the pointer of
  // `hint` is copied, so the text must outlive the question; string literals do. A null hint just
  // clears the rows.
  return [=] {
    blankRows(21, 23);
    if (hint) con::printAt(col, row, hint, kValue);
    con::color(kValue);
  };
}

// Draws the new value of field f in place, its old area blanked first.
void redrawValue(const State& s, int m, int f) {
  // Blanks up to the edge of the field's half (column 40 or 80), since a shorter value would leave
  // the tail of the old one standing. Not suited to fields 40 and 41, where blanking from column
  // 55 would cut into the label.
  int col = valueCol(f), row = labelRow(f);
  blank(col, row, (f <= 20 ? 40 : 80) - col - (row == 23 ? 1 : 0));
  drawValue(s, m, f);
}

void askName(Monst& e, int f) {
  // Field 1 is name 0 and field 2 is name 1. An empty answer keeps the name that is there.
  std::string& name = e.s.MX[e.m()][f - 1];
  for (;;) {
    blankRows(21, 23);
    con::printAt(49, 23, "１６字（全角８字）以内", kValue);
    std::string a = askLine(11, 21, "新しい名称は ?   ");
    if (a.empty()) {
      if (name.empty()) continue;  // an empty slot must get a name
      return;
    }
    name = paddedName(a, 16);
    return;
  }
}

void askDice(Monst& e, const DiceField& d) {
  const char* prompts[3] = {d.firstPrompt, kDicePrompt, kConstPrompt};
  for (int i = 0; i < 3; ++i) {
    NumberQuestion q;
    q.prompt = prompts[i];
    q.lo = 0;
    q.hi = d.hi[static_cast<size_t>(i)];
    q.before = hintAt(19, 23, d.hints[static_cast<size_t>(i)]);
    // Each part is stored as soon as it is answered, before the next one is asked.
    put(e.s, e.m(), d.parts[static_cast<size_t>(i)], static_cast<long>(ask(q)));
  }
}

// Number of attacks: the attacks above the new number read 0, 0 and 0.
void setAttacks(State& s, int m, int n) {
  put(s, m, kAttacks, n);
  // With n = 4 this clears elements 13 to 18; with n = 6 it does nothing. Only the low pair of
  // each element is zeroed, because the digits above hold other fields, such as the companion's
  // chance in element 18.
  for (int k = n + 1; k <= 6; ++k)
    for (int e = 3 * k - 2; e <= 3 * k; ++e) scenario::setPair(s.M[m][e], 0, 0);
}

void pictureQuestion(Monst& e, int f) {
  int bound = f == 40 ? 200 : 80;
  std::string hint = "0 -" + num(bound) + "    表示しない場合は 0";
  NumberQuestion q;
  q.col = 19;
  q.prompt = "何番のグラフィックを表示しますか ?  ";
  q.hi = bound;
  // Holds its own copy of the text, which is built here; `hintAt` would keep only a pointer to it.
  q.before = [hint] {
    blankRows(21, 23);
    con::printAt(29, 23, hint, kValue);
  };
  put(e.s, e.m(), f == 40 ? kPictureKnown : kPictureUnknown, static_cast<long>(ask(q)));
}

// Runs field f; true when the whole screen is drawn anew afterwards.
bool runField(Monst& e, int f) {
  State& s = e.s;
  int m = e.m();
  // The three kinds of field are tried in turn: flags, single numbers, then the special cases in
  // the switch. A true result is needed where more than the value's own area is out of date.
  for (const FlagField& g : kFlags)
    if (g.field == f) {
      scenario::setDigit(s.M[m][g.elem], g.place, 1 - readDigits(s.M[m][g.elem], {g.place, 1}));
      return true;
    }
  for (const NumberField& n : kNumberFields)
    if (n.field == f) {
      NumberQuestion q;
      q.col = n.promptCol;
      q.prompt = n.prompt;
      q.lo = n.lo;
      q.hi = n.hi;
      if (f == 3) {
        q.before = [] {
          blankRows(21, 23);
          con::printAt(4, 22, "1 戦士  2 魔術師  3 聖職者  4 盗賊  5 巨人  6 神仏  7 ドラゴン  8 動物", kValue);
          con::printAt(4, 23, "9 獣人  10 アンデッド  11 悪魔  12 魔物  13 昆虫  14 幻獣  15 精霊");
        };
      } else if (f == 19) {
        q.before = hintAt(4, 23, "0  なし  1 FIRE  2  COLD  3  POISON  4  STONE  5  DRAIN");
      } else {
        q.before = hintAt(19, 23, n.hint);
      }
      put(s, m, n.where, static_cast<long>(ask(q)));
      return f == 20;
    }
  switch (f) {
    case 1: case 2: askName(e, f); return false;
    case 5: case 6: {
      // The highest spell level is a setting of the scenario, so both the hint and the bound are
      // made when the question is asked.
      int top = static_cast<int>(s.S[f == 5 ? kSDivineTopLevel : kSMagicTopLevel]);
      std::string hint = "0 -" + num(top);
      NumberQuestion q;
      q.prompt = f == 5 ? "モンスターの使う神聖呪文のレベルはいくつにしますか ?  "
                        : "モンスターの使う魔法呪文のレベルはいくつにしますか ?  ";
      // The level sits in one digit: a bound above 9 from a damaged file cannot widen it.
      q.hi = std::min(top, 9);
      q.before = [hint] {
        blankRows(21, 23);
        con::printAt(19, 23, hint, kValue);
      };
      put(s, m, f == 5 ? kDivine : kMagic, static_cast<long>(ask(q)));
      return false;
    }
    case 7: {
      NumberQuestion q;
      q.prompt = "モンスターの攻撃回数はいくつにしますか ?  ";
      q.hi = 6;
      q.before = hintAt(19, 23, "0 - 6");
      setAttacks(s, m, static_cast<int>(ask(q)));
      // The count decides which attack rows are visible, so redrawing this one value would not be
      // enough.
      return true;
    }
    case 8: case 9: case 10: case 11: case 12: case 13: askDice(e, attackField(f - 7)); return false;
    case 21: askDice(e, kAppearing); return false;
    case 22: askDice(e, kHitPoints); return false;
    case 38: askDice(e, kAgility); return false;
    case 23: {
      NumberQuestion q;
      q.prompt = "モンスターの ARMOR CLASS はいくつにしますか ?  ";
      q.lo = -60;
      q.hi = 99;
      // Closes the gap between the ordinary range and the special 99: 21 to 98 are refused
      // although they lie within `lo` and `hi`.
      q.accept = [](double v) { return v <= 20 || v == 99; };
      q.before = hintAt(19, 23, "-60  -  20      攻撃が必ず失敗するときは  99");
      long ac = static_cast<long>(ask(q));
      // Adding 70 turns -60..20 into 10..90, which fits two digits without a sign and never meets
      // the 0 that stands for 99.
      put(s, m, kArmour, ac == 99 ? 0 : ac + 70);
      return false;
    }
    case 32: {
      NumberQuestion q;
      q.col = 11;
      q.prompt = "他のどのモンスターを伴って出現しますか ?  ";
      q.lo = 1;
      q.hi = 120;
      q.before = [&s] {
        MHYOJI(s);
        con::color(kLabel);
      };
      put(s, m, kCompanion, static_cast<long>(ask(q)));
      con::color(kValue);
      // The monster list was drawn over the record, so the whole screen has to come back.
      return true;
    }
    case 34: {
      NumberQuestion q;
      q.prompt = "モンスターを倒すと得られる経験値はいくつにしますか ?  ";
      q.hi = 60000;
      q.reading = Reading::Nearest;
      q.before = hintAt(19, 23, "0  -  60000");
      s.M[m][0] = static_cast<float>(ask(q) - 30000);
      return false;
    }
    // Needs the full redraw because `redrawValue` would blank part of these labels.
    case 40: case 41: pictureQuestion(e, f); return true;
    default: return false;
  }
}

// ---- the table operations -------------------------------------------------------------------

void chooseMonster(Monst& e) {
  NumberQuestion q;
  q.col = 19;
  q.prompt = "何番のモンスターを選択しますか ?  ";
  q.lo = 1;
  q.hi = 120;
  q.before = [&e] {
    MHYOJI(e.s);
    con::color(kLabel);
  };
  // The bounds 1-120 matter beyond this question: `m()` indexes the tables with this number
  // unchecked. The caller redraws the screen, which the list has covered.
  e.c = static_cast<int>(ask(q));
  con::color(kValue);
}

// Copies numbers and both names over the target. References in other records are left alone;
// moving operations must call `renumberMonsterReferences` afterwards.
void copyRecord(State& s, int from, int to) {  // 0-based rows
  s.M[static_cast<size_t>(to)] = s.M[static_cast<size_t>(from)];
  s.MX[static_cast<size_t>(to)] = s.MX[static_cast<size_t>(from)];
}
// Leaves exactly what `emptyMonster` in references.cpp looks for, the default numbers and no
// names. The two must agree, or a cleared record would start to block later deletions and
// insertions.
void clearRecord(State& s, int m) {
  for (size_t k = 0; k < 20; ++k) s.M[static_cast<size_t>(m)][k] = scenario::kDefaultMonsterRecord[k];
  s.MX[static_cast<size_t>(m)] = {"", ""};
}

// A refusal: its one line under the record, then a key.
void showRefusal(const std::string& why) {
  blankRows(21, 23);
  con::printAt(1, 21, why, 3);
  con::printAt(29, 23, "Hit Any Key", kValue);
  con::waitKey();
}

// The order matters: the refusal is checked before anything moves, so a refused deletion changes
// nothing, and the references are renumbered last, because that step expects the records in their
// new places.
void deleteMonster(Monst& e) {
  blankRows(21, 23);
  con::printAt(23, 21, "本当に削除してかまいませんか ?", kValue);
  con::printAt(29, 23, "Hit Y - N Key");
  if (!keyIsYes()) return;
  if (std::string why = monsterShiftRefused(e.s, e.c, true); !why.empty()) return showRefusal(why);
  // Runs upwards so that each row is read before it is overwritten. Deleting 118 copies 119 to 118
  // and 120 to 119; deleting 120 moves nothing and only clears it.
  for (int r = e.c; r < 120; ++r) copyRecord(e.s, r, r - 1);
  clearRecord(e.s, 119);
  renumberMonsterReferences(e.s, e.c, true);
}

void insertMonster(Monst& e) {
  blankRows(21, 23);
  con::printAt(15, 21, "１２０番のモンスターが削除されてもかまいませんか ?", kValue);
  con::printAt(29, 23, "Hit Y - N Key");
  if (!keyIsYes()) return;
  if (std::string why = monsterShiftRefused(e.s, e.c, false); !why.empty()) return showRefusal(why);
  // Runs downwards for the same reason: inserting at 119 first copies 119 onto 120, whose record
  // is lost, and then clears 119. Going upwards would spread one record over all that follow.
  for (int r = 119; r >= e.c; --r) copyRecord(e.s, r - 1, r);
  clearRecord(e.s, e.c - 1);
  // `e.c` is unchanged, so the editor now shows the new empty record.
  renumberMonsterReferences(e.s, e.c, false);
}

// Deleting, inserting and leaving all return at once; only copying goes on below the switch, and
// only an unusable target number brings the menu round again.
void monsterTableMenu(Monst& e) {
  for (;;) {
    blankRows(21, 23);
    con::printAt(19, 21, "どれにしますか ?     Hit 0 - 3 Key", kValue);
    con::printAt(13, 22, "1 モンスターデータをコピーする     2 このモンスターを削除する");
    con::printAt(13, 23, "3 新規モンスターを挿入する         0 MENU に戻る");
    switch (askKey(0, 3)) {
      case 0: return;
      case 2: return deleteMonster(e);
      case 3: return insertMonster(e);
      default: break;
    }
    // Copying: the list, then the target.
    MHYOJI(e.s);
    con::printAt(30, 23, "取り消しは 0", kValue);
    con::color(kValue);
    std::string a = askNumberLine(18, 21, "何番のモンスターのところにコピーしますか ?  ");
    // An unreadable answer has no value and is kept apart from a typed 0, which cancels.
    std::optional<double> t = answerValue(a);
    if (t && *t == 0) return;
    if (!t || *t < 1 || *t > 120) continue;  // back to the menu, under the list
    copyRecord(e.s, e.m(), static_cast<int>(*t) - 1);
    return;
  }
}

}  // namespace

// Each round reads one answer and either leaves, changes the monster, opens a table operation or
// runs a field. Edits go straight into `s`, so leaving with 0 has nothing to store and cannot undo
// them. `full` asks for a complete redraw at the top of the next round.
void MONST(State& s) {
  Monst e{s};
  bool full = true;
  for (;;) {
    if (full) drawScreen(s, e.c);
    full = false;
    std::string a = askNumberLine(11, 21, "どれを変更しますか ?  ");
    auto again = [] {
      blankRows(21, 23);
      drawHelp();
    };
    // -1 stands for no usable answer and falls through to the range check. The matched words
    // become the same codes that can be typed as numbers, so both take one path below.
    double k = -1;
    if (isOneOf(a, "NEXT")) k = 99;
    else if (isOneOf(a, "BACK")) k = 88;
    else if (isOneOf(a, "DLIS")) k = 66;
    else if (isOneOf(a, "JUMP")) k = 77;
    else {
      std::optional<double> v = answerValue(a);
      k = v ? *v : -1;
    }
    if (k == 0) return;
    if (k == 99 || k == 88) {
      // Wraps at both ends: from 120 the next is 120 % 120 + 1 = 1, and from 1 the previous is 119
      // % 120 + 1 = 120.
      e.c = k == 99 ? e.c % 120 + 1 : (e.c + 118) % 120 + 1;
      full = true;
      continue;
    }
    if (k == 66 || k == 77) {
      if (k == 66) monsterTableMenu(e);
      else chooseMonster(e);
      // Set even when the operation was cancelled, since its menu or list has already overwritten
      // the screen.
      full = true;
      continue;
    }
    // A number far out of range (1e38) is no field either, and is not cut to one.
    if (!(k >= 1 && k <= 41)) {
      again();
      continue;
    }
    int f = static_cast<int>(k);
    int attacks = static_cast<int>(get(s, e.m(), kAttacks));
    // `k != f` turns away fractions such as 3.5. With two attacks, fields 8 and 9 pass and 10 is
    // refused, as 10 > 7 + 2.
    bool refused = k != f || f < 1 || f > 41 || (f >= 8 && f <= 13 && f > 7 + attacks) || greyed(s, f);
    if (refused) {
      again();
      continue;
    }
    bool screen = runField(e, f);
    if (screen) {
      full = true;
    } else {
      // Enough for a change confined to one value; `again` then clears the question and brings the
      // help back.
      redrawValue(s, e.m(), f);
      again();
    }
  }
}

// Returns only when the user leaves the editor with 0, and names the screen to show next.
Screen monsterEditor(State& s) {
  con::cls();
  MONST(s);
  return Screen::EditMenu;
}

}  // namespace editor
