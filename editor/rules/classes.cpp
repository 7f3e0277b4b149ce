// The class editor: two pages of the fifteen classes and their fields.
#include <cmath>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/files.h"
#include "editor/rules/rules.h"
#include "editor/shell.h"
#include "editor/tables/ask.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/digits.h"

namespace editor {

using namespace scenario::codes;

namespace {

// Colours used by both pages. A class row is drawn in kValue while the class is in use and in
// kGrey otherwise, so the same cell changes colour without changing its text.
constexpr int kLabel = 7, kValue = 6, kGrey = 2, kWarning = 3;

// The skills of a class number never change: combat, divine, magic, thief.
constexpr int kSkills[15][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 0, 0},
                                {1, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                {1, 1, 1, 0}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}};

// The in-use flag is the units digit of L[c][0]. Here c counts from 0, while the screen and the
// prompts count from 1, so class 1 is c = 0.
bool inUse(const State& s, int c) { return scenario::digit(s.L[c][0], 0) == 1; }
int rowColour(const State& s, int c) { return inUse(s, c) ? kValue : kGrey; }

// The growth factor with up to six decimals, in the number form's sign position and
// trailing blank.
std::string growthText(double z) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6f", z);
  // The format always leaves a point before six decimals, so stripping zeros stops there and
  // cannot eat into the whole part: 1.500000 becomes 1.5, and 2.000000 becomes "2.", whose point
  // the next step drops.
  std::string t = b;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return " " + t + " ";
}

// Drawn once per visit. Neither page blanks anything left of column 20 in these rows, so the skill
// marks stay while the pages change.
void drawSkills() {
  con::color(kLabel);
  con::printAt(4, 0, "戦  神　魔　盗");
  con::printAt(4, 1, "闘　聖　法　族");
  con::printAt(4, 2, "技　呪　呪　技");
  con::printAt(4, 3, "能  文　文  能");
  for (int c = 0; c < 15; ++c)
    for (int k = 0; k < 4; ++k)
      if (kSkills[c][k]) con::printAt(4 + 4 * k, 4 + c, "Ｏ");
}

void drawPage1Row(const State& s, int c) {
  int row = 4 + c, colour = rowColour(s, c);
  con::printAt(0, row, scenario::fieldText(c + 1, 2), kLabel);
  // Blanked before printing, because a new name shorter than the old one would leave the old tail
  // on screen. The growth factor below varies in length and needs the same.
  blank(21, row, 11);
  con::printAt(21, row, s.LX[c], colour);
  // Ability k, from 1 to 8, has its minimum in L[c][k] and its in-use setting in S[kSAbilityUsed +
  // k - 1]. An ability out of use is grey even in the row of a class in use. A minimum of 0 means
  // none and is shown as a star.
  for (int k = 1; k <= 8; ++k) {
    float v = s.L[c][k];
    con::printAt(32 + 3 * k, row, v == 0 ? std::string("＊") : scenario::fieldText(v, 2),
                 s.S[kSAbilityUsed + k - 1] == 0 ? kGrey : colour);
  }
  con::printAt(62, row, scenario::fieldText(s.L[c][12], 4), colour);
  blank(67, row, 10);
  con::printAt(67, row, growthText(s.ZL[c]), colour);
}

void drawPage1(const State& s) {
  for (int r = 0; r <= 20; ++r) blank(20, r, r == 23 ? 59 : 60);
  con::color(kLabel);
  con::printAt(23, 0, "      　　　　　　必要能力値             レベル");
  con::printAt(23, 1, "　　　　　　体 健 知 信 敏 器 幸 魅　    アップ");
  con::printAt(23, 2, "名称　　　　力 康 識 仰 捷 用 運 力 　基準値  係数");
  for (int c = 0; c < 15; ++c) drawPage1Row(s, c);
}

