// The divine list's effect kinds: healing and cures, protection and boosts, spell
// theft and resistance lowering, damage and life drain, paralysis, death and sealing,
// identification, the return to town, light and the restoration of lost levels.
// Magic kinds 10 and 11 run the kind 3 and kind 4 steps here with their own record.
#include <algorithm>

#include "console/console.h"
#include "player/combat/tables.h"
#include "player/routines.h"
#include "player/spells/cast.h"
#include "player/spells/spm.h"

namespace player::spell {

namespace {

double rnd() { return con::rnd(); }

// Yields 1 for k of 0 or less. The 64-bit result leaves room for the digit sums in spellTheft,
// which asks for powers up to 8.
int64_t pow10(int k) {
  int64_t p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// ---- kind 1: HP recovery ---------------------------------------------------------------
void hpRecovery(Cast& x) {
  State& st = x.st;
  // A fourth field of 99 fills the member up. Otherwise the dice are rolled, W(s,5) dice of W(s,4)
  // sides, and cut to what is missing: at 12 of 20 HP a roll of 11 restores 8.
  friendlyWalk(x, [&](int, int c) {
    const int missing = whole(st.C[c][kCMaxHp]) - whole(st.C[c][kCHp]);
    int amount;
    if (x.w(4) == 99) {
      amount = missing;
    } else {
      amount = std::min(damageRoll(x.w(4), x.w(5)), missing);
    }
    st.C[c][kCHp] += static_cast<float>(amount);
    positionMessageLine(x);
    con::print(blanks(50));
    // Printing the blanks moved the cursor, so the line is positioned again before the message is
    // written over it.
    positionMessageLine(x);
    con::color(5);
    con::print(memberName(st, c) + " は HP が " + num(amount) + " だけ回復した");
    pause(st);
  });
}

// ---- kind 2: status recovery and revival -----------------------------------------------

// The new status code for selectors 1-7, or -1 when the member does not qualify.
int curedStatus(int code, int selector) {
  // The status is read as decimal digits, place 0 being the units. Selectors 1, 2 and 3 clear the
  // thousands, hundreds and ten-thousands digit and keep the rest: 1101 becomes 101 under selector
  // 1 and 1001 under selector 2. Selectors 4 and 5 also set the units to 1, so 1111 becomes 1001
  // under selector 5.
  switch (selector) {
    case 1: return digit(code, 3) == 1 ? code / 10000 * 10000 + code % 1000 : -1;
    case 2: return digit(code, 2) == 1 ? code / 1000 * 1000 + code % 100 : -1;
    case 3: return digit(code, 4) == 1 ? code % 10000 : -1;
    case 4: return digit(code, 1) == 1 ? code / 100 * 100 + 1 : -1;
    case 5: return (digit(code, 2) == 1 || digit(code, 1) == 1) ? code / 1000 * 1000 + 1 : -1;
    case 6: return code > 1 ? 1 : -1;
    case 7: return 1;
    default: return -1;
  }
}

// Lowers one ability pair by 1, never below 0 and never into a neighbouring digit.
void lowerPair(float& element, int place) {
  scenario::setPair(element, place, std::max(pair(element, place) - 1, 0));
}

void removeLostMembers(State& st) {
  // Taking a member out changes the party that the loop is counting through, so each removal
  // breaks off and the scan starts again at slot 1. It ends with the first pass that finds nobody
  // at kStatusLost or above.
  for (bool again = true; again;) {
    again = false;
    for (int i = 1; i <= partySize(st); ++i) {
      const int c = memberRow(st, i);
      if (st.C[c][kCStatus] < kStatusLost) continue;
      st.C[c][kCFloorLevel] = 0;
      st.C[c][kCLeftAt] = 0;
      removePartySlot(st, i);
      again = true;
      break;
    }
  }
}

// Selectors 1 to 7 cure through curedStatus and always succeed on a member who qualifies. Selector
// 8 revives from kStatusDead alone, while 9 and above take everything from kStatusDead to
// kStatusSpirit; both depend on a roll.
void statusRecovery(Cast& x) {
  State& st = x.st;
  const int selector = x.w(4);
  friendlyWalk(x, [&](int i, int c) {
    positionMessageLine(x);
    con::printLine(blanks(50));
    if (x.mode() < 100) {
      con::locate(24, 16);
    } else {
      con::locate(24, 10);
      // From mode 100 on, the reviving selectors do nothing beyond blanking the message line.
      if (selector > 7) return;
    }
    const int code = whole(st.C[c][kCStatus]);
    if (selector < 8) {
      // This test must come before curedStatus, because selector 7 returns 1 for whatever code it
      // is given and would otherwise raise the dead without a roll.
      if (code > kStatusDeadOrWorse) return;
      const int cured = curedStatus(code, selector);
      if (cured < 0) return;
      st.C[c][kCStatus] = static_cast<float>(cured);
      if (selector == 7) st.C[c][kCHp] = st.C[c][kCMaxHp];
      con::color(5);
      con::print(memberName(st, c) + " は回復した");
      pause(st);
      return;
    }
    if (selector == 8 && code != kStatusDead) return;
    if (selector >= 9 && (code > kStatusSpirit || code < kStatusDead)) return;
    const int faith = pair(st.C[x.c0][11], 0);
    const int health = pair(st.C[c][kCAbilities], 0);
    // The caster's value counts double and must be at least 2. With faith 15, health 12 and an
    // ability maximum of 18, 42 is set against a roll below 60, a chance of 70%.
    if (faith > 1 && 2 * faith + health > rnd() * (3 * st.TT[kTTAbilityMax] + 6)) {
      st.C[c][kCHp] = selector == 8 ? 1.0f : st.C[c][kCMaxHp];
      st.C[c][kCStatus] = kStatusNormal;
      // Revival costs a point of ability. The combat value in A, indexed from 0 while slots count
      // from 1, is lowered together with the roster record, so the loss shows without a rebuild of
      // A.
      st.A[i - 1][kAAbility + 1] -= 1;
      float& e = st.C[c][kCAbilities];
      // With either ability of the first couple switched off, the pair at place 2 drops along with
      // the one at place 0.
      if (st.S[4] == 0 || st.S[5] == 0) lowerPair(e, 2);
      lowerPair(e, 0);
      con::color(5);
      con::print(memberName(st, c) + " は回復した");
      pause(st);
    } else {
      con::color(3);
      con::print(memberName(st, c) + " は復活に失敗した !");
      pause(st);
      // A failure moves the member one stage down: the dead become kStatusSpirit, and a member
      // already there becomes kStatusLost.
      st.C[c][kCStatus] = code == kStatusSpirit ? kStatusLost : kStatusSpirit;
    }
  });
  // Left until the walk is over, since removing a slot inside it would disturb the party being
  // walked.
  removeLostMembers(st);
}

// ---- kinds 3 and 4 (and magic 10 and 11) and 5 ------------------------------------------
void protection(Cast& x) {
  State& st = x.st;
  const int amount = x.w(4);
  const bool lasting = x.w(5) == 2;
  // The short form works from mode 100 on, and the lasting form is refused while one is already
  // recorded. The record is tested once, before the walk, so that setting it for the first member
  // does not shut out the others.
  if ((x.mode() < 100 && x.w(5) < 2) || (st.P[kPProtection] > 0 && lasting)) return;
  const int size = partySize(st);
  friendlyWalk(x, [&](int i, int c) {
    if (lasting) {
      if (st.C[c][kCAcBonus] >= amount) return;
      st.C[c][kCAcBonus] = static_cast<float>(amount);
      // Caster row and amount share one number: row 7 with amount 4 is stored as 7004.
      st.P[kPProtection] = static_cast<float>(x.c0 * 1000 + amount);
    } else {
      st.A[i - 1][kAArmour] -= static_cast<float>(amount);
    }
    positionMessageLine(x);
    con::print(blanks(50));
    positionMessageLine(x);
    con::color(5);
    con::print((x.range() == 3 ? std::string("パーティー") : memberName(st, c)) + " は AC が " +
               num(amount) + " 低下した");
    // At range 3 the text names the whole party and is redrawn in place for each member, so the
    // pause is held back to the last slot.
    if (x.range() < 3 || i == size) pause(st);
  });
}

void abilityBoost(Cast& x) {
  State& st = x.st;
  const int n = x.w(5);
  const int a = n - 1;
  // W(s,5) counts abilities from 1, a from 0. Anything outside 0 to 7 would index past the eight
  // abilities in A and N, so it ends the cast here.
  if (a < 0 || a > 7) return;
  const int amount = x.w(4);
  // Abilities are coupled 0 with 1, 2 with 3, 4 with 5 and 6 with 7.
  const int partner = a % 2 == 0 ? a + 1 : a - 1;
  friendlyWalk(x, [&](int i, int c) {
    auto& row = st.A[i - 1];
    row[kABoost + a] += static_cast<float>(amount);
    row[kAAbility + a] += static_cast<float>(amount);
    // The attack value AT follows ability 4 at twice the amount, so a boost of 2 adds 4. Boosting
    // ability 5 has the same effect when S(8) is 0, because ability 4 is then switched off and
    // takes its partner's value.
    if (n == 5 || (n == 6 && st.S[8] == 0)) combat::fightOf(st).AT[0][i - 1] += static_cast<float>(2 * amount);
    // A switched-off partner mirrors the boosted ability, so it has to rise by the same amount to
    // stay equal.
    if (st.S[4 + partner] == 0) {
      row[kABoost + partner] += static_cast<float>(amount);
      row[kAAbility + partner] += static_cast<float>(amount);
    }
    positionMessageLine(x);
    con::print(blanks(50));
    positionMessageLine(x);
    con::color(5);
    con::print(memberName(st, c) + " は " + st.N[a] + "度が " + num(amount) + " だけ増加した");
    pause(st);
  });
}

void hitBoost(Cast& x) {
  State& st = x.st;
  friendlyWalk(x, [&](int i, int c) {
    clearCombatMessageLine();
    con::print(memberName(st, c) + " は攻撃の命中率が増した");
    pause(st);
    // Successive casts add up; no earlier bonus is looked for.
    st.A[i - 1][kAHitBonus] += static_cast<float>(x.w(4));
  });
}

// ---- kinds 6 and 7: damage and life drain ------------------------------------------------

// The remainder form: the target keeps r HP (1 when r is above its HP); damage is
// never below 0, so a target at 0 HP is not healed.
int remainderDamage(int hp, int sides) {
  const int r = whole(rnd() * sides + 1);
  // With 30 HP and a roll of 5 the damage is 25 and 5 HP remain. With 3 HP and the same roll the
  // difference is negative, so the damage becomes 2 and 1 HP remains. This form therefore cannot
  // kill.
  int d = hp - r;
  if (d < 0) d = hp - 1;
  return std::max(d, 0);
}

void memberDies(State& st, int c) {
  st.C[c][kCStatus] = kStatusDead;
  con::printAt(24, 12, blanks(30));
  con::locate(24, 12);
  con::print(memberName(st, c) + " は死んだ");
  pause(st);
}

void divineDamage(Cast& x) {
  State& st = x.st;
  const bool remainder = x.w(4) == 99;
  // Above mode 190 a monster is casting and the targets are party members; below that the monsters
  // are walked.
  if (x.mode() > 190) {
    hostileWalk(x, 18000, [&](int i, int c) {
      clearCombatMessageLine();
      con::color(3);
      const int hp = whole(st.C[c][kCHp]);
      int d;
      if (remainder) {
        d = remainderDamage(hp, x.w(5));
      } else {
        d = damageRoll(x.w(4), x.w(5));
        // Resistance cuts the roll to two thirds, rounded down, before the cap at the member's HP.
        // A roll of 20 against 10 HP gives 13 and still kills; capping first would leave the
        // member alive with 6 damage. The remainder form allows no resistance.
        if (memberSpellResistance(st, i) > rnd() * 100) d = d * 2 / 3;
        d = std::min(d, hp);
      }
      st.C[c][kCHp] -= static_cast<float>(d);
      con::locate(24, 10);
      con::print(memberName(st, c) + " は " + num(d) + " のダメージ");
      if (st.C[c][kCHp] < 1) memberDies(st, c);
      pause(st);
    });
    return;
  }
  monsterWalk(x, [&](int g, int m) {
    con::printAt(24, 12, blanks(40));
    con::printLine();
    clearCombatMessageLine();
    if (combat::monsterEvades(st, g, m)) {
      showMonsterResisted(st, g);
      pause(st);
      clearCombatMessageArea(x);
      return;
    }
    const int hp = whole(combat::fightOf(st).H[g][m][1]);
    const int d = remainder ? remainderDamage(hp, x.w(5)) : damageRoll(x.w(4), x.w(5));
    con::locate(24, 10);
    con::print(monsterName(st, g) + " は " + num(d) + " のダメージ");
    // The damage is not capped here, so the message can show more than the monster had. A fatal
    // hit skips the subtraction because creditKill sets the HP to 0 itself.
    if (d < hp) {
      combat::fightOf(st).H[g][m][1] -= static_cast<float>(d);
    } else {
      con::locate(26, 12);
      con::print(monsterName(st, g) + " は倒れた");
      creditKill(st, g, m, x.c0);
    }
    pause(st);
    clearCombatMessageArea(x);
  });
}

void lifeDrain(Cast& x) {
  State& st = x.st;
  if (x.mode() > 190) {
    hostileWalk(x, 18000, [&](int i, int c) {
      con::printAt(24, 12, blanks(45));
      con::printLine();
      clearCombatMessageLine();
      con::color(3);
      // Unlike the damage spell, a resisted drain does nothing at all: no damage and no HP for the
      // caster.
      if (memberSpellResistance(st, i) > rnd() * 100) {
        con::locate(24, 10);
        showMemberResisted(st, i);
        return;
      }
      const int d = damageRoll(x.w(4), x.w(5));
      st.C[c][kCHp] -= static_cast<float>(std::min(d, whole(st.C[c][kCHp])));
      con::locate(24, 10);
      con::print(memberName(st, c) + " は " + num(d) + " のダメージ");
      if (st.C[c][kCHp] < 1) memberDies(st, c);
      // The caster regains the whole rolled total, not what the member had left.
      float& hp = combat::fightOf(st).H[x.gc][x.mc][1];
      hp = std::min(hp + static_cast<float>(d), combat::fightOf(st).H[x.gc][x.mc][0]);
      con::locate(24, 12);
      con::print(monsterName(st, x.gc) + " はＨＰを回復した");
      pause(st);
    });
    return;
  }
  monsterWalk(x, [&](int g, int m) {
    con::printAt(24, 12, blanks(40));
    con::printLine();
    clearCombatMessageLine();
    if (combat::monsterEvades(st, g, m)) {
      showMonsterResisted(st, g);
      pause(st);
      clearCombatMessageArea(x);
      return;
    }
    const int d = damageRoll(x.w(4), x.w(5));
    con::locate(24, 10);
    con::print(monsterName(st, g) + " は " + num(d) + " のダメージ");
    // Read before creditKill, which zeroes the monster's HP; the amount drained is worked out from
    // this value.
    const int hp = whole(combat::fightOf(st).H[g][m][1]);
    const int a = std::min(d, hp);
    if (a == hp) {
      con::locate(26, 12);
      con::print(monsterName(st, g) + " は倒れた");
      creditKill(st, g, m, x.c0);
    } else {
      combat::fightOf(st).H[g][m][1] -= static_cast<float>(a);
    }
    const int missing = std::max(whole(st.C[x.c0][kCMaxHp]) - whole(st.C[x.c0][kCHp]), 0);
    // A party caster gains no more than the monster really lost, nor more than is missing: a roll
    // of 20 on a monster with 12 HP gives a caster who is 5 short just 5.
    const int gain = std::min(a, missing);
    st.C[x.c0][kCHp] += static_cast<float>(gain);
    con::locate(24, 12);
    con::color(5);
    con::print(memberName(st, x.c0) + " は HP が " + num(gain) + " だけ回復した");
    pause(st);
    pause(st);
    clearCombatMessageArea(x);
  });
}

// ---- kinds 8, 9 and 10: paralysis, death, sealing --------------------------------------
void disable(Cast& x) {
  State& st = x.st;
  const int k = x.k;
  // Sealing counts as a monster's cast above mode 190, paralysis and death already above 180.
  const bool monsterSide = k == 10 ? x.mode() > 190 : x.mode() > 180;
  if (monsterSide) {
    // A member who fails the spell resistance roll gets a second one on level resistance. Cap and
    // addition together limit that chance to 90% for kinds 8 and 9 and to 70% for kind 10, so high
    // levels do not make a member immune.
    const int cap = k == 8 ? 60 : k == 9 ? 50 : 40;
    const int add = k == 9 ? 40 : 30;
    hostileWalk(x, 18000, [&](int i, int c) {
      clearCombatMessageLine();
      con::color(3);
      if (memberSpellResistance(st, i) > rnd() * 100) {
        showMemberResisted(st, i);
        return;
      }
      const int v = std::min(memberLevelResistance(st, i, x.gc), cap);
      if (v + add > rnd() * 100) {
        showMemberResisted(st, i);
        return;
      }
      const int code = whole(st.C[c][kCStatus]);
      if (k == 8) {
        // Puts 1 in the hundreds digit and keeps the others: 1001 becomes 1101. Status recovery
        // with selector 2 reverses it.
        st.C[c][kCStatus] = static_cast<float>(code / 1000 * 1000 + 100 + code % 100);
        con::print(memberName(st, c) + " は麻痺してしまった");
      } else if (k == 9) {
        st.C[c][kCStatus] = kStatusDead;
        st.C[c][kCHp] = 0;
        con::print(memberName(st, c) + " は倒れた");
      } else {
        st.A[i - 1][kASealed] = 1;
        con::print(memberName(st, c) + " は呪文を封じられた");
      }
      pause(st);
      if (k == 9) pause(st);
    });
    return;
  }
  // The caps bound the thresholds worked out below: at most 2 x 25 + 25 = 75 for paralysis, 4 x 13
  // + 43 = 95 for death and 2 x 10 + 20 = 40 for sealing.
  const int cap = k == 8 ? 25 : k == 9 ? 13 : 10;
  monsterWalk(x, [&](int g, int m) {
    clearCombatMessageLine();
    bool resisted = combat::monsterEvades(st, g, m);
    if (!resisted && k == 8) {
      const int n = std::clamp(whole(combat::fightOf(st).MS[g]), 0, scenario::kMonsters - 1);
      // A monster whose M(n,11) is above 9999 shrugs off paralysis 19 times in 20. The number is
      // drawn for every monster that gets this far, whatever its M value.
      const double roll = rnd() * 20;
      resisted = st.M[n][11] > 9999 && roll > 1;
    }
    if (!resisted) {
      const int l = std::min(monsterLevelResistance(st, g, x.c0), cap);
      const int threshold = k == 8 ? 2 * l + 25 : k == 9 ? 4 * l + 43 : 2 * l + 20;
      resisted = threshold > rnd() * 100;
    }
    if (resisted) {
      showMonsterResisted(st, g);
    } else if (k == 8) {
      combat::fightOf(st).H[g][m][2] = 1;
      con::print(monsterName(st, g) + " は麻痺してしまった");
    } else if (k == 9) {
      con::print(monsterName(st, g) + " は倒れた");
      creditKill(st, g, m, x.c0);
    } else {
      float& h3 = combat::fightOf(st).H[g][m][3];
      // Sealing writes 1 into the units digit of H(3) and spell theft writes 2; the other digits
      // stay as they are.
      scenario::setDigit(h3, 0, 1);
      con::print(monsterName(st, g) + " は呪文を封じられた");
    }
    pause(st);
    if (k == 9) clearCombatMessageArea(x);
  });
}

// ---- kinds 11 and 12: spell theft and resistance lowering ---------------------------------
void spellTheft(Cast& x) {
  State& st = x.st;
  monsterWalk(x, [&](int g, int m) {
    clearCombatMessageLine();
    bool resisted = combat::monsterEvades(st, g, m);
    if (!resisted) {
      const int r = std::min(monsterLevelResistance(st, g, x.c0), 25);
      // The level part is capped at 25, so the chance to resist is at most 90%.
      resisted = 2 * r + 40 > rnd() * 100;
    }
    if (resisted) {
      showMonsterResisted(st, g);
      pause(st);
      return;
    }
    con::print(monsterName(st, g) + " から呪文を奪い取った");
    auto& h = combat::fightOf(st).H[g][m];
    // The first pass moves H(4) and H(5) into ZC(2) under the limit ZC(3), the second H(6) and
    // H(7) into ZC(4) under ZC(5).
    for (int j = 0; j < 2; ++j) {
      int32_t& stock = st.ZC[x.c0][2 + 2 * j];
      const int64_t cap = st.ZC[x.c0][3 + 2 * j];
      const int64_t first = whole64(h[4 + 2 * j]);
      const int64_t second = whole64(h[5 + 2 * j]);
      if (!spellPointsMode(st)) {
        int64_t out = 0;
        // Outside spell points mode each decimal digit is a separate count. Places 1 to 4 come
        // from the monster's first field and 5 to 9 from its second. Stock 12, theirs 34 and limit
        // 55 give 45: 2 + 4 is cut to 5, and 1 + 3 stays 4. A limit digit is at most 9, so no sum
        // carries into its neighbour.
        for (int v = 1; v <= 9; ++v) {
          const int mine = static_cast<int>((std::max<int64_t>(stock, 0) / pow10(v - 1)) % 10);
          const int limit = static_cast<int>((std::max<int64_t>(cap, 0) / pow10(v - 1)) % 10);
          const int64_t field = v <= 4 ? first : second;
          const int place = v <= 4 ? v - 1 : v - 5;
          const int theirs = field > 0 ? static_cast<int>((field / pow10(place)) % 10) : 0;
          out += std::min(mine + theirs, limit) * pow10(v - 1);
        }
        stock = static_cast<int32_t>(out);
      } else if (first >= 1) {
        // In points mode the first field is one plain total. It is added in 64 bits and then cut
        // to the limit: 30 + 25 under a limit of 40 gives 40.
        const int64_t sum = int64_t{stock} + first;
        stock = static_cast<int32_t>(std::clamp<int64_t>(std::min(sum, cap), 0, INT32_MAX));
      }
      // The monster loses its whole stock, including whatever the caster had no room for.
      h[4 + 2 * j] = 0;
      h[5 + 2 * j] = 0;
    }
    scenario::setDigit(h[3], 0, 2);
    pause(st);
  });
}

void lowerEvasion(Cast& x) {
  State& st = x.st;
  monsterWalk(x, [&](int g, int m) {
    clearCombatMessageLine();
    con::print(monsterName(st, g) + " は呪文抵抗力を減らされた");
    // No resistance roll is made; the value stops at 0.
    combat::fightOf(st).H[g][m][11] = std::max(combat::fightOf(st).H[g][m][11] - static_cast<float>(x.w(4)), 0.0f);
    pause(st);
  });
}

// ---- kinds 13, 14, 16 and 18 ------------------------------------------------------------------
void identification(Cast& x) {
  if (x.mode() < 90 && x.w(4) == 1) return;
  // Packed like the lasting protection: caster row in the thousands, strength of the spell below.
  x.st.P[kPIdentify] = static_cast<float>(x.c0 * 1000 + x.w(4));
}

void returnToTown(Cast& x) {
  State& st = x.st;
  const int slots = itemSlots(st);
  for (int i = 1; i <= partySize(st); ++i) {
    auto& rec = st.C[memberRow(st, i)];
    for (int j = 1; j <= slots; ++j) {
      // W(s,3) is here the percentage chance of losing an item, rolled per slot. Item slot j lies
      // at record field 13 + j, so the loop below closes the gap and leaves the last slot empty.
      if (!(rnd() * 100 < x.w(3))) continue;
      for (int q = j; q < slots; ++q) rec[13 + q] = rec[14 + q];
      rec[13 + slots] = 0;
    }
  }
  KIKAN(st);
  st.TT[kTTCastMode] = kOutcomeTown;
}

void light(Cast& x) {
  State& st = x.st;
  // The two lights are packed differently. Fields 2, 1 and 300 give a limited light of 21300, with
  // no caster in it; the other kind holds the caster, so row 7 with 2 and 1 gives 7021.
  if (x.w(4) < 500) {
    st.P[kPLimitedLight] = static_cast<float>(x.w(3) * 10000 + x.w(5) * 1000 + x.w(4));
  } else {
    st.P[kPLight] = static_cast<float>(x.c0 * 1000 + x.w(3) * 10 + x.w(5));
  }
}

void restoreLevels(Cast& x) {
  State& st = x.st;
  for (int i = 1; i <= partySize(st); ++i) {
    const int c = memberRow(st, i);
    if (c != x.t) continue;
    positionMessageLine(x);
    float& record = st.A[i - 1][kALostLevels];
    // The record holds two numbers, and the levels still to give back are their difference: 2005
    // gives 5 - 2 = 3. Subtracting those 3 below leaves 2002, which gives 0.
    const int lost = whole(record) % 1000 - whole(record / 1000);
    if (st.C[c][kCStatus] > 18000 || x.mode() > 90 || lost < 1) {
      con::print(memberName(st, c) + " のレベル回復はできなかった");
      pause(st);
      return;
    }
    con::print(memberName(st, c) + " は失ったレベルを回復した");
    pause(st);
    // What is restored leaves the record, so a second cast has nothing more to give.
    record -= static_cast<float>(lost);
    // The level occupies the lower three digits. The cap at 999 keeps it from spilling into the
    // thousands, which are carried over unchanged.
    const int level = std::min(whole(st.C[c][kCFloorLevel]) % 1000 + lost, 999);
    st.C[c][kCFloorLevel] = static_cast<float>(whole(st.C[c][kCFloorLevel]) / 1000 * 1000 + level);
    // This overwrites the casting mode, so mode() returns the new level from here on. The fight
    // test above has to come first.
    st.TT[kTTCastMode] = static_cast<float>(level);

    // SPM takes its inputs from TT, so the caller's row and mode are put aside and restored after
    // the call.
    const float callerRow = st.TT[kTTRow];
    const float callerMode = st.TT[kTTSpmMode];
    st.TT[kTTRow] = static_cast<float>(c);
    st.TT[kTTSpmMode] = 1;
    SPM(st);
    st.TT[kTTRow] = callerRow;
    st.TT[kTTSpmMode] = callerMode;

    const int cls = std::clamp(whole(st.C[c][kCType]) % 100, 0, scenario::kClasses - 1);
    const int v = whole(st.L[cls][17]);
    // HP are rolled afresh for the whole new level. With v = 638 the start is 3 plus a roll of up
    // to 6, and each level from 2 on adds 1 to 8.
    int64_t h = digit(v, 1) + whole(v / 100 * rnd() + 0.999);
    for (int lv = 2; lv <= level; ++lv) h += whole(rnd() * (v % 10) + 1);
    h = std::min<int64_t>(h, 9999);
    // The fresh total matters only as far as it beats the present maximum, and at least 1 is
    // gained: 60 against 47 gives 13, 40 against 47 gives 1. Current HP rise by the same amount,
    // so wounds stay as deep as they were.
    const int64_t gain = std::max<int64_t>(h - whole64(st.C[c][kCMaxHp]), 1);
    st.C[c][kCHp] += static_cast<float>(gain);
    st.C[c][kCMaxHp] += static_cast<float>(gain);
    return;
  }
}

}  // namespace

void divineEffect(Cast& x) {
  const int k = x.k;
  // Kinds 5 to 11 act on fight data such as H and A, so below mode 90 they end here without
  // effect.
  if (x.mode() < 90 && k >= 5 && k <= 11) return;
  switch (k) {
    case 1: hpRecovery(x); break;
    case 2: statusRecovery(x); break;
    case 3: protection(x); break;
    case 4: abilityBoost(x); break;
    case 5: hitBoost(x); break;
    case 6: divineDamage(x); break;
    case 7: lifeDrain(x); break;
    case 8:
    case 9:
    case 10: disable(x); break;
    case 11: spellTheft(x); break;
    case 12: lowerEvasion(x); break;
    case 13: identification(x); break;
    case 14: returnToTown(x); break;
    case 16: light(x); break;
    case 18: restoreLevels(x); break;
    default: break;  // 15 never comes here, 17 is the chest's own
  }
}

// Magic kinds 10 and 11 take these steps with their own record.
void friendlyArmour(Cast& x) { protection(x); }
void friendlyAbility(Cast& x) { abilityBoost(x); }

}  // namespace player::spell
