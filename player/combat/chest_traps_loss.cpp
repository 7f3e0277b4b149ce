// The chest traps that take something away: an item, spell uses, years, an ability
// point, or a member's life as a spirit. Only the spirit is announced.
#include <cstdint>

#include "console/console.h"
#include "player/combat/chest_detail.h"

namespace player::chest::traps {

void lostItems(State& st) {
  const int slots = itemSlots(st);
  if (slots < 1) return;
  for (int i = 1; i <= partySize(st); ++i) {
    if (spared(st, i, 7, 10)) continue;
    auto& rec = st.C[memberRow(st, i)];
    // An empty slot stands only rarely, an equipped item half of the time; a cursed
    // one is taken at once like any carried item.
    int k;
    for (;;) {
      k = whole(con::rnd() * slots + 1);
      const double code = rec[kCItems - 1 + k];
      if (emptySlot(code) && con::rnd() * 50 > 1) continue;
      if (digit(code, 3) == 1 && con::rnd() * 8 > 4) continue;
      break;
    }
    for (int j = k; j < slots; ++j) rec[kCItems - 1 + j] = rec[kCItems + j];
    rec[kCItems - 1 + slots] = 0;
  }
}

void lostSpellUses(State& st) {
  for (int i = 1; i <= partySize(st); ++i) {
    if (spared(st, i, 3, 5)) continue;
    auto& counters = st.ZC[memberRow(st, i)];
    // Digit by digit, under spell points as well: every non-zero digit of the nine
    // lowest drops by one, so a level without uses (or a zero digit) stays as it is.
    for (int list : {kZCDivineNow, kZCMagicNow}) {
      int32_t& v = counters[list];
      int32_t p = 1;
      for (int e = 0; e <= 8; ++e, p *= 10)
        if ((v / p) % 10 > 0) v -= p;
    }
  }
}

void ageing(State& st) {
  // Every member who fails the roll ages, whatever the status, the opener among them.
  for (int i = 1; i <= partySize(st); ++i) {
    if (spared(st, i, 3, 5)) continue;
    float& age = st.C[memberRow(st, i)][kCAge];
    age = static_cast<float>(age + 365 + whole(con::rnd() * 1000));
  }
}

void abilityLoss(State& st) {
  const int i = whole(con::rnd() * partySize(st) + 1);
  const int e = whole(con::rnd() * 4);
  const int h = whole(con::rnd() * 2);
  const int r = memberRow(st, i);
  float& element = st.C[r][kCAbilities + e];
  // h = 1 the hundreds pair (ability 2e), h = 0 the units pair (ability 2e + 1). An
  // ability at 0 loses nothing: the point is never taken from the pair beside it or
  // from the once-only monster flag above the pairs.
  const int place = h == 1 ? 2 : 0;
  const int value = pair(element, place);
  if (value > 0) setPair(element, place, value - 1);
  st.TT[kTTRow] = static_cast<float>(r);
  NCHEC(st);
}

void spirit(State& st) {
  const int size = partySize(st);
  bool anyone = false;
  for (int i = 1; i <= size; ++i) anyone = anyone || statusOfSlot(st, i) <= kStatusSpirit;
  if (!anyone) return;
  int i;
  do {
    i = whole(con::rnd() * size + 1);
  } while (statusOfSlot(st, i) > kStatusSpirit);
  const int r = memberRow(st, i);
  st.C[r][kCStatus] = kStatusSpirit;
  con::printAt(24, 10, st.CX[r] + " は霊魂になった");
  TMWAIT(st);
}

}  // namespace player::chest::traps