// L[c][17] packs three single digits: the die for the starting hit points, the constant added to
// it, and the die for each increase. 812 is shown as "D 8 + 1" and "D 2".
void drawPage2Row(const State& s, int c) {
  int row = 4 + c, colour = rowColour(s, c);
  const auto& L = s.L[c];
  blank(35, row, 44);
  con::printAt(35, row,
               "D " + std::to_string(scenario::digit(L[17], 2)) + " + " + std::to_string(scenario::digit(L[17], 1)) +
                   "   D " + std::to_string(scenario::digit(L[17], 0)),
               colour);
  // Cells 13 and 14 hold the first level and the level interval for divine spells, cells 15 and 16
  // the same for magic spells. Each was typed as one key, so one digit shows it whole.
  const int cols[4] = {53, 56, 60, 63};
  for (int k = 0; k < 4; ++k) con::printAt(cols[k], row, std::to_string(scenario::digit(L[13 + k], 0)), colour);
  // Cells 9 to 11 record what is refused, not what is allowed, so the mark is printed for a 0. The
  // order is good, neutral, evil.
  if (s.S[kSAlignments] == 1) {
    const int marks[3] = {67, 72, 77};
    for (int a = 0; a < 3; ++a) con::printAt(marks[a], row, L[9 + a] == 0 ? "Ｏ" : "  ", colour);
  }
}

void drawPage2(const State& s) {
  // Only column 35 onward is cleared. The class numbers and names drawn by page 1 stay as the row
  // labels of page 2, which is why page 1 has to be drawn first.
  for (int r = 0; r <= 19; ++r) blank(35, r, 44);
  con::color(kLabel);
  con::printAt(35, 0, "     ＨＰ            呪文");
  con::printAt(35, 2, "初期値　増加値　　神聖 　魔法");
  if (s.S[kSAlignments] == 1) {
    con::printAt(66, 0, "選択可能な性格");
    con::printAt(67, 2, "善　中立　悪");
  }
  for (int c = 0; c < 15; ++c) drawPage2Row(s, c);
}

void clearPrompt() {
  for (int r = 20; r <= 23; ++r) blank(4, r, r == 23 ? 75 : 76);
}


