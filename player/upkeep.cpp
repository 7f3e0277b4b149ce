// Party upkeep: the hit point upkeep of every step and combat round (CCHEC), the party
// order upkeep (CCHEC2), the order restore after a fight (CCHEC4) and the return to
// town (KIKAN).
#include <algorithm>
#include <utility>

#include "console/console.h"
#include "player/detail.h"
#include "player/routines.h"

namespace player {

// Only normal (1) and poisoned but otherwise normal (1001) count; 101 or 1101 cannot act.
bool ableToAct(double status) { return status == 1 || status == 1001; }

// P holds roster numbers from 1, rows of C count from 0. The clamp keeps the index valid for any
// value, but an empty slot (0) then reads as row 0, so callers must stay within 1 to partySize.
int memberRow(const State& st, int slot) {
  return std::clamp(whole(st.P[slot]) - 1, 0, scenario::kRoster - 1);
}

// The position counts as a dungeon from 100 up: 312 gives 3, 45 gives 0. KIKAN sets it to 0.
bool partyInDungeon(const State& st) { return whole(st.P[kPPosition]) / 100 > 0; }

// P counts slots from 1 and A from 0, hence the shifted indices. Removing slot 2 of 4 moves slots
// 3 and 4 down in both tables, clears the fourth and sets the size to 3. TR is not touched; a
// caller that needs it to match closes it up itself, as CCHEC2 does.
void removePartySlot(State& st, int slot) {
  const int size = partySize(st);
  if (slot < 1 || slot > size) return;
  for (int k = slot; k < size; ++k) {
    st.P[k] = st.P[k + 1];
    st.A[k - 1] = st.A[k];
  }
  st.A[size - 1].fill(0);
  st.P[size] = 0;
  st.P[kPSize] = static_cast<float>(size - 1);
}

std::string alignmentLetter(const State& st, int c) {
  const int a = digit(st.C[c][kCType], 2);
  return a < static_cast<int>(st.AX.size()) ? st.AX[a] : std::string();
}

// The last two digits of the type are the class, so 312 gives class 12; a number outside the class
// table gives an empty text.
std::string className(const State& st, int c) {
  const int k = whole(st.C[c][kCType]) % 100;
  return (k >= 0 && k < scenario::kClasses) ? st.LX[k] : std::string();
}

namespace {

// A member's row of A has to travel with the entry in P. TR stays as it was, which is what lets
// CCHEC4 find the old order again.
void swapSlots(State& st, int s, int t) {
  std::swap(st.P[s], st.P[t]);
  std::swap(st.A[s - 1], st.A[t - 1]);
}

int statusOf(const State& st, int slot) { return whole(st.C[memberRow(st, slot)][kCStatus]); }

// One member's row as the party order upkeep draws it.
void drawOrderRow(const State& st, int s) {
  const int row = 15 + s;
  // A slot whose row would fall below the screen is not drawn.
  if (row >= con::kRows) return;
  const int v = statusOf(st, s);
  con::printAt(9, row, blanks(70));
  printPanelName(st, s, row);
  printPanelFigures(st, s, row);
  bool markPoison = false;
  if (v == kStatusSpirit) {
    con::printAt(69, row, st.SX[7]);
  } else if (v == kStatusDead) {
    con::printAt(69, row, st.SX[6]);
  } else if (v >= kStatusStoned) {
    con::printAt(69, row, st.SX[5]);
  } else if (digit(v, 2) == 1) {
    con::printAt(69, row, st.SX[3]);
    markPoison = true;
  } else if (digit(v, 1) == 1) {
    con::printAt(69, row, st.SX[2]);
    markPoison = true;
  } else {
    markPoison = true;
  }
  // The poison mark shows only for members below stoned; the graver states leave markPoison false.
  if (markPoison && digit(v, 3) == 1) con::printAt(54, row, "-");
}

}  // namespace

void CCHEC2(State& st) {
  // 1. Lost members leave the party, with their rows of A and their place in TR.
  for (bool removed = true; removed;) {
    // Removing a member shifts the later slots and makes size stale, so the scan starts over after
    // each removal until a whole pass finds nobody lost.
    removed = false;
    const int size = partySize(st);
    for (int s = 1; s <= size; ++s) {
      const int r = memberRow(st, s);
      if (st.C[r][kCStatus] < kStatusLost) continue;
      st.C[r][kCFloorLevel] = 0;
      st.C[r][kCLeftAt] = 0;
      st.C[r][kCHp] = 0;
      for (int t = 0; t < size; ++t) {
        // TR holds roster numbers from 1 while r is a row from 0. The gap is closed and the last
        // place zeroed, so TR keeps naming exactly the remaining members.
        if (whole(st.TR[t]) != r + 1) continue;
        for (int u = t; u < size - 1; ++u) st.TR[u] = st.TR[u + 1];
        st.TR[size - 1] = 0;
        break;
      }
      removePartySlot(st, s);
      removed = true;
      break;
    }
  }

  // 2. Dead and spirit members behind the living and the stoned.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int s = 1; s <= partySize(st) - 1; ++s) {
      if (statusOf(st, s) >= kStatusDead && statusOf(st, s + 1) <= kStatusDeadOrWorse) {
        swapSlots(st, s, s + 1);
        swapped = true;
      }
    }
  }
  // 3. Members who cannot act behind those who can.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int s = 1; s <= partySize(st) - 1; ++s) {
      // Only neighbours are exchanged, and never two who cannot act, so the dead stay behind the
      // stoned as the step before left them.
      if (!ableToAct(statusOf(st, s)) && ableToAct(statusOf(st, s + 1))) {
        swapSlots(st, s, s + 1);
        swapped = true;
      }
    }
  }

  // 4. The rows of the panel.
  const int mode = whole(st.TT[kTTDisplayMode]);
  if (mode == kDisplayDungeonFirst) return;
  // Draw once: the mode is changed before drawing, so the next call returns without touching the
  // screen.
  if (mode == kDisplayDrawOnce) st.TT[kTTDisplayMode] = kDisplayDungeonFirst;
  con::color(6);
  for (int s = 1; s <= partySize(st); ++s) drawOrderRow(st, s);
}

