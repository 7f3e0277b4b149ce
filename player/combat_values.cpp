// Party combat values: CCHEC3 rebuilds each member's equipment, armour class,
// effective abilities and item HP change from the roster, the items and the settings.
#include "player/characters/characters.h"
#include "player/detail.h"
#include "player/routines.h"

namespace player {

namespace {

constexpr int kCarriedKind = 6;

// The ability the scenario stores for k: its own pair, or its partner's when k is off.
int storedAbility(const State& st, int r, int k) {
  const double e = st.C[r][kCAbilities + k / 2];
  const bool used = whole(st.S[4 + k]) != 0;
  const bool even = k % 2 == 0;
  return (even == used) ? pair(e, 2) : pair(e, 0);
}

}  // namespace

void CCHEC3(State& st) {
  const int slots = itemSlots(st);
  for (int s = 0; s < partySize(st); ++s) {
    auto& a = st.A[s];
    const int r = memberRow(st, s + 1);
    const auto& rec = st.C[r];

    for (int e = kAWeapon; e <= kASealed; ++e) a[e] = 0;
    a[kADamageBonus] = a[kAHitBonus] = a[kABoots] = 0;

    for (int k = 0; k < 8; ++k) a[kAAbility + k] = static_cast<float>(storedAbility(st, r, k));

    int64_t weight = 0;
    int64_t itemHp = 0;
    for (int j = kCItems; j < kCItems + slots; ++j) {
      const double v = rec[j];
      const int i = slotItem(v);
      const auto& item = st.I[i];
      if (v != 0 && digit(v, 3) == 1) {
        // A negative record (a damaged definition file) names no kind to record.
        const int kind = whole(item[0]) % 10;
        if (kind >= 0 && kind < kCarriedKind) a[kAWeapon + kind] = static_cast<float>(i);
        if (kind > kCarriedKind) a[kABoots] = static_cast<float>(i);
        if (whole(st.S[55]) == 1 && whole(st.S[56]) == 2) weight += pair(item[13], 0);
      }
      itemHp += pair(item[5], 0) - 50;
    }
    a[kAItemHp] = static_cast<float>(itemHp);

    // Agility falls with the weight carried above the limit. A limit of 0 or less (a
    // stored strength of 0) under a weight above it takes all agility.
    if (whole(st.S[55]) != 0 && whole(st.S[56]) != 1) {
      const int64_t limit = static_cast<int64_t>(pair(rec[10], 2)) * (whole(st.S[70]) % 100);
      if (weight > limit) {
        double agility = a[kAAbility + 4];
        if (limit > 0) {
          agility = agility - (weight * 10 / limit + 1) + 10;
        } else {
          agility = 0;
        }
        if (agility < 0) agility = 0;
        a[kAAbility + 4] = static_cast<float>(agility);
      }
    }

    a[kAArmour] = static_cast<float>(armourClass(st, r));

    for (int e : {3, 4, 5, 6, 7, 8, 32}) {
      const int i = slotItem(a[e]);
      if (i == 0) continue;
      const int mod = pair(st.I[i][6], 0);
      if (mod == 50) continue;
      const int k = whole(st.I[i][7]) % 10;
      a[kAAbility + k] += static_cast<float>(mod - 50);
    }
    for (int k = 0; k < 8; ++k) a[kAAbility + k] += a[kABoost + k];
  }
}

}  // namespace player
