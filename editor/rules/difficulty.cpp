// The difficulty page and, behind it, the encounter table page.
#include <algorithm>
#include <string>

#include "console/console.h"
#include "editor/lists.h"
#include "editor/rules/rules.h"
#include "editor/tables/ask.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/digits.h"

namespace editor {

using namespace scenario::codes;

namespace {

constexpr int kLabel = 7, kValue = 6, kGrey = 2;

// Several cells of S hold two settings, one in the low two digits and one above them. 25099 splits
// into 250 here and 99 in low2.
int hundreds(float v) { return static_cast<int>(readDigits(v, {2, 0})); }
int low2(float v) { return scenario::pair(v, 0); }
// The trap difficulties are kept as d + 50 in two digits: a stored 0 is 50.
int trapShown(int h) { return h > 49 ? h - 50 : h + 50; }
// The inverse of trapShown, and the same arithmetic, since adding 50 twice within 100 returns to
// the start: 30 is stored as 80 and shown as 30, 70 is stored as 20 and shown as 70.
int trapStored(int d) { return d > 49 ? d - 50 : d + 50; }

// Tells whether an item has no effect under the other settings. drawPage uses it for the colour
// and difficultyPage to refuse the number, so what looks grey cannot be opened. Items 18 to 22 all
// depend on class changes being possible; 21 also needs old spells to stay usable.
bool greyed(const State& s, int item) {
  bool noChange = s.S[kSNoClassChange] == 1;
  if (item >= 18 && noChange) return true;
  if (item == 19) return s.S[kSNoRaces] == 1;
  if (item == 21) return s.S[kSSpellsAfterChange] == 0;
  return false;
}

void drawPage(const State& s) {
  con::cls();
  const auto& S = s.S;
  // Picks the negative ending when the condition holds. The conditions are not uniform: for most
  // items a 1 in the cell forbids, but for the dispel experience it is the 0 that does.
  auto can = [](bool no, const char* yes, const char* not_) { return std::string(no ? not_ : yes); };
  int minimum = hundreds(S[kSStartGold]), range = low2(S[kSStartGold]);
  int perAttack = hundreds(S[kSGrowth]), most = hundreds(S[kSAttacksWeight]);
  // The pit damage cell carries two items: the low three digits are the percentage of item 9, and
  // what stands above them is the level interval of item 15. 4050 means 50 per cent and every 4
  // levels.
  int acSteps = static_cast<int>(readDigits(S[kSPitDamage], {3, 0}));
  const std::string labels[22] = {
      "1  ワンダリングモンスターの出現頻度", "2  モンスターとの交渉成功率", "3  戦闘の際に奇襲になった場合",
      "4  戦闘の際に奇襲になった場合", "5  戦闘の際に奇襲になった場合", "6  盗賊 TYPE の モンスター",
      "7  モンスターを解呪した場合", "8  モンスターのブレスの威力", "9  落とし穴に落ちた時のダメージ",
      "10  キャラクター作成時の所持金", "11  レベルアップ時のＨＰの増加", "12  レベルアップ時の能力値増加の程度",
      "13  レベルアップ時の攻撃回数の増加", "14  攻撃回数の最大値", "15  戦闘盗賊の両技能を持つクラス",
      "16  宝箱の罠判別の難易度", "17  宝箱の罠解除の難易度", "18  クラス変更後の経験値",
      "19  クラス変更後の能力値", "20  クラス変更後", "21  クラス変更後", "22  クラス変更時の年齢増加"};
  // In the order of the labels, item n at index n - 1. A stored 0 is shown as 5 for the attack
  // interval and as 10 for the most attacks. A gold cell of 10020 is shown as 100 to 119.
  const std::string values[22] = {
      num(S[kSWanderFrequency]),
      num(S[kSParley]) + " ％",
      "いずれの側も呪文が使え" + can(S[kSSurpriseNoSpells] == 1, "る", "ない"),
      "パーティーはアイテムが使え" + can(S[kSSurpriseNoItems] == 1, "る", "ない"),
      "モンスターはブレスが使え" + can(S[kSSurpriseNoBreath] == 1, "る　", "ない"),
      "パーティーのアイテムを盗" + can(S[kSThieves] == 1, "まない", "む"),
      "経験値を" + can(S[kSDispelExperience] == 0, "得られる", "得られない"),
      "モンスターのＨＰの " + num(S[kSBreath]) + " ％",
      "キャラクターの本来のＨＰの " + num(static_cast<double>(readDigits(S[kSPitDamage], {0, 3}))) + " ％",
      // The real top: the training grounds add 0 to range - 1.
      num(minimum) + " ～ " + num(range > 0 ? minimum + range - 1 : minimum),
      S[kSHpGrowth] == 0 ? "レベルごとに１つのサイの目分だけ増加" : "そのたびにすべてのサイを振って決める",
      num(low2(S[kSGrowth])),
      num(perAttack == 0 ? 5 : perAttack) + "レベルごとに一回増加する",
      "最大" + num(most == 0 ? 10 : most) + "回まで",
      acSteps == 0 ? std::string("レベルアップしてもＡＣは変化しない") : num(acSteps) + "レベルごとにＡＣが低下する",
      num(trapShown(hundreds(S[kSTrapIdentify]))),
      num(trapShown(hundreds(S[kSTrapDisarm]))),
      "変更前の経験値の " + num(S[kSExperienceKept]) + " ％",
      "種族本来の値に戻" + can(S[kSClassChangeRaceValues] == 1, "らない", "る"),
      "以前覚えた呪文は使え" + can(S[kSSpellsAfterChange] > 0, "ない", "る"),
      "呪文の使用回数は減" + can(S[kSSpellsAfterChange] == 1, "らない", "る"),
      num(low2(S[kSTrapDisarm])) + " 年"};
  for (int r = 0; r < 22; ++r) {
    bool grey = greyed(s, r + 1);
    // One-digit item numbers start a column further right, so that the units line up with those of
    // 10 to 22.
    con::printAt(r + 1 <= 9 ? 1 : 0, r, labels[r], grey ? kGrey : kLabel);
    con::printAt(40, r, values[r], grey ? kGrey : kValue);
  }
}

std::function<void()> hint(int col, int row, std::string text) { return hintAt(col, row, std::move(text), kValue); }

long askNumber(int col, int row, std::string_view prompt, double lo, double hi, std::function<void()> before) {
  // Designated initialisers must follow the order in which the members are declared; members not
  // named keep their defaults.
  return static_cast<long>(ask({.col = col, .row = row, .prompt = prompt, .lo = lo, .hi = hi, .before = std::move(before)}));
}

// Switches a setting kept as 0 or 1; it relies on the cell holding one of the two.
void flip(float& v) { v = 1 - v; }

// Changes one item and returns, without redrawing its value: difficultyPage draws the whole page
// again afterwards. Items that share a cell are written through writeDigits or setPair, so that
// the other half survives; a plain assignment there would wipe it.
void runItem(State& s, int item) {
  auto& S = s.S;
  switch (item) {
    case 1:
      S[kSWanderFrequency] = static_cast<float>(askNumber(19, 22, "ワンダリングモンスターの出現頻度は ?  ", 1, 100,
                                                          hint(23, 23, "1  (頻度小)  -  100  (頻度大)")));
      return;
    case 2:
      S[kSParley] = static_cast<float>(askNumber(15, 22, "モンスターとの交渉の成功率は ?  ", 0, 100, hint(21, 23, "0 - 100 (%)")));
      return;
    case 3: flip(S[kSSurpriseNoSpells]); return;
    case 4: flip(S[kSSurpriseNoItems]); return;
    case 5: flip(S[kSSurpriseNoBreath]); return;
    case 6: flip(S[kSThieves]); return;
    case 7: flip(S[kSDispelExperience]); return;
    case 8:
      S[kSBreath] = static_cast<float>(askNumber(17, 22, "ブレスの威力はモンスターのＨＰの何％にしますか ?  ", 1, 100,
                                                 hint(23, 23, "1 - 100 (%)")));
      return;
    case 9:
      // Three digits are needed because 100 is allowed. With 4050 in the cell, an answer of 100
      // gives 4100, and the 4 of item 15 stays.
      writeDigits(S[kSPitDamage], {0, 3},
                  askNumber(15, 22, "落とし穴に落ちたときのダメージはＨＰの何％にしますか ?  ", 1, 100, hint(23, 23, "1 - 100 (%)")));
      return;
    case 10:
      // Nothing is stored until both answers are good. A bad range starts again from the minimum,
      // so the cell never holds a new minimum with an old range.
      for (;;) {
        blankRows(22, 23);
        con::printAt(21, 23, "0 - 250      現在は  " + num(hundreds(S[kSStartGold])), kValue);
        std::optional<double> lo = answerValue(askNumberLine(15, 22, "キャラクター作成時の所持金の最低額はいくらにしますか ?  "));
        if (!lo || *lo < 0 || *lo > 250) continue;
        blank(15, 22, 62);
        blank(20, 23, 50);
        con::printAt(21, 23, "0 - 99       現在は  " + num(low2(S[kSStartGold])), kValue);
        std::optional<double> range = answerValue(askNumberLine(17, 22, "所持金の範囲はどのくらいにしますか ?  "));
        if (!range || *range < 0 || *range > 99) continue;
        // The range stops at 99 because it has only the low two digits: 100 and 20 become 10020.
        S[kSStartGold] = static_cast<float>(*lo * 100 + *range);
        return;
      }
    case 11:
      // The choices 1 and 2 are stored as 0 and 1.
      S[kSHpGrowth] = static_cast<float>(
          askNumber(13, 22, "レベルアップ時のＨＰの増加の決定方法はどちらにしますか ?  ", 1, 2,
                    hint(4, 23, "１ １つのサイの目の分だけ増加   ２ すべてのサイを振りなおしてＨＰを決める")) -
          1);
      return;
    case 12:
      // The growth cell is shared: ability growth is in its low two digits, and the attack
      // interval of item 13 above them.
      scenario::setPair(S[kSGrowth], 0,
                        static_cast<int>(askNumber(13, 22, "レベルアップに伴う能力値増加の程度はいくらにしますか ?  ", 0, 10,
                                                   hint(19, 23, "1 (困難)  -  10  (容易)     (能力値が変わらないときは 0)"))));
      return;
    case 13:
      writeDigits(S[kSGrowth], {2, 0},
                  askNumber(9, 22, "戦闘技能を持つクラスの攻撃回数は何レベルごとに増加しますか ?  ", 1, 10,
                            hint(15, 23, "Input 1 - 10    （戦闘技能を持たないクラスはその１０倍ごと）")));
      return;
    case 14:
      writeDigits(S[kSAttacksWeight], {2, 0},
                  askNumber(19, 22, "攻撃回数は最大何回まで増加しますか ?  ", 1, 20, hint(29, 23, "Input 1 - 20")));
      return;
    case 15:
      con::printAt(7, 22, "戦闘盗賊の両技能を持ったクラスは何レベルごとにＡＣが低下しますか", kValue);
      con::printAt(21, 23, "Hit 0 - 9 Key      (低下しない場合は 0)");
      writeDigits(S[kSPitDamage], {3, 0}, askKey(0, 9));
      return;
    case 16: case 17: {
      // Both items keep the difficulty above the low two digits, in its stored form. For the
      // disarm cell the low two digits are the years added by item 22 and must stay as they are.
      float& v = S[item == 16 ? kSTrapIdentify : kSTrapDisarm];
      long d = askNumber(19, 22, item == 16 ? "罠の判別の難易度は ?  " : "罠の解除の難易度は ?  ", 0, 99,
                         hint(23, 23, "0  (難易度小)  -  99  (難易度大)"));
      writeDigits(v, {2, 0}, trapStored(static_cast<int>(d)));
      return;
    }
    case 18:
      S[kSExperienceKept] = static_cast<float>(
          askNumber(17, 22, "クラス変更後の経験値は元の値の何％になりますか ?  ", 0, 100, hint(23, 23, "0 - 100 (%)")));
      return;
    case 19:
      con::printAt(15, 22, "クラスを変更した際に能力値は種族本来の値に戻しますか ?", kValue);
      con::printAt(23, 23, "Hit  Y - N  Key");
      S[kSClassChangeRaceValues] = waitYesNo() == 'Y' ? 1 : 0;
      return;
    case 20:
      con::printAt(15, 22, "クラスを変更した後にも以前覚えた呪文は使えますか ?", kValue);
      con::printAt(23, 23, "Hit  Y - N  Key");
      // No means the old spells are lost, stored as 0, and the question about their number of uses
      // is pointless. Yes goes on into item 21, which settles the value.
      if (waitYesNo() == 'N') {
        S[kSSpellsAfterChange] = 0;
        return;
      }
      [[fallthrough]];
    case 21:
      blankRows(22, 23);
      con::printAt(15, 22, "クラスを変更後には呪文の使用回数は減りますか ?    ", kValue);
      con::printAt(23, 23, "Hit  Y - N  Key");
      // With 0 from item 20 this makes three states: 0 old spells unusable, 1 usable with fewer
      // uses, 2 usable with no loss. Item 21 is grey at 0, so opening it directly cannot bring
      // lost spells back.
      S[kSSpellsAfterChange] = waitYesNo() == 'Y' ? 1 : 2;
      return;
    case 22:
      scenario::setPair(S[kSTrapDisarm], 0,
                        static_cast<int>(askNumber(19, 22, "クラス変更時に年齢はいくつ増加しますか ?  ", 0, 10,
                                                   hint(23, 23, "0 - 10 (年)"))));
      return;
    default: return;
  }
}

void drawEncounters(const State& s) {
  con::cls();
  con::printAt(37, 0, "出現モンスター", kValue);
  con::printAt(0, 1, "階数　 出現グループ　　カテゴリー１        カテゴリー２        カテゴリー３", kLabel);
  // Held between 1 and the table size, so a floor count outside that range cannot index past the
  // encounter table. encounterPage applies the same limits to the floor that may be entered.
  int floors = std::clamp(static_cast<int>(s.S[kSFloors]), 1, scenario::kFloors);
  for (int n = 1; n <= floors; ++n) {
    // A floor's row is the largest number of groups, then a first and last monster for each of
    // three categories. Monsters are stored from 0 and shown from 1, so a stored 0 and 9 appear as
    // 1 and 10.
    const auto& E = s.E[n - 1];
    con::printAt(1, n + 1, scenario::fieldText(n, 2), kLabel);
    con::printAt(11, n + 1, num(E[0]), kValue);
    for (int k = 0; k < 3; ++k)
      con::printAt(23 + 20 * k, n + 1,
                   scenario::fieldText(E[1 + 2 * k] + 1, 3) + "  ～ " + scenario::fieldText(E[2 + 2 * k] + 1, 3));
  }
}

void floorHeader(int n) {
  for (int r = 20; r <= 23; ++r) blank(4, r, 70);
  con::printAt(7, 21, "地下" + num(n) + "階", kValue);
}

void editFloor(State& s, int n) {
  auto& E = s.E[n - 1];
  NumberQuestion q;
  q.col = 17;
  q.prompt = "出現するモンスターは最大何グループですか ?　";
  q.lo = 1;
  q.hi = 4;
  q.before = [&] {
    floorHeader(n);
    con::printAt(25, 23, "1  -  4        現在 " + num(E[0]), kValue);
  };
  E[0] = static_cast<float>(ask(q));
  MHYOJI(s);
  const char* lines[3] = {"カテゴリー １    (通路に出現するワンダリングモンスター)",
                          "カテゴリー ２    (部屋に出現するワンダリングモンスター)",
                          "カテゴリー ３    (部屋に初めて入ると出現するモンスター)"};
  for (int k = 0; k < 3; ++k) {
    // References into the table: each answer takes effect at once, and the header, which reads
    // them when it is called, shows the range as it stood before this category was asked.
    float& first = E[1 + 2 * k];
    float& last = E[2 + 2 * k];
    auto header = [&] {
      con::color(kValue);
      floorHeader(n);
      con::printAt(23, 21, lines[k]);
      con::printAt(25, 23, "現在 " + num(first + 1) + " - " + num(last + 1));
      con::color(kLabel);
    };
    header();
    NumberQuestion a;
    a.col = 19;
    a.row = 22;
    a.prompt = k == 0 ? "出現するモンスターは何番からですか ?  " : "出現するモンスターは何番からですか ?　";
    a.lo = 1;
    a.hi = 120;
    first = static_cast<float>(ask(a) - 1);
    NumberQuestion b = a;
    b.prompt = k == 0 ? "出現するモンスターは何番までですか ?  " : "出現するモンスターは何番までですか ?　";
    // first already holds the new answer, so the range cannot end before it begins. An answer of
    // 10 is stored as 9 and the lowest end is 10 again, which gives a range of a single monster.
    b.lo = first + 1;
    // Replaces the plain start of the first question: only the answer row is blanked, so the floor
    // title and the present range stay in view.
    b.before = [] { blank(19, 22, 58); };
    last = static_cast<float>(ask(b) - 1);
  }
}

// The encounter table page: true when it goes back to the difficulty page.
bool encounterPage(State& s) {
  // The outer loop redraws the table, which editing a floor has overwritten; the inner one only
  // repeats the question after an answer that cannot be used.
  for (;;) {
    drawEncounters(s);
    int floors = std::clamp(static_cast<int>(s.S[kSFloors]), 1, scenario::kFloors);
    for (;;) {
      con::printAt(23, 22, "0 -" + num(floors) + "    次のページは 99     MENU に戻るは 0", kValue);
      blank(19, 19, 55);
      std::string a = askNumberLine(19, 19, "地下何階を変更しますか ?   ");
      if (isOneOf(a, "NEXT")) return true;
      std::optional<double> v = answerValue(a);
      if (v && *v == 99) return true;
      if (v && *v == 0) return false;
      if (!v || *v < 1 || *v > floors) continue;
      editFloor(s, static_cast<int>(*v));
      break;
    }
  }
}

}  // namespace

// Alternates between drawing the page, asking for an item and running it. 0 leaves, and 99 or NEXT
// goes on to the encounter page, from which the author either comes back here or leaves both pages
// at once.
void difficultyPage(State& s) {
  for (;;) {
    drawPage(s);
    int item = 0;
    for (;;) {
      con::printAt(17, 23, "Input  1  -  22 　　  次のページは 99    MENU に戻るは 0", kValue);
      blank(19, 22, 60);
      std::string a = askNumberLine(23, 22, "どれを変更しますか ?  ");
      if (a.empty()) continue;
      std::optional<double> v = answerValue(a);
      if (isOneOf(a, "NEXT") || (v && *v == 99)) {
        // Marks the page change, as the break leaves only the inner loop. Item numbers start at 1,
        // so -1 cannot be mistaken for one.
        item = -1;
        break;
      }
      if (v && *v == 0) return;
      if (!v || *v < 1 || *v > 22 || greyed(s, static_cast<int>(*v))) continue;
      item = static_cast<int>(*v);
      break;
    }
    if (item < 0) {
      // False means 0 was entered there, which ends this page too; true draws the difficulty page
      // again.
      if (!encounterPage(s)) return;
      continue;
    }
    blankRows(22, 23);
    runItem(s, item);
  }
}

}  // namespace editor
