// Races, alignments and sexes; the ability page and the sex modifiers.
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

// Edits races, alignments, sexes and the ability rules directly in the shared State. racesMenu
// leads to three yes-or-no pages, and raceSwitch and sexesPage go on to their detail editors when
// the answer is yes. abilityPage chooses which abilities are in use and sets the two maximums. The
// parts depend on each other: the race fields accept just the abilities in use, and races cannot
// be switched off while a maximum is stored relative to the race's own value.
constexpr int kLabel = 7, kValue = 6, kGrey = 2;

std::string yes(bool b) { return b ? "Yes" : "No"; }

// ---- the race editor ----

void drawRaceRow(const State& s, int r) {
  // Races sit on every second row: index 0 on row 4, index 7 on row 18.
  int row = 2 * r + 4;
  bool on = s.G[r][0] != 0;
  blank(6, row, 70);
  con::printAt(6, row, num(r + 1), on ? kLabel : kGrey);
  con::printAt(10, row, s.GX[r], on ? kValue : kGrey);
  // Entries 1 to 8 are the ability values, five columns apart from column 23 to 58. A value is
  // grey when the race or that ability is out of use, but it is kept and still shown.
  for (int k = 1; k <= 8; ++k)
    con::printAt(5 * k + 18, row, scenario::fieldText(s.G[r][k], 2),
                 on && s.S[kSAbilityUsed + k - 1] != 0 ? kValue : kGrey);
  con::printAt(65, row, scenario::fieldText(s.G[r][10], 3), on ? kValue : kGrey);
  con::printAt(72, row, scenario::fieldText(s.G[r][9], 1), on ? kValue : kGrey);
}

void drawRaces(const State& s) {
  con::cls();
  con::printAt(11, 2, "名称       体力 健康 知識 信仰 敏捷 器用 幸運 魅力   寿命  暗視", kValue);
  for (int r = 0; r < 8; ++r) drawRaceRow(s, r);
}

void clearFrom4() {
  for (int r = 20; r <= 23; ++r) blank(4, r, r == 23 ? 75 : 76);
}

// Runs the field menu for race index r, 0 to 7. Answers go straight into the tables, and the row
// is redrawn after a change so that the list above the prompts stays current.
void raceFields(State& s, int r) {
  auto& G = s.G[r];
  for (;;) {
    clearFrom4();
    con::printAt(19, 21, "どれを変更しますか ?     Hit 0 - 5 Key    ( 戻るには 0 )", kValue);
    con::printAt(11, 23, "１　使用不使用　 ２　名称 　３　能力値   ４　寿命   ５  暗視能力");
    switch (askKey(0, 5)) {
      case 0: return;
      case 1:
        G[0] = G[0] != 0 ? 0 : 1;
        // A race just switched off leads back to raceEditor, which redraws the list; one switched
        // on stays here, so the list has to be redrawn on the spot.
        if (G[0] == 0) return;
        drawRaces(s);
        break;
      case 2:
        for (;;) {
          clearFrom4();
          con::printAt(23, 23, "１０字（全角５字）以内", kValue);
          std::string a = askLine(23, 21, "新しい名称は ?   ");
          // An empty answer keeps the old name, but a race without a name is asked again until it
          // gets one.
          if (a.empty() && s.GX[r].empty()) continue;
          if (!a.empty()) s.GX[r] = cutName(a, 10);
          break;
        }
        drawRaceRow(s, r);
        break;
      case 3:
        for (;;) {
          clearFrom4();
          con::printAt(7, 23, "1 体力  2 健康  3 知識  4 信仰  5 敏捷  6 器用  7 幸運  8 魅力", kValue);
          con::printAt(17, 21, "どの能力値を変更しますか ?      Hit 0 - 8 Key  (戻るには 0)");
          // Zero has to pass before the setting is looked up, since v - 1 would then point one
          // entry below the ability flags.
          int k = askKey(0, 8, [&s](int v) { return v == 0 || s.S[kSAbilityUsed + v - 1] != 0; });
          // Leaves the inner loop alone; the break after that loop ends the case and brings back
          // the field menu.
          if (k == 0) break;
          std::string text = "種族固有の" + s.N[static_cast<size_t>(k - 1)] + "度はいくつにしますか ?";
          NumberQuestion q;
          q.col = 59;
          q.prompt = "";
          q.lo = 1;
          q.hi = 20;
          q.before = [text] {
            blank(9, 21, 70);
            blank(0, 23, 79);
            con::printAt(27, 23, "１以上２０以下", kValue);
            con::printAt(19, 21, text);
          };
          G[k] = static_cast<float>(ask(q));
          drawRaceRow(s, r);
        }
        break;
      case 4: {
        NumberQuestion q;
        q.col = 21;
        q.prompt = "寿命はいくつにしますか ?    ";
        q.lo = 30;
        q.hi = 180;
        q.before = [] {
          clearFrom4();
          con::printAt(23, 23, "３０以上　１８０以下", kValue);
        };
        G[10] = static_cast<float>(ask(q));
        drawRaceRow(s, r);
        break;
      }
      case 5:
        clearFrom4();
        con::printAt(19, 21, "暗視能力はいくつにしますか ?", kValue);
        con::printAt(23, 23, "Hit 0 - 2 Key");
        G[9] = static_cast<float>(askKey(0, 2));
        drawRaceRow(s, r);
        break;
      default: break;
    }
  }
}

