// The round in initiative order (the countdown), the party's direct combat, the
// monsters' attacks, the end of the round, the victory and the ways out of a fight.
#include <string>

#include "player/combat/common.h"
#include "player/combat/chest.h"
#include "player/spells/spells.h"
#include "player/spells/spm.h"

namespace player::combat {

namespace {

constexpr int kStatusCanAct = 12000;  // above: dead, spirit or lost

// Both skills are digits of one class field: 10010 has the two of them.
bool hasCombatSkill(const State& st, int k) { return st.L[k][0] > 9999; }
bool hasThiefSkill(const State& st, int k) { return digit(st.L[k][0], 1) == 1; }

// ---- party direct combat -----------------------------------------------------------------

// The first hit's critical test; true when it kills outright.
bool criticalHit(const State& st, int c) {
  const int level = levelOf(st, c);
  // The division drops the remainder: level 45 gives 5 + 2 = 7.
  const double base = 5 + level / 20;
  const int alignment = alignmentOf(st, c);
  double multiplier = 3;
  bool tested = false;
  for (int j = 1; j <= itemSlots(st); ++j) {
    const double x = st.C[c][13 + j];
    const int i = slotItem(x);
    if (digit(x, 3) != 0 && restrictionExcludes(alignment, digit(st.I[i][0], 1))) continue;
    multiplier = 2;
    if (st.I[i][6] > 9999) {
      tested = true;
      break;
    }
  }
  const int k = classOf(st, c);
  if (!tested) {
    // Without an item that brings critical hits, only a class with both skills can land one.
    if (!(hasCombatSkill(st, k) && hasThiefSkill(st, k))) return false;
  } else {
    multiplier = 2;
  }
  const double chance = base * multiplier / 2;
  return con::rnd() * 100 <= chance;
}

void bookKill(Fight& f, int c, int g, int m) {
  State& st = f.st;
  const int t = groupMonster(f, g);
  con::printAt(26, 14, groupName(f, g) + " は倒れた");
  st.C[c][7] += 1;
  // Monster records store experience less 30000, so a stored -29900 is worth 100. The sum waits in
  // ZT(1) until the victory shares it out.
  st.ZT[1] = addCapped32(st.ZT[1], static_cast<int64_t>(st.M[t][0]) + 30000);
  f.kills[g] += 1;
  // Zero is what later target checks and the compaction take for a fallen monster; MK must drop
  // with it, as the end of the round counts groups by MK.
  f.H[g][m][kHHp] = 0;
  f.MK[g] = std::max(0.0f, f.MK[g] - 1);
}

void partyDirectCombat(Fight& f, int s) {
  State& st = f.st;
  const int c = memberRow(st, s + 1);
  const int target = whole(st.A[s][kATarget]);
  // The target packs group and monster: 23 is monster 3 of group 2.
  const int g = target / 10, m = target % 10;
  if (g < 0 || g >= kGroups || m < 0 || m >= kGroupSize || f.H[g][m][kHHp] < 1 || groupMonster(f, g) < 0)
    return;  // the target is gone: the member loses the round, its action stays
  const int t = groupMonster(f, g);
  con::color(5);
  con::printAt(24, 8, st.CX[c] + " は " + groupName(f, g) + " を");
  const int count = partyAttackCount(st, s, c);
  const int hitValue = partyHitValue(f, s, c, g, m);
  const int w = itemAt(st.A[s][kAWeapon]);
  const int k = classOf(st, c);
  // Bare hands roll one die of 2 sides, or of 8 for a class with both skills.
  int diceCount = 1, sides = 2, bonus = 0;
  if (w >= 1) {
    diceCount = pair(st.I[w][4], 0);
    sides = pair(st.I[w][4], 2);
    bonus = pair(st.I[w][5], 2);
  } else if (hasCombatSkill(st, k) && hasThiefSkill(st, k)) {
    sides = 8;
  }
  const int armourField = pair(st.M[t][3], 2);
  const int type = whole(st.M[t][1]) / 1000;
  const bool doubling = !restrictionExcludes(alignmentOf(st, c), digit(st.I[w][0], 1)) &&
                        protectsAgainst(st, w, type);
  int hits = 0;
  int64_t total = 0;
  bool tested = false, critical = false;
  for (int a = 0; a < count; ++a) {
    // An armour field of 0 makes the monster impossible to hit, whatever the hit value.
    if (armourField == 0) continue;
    const int r = static_cast<int>(con::rnd() * 100 + 1);
    // Rolls 1-5 hit and 96-100 miss regardless of the hit value, so neither side of the odds is
    // ever certain.
    const bool hit = r <= 95 && (r < 6 || r <= hitValue);
    if (!hit) continue;
    if (!tested) {
      // The critical test is made once, on the first blow that lands. Success ends the attack at
      // once, since the kill needs no damage.
      tested = true;
      if (criticalHit(st, c)) {
        critical = true;
        break;
      }
    }
    ++hits;
    int64_t damage = bonus + whole64(st.A[s][kADamageBonus]) + dice(diceCount, sides);
    // Doubling comes before the armour rule, and the order matters: 10 against a field of 60 gives
    // 20 - 10 = 10, while cutting first would leave 0.
    if (doubling) damage *= 2;
    damage = partyArmourCut(st, damage, armourField);
    total += damage;
  }
  if (critical) {
    con::printAt(24, 10, "攻撃して致命傷を与えた");
    bookKill(f, c, g, m);
  } else {
    // A held monster takes double the sum, after the armour has been taken off each hit.
    if (f.H[g][m][kHHeld] > 0) total *= 2;
    con::printAt(26, 10, numberText(count) + " 回攻撃して");
    if (hits == 0) {
      con::printAt(30, 12, "はずれた !");
    } else {
      con::printAt(28, 12, numberText(static_cast<double>(total)) + " のダメージを与えた");
      const double hp = f.H[g][m][kHHp] - static_cast<double>(total);
      f.H[g][m][kHHp] = static_cast<float>(std::max(hp, -1.0));
      if (hp <= 0) bookKill(f, c, g, m);
    }
  }
  TMWAIT(st);
  con::color(6);
  // Clearing the action is what ends the member's turn; its initiative still satisfies the test at
  // every lower count, so it would otherwise act again.
  st.A[s][kAAction] = 0;
}

// ---- monster attack --------------------------------------------------------------------------

void clearAttackLine() {
  con::printAt(24, 14, blanks(45));
  // The cursor is left at the start of the blanked line because the callers write their message
  // with a plain print.
  con::locate(24, 14);
  con::color(3);
}

void monsterAttack(Fight& f, int g, int m, int slot) {
  State& st = f.st;
  const int t = groupMonster(f, g);
  const int s = slot - 1;
  const int c = memberRow(st, slot);
  auto& rec = st.C[c];
  // A member already dead, a spirit or lost is not struck again: a lost member must
  // never be turned back into a dead one.
  if (rec[kCStatus] > kStatusCanAct) return;
  const auto& M = st.M[t];
  int drained = 0;
  bool poison = false, paralysis = false, stone = false, pauseDone = false;
  con::color(3);
  con::printAt(24, 8, groupName(f, g) + " は " + st.CX[c] + " を");
  const int n = monsterAttackCount(st, t);
  const int hitValue = monsterHitValue(st, t, s, c);
  int hits = 0;
  int64_t total = 0;
  for (int k = 1; k <= n; ++k) {
    const int r = static_cast<int>(con::rnd() * 100) + 1;
    // The same margins as for the party: 1-5 hits, 96-100 misses.
    if (r > 95 || !(r < 6 || r <= hitValue)) continue;
    ++hits;
    // Each attack reads its own three fields: attack 1 uses fields 1-3, attack 6 uses 16-18. This
    // is why the attack count must stop at 6, as field 19 holds the pictures.
    int64_t damage = pair(M[3 * k], 0) + dice(pair(M[3 * k - 1], 0), pair(M[3 * k - 2], 0));
    damage = monsterArmourCut(st, damage, whole(st.A[s][kAArmour] - rec[kCAcBonus]));
    total += damage;
  }
  if (hits == 0) {
    con::printAt(26, 10, numberText(n) + " 回攻撃して");
    con::printAt(30, 12, "はずれた !");
    TMWAIT(st);
    con::color(6);
    return;
  }
  const int level = whole(M[2]) / 100;
  bool critical = false;
  // One seal digit switches off every special effect of the blow, the critical hit included; plain
  // damage remains.
  if (digit(f.H[g][m][kHSeals], 1) != 1) {
    const double base = st.TT[kTTAbilityMax] * 2 + 5;
    // A member unable to act resists with 0. The drain alone is tested against a single ability
    // and a range three times smaller than that of the poison, paralysis and stone.
    const double resist = ableToAct(rec[kCStatus]) ? 2.0 * st.A[s][kAAbility + 1] + st.A[s][kAAbility + 6] : 0;
    if (digit(M[10], 2) > 0 && st.A[s][kAAbility + 6] < con::rnd() * base) drained = digit(M[10], 2);
    if (M[5] > 9999 && resist < con::rnd() * base * 3) poison = true;
    if (digit(M[10], 3) > 0 && resist < con::rnd() * base * 3) paralysis = true;
    if (M[7] > 9999 && resist < con::rnd() * base * 3) stone = true;
    // The monster's level is its percentage for a critical hit. Hit points go to 0 here, and the
    // death itself is settled further down.
    if (M[8] > 9999 && level > con::rnd() * 100) {
      con::printAt(24, 10, "攻撃して致命傷を与えた");
      rec[kCHp] = 0;
      critical = true;
    }
  }
  if (!critical) {
    // Items cancel effects already rolled, before any of them is applied. Paralysis has no item
    // against it in this loop.
    for (int k = 1; k <= itemSlots(st); ++k) {
      const double code = rec[13 + k];
      if (code == 0) continue;
      const auto& item = st.I[slotItem(code)];
      if (item[7] > 9999) drained = 0;
      if (digit(item[7], 2) == 1) poison = false;
      if (item[8] > 9999) stone = false;
    }
    con::printAt(26, 10, numberText(n) + " 回攻撃して");
    con::printAt(28, 12, numberText(static_cast<double>(total)) + " のダメージを与えた");
    rec[kCHp] = static_cast<float>(std::max<double>(rec[kCHp] - static_cast<double>(total), -1e9));
  }
  bool toHpColumn = true;
  bool lostNow = false;
  if (drained > 0) {
    clearAttackLine();
    con::print(st.CX[c] + " はレベルを " + numberText(drained) + " 下げられた");
    TMWAIT(st);
    const int now = levelOf(st, c);
    // The drain stops at the member's level, so the level reaches 0 at the lowest.
    if (drained > now) drained = now;
    rec[kCFloorLevel] -= static_cast<float>(drained);
    // Only the level falls now; the matching experience is taken after the fight, from this count.
    st.A[s][kALostLevels] += static_cast<float>(drained);
    const int f17 = whole(st.L[classOf(st, c)][17]);
    const int v = levelOf(st, c);
    int64_t loss;
    // Two rules for the lost hit points: one roll of the class die, or a fresh maximum rolled for
    // the new level and compared with the old one.
    if (whole(st.S[kSHpGrowth]) == 0) {
      loss = static_cast<int64_t>(con::rnd() * (f17 % 10)) + 1;
    } else {
      int64_t r = digit(f17, 1) + static_cast<int64_t>(digit(f17, 2) * con::rnd() + 0.999);
      for (int i = 1; i < v; ++i) r += static_cast<int64_t>(con::rnd() * (f17 % 10)) + 1;
      loss = whole64(rec[kCMaxHp]) - r;
    }
    // A fresh roll can beat the old maximum: 40 against a rolled 43 gives -3, which still costs 1.
    if (loss < 1) loss = 1;
    // The maximum never falls below 1, and the hit points fall with it.
    const int64_t max = whole64(rec[kCMaxHp]);
    const int64_t newMax = std::max<int64_t>(1, max - loss);
    // The hit points fall by what the maximum really lost: a maximum of 5 with a loss of 8 stops
    // at 1, so 4 are taken.
    rec[kCHp] -= static_cast<float>(max - newMax);
    rec[kCMaxHp] = static_cast<float>(newMax);
    st.TT[kTTRow] = static_cast<float>(c);
    st.TT[kTTSpmMode] = 1;
    st.TT[kTTLevel] = static_cast<float>(v);
    SPM(st);
    // Level 0 means the member is lost. The flag then keeps the death test below from overwriting
    // that status with plain dead.
    if (v == 0) {
      st.A[s][kAAction] = 0;
      rec[kCHp] = 0;
      st.ZC[c][kZCExperience] = 0;
      rec[kCStatus] = kStatusLost;
      clearAttackLine();
      con::print(st.CX[c] + " は消失した !");
      pauseDone = false;
      lostNow = true;
    }
  }
  if (!lostNow && rec[kCHp] < 1) {
    rec[kCHp] = 0;
    rec[kCStatus] = kStatusDead;
    st.A[s][kAAction] = 0;
    clearAttackLine();
    con::print(st.CX[c] + " は死んだ");
    pauseDone = false;
    toHpColumn = false;  // the column keeps its number until the panel is drawn again
  } else if (!lostNow) {
    if (poison) {
      clearAttackLine();
      con::print(st.CX[c] + " は毒に侵された");
      // Poison is the thousands digit and paralysis the hundreds, so each can be set without
      // disturbing the other: 1 becomes 1001, then 1101.
      setDigit(rec[kCStatus], 3, 1);
      pauseDone = true;
      TMWAIT(st);
    }
    if (paralysis) {
      clearAttackLine();
      con::print(st.CX[c] + " は麻痺した");
      st.A[s][kAAction] = 0;
      setDigit(rec[kCStatus], 2, 1);
      pauseDone = true;
      TMWAIT(st);
    }
    if (stone) {
      clearAttackLine();
      con::print(st.CX[c] + " は石化した");
      st.A[s][kAAction] = 0;
      // The remainder keeps a poison or paralysis set just above: 1001 turns into 11001.
      rec[kCStatus] = static_cast<float>(whole(rec[kCStatus]) % 10000 + 10000);
      pauseDone = false;
    }
  }
  if (toHpColumn) {
    con::color(6);
    con::printAt(55, 15 + slot, fieldText(rec[kCHp], 4));
  }
  // The last message gets its pause here unless it has already had one.
  if (!pauseDone) TMWAIT(st);
  con::color(6);
}

}  // namespace

Step turnOrder(Fight& f) {
  State& st = f.st;
  ++f.rounds;
  const int size = partySize(st);
  // In a swamp those who fight or use an item lose 3 to 5 points of initiative; one pushed below 1
  // gets no turn this round.
  if (f.swampFight == 1) {
    for (int s = 0; s < size; ++s) {
      const int a = whole(st.A[s][kAAction]) % 10;
      if (a == kActFight || a == kActItem) f.AT[0][s] -= static_cast<float>(3 + static_cast<int>(con::rnd() * 3));
    }
  }
  // The count at the round's start is kept apart from MK, which changes as monsters fall; calls
  // for help need it to find a free record.
  for (int g = 0; g < kGroups; ++g) {
    f.MKO[g][0] = f.MK[g];
    f.MKO[g][1] = 0;
  }
  for (int count = 100; count >= 1; --count) {
    con::color(7);
    con::printAt(60, 6, numberText(count));
    con::color(6);
    // After a failed escape the party sits out the whole countdown while the monsters act.
    if (f.escapeFailed != 1) {
      for (int s = 0; s < size; ++s) {
        const int a = whole(st.A[s][kAAction]) % 10;
        // A member acts at the first count its initiative reaches, so a value above 100 acts at
        // 100. On an equal count the party goes before the monsters.
        if (a == 0 || f.AT[0][s] < count) continue;
        // Ability is tested again at every count, since a member may have been struck down since
        // choosing. Guarding and escaping take no turn here.
        if (!ableToAct(st.C[memberRow(st, s + 1)][kCStatus]) || a > 4) continue;
        clearMessageArea();
        bool ended = false;
        switch (a) {
          case kActFight: partyDirectCombat(f, s); break;
          case kActSpell: ended = partyCastSpell(f, s); break;
          case kActDispel: partyDispel(f, s); break;
          case kActItem: ended = partyUseItem(f, s); break;
          default: break;
        }
        if (ended) {
          f.lost = false;
          return Step::Aftermath;  // a spell or an item ended the fight: losses settled, then out
        }
      }
    }
    for (int g = 0; g < kGroups; ++g) {
      if (f.MS[g] < 0 || groupMonster(f, g) < 0) continue;
      for (int m = 0; m < kGroupSize; ++m) {
        // Monsters act on the exact count, so their initiative has to stay within 1-100 to come
        // up.
        if (f.AT[g + 1][m] != count) continue;
        const auto& h = f.H[g][m];
        // Above 1 the held monster neither acts nor tries to wake; at exactly 1 its turn goes to
        // the waking test.
        if (h[kHHp] < 1 || h[kHHeld] > 1) continue;
        clearMessageArea();
        if (h[kHHeld] == 1) {
          wakingTest(f, g, m);
          continue;
        }
        const int n = whole(h[kHAction]) / 10;
        const int a = whole(h[kHAction]) % 10;
        // Attack and stare use this number to index the party, so a target outside it forfeits the
        // turn.
        if ((a == kMonAttack || a == kMonStare) && (n < 1 || n > size)) continue;
        switch (a) {
          case kMonAttack: monsterAttack(f, g, m, n); break;
          case kMonSpell: castMonsterSpell(f, g, m); break;
          case kMonBreath: breatheOnParty(f, g, m); break;
          case kMonHelp: callForHelp(f, g, m); break;
          case kMonFlee: monsterFlight(f, g, m); break;
          case kMonStare: monsterStare(f, g, m); break;
          default: break;
        }
      }
    }
  }
  clearMessageArea();
  return Step::RoundEnd;
}

// ---- end of round -------------------------------------------------------------------------------

void compactGroups(Fight& f) {
  using Record = std::array<float, kRecordFields>;
  // Survivors move to the front of each group in their old order, leaving zeroed records behind
  // them. New arrivals depend on this, as they are placed by count.
  for (int g = 0; g < kGroups; ++g) {
    if (f.MS[g] < 0) continue;
    std::array<Record, kGroupSize> kept{};
    int n = 0;
    for (const auto& rec : f.H[g])
      if (rec[kHHp] > 0) kept[n++] = rec;
    f.H[g] = kept;
  }
  int n = 0;
  // Groups are moved down over the empty ones. The target index never exceeds the source, so no
  // group is overwritten before it has been moved.
  for (int g = 0; g < kGroups; ++g) {
    if (f.MK[g] <= 0) continue;
    if (n != g) {
      f.MS[n] = f.MS[g];
      f.ML[n] = f.ML[g];
      f.MK[n] = f.MK[g];
      f.H[n] = f.H[g];
    }
    ++n;
  }
  // The old copies of moved groups must go: with groups 0 and 2 alive, 2 now stands at 1 and would
  // otherwise appear twice.
  for (int g = n; g < kGroups; ++g) {
    f.MS[g] = -1;
    f.ML[g] = 0;
    f.MK[g] = 0;
    f.H[g] = {};
  }
  for (int g = 0; g < kGroups; ++g)
    if (f.MK[g] < 1) f.MS[g] = -1;
}

Step roundEnd(Fight& f) {
  State& st = f.st;
  clearMessageArea();
  compactGroups(f);
  if (whole(st.S[kSWeaponRanges]) != 0) {
    for (int g = 0; g < kGroups - 1; ++g) {
      if (f.MS[g] < 0 || f.MS[g + 1] < 0) continue;
      const double r = con::rnd();
      const int a = groupMonster(f, g), b = groupMonster(f, g + 1);
      if (a < 0 || b < 0) continue;
      // About seven times in ten a front group with a non-zero range digit changes places with the
      // one behind, unless that one's digit is 1. A group that fell back is compared again on the
      // next pass and can fall further.
      if (r * 10 <= 7 && digit(st.M[a][15], 3) != 0 && digit(st.M[b][15], 3) != 1) {
        // The four parts of a group belong together and have to change places as one.
        std::swap(f.MS[g], f.MS[g + 1]);
        std::swap(f.ML[g], f.ML[g + 1]);
        std::swap(f.MK[g], f.MK[g + 1]);
        std::swap(f.H[g], f.H[g + 1]);
      }
    }
  }
  for (int p = 1; p <= partySize(st); ++p) {
    const int c = memberRow(st, p);
    const auto& a = st.A[p - 1];
    const double r = con::rnd();
    // The tens digit marks sleep, so waking takes 10 off: 1011 becomes 1001. Abilities of 12 and
    // 10 with a maximum of 18 give 46 against a draw up to 180.
    if (a[kAAbility + 1] * 3 + a[kAAbility + 6] > r * (st.TT[kTTAbilityMax] * 10) && digit(st.C[c][kCStatus], 1) == 1)
      st.C[c][kCStatus] -= 10;
  }
  CCHEC(st);
  CCHEC4(st);
  CCHEC2(st);
  for (int p = 1; p <= partySize(st); ++p) {
    const int c = memberRow(st, p);
    if (ableToAct(st.C[c][kCStatus])) continue;
    // The thousands of these effects name the caster's row, and the effect ends when that member
    // can no longer act. The test for 0 is needed because row 0 would otherwise match an effect
    // that is not running.
    if (whole(st.P[kPLight]) / 1000 == c && st.P[kPLight] != 0) st.P[kPLight] = 0;
    if (whole(st.P[kPProtection]) / 1000 == c && st.P[kPProtection] != 0) {
      st.P[kPProtection] = 0;
      // The protection covers the whole party, so its armour bonus is taken from each member and
      // not just from the caster.
      for (int q = 1; q <= partySize(st); ++q) st.C[memberRow(st, q)][kCAcBonus] = 0;
    }
    if (whole(st.P[kPIdentify]) / 1000 == c && st.P[kPIdentify] != 0) st.P[kPIdentify] = 0;
  }
  // Only a gain from the items is the round's; their drain is taken by the step upkeep.
  // The dead gain nothing.
  for (int p = 1; p <= partySize(st); ++p) {
    const int c = memberRow(st, p);
    const double gain = st.A[p - 1][kAItemHp];
    if (gain <= 0 || st.C[c][kCStatus] > kStatusCanAct) continue;
    // Healing from items stops at the maximum.
    st.C[c][kCHp] = std::min(st.C[c][kCHp] + static_cast<float>(gain), st.C[c][kCMaxHp]);
  }
  // The fight goes on while a member could still act: able, or only asleep, with hit
  // points. Nobody else can ever take a turn, so without one the fight is lost.
  bool goesOn = false;
  for (int p = 1; p <= partySize(st); ++p) {
    const int c = memberRow(st, p);
    const int v = statusOf(st, c);
    if ((v < 100 || v == 1001) && st.C[c][kCHp] >= 1) goesOn = true;
  }
  if (!goesOn) {
    f.lost = true;
    return Step::Aftermath;
  }
  con::fillBox(1, 1, 135, 270, 0);
  con::fillBox(510, 1, 638, 270, 0);
  for (int g = 0; g < kGroups; ++g)
    if (f.MK[g] > 0) return Step::RoundStart;
  return Step::Victory;
}

// ---- victory and the ways out --------------------------------------------------------------------

Step victory(Fight& f) {
  State& st = f.st;
  con::fillBox(140, 14, 500, 93, 0);
  // Only a value of exactly 1 ends with the fight; any other value stays in force.
  if (st.P[kPLevitation] == 1) st.P[kPLevitation] = 0;
  if (st.P[kPInvisible] == 1) st.P[kPInvisible] = 0;
  for (int s = 0; s < kPartySlots; ++s) st.A[s][kASealed] = 0;
  blankRows(0, 0, 14, 80);
  for (int p = 1; p <= partySize(st); ++p) {
    auto& rec = st.C[memberRow(st, p)];
    // Sleepers wake before the victors are counted, so they share in the experience.
    if (rec[kCStatus] == 11) rec[kCStatus] = 1;
    if (rec[kCStatus] == 1011) rec[kCStatus] = 1001;
    if (rec[7] > 30001) rec[7] = 30001;
  }
  CCHEC4(st);
  CCHEC2(st);
  f.victorCount = 0;
  for (int p = 1; p <= partySize(st); ++p)
    if (ableToAct(st.C[memberRow(st, p)][kCStatus])) ++f.victorCount;
  // A fight in which no monster ever stood (its group rolled none) is won without
  // anything to win: no experience, no chest, no gold and no prize of the square.
  const int paidTo = f.monstersMet ? f.victorCount : 0;
  if (paidTo > 0) {
    // The share is rounded down and the remainder is lost: 1000 among 3 gives 333 each. The test
    // above rules out a division by 0.
    const int64_t share = static_cast<int64_t>(st.ZT[1]) / f.victorCount;
    con::color(6);
    con::printAt(28, 9, "パーティーのメンバーは");
    con::printAt(26, 11, "それぞれ " + numberText(static_cast<double>(share)) + " の経験値を得た");
    for (int p = 1; p <= partySize(st); ++p) {
      const int c = memberRow(st, p);
      if (ableToAct(st.C[c][kCStatus]))
        st.ZC[c][kZCExperience] = addToCounter(st.ZC[c][kZCExperience], share);
    }
    TMWAIT(st);
  }
  if (whole(st.P[kPIdentify]) % 1000 == 1) st.P[kPIdentify] = 0;
  // The once-only monster stays beaten once its fight is won, prize or none.
  const int kind = whole(st.TT[14]);
  // The floor is checked first because it picks a roster row: the mark for floor 3 is kept in row
  // 2.
  if (kind == kEncounterSquare && f.fightFloor >= 1 && f.fightFloor <= scenario::kFloors) {
    const auto [x, y] = f.fightSquare;
    if (whole(st.F[x][y][kPlaneSquare]) % 100 == kSquareOnceMonster)
      setDigit(st.C[f.fightFloor - 1][kCOnceBeaten], 4, 1);
  }
  ChestOutcome chest;
  if (!f.monstersMet) st.TT[26] = 0;  // an alarm that brought no monster calls none again
  if (paidTo > 0) {
    if (f.treasureChest) {
      f.treasureChest(f);
    } else {
      // The chest takes the fight's square and prizes now, before any trap runs.
      const ChestInput in = chestInputAtVictory(st, kind, f.victorCount, whole(f.TK[0]) / 100);
      chest = openTreasureChest(st, in);
    }
  }
  if (!chest.fightFloorLoaded) f.floorLeft = true;
  // The aftermath reads this outcome to decide whether the room is cleared, so it is reset unless
  // the party is in town.
  if (!chest.sentToTown) st.TT[kTTOutcome] = kOutcomeNone;
  if (whole(st.TT[26]) == 1) {
    f.encounterClass = 3;
    return Step::FollowUp;
  }
  return Step::Aftermath;
}

void settleLevelLosses(Fight& f) {
  State& st = f.st;
  blankRows(0, 7, 15, 80);
  for (int p = 1; p <= partySize(st); ++p) {
    const int s = p - 1;
    const int c = memberRow(st, p);
    con::printAt(24, 10, blanks(50));
    con::printAt(24, 12, blanks(45));
    // The count holds two numbers: the levels lost below 1000, and above it those that cannot be
    // restored. 2003 means three levels lost, two of them for good.
    const int lost = whole(st.A[s][kALostLevels]);
    if (lost == 0) continue;
    con::printAt(24, 10, st.CX[c] + " は " + numberText(lost % 1000) + " レベル分の経験値を失った");
    TMWAIT(st);
    levelStartExperience(st, c);
    // A member left without a level is lost, and its count is not reduced any more.
    if (levelOf(st, c) < 1) {
      st.C[c][kCStatus] = kStatusLost;
      continue;
    }
    // What remains is the number of levels that can still be restored: 2003 leaves 1.
    st.A[s][kALostLevels] = static_cast<float>(lost % 1000 - lost / 1000);
  }
  CCHEC4(st);
  CCHEC2(st);
}

Step aftermath(Fight& f) {
  settleLevelLosses(f);
  // The room marking belongs to the square of the fight: not after an escape (the
  // party stands elsewhere), a lost fight or an end by a spell or an item.
  const int outcome = whole(f.st.TT[kTTOutcome]);
  if (f.escaped || f.lost || f.floorLeft || outcome == kOutcomeScattered || outcome == kOutcomeTown)
    return Step::Close;
  return Step::RoomClearing;
}

Step roomClearing(Fight& f) {
  State& st = f.st;
  // The square the fight was fought on: a chest's teleport may have moved the party
  // elsewhere on the same floor since.
  const auto [x, y] = f.fightSquare;
  auto& sq = st.F[x][y];
  // A beaten returning monster is taken off the square before the room is cleared from it. The
  // wall planes keep their last two digits, so 1302 becomes 2.
  if (whole(sq[kPlaneSquare]) % 100 == kSquareReturningMonster) {
    sq[kPlaneSquare] = 0;
    sq[kPlaneWest] = static_cast<float>(whole(sq[kPlaneWest]) % 100);
    sq[kPlaneSouth] = static_cast<float>(whole(sq[kPlaneSouth]) % 100);
    sq[kPlaneRoom] = kRoomGuarded;
  }
  scenario::clearRoomFrom(st.F, {x, y});
  return Step::Close;
}

Step closeFight(Fight& f) {
  State& st = f.st;
  CCHEC3(st);
  for (int p = 1; p <= partySize(st); ++p) {
    const int c = memberRow(st, p);
    // Level drains may have lowered the maximum, so the column is written again, as far as the
    // screen has rows.
    if (15 + p < con::kRows) con::printAt(61, 15 + p, numberText(st.C[c][kCMaxHp]));
  }
  endCombat(st);
  return Step::Leave;
}

// ---- the rules ------------------------------------------------------------------------------------

int partyAttackCount(const State& st, int s, int c) {
  int negative = 0, positive = 0;
  // Gains and losses are summed apart because they enter the count at different places. An item
  // stores its extra plus 50: 53 means +3, 48 means -2.
  for (int field : {kABoots, kAWeapon, kAWeapon + 1, kAWeapon + 2, kAWeapon + 3, kAWeapon + 4, kAWeapon + 5}) {
    const int extra = pair(st.I[itemAt(st.A[s][field])][6], 2) - 50;
    if (extra < 0) negative += extra;
    else positive += extra;
  }
  const int k = classOf(st, c);
  int step = whole(st.S[kSGrowth]) / 100;
  // At level 23 a step of 5 gives 23 / 5 + 1 = 5 attacks; a class without the combat skill has a
  // step of 50 and gets 1.
  if (step == 0) step = 5;
  if (!hasCombatSkill(st, k)) step *= 10;
  int count = levelOf(st, c) / step + 1;
  int maximum = whole(st.S[kSAttacksWeight]) / 100;
  if (maximum == 0) maximum = 10;
  // The gains are a minimum and are not added, and the losses come off after the cap. 5 attacks
  // with +7, -2 and a maximum of 10 become 7, then 5.
  if (count < positive) count = positive;
  if (count > maximum) count = maximum;
  count += negative;
  return std::max(count, 1);
}

int partyHitValue(const Fight& f, int s, int c, int g, int m) {
  const State& st = f.st;
  const int t = groupMonster(f, g);
  const int k = classOf(st, c);
  // A negative penalty helps: a held monster is 20 easier to hit, which just offsets the swamp.
  int penalty = f.swampFight == 1 ? 20 : 0;
  if (hasCombatSkill(st, k)) penalty -= 5;
  if (f.H[g][m][kHHeld] > 0) penalty -= 20;
  // From rule 2 on, the record's armour is ignored and the level stands in for it: level 12 gives
  // 5 - 6 = -1.
  const int armour = whole(st.S[kSAcRule]) < 2 ? whole(f.H[g][m][kHArmour]) : 5 - (t >= 0 ? whole(st.M[t][2]) / 100 : 0) / 2;
  // Level 10 against armour 4, with ability 14, a bonus of 3 and no penalty, gives 70 + 8 + 3 =
  // 81.
  return 5 * (levelOf(st, c) + armour) + 2 * (whole(st.A[s][kAAbility]) - 10) + whole(st.A[s][kAHitBonus]) - penalty;
}

int64_t partyArmourCut(const State& st, int64_t damage, int armourField) {
  // Rule 1 and fields above 69 leave the damage whole. A field of 60 takes 10 off each hit, and a
  // hit can end at 0 but not heal.
  if (whole(st.S[kSAcRule]) == 1 || armourField > 69) return damage;
  return std::max<int64_t>(0, damage + armourField - 70);
}

int monsterAttackCount(const State& st, int t) { return std::min(digit(st.M[t][1], 2), 6); }

int monsterHitValue(const State& st, int t, int s, int c) {
  int guard = whole(st.A[s][kAAction]) == kActGuard ? 10 : 0;
  // A member unable to act is 20 easier to hit, guarding makes it 10 harder.
  if (!ableToAct(st.C[c][kCStatus])) guard -= 20;
  // A lower shown armour protects better: a level 8 monster against a shown 4 gets 5 * (8 + 4) =
  // 60. Under rule 2 a level 10 member has defence 0, which gives 40.
  const int defence = whole(st.S[kSAcRule]) < 2 ? whole(st.C[c][kCAcBonus] - st.A[s][kAArmour])
                                                 : levelOf(st, c) / 2 - 5;
  return 5 * (whole(st.M[t][2]) / 100 - defence) - guard;
}

int64_t monsterArmourCut(const State& st, int64_t damage, int shownArmour) {
  // A shown armour of 10 or more takes nothing off. At -2 a hit of 20 loses 12 and leaves 8.
  if (whole(st.S[kSAcRule]) == 1 || shownArmour > 9) return damage;
  return std::max<int64_t>(0, damage + shownArmour - 10);
}

}  // namespace player::combat