// For each member the item effects are summed, poison is taken, then the item loss, and death is
// settled last. A net gain is not added to the hit points here but left in the member's row of A.
void CCHEC(State& st) {
  con::color(6);
  const int slots = itemSlots(st);
  for (int s = 1; s <= partySize(st); ++s) {
    const int c = memberRow(st, s);
    auto& rec = st.C[c];
    const int64_t max = whole64(rec[kCMaxHp]);
    // About a fifth of the maximum: 50 gives 11, 12 gives 3. Below this line a gaining item holds
    // off poison, and a net item loss is not taken.
    const int64_t threshold = whole64(static_cast<double>(max) / 5 + 1);
    int64_t hp = whole64(rec[kCHp]);
    int64_t gain = 0, loss = 0, poison = 0;
    for (int k = 1; k <= slots; ++k) {
      // The item's value is stored around 50: 53 gains 3, 47 loses 3, and 50 does nothing.
      const int v = pair(st.I[slotItem(rec[13 + k])][5], 0) - 50;
      if (v > 0) gain += v;
      if (v < 0) loss += v;
    }
    const bool shielded = gain > 0 && hp < threshold;
    if (!shielded && digit(rec[kCStatus], 3) == 1) {
      poison = max / 10;
      const double resist = 2.0 * pair(rec[10], 0) + pair(rec[13], 2);
      // Resisting takes a third off: a maximum of 50 gives 5, or 3 when resisted. Small maxima
      // come out as 0 in whole numbers, so the next line makes poison cost at least 1.
      if (resist > con::rnd() * (5.0 * st.TT[kTTAbilityMax] + 10)) poison = poison * 2 / 3;
      if (poison < 1) poison = 1;
      hp -= poison;
    }
    const int64_t net = gain + loss;
    // Tested after the poison was taken: with a maximum of 50, 12 hit points and 5 of poison leave
    // 7, which is under 11, so the item loss is spared.
    if (net < 1 && hp >= threshold) hp += net;
    const bool drawn = whole(st.TT[kTTDisplayMode]) < 2;
    if (drawn && (net < 0 || poison > 0)) con::printAt(54, 15 + s, "-");
    if (net > 0) {
      st.A[s - 1][kAItemHp] = static_cast<float>(net);
      if (drawn) con::printAt(54, 15 + s, "+");
    }
    if (hp > max) hp = max;
    rec[kCHp] = static_cast<float>(hp);
    // Death needs a result below zero; exactly 0 leaves the status alone. The zero and the status
    // must be stored before CCHEC2, which orders the party by them.
    if (hp < 0) {
      rec[kCHp] = 0;
      rec[kCStatus] = kStatusDead;
      CCHEC2(st);
      // A removal in CCHEC2 may have shortened the party below this slot.
      if (s > partySize(st)) break;
    }
    if (whole(st.TT[kTTDisplayMode]) < 2) {
      con::color(6);
      // CCHEC2 may have put another member into this slot, so the row is looked up again; c would
      // print the figures of the one who moved.
      const int now = memberRow(st, s);
      con::printAt(55, 15 + s, fieldText(st.C[now][kCHp], 4) + " /");
      con::printAt(61, 15 + s, numberText(st.C[now][kCMaxHp]));
    }
  }
}

