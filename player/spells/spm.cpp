// Spell learning and spell capacity.
//
// The capacity of a list is kept in one of two forms (S(39)): counts mode, a row of nine
// decimal digits (uses left per spell level), or points mode, a plain total. Both are
// derived from nine per-level counts that the class's start level and step give for the
// character's level.
#include "player/spells/spm.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "console/console.h"
#include "player/detail.h"
#include "player/spells/spell_args.h"

namespace player {

namespace {

constexpr int kSpellLevels = 9;

struct ListSpec {
  int firstSpell;      // 1 divine, 41 magic
  int classDigit;      // place of the list's digit in L(class,0)
  int startField;      // L(class, startField), L(class, startField + 1) = step
  int highestSetting;  // S(44) divine, S(45) magic
  int schoolDigit;     // place of the school number - 1 in C(c,9)
  int current;         // ZC(c, current), ZC(c, current + 1) = maximum
};

constexpr ListSpec kDivine{1, 3, 13, 44, 3, 2};
constexpr ListSpec kMagic{41, 2, 15, 45, 4, 4};

int64_t pow10(int k) {
  int64_t p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// Count of spell level k (1-9) in a counts-mode value.
int countOf(int64_t value, int k) {
  if (value < 0) return 0;
  return static_cast<int>((value / pow10(k - 1)) % 10);
}

// The ability that drives the learning chance: faith (ability 3, units pair of C(c,11))
// for the divine list, knowledge (ability 2, its hundreds pair) for the magic list.
int learningAbility(const State& st, int c, const ListSpec& list) {
  const double e = st.C[c][11];
  return list.firstSpell == 1 ? pair(e, 0) : pair(e, 2);
}

// One learning pass over the list; true when a spell was learned.
bool learn(State& st, int c, const ListSpec& list, int kMax) {
  const int half = whole((st.TT[kTTAbilityMax] + 1) / 2.0);
  const int modifier = (learningAbility(st, c, list) - half) * 2;
  const int highest = whole(st.S[list.highestSetting]);
  const int kLearn = std::min(kMax, highest);
  const int school = digit(st.C[c][kCCheck], list.schoolDigit) + 1;
  const bool schools = whole(st.S[72]) != 0;
  bool learned = false;
  for (int s = list.firstSpell; s < list.firstSpell + 40; ++s) {
    const double w0 = st.W[s][0];
    const double w1 = st.W[s][1];
    if (digit(w0, 0) == 0) continue;
    const int rate = static_cast<int>(scenario::field(w0, 1, 3));
    if (rate < 1 || digit(w1, 0) > kLearn) continue;
    const int spellSchool = digit(w1, 2);
    if (schools && spellSchool != 0 && spellSchool != school) continue;
    const double r = con::rnd() * 100;
    if (r > rate + modifier) continue;
    if (knownSpellDigit(st, c, s) != 0) continue;
    float& element = st.C[c][kCKnownSpells + (s - 1) / 5];
    scenario::setDigit(element, (s - 1) % 5, 1);
    learned = true;
  }
  return learned;
}

// Steps of the capacity for one list: the per-level counts, the new maximum and the
// current value moved by the difference.
void recomputeCapacity(State& st, int c, const ListSpec& list, int level, int start, int step,
                       int kMax, bool learningPass) {
  const bool countsMode = !spellPointsMode(st);
  const int highest = whole(st.S[list.highestSetting]);
  const int64_t oldCurrent = st.ZC[c][list.current];
  const int64_t oldMax = st.ZC[c][list.current + 1];

  std::array<int, kSpellLevels + 1> n{};
  for (int k = 1; k <= kSpellLevels; ++k) {
    if (k <= highest) {
      const double v = (2.0 * (level - start - step * (k - 1)) + 1) / step;
      n[k] = std::min(whole(v) + 2, 9);
    }
    if (n[k] < 0 || k > kMax) n[k] = 0;
    if (learningPass && countsMode) n[k] = std::max(n[k], countOf(oldMax, k));
  }

  int64_t newMax = 0;
  for (int k = 1; k <= kSpellLevels; ++k) newMax += countsMode ? n[k] * pow10(k - 1) : int64_t{k} * n[k];
  // Points mode: a learning pass never lowers the maximum either (levels are only ever
  // gained there); a recompute-only call follows the formula both ways.
  if (learningPass && !countsMode) newMax = std::max(newMax, oldMax);

  int64_t newCurrent = 0;
  if (countsMode) {
    for (int k = 1; k <= kSpellLevels; ++k) {
      const int u = std::clamp(countOf(oldCurrent, k) + n[k] - countOf(oldMax, k), 0, 9);
      newCurrent += u * pow10(k - 1);
    }
  } else {
    newCurrent = std::max<int64_t>(oldCurrent + newMax - oldMax, 0);
    newCurrent = std::min<int64_t>(newCurrent, INT32_MAX);
  }
  st.ZC[c][list.current] = static_cast<int32_t>(newCurrent);
  st.ZC[c][list.current + 1] = static_cast<int32_t>(newMax);
}

}  // namespace

int knownSpellDigit(const State& st, int c, int spell) {
  return digit(st.C[c][kCKnownSpells + (spell - 1) / 5], (spell - 1) % 5);
}

void SPM(State& st) {
  const int c = whole(st.TT[kTTRow]);
  if (c < 0 || c >= scenario::kRoster) return;
  const int cls = whole(st.C[c][kCType]) % 100;
  if (cls < 0 || cls >= scenario::kClasses) return;
  const double skills = st.L[cls][0];
  if (pair(skills, 2) == 0) return;

  const int level = whole(st.TT[kTTLevel]);
  const bool learningPass = whole(st.TT[kTTSpmMode]) != 1;
  bool learned = false;
  for (const ListSpec* list : {&kDivine, &kMagic}) {
    if (digit(skills, list->classDigit) == 0) continue;
    const int start = whole(st.L[cls][list->startField]);
    const int step = std::max(whole(st.L[cls][list->startField + 1]), 1);
    const int kMax = whole(static_cast<double>(level - start) / step) + 1;
    if (learningPass && learn(st, c, *list, kMax)) learned = true;
    recomputeCapacity(st, c, *list, level, start, step, kMax, learningPass);
  }

  con::locate(23, whole(st.S[57]) == 1 ? 17 : 19);
  if (learned) con::print("新しい呪文を習得した");
}

}  // namespace player
