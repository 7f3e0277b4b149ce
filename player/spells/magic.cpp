// The magic list's effect kinds: element damage and annihilation, death, disabling and
// the removal of special abilities, the armour, weapon and spell-protection spells,
// teleport, levitation and invisibility, and location.
#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "player/combat/tables.h"
#include "player/routines.h"
#include "player/spells/cast.h"

namespace player::spell {

namespace {

double rnd() { return con::rnd(); }

// The added 1 keeps a halved hit from reaching 0: 9 becomes 5 and 1 stays 1.
int halved(int d) { return d / 2 + 1; }
int raised(int d) { return whole(d * 1.2); }
// Multiplies before dividing so that less is lost to integer division: 10 becomes 6. A hit of 1
// becomes 0.
int twoThirds(int d) { return d * 2 / 3; }

// The group's number is held inside the monster table, so a negative number yields record 0
// instead of reading outside it. The pointer refers into the state and is not a copy.
const float* monsterRecord(const State& st, int g) {
  const int n = std::clamp(whole(combat::fightOf(st).MS[g]), 0, scenario::kMonsters - 1);
  return st.M[n].data();
}

// ---- kinds 1-4: element damage --------------------------------------------------------
int radiationAbility(const State& st, int c, int which) {
  // Each ability is a two-digit half of a packed field. An unlisted selector gives 0, and with it
  // a damage of 0.
  switch (which) {
    case 1: return pair(st.C[c][10], 2);
    case 2: return pair(st.C[c][11], 2);
    case 3: return pair(st.C[c][11], 0);
    case 4: return pair(st.C[c][13], 2);
    default: return 0;  // the editor offers no other ability
  }
}

void elementDamage(Cast& x) {
  State& st = x.st;
  const int k = x.k;
  // Above 190 the targets are the party's members, otherwise the monster groups. Inside the walk i
  // is the party slot and c the row of the member's record.
  if (x.mode() > 190) {
    hostileWalk(x, 18000, [&](int i, int c) {
      clearCombatMessageLine();
      con::color(3);
      int d = damageRoll(x.w(4), x.w(5));
      // A resistance of 30 wins against about 30 draws in 100. Winning cuts the damage to two
      // thirds and skips the equipment, so the two reductions do not add up.
      if (memberSpellResistance(st, i) > rnd() * 100) {
        d = twoThirds(d);
      } else {
        // The items act one after another on the running damage, so they compound: two fire items
        // bring 90 points of kind 1 down to 60 and then 40. An item with both flags applies both
        // factors. Kinds 3 and 4 pass through unchanged.
        for (int j = 1; j <= itemSlots(st); ++j) {
          const float code = st.C[c][13 + j];
          if (digit(code, 3) == 0) continue;
          const int item = slotItem(code);
          const bool fire = st.I[item][15] > 9999;
          const bool ice = digit(st.I[item][7], 1) == 1;
          if (k == 1 && fire) d = twoThirds(d);
          if (k == 2 && fire) d = raised(d);
          if (k == 1 && ice) d = raised(d);
          if (k == 2 && ice) d = twoThirds(d);
        }
      }
      // The loss is capped at the hit points left, so they stop at 0: with 5 left, a hit of 9
      // takes 5. The message still names the full damage.
      st.C[c][kCHp] -= static_cast<float>(std::min(d, whole(st.C[c][kCHp])));
      con::locate(24, 10);
      con::print(memberName(st, c) + " は " + num(d) + " のダメージ");
      pause(st);
      if (st.C[c][kCHp] < 1) {
        st.C[c][kCStatus] = kStatusDead;
        con::printAt(24, 12, blanks(30));
        con::locate(24, 12);
        con::print(memberName(st, c) + " は死んだ");
        pause(st);
      }
    });
    return;
  }
  monsterWalk(
      x,
      [&](int g, int m) {
        clearCombatMessageLine();
        if (combat::monsterEvades(st, g, m)) {
          showMonsterResisted(st, g);
        } else {
          const float* rec = monsterRecord(st, g);
          int d;
          if (k == 4) {
            // Kind 4 scales with the caster: level times ability times the spell's percentage.
            // Level 10, ability 15 and 200 percent give 300. The product is formed in 64 bits and
            // cut to 9999 before it is narrowed.
            const int64_t level = whole(st.C[x.c0][kCFloorLevel]) % 1000;
            const int64_t v = level * radiationAbility(st, x.c0, x.w(4)) * x.w(5) / 100;
            d = static_cast<int>(std::min<int64_t>(v, 9999));
          } else {
            d = damageRoll(x.w(4), x.w(5));
            const bool fire = rec[9] > 9999;
            const bool ice = rec[10] > 9999;
            // These tests are independent. A monster with both flags has kind 1 halved by the
            // first and then raised by the second, while kind 3 is halved only if both flags are
            // set.
            if (k == 1 && fire) d = halved(d);
            if (k == 2 && ice) d = halved(d);
            if (k == 1 && ice) d = raised(d);
            if (k == 2 && fire) d = raised(d);
            if (k == 3 && fire && ice) d = halved(d);
          }
          con::locate(24, 10);
          con::color(5);
          con::printLine(monsterName(st, g) + " は " + num(d) + " のダメージ");
          // Damage equal to the remaining hit points already kills. In that case the hit points
          // are not reduced here; creditKill takes over the monster.
          if (d < combat::fightOf(st).H[g][m][1]) {
            combat::fightOf(st).H[g][m][1] -= static_cast<float>(d);
          } else {
            con::locate(26, 12);
            con::printLine(monsterName(st, g) + " は倒れた");
            creditKill(st, g, m, x.c0);
          }
        }
        pause(st);
        clearCombatMessageArea(x);
      },
      [&](int) {
        con::locate(24, 12);
        con::printLine(blanks(45));
      });
}

// ---- kind 5: annihilation ---------------------------------------------------------------
void annihilation(Cast& x) {
  State& st = x.st;
  const int how = x.w(4);
  monsterWalk(x, [&](int g, int m) {
    clearCombatMessageLine();
    const float* rec = monsterRecord(st, g);
    bool resisted = false;
    if (how == 1) {
      // Mode 1 strikes one monster category, the thousands part of rec[1], and everything else
      // resists. Within the category the resistance is drawn against 200, so a value of 50 holds
      // about one time in four.
      resisted = combat::fightOf(st).H[g][m][11] > rnd() * 200 || whole(rec[1] / 1000) != x.w(5);
    } else if (how == 2) {
      // Mode 2 has no draw: a monster resists exactly when the hundreds part of rec[2] exceeds the
      // spell's limit.
      resisted = whole(rec[2] / 100) > x.w(5);
    } else {
      resisted = true;  // no other mode exists
    }
    if (resisted) {
      showMonsterResisted(st, g);
    } else {
      con::locate(26, 10);
      con::color(5);
      con::printLine(monsterName(st, g) + " は消滅した");
      creditKill(st, g, m, x.c0);
    }
    pause(st);
  });
}

// ---- kinds 6, 7 and 8 -------------------------------------------------------------------
void kill(Cast& x) {
  State& st = x.st;
  monsterWalk(x, [&](int g, int m) {
    clearCombatMessageLine();
    // The spell's parameter names the category that is immune, the reverse of annihilation's mode
    // 1. The tests run from the certain to the drawn, and each is skipped once the monster has
    // resisted.
    bool resisted = whole(monsterRecord(st, g)[1] / 1000) == x.w(4);
    if (!resisted) resisted = combat::monsterEvades(st, g, m);
    if (!resisted) {
      // The cap of 20 holds the last resistance at 3 * 20 + 30 = 90 percent, so a monster of any
      // level can still be killed.
      const int l = std::min(monsterLevelResistance(st, g, x.c0), 20);
      resisted = 3 * l + 30 > rnd() * 100;
    }
    if (resisted) {
      showMonsterResisted(st, g);
    } else {
      con::print(monsterName(st, g) + " は倒れた");
      creditKill(st, g, m, x.c0);
    }
    pause(st);
  });
}

// Choices 1 to 3 are the state itself: sleep, paralysis or petrification. Choice 4 draws one of
// the first two and choice 5 one of all three.
int drawState(int choice) {
  if (choice < 4) return choice;
  return whole(rnd() * (choice - 2)) + 1;
}

void changeState(Cast& x) {
  State& st = x.st;
  const int choice = x.w(4);
  if (x.mode() > 180) {
    // A return inside the walk's function ends the work on this member only; the walk itself is
    // left to hostileWalk.
    hostileWalk(x, kStatusDeadOrWorse, [&](int i, int c) {
      clearCombatMessageLine();
      con::color(3);
      if (memberSpellResistance(st, i) > rnd() * 100) {
        showMemberResisted(st, i);
        return;
      }
      // The level part is capped at 55, so the second resistance tops out at 95 percent and the
      // spell keeps a small chance against any member.
      const int v = std::min(memberLevelResistance(st, i, x.gc), 55);
      if (v + 40 > rnd() * 100) {
        showMemberResisted(st, i);
        return;
      }
      const int state = drawState(choice);
      const int code = whole(st.C[c][kCStatus]);
      if (state == 1) {
        // Sleep replaces the last two digits of the status code and keeps the rest: 100 becomes
        // 111, so a paralysed member stays paralysed.
        st.C[c][kCStatus] = static_cast<float>(code / 100 * 100 + 11);
        con::print(memberName(st, c) + " は眠ってしまった");
      } else if (state == 2) {
        // Paralysis sets the hundreds digit to 1 and keeps the digits on both sides: 11 becomes
        // 111.
        st.C[c][kCStatus] = static_cast<float>(code / 1000 * 1000 + 100 + code % 100);
        con::print(memberName(st, c) + " は麻痺してしまった");
      } else {
        // Petrification sets the ten-thousands digit to 1 and keeps the four digits below it: 111
        // becomes 10111.
        st.C[c][kCStatus] = static_cast<float>(code % 10000 + 10000);
        con::print(memberName(st, c) + " は石化してしまった");
      }
      pause(st);
    });
    return;
  }
  monsterWalk(x, [&](int g, int m) {
    clearCombatMessageLine();
    bool resisted = combat::monsterEvades(st, g, m);
    int state = 0;
    if (!resisted) {
      state = drawState(choice);
      // Immunity to sleep can be tested only after the state is drawn, and it does not protect
      // against the other two states.
      resisted = state == 1 && monsterRecord(st, g)[11] > 9999;
    }
    if (!resisted) {
      // The chance of success is (20 - l) times the spell's strength in 1000: with l = 10 and
      // strength 50 it is about one half. Capping l at 18 leaves a factor of at least 2.
      const int l = std::min(monsterLevelResistance(st, g, x.c0), 18);
      resisted = (20 - l) * x.w(5) < rnd() * 1000;
    }
    if (resisted) {
      showMonsterResisted(st, g);
    } else if (state == 1) {
      combat::fightOf(st).H[g][m][2] = 1;
      con::print(monsterName(st, g) + " は眠ってしまった");
    } else {
      // Paralysis and petrification store the same value for a monster; they differ in the message
      // alone.
      combat::fightOf(st).H[g][m][2] = 2;
      con::print(monsterName(st, g) + (state == 2 ? " は麻痺してしまった" : " は石化してしまった"));
    }
    pause(st);
  });
}

void removeSpecials(Cast& x) {
  State& st = x.st;
  const int w = x.w(4);
  monsterWalk(x, [&](int g, int m) {
    clearCombatMessageLine();
    bool resisted = combat::monsterEvades(st, g, m);
    if (!resisted) {
      // With l capped at 20 the resistance reaches at most 2 * 20 + 30 = 70 percent.
      const int l = std::min(monsterLevelResistance(st, g, x.c0), 20);
      resisted = 2 * l + 30 > rnd() * 100;
    }
    if (resisted) {
      showMonsterResisted(st, g);
    } else {
      float& h3 = combat::fightOf(st).H[g][m][3];
      // Seven choices cover three digits: 1 to 3 set one each, 4 sets the first two, 5 the first
      // and third, 6 the last two and 7 all three. Digit 0 of the same number is left alone; the
      // miracle that seals monsters sets that one.
      if (w == 1 || w == 4 || w == 5 || w == 7) scenario::setDigit(h3, 1, 1);
      if (w == 2 || w == 4 || w > 5) scenario::setDigit(h3, 2, 1);
      if (w == 3 || w > 4) scenario::setDigit(h3, 3, 1);
      con::print(monsterName(st, g) + " は特殊能力を封じられた");
    }
    pause(st);
  });
}

// ---- kinds 9, 12 and 13 -----------------------------------------------------------------
void raiseEnemyArmour(Cast& x) {
  State& st = x.st;
  if (x.mode() > 190) {
    hostileWalk(x, INT32_MAX, [&](int i, int c) {
      clearCombatMessageLine();
      con::color(3);
      // Resistance is drawn against 400 here, not 100, so a value of 40 helps only about one time
      // in ten.
      if (memberSpellResistance(st, i) > rnd() * 400) {
        showMemberResisted(st, i);
        return;
      }
      con::print(memberName(st, c) + " はＡＣを上昇させられた");
      pause(st);
      // The change goes into the slot's working row, i - 1, and not into the member's record at
      // row c. A higher armour value is worse, so the spell adds to it.
      st.A[i - 1][kAArmour] += static_cast<float>(x.w(4));
    });
    return;
  }
  monsterWalk(x, [&](int g, int m) {
    clearCombatMessageLine();
    // A monster's resistance is drawn against 500, weaker still than a member's.
    if (combat::fightOf(st).H[g][m][11] > rnd() * 500) {
      showMonsterResisted(st, g);
    } else {
      con::print(monsterName(st, g) + " はＡＣを上昇させられた");
      combat::fightOf(st).H[g][m][9] += static_cast<float>(x.w(4));
    }
    pause(st);
  });
}

void weaponPower(Cast& x) {
  State& st = x.st;
  friendlyWalk(x, [&](int i, int c) {
    clearCombatMessageLine();
    con::print(memberName(st, c) + " は攻撃ダメージが増した");
    pause(st);
    // Adds to the slot's bonus without a limit, so repeated casts accumulate.
    st.A[i - 1][kADamageBonus] += static_cast<float>(x.w(4));
  });
}

void spellProtection(Cast& x) {
  State& st = x.st;
  friendlyWalk(x, [&](int i, int c) {
    clearCombatMessageLine();
    con::print(memberName(st, c) + " は呪文への抵抗力が増した");
    pause(st);
    // The limit is tested before the addition: 79 rises to 99, while 80 stays. Starting from 0,
    // four casts have an effect.
    if (st.A[i - 1][kAResist] < 80) st.A[i - 1][kAResist] += 20;
  });
}

// ---- kind 14: teleport -------------------------------------------------------------------

// Whether a member of alignment a may not enter a floor of restriction code r.
bool barredBy(int a, int r) {
  // Read by restriction code, 1 to 3 admit a single alignment, 1, 2 or 3 respectively, and 4 to 6
  // shut out a single one: 4 bars alignment 3, 5 bars 1 and 6 bars 2. An alignment outside 1 to 3
  // is not barred.
  switch (a) {
    case 1: return r == 2 || r == 3 || r == 5;
    case 2: return r == 1 || r == 3 || r == 6;
    case 3: return r == 1 || r == 2 || r == 4;
    default: return false;
  }
}

// Whether the party may teleport onto floor n (1-15): no ban, nobody barred.
bool floorOpen(const State& st, int n) {
  if (n < 1 || n > scenario::kFloors) return false;
  // Restriction 0 skips the party check. With any other code one barred member is enough to close
  // the floor to the whole party.
  const int r = whole(st.TL[n - 1][kTLAlignment]);
  if (r != 0) {
    for (int i = 1; i <= partySize(st); ++i) {
      if (barredBy(digit(st.C[memberRow(st, i)][kCType], 2), r)) return false;
    }
  }
  return whole(st.TL[n - 1][kTLNoTeleportIn]) != 1;
}

// Calls the installed floor reader, or does nothing when none is set. Both callers store the new
// position before they call it.
void loadFloor(State& st) {
  if (st.floorReader) st.floorReader(st);
}

// Reports the failure and touches nothing else; callers use it before any position has been
// changed.
void teleportFailed(State& st) {
  con::locate(24, 12);
  con::printLine("移動に失敗した");
  pause(st);
}

// One typed answer, asked again at the same place until it lies in lo..hi.
int ask(const char* question, int lo, int hi, bool (*accept)(double, int, int)) {
  for (;;) {
    con::locate(21, 18);
    const double v = answerValue(con::inputNumberText(question));
    // The range is tested on the number as typed and the fraction is dropped afterwards, toward
    // zero: 2.7 becomes 2.
    if (accept(v, lo, hi)) return static_cast<int>(v);
  }
}

bool inRange(double v, int lo, int hi) { return v >= lo && v <= hi; }

void teleportQuestions(Cast& x) {
  State& st = x.st;
  con::color(6);
  con::printAt(27, 20, "-14  -  15");
  // Up is counted toward the surface, so it is subtracted from the floor number: from floor 3, an
  // answer of 2 leads to floor 1 and -2 to floor 5.
  const int up = ask("何階上に移動しますか ?  ", -14, 15, inRange);
  con::printAt(27, 20, "-19  -  19");
  const int east = ask("東にどれだけ移動しますか ?  ", -19, 19, inRange);
  int north;
  // This question has its own loop because its answer can also end the spell: zero in all three
  // directions leaves without moving or setting an outcome.
  for (;;) {
    con::locate(21, 18);
    const double v = answerValue(con::inputNumberText("北にどれだけ移動しますか ?  "));
    if (up == 0 && east == 0 && v == 0) return;
    if (inRange(v, -19, 19)) {
      north = static_cast<int>(v);
      break;
    }
  }
  const int sq = whole(st.P[kPSquare]);
  // A square is stored as x * 100 + y, so 512 is x 5 and y 12; both must stay within 0 to 19.
  const int tx = sq / 100 + east;
  const int ty = sq % 100 + north;
  // Checked before the floor is looked at, so a target outside the square grid ends the cast with
  // no change of floor, even on the way to the surface.
  if (tx < 0 || tx > 19 || ty < 0 || ty > 19) {
    st.TT[kTTCastMode] = kOutcomeOffFloor;
    return;
  }
  if (up != 0) {
    const int floor = whole(st.P[kPPosition]) / 100;
    const int d = floor - up;
    // Floor 0 is the surface and calls KIKAN alone; a negative number also records that the party
    // came out above the ground.
    if (d < 1) {
      KIKAN(st);
      if (d < 0) st.TT[kTTCastMode] = kOutcomeAboveGround;
      return;
    }
    if (d > whole(st.S[kSFloors]) || d > scenario::kFloors) {
      st.TT[kTTCastMode] = kOutcomeOffFloor;
      return;
    }
    if (!floorOpen(st, d)) {
      teleportFailed(st);
      return;
    }
    // The place being left is recorded as the previous one while the new floor loads. After the
    // square is set, both previous fields are overwritten with the new place.
    st.P[kPPrevPosition] = st.P[kPPosition];
    st.P[kPPrevSquare] = st.P[kPSquare];
    st.P[kPPosition] = static_cast<float>(d * 100 + whole(st.P[kPPosition]) % 100);
    // The flag is 1 only during the load and is taken back directly afterwards.
    st.TT[kTTFloorMsgRow] = 1;
    loadFloor(st);
    st.TT[kTTFloorMsgRow] = 0;
  }
  // The square's code is not looked at: a party sent into rock meets it on leaving
  // the camp.
  st.P[kPSquare] = static_cast<float>(tx * 100 + ty);
  // Previous and current place are made equal, so nothing that compares or returns to the previous
  // place leads back to where the party stood before the jump.
  st.P[kPPrevSquare] = st.P[kPSquare];
  st.P[kPPrevPosition] = st.P[kPPosition];
  st.TT[kTTCastMode] = kOutcomeMoved;
}

bool rock(const State& st, int x, int y) { return whole(st.F[x][y][kPlaneSquare]) % 100 == kSquareRock; }

void randomTeleport(Cast& x) {
  State& st = x.st;
  // The search starts at the current floor and goes toward floor 1, so the party stays where it is
  // if that floor is open and never lands on a higher floor number. If every floor down to 1 is
  // closed, the spell fails and the party has not moved.
  const int current = std::min(whole(st.P[kPPosition]) / 100, scenario::kFloors);
  int n = current;
  while (n >= 1 && !floorOpen(st, n)) --n;
  if (n < 1) {
    teleportFailed(st);
    return;
  }
  st.P[kPPrevPosition] = st.P[kPPosition];
  st.P[kPPrevSquare] = st.P[kPSquare];
  st.P[kPPosition] = static_cast<float>(n * 100 + whole(st.P[kPPosition]) % 100);
  // The floor has to be loaded before the scan below, since rock reads the squares of the floor
  // held in the state.
  if (n != current) loadFloor(st);
  // A fight's teleport never ends in rock: rock squares are drawn again. Only a floor
  // made of nothing but rock leaves the first draw standing.
  bool open = false;
  // The scan stops at the first square that is not rock. It makes sure the redraw below can end:
  // without one such square the draw would repeat forever.
  for (int i = 0; i < 20 && !open; ++i)
    for (int j = 0; j < 20 && !open; ++j) open = !rock(st, i, j);
  int tx, ty;
  do {
    tx = whole(rnd() * 20);
    ty = whole(rnd() * 20);
  } while (open && rock(st, tx, ty));
  st.P[kPSquare] = static_cast<float>(tx * 100 + ty);
  st.P[kPPrevSquare] = st.P[kPSquare];
  st.P[kPPrevPosition] = st.P[kPPosition];
  st.TT[kTTCastMode] = kOutcomeScattered;
}

// ---- kinds 16 and 17 --------------------------------------------------------------------
void specialMovement(Cast& x) {
  const int which = x.w(3);
  // The selector is used as an offset from a field of P, so anything but 1 or 2 must be turned
  // away before the store. The value written is 2 for parameter 2 and 1 for every other.
  if (which < 1 || which > 2) return;
  x.st.P[kPPrevSquare + which] = x.w(4) == 2 ? 2.0f : 1.0f;
}

void location(Cast& x) {
  State& st = x.st;
  st.TT[kTTMapMode] = 0;
  // The plain view, mode 0, is the default. A stronger spell gets its number less one, but only
  // where the floor's location setting is 0; elsewhere it falls back to the plain view.
  if (x.w(3) > 1 && st.FS[kFSLocation] == 0) st.TT[kTTMapMode] = static_cast<float>(x.w(3) - 1);
  if (st.mapViewer) st.mapViewer(st);
}

}  // namespace

void magicEffect(Cast& x) {
  const int k = x.k;
  // Kinds up to 13 need a fight, except kind 11, which also works outside one. This gate must
  // stand before the dispatch, because the combat effects do not check for a fight themselves.
  if (k < 14 && k != 11 && x.mode() < 90) return;
  if (k <= 4) return elementDamage(x);
  switch (k) {
    case 5: return annihilation(x);
    case 6: return kill(x);
    case 7: return changeState(x);
    case 8: return removeSpecials(x);
    case 9: return raiseEnemyArmour(x);
    case 10: return friendlyArmour(x);
    case 11: return friendlyAbility(x);
    case 12: return weaponPower(x);
    case 13: return spellProtection(x);
    // The same kind asks for a destination outside a fight and picks a random square in one.
    case 14: return x.mode() > 90 ? randomTeleport(x) : teleportQuestions(x);
    default: break;
  }
  if (x.mode() > 80) return;  // kinds 16-18 do nothing in a fight
  if (k == 16) return specialMovement(x);
  if (k == 17) return location(x);
}

}  // namespace player::spell
