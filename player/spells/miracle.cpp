// The miracle routine: the party-wide miracles, the one-member miracles with their
// member choice, the ability raises, the class changes and the user's death or loss.
// It prints nothing but its member choice (and the spell-learning message of a class
// change); every branch ends by clearing the miracle area.
#include <algorithm>

#include "console/console.h"
#include "player/combat/tables.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/spells/spells.h"
#include "player/spells/spm.h"

namespace player {

namespace {

constexpr int kMiracleTop = 6, kMiracleBottom = 16;

// Wipes 50 columns from column 19 in each row. MIRACLE calls it after the work, so the branches
// may return early without cleaning up.
void clearMiracleArea() {
  for (int row = kMiracleTop; row <= kMiracleBottom; ++row) con::printAt(19, row, blanks(50));
}

// Clears the area, prints the key line; returns the base row of the member list.
int prepareMemberChoice(const State& st) {
  clearMiracleArea();
  const int size = partySize(st);
  // Larger parties start higher to stay in the cleared rows: 4 members fill rows 11 to 14, 6 fill
  // rows 10 to 15 and 8 fill rows 9 to 16.
  const int base = size < 5 ? 10 : size < 7 ? 9 : 8;
  con::color(6);
  con::printAt(27, 8, "Hit 0 -" + scenario::numberText(size) + "Key");
  return base;
}

// Lists the party (candidates in colour 6, the others greyed) and reads the choice:
// the only candidate at once, 0 when there is none or "0" is typed.
int pickMember(const State& st, int base, const char* prompt, bool (*candidate)(double)) {
  // The result is a party slot, not a record row; callers convert it with memberRow. The candidate
  // test looks at the status alone, both for the colours and again when a key is typed.
  const int size = partySize(st);
  int count = 0, only = 0;
  for (int i = 1; i <= size; ++i) {
    const bool ok = candidate(st.C[memberRow(st, i)][kCStatus]);
    con::printAt(25, base + i, scenario::numberText(i) + "  " + st.CX[memberRow(st, i)], ok ? 6 : 2);
    if (ok) {
      ++count;
      only = i;
    }
  }
  con::color(6);
  if (count == 0) return 0;
  // A single candidate is taken without a key, so there is no chance to answer 0 in that case.
  if (count == 1) return only;
  if (prompt) con::printAt(23, 7, prompt);
  for (;;) {
    const int key = con::waitKey();
    if (key == '0') return 0;
    const int v = key - '0';
    // Keys outside the party and greyed members are ignored and the next key is awaited.
    if (v >= 1 && v <= size && v <= 9 && candidate(st.C[memberRow(st, v)][kCStatus])) return v;
  }
}

bool choosable(double status) { return status <= kStatusDeadOrWorse; }
bool revivable(double status) { return status >= kStatusDead && status <= 29000; }

// The member a one-member kind works on: the preselected slot, or the choice.
int memberFor(State& st, const char* prompt) {
  // A preselected slot is taken without a status test, and one beyond the party gives 0. Callers
  // must treat 0 as nobody and stop.
  const int pre = whole(st.TT[kTTMiracleSlot]);
  if (pre > 0) return pre <= partySize(st) ? pre : 0;
  const int base = prepareMemberChoice(st);
  con::printAt(23, 7, prompt, 6);
  return pickMember(st, base, nullptr, choosable);
}

void allMonstersVanish(State& st) {
  // The caster entry carries the record row times 100, the form in which itemSpellMiracle stores
  // it.
  const int r = std::clamp(whole(st.TT[kTTCaster]) / 100, 0, scenario::kRoster - 1);
  for (int g = 0; g < kGroups; ++g) {
    if (combat::fightOf(st).MS[g] < 0) continue;
    const int n = std::min(whole(combat::fightOf(st).MS[g]), scenario::kMonsters - 1);
    for (int m = 0; m < kGroupSize; ++m) {
      // Monsters already down are passed over, so they are not counted or rewarded a second time.
      if (combat::fightOf(st).H[g][m][1] < 1) continue;
      combat::fightOf(st).H[g][m][1] = 0;
      combat::fightOf(st).H[g][m][8] = 6;
      st.C[r][7] += 1;
      // The sum is formed in 64 bits and clamped, so a full pool stays at the 32-bit limit instead
      // of wrapping round.
      const int64_t pool = int64_t{st.ZT[1]} + whole64(st.M[n][0]) + 30000;
      st.ZT[1] = static_cast<int32_t>(std::clamp<int64_t>(pool, INT32_MIN, INT32_MAX));
    }
  }
  // Cleared for all groups, including those the loop above skipped as empty.
  for (int g = 0; g < kGroups; ++g) combat::fightOf(st).MK[g] = 0;
}

void partyWide(State& st, int kind) {
  const int size = partySize(st);
  for (int i = 1; i <= size; ++i) {
    const int c = memberRow(st, i);
    auto& rec = st.C[c];
    switch (kind) {
      // Lower armour is better, so the bonus is subtracted; it goes to the slot's row, as in the
      // armour spells.
      case 2: st.A[i - 1][kAArmour] -= 20; break;
      case 3:
        if (rec[kCStatus] < kStatusDeadOrWorse) rec[kCStatus] = kStatusNormal;
        break;
      case 4:
        if (rec[kCStatus] < kStatusDeadOrWorse) rec[kCHp] = rec[kCMaxHp];
        break;
      case 5:
        // Each stock is refilled from the capacity beside it, for both lists. Unlike the two cases
        // above, this one has no status test, so dead members are refilled too.
        st.ZC[c][2] = st.ZC[c][3];
        st.ZC[c][4] = st.ZC[c][5];
        break;
      default: break;
    }
  }
}

void sealMonsters(State& st) {
  for (int g = 0; g < kGroups; ++g) {
    if (combat::fightOf(st).MS[g] < 0) continue;
    for (int m = 0; m < kGroupSize; ++m) {
      // Only digit 0 is set, so abilities sealed earlier by removeSpecials in digits 1 to 3 stay
      // sealed.
      if (combat::fightOf(st).H[g][m][1] >= 1) scenario::setDigit(combat::fightOf(st).H[g][m][3], 0, 1);
    }
  }
}

// Always goes through the member choice and does not look at a preselected slot. With one dead
// member that member is revived at once.
void revive(State& st) {
  const int base = prepareMemberChoice(st);
  const int i = pickMember(st, base, "だれを生き返らせますか ?", revivable);
  if (i == 0) return;
  for (int row = 7; row <= 16; ++row) con::printAt(19, row, blanks(50));
  // The row is resolved once through the slot; a revived member has normal status and a single hit
  // point, not the maximum.
  auto& rec = st.C[memberRow(st, i)];
  rec[kCStatus] = kStatusNormal;
  rec[kCHp] = 1;
}

void raiseAbility(State& st, int kind) {
  const int a = kind - 11;
  const std::string prompt = "だれの" + st.N[a] + "度の上限を増しますか ?";
  const int i = memberFor(st, prompt.c_str());
  if (i == 0) return;
  const int c = memberRow(st, i);
  int limit;
  // Without races, or with a special maximum below 40, that maximum is the limit for everybody.
  // Otherwise the race's value and the sex modifier are added and 50 is taken off: race 12,
  // modifier 1 and maximum 60 give 23.
  if (whole(st.S[kSNoRaces]) == 1 || st.S[kSSpecialMax] < 40) {
    limit = whole(st.S[kSSpecialMax]);
  } else {
    int sexMod = 0;
    if (whole(st.S[kSSexes]) == 1) {
      // SEI gets its member through the row entry and leaves the modifiers in TT, so the row must
      // be set first and the modifier read after the call.
      st.TT[kTTRow] = static_cast<float>(c);
      SEI(st);
      sexMod = whole(st.TT[kTTSexMod + a]);
    }
    const int race = std::clamp(digit(st.C[c][kCType], 3), 0, scenario::kRaces - 1);
    limit = whole(st.G[race][a + 1]) + sexMod + whole(st.S[kSSpecialMax]) - 50;
  }
  // Two abilities share a field, the even one in the upper pair: ability 3 is the lower pair of
  // the second field.
  float& e = st.C[c][kCAbilities + a / 2];
  const int place = a % 2 == 0 ? 2 : 0;
  const int value = pair(e, place);
  // An ability at or above its limit is left alone, and the miracle is then spent without effect.
  if (value >= limit) return;
  // Each pair moves on its own, held to 99: never into the neighbour or the flag above.
  scenario::setPair(e, place, std::min(value + 1, 99));
  // NCHEC runs after the new value is stored, with the row entry naming the changed member.
  st.TT[kTTRow] = static_cast<float>(c);
  NCHEC(st);
}

bool classInUse(const State& st, int x) { return digit(st.L[x][0], 0) != 0; }

// A class drawn at random from first..first+count-1 among those in use; -1 when none.
int drawClass(const State& st, int first, int count) {
  // The check for any class in use comes first, because the draw below repeats until it hits one
  // and would never end without it.
  bool any = false;
  for (int x = first; x < first + count; ++x) any = any || classInUse(st, x);
  if (!any) return -1;
  for (;;) {
    const int x = first + whole(con::rnd() * count);
    if (x < first + count && classInUse(st, x)) return x;
  }
}

void changeClass(State& st, int kind) {
  if (whole(st.S[kSNoClassChange]) == 1) return;
  const int i = memberFor(st, "だれのクラスを変更しますか ?");
  if (i == 0) return;
  int x;
  if (kind <= 33) {
    x = kind - 19;
    if (!classInUse(st, x)) return;
  } else if (kind == 34) {
    // The three skill groups are class numbers 0 to 3, 4 to 9 and 10 to 13. Class 14 is in none of
    // them and can be reached only by its own kind, 33.
    x = drawClass(st, 0, 4);
  } else if (kind == 35) {
    x = drawClass(st, 4, 6);
  } else {
    x = drawClass(st, 10, 4);
  }
  if (x < 0) return;
  const int c = memberRow(st, i);
  auto& rec = st.C[c];
  // The last two digits of the type hold the class and the digits above them stay: 1203 with new
  // class 5 becomes 1205.
  rec[kCType] = static_cast<float>(whole(rec[kCType]) / 100 * 100 + x);
  const int level = whole(rec[kCFloorLevel]) % 1000;
  const int rule = whole(st.S[kSSpellsAfterChange]);
  // Rule 1 keeps the learned spells and rebuilds the stocks, rule 2 leaves spells and stocks as
  // they are, and any other value clears both.
  if (rule == 1) {
    if (spellPointsMode(st)) {
      // Points are not per-level counts: the new class's capacity at this level.
      st.TT[kTTRow] = static_cast<float>(c);
      st.TT[kTTLevel] = static_cast<float>(level);
      st.TT[kTTSpmMode] = 1;
      SPM(st);
    } else {
      for (int j = 0; j < 2; ++j) {
        std::array<int, 10> count{};
        for (int s = 1 + 40 * j; s <= 40 + 40 * j; ++s) {
          // Only a digit of exactly 1 counts as learned here, while the casting list accepts any
          // non-zero digit.
          if (knownSpellDigit(st, c, s) != 1) continue;
          const int v = digit(st.W[s][1], 0);
          // Held to 9 because each level has a single decimal digit; a count of 10 would spill
          // into the next level.
          if (v >= 1 && v <= 9) count[v] = std::min(count[v] + 1, 9);
        }
        int64_t packed = 0, p = 1;
        // Three spells of level 1 and two of level 2 pack to 23, the form SPU deducts from. The
        // result becomes both stock and capacity, so the member is also fully refilled.
        for (int v = 1; v <= 9; ++v, p *= 10) packed += count[v] * p;
        st.ZC[c][2 + 2 * j] = st.ZC[c][3 + 2 * j] = static_cast<int32_t>(packed);
        if (j == 1) {
          for (int v = 1; v <= 9; ++v) st.TT[1 + v] = static_cast<float>(count[v]);
        }
      }
    }
  } else if (rule != 2) {
    // The spells learned before are forgotten; the items stay where they are.
    for (int e = kCKnownSpells; e <= 39; ++e) rec[e] = 0;
    for (int z = 2; z <= 5; ++z) st.ZC[c][z] = 0;
  }
  // If the new class passes this test, SPM is run once for every level from 2 to the present one,
  // in rising order. This happens under all three rules and after any clearing, so what it adds is
  // not wiped. At level 1 there is no run.
  if (pair(st.L[x][0], 2) != 0) {
    st.TT[kTTRow] = static_cast<float>(c);
    for (int v = 2; v <= level; ++v) {
      st.TT[kTTLevel] = static_cast<float>(v);
      st.TT[kTTSpmMode] = 0;
      SPM(st);
    }
  }
}

void deathOrLoss(State& st, int kind) {
  // Works on the preselected slot alone and never asks; with slot 0 nothing happens.
  const int slot = whole(st.TT[kTTMiracleSlot]);
  if (slot < 1 || slot > partySize(st)) return;
  const int c = memberRow(st, slot);
  auto& rec = st.C[c];
  if (kind == 38) {
    rec[kCStatus] = kStatusLost;
    rec[kCFloorLevel] = 0;
    rec[kCLeftAt] = 0;
    rec[kCHp] = 0;
    // Comes last, after the record has been marked, since removing the slot ends its link to this
    // member.
    removePartySlot(st, slot);
  } else {
    rec[kCStatus] = kStatusDead;  // the HP stay as they were
  }
}

void work(State& st, int kind) {
  if (kind < 1 || kind > 38) return;  // no miracle has kind 0
  // Kinds 1, 2, 6 and 9 do nothing outside the dungeon.
  if (!partyInDungeon(st) && (kind < 3 || kind == 6 || kind == 9)) return;
  // The range tests run from the highest kind down, so each needs only its lower bound; their
  // order must be kept.
  if (kind > 36) return deathOrLoss(st, kind);
  if (kind > 18) return changeClass(st, kind);
  if (kind > 10) return raiseAbility(st, kind);
  switch (kind) {
    case 1: return allMonstersVanish(st);
    case 2:
    case 3:
    case 4:
    case 5: return partyWide(st, kind);
    case 6: return sealMonsters(st);
    case 7: return revive(st);
    case 8: {
      const int i = memberFor(st, "だれの年齢を下げますか ?");
      if (i == 0) return;
      float& age = st.C[memberRow(st, i)][kCAge];
      // The test stops the decrease near the low end: the smallest value that can result stays
      // above -32001.
      if (age > -31636) age -= 365;
      return;
    }
    case 9:
      KIKAN(st);
      st.TT[kTTOutcome] = kOutcomeTown;
      return;
    case 10: {
      const int i = memberFor(st, "だれのＨＰの上限を増しますか ?");
      if (i == 0) return;
      // Only the maximum rises; the current hit points are not changed.
      st.C[memberRow(st, i)][kCMaxHp] += 1;
      return;
    }
    default: return;
  }
}

}  // namespace

void MIRACLE(State& st) {
  work(st, whole(st.TT[kTTMiracleKind]));
  clearMiracleArea();
}

// Kinds 1, 2 and 6 act on a fight and are refused. Kind 0 passes this test, but the miracle
// routine then ignores it.
bool miracleAllowedOutOfCombat(const State& st, int kind) {
  if (kind == 1 || kind == 2 || kind == 6) return false;
  return !(kind == 9 && !partyInDungeon(st));
}

void itemSpellMiracle(State& st, int spell, int userRow) {
  for (int row = 16; row <= 23; ++row) con::printAt(0, row, blanks(79));
  st.TT[kTTMiracleSpell] = static_cast<float>(spell);
  // The kind is drawn or chosen before it is tested, so a player may pick a miracle that is then
  // refused and has no effect.
  MRCH(st);
  const int kind = whole(st.TT[kTTMiracleKind]);
  if (miracleAllowedOutOfCombat(st, kind) && !magicForbiddenHere(st)) {
    // Slot 0 means nobody is preselected, so a one-member miracle asks for its member.
    st.TT[kTTMiracleSlot] = 0;
    st.TT[kTTCaster] = static_cast<float>(userRow * 100);
    const int last = 13 + std::clamp(whole(st.S[kSMaxParty]), 0, 10);
    for (int row = 14; row <= std::min(last, con::kRows - 1); ++row) con::printAt(19, row, blanks(60));
    MIRACLE(st);
  }
  // The row entry is set back to the user, because ability raises and class changes leave the
  // chosen member's row in it.
  st.TT[kTTRow] = static_cast<float>(userRow);
}

}  // namespace player
