// The spell routine's frame and what every effect kind shares: the casting
// line, the sealed-caster refusals, the message line helpers, the resistances, the two
// target walks, the kill credits and the common exit.
#include <algorithm>

#include "console/console.h"
#include "player/combat/tables.h"
#include "player/routines.h"
#include "player/spells/cast.h"
#include "player/spells/spells.h"

namespace player {
namespace spell {

void pause(State& st) { TMWAIT(st); }

std::string num(double v) { return scenario::numberText(v); }

void positionMessageLine(const Cast& x) { con::locate(24, x.mode() > 90 ? 10 : 16); }

// The blank text moves the cursor, so the second locate puts it back at the start of the cleared
// field; colour 5 stays set for whatever is printed next.
void clearCombatMessageLine() {
  con::locate(24, 10);
  con::color(5);
  con::printLine(blanks(45));
  con::locate(24, 10);
}

void clearCombatMessageArea(const Cast& x) {
  if (x.mode() <= 90) return;
  for (int row = 8; row <= 14; ++row) con::printAt(9, row, blanks(70));
}

// In combat the whole message block goes; outside it only the casting line's row 14 and the
// message row 16 are blanked.
void spellExit(const Cast& x) {
  if (x.mode() > 90) {
    clearCombatMessageArea(x);
  } else {
    con::printAt(19, 14, blanks(50));
    con::printAt(19, 16, blanks(50));
  }
}

std::string monsterName(const State& st, int g) {
  const int n = whole(combat::fightOf(st).MS[g]);
  if (n < 0 || n >= scenario::kMonsters) return {};
  return st.MX[n][whole(combat::fightOf(st).ML[g]) == 1 ? 1 : 0];
}

std::string memberName(const State& st, int c) {
  return (c >= 0 && c < scenario::kRoster) ? st.CX[c] : std::string();
}

void showMonsterResisted(const State& st, int g) {
  con::printLine(monsterName(st, g) + " は呪文に抵抗した");
}

// Waits after the message itself, whereas showMonsterResisted returns at once and leaves any wait
// to its caller.
void showMemberResisted(State& st, int slot) {
  con::printLine(memberName(st, memberRow(st, slot)) + " は呪文に抵抗した");
  pause(st);
}

// Sums without an upper limit: two items that each carry the digit already give 100. The slot
// counts from 1 for memberRow but from 0 in A, hence slot - 1.
int memberSpellResistance(const State& st, int slot) {
  const int c = memberRow(st, slot);
  int r = 0;
  for (int j = 1; j <= itemSlots(st); ++j) {
    const int item = slotItem(st.C[c][13 + j]);
    if (item != 0 && digit(st.I[item][7], 3) == 1) r += 50;
  }
  // A member unable to act loses this share but keeps what his items give.
  if (ableToAct(st.C[c][kCStatus])) r += whole(st.A[slot - 1][kAResist]);
  return r;
}

int monsterLevel(const State& st, int g) {
  const int n = whole(combat::fightOf(st).MS[g]);
  if (n < 0 || n >= scenario::kMonsters) return 0;
  return whole(st.M[n][2] / 100);
}

// A level 10 monster against a level 14 caster gives 2 x 10 - 14 = 6; against a level 25 caster
// the -5 becomes 0.
int monsterLevelResistance(const State& st, int g, int c0) {
  const int r = 2 * monsterLevel(st, g) - whole(st.C[c0][kCFloorLevel]) % 1000;
  return std::max(r, 0);
}

// Level 10 and vitality 15 against a level 12 monster give 3 x (20 - 12) + 2 x 5 = 34. Vitality
// below 10 lowers the result, though never under 0.
int memberLevelResistance(const State& st, int slot, int gc) {
  const int c = memberRow(st, slot);
  const int level = whole(st.C[c][kCFloorLevel]) % 1000;
  const int vitality = pair(st.C[c][kCAbilities], 2);
  const int r = 3 * (2 * level - monsterLevel(st, gc)) + 2 * (vitality - 10);
  return std::max(r, 0);
}

// The target is group x 10 + place, so 23 is place 3 of group 2. Range 1 takes that one place,
// range 2 its group, 3 and above every group. The optional group callback runs before the group's
// places, even if none of them is then visited.
void monsterWalk(const Cast& x, const std::function<void(int, int)>& fn,
                 const std::function<void(int)>& group) {
  const State& st = x.st;
  const int range = x.range();
  for (int g = 0; g < kGroups; ++g) {
    if (combat::fightOf(st).MS[g] < 0) continue;
    if (range < 3 && g != x.t / 10) continue;
    if (group) group(g);
    for (int m = 0; m < kGroupSize; ++m) {
      // Read afresh at each place, so a monster that fn has already killed further on in the walk
      // is passed over.
      if (combat::fightOf(st).H[g][m][1] < 1) continue;
      if (range == 1 && m != x.t % 10) continue;
      fn(g, m);
    }
  }
}

// The target here is a roster row, and any range below 3 means that one member. Status is not
// tested, so fn must itself decide what to do with a member who is dead or disabled.
void friendlyWalk(const Cast& x, const std::function<void(int, int)>& fn) {
  const int size = partySize(x.st);
  const int range = x.range();
  for (int i = 1; i <= size; ++i) {
    const int c = memberRow(x.st, i);
    if (range < 3 && c != x.t) continue;
    fn(i, c);
  }
}

// Unlike in friendlyWalk, the target is a party slot, so with range 1 a target of 0 reaches
// nobody. Range 2 already covers the whole party.
void hostileWalk(const Cast& x, int statusLimit, const std::function<void(int, int)>& fn) {
  const int size = partySize(x.st);
  const int range = x.range();
  for (int i = 1; i <= size; ++i) {
    const int c = memberRow(x.st, i);
    if (range == 1 && i != x.t) continue;
    if (x.st.C[c][kCStatus] > statusLimit) continue;
    fn(i, c);
  }
}

// Call it once per kill: it does not test whether the monster was already down, and each call
// moves the counters again.
void creditKill(State& st, int g, int m, int c0) {
  combat::fightOf(st).H[g][m][1] = 0;
  st.C[c0][7] += 1;
  const int n = whole(combat::fightOf(st).MS[g]);
  if (n >= 0 && n < scenario::kMonsters) {
    // Added in 64 bits and then clamped, because the running total is kept in 32 bits. A stored
    // M(n,0) of -29900 adds 100.
    const int64_t pool = int64_t{st.ZT[1]} + whole64(st.M[n][0]) + 30000;
    st.ZT[1] = static_cast<int32_t>(std::clamp<int64_t>(pool, INT32_MIN, INT32_MAX));
  }
  combat::fightOf(st).TK[g] += 1;
  combat::fightOf(st).MK[g] = std::max(combat::fightOf(st).MK[g] - 1, 0.0f);
}

// A draw of 0.5 on 6 sides counts as 4; with n of 0 or less the total is 0.
int damageRoll(int sides, int n) {
  int total = 0;
  for (int d = 0; d < n; ++d) total += whole(con::rnd() * sides + 1);
  return total;
}

namespace {

// The kinds a monster has steps for; any other kind does nothing for a monster.
bool monsterKind(int s, int k) {
  // The two lists number their kinds separately, so kind 1 passes for a magic spell but not for a
  // divine one.
  if (s <= 40) return k >= 6 && k <= 10;
  return k == 1 || k == 2 || k == 3 || k == 7 || k == 9;
}

}  // namespace
}  // namespace spell

void SPL(State& st) {
  using namespace spell;
  Cast x{st};
  const double mode = st.TT[kTTCastMode];
  if (mode > 90) {
    for (int row = 8; row <= 14; ++row) con::printAt(9, row, blanks(70));
  }
  // Drops the casting mode: 7, 107 and 207 all give spell 7. The mode itself is still needed below
  // to tell the casters apart.
  x.s = whole(mode) % 100;
  if (x.s < 1 || x.s > 80) return;
  x.k = whole(st.W[x.s][2]);
  const int code = whole(st.TT[kTTCaster]);
  // For a member, 1203 is roster row 12 with target 3; for a monster, 2104 is place 2 of group 1
  // aiming at party slot 4.
  x.t = code % 100;
  const bool monster = mode >= kCastByMonster;
  if (!monster) {
    x.c0 = std::clamp(code / 100, 0, scenario::kRoster - 1);
  } else {
    x.gc = (code / 100) % 10;
    x.mc = code / 1000;
    if (x.gc < 0 || x.gc >= kGroups || x.mc < 0 || x.mc >= kGroupSize) return;
  }
  int slot = 0;  // the caster's party slot, counted from 0
  // 180 is the highest member value, 100 + spell 80. The slot is needed because the seal flag is
  // kept by party slot, not by roster row.
  if (mode <= 180) {
    for (int i = 1; i <= partySize(st); ++i) {
      if (memberRow(st, i) == x.c0) {
        slot = i - 1;
        break;
      }
    }
  }

  con::locate(24, mode > 90 ? 8 : 14);
  con::color(monster ? 3 : 5);
  con::print((monster ? monsterName(st, x.gc) : memberName(st, x.c0)) + " は " + st.WX[x.s] + " を唱えた");
  pause(st);

  // Only casting in combat is tested for a seal; the casting line is already on screen, so the
  // refusal reads as its continuation.
  if (mode >= 100 && !monster) {
    if (st.A[slot][kASealed] == 1) {
      con::printAt(24, 11, "しかし呪文は失われている", 3);
      pause(st);
      clearCombatMessageArea(x);
      spellExit(x);
      return;
    }
  } else if (monster) {
    con::locate(24, 11);
    con::color(3);
    const int d = digit(combat::fightOf(st).H[x.gc][x.mc][3], 0);
    if (d == 1 || d == 2) {
      con::print(d == 1 ? "しかし呪文は封じられている" : "しかし呪文は失われている");
      pause(st);
      spellExit(x);
      return;
    }
    // A monster casts only the kinds with monster steps; any other does nothing.
    if (!monsterKind(x.s, x.k)) {
      // Leaves after the casting line, so the player sees the spell named but no effect follows.
      spellExit(x);
      return;
    }
  }

  if (x.s > 40) {
    magicEffect(x);
  } else {
    divineEffect(x);
  }
  spellExit(x);
}

bool magicForbiddenHere(const State& st) {
  if (!partyInDungeon(st)) return false;
  if (st.FS[kFSNoMagic] == 1) return true;
  // The square packs both coordinates: 512 is x 5, y 12. The clamps keep the map lookup inside the
  // floor.
  const int sq = whole(st.P[kPSquare]);
  const int x = std::clamp(sq / 100, 0, scenario::kMapSize - 1);
  const int y = std::clamp(sq % 100, 0, scenario::kMapSize - 1);
  return whole(st.F[x][y][kPlaneSquare]) % 100 == kSquareAntiMagic;
}

void endFightIdentification(State& st) {
  // The last three digits hold the duration, so 1 and 2001 are both cleared while 2002 stays.
  if (whole(st.P[kPIdentify]) % 1000 == 1) st.P[kPIdentify] = 0;
}

}  // namespace player