void raceEditor(State& s) {
  for (;;) {
    drawRaces(s);
    con::printAt(19, 21, "何番の種族を変更しますか ?  ", kValue);
    con::printAt(25, 23, "Hit 0 - 8 Key     (戻るには 0)");
    int r = askKey(0, 8);
    if (r == 0) return;
    raceFields(s, r - 1);
  }
}

void raceSwitch(State& s) {
  con::cls();
  con::color(kValue);
  con::printAt(25, 9, "種族を使用しますか ?");
  con::printAt(27, 12, "Hit  Y - N  Key");
  // The setting is stored inverted: 0 means races are in use.
  con::printAt(29, 15, "現在  " + yes(s.S[kSNoRaces] == 0));
  for (;;) {
    // A refused N gives no message; the loop just waits for another key, and with a relative
    // maximum in force Y is the one way out.
    if (waitYesNo() == 'Y') {
      s.S[kSNoRaces] = 0;
      raceEditor(s);
      return;
    }
    // A race-relative maximum needs races.
    if (s.S[kSNormalMax] > 40 || s.S[kSSpecialMax] > 40) continue;
    s.S[kSNoRaces] = 1;
    // Overwrites the lifespan of each race with 80, so switching races on again does not bring
    // back the values entered before.
    for (auto& g : s.G) g[10] = 80;
    return;
  }
}

void alignmentPage(State& s) {
  con::cls();
  con::color(kValue);
  con::printAt(26, 9, "善悪の性格を使用しますか ?");
  con::printAt(31, 12, "Hit  Y - N  Key");
  con::printAt(33, 15, "現在  " + yes(s.S[kSAlignments] == 1));
  if (waitYesNo() == 'N') {
    s.S[kSAlignments] = 0;
    // Mixing is cleared along with alignments, so a later switch back on starts from unmixed until
    // the second question is answered.
    s.S[kSMixedAlignments] = 0;
    return;
  }
  // Characters are made neutral just on the change from off to on. A yes while alignments are
  // already in use must not touch them, so this test has to come before the setting is written.
  if (s.S[kSAlignments] != 1) {
    followInRoster(s, [](scenario::Tables& t) { scenario::makeCharactersNeutral(t); });
    s.S[kSAlignments] = 1;
  }
  con::printAt(26, 15, "性格が異なるキャラクターが", kValue);
  con::printAt(24, 16, "同一パーティーに混在できますか ?");
  con::printAt(31, 18, "Hit  Y - N  Key");
  con::printAt(33, 21, "現在  " + yes(s.S[kSMixedAlignments] == 1));
  s.S[kSMixedAlignments] = waitYesNo() == 'Y' ? 1 : 0;
}

// ---- the sex modifiers ----

