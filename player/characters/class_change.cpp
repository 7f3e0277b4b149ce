// The training grounds' class change and experience table.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "console/console.h"
#include "player/characters/characters.h"
#include "player/characters/common.h"
#include "player/characters/training.h"
#include "player/routines.h"

namespace player::chars {

namespace {

// Where class k stands in the list: row 10 + k; the fifteenth class, for which the
// grid has no row 24, takes a second column on the last row.
void classPosition(int k, int& col, int& row) {
  col = k < 14 ? 14 : 44;
  row = k < 14 ? 10 + k : 23;
}

bool spellKnown(const State& st, int c, int s) {
  return digit(st.C[c][kCKnownSpells + (s - 1) / 5], (s - 1) % 5) == 1;
}

// The maxima of one list counted anew from the known spells: one digit per level.
int32_t recountedUses(const State& st, int c, int list) {
  std::array<int, 9> perLevel{};
  const int first = list == 0 ? 1 : 41;
  for (int s = first; s < first + 40; ++s) {
    const int level = digit(st.W[s][1], 0);
    if (level >= 1 && spellKnown(st, c, s)) ++perLevel[level - 1];
  }
  int64_t total = 0, place = 1;
  for (int v = 0; v < 9; ++v, place *= 10) total += std::min(perLevel[v], 9) * place;
  return static_cast<int32_t>(total);
}

void changeClass(State& st, int c, int k) {
  auto& rec = st.C[c];
  auto& zc = st.ZC[c];
  rec[kCType] = static_cast<float>(whole(rec[kCType]) / 100 * 100 + k);
  zc[kZCExperience] =
      static_cast<int32_t>(std::floor(static_cast<double>(zc[kZCExperience]) * whole(st.S[68]) / 100.0));
  rec[kCFloorLevel] = static_cast<float>(whole(rec[kCFloorLevel]) / 1000 * 1000 + 1);
  const int years = whole(st.S[63]) % 100;
  if (years != 0) rec[kCAge] = static_cast<float>(whole(rec[kCAge]) + whole(con::rnd() * 730) + (years - 1) * 365);

  const int keep = whole(st.S[29]);
  if (keep == 0) {
    for (int e = kCKnownSpells; e < kCKnownSpells + 16; ++e) rec[e] = 0;
    for (int i = 2; i <= 5; ++i) zc[i] = 0;
  } else if (keep == 1 && whole(st.S[39]) == 2) {
    for (int i = 2; i <= 5; ++i) zc[i] /= 2;
  } else if (keep == 1) {
    zc[3] = recountedUses(st, c, 0);
    zc[5] = recountedUses(st, c, 1);
  }

  const bool divine = classSkill(st, k, 3), magic = classSkill(st, k, 2);
  if (divine && whole(st.L[k][13]) == 1 && zc[3] < 2) zc[2] = zc[3] = 2;
  if (magic && whole(st.L[k][15]) == 1 && zc[5] < 2) zc[4] = zc[5] = 2;

  for (int list = 0; list < 2; ++list) {
    if (!(list == 0 ? divine : magic)) continue;
    const int learnBonus = (ability(st, c, list == 0 ? 3 : 2) - 10) * 2;
    int eligible = 0;
    const int first = list == 0 ? 1 : 41;
    for (int s = first; s < first + 40; ++s) {
      if (digit(st.W[s][0], 0) == 0 || digit(st.W[s][1], 0) > 1) continue;
      ++eligible;
      if (con::rnd() * 100 <= (whole(st.W[s][0]) / 10) % 1000 + learnBonus)
        setDigit(rec[kCKnownSpells + (s - 1) / 5], (s - 1) % 5, 1);
    }
    eligible = std::min(eligible, 2);
    if (zc[3 + 2 * list] < eligible) zc[3 + 2 * list] = eligible;
  }
  zc[2] = zc[3];
  zc[4] = zc[5];

  for (int e = kCItems; e < kCItems + 10; ++e) {
    const int64_t x = whole64(rec[e]);
    rec[e] = static_cast<float>(x / 10000 * 10000 + x % 1000);
  }

  if (whole(st.S[12]) != 0 && whole(st.S[2]) != 1) {
    for (int a = 0; a < 8; ++a) st.TT[kTTSexMod + a] = 0;
    st.TT[kTTRow] = static_cast<float>(c);
    if (whole(st.S[34]) == 1) SEI(st);
    const int r = digit(rec[kCType], 3) % scenario::kRaces;
    for (int a = 0; a < 8; ++a) {
      const int m = abilityUsed(st, a) ? whole(st.TT[kTTSexMod + a]) : 0;
      setAbility(st, c, a, whole(st.G[r][a + 1]) + m);
    }
    NCHEC(st);
  }
  // The new class and the items taken off change what the member is worth in a fight.
  CCHEC3(st);
}

}  // namespace

TrainStep classChange(Training& t) {
  State& st = t.st;
  const int c = t.chosen;
  blankRows(8, 23);
  con::printAt(15, 9, "0", 7);
  con::printAt(16, 9, "  戻る", 6);
  for (int k = 0; k < scenario::kClasses; ++k) {
    if (!classOpen(st, c, k)) continue;
    int col = 0, row = 0;
    classPosition(k, col, row);
    con::printAt(col, row, fieldText(k + 1, 2), 7);
    con::printAt(col + 2, row, " " + st.LX[k], 6);
  }
  int k = 0;
  for (;;) {
    con::color(6);
    const int n = answerNumber(askLine(st, 39, 14, "新しいクラスは何にしますか ?  "));
    if (n == 0) return TrainStep::RosterList;
    k = n - 1;
    if (k < 0 || k >= scenario::kClasses || k == classOf(st, c)) continue;
    if (classOpen(st, c, k)) break;
  }
  changeClass(st, c, k);
  t.choice = 1;
  return TrainStep::ShowSheet;
}

TrainStep experienceTable(Training& t) {
  State& st = t.st;
  for (int page = 0; page < 2; ++page) {
    const int first = page * 8, last = page == 0 ? 7 : 14;
    bool any = false;
    for (int k = first; k <= last; ++k) any = any || digit(st.L[k][0], 0) == 1;
    if (!any) continue;
    con::cls();
    con::printAt(0, 0, "LEVEL", 7);
    for (int k = first; k <= last; ++k) {
      const bool used = digit(st.L[k][0], 0) == 1;
      const int p = k % 8;
      con::printAt(9 * p + 9, 0, scenario::fieldCut(st.LX[k], 8), used ? 7 : 0);
      for (int v = 2; v <= 20; ++v) {
        con::printAt(0, v, numberText(v), 7);
        // The value LVCALC would give a character of this class at level v - 1.
        const int64_t x = std::clamp<int64_t>(requiredExperience(st, k, v), std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
        // Nine positions hold the field, right-aligned; a ten-digit value runs one
        // cell on into the next column's leading blank, whole. Only the digits are
        // printed, so no column blanks out its neighbour's overflow.
        const std::string text = std::to_string(x);
        const int col = x >= 1000000000 ? 9 * p + 6 : 9 * p + 15 - static_cast<int>(text.size());
        con::printAt(col, v, text, used ? 6 : 0);
      }
    }
    con::printAt(29, 22, "Hit Any Key", 6);
    readDigitKey(st);
  }
  return TrainStep::Menu;
}

}  // namespace player::chars
