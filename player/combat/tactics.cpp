// The monsters' choice of actions for one round: breath, stare, calls for help,
// flight, spells and attacks, and the targets of the attacks.
#include "player/combat/common.h"

namespace player::combat {

namespace {

// Draws for one target are bounded: past this many the plain pointer rule decides.
constexpr int kDrawBound = 100;
// The back rank's wait for something other than an attack, bounded the same way.
constexpr int kRestartBound = 1000;

int spellValue(const State& st, int k, int divineLevel, int magicLevel) {
  const auto& w = st.W[k];
  if (digit(w[0], 0) == 0) return 0;
  const int level = digit(w[1], 0);
  const int kind = whole(w[2]);
  const int scope = whole(w[3]) == 1 ? 1 : 3;
  const int p4 = whole(w[4]), p5 = whole(w[5]);
  if (k <= 40) {
    // Kind 5 (the caster's side hits better) has no form for a monster caster: a
    // monster casting it would help the party, so it is never chosen.
    if (kind < 6 || kind > 10 || level > divineLevel) return 0;
    switch (kind) {
      case 6: return p4 == 99 ? 75 * scope : p4 * p5 * scope;
      case 7: case 8: return 10 * scope;
      default: return 18 * scope;  // 9, 10
    }
  }
  if (level > magicLevel) return 0;
  switch (kind) {
    case 0: case 1: case 2: case 3: return p4 * p5 * scope;
    case 7: return (20 + p4) * scope;
    case 9: return 8 * scope;
    default: return 0;
  }
}

// The next target of an attack taken in turn, and the pointer moved on.
int takePointer(Fight& f) {
  const State& st = f.st;
  const int target = f.monsterTargetCursor;
  ++f.monsterTargetCursor;
  const bool ranges = whole(st.S[kSWeaponRanges]) == 1;
  if ((ranges && f.monsterTargetCursor > partySize(st)) ||
      (!ranges && f.monsterTargetCursor > whole(st.S[kSFrontRank])) || f.monsterTargetCursor > f.ableCount)
    f.monsterTargetCursor = 1;
  return target;
}

// A member drawn for a stare or a one-target spell: a dead, spirit or lost member
// stays drawn with a chance of 1 in 100 per draw.
int drawTarget(Fight& f) {
  const State& st = f.st;
  const int size = std::max(partySize(st), 1);
  int n = static_cast<int>(con::rnd() * size + 1);
  for (int i = 0; i < kDrawBound; ++i) {
    if (!(st.C[memberRow(st, n)][kCStatus] > 12000 && con::rnd() * 100 > 1)) return n;
    n = static_cast<int>(con::rnd() * size + 1);
  }
  return std::clamp(f.monsterTargetCursor, 1, size);
}

enum class Attack { Done, Restart };

Attack chooseAttack(Fight& f, int g, int t, std::array<float, kRecordFields>& h) {
  const State& st = f.st;
  if (whole(st.S[kSWeaponRanges]) == 1) {
    const bool back = g >= whole(st.S[kSTrapIdentify]) % 100;
    const bool large = st.M[t][3] > 9999;
    if (back && !large) {
      if (con::rnd() * 25 > 1) return Attack::Restart;
      h[kHAction] = kMonNothing;
      return Attack::Done;
    }
    if (!back && large) {
      const int size = std::max(partySize(st), 1);
      bool found = false;
      for (int i = 0; i < kDrawBound && !found; ++i) {
        f.monsterTargetCursor = static_cast<int>(con::rnd() * size + 1);
        found = st.C[memberRow(st, f.monsterTargetCursor)][kCHp] >= 1;
      }
      if (!found && f.monsterTargetCursor > whole(st.S[kSFrontRank])) f.monsterTargetCursor = 1;
    } else if (f.monsterTargetCursor > whole(st.S[kSFrontRank])) {
      f.monsterTargetCursor = 1;
    }
  }
  h[kHAction] = static_cast<float>(takePointer(f) * 10 + kMonAttack);
  return Attack::Done;
}

void decide(Fight& f, int g, int m, int t) {
  const State& st = f.st;
  const auto& M = st.M[t];
  auto& h = f.H[g][m];
  double breath = 0;
  bool weigh = false;
  if (!(f.surpriseState == 2 && whole(st.S[kSSurpriseNoBreath]) == 1) && digit(M[9], 3) > 0) {
    breath = h[kHHp];
    if (h[kHHp] >= h[kHMaxHp] || con::rnd() * 10 > 8) weigh = true;
  }
  if (!weigh) {
    if (M[4] > 9999 && con::rnd() * 10 > 6) {
      h[kHAction] = static_cast<float>(drawTarget(f) * 10 + kMonStare);
      return;
    }
    if (f.MK[g] < 6 && M[13] > 9999 && con::rnd() * 10 > f.MK[g] + 3) {
      h[kHAction] = kMonHelp;
      return;
    }
    const int lm = whole(M[2]) / 100;
    if (M[12] > 9999 && (5 * h[kHHp] <= h[kHMaxHp] || (f.bestLevel > lm && f.bestLevel - lm - 2 > con::rnd() * 10))) {
      h[kHAction] = kMonFlee;
      return;
    }
    const bool noSlots = h[4] == 0 && h[5] == 0 && h[6] == 0 && h[7] == 0;
    // A back-rank monster that cannot reach the party with an attack looks for a
    // spell or its breath instead, as after any other attack it cannot make.
    if ((con::rnd() * 10 > 8 || noSlots) && chooseAttack(f, g, t, h) == Attack::Done) return;
  }
  const int divineLevel = digit(M[7], 3), magicLevel = digit(M[8], 3);
  const auto& square = st.F[f.fightSquare.x][f.fightSquare.y];
  const bool spellsBarred = (f.surpriseState == 2 && whole(st.S[kSSurpriseNoSpells]) == 1) ||
                            whole(square[kPlaneSquare]) % 100 == kSquareAntiMagic;
  for (int i = 0; i < kRestartBound; ++i) {
    int best = 0, bestValue = 0;
    if (!spellsBarred) {
      for (int k = 1; k < scenario::kSpells; ++k) {
        const int v = spellValue(st, k, divineLevel, magicLevel);
        if (v > bestValue && monsterCanCast(f, g, m, k)) {
          best = k;
          bestValue = v;
        }
      }
    }
    int a = whole(M[1]) % 100 * (whole(M[2]) % 100) / 2 + whole(M[3]) % 100;
    a = a * digit(M[1], 2) / 2;
    int factor = 1;
    if (M[7] > 9999) ++factor;
    if (M[8] > 9999) ++factor;
    if (digit(M[10], 2) > 0) factor += 2;
    const double attackValue = static_cast<double>(a) * factor;
    const bool noBreath = (2 * attackValue > 3 * breath && con::rnd() * 10 > 4) || breath < 1;
    if (!noBreath && (2 * breath > bestValue ||
                      (5 * breath > bestValue && (con::rnd() * 10 > 7 || h[kHHp] == h[kHMaxHp])))) {
      h[kHAction] = kMonBreath;
      return;
    }
    if (best == 0 || attackValue > 2.0 * bestValue) {
      if (chooseAttack(f, g, t, h) == Attack::Done) return;
      continue;  // a back-rank monster looks again for a spell or its breath
    }
    h[kHSpell] = static_cast<float>(best);
    h[kHAction] = whole(st.W[best][3]) > 1 ? kMonSpell : static_cast<float>(drawTarget(f) * 10 + kMonSpell);
    return;
  }
  h[kHAction] = kMonNothing;
}

}  // namespace

bool monsterCanCast(const Fight& f, int g, int m, int k) {
  if (!validSpell(k)) return false;
  const State& st = f.st;
  const auto& h = f.H[g][m];
  const int e = k <= 40 ? kHDivineSlots : kHMagicSlots;
  if (whole(st.S[kSSpellUse]) == 2) return h[e] >= whole(st.W[k][1]) / 1000;
  const int level = digit(st.W[k][1], 0);
  if (level < 1) return false;
  if (level <= 4) return digit(h[e], level - 1) >= 1;
  if (level <= 8) return digit(h[e + 1], level - 5) >= 1;
  return digit(h[e + 1], 4) >= 1;
}

bool spendMonsterSpell(Fight& f, int g, int m, int k) {
  if (!monsterCanCast(f, g, m, k)) return false;
  auto& h = f.H[g][m];
  const int e = k <= 40 ? kHDivineSlots : kHMagicSlots;
  if (whole(f.st.S[kSSpellUse]) == 2) {
    h[e] = std::max(0.0f, h[e] - static_cast<float>(whole(f.st.W[k][1]) / 1000));
    return true;
  }
  static const float place[4] = {1, 10, 100, 1000};
  const int level = digit(f.st.W[k][1], 0);
  if (level <= 4) h[e] -= place[level - 1];
  else if (level <= 8) h[e + 1] -= place[level - 5];
  else h[e + 1] -= 10000;
  return true;
}

void monsterTactics(Fight& f) {
  for (int g = 0; g < kGroups; ++g) {
    const int t = groupMonster(f, g);
    if (f.MS[g] < 0 || t < 0) continue;
    f.monsterTargetCursor = 1;
    for (int m = 0; m < kGroupSize; ++m) {
      const auto& h = f.H[g][m];
      if (h[kHHp] < 1 || h[kHHeld] != 0) continue;
      decide(f, g, m, t);
    }
  }
  if (f.surpriseState == 2) f.surpriseState = 0;
}

}  // namespace player::combat
