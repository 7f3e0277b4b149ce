// The information screens: the scenario's rules and selectable classes (SETUMEI) and
// the chest traps in use (WND).
#include <array>

#include "console/console.h"
#include "player/detail.h"
#include "player/routines.h"

namespace player {

namespace {

// Draws read-only text pages from the scenario tables. Each page clears the screen, prints at
// fixed columns and waits for a key. SETUMEI shows two pages in a row: the rules, from S by way of
// this accessor, then the classes in use, from L and LX. WND draws a single page of the traps in
// use, from T and TX. Nothing in the game state is changed, so the pages can be shown at any time.
int setting(const State& st, int i) { return whole(st.S[i]); }

// The screens wait for any key and drop it.
void waitAnyKey() { con::waitKey(); }

// The sense of the settings differs from line to line: for S(36) and S(66) it is 0 that means
// possible or not gained, while S(38), S(40), S(55) and S(72) are tested against 1. S(32), the
// mixing of alignments, is read only when S(3) turns alignments on.
void rulesPage(const State& st) {
  con::cls();
  con::color(6);
  const int depth = setting(st, 28), size = setting(st, 30), front = setting(st, 31);
  con::printAt(21, 1, "地下迷宮");
  con::printAt(41, 1, "地下" + numberText(depth) + "階まで");
  con::printAt(21, 3, "パーティの人数");
  con::printAt(41, 3, numberText(size) + " 人");
  // The rear rank is not stored but is what the front leaves over: a size of 6 with a front of 4
  // shows 2.
  con::printAt(27, 5, "( 前衛 " + numberText(front) + " 人      後衛 " + numberText(size - front) + " 人 )");
  if (setting(st, 3) == 0) {
    con::printAt(21, 7, "善悪の性格");
    con::printAt(41, 7, "使いません");
  } else {
    con::printAt(21, 7, "善悪の性格のキャラクターの混在");
    con::printAt(55, 7, setting(st, 32) == 1 ? "可能" : "不可能");
  }
  con::printAt(21, 9, "能力値         ");
  const int limit = setting(st, 13);
  // One setting holds two kinds of limit. Below 40 it is the highest score itself, so 18 shows 18;
  // from there on it is a bonus over the race's own score with 50 added, so 60 shows 10.
  if (limit < 40) {
    con::printAt(41, 9, numberText(limit) + " まで");
  } else {
    con::printAt(41, 9, "種族固有の能力値 ＋" + numberText(limit - 50) + " まで");
  }
  con::printAt(21, 11, "ＡＣ");
  con::printAt(41, 11, setting(st, 38) == 1 ? "命中率に影響" : "ダメージに影響");
  con::printAt(21, 13, "武器の射程");
  con::printAt(41, 13, setting(st, 40) == 1 ? "あり" : "なし");
  con::printAt(21, 15, "アイテムの重量");
  con::printAt(41, 15, setting(st, 55) == 1 ? "あり" : "なし");
  con::printAt(21, 17, "クラスの変更");
  con::printAt(41, 17, setting(st, 36) == 0 ? "可能" : "不可能");
  con::printAt(21, 19, "呪文の種類");
  con::printAt(41, 19, std::string("系統に分かれて") + (setting(st, 72) == 1 ? "いる" : "いない"));
  con::printAt(21, 21, "モンスターの解呪");
  con::printAt(41, 21, std::string("経験値を") + (setting(st, 66) == 0 ? "得られない" : "得られる"));
  con::printAt(33, 23, "Hit Any Key");
  waitAnyKey();
}

void classesPage(const State& st) {
  con::cls();
  con::printAt(1, 0, "選択可能なクラス", 7);
  con::color(6);
  con::printAt(5, 2, "    　　    戦  神　魔　盗　　  　    必要能力値");
  con::printAt(5, 3, "            闘　聖　法　族");
  con::printAt(5, 4, "名称        技　呪　呪　技    　体 健 知 信 敏 器 幸 魅");
  con::printAt(5, 5, "  　        能  文　文  能  　  力 康 識 仰 捷 用 運 力");
  const bool alignments = setting(st, 3) == 1;
  if (alignments) {
    con::printAt(64, 3, "選択可能な性格");
    con::printAt(65, 5, "善　中立　悪");
  }
  int listed = 0;
  for (int c = 0; c < scenario::kClasses; ++c) {
    const double skills = st.L[c][0];
    // A class not in use takes neither a row nor a number. With classes 0 and 2 in use, they are
    // listed as 1 and 2 on rows 7 and 8, so the number shown is not the class index.
    if (digit(skills, 0) == 0) continue;
    ++listed;
    const int row = 6 + listed;
    constexpr std::array<int, 4> kSkillDigit = {4, 3, 2, 1};
    constexpr std::array<int, 4> kSkillColumn = {17, 21, 25, 29};
    for (int k = 0; k < 4; ++k) {
      if (digit(skills, kSkillDigit[k]) == 1) con::printAt(kSkillColumn[k], row, "Ｏ");
    }
    con::printAt(0, row, fieldText(listed, 2));
    con::printAt(4, row, st.LX[c]);
    for (int j = 1; j <= 8; ++j) {
      // Ability j has its switch in S(j + 3), S(4) to S(11); one that is not switched on stays
      // listed, in colour 2.
      con::color(setting(st, j + 3) == 1 ? 6 : 2);
      const int minimum = whole(st.L[c][j]);
      con::printAt(3 * j + 34, row, minimum > 0 ? fieldText(minimum, 2) : std::string("＊"));
    }
    // The ability loop may end in colour 2, and the marks, the next row and the prompt print in
    // the current colour.
    con::color(6);
    if (alignments) {
      for (int j = 1; j <= 3; ++j) {
        // Here 0 means the alignment may take the class; any other value leaves the column blank.
        if (whole(st.L[c][8 + j]) == 0) con::printAt(60 + 5 * j, row, "Ｏ");
      }
    }
  }
  con::printAt(29, 23, "Hit Any Key");
  waitAnyKey();
}

// Sizes the effect table and bounds both loops of WND, which use one index for T, TX and the
// effects: their order must stay the same.
constexpr int kTrapRows = 15;

// The effect of chest trap row k, whatever name the author gave the trap.
const std::array<const char*, kTrapRows> kTrapEffects = {
    "罠の解除を試みた者が毒に侵される",
    "罠の解除を試みた者がダメージを受ける",
    "全員が少しのダメージを受ける",
    "何人かが毒に侵される",
    "何人かがダメージを受ける",
    "モンスターを呼び寄せる",
    "魔法呪文の使い手が麻痺･石化する",
    "神聖呪文の使い手が麻痺･石化する",
    "盗族技能の使い手が麻痺･石化する",
    "どこか別の場所へテレポートされる",
    "何人かがアイテムを失う",
    "何人かが呪文の残りが減少する",
    "罠の解除を試みた者の年齢が増加する",
    "誰か１人の能力値が減少する",
    "誰か１人が霊魂となる",
};

}  // namespace

void SETUMEI(State& st) {
  rulesPage(st);
  classesPage(st);
}

// Names and effects are printed in two passes with the same test and the same starting row, which
// keeps each effect beside its name. With trap rows 0 and 5 in use, both passes fill rows 3 and 4.
void WND(State& st) {
  con::cls();
  int row = 3;
  for (int k = 0; k < kTrapRows; ++k) {
    if (digit(st.T[k][0], 0) != 1) continue;
    con::printAt(9, row, st.TX[k]);
    ++row;
  }
  row = 3;
  for (int k = 0; k < kTrapRows; ++k) {
    if (digit(st.T[k][0], 0) != 1) continue;
    con::printAt(39, row, kTrapEffects[k]);
    ++row;
  }
  con::printAt(29, 22, "Hit Any Key");
  waitAnyKey();
}

}  // namespace player