void CCHEC4(State& st) {
  // Under the invariant (TR holds exactly the party's members) the first pass already
  // restores the order; the bound ends the routine when the invariant is broken.
  const int size = partySize(st);
  for (int pass = 0; pass <= size; ++pass) {
    bool exchanged = false;
    for (int i = 1; i <= size; ++i) {
      for (int j = 1; j <= size; ++j) {
        if (j == i) continue;
        // Swapping only two misplaced slots never disturbs one that is already right. With P = 3,
        // 1, 2 and TR = 1, 2, 3 the first swap gives 1, 3, 2 and the second 1, 2, 3.
        if (st.P[i] != st.TR[i - 1] && st.P[j] != st.TR[j - 1]) {
          swapSlots(st, i, j);
          exchanged = true;
        }
      }
    }
    if (!exchanged) return;
  }
}

// Clears the dungeon state, brings every member to town, lifts the ailments that have no price,
// and then drops from the party whoever is still not normal. Those stay in the roster, where the
// temple's help list can find them.
void KIKAN(State& st) {
  for (int k = kPPosition; k <= kPLimitedLight; ++k) st.P[k] = 0;
  const int size = partySize(st);
  for (int s = 1; s <= size; ++s) {
    auto& rec = st.C[memberRow(st, s)];
    // Drops the thousands and keeps the level: 3012 becomes 12, which is what the temple takes as
    // being in town.
    rec[kCFloorLevel] = static_cast<float>(whole(rec[kCFloorLevel]) % 1000);
    rec[kCLeftAt] = 0;
    rec[kCAcBonus] = 0;
    int v = whole(rec[kCStatus]);
    if (v > 2000) continue;
    // S[20] and S[21] are the temple's prices; a price of 0 means the ailment ends on return. With
    // both 0, 1101 becomes 101 and then 1; with only S[21] at 0 it becomes 1001.
    if (whole(st.S[20]) == 0) v %= 1000;
    if (whole(st.S[21]) == 0) v = v / 1000 * 1000 + 1;
    rec[kCStatus] = static_cast<float>(v);
  }
  for (bool removed = true; removed;) {
    removed = false;
    const int n = partySize(st);
    for (int s = 1; s <= n; ++s) {
      // A member who is merely poisoned leaves as well. After each removal the scan starts over
      // with the new size.
      if (statusOf(st, s) == kStatusNormal) continue;
      for (int j = s; j <= n - 1; ++j) st.P[j] = st.P[j + 1];
      st.P[n] = 0;
      st.P[kPSize] = static_cast<float>(n - 1);
      removed = true;
      break;
    }
  }
}

}  // namespace player
