// The scenario structure page: 22 settings that shape the whole scenario.
#include <algorithm>
#include <array>
#include <string>

#include "console/console.h"
#include "editor/lists.h"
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

// Runs the numbered settings page as a loop: structurePage draws the rows, asks for a number and
// hands it to runItem, which asks that item's question on rows 22 and 23 and writes the answer
// into the State. The page is then drawn again from the State, so a change that greys another row
// or alters a linked value shows at once. greyed decides both the colour of a row and whether its
// number is accepted. Some answers are refused because the floors in use, the party or existing
// characters depend on the present value.
constexpr int kLabel = 7, kValue = 6, kGrey = 2, kWarning = 6;

std::string onOff(bool on) { return on ? "あり" : "なし"; }
// Reads the lowest two decimal digits of a packed number; setPair with the same place 0 writes
// them back in items 7 and 11.
int low2(float v) { return scenario::pair(v, 0); }

// drawPage uses this for the colour and structurePage for refusing the number, so runItem is not
// entered for a greyed item. Item 15 is greyed while class change is allowed (the field is 0),
// which, together with the test in item 8, stops this page from switching on class change and
// spell schools together.
bool greyed(const State& s, int item) {
  switch (item) {
    case 7: return s.S[kSWeaponRanges] == 0;
    case 11: case 12: return s.S[kSWeight] == 0;
    case 15: return s.S[kSNoClassChange] == 0;
    case 17: return low2(s.S[kSGrowth]) == 0;
    default: return false;
  }
}

// The stored figure counts units of ten thousand, so the zeros are appended as text: 25 is shown
// as 250000 and 100 as 1000000. Zero needs its own text, or it would be shown with four more
// zeros.
std::string reward(float v) { return v > 0 ? scenario::fieldText(v, 3) + "0000" : "  0"; }

void drawPage(State& s) {
  // Drawing also settles a linked setting. Item 8 sets kSClassChangeRaceValues to 1 when class
  // change is turned off; the redraw that follows puts it back to 0 if kSNoRaces is 1, so this
  // must run before the page is used further.
  if (s.S[kSNoRaces] == 1) s.S[kSClassChangeRaceValues] = 0;
  con::cls();
  const auto& S = s.S;
  // The clamped copy serves only as an index into the item names; the page still prints the stored
  // number itself.
  int goal = std::clamp(static_cast<int>(S[kSGoalItem]), 0, 120);
  // Entry r of labels and of values belongs to item r + 1, so both arrays must keep the order of
  // the cases in runItem. The sixth label changes with item 5, because without weapon ranges the
  // front rank setting governs direct attacks in general.
  const std::string labels[22] = {
      "1  シナリオ名", "2  地下迷宮", "3  終了アイテム", "4  パーティー人数", "5  武器の射程",
      S[kSWeaponRanges] == 0 ? "6  直接攻撃         " : "6  近距離武器で攻撃 ", "7  近距離武器で攻撃",
      "8  クラス変更", "9  アイテム所持数    ", "10  アイテムの重量", "11  装備可能な重量の限度",
      "12  重量制限を越えた場合", "13  ＡＣ", "14  呪文の使用可能量", "15  呪文の種類",
      "16  レベルアップに必要な経験値の増加", "17  レベルアップ時に変化する能力値", "18  モンスターの名称",
      "19  アイテムの名称", "20  モンスターのグラフィック", "21  シナリオクリア時に得られる経験値",
      "22  シナリオクリア時に得られる金"};
  const std::string values[22] = {
      s.SN[0],
      num(S[kSFloors]) + " 階まで",
      num(S[kSGoalItem]) + "  (" + s.IX[static_cast<size_t>(goal)][0] + ")",
      num(S[kSMaxParty]) + " 人",
      onOff(S[kSWeaponRanges] == 1),
      "前から " + num(S[kSFrontRank]) + "人目までのキャラクターが可能",
      "前から " + num(low2(S[kSTrapIdentify])) + "グループまでのモンスターに可能",
      onOff(S[kSNoClassChange] == 0),
      num(S[kSItemSlots]),
      onOff(S[kSWeight] == 1),
      "体力度の" + num(low2(S[kSAttacksWeight])) + "倍",
      S[kSOverweight] == 1 ? "制限を越えることは出来ない" : "敏捷度が低下する",
      S[kSAcRule] == 1 ? "命中率に影響" : "ダメージに影響",
      S[kSSpellUse] == 1 ? "回数制" : "ポイント制",
      std::string("系統に分かれて") + (S[kSSchools] == 0 ? "いない" : "いる"),
      num(S[kSCurveStop]) + " レベルで停止",
      S[kSLevelUpAbilities] == 1 ? "ランダム(クラスに無関係)"
      : S[kSLevelUpAbilities] == 0 ? "ランダム(クラスに関係する)"
                                   : "自由選択制",
      S[kSNoMonsterAliases] == 0 ? "不確定名使用" : "不確定名不使用",
      S[kSNoItemAliases] == 0 ? "不確定名使用" : "不確定名不使用",
      S[kSMonsterPictures] == 1 ? "使用" : "不使用",
      reward(S[kSClearExperience]),
      reward(S[kSClearGold])};
  for (int r = 0; r < 22; ++r) {
    int item = r + 1;
    bool grey = greyed(s, item);
    // Items 1 to 9 start one column further right, which lines their single digit up with the
    // units of 10 to 22.
    con::printAt(item <= 9 ? 1 : 0, r, labels[r], grey ? kGrey : kLabel);
    con::printAt(item >= 21 ? 40 : 39, r, values[r], grey ? kGrey : kValue);
  }
}

