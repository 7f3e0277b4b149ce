/*
 * Changes a member's abilities after a level-up, either by chance rolls or by points the player
 * spends with the digit keys. The entry function gathers roster row, race, degree and age into one
 * Context, then S(57) picks the path, and both paths write through changeAbility, which also marks
 * a member lost. The caller must have put the roster row in TT(1). In free distribution the eight
 * slots from TT(kTTSexMod) first hold limit modifiers and later the marks of abilities already
 * changed.
 */
#include "player/town/level_up.h"

#include <algorithm>

#include "console/console.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/town/facility.h"

namespace player::town {

namespace {

bool inUse(const State& st, int k) { return whole(st.S[4 + k]) != 0; }

// Two abilities share one element: an even k is the upper pair, an odd k the lower one. Abilities
// 2 and 3 at 14 and 9 read 1409 in element kCAbilities + 1.
int elementOf(int k) { return kCAbilities + k / 2; }
int placeOf(int k) { return k % 2 == 0 ? 2 : 0; }

int abilityValue(const State& st, int c, int k) { return pair(st.C[c][elementOf(k)], placeOf(k)); }

// Adds s to ability k, keeping its pair within 0..99 so that the partner and the
// digits above are never touched; returns the value the change aimed at.
int changeAbility(State& st, int c, int k, int s) {
  // The target is returned unclamped so that callers can see a loss: 1 - 1 gives 0 and status
  // lost, while 99 + 1 stores 99 and returns 100.
  const int target = abilityValue(st, c, k) + s;
  scenario::setPair(st.C[c][elementOf(k)], placeOf(k), std::clamp(target, 0, 99));
  if (target < 1) st.C[c][kCStatus] = kStatusLost;
  return target;
}

struct Context {
  int c = 0;
  int race = 0;
  int degree = 0;       // d = S(69) MOD 100
  double age = 0;       // days
  double span = 0;      // the working span L, days
};

Context context(const State& st) {
  Context x;
  x.c = whole(st.TT[kTTRow]);
  x.race = std::clamp(digit(st.C[x.c][kCType], 3), 0, scenario::kRaces - 1);
  x.degree = whole(st.S[69]) % 100;
  // Age is stored 32000 below its value in days, so a stored -25000 means 7000 days.
  x.age = whole(st.C[x.c][kCAge]) + 32000.0;
  // With S(2) = 0 the span counts from age 15: a race entry of 80 gives 65 * 365 = 23725 days.
  x.span = whole(st.S[2]) == 0 ? (whole(st.G[x.race][10]) - 15) * 365.0 : 65 * 365.0;
  return x;
}

// The level-up limit of ability k (no sex modifier).
bool atLimit(const State& st, const Context& x, int k, int v) {
  // Below 40, S(13) is itself the limit; from 40 on it shifts the race's own value around 50, so
  // 55 with a race value of 12 gives 17.
  const int s13 = whole(st.S[13]);
  if (s13 < 40) return v >= s13;
  return v >= whole(st.G[x.race][k + 1]) + s13 - 50;
}

// ---- free distribution -------------------------------------------------------------

void showDistribution(State& st, const Context& x, int p) {
  con::printAt(19, 8, "能力値の上昇 " + numberText(p) + "ポイント");
  for (int k = 0; k < 8; ++k) {
    if (!inUse(st, k)) continue;
    con::printAt(25, 10 + k,
                 numberText(k + 1) + "  " + st.N[k] + "度  " + numberText(abilityValue(st, x.c, k)));
  }
  con::printAt(23, 21, "どの能力値を上げますか ?");
  if (p < 0) con::printAt(35, 21, "下");
  con::printAt(27, 23, "Hit 0 - 8 Key");
}

void freeDistribution(State& st, const Context& x) {
  const int s13 = whole(st.S[13]);
  const int m = s13 - 50;
  if (whole(st.S[34]) == 0) {
    for (int k = 0; k < 8; ++k) st.TT[kTTSexMod + k] = 0;
  } else {
    SEI(st);
  }
  int n = 0;
  int b = 0;
  for (int k = 0; k < 8; ++k) {
    if (!inUse(st, k)) continue;
    ++n;
    const int limit =
        s13 < 40 ? s13 : whole(st.G[x.race][k + 1]) + whole(st.TT[kTTSexMod + k]) + m;
    if (abilityValue(st, x.c, k) < limit) ++b;
  }
  const double L = x.span;
  int p;
  // Age sets the range of points. With n = 8 the draw spans about 0 to 8 in the first third, -2.7
  // to 5.3 up to half, 4 to -4 up to two thirds, and 4 to -6.4 beyond.
  if (x.age < L / 3) {
    p = whole(con::rnd() * n);
  } else if (x.age > 2 * L / 3) {
    p = whole(n / 2.0 - con::rnd() * n * 1.3);
  } else if (x.age > L / 2) {
    p = whole(n / 2.0 - con::rnd() * n);
  } else {
    p = whole(con::rnd() * n - n / 3.0);
  }
  p = std::max(p, -(n / 2));
  // The degree scales the points: at degree 4, 4 points become 4 * 6 / 12 = 2.
  p = whole(p * (x.degree + 2) / 12.0);
  p = std::min(p, b);
  // The modifiers must be cleared here, because the key loop reads a 1 in these slots as "already
  // changed".
  for (int k = 0; k < 8; ++k) st.TT[kTTSexMod + k] = 0;

  if (p == 0) {
    con::printAt(19, 8, "能力値の上昇 " + numberText(p) + "ポイント");
    TMWAIT(st);
    return;
  }
  showDistribution(st, x, p);
  for (;;) {
    const int key = readKeyValue(st);
    if (key == 9) continue;
    if (key == 0) {
      // A loss cannot be declined. Keys that are not digits also read as 0 and end up here.
      if (p < 0) {
        showDistribution(st, x, p);
        continue;
      }
      con::printAt(23, 21, "終ってよろしいですか ?  ");
      con::printAt(27, 23, "Hit Y - N Key");
      if (askYesNo(st) == 'Y') return;
      con::printAt(23, 21, "どの能力値を上げますか ?");
      con::printAt(27, 23, "Hit 0 - 8 Key");
      continue;
    }
    const int k = key - 1;
    if (!inUse(st, k) || whole(st.TT[key + 1]) == 1) continue;
    const int s = p > 0 ? 1 : -1;
    const int v = abilityValue(st, x.c, k);
    if (s == 1 && atLimit(st, x, k, v)) continue;
    const int target = changeAbility(st, x.c, k, s);
    p -= s;
    st.TT[key + 1] = 1;
    con::printAt(38, 10 + k, numberText(abilityValue(st, x.c, k)));
    if (target < 1) return;
    if (p != 0) {
      showDistribution(st, x, p);
      continue;
    }
    con::printAt(19, 8, blanks(58));
    return;
  }
}

// ---- random change -----------------------------------------------------------------

// The first of the two abilities of a class rule that is in use.
int preferred(const State& st, int first, int second) { return inUse(st, first) ? first : second; }

int classShift(const State& st, int c, int k) {
  const int cls = std::clamp(whole(st.C[c][kCType]) % 100, 0, scenario::kClasses - 1);
  const double skills = st.L[cls][0];
  struct Rule {
    int place;
    int favoured[2];
    int disfavoured[2];
  };
  static constexpr Rule kRules[] = {
      {1, {5, 4}, {3, 2}},  // thief skill
      {2, {2, 3}, {0, 1}},  // magic spells
      {3, {3, 2}, {5, 4}},  // divine spells
      {4, {0, 1}, {2, 3}},  // fighting skill
  };
  // The first matching rule decides, so order matters: with both the thief and divine digits set,
  // ability 3 gets +10 and never reaches the divine -10.
  for (const Rule& r : kRules) {
    if (digit(skills, r.place) != 1) continue;
    if (k == preferred(st, r.favoured[0], r.favoured[1])) return -10;
    if (k == preferred(st, r.disfavoured[0], r.disfavoured[1])) return 10;
  }
  return 0;
}

void randomChange(State& st, const Context& x) {
  int j = 0;
  for (int k = 0; k < 8; ++k) {
    if (!inUse(st, k)) continue;
    // Each ability is rolled with a chance of degree in 10, so a degree of 10 or more rolls them
    // all.
    if (!(con::rnd() * 10 < x.degree)) continue;
    ++j;
    con::locate(25, 6 + j);
    int roll = whole(con::rnd() * 100) + 1;
    if (whole(st.S[57]) == 0) roll += classShift(st, x.c, k);
    // Past half the span, age pushes the roll towards a decrease: at 60% of it 30 is added, so
    // without a class shift a raw roll up to 35 raises and one above 65 lowers.
    if (x.span > 0 && x.age > x.span / 2) roll += whole(x.age * 50 / x.span);
    int s = 0;
    if (roll > 95) {
      s = -1;
    } else if (roll <= 65 && !atLimit(st, x, k, abilityValue(st, x.c, k))) {
      s = 1;
    }
    if (s == 0) continue;
    con::print(st.N[k] + (s > 0 ? "度が増加した" : "度が減少した"));
    changeAbility(st, x.c, k, s);
  }
}

}  // namespace

void levelUpAbilityChanges(State& st) {
  const Context x = context(st);
  if (whole(st.S[57]) < 2) {
    randomChange(st, x);
  } else {
    freeDistribution(st, x);
  }
}

}  // namespace player::town
