// The spell effect kinds of both lists, their name panel and the dialog that sets a
// spell's kind and its three parameters.
#include <string>

#include "console/console.h"
#include "editor/lists.h"
#include "editor/rules/rules.h"
#include "editor/tables/ask.h"
#include "scenario/basic.h"
#include "scenario/codes.h"

namespace editor {

using namespace scenario::codes;

namespace {

constexpr int kLabel = 7, kValue = 6, kGrey = 2;

// Indexed by the effect kind, 1 to 18, with an empty entry at 0 so that no shift is needed. The
// position in the list is the number stored with a spell, so reordering the names would change
// what existing spells are shown as. The same holds for the magic list.
const char* const kDivineNames[19] = {
    "", " ＨＰの回復", " 状態の回復", " 味方のＡＣを下げる", " 味方の能力値を増す(戦闘中)",
    " 攻撃の命中率を増す(戦闘中)", " 敵にダメージを与える(戦闘中)", " 敵のＨＰを奪って回復(戦闘中)",
    " 敵を麻痺させる(戦闘中)", " 敵を死亡させる(戦闘中)", " 敵の呪文能力を無くす(戦闘中)",
    " 敵の呪文の残りを奪う(戦闘中)", " 敵の呪文抵抗力を減す(戦闘中)", "モンスターの正体を知る",
    " 街にテレポートで戻る", " 奇跡を起こす", " 迷宮内を明るくする", " 罠の種類を判別する(非戦闘時)",
    " 失ったレベルの回復(非戦闘時)"};
const char* const kMagicNames[19] = {
    "", " 火炎でダメージ与える(戦闘中)", " 吹雪でダメージ与える(戦闘中)", " 爆発・電撃でダメージ(戦闘中)",
    " 能力値放射でダメージ(戦闘中)", " 敵を確実に消滅させる(戦闘中)", " 敵を死亡させる(戦闘中)",
    " 敵の状態を変える(戦闘中)", " 敵の特殊能力を無くす(戦闘中)", " 敵のＡＣを増加させる(戦闘中)",
    " 味方のＡＣを減少する(戦闘中)", " 味方の能力値を増す(戦闘中)", " 味方の武器の力を増す(戦闘中)",
    " 敵の呪文から守る(戦闘中)", " テレポートする", " 奇跡を起こす", " 特殊な移動をする(非戦闘時)",
    " 位置を確認する(非戦闘時)", " 宝箱の罠を解除する(非戦闘時)"};

// Also sets the value colour, which the prompt and any print without a colour of its own then use.
void rowsCleared() {
  blankRows(22, 23);
  con::color(kValue);
}
// Clears the right-hand panel only. The question rows 22 and 23 are separate, so a list drawn here
// stays while its question is asked and repeated.
void panelCleared() {
  for (int r = 0; r <= 20; ++r) blank(49, r, 31);
}

// One typed question at (col, row) with its hint, asked until the answer is accepted.
long question(int col, int row, std::string_view prompt, double lo, double hi, int hintCol, int hintRow,
              std::string hint, std::function<bool(double)> accept = {}, bool clearFirst = false) {
  NumberQuestion q;
  q.col = col;
  q.row = row;
  q.prompt = prompt;
  q.lo = lo;
  q.hi = hi;
  q.accept = std::move(accept);
  // An empty hint prints nothing, for callers that have put their own explanation on screen.
  // clearFirst wipes rows 22 and 23 before the question, so it must stay off when that explanation
  // is in those rows.
  q.before = [=] {
    if (clearFirst) rowsCleared();
    if (!hint.empty()) con::printAt(hintCol, hintRow, hint, kValue);
  };
  return static_cast<long>(ask(q));
}

// The spell being edited, seen through the state itself. p(k) is a reference to the spell's cell,
// so each answer is stored as it is given, with no later step to commit or drop it. The dialogs
// fill p(3) to p(5), whose meaning depends on the kind.
struct Effect {
  State& s;
  int sp;
  // Spells 1 to 40 are divine, the later numbers magic.
  bool divine() const { return sp <= 40; }
  float& p(int k) { return s.W[sp][k]; }
};

// Stores who on the party's side is affected: 1 the caster, 2 one member, 3 everyone. The panel is
// cleared before, to take the choices, and after, so that a following list starts on an empty
// panel.
void friendTarget(Effect& e) {
  panelCleared();
  con::printAt(49, 4, "１　本人", kValue);
  con::printAt(49, 6, "２　個人");
  con::printAt(49, 8, "３　全員");
  e.p(3) = static_cast<float>(question(19, 22, "効果の対象はどれにしますか ?  ", 1, 3, 25, 23,
                                       e.divine() ? "Input 1 - 3" : "1 - 3"));
  panelCleared();
}

// The same cell and the same 1 to 3 as friendTarget, but counted on the enemy side: one monster,
// one group, all. Only the kind tells the two apart.
void monsterTarget(Effect& e) {
  panelCleared();
  con::printAt(49, 4, "１　モンスター１匹", kValue);
  con::printAt(49, 6, "２　モンスター１グループ");
  con::printAt(49, 8, "３　モンスター全部");
  e.p(3) = static_cast<float>(question(19, 22, "効果の対象はどれにしますか ?  ", 1, 3, 25, 23, "1 - 3"));
  panelCleared();
}

// Sides go to p(4) and the number of dice to p(5): 6 and 3 stand for three six-sided dice. Both
// stop at 20, which leaves larger values of p(4) free as markers.
void damageDice(Effect& e) {
  e.p(4) = static_cast<float>(question(19, 22, "ダメージ判定には何面サイを用いますか ?  ", 1, 20, 25, 23, "1 - 20"));
  rowsCleared();
  e.p(5) = static_cast<float>(question(19, 22, "何個用いますか ?  ", 1, 20, 25, 23, "1 - 20"));
}

void abilityPiece(Effect& e) {
  panelCleared();
  const char* names[8] = {"１　体力度", "２  健康度", "３  知識度", "４  信仰度",
                          "５  敏捷度", "６  器用度", "７  幸運度", "８  魅力度"};
  for (int k = 0; k < 8; ++k) con::printAt(49, 2 + 2 * k, names[k], kValue);
  rowsCleared();
  State& s = e.s;
  // Takes an ability only while it is in use. The settings for abilities 1 to 8 are S[4] to S[11],
  // hence the 3 added to the answer.
  e.p(5) = static_cast<float>(question(19, 22, "どの能力値を変化させますか ?  ", 1, 8, 25, 23, "Input 1 - 8",
                                       [&s](double a) { return s.S[3 + static_cast<int>(a)] != 0; }));
}

void amount(Effect& e, double hi, const char* hint) {
  rowsCleared();
  e.p(4) = static_cast<float>(question(19, 22, e.divine() ? "いくつ変化させますか ?　" : "いくつ変化させますか ?  ", 1, hi,
                                       25, 23, hint));
}

// For kinds that have no target: the percentage takes p(3), the cell where other kinds keep
// theirs, and the remaining two are 0.
void chance(Effect& e, const char* prompt) {
  e.p(3) = static_cast<float>(question(19, 22, prompt, 0, 100, 25, 23, "0 - 100"));
  e.p(4) = e.p(5) = 0;
}

// Numbered from 1 on screen while the names are indexed from 0. Callers subtract 1 from the answer
// to store the index.
void monsterTypes(const State& s) {
  panelCleared();
  for (int t = 0; t < 15; ++t)
    con::printAt(49, t + 2, scenario::fieldText(t + 1, 2) + "  " + s.TP[static_cast<size_t>(t)], kValue);
}

void miracleDialog(Effect& e) {
  State& s = e.s;
  const bool schools = s.S[kSSchools] == 1;
  // The number of miracles to choose from is halved when S[kSSchools] is 1; it limits both the
  // fixed miracle and the end of the range.
  const double top = schools ? 18 : 36;
  MIRACLE(s);
  blank(40, 18, 38);
  blank(40, 19, 38);
  con::printAt(5, 22, "１　決まった１つが起こる　２　ランダムに起こる　３　１つを選択できる", kValue);
  con::printAt(29, 23, "Input 1 - 3");
  // The hint is empty because the three modes already fill rows 22 and 23; for the same reason the
  // question stands on row 21.
  int mode = static_cast<int>(question(19, 21, "奇跡の起き方はどれにしますか ?  ", 1, 3, 29, 23, ""));
  e.p(3) = static_cast<float>(mode);
  if (mode == 1) {
    e.p(4) = static_cast<float>(question(19, 21, "奇跡の種類はどれにしますか ?  ", 1, top, 25, 23, "1 - 36", {}, true));
    e.p(5) = 0;
    return;
  }
  // In the other two modes p(4) is the end of a range starting at 1 instead of a single miracle.
  // It is at least 2, since a range of one would leave nothing to draw or choose from.
  int n = static_cast<int>(question(19, 21, "何番目の奇跡までの中からですか ?  ", 2, top, 25, 23, "2 - 36", {}, true));
  e.p(4) = static_cast<float>(n);
  if (mode == 2) {
    e.p(5) = 0;
    return;
  }
  // No more choices than miracles in the range: with n = 3 the answer is 2 or 3, with n = 20 it is
  // 2 to 5. As n is at least 2, some answer is always possible.
  e.p(5) = static_cast<float>(question(19, 22, "いくつの中から選択できますか ?  ", 2, std::min(5, n), 25, 23, "Input 2 - 5", {}, true));
}

// Asks what the divine kind needs and stores it in p(3) to p(5). Most kinds begin with the target,
// and kinds without questions of their own, such as 18, end in the default with all three at 0.
void divineDialog(Effect& e, int kind) {
  switch (kind) {
    case 1: {
      friendTarget(e);
      rowsCleared();
      // 99 is a marker for complete healing, not a die. Values from 31 to 98 are refused, and
      // after 99 the number of dice is not asked but set to 0.
      long sides = question(19, 22, "回復判定には何面サイを用いますか ?  ", 1, 99, 22, 23,
                            "1 - 30      完全に回復させるときは 99", [](double v) { return v <= 30 || v == 99; });
      e.p(4) = static_cast<float>(sides);
      if (sides == 99) {
        e.p(5) = 0;
        return;
      }
      rowsCleared();
      e.p(5) = static_cast<float>(question(19, 22, "何個用いますか ?  ", 1, 30, 25, 23, "1 - 30"));
      return;
    }
    case 2: {
      friendTarget(e);
      const char* lines[10][2] = {{"１　毒", nullptr}, {"２  麻痺", nullptr}, {"３  石化", nullptr}, {"４  眠り", nullptr},
                                  {"５  麻痺・眠り", nullptr}, {"６  毒・麻痺・石化・眠り", nullptr},
                                  {"７  毒・麻痺・石化・眠り", nullptr}, {"(ＨＰも完全に回復させる)", nullptr},
                                  {"８  死亡", nullptr}, {"９  霊魂", nullptr}};
      // Ten lines for nine choices: the line on row 15 continues choice 7, so it follows directly
      // instead of leaving a blank row.
      const int rows[10] = {2, 4, 6, 8, 10, 12, 14, 15, 16, 18};
      for (int i = 0; i < 10; ++i) con::printAt(49, rows[i], lines[i][0], kValue);
      e.p(4) = static_cast<float>(question(19, 22, "どの状態から回復させますか ?  ", 1, 9, 25, 23, ""));
      e.p(5) = 0;
      return;
    }
    case 3:
      friendTarget(e);
      amount(e, 10, "1 - 10");
      rowsCleared();
      e.p(5) = static_cast<float>(question(19, 22, "効果の持続はどちらですか ?　", 1, 2, 21, 23,
                                           "１　一回の戦闘中のみ　２　一回の探索中ずっと"));
      return;
    case 4:
      friendTarget(e);
      amount(e, 10, "1 - 10");
      abilityPiece(e);
      return;
    case 5:
      friendTarget(e);
      amount(e, 50, "1 - 50");
      e.p(5) = 0;
      return;
    case 6: {
      monsterTarget(e);
      long form = question(19, 22, "与えるダメージはどちらの形式にしますか ?  ", 1, 2, 5, 23,
                           "１　サイの目と同じダメージを与える　２　サイの目と同じだけＨＰを残す", {}, true);
      rowsCleared();
      if (form == 1) {
        damageDice(e);
      } else {
        // 99 marks the form that leaves hit points instead of dealing damage. damageDice never
        // stores more than 20 here, so the two forms cannot be confused. In this form p(5) is the
        // sides of the die, not a number of dice.
        e.p(4) = 99;
        e.p(5) = static_cast<float>(question(19, 22, "残すＨＰ判定には何面サイを用いますか ?  ", 1, 20, 25, 23, "1 - 20"));
      }
      return;
    }
    case 7: monsterTarget(e); damageDice(e); return;
    case 8: case 9: case 10: case 11: monsterTarget(e); e.p(4) = e.p(5) = 0; return;
    case 12:
      monsterTarget(e);
      e.p(4) = static_cast<float>(question(19, 22, "呪文抵抗力を何％減らしますか ?  ", 1, 100, 25, 23, "1 - 100"));
      e.p(5) = 0;
      return;
    case 13:
      monsterTarget(e);
      e.p(4) = static_cast<float>(question(19, 22, "正体識別の持続時間はいくらにしますか ?  ", 1, 3, 9, 23,
                                           "１　その戦闘時のみ　２　その階のみ　３　一回の冒険中ずっと"));
      e.p(5) = 0;
      return;
    case 14: chance(e, "アイテム等を失う確率はいくらにしますか ?  "); return;
    case 17: chance(e, "罠の鑑別成功率はいくらにしますか ?  "); return;
    case 15: miracleDialog(e); return;
    case 16:
      e.p(3) = static_cast<float>(question(19, 22, "明かりの性質はどちらにしますか ?  ", 1, 2, 25, 23,
                                           "１　暗闇では見えない　２　暗闇でも見える"));
      // Steps of light, 1 to 400, or 999 for no limit; anything between is refused. p(3) holds the
      // nature of the light and p(5) how many steps ahead it reaches.
      e.p(4) = static_cast<float>(question(19, 22, "明かりの持続時間はいくらにしますか ?  ", 1, 999, 25, 23,
                                           "1 - 400 歩   (期限なしならば 999)       ",
                                           [](double v) { return v <= 400 || v == 999; }));
      // Removes the old question and answer from the row, as the next question is printed over the
      // same place.
      blank(19, 22, 57);
      e.p(5) = static_cast<float>(question(19, 22, "何歩先まで明るくなりますか ?    ", 0, 3, 15, 23,
                                           "0 - 3 歩    (暗闇以外は呪文無しでも１歩先まで見えます)"));
      return;
    default: e.p(3) = e.p(4) = e.p(5) = 0; return;
  }
}

// The counterpart of divineDialog for magic spells. The same kind number means something else
// here, so the two switches cannot be merged; kind 14 asks nothing and takes the default.
void magicDialog(Effect& e, int kind) {
  switch (kind) {
    case 1: case 2: case 3: monsterTarget(e); rowsCleared(); damageDice(e); return;
    case 4:
      monsterTarget(e);
      rowsCleared();
      e.p(4) = static_cast<float>(question(19, 22, "ダメージの基準になる能力値はどれですか ?  ", 1, 4, 21, 23,
                                           "１ 体力度　２　知識度　３　信仰度  ４　幸運度"));
      rowsCleared();
      e.p(5) = static_cast<float>(question(19, 22, "ダメージは (能力値×レベル) の何％ですか ?  ", 1, 100, 25, 23, "1 - 100"));
      return;
    case 5: {
      monsterTarget(e);
      rowsCleared();
      long how = question(23, 22, "消滅するのはどちらですか ?  ", 1, 2, 19, 23,
                          "1 ある種類のモンスター  2 あるレベル以下のモンスター");
      rowsCleared();
      // p(4) says how to read p(5): with 1 it is a monster type counted from 0, with 2 it is the
      // highest level affected. Type 3 on screen is stored as 1 and 2, level 3 as 2 and 3.
      e.p(4) = static_cast<float>(how);
      if (how == 1) {
        monsterTypes(e.s);
        e.p(5) = static_cast<float>(question(19, 22, "対象とするモンスターの種類はどれですか ?  ", 1, 15, 25, 23, "") - 1);
      } else {
        e.p(5) = static_cast<float>(question(19, 22, "消滅するモンスターは何レベル以下ですか ?  ", 1, 50, 25, 23, "1 - 50"));
      }
      return;
    }
    case 6:
      monsterTarget(e);
      monsterTypes(e.s);
      con::printAt(49, 17, "16  すべてに効果あり", kValue);
      rowsCleared();
      // Names the one type that is immune. Choice 16 is stored as 15, one past the last type index
      // of 14, and so exempts none.
      e.p(4) = static_cast<float>(question(19, 22, "効果の無いモンスターの種類はどれですか ?  ", 1, 16, 25, 23, "Input 1 - 16") - 1);
      e.p(5) = 0;
      return;
    case 7: {
      monsterTarget(e);
      panelCleared();
      const char* lines[5] = {"１　眠り", "２  麻痺", "３  石化", "４  眠り・麻痺", "５  眠り・麻痺・石化"};
      for (int i = 0; i < 5; ++i) con::printAt(49, 2 + 2 * i, lines[i], kValue);
      e.p(4) = static_cast<float>(question(19, 22, "どの状態に変化させますか ?    ", 1, 5, 25, 23, "1 - 5"));
      e.p(5) = static_cast<float>(question(19, 22, "呪文の強さはどの程度ですか ?     ", 1, 100, 25, 23, "1 - 100"));
      return;
    }
    case 8:
      monsterTarget(e);
      rowsCleared();
      con::printAt(5, 22, "１ 直接戦闘（クリティカル･毒･麻痺･ドレイン）  ２ ブレス  ３ ゲイズ", kValue);
      con::printAt(5, 23, "４ 直接戦闘・ブレス  ５ 直接戦闘・ゲイズ  ６ ブレス・ゲイズ  ７ すべて");
      // Rows 22 and 23 are taken by the seven choices, so the question goes to row 21 with no hint
      // and without clearing first.
      e.p(4) = static_cast<float>(question(20, 21, "どの特殊能力を失わせますか ?  ", 1, 7, 0, 0, ""));
      e.p(5) = 0;
      return;
    case 9: monsterTarget(e); amount(e, 10, "1 - 10"); e.p(5) = 0; return;
    case 10: case 12: friendTarget(e); amount(e, 20, "1 - 20"); e.p(5) = 0; return;
    case 11: friendTarget(e); amount(e, 20, "1 - 20"); abilityPiece(e); return;
    case 13: friendTarget(e); e.p(4) = e.p(5) = 0; return;
    case 15: miracleDialog(e); return;
    case 16:
      e.p(3) = static_cast<float>(question(19, 22, "効果はどれにしますか ?  ", 1, 2, 15, 23,
                                           "１  飛行して移動する  ２  姿を消して移動する"));
      e.p(4) = e.p(5) = 0;
      return;
    case 17:
      // This choice shares row 22 with the question, which starts at column 10. Clearing the rows
      // at this point would remove the choices.
      con::printAt(46, 22, "１  座標を表示するだけ", kValue);
      con::printAt(12, 23, "２  歩いた部分の地図を表示する    ３　全体の地図を表示する");
      e.p(3) = static_cast<float>(question(10, 22, "効果はどれにしますか ?  ", 1, 3, 0, 0, ""));
      e.p(4) = e.p(5) = 0;
      return;
    case 18: chance(e, "罠の解除成功率はいくらにしますか ?  "); return;
    default: e.p(3) = e.p(4) = e.p(5) = 0; return;
  }
}

}  // namespace

void drawEffectPanel(const State& s, bool divine) {
  for (int k = 1; k <= 18; ++k) {
    // Only divine kind 13 depends on a setting: it is grey here under the setting that makes
    // effectDialog refuse it.
    bool grey = divine && k == 13 && s.S[kSNoMonsterAliases] != 0;
    con::printAt(k <= 9 ? 50 : 49, k, std::to_string(k), grey ? kGrey : kLabel);
    // The name of kind 13 has no leading blank like the others, so it is printed one column
    // further right to line up.
    if (divine && k == 13) con::printAt(52, 13, kDivineNames[13], grey ? kGrey : kValue);
    else con::printAt(51, k, divine ? kDivineNames[k] : kMagicNames[k], kValue);
  }
}

// Sets the kind of spell sp and then its parameters. It asks for a number without drawing the list
// of kinds, which drawEffectPanel provides. Only cells 2 to 5 of the spell are written.
void effectDialog(State& s, int sp) {
  Effect e{s, sp};
  rowsCleared();
  int kind = static_cast<int>(question(19, 22, "呪文の効果はどれにしますか ?  ", 1, 18, 23, 23, "Input 1 - 18",
                                       [&](double k) { return !(e.divine() && k == 13 && s.S[kSNoMonsterAliases] == 1); }));
  // The kind is stored before its questions, and the parameters are cleared with it, so that
  // numbers given for the former kind are not read under the new one. Choosing the same kind again
  // clears them too.
  s.W[sp][2] = static_cast<float>(kind);
  // Every parameter a kind does not ask for is 0.
  s.W[sp][3] = s.W[sp][4] = s.W[sp][5] = 0;
  rowsCleared();
  if (e.divine()) divineDialog(e, kind);
  else magicDialog(e, kind);
}

}  // namespace editor