void sexModifiers(State& s) {
  // Each sex has two settings, for abilities 0 to 3 and 4 to 7, with one decimal digit per
  // ability. A digit holds the modifier plus 5, so -3 to 3 is kept as 2 to 8 without a sign.
  // Ability 6 of the second sex is digit 2 of the setting at offset 3; a stored 3 there is shown
  // as -2.
  con::cls();
  con::printAt(35, 4, "男性　　　　　 女性", kLabel);
  for (int k = 0; k < 8; ++k) {
    con::printAt(19, k + 6, s.N[static_cast<size_t>(k)] + "度", kLabel);
    for (int x = 0; x < 2; ++x)
      con::printAt(36 + 15 * x, k + 6, num(scenario::digit(s.S[kSSexModifiers + 2 * x + k / 4], k % 4) - 5), kValue);
  }
  con::printAt(27, 17, "能力値修正を変更しますか ?", kValue);
  con::printAt(33, 19, "Hit Y - N Key");
  if (waitYesNo() == 'N') return;
  blank(27, 17, 52);
  con::printAt(31, 19, "-3  -  3       ", kValue);
  for (int x = 0; x < 2; ++x) {
    // The eight answers for one sex are collected first and then packed into its two settings. No
    // ability can be skipped, so changing one means answering them all again.
    std::array<int, 8> d{};
    for (int k = 0; k < 8; ++k) {
      std::string text = std::string(x == 0 ? "男性の" : "女性の") + s.N[static_cast<size_t>(k)] + "度修正はいくつにしますか        ";
      NumberQuestion q;
      q.col = 58;
      q.row = 17;
      q.prompt = "?  ";
      q.lo = -3;
      q.hi = 3;
      q.before = [text] { con::printAt(23, 17, text, kValue); };
      d[static_cast<size_t>(k)] = static_cast<int>(ask(q)) + 5;
    }
    for (int half = 0; half < 2; ++half) {
      float& e = s.S[kSSexModifiers + 2 * x + half];
      for (int k = 0; k < 4; ++k) scenario::setDigit(e, k, d[static_cast<size_t>(4 * half + k)]);
    }
  }
}

void sexesPage(State& s) {
  con::cls();
  con::color(kValue);
  con::printAt(29, 9, "性別を使用しますか  ?");
  con::printAt(32, 12, "Hit  Y - N  Key");
  con::printAt(33, 15, "現在  " + yes(s.S[kSSexes] == 1));
  if (waitYesNo() == 'N') {
    // The modifiers stay stored and are shown again when sexes are switched back on.
    s.S[kSSexes] = 0;
    return;
  }
  s.S[kSSexes] = 1;
  sexModifiers(s);
}

// ---- the ability page ----

std::string maximumText(const State& s, float v) {
  // A relative maximum is held as 50 plus the offset, so 55 is shown as the race's value plus 5.
  // Absolute maximums run from 10 to 30 and relative ones from 51 to 70, which is why 40 can
  // separate the two forms.
  if (s.S[kSNoRaces] == 0 && v > 40) return "種族の値 ＋" + num(v - 50);
  return num(v);
}

// Sets the normal maximum for entry 2 and the special one for entry 3. When both end up in the
// same form, the value just entered wins and the other is moved to keep normal at or below
// special.
void setMaximum(State& s, int entry) {
  bool races = s.S[kSNoRaces] == 0;
  float& mine = s.S[entry == 2 ? kSNormalMax : kSSpecialMax];
  float& other = s.S[entry == 2 ? kSSpecialMax : kSNormalMax];
  for (;;) {
    for (int r : {14, 16, 18}) blank(11, r, 68);
    con::printAt(24, 16, "１０以上 ３０以下 です", kValue);
    if (races) con::printAt(21, 18, "種族固有の能力値による場合は９９を入力");
    std::optional<double> v = answerValue(askNumberLine(
        19, 14, entry == 2 ? "レベルアップに伴う能力値上昇の限度は ?  " : "特殊アイテム使用による能力値上昇の限度は ?  "));
    // Here 99 asks for the relative form and is not itself a value. With races off it falls
    // through to the range check and is refused like other numbers above 30.
    if (v && *v == 99 && races) {
      NumberQuestion q;
      q.col = 19;
      q.row = 14;
      q.prompt = "種族固有の能力値よりいくら多くまでにしますか ?  ";
      q.lo = 1;
      q.hi = 20;
      q.before = [] {
        blank(19, 14, 60);
        con::printAt(24, 16, "１以上 ２０以下 です  ", kValue);
        blank(9, 18, 70);
      };
      mine = static_cast<float>(ask(q) + 50);
      // With a normal maximum of 60, entering a special one of 55 lowers normal to 55; with a
      // special one of 55, entering a normal one of 60 raises special to 60. An absolute normal
      // maximum is at most 30 and never meets this condition.
      if (s.S[kSSpecialMax] > 40 && s.S[kSNormalMax] > s.S[kSSpecialMax]) other = mine;
      return;
    }
    if (!v || *v < 10 || *v > 30) continue;
    mine = static_cast<float>(*v);
    // Within the absolute form the normal maximum stays at or below the special one.
    if (entry == 2 && other < 40 && other < mine) other = mine;
    // A special maximum of 15 pulls a normal one of 20 down to 15, while a relative normal one is
    // left as it is.
    if (entry == 3 && other < 40 && other > mine) other = mine;
    return;
  }
}

}  // namespace

