// The character sheet (LOOK), the numbered item list of the item actions, the armour
// class both the sheet and the party combat values use, and the experience a class
// needs for a level.
#include <algorithm>
#include <cfenv>
#include <cmath>

#include "console/console.h"
#include "player/characters/characters.h"
#include "player/characters/common.h"
#include "player/routines.h"

namespace player {

namespace {

using chars::ability;
using chars::abilityUsed;
using chars::classOf;

constexpr int kCarriedKind = 6;

// An unformatted number that no longer fits its row starts the next one.
void printNumberAt(int col, int row, const std::string& label, const std::string& number) {
  // The label goes first because the cursor it leaves is where the number would start; a number
  // ending exactly at the right edge stays on the row.
  con::printAt(col, row, label);
  if (con::cursorCol() + static_cast<int>(number.size()) > con::kCols) con::locate(0, row + 1);
  con::print(number);
}

// The tests run from gravest to mildest and the first match wins, so a lost, spirit or dead
// character shows no poison. Below those, poison (thousands digit 1) shares the field with a
// second condition: 1100 puts SX(4) at column 59 and SX(3) at 63. A status that matches nothing
// prints nothing.
void printCondition(const State& st, int x) {
  const bool poisoned = digit(x, 3) == 1;
  auto twoWords = [&](const std::string& word) {
    if (poisoned) {
      con::printAt(59, 2, st.SX[4]);
      con::printAt(63, 2, word);
    } else {
      con::printAt(65, 2, word);
    }
  };
  if (x == kStatusLost) con::printAt(65, 2, st.SX[8]);
  else if (x == kStatusSpirit) con::printAt(65, 2, st.SX[7]);
  else if (x == kStatusDead) con::printAt(65, 2, st.SX[6]);
  else if (x > 9999) twoWords(st.SX[5]);
  else if (digit(x, 2) == 1) twoWords(st.SX[3]);
  else if (poisoned) con::printAt(65, 2, st.SX[4]);
  else if (x == kStatusNormal) con::printAt(65, 2, st.SX[1]);
}

bool spellShown(const State& st, int c, int s) {
  // Known spells are packed five to a field: spell 7 is digit 1 of the second field, the same
  // place firstSpells sets. A spell whose three digits above the units are 0 stays hidden even
  // when its known digit is set.
  return digit(st.W[s][0], 0) != 0 && (whole(st.W[s][0]) / 10) % 1000 != 0 &&
         digit(st.C[c][kCKnownSpells + (s - 1) / 5], (s - 1) % 5) == 1;
}

// The learned spells, level by level with a free slot between levels; each block of
// nine rows per column, the columns as wide as the longer block allows.
void printSpells(const State& st, int c) {
  // This first pass only measures. Every level costs a slot even when it is empty, so a block ends
  // at 8 plus its spell count: 30 spells give 38 and a width of 8. The widths keep the left block
  // short of column 40, where the right one begins.
  int ends[2] = {-1, -1};
  for (int v = 1; v <= 9; ++v) {
    ++ends[0];
    ++ends[1];
    for (int s = 1; s <= 80; ++s)
      if (digit(st.W[s][1], 0) == v && spellShown(st, c, s)) ++ends[s > 40 ? 1 : 0];
  }
  const int longest = std::max(ends[0], ends[1]);
  const int w = longest > 44 ? 6 : longest > 35 ? 8 : 10;
  int slot[2] = {-1, -1};
  for (int v = 1; v <= 9; ++v) {
    ++slot[0];
    ++slot[1];
    for (int s = 1; s <= 80; ++s) {
      if (digit(st.W[s][1], 0) != v || !spellShown(st, c, s)) continue;
      const int b = s > 40 ? 1 : 0;
      // The slot counts down nine rows, then moves one column right: slot 10 at width 10 in the
      // right block lands at column 50, row 13. Both passes must step through levels and spells
      // alike, or the measured width no longer fits.
      const int n = slot[b]++;
      con::printAt(n / 9 * w + 40 * b, 12 + n % 9, scenario::fieldCut(st.WX[s], w));
    }
  }
}

void printCapacity(const State& st, int c) {
  const auto& zc = st.ZC[c];
  if (whole(st.S[39]) == 2) {
    // Two pairs in their halves of the row, whatever the counters hold.
    auto points = [&](int k) { return numberField(static_cast<double>(zc[k]), 12); };
    con::printAt(9, 10, "ＭＰ    " + points(2) + " / " + points(3));
    con::printAt(45, 10, points(4) + " / " + points(5));
    return;
  }
  con::printAt(37, 10, "ＭＰ");
  for (int t = 0; t < 2; ++t) {
    const int levels = std::clamp(whole(st.S[44 + t]), 0, 9);
    // Moves a short left-hand list towards the label at column 37: seven levels shift by 6, so
    // level 1 stands at column 7.
    const int o = t == 0 ? 3 * (9 - levels) : 0;
    for (int v = 1; v <= levels; ++v) {
      const int x = 1 + 41 * t + 4 * (v - 1) + o;
      // Level v is decimal digit v - 1 of the counter, so 32 means two at level 1 and three at
      // level 2.
      con::printAt(x, 9, numberText(digit(zc[2 + 2 * t], v - 1)));
      con::printAt(x + 1, 10, "/");
      con::printAt(x, 11, numberText(digit(zc[3 + 2 * t], v - 1)));
    }
  }
}

}  // namespace

// Starts from 10 and adds each worn item's stored pair less 50, so 47 lowers the result by 3. Only
// slots with thousands digit 1 count. The result leaves out the row's own kCAcBonus, which LOOK
// subtracts for display.
int armourClass(const State& st, int r) {
  const auto& rec = st.C[r];
  int64_t armour = 10;
  bool equipped = false;
  for (int j = kCItems; j < kCItems + itemSlots(st); ++j) {
    const double v = rec[j];
    if (v == 0 || digit(v, 3) != 1) continue;
    const auto& item = st.I[slotItem(v)];
    // A carried item in hand is no armour: the class rule still holds.
    if (whole(item[0]) % 10 != kCarriedKind) equipped = true;
    armour += pair(item[0], 2) - 50;
  }
  const double skills = st.L[classOf(st, r)][0];
  const int every = whole(st.S[73]) / 1000;
  // The class rule replaces the sum instead of adding to it, so amounts from worn items of the
  // carried kind are dropped too. With S(73) at 3000, level 10 gives 8 - 10 / 3 = 5.
  if (!equipped && whole(skills) / 10000 == 1 && digit(skills, 1) == 1 && whole(st.S[73]) > 999 && every > 0)
    armour = 8 - (whole(rec[kCFloorLevel]) % 1000) / every;
  return static_cast<int>(armour);
}

// Multiplies the class's base by its factor once per level above 2, up to level S(58) + 1; beyond
// that each level adds the last difference. With base 1000, factor 1.5 and S(58) = 4, levels 2 to
// 5 need 1000, 1500, 2250 and 3375, and level 6 needs 3375 + 1125 = 4500. Level 1 also returns the
// base.
int64_t requiredExperience(const State& st, int k, int64_t n) {
  if (k < 0 || k >= scenario::kClasses) k = 0;
  // Far beyond any experience a character can hold, and far from overflowing.
  constexpr int64_t kBound = 1000000000000000LL;
  const int64_t b = std::clamp<int64_t>(whole64(st.L[k][12]), -kBound, kBound);
  const float f = static_cast<float>(st.ZL[k]);
  const int64_t s = whole(st.S[58]);
  const int saved = std::fegetround();
  // nearbyintl follows the current rounding mode, so it is fixed here and restored before
  // returning; halves go to the even number.
  std::fesetround(FE_TONEAREST);
  auto requirement = [&](int64_t times) {
    int64_t r = b;
    for (int64_t m = 0; m < times; ++m) {
      const long double p = static_cast<long double>(r) * static_cast<long double>(f);
      // Rounded at every step, not once at the end, so a closed-form power would give other
      // totals. The clamp precedes the cast to keep the value within int64_t.
      r = static_cast<int64_t>(std::clamp<long double>(std::nearbyintl(p), -kBound, kBound));
    }
    return r;
  };
  int64_t result;
  if (n == 2) {
    result = b;
  } else if (n < s + 2) {
    result = requirement(n - 2);
  } else {
    const int64_t top = requirement(s - 1);
    const int64_t step = top - requirement(s - 2);
    // Capping the distance at 1000 levels keeps the product near 2e18 at most, inside int64_t,
    // before the outer clamp applies.
    result = std::clamp<int64_t>(top + step * std::min<int64_t>(n - s - 1, 1000), -kBound, kBound);
  }
  std::fesetround(saved);
  return result;
}

// Each item's row and number follow its slot, so empty slots leave gaps: items in slots 1 and 3
// appear as 1 and 3 while the count returned is 2. The count therefore is not the highest number
// on show.
int carriedItemList(State& st) {
  const int c = argumentRow(st);
  int count = 0;
  for (int s = 1; s <= itemSlots(st); ++s) {
    const double code = st.C[c][13 + s];
    if (code > 0) {
      ++count;
      const int i = slotItem(code);
      const bool trueName = showsTrueName(st, code);
      con::printAt(24, 9 + s, fieldText(s, 2) + "  ", 7);
      con::color(6);
      con::print(st.IX[i][trueName ? 0 : 1] + (trueName ? "" : "?"));
    }
    // Printed after the name, because the star moves the cursor and the name must follow its
    // number directly.
    if (digit(code, 3) != 0) con::printAt(27, 9 + s, "*", 6);
  }
  con::color(6);
  return count;
}

// Draws the sheet of the row argumentRow picks, whether or not it is in the party. For a member it
// also writes to the party table, so it is not a pure display.
void LOOK(State& st) {
  const int c = argumentRow(st);
  const int slot = chars::partySlotOf(st, c);
  const bool member = slot > 0;
  const auto& rec = st.C[c];
  const int type = whole(rec[kCType]);
  const int cls = classOf(st, c);
  const int status = whole(rec[kCStatus]);
  con::cls();
  con::color(7);

  con::printAt(5, 0, "Character  No. " + numberText(c + 1));
  con::printAt(31, 0, "Name   " + st.CX[c]);
  if (status != kStatusLost) {
    // A row outside the party whose kCFloorLevel is 1000 or more gets no place at all; the level
    // shown below is the remainder by 1000.
    if (member && st.P[kPPosition] > 99) con::printAt(59, 0, "迷宮内");
    else if ((member && st.P[kPPosition] < 100) || (!member && rec[kCFloorLevel] < 1000))
      con::printAt(59, 0, "街にいる");
  }

  con::printAt(1, 1, "クラス  " + st.LX[cls]);
  const bool divine = chars::classSkill(st, cls, 3), magic = chars::classSkill(st, cls, 2);
  if (whole(st.S[72]) != 0 && (divine || magic)) {
    con::printAt(24, 1, "系統");
    // The school is stored from 0, hence the + 1. The columns close up to 31 when only one of the
    // two is shown.
    if (divine) con::printAt(magic ? 29 : 31, 1, "神 " + fieldText(digit(rec[kCCheck], 3) + 1, 1));
    if (magic) con::printAt(divine ? 34 : 31, 1, "魔 " + fieldText(digit(rec[kCCheck], 4) + 1, 1));
  }
  if (whole(st.S[3]) == 1) con::printAt(41, 1, "性格  " + alignmentLetter(st, c));
  if (whole(st.S[2]) == 0) con::printAt(52, 1, "種族  " + st.GX[digit(type, 3) % scenario::kRaces]);
  if (whole(st.S[34]) == 1) con::printAt(71, 1, std::string("性別  ") + (type / 10000 == 1 ? "Ｆ" : "Ｍ"));

  const int level = whole(rec[kCFloorLevel]) % 1000;
  con::printAt(1, 2, "レベル  " + fieldText(level, 4));
  con::printAt(21, 2, "ＨＰ　" + fieldText(rec[kCHp], 5) + " /");
  con::printAt(34, 2, numberField(rec[kCMaxHp], 15));
  // Up to the condition words, which begin at column 59.
  con::printAt(49, 2, "年齢　" + numberField(whole((rec[kCAge] + 32000) / 365) + 15, 4));
  printCondition(st, status);

  int64_t hp = 0;
  // Sums over all slots, worn or not, with 50 standing for zero; only the sign of the total
  // reaches the screen.
  for (int j = 1; j <= itemSlots(st); ++j) hp += pair(st.I[slotItem(rec[13 + j])][5], 0) - 50;
  const int ac = armourClass(st, c);
  // Party slots count from 1 and rows of A from 0. The value stored is the one before kCAcBonus.
  if (member) st.A[slot - 1][kAArmour] = static_cast<float>(ac);
  if (hp < 0) con::printAt(28, 2, "-");
  if (hp > 0) con::printAt(28, 2, "+");

  // n counts only the abilities in use, so the columns stay closed up when one is skipped.
  for (int k = 0, n = 0; k < 8; ++k) {
    if (!abilityUsed(st, k)) continue;
    con::printAt(9 * n + 2, 3, st.N[k]);
    if (member) con::printAt(9 * n + 6, 4, "(" + fieldText(st.A[slot - 1][kAAbility + k], 2) + ")");
    con::printAt(9 * n + 7, 3, fieldText(ability(st, c, k), 2));
    ++n;
  }

  con::printAt(2, 5, "ＡＣ  " + numberField(ac - rec[kCAcBonus], 6));
  con::printAt(14, 5, "経験値　" + scenario::integerText(st.ZC[c][kZCExperience]));
  con::printAt(35, 5, "所持金　" + scenario::integerText(st.ZC[c][kZCGold]));
  if (rec[7] <= 30000) printNumberAt(56, 5, "倒したモンスター  ", numberText(rec[7]));
  else con::printAt(56, 5, "倒したモンスター  GREAT");

  IHYJ(st);
  con::color(7);
  printCapacity(st, c);
  printSpells(st, c);
  con::color(7);
}

}  // namespace player
