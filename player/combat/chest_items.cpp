// What an opened chest holds and the gold of every won fight: the square's prize items
// or random items of the first monster's guardian rank, each to the first member with
// a free slot, then the rank's gold shared by the victors and paid to every member.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "console/console.h"
#include "player/combat/chest_detail.h"

namespace player::chest {

namespace {

// The first member, in party order, with an empty item slot (only able members when
// `ableOnly`), and that slot: {party slot, item slot}, or {0, 0} when nobody has one.
std::pair<int, int> receiver(const State& st, bool ableOnly) {
  for (int s = 1; s <= partySize(st); ++s) {
    if (ableOnly && !ableSlot(st, s)) continue;
    const auto& rec = st.C[memberRow(st, s)];
    for (int j = 1; j <= itemSlots(st); ++j)
      if (emptySlot(rec[kCItems - 1 + j])) return {s, j};
  }
  return {0, 0};
}

void handOver(State& st, int slot, int j, int item) {
  const int c = memberRow(st, slot);
  const bool trueNames = whole(st.S[kSNoItemAliases]) == 1;
  blankRows(9, 9, 19, 50);
  blankRows(11, 11, 19, 50);
  con::printAt(28, 9, st.CX[c] + "は");
  con::printAt(26, 11, st.IX[item][trueNames ? 0 : 1] + " を手にいれた");
  TMWAIT(st);
  blankRows(9, 9, 19, 50);
  blankRows(11, 11, 19, 50);
  st.C[c][kCItems - 1 + j] = static_cast<float>(trueNames ? item + 10000 : item);
}

// The square's prize items, read from the fight's own square as it stood at the
// victory: a trap that moved the party does not change what the monster left.
void prizeItems(Chest& ch) {
  State& st = ch.st;
  const ChestInput& in = ch.in;
  const int planes = in.squareCode > 28 ? 1 : 3;  // codes 29 and 30 keep a condition item in plane 3
  for (int k = 0; k < planes; ++k) {
    const int item = in.prizes[static_cast<size_t>(k)];
    if (item == 0) continue;
    const auto [slot, j] = receiver(st, false);
    if (slot == 0) return;
    handOver(st, slot, j, item);
    if (in.squareCode == kSquareOnceMonster && in.floor >= 1 && in.floor <= scenario::kFloors)
      scenario::setDigit(st.C[in.floor - 1][kCOnceBeaten], 4, 1);
  }
}

// One random item of rank row r: the lowest item plus a draw over the range, drawn
// again while a hard-to-find item fails its rarity test. 0 when the row names no item.
int drawItem(const State& st, int r, int floor, int level) {
  for (;;) {
    const int item = checkedItem(whole(st.Q[r][8] / 100) + whole(con::rnd() * (whole(st.Q[r][7]) % 100)));
    if (item == 0) return 0;
    const int d = digit(st.I[item][8], 3);
    if (d <= 0) return item;
    const double odds = d * 3 + (whole(st.S[kSFloors]) - floor) * 2 + 63 - whole(level / 6.0);
    if (!(odds > con::rnd() * 90 && con::rnd() * 200 > 1)) return item;
  }
}

void randomItems(Chest& ch) {
  State& st = ch.st;
  const auto& m = st.M[monsterRow(ch.in)];
  const int r = rankRow(m[15]);
  if (r < 15) return;
  const int level = whole(m[2] / 100);
  for (int n = 1; n <= 3; ++n) {
    const double chance = n == 1 ? whole(st.Q[r][7] / 100) : whole(st.T[r - 15][n - 2] / 10);
    if (con::rnd() * 100 > chance) return;
    const int item = drawItem(st, r, ch.in.floor, level);
    if (item == 0) continue;  // a damaged rank row names no item: nothing to hand over
    const auto [slot, j] = receiver(st, true);
    if (slot == 0) return;
    handOver(st, slot, j, item);
  }
}

// n dice of `sides`, each INT(RND x sides + 1).
double dice(int n, double sides) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += whole(con::rnd() * sides + 1);
  return sum;
}

}  // namespace

Step chestItems(Chest& ch) {
  blankRows(6, 15, 9, 60);
  if (ch.in.encounterKind == kEncounterSquare)
    prizeItems(ch);
  else
    randomItems(ch);
  return Step::Gold;
}

Step chestGold(Chest& ch) {
  State& st = ch.st;
  const ChestInput& in = ch.in;
  const auto& m = st.M[monsterRow(in)];
  const bool guardians = in.encounterKind == kEncounterGuardians && in.throughDoor;
  const int r = rankRow(guardians ? m[15] : m[14]);

  float found = 0;
  if (r >= 0) {
    const auto& q = st.Q[r];
    double sum = 0;
    for (int k = 1; k <= 3; ++k) {
      const double diceField = q[2 * k - 2], chanceField = q[2 * k - 1];
      const double rolled = dice(whole(diceField) % 100, whole(diceField / 100));
      if (whole(chanceField / 100) > con::rnd() * 100) sum += whole(chanceField) % 100 + rolled;
    }
    const double multiplier = whole(q[6]) % 10 + dice(whole(q[6] / 10) % 100, whole(q[6] / 1000));
    found = static_cast<float>(sum * multiplier * whole(st.S[kSMaxParty]));
  }
  float share = static_cast<float>(scenario::INT(static_cast<double>(found) / std::max(in.victors, 1)));
  if (!(share >= 6)) share = static_cast<float>(whole(con::rnd() * 4 + 2));

  blankRows(0, 15, 0, 70);
  con::printAt(28, 9, "パーティーのメンバーは");
  con::printAt(26, 11, "それぞれ " + numberText(share) + " の金を手にいれた");
  TMWAIT(st);
  // Every member is paid, able or not; the sum is taken in 64 bits and held to the cap.
  const int64_t amount = std::min(whole64(share), kCounterCap);
  for (int s = 1; s <= partySize(st); ++s) {
    int32_t& gold = st.ZC[memberRow(st, s)][kZCGold];
    gold = static_cast<int32_t>(std::min(int64_t{gold} + amount, kCounterCap));
  }
  return Step::CleanUp;
}

}  // namespace player::chest