// A message that stands for one second.
void notice(int col, int row, const char* text) {
  con::printAt(col, row, text, kWarning);
  con::sleep10(100);
  blank(col, row, 50);
}

std::function<void()> hint(int col, int row, std::string text) { return hintAt(col, row, std::move(text), kValue); }

// The callers store the result without testing the range again, so lo and hi must be the true
// limits of the setting.
double askNumber(int col, int row, std::string_view prompt, double lo, double hi, std::function<void()> before) {
  return ask({.col = col, .row = row, .prompt = prompt, .lo = lo, .hi = hi, .before = std::move(before)});
}


// Converts the roster when item 14 switches from use counts to points. The two top levels are read
// from neighbouring fields and held within 0 to 9, then captured by value, so the callback works
// on its own copy of them.
void toSpellPoints(State& s) {
  const std::array<int, 2> tops = {std::clamp(static_cast<int>(s.S[kSDivineTopLevel]), 0, 9),
                                   std::clamp(static_cast<int>(s.S[kSDivineTopLevel + 1]), 0, 9)};
  followInRoster(s, [tops](scenario::Tables& r) { scenario::spellUsesToPoints(r, tops); });
}

// Expects an item that greyed has let through. A return before the assignment leaves the setting
// as it was, which is how refusals work; structurePage needs no result, since it redraws in either
// case.
void runItem(State& s, int item) {
  auto& S = s.S;
  switch (item) {
    case 1: {
      con::printAt(14, 22, "シナリオ名は何にしますか ?   ３６字（全角１８字）以内", kValue);
      std::string a = askLine(29, 23, "");
      // An empty answer keeps the present name.
      if (!a.empty()) s.SN[0] = cutName(a, 36);
      return;
    }
    case 2:
      for (;;) {
        double v = askNumber(23, 22, "迷宮は地下何階までですか ?  ", 1, 15, hint(25, 23, "Input  1 - 15"));
        // A floor that is taken away must not hold the party or a character.
        if (v < lowestFloors(s)) {
          notice(21, 23, kRefuseFewerFloors);
          continue;
        }
        // Reached only when the new depth covers lowestFloors: if that gives 4, an answer of 3 is
        // refused and asked again, while 4 is stored.
        S[kSFloors] = static_cast<float>(v);
        return;
      }
    case 3: {
      NumberQuestion q;
      q.col = 15;
      q.row = 22;
      q.prompt = "シナリオ終了の条件となるアイテムは何番ですか ?  ";
      q.lo = 2;
      q.hi = 120;
      q.before = [&s] {
        IHYOJI(s);
        // Item 1 is printed in grey over its place in the list because the question starts at 2,
        // so it cannot be chosen as the goal.
        con::printAt(1, 0, scenario::fieldText(1, 3) + scenario::fieldCut(s.IX[1][0], 10), kGrey);
        con::color(kLabel);
      };
      S[kSGoalItem] = static_cast<float>(ask(q));
      return;
    }
    case 4:
      for (;;) {
        double v = askNumber(19, 22, "パーティーに参加できるのは何人までですか ?  ", 4, 8, hint(25, 23, "Input  4 - 8"));
        // The limit may not fall below the size of the present party: with five members, 4 is
        // refused and 5 is accepted.
        if (v < s.P[kPSize]) {
          notice(21, 23, kRefuseSmallerParty);
          continue;
        }
        S[kSMaxParty] = static_cast<float>(v);
        // Keeps the front rank within the party. If six could attack and the limit drops to 5, the
        // front rank becomes 5 as well.
        if (S[kSFrontRank] > v) S[kSFrontRank] = static_cast<float>(v);
        return;
      }
    case 5:
      con::printAt(19, 22, "武器に射程の違いがありますか ?    Hit Y - N Key", kValue);
      con::printAt(15, 23, "(射程をなしにするとモンスターのサイズを設定できません)");
      S[kSWeaponRanges] = waitYesNo() == 'Y' ? 1 : 0;
      return;
    case 6:
      // The upper bound follows the party limit of item 4. The clamp keeps the question
      // answerable, with a bound from 1 to 8, whatever number the field holds.
      S[kSFrontRank] = static_cast<float>(askNumber(
          9, 22,
          S[kSWeaponRanges] == 0 ? "直接攻撃が可能なキャラクターは前から何人目までですか ?  "
                                 : "射程が近距離の武器で攻撃が可能なのは前から何人目までですか ?  ",
          1, std::clamp(static_cast<double>(S[kSMaxParty]), 1.0, 8.0), hint(25, 23, "Input  1  - " + num(S[kSMaxParty]))));
      return;
    case 7:
      // Only the low pair is replaced, because the field is a packed number; assigning the answer
      // directly would wipe out its higher digits.
      scenario::setPair(S[kSTrapIdentify], 0,
                        static_cast<int>(askNumber(9, 22, "射程が近距離の武器で攻撃が可能なモンスターは何グループまでですか ?  ",
                                                   1, 4, hint(25, 23, "Input  1  -  4"))));
      return;
    case 8:
      con::printAt(17, 22, "クラスを変更することは可能ですか ?   Hit Y - N Key", kValue);
      con::printAt(17, 23, "(クラス変更を可能にすると呪文に系統を設定できません)");
      for (;;) {
        // Turning class change off also resets the two settings that depend on it. The next
        // drawPage may still clear kSClassChangeRaceValues.
        if (waitYesNo() == 'N') {
          S[kSNoClassChange] = 1;
          S[kSClassChangeRaceValues] = 1;
          S[kSSpellsAfterChange] = 0;
          return;
        }
        // Yes counts only while spells have no schools. Otherwise the loop waits for another key
        // without a message, and N is the way out; the schools must be switched off through item
        // 15 first.
        if (S[kSSchools] == 0) {
          S[kSNoClassChange] = 0;
          return;
        }
      }
    case 9:
      for (;;) {
        double v = askNumber(15, 22, "アイテムはいくつまで持てますか ?  ", 6, 10, hint(23, 23, "Input  6 or 8 or 10"));
        // The range 6 to 10 would also let 7 and 9 through, so they are turned back here and the
        // question is repeated.
        if (v != 6 && v != 8 && v != 10) continue;
        // Fewer slots are refused once characters exist, and this refusal leaves the item instead
        // of asking again. Going from 8 to 10 is accepted, from 8 to 6 only without characters.
        if (v < S[kSItemSlots] && charactersExist(s)) {
          con::printAt(23, 22, kRefuseFewerSlots, kWarning);
          con::sleep10(100);
          return;
        }
        S[kSItemSlots] = static_cast<float>(v);
        return;
      }
    case 10:
      con::printAt(25, 23, "Hit Y - N Key", kValue);
      con::printAt(15, 22, "アイテムに重量がありますか ?");
      // Choosing no weight greys items 11 and 12, but their stored values stay and return when
      // weight is switched on again.
      S[kSWeight] = waitYesNo() == 'Y' ? 1 : 0;
      return;
    case 11:
      scenario::setPair(S[kSAttacksWeight], 0,
                        static_cast<int>(askNumber(15, 22, "装備可能なアイテムの重量は体力度の何倍までですか ?  ", 1, 20,
                                                   hint(25, 23, "Input  1 - 20"))));
      return;
    case 12:
      con::printAt(15, 23, "(1)　越えることは出来ない     (2)　越えると敏捷度が低下する", kValue);
      con::printAt(13, 22, "武器防具の重量が制限を越えた場合はどうしますか ?   Hit 1 - 2 Key");
      S[kSOverweight] = static_cast<float>(askKey(1, 2));
      return;
    case 13:
      con::printAt(15, 22, "ＡＣは 命中率に影響しますか(1) ダメージに影響しますか(2) ?", kValue);
      con::printAt(25, 23, "Hit  1 - 2  Key");
      S[kSAcRule] = static_cast<float>(askKey(1, 2));
      return;
    case 14: {
      con::printAt(15, 22, "呪文の使用は 回数制ですか(1) ポイント制ですか(2) ?", kValue);
      con::printAt(25, 23, "Hit  1 - 2  Key");
      int key = askKey(1, 2);
      // Choosing the present system ends here, so a scenario already on points does not have its
      // roster converted a second time.
      if (key == S[kSSpellUse]) return;
      // Under the points system the value 1 of kSSpellsAfterChange is replaced by 2; 0 and 2 are
      // left as they are.
      if (key == 2 && S[kSSpellsAfterChange] == 1) S[kSSpellsAfterChange] = 2;
      // The change is one-way once characters exist: toSpellPoints turns counts into points, and
      // no step here turns points back into counts, so that direction is refused.
      if (key == 1 && charactersExist(s)) {
        blankRows(22, 23);
        con::printAt(15, 22, kRefuseUseCounts, kWarning);
        con::sleep10(100);
        return;
      }
      S[kSSpellUse] = static_cast<float>(key);
      if (key == 2) toSpellPoints(s);
      return;
    }
    case 15:
      // Tested before the question is put, so with characters present the setting cannot be
      // changed in either direction.
      if (charactersExist(s)) {
        con::printAt(21, 23, kRefuseSchools, kWarning);
        con::sleep10(100);
        return;
      }
      con::printAt(7, 22, "神聖呪文および魔法呪文はそれぞれいくつかの系統に分かれていますか ?", kValue);
      con::printAt(25, 23, "Hit Y - N Key");
      S[kSSchools] = waitYesNo() == 'Y' ? 1 : 0;
      return;
    case 16:
      S[kSCurveStop] = static_cast<float>(askNumber(9, 22, "レベルアップに必要な経験値の増加停止は何レベルですか ?  ", 5, 20,
                                                    hint(25, 23, "Input  5 - 20")));
      return;
    case 17:
      con::printAt(4, 22, "レベルアップ時に変化する能力値は　ランダムですか(1) 自由選択制ですか(2) ?", kValue);
      con::printAt(23, 23, "Hit 1 - 2 Key");
      // Two questions fold into one code: 2 is free choice, 0 is random depending on the class, 1
      // is random regardless of the class. The second question is asked only after the first is
      // answered with 1.
      if (askKey(1, 2) == 2) {
        S[kSLevelUpAbilities] = 2;
        return;
      }
      blank(4, 22, 74);
      con::printAt(7, 22, "変化する能力値はキャラクターのクラスに影響されますか ?", kValue);
      con::printAt(23, 23, "Hit Y - N Key");
      S[kSLevelUpAbilities] = waitYesNo() == 'Y' ? 0 : 1;
      return;
    // Items 18 to 20 flip between 0 and 1 without asking; the redraw shows the result.
    case 18: S[kSNoMonsterAliases] = 1 - S[kSNoMonsterAliases]; return;
    case 19: S[kSNoItemAliases] = 1 - S[kSNoItemAliases]; return;
    case 20: S[kSMonsterPictures] = 1 - S[kSMonsterPictures]; return;
    case 21: case 22:
      for (;;) {
        blankRows(22, 23);
        con::printAt(23, 23, "Input 0 - 100  (万)", kValue);
        blank(9, 22, 70);
        std::string a = askNumberLine(17, 22, item == 21 ? "シナリオクリア時に得られる経験値はいくらにしますか ?  "
                                                   : "シナリオクリア時に得られる金はいくらにしますか ?  ");
        // Four characters of the answer count, whatever their width: "０１００" is 100.
        std::optional<double> v = answerValue(scenario::firstCharacters(a, 4));
        // Text without a number and figures outside 0 to 100 repeat the question. The answer is
        // stored in units of ten thousand, as reward expects, so 30 means 300000.
        if (v && *v >= 0 && *v <= 100) {
          S[item == 21 ? kSClearExperience : kSClearGold] = static_cast<float>(*v);
          return;
        }
      }
    default: return;
  }
}

}  // namespace

void structurePage(State& s) {
  for (;;) {
    drawPage(s);
    int item = 0;
    for (;;) {
      blankRows(22, 23);
      con::printAt(17, 23, "Input  0  -  22 　　  MENU に戻る 0", kValue);
      blank(23, 22, 50);
      std::string a = askNumberLine(23, 22, "どれを変更しますか ?  ");
      // An empty line is asked again, so that it is not taken for the 0 that leaves the page.
      if (a.empty()) continue;
      std::optional<double> v = answerValue(a);
      if (v && *v == 0) return;
      // The order of the tests matters: a missing value must be caught before it is read, and
      // greyed is asked only about numbers from 1 to 22. A rejected number repeats the question
      // without redrawing the page.
      if (!v || *v < 1 || *v > 22 || greyed(s, static_cast<int>(*v))) continue;
      item = static_cast<int>(*v);
      break;
    }
    blankRows(22, 23);
    runItem(s, item);
  }
}

}  // namespace editor