// Edits one class until 0 is pressed. Every answer goes straight into the state, so leaving does
// not undo anything, and the part of the screen that changed is redrawn after each edit.
void page1Fields(State& s, int c) {
  for (;;) {
    clearPrompt();
    // Read afresh on each pass, since choice 1 may just have changed it.
    bool on = inUse(s, c);
    con::printAt(4, 20, "どれを変更しますか ?      (現在" + num(c + 1) + "番のクラスを変更)", kValue);
    con::printAt(11, 21, "１　使用不使用");
    con::printAt(29, 21, "２ 名称　　３　必要能力値", on ? kValue : kGrey);
    con::printAt(11, 22, "４　レベルアップ基準値    ５  レベルアップ係数", on ? kValue : kGrey);
    con::printAt(23, 23, "Hit 0 - 5 Key      0 クラス選択に戻る", kValue);
    // For a class out of use only 0 and 1 are taken: it has to be put in use before its other
    // fields can be edited.
    int key = askKey(0, 5, [&](int k) { return k <= 1 || inUse(s, c); });
    if (key == 0) return;
    for (int r = 21; r <= 23; ++r) blank(4, r, r == 23 ? 75 : 76);
    switch (key) {
      case 1:
        // Only switching off is checked. When classHeld reports the class, the flag stays as it is
        // and the menu comes back after the warning.
        if (on && classHeld(s, c)) {
          con::printAt(9, 23, kRefuseClassOutOfUse, kWarning);
          con::sleep10(100);
          break;
        }
        scenario::setDigit(s.L[c][0], 0, on ? 0 : 1);
        drawPage1(s);
        break;
      case 2:
        for (;;) {
          con::printAt(19, 23, "１２字（全角６字）以内", kValue);
          std::string a = askLine(4, 21, "新しい名称は ?   ");
          // An empty answer keeps the present name. With no present name there is nothing to keep,
          // so the question is put again.
          if (a.empty() && s.LX[c].empty()) {
            blankAnswer(4, 21, 20);
            continue;
          }
          if (!a.empty()) s.LX[c] = cutName(a, 12);
          break;
        }
        drawPage1Row(s, c);
        break;
      case 3:
        // Stays in the minimum list so that several abilities can be set in one go; 0 returns to
        // the field menu. The list is redrawn on each pass because the number question clears it.
        for (;;) {
          clearPrompt();
          con::printAt(17, 20, "どの能力値を変更しますか ?", kValue);
          con::printAt(11, 21, "１　体力度　 ２　健康度　 ３　知識度　 ４　信仰度");
          con::printAt(11, 22, "５　敏捷度　 ６　器用度　 ７　幸運度　 ８　魅力度");
          con::printAt(23, 23, "Hit 0 - 8 Key");
          int k = askKey(0, 8, [&s](int v) { return v == 0 || s.S[kSAbilityUsed + v - 1] != 0; });
          if (k == 0) break;
          NumberQuestion q;
          q.prompt = "いくつ以上の能力値を必要としますか　?   ";
          q.hi = 40;  // 0 is taken too: no minimum
          q.before = [] {
            clearPrompt();
            con::printAt(19, 23, "１ ～ ４０", kValue);
          };
          s.L[c][k] = static_cast<float>(ask(q));
          // Only the changed cell is reprinted. The key filter let through no ability that is out
          // of use, so the row colour is right here without the grey test of drawPage1Row.
          con::printAt(32 + 3 * k, 4 + c, scenario::fieldText(s.L[c][k], 2), rowColour(s, c));
        }
        break;
      case 4: {
        NumberQuestion q;
        q.prompt = "２レベルになるのに必要な経験値は　?   ";
        q.lo = 100;
        q.hi = 5000;
        q.before = [] {
          clearPrompt();
          con::printAt(19, 23, "100 - 5000", kValue);
        };
        s.L[c][12] = static_cast<float>(ask(q));
        drawPage1Row(s, c);
        break;
      }
      case 5:
        for (;;) {
          clearPrompt();
          con::printAt(19, 23, "１以上３以下の正の実数   (小数点以下６桁まで)", kValue);
          con::locate(11, 21);
          double v = 0;
          try {
            v = con::inputNumber("次のレベルへの経験値は今のレベルの値の何倍　?   ");
          } catch (const con::FileError&) {
            continue;  // a number beyond every range: asked again
          }
          // Any other number, the initial 0 included, leads back to the question. An accepted
          // 1.23456789 is stored as 1.234568, which is also what growthText shows.
          if (v >= 1 && v <= 3) {
            // Six decimals are what the definition file keeps.
            s.ZL[c] = std::round(v * 1e6) / 1e6;
            break;
          }
        }
        drawPage1Row(s, c);
        break;
      default: break;
    }
  }
}

