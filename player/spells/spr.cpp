// The spell book screen.
#include "player/spells/spr.h"

#include <array>
#include <vector>

#include "console/console.h"
#include "player/detail.h"

namespace player {

namespace {

struct EffectText {
  const char* text;
  const char* suffix;
};

constexpr const char* kInCombat = "(戦闘中)";
constexpr const char* kOutOfCombat = "(非戦闘時)";

// Effect kinds 1-18 of each list; index 0 is unused.
const std::array<EffectText, 19> kDivineEffects{{
    {"", ""},
    {"ＨＰの回復", ""},
    {"状態の回復", ""},
    {"味方のＡＣを下げる", ""},
    {"味方の能力値を増す(一回の戦闘)", ""},
    {"攻撃の命中率を増す", kInCombat},
    {"敵にダメージを与える", kInCombat},
    {"敵のＨＰを奪って回復", kInCombat},
    {"敵を麻痺させる", kInCombat},
    {"敵を死亡させる", kInCombat},
    {"敵の呪文能力を無くす", kInCombat},
    {"敵の呪文の残りを奪う", kInCombat},
    {"敵の呪文抵抗力を減す", kInCombat},
    {"敵の正体を知る", ""},
    {"街にテレポートで戻る", ""},
    {"奇跡を起こす", ""},
    {"迷宮内を明るくする", ""},
    {"罠の種類を判別する", kOutOfCombat},
    {"失ったレベルの回復", kOutOfCombat},
}};

const std::array<EffectText, 19> kMagicEffects{{
    {"", ""},
    {"火炎でダメージを与える", kInCombat},
    {"吹雪でダメージを与える", kInCombat},
    {"爆発・電撃でダメージ", kInCombat},
    {"能力値の放射でダメージ", kInCombat},
    {"敵を確実に消滅させる", kInCombat},
    {"敵を死亡させる", kInCombat},
    {"敵の状態を変える", kInCombat},
    {"敵の特殊能力を無くす", kInCombat},
    {"敵のＡＣを増加させる", kInCombat},
    {"味方のＡＣを減少する", kInCombat},
    {"味方の能力値を増す(一回の戦闘)", ""},
    {"味方の武器の力を増す", kInCombat},
    {"敵の呪文から守る", kInCombat},
    {"テレポートする", ""},
    {"奇跡を起こす", ""},
    {"特殊な移動をする", kOutOfCombat},
    {"位置を確認する", kOutOfCombat},
    {"宝箱の罠を解除する", kOutOfCombat},
}};

bool listed(const State& st, int s) {
  const double w0 = st.W[s][0];
  const int level = digit(st.W[s][1], 0);
  return digit(w0, 0) != 0 && scenario::field(w0, 1, 3) != 0 && level >= 1 && level <= 9;
}

// The entries of one list (spells first..first+39), ordered by level, then number.
std::vector<int> entries(const State& st, int first) {
  std::vector<int> out;
  for (int level = 1; level <= 9; ++level)
    for (int s = first; s < first + 40; ++s)
      if (listed(st, s) && digit(st.W[s][1], 0) == level) out.push_back(s);
  return out;
}

void printList(const State& st, const std::vector<int>& list, int firstCol, int firstNumber) {
  for (size_t k = 0; k < list.size(); ++k) {
    con::locate(firstCol + 20 * static_cast<int>(k / 20), static_cast<int>(k % 20));
    con::color(7);
    con::print(fieldText(firstNumber + static_cast<int>(k), 2));
    con::color(6);
    con::print(scenario::fieldCut(st.WX[list[k]], 18));
  }
}

void showDetails(const State& st, int s) {
  const bool divine = s <= 40;
  const double w1 = st.W[s][1];
  con::printAt(9, 21, blanks(60));
  con::printAt(9, 23, blanks(60));
  con::printAt(7, 21, st.WX[s]);
  con::printAt(27, 21, divine ? "神聖呪文" : "魔法呪文");
  con::printAt(37, 21, "レベル" + numberText(digit(w1, 0)));
  if (whole(st.S[72]) == 1) {
    const int school = digit(w1, 2);
    con::printAt(27, 22, std::string("所属する呪文系統 ") + (school == 0 ? " すべて" : numberText(school)));
  }
  if (whole(st.S[39]) == 2) con::printAt(57, 22, "必要ＭＰ" + numberText(whole(w1 / 1000)));
  // A kind outside 1-18 (a spell cleared in the editor and switched on again) has no
  // effect text: nothing is shown rather than another kind's text.
  const int kind = whole(st.W[s][2]);
  if (kind >= 1 && kind <= 18) {
    const EffectText& e = divine ? kDivineEffects[kind] : kMagicEffects[kind];
    con::printAt(49, 21, std::string(e.text) + e.suffix);
  }
  con::printAt(35, 23, "Hit Any Key", 6);
}

}  // namespace

void SPR(State& st) {
  const std::vector<int> divine = entries(st, 1);
  const std::vector<int> magic = entries(st, 41);
  const int d = static_cast<int>(divine.size());
  const int total = d + static_cast<int>(magic.size());

  con::cls();
  printList(st, divine, 0, 1);
  printList(st, magic, 40, d + 1);

  for (;;) {
    for (int r = 21; r <= 23; ++r) con::printAt(0, r, blanks(79));
    con::color(7);
    con::printAt(35, 23, "Input  0  - " + numberText(total) + "     0  戻る");
    con::locate(27, 21);
    // Read as typed: a comma or a colon is part of the line, whose number counts.
    const std::string answer = con::inputRaw("どの呪文 ?  ");
    // A number too large to be read at all names no entry: it is asked again like any
    // other number out of range, not taken to the error screen.
    const double n = answerValue(answer);
    if (n == 0) return;
    if (n < 1 || n > total) continue;
    const int k = static_cast<int>(n) - 1;
    showDetails(st, k < d ? divine[k] : magic[k - d]);
    con::waitKey();
  }
}

}  // namespace player