void racesMenu(State& s) {
  for (;;) {
    con::cls();
    con::color(kValue);
    con::printAt(27, 7, "どれを変更しますか ?");
    con::printAt(31, 11, "１　種族");
    con::printAt(31, 13, "２  性格");
    con::printAt(31, 15, "３  性別");
    con::printAt(29, 18, "Hit 0 - 3 Key");
    switch (askKey(0, 3)) {
      case 0: return;
      case 1: raceSwitch(s); break;
      case 2: alignmentPage(s); break;
      case 3: sexesPage(s); break;
      default: break;
    }
  }
}

void abilityPage(State& s) {
  for (;;) {
    con::cls();
    con::color(kValue);
    con::printAt(49, 7, "最大値(通常)　" + maximumText(s, s.S[kSNormalMax]));
    con::printAt(49, 9, "最大値(特殊)  " + maximumText(s, s.S[kSSpecialMax]));
    for (int k = 1; k <= 8; ++k) {
      con::printAt(24, k + 2, num(k), kValue);
      con::printAt(29, k + 2, s.N[static_cast<size_t>(k - 1)] + "度", s.S[kSAbilityUsed + k - 1] != 0 ? kValue : kGrey);
    }
    con::color(kValue);
    con::printAt(19, 14, "どれを変更しますか ?");
    con::printAt(11, 16, "１　使用不使用　　２　最大値(通常)　　３　最大値(特殊)");
    con::printAt(27, 18, "Hit  0 - 3  Key    ( MENU に戻るには 0 )");
    int entry = askKey(0, 3);
    if (entry == 0) return;
    for (int r : {14, 16, 18}) blank(11, r, 68);
    if (entry == 1) {
      con::printAt(19, 14, "どの能力を変更しますか ?", kValue);
      con::printAt(24, 16, "Hit  1 - 8  Key");
      con::printAt(10, 18, "能力値は（体力・健康）,（知識・信仰）,（敏捷・器用）,（幸運・魅力）");
      con::printAt(8, 19, "の４グループに分かれていますが,各グループから少なくとも１つは使用を");
      con::printAt(8, 20, "選択しなければなりません");
      con::printAt(10, 21, "選択しなかった能力値がゲーム中に必要になった場合は");
      con::printAt(8, 22, "同じグループのもう一方の値で代用されます");
      // Abilities are paired 1-2, 3-4, 5-6 and 7-8. A key is refused when its ability is in use
      // and its partner is not, so a pair never loses both: with 4 out of use, 3 cannot be
      // switched off, but 4 can be switched on.
      int k = askKey(1, 8, [&s](int v) {
        int partner = v % 2 == 1 ? v + 1 : v - 1;
        return !(s.S[kSAbilityUsed + v - 1] != 0 && s.S[kSAbilityUsed + partner - 1] == 0);
      });
      float& used = s.S[kSAbilityUsed + k - 1];
      used = used != 0 ? 0 : 1;
    } else {
      setMaximum(s, entry);
    }
  }
}

}  // namespace editor