void page2Fields(State& s, int c) {
  for (;;) {
    clearPrompt();
    bool aligned = s.S[kSAlignments] == 1;
    // Choice 3 exists only while alignments are switched on. This limit keeps the else branch
    // below from being reached without them.
    int top = aligned ? 3 : 2;
    con::printAt(7, 20, "どれを変更しますか ?      (現在" + num(c + 1) + "番のクラスを変更)", kValue);
    con::printAt(11, 22, "１　ＨＰ　 　２　呪文");
    if (aligned) con::printAt(37, 22, "３　性格");
    con::printAt(21, 23, "Hit  0  - " + num(top) + " Key      0 クラス選択に戻る");
    int key = askKey(0, top);
    if (key == 0) return;
    if (key == 1) {
      const char* qs[3] = {"ＨＰ初期値決定には何面ダイスを用いますか ?", "基本定数はいくつにしますか ?",
                           "ＨＰ増加値決定には何面ダイスを用いますか ?"};
      int d[3];
      for (int i = 0; i < 3; ++i) {
        clearPrompt();
        con::printAt(19, 23, "Hit 0 - 9 Key", kValue);
        con::printAt(11, 21, qs[i]);
        d[i] = askKey(0, 9);
      }
      // Each key is 0 to 9, so no digit can carry into its neighbour: 8, 1 and 2 give 812, the
      // layout drawPage2Row takes apart.
      s.L[c][17] = static_cast<float>(100 * d[0] + 10 * d[1] + d[2]);
      drawPage2Row(s, c);
    } else if (key == 2) {
      // Asks for the first level and then the interval, storing them in cells at and at + 1. The
      // row is redrawn after each key, so the first answer is visible while the second is asked.
      auto learn = [&](int at, const char* first) {
        const char* texts[2] = {first, "何レベルごとに次の段階の呪文を覚えていきますか ?"};
        for (int i = 0; i < 2; ++i) {
          clearPrompt();
          con::printAt(4, 21, texts[i], kValue);
          con::printAt(9, 23, "Hit 1 - 9 Key");
          s.L[c][at + i] = static_cast<float>(askKey(1, 9));
          drawPage2Row(s, c);
        }
      };
      // Decided by the fixed skill table: a class with both kinds of spell gets four questions,
      // one with neither gets none and its cells stay untouched.
      if (kSkills[c][1]) learn(13, "神聖呪文を覚え始めるレベルは ?");
      if (kSkills[c][2]) learn(15, "魔法呪文を覚え始めるレベルは ?");
    } else {
      clearPrompt();
      con::printAt(4, 20, "選択可能な性格は ?", kValue);
      con::printAt(7, 21, "１　制限なし　     ２　善のみ       ３  中立のみ     ４  悪のみ");
      con::printAt(7, 22, "５  善と中立のみ   ６  悪と中立のみ   ７  善と悪のみ");
      con::printAt(14, 23, "Hit 1 - 7 Key");
      // Indexed by the key itself, so row 0 is only filler. A 1 refuses that alignment: key 5,
      // good and neutral, gives 0, 0, 1. No row refuses all three.
      static const int kRefused[8][3] = {{0, 0, 0}, {0, 0, 0}, {0, 1, 1}, {1, 0, 1},
                                         {1, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
      int k = askKey(1, 7);
      for (int a = 0; a < 3; ++a) s.L[c][9 + a] = static_cast<float>(kRefused[k][a]);
      drawPage2Row(s, c);
    }
  }
}

}  // namespace

// Runs the class pages until 0 is entered. The chosen number opens page1Fields or page2Fields
// according to the page on screen, and both come back here to the class question.
void classEditor(State& s) {
  con::cls();
  drawSkills();
  drawPage1(s);
  int page = 1;
  for (;;) {
    clearPrompt();
    con::printAt(13, 22, "Input 1 - 15    次のページは 99   変更終了は 0", kValue);
    NumberQuestion q;
    q.col = 4;
    q.row = 20;
    q.prompt = "何番のクラスを変更しますか ?  ";
    q.hi = 15;
    q.hi = 99;
    q.takeText = [](std::string_view a) { return isOneOf(a, "NEXT"); };
    // 99 turns the page; on page 2 only a class in use opens.
    q.accept = [&](double v) {
      // Numbers from 16 to 98 are refused. The test for 0 has to come before inUse, which would
      // otherwise be called with class -1 on page 2.
      return v == 99 || (v <= 15 && (page == 1 || v == 0 || inUse(s, static_cast<int>(v) - 1)));
    };
    AskResult r = askWithText(q);
    if (r.tookText || r.value == 99) {
      // Swaps 1 and 2: 3 - 1 is 2 and 3 - 2 is 1.
      page = 3 - page;
      if (page == 1) drawPage1(s);
      else drawPage2(s);
      continue;
    }
    if (r.value == 0) return;
    int c = static_cast<int>(r.value) - 1;
    if (page == 1) page1Fields(s, c);
    else page2Fields(s, c);
  }
}

}  // namespace editor
